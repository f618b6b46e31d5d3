// The translator of concept inclusions C ⊑ D (concepts in negation normal
// form) into DL-clauses: the subclass side becomes bodies, the superclass side
// heads, and sub-concepts without an atom form are named by fresh classes whose
// defining clauses are appended before the clause that uses them.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/clause.h"
#include "core/concept_pool.h"
#include "core/role_hierarchy.h"

namespace kelmon {

// Bodies with more alternatives than this are given up rather than translated.
inline constexpr std::size_t kMaxBodyAlternatives = 64;

// Alternative bodies of one concept: the concept holds when one of them does.
using BodyAlternatives = std::vector<std::vector<ClauseAtom>>;

class Clausifier {
 public:
  // A fresh class is issued from K + N upward (class_count K, individual_count N).
  Clausifier(ConceptPool pool, std::uint32_t class_count, std::uint32_t individual_count);

  ConceptPool pool;
  std::vector<DlClause> clauses;  // in the order made
  InverseRoleMap inverse_map;
  std::vector<bool> dkey_classes;  // by ClassId: the data-value key classes
  SkipCounter skips;
  std::uint32_t next_class = 0;
  std::uint32_t class_count = 0;
  std::uint32_t next_var = 1;
  bool card_disjuncts = true;
  // Number restrictions over a data-value key filler become atoms (otherwise
  // they are left out, and the caller must know).
  bool key_counts = true;
  // Existential fillers also get the clauses C → X of their names X, so that
  // a node already in the graph can witness them (witness_class).
  bool witness_bodies = false;

  // The role as atoms write it: the second member of an inverse pair stands
  // for the inverse of the first.
  Role canonical_role(Role role) const;
  // Atomic and Nominal give their class; anything else a fresh class X with
  // the clauses X(x) → C(x) appended.
  std::uint32_t name_concept(ConceptId concept_id);
  // Nothing for Top, else name_concept.
  std::optional<std::uint32_t> name_concept_opt(ConceptId concept_id);
  // The bodies under which the concept holds at v; nothing when it has no
  // body form or needs more than kMaxBodyAlternatives alternatives.
  std::optional<BodyAlternatives> body(ConceptId concept_id, std::uint32_t v);
  // Appends the clauses by which body implies the concept at v.
  void head(std::vector<ClauseAtom> body, ConceptId concept_id, std::uint32_t v);
  // Appends the clauses of sub ⊑ sup.
  void gci(ConceptId sub, ConceptId sup);
  // Appends the clauses C ⊑ X of the classes X that bodies used for an
  // existential C below their centre (gci does this itself; callers of body
  // do it after their clauses).
  void define_body_names();

  std::uint32_t fresh_var();
  std::uint32_t fresh_class();
  bool is_dkey_class(ClassId cls) const { return cls.v < dkey_classes.size() && dkey_classes[cls.v]; }

 private:
  struct HeadTask;
  // A stack (the back is the top) that also takes tasks at the bottom, in
  // constant time: deep expressions put one there per level.
  using HeadTasks = std::deque<HeadTask>;
  struct NumberDisjunct {
    bool at_least = false;
    std::uint32_t n = 0;
    ConceptId filler;
    Role role;
  };
  std::optional<NumberDisjunct> number_disjunct(const Concept& c) const;
  void run_head_tasks(HeadTasks& tasks);
  // Processes the Or task on top of the stack until it needs a fresh class
  // defined (pushed above it) or its clause is made.
  void step_union(HeadTasks& tasks);
  // A fresh class for concept_id, its definition pushed as a task.
  std::uint32_t name_into(ConceptId concept_id, HeadTasks& tasks);
  // The class an at-most atom of body counts at v over role for the filler
  // C: a name as it is; for anything else a fresh X that every C must carry,
  // by the clause body ∧ role(v, y) → X(y) ∨ N(y) with N naming ¬C.
  std::uint32_t counted_class(ConceptId filler, const std::vector<ClauseAtom>& body, std::uint32_t v, Role role,
                              HeadTasks& tasks);
  // The class an existential head asks a successor to carry for the filler
  // C: a name as it is; otherwise a fresh X with X → C (name_into) and,
  // with witness_bodies, one X per filler with C → X too where C has a body
  // form.
  std::uint32_t witness_class(ConceptId filler, HeadTasks& tasks);
  std::uint32_t class_of_name(const Concept& c) const;
  // The class standing for an existential met below a body's centre.
  std::uint32_t body_name(ConceptId concept_id);
  void gci_clauses(ConceptId sub, ConceptId sup);

  std::unordered_map<ConceptId, std::uint32_t> body_names_;
  std::unordered_map<ConceptId, std::uint32_t> witness_names_;
  std::vector<std::pair<ConceptId, std::uint32_t>> undefined_body_names_;
  bool defining_body_names_ = false;
};

}  // namespace kelmon
