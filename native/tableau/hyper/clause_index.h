// Trigger indexes over DL-clauses and compiled clause bodies: which clauses a
// new label or edge can make fire, and a plan that binds a body's variables
// by walking its role atoms outwards from the centre variable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "common/packed_pair.h"
#include "core/clause.h"
#include "core/role_hierarchy.h"
#include "tableau/hyper/far_guard_groups.h"
#include "tableau/hyper/hyper_options.h"
#include "tableau/hyper/small_list.h"

namespace kelmon {

struct BodyRoleAtom {
  std::uint32_t dir = 0;  // the atom's inverse flag
  std::uint32_t role = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

struct BodyConcept {
  std::uint32_t cls = 0;
  std::uint32_t var = 0;
};

struct CompiledBody {
  SmallList<std::uint32_t, 4> centre_concepts;
  SmallList<BodyRoleAtom, 4> role_atoms;
  SmallList<BodyConcept, 4> other_concepts;
  SmallList<std::uint32_t, 8> binding_order;  // indices into role_atoms
  SmallList<std::uint32_t, 2> checks;         // indices into role_atoms
};

struct BodyRefusal {
  enum class Kind : std::uint8_t { VarCap, Disconnected };
  Kind kind = Kind::Disconnected;
  std::uint32_t vars = 0;
  std::uint32_t cap = 0;
  friend bool operator==(const BodyRefusal&, const BodyRefusal&) = default;
};

// A class a clause's body needs at a node that firing it for an edge fixes,
// tested before the clause is matched: at the centre (Centre), or at the
// other variable of a body of one role atom (Far), which the edge binds when
// it stands for that atom, read from the centre over (dir, role).
struct TriggerGuard {
  enum class Kind : std::uint8_t { None, Centre, Far };
  Kind kind = Kind::None;
  std::uint32_t cls = 0;
  std::uint32_t dir = 0;
  std::uint32_t role = 0;
};

// Either a plan, or why not: a refusal, or neither for a body holding atoms
// that are not concept or role atoms.
struct BodyCompilation {
  std::optional<CompiledBody> body;
  std::optional<BodyRefusal> refusal;
};

BodyCompilation compile_body(std::span<const ClauseAtom> atoms, const HyperOptions& options);
// The guard of a clause whose body was planned as `plan` (null: no plan).
TriggerGuard trigger_guard(const DlClause& clause, const CompiledBody* plan);
// The cap on bound variables, the centre included: 16 with wide_body_vars, else 8.
std::uint32_t body_var_cap(const HyperOptions& options);

// Pairs of classes a clause A(x) ∧ B(x) → ⊥ forbids together, (low, high).
class DisjointPairs {
 public:
  void insert(std::uint32_t a, std::uint32_t b);
  bool contains(std::uint32_t a, std::uint32_t b) const;
  bool empty() const { return set_.empty(); }
  std::size_t size() const { return set_.size(); }

 private:
  static std::uint64_t key(std::uint32_t a, std::uint32_t b);
  PackedPairSet set_;
};

// The (low, high) pair of classes a clause A(v) ∧ B(v) → ⊥ forbids, if it is one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> disjoint_pair_of(const DlClause& clause);

DisjointPairs collect_disjoint_pairs(std::span<const DlClause> clauses);

// The role R of a clause R(x,y) ∧ R(y,z) → R(x,z), in either orientation.
std::optional<RoleId> transitive_role_of(const DlClause& clause);

// Clause ids under 64-bit keys; dense (one list per key) for the shared base
// index, an entry list scanned linearly for a small per-engine index.
class TriggerLists {
 public:
  explicit TriggerLists(bool dense) : dense_(dense) {}
  // Inline: every item asks several lists, most of them empty for its key.
  std::span<const std::uint64_t> get(std::uint64_t key) const {
    if (dense_) return key < by_key_.size() ? std::span<const std::uint64_t>(by_key_[key]) : std::span<const std::uint64_t>{};
    return get_sparse(key);
  }
  void add(std::uint64_t key, std::uint64_t id);
  bool any(std::uint64_t key) const { return !get(key).empty(); }
  // The list of `key` split by far guard (group_far_guards); null when it is
  // read whole. Built once every clause is in: a later add drops its key's.
  void group_far_guards(const std::vector<TriggerGuard>& guards, std::uint64_t first_id);
  const FarGuardedList* grouped(std::uint64_t key) const {
    if (grouped_.empty()) return nullptr;
    const auto it = grouped_.find(key);
    return it == grouped_.end() ? nullptr : &it->second;
  }

 private:
  std::span<const std::uint64_t> get_sparse(std::uint64_t key) const;
  tsl::robin_map<std::uint64_t, FarGuardedList> grouped_;
  bool dense_;
  std::vector<std::vector<std::uint64_t>> by_key_;
  std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> entries_;
};

struct DisjunctiveRecord {
  std::uint64_t clause = 0;
  std::uint32_t has_centre_concept = 0;
  std::uint32_t centre_concept = 0;
  std::uint32_t head_size = 0;  // the options it is weighed by (weighed_options)
  // clause_is_local: read by every engine at every search, so found once here.
  bool local = false;
};

// Every role atom of the body touches the centre, and every head atom away
// from the centre is a class: matching the body and testing the heads then
// read the centre, its edges and the nodes at their far ends, no further.
bool clause_is_local(const DlClause& c);

struct ClauseIndexes {
  // The options decide how clause bodies are planned; engines that share the
  // index share its plans.
  ClauseIndexes(bool dense, const HyperOptions& given)
      : options(given),
        centre_concept_triggers(dense),
        other_concept_triggers(dense),
        other_concept_triggers_uncentred(dense),
        near_concept_triggers(dense),
        near_concept_triggers_uncentred(dense),
        role_triggers(dense),
        role_triggers_off_centre(dense),
        role_triggers_off_centre_unwalked(dense),
        role_triggers_centre_reverse(dense),
        role_triggers_at_ends(dense),
        role_triggers_centre_plain(dense),
        deep_concept_triggers(dense),
        deep_role_triggers(dense),
        transitive_roles(dense),
        edge_implies(dense) {}

  // Clauses are added in id order, so entry i of `compiled` is clause first_id + i.
  void add_clause(std::uint64_t id, const DlClause& clause, const RoleHierarchy* hierarchy);
  // An index over `clauses` with ids first, first + 1, …, and their disjoint pairs.
  static std::pair<ClauseIndexes, std::vector<std::pair<std::uint32_t, std::uint32_t>>> build(
      std::uint64_t first, std::span<const DlClause> clauses, const RoleHierarchy* hierarchy,
      const HyperOptions& options);

  bool has_empty_body() const { return !empty_body.empty(); }
  // Splits the long role-trigger lists by far guard; once, after the last clause.
  void group_role_triggers();

  HyperOptions options;
  std::vector<BodyCompilation> compiled;
  // By entry of `compiled`: the clause's guard for the role triggers.
  std::vector<TriggerGuard> guards;
  std::uint64_t first_id = 0;  // the id of entry 0 of `compiled`
  // By entry of `compiled`, what a firing reads first, kept side by side so
  // that the many firings that end there touch neither the clause nor its
  // plan: the classes the body holds at the centre (guard_concepts from
  // guard_start[i] to guard_start[i + 1]), and the class a one-atom head puts
  // at the centre (kNoClass: none). Disjunctive clauses are never fired.
  static constexpr std::uint32_t kNoClass = ~std::uint32_t{0};
  std::vector<std::uint32_t> guard_start{0};
  std::vector<std::uint32_t> guard_concepts;
  std::vector<std::uint32_t> head_at_centre;
  std::vector<std::uint8_t> disjunctive_head;
  TriggerLists centre_concept_triggers;
  TriggerLists other_concept_triggers;
  // The part of other_concept_triggers whose clauses hold no class at the
  // centre: a whole-graph pass matches the others whole from the centre's own
  // labels, so only these need a neighbour's label to fire them.
  TriggerLists other_concept_triggers_uncentred;
  // Classes one planned role atom from the centre, as far_trigger(clause,
  // variable) entries, kept out of the two lists above: the engine walks
  // that atom back from the node that got the class, so an individual with
  // hundreds of edges fires the clause at the few centres the atom's role
  // reaches, not at every neighbour. The second list leaves out the
  // clauses with a class at the centre, as the uncentred list does.
  TriggerLists near_concept_triggers;
  TriggerLists near_concept_triggers_uncentred;
  TriggerLists role_triggers;
  TriggerLists role_triggers_off_centre;
  // The part of role_triggers_off_centre that deep_role_triggers lacks: where
  // the engine walks the body back from the edge, only these still need
  // firing at every node with an edge into it, which inside a clique is every
  // member.
  TriggerLists role_triggers_off_centre_unwalked;
  TriggerLists role_triggers_centre_reverse;
  // Planned bodies' atoms from another variable into the centre: fired at
  // the edge's far end, matched through it (role_triggers fire them at the
  // near end).
  TriggerLists role_triggers_at_ends;
  TriggerLists role_triggers_centre_plain;
  // Facts further from the centre than the lists above look: a class at a
  // variable two or more role atoms out, and an edge matching a role atom
  // that leaves a variable other than the centre. Entries are
  // far_trigger(clause, variable): the engine walks the body's role atoms
  // back from that variable to find the centres to fire at.
  TriggerLists deep_concept_triggers;
  TriggerLists deep_role_triggers;
  // Transitivity clauses R(x,y) ∧ R(y,z) → R(x,z) are not fired through the
  // triggers (each firing would walk every two-edge path at its centre, and
  // the closure grows quadratically): the engine closes the paths through
  // each new edge instead. Keyed by every sub-role of R, the values are R.
  TriggerLists transitive_roles;
  std::vector<std::uint64_t> empty_body;
  // Some Horn clause with a role atom in its body has no plan, so no trigger
  // walks back to its centre: only a pass over the whole graph sees every
  // match of it.
  bool unplanned_role_body = false;
  // Plans with no cap on variables for the bodies refused one for being too
  // wide, by clause: the deep triggers walk them back to the centre (the
  // matcher still matches those bodies without a plan).
  std::vector<std::pair<std::uint64_t, CompiledBody>> wide_plans;
  // The plan the deep triggers walk for clause `id` of this index.
  const CompiledBody& trigger_plan(std::uint64_t id) const;
  // Some Horn clause makes two or more successors at once: a later merge can
  // undo what made it hold, and only a pass over the whole graph fires it again.
  bool counting_head = false;
  // Some role of a Horn body has a sub-role only reversed (S⁻ ⊑ R, not S ⊑ R):
  // the role triggers are not keyed by such a role, so its edges fire nothing.
  bool reverse_only_sub_role = false;
  // Role triggers were expanded over sub-roles (a hierarchy was given).
  bool sub_roles_expanded = false;
  // Clauses r(x,y) → ≤1 s(x) (a functional role's): an edge of x over r
  // (read from x, as an out-edge) gives x the record over s.
  struct EdgeFunctional {
    std::uint32_t edge_dir, edge_role, dir, role;
  };
  std::vector<EdgeFunctional> edge_functional;
  // Clauses r(x,y) → s(x,y) (or s(y,x)): keyed by edge_key of an edge read
  // from x, the edge_keys of the edges it gives, read from x too.
  TriggerLists edge_implies;
  static std::uint64_t edge_key(std::uint32_t dir, std::uint32_t role) { return (std::uint64_t{role} << 1) | dir; }
  std::vector<DisjunctiveRecord> disjunctive;
  // Positions in `disjunctive`: by the concept the centre must hold, and
  // those that need none. A node then meets only the records its labels fire.
  std::vector<std::vector<std::uint32_t>> disjunctive_by_centre;
  std::vector<std::uint32_t> disjunctive_uncentred;
  // The classes a wide disjunctive head puts at the centre, ascending, by
  // clause id: a node with few labels is checked against them label by label,
  // not head atom by head atom (a union of n classes would cost n per node).
  static constexpr std::size_t kWideHead = 16;
  tsl::robin_map<std::uint64_t, std::vector<std::uint32_t>> wide_centre_heads;
};

// An entry of the deep trigger lists, and its parts.
inline std::uint64_t far_trigger(std::uint64_t clause, std::uint32_t var) { return (clause << 8) | var; }
inline std::uint64_t far_trigger_clause(std::uint64_t entry) { return entry >> 8; }
inline std::uint32_t far_trigger_var(std::uint64_t entry) { return static_cast<std::uint32_t>(entry & 0xFFu); }
// The role atom of a planned body that binds `var`; null for the centre and
// for a variable no role atom reaches.
const BodyRoleAtom* binding_atom(const CompiledBody& body, std::uint32_t var);

// The base index of a clause set, added clause by clause.
std::shared_ptr<const ClauseIndexes> build_base_index(std::span<const DlClause> clauses,
                                                      const RoleHierarchy* hierarchy,
                                                      const HyperOptions& options);

}  // namespace kelmon
