// The automata of the roles a role chain lies below. With regular inclusions
// the words of roles whose paths imply R (through chains, transitivity and
// the role hierarchy) form a regular language; its automaton lets a universal
// over R be carried edge by edge, one state at a time, so that what it gives
// shows in the labels blocking compares rather than only on the long edges a
// chain stores.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/ontology.h"
#include "core/role_hierarchy.h"

namespace kelmon {

// Without empty moves and pruned to the states the start reaches: state 0
// starts, an edge matches a step when its role lies below the step's label.
struct RoleAutomaton {
  struct Step {
    std::uint32_t from;
    Role label;
    std::uint32_t to;
  };
  std::uint32_t states = 0;
  std::vector<Step> steps;
  std::vector<bool> final;
};

class RoleAutomata {
 public:
  explicit RoleAutomata(const InternalOntology& ontology);

  // A chain other than transitivity is declared.
  bool any_chain() const { return !chain_sups_.empty(); }
  // sub ⊑* sup.
  bool below(Role sub, Role sup) const;
  // A chain (not a transitivity) implies a role at or below r.
  bool chain_below(Role r) const;
  // A_r; nothing where the inclusions are not regular (an automaton would
  // never end) or it grows past a bound.
  std::optional<RoleAutomaton> automaton(Role r) const;
  // The same edges matched, with fewer states: a step is dropped where another
  // between the same states has a label above its own (that one matches every
  // edge it matches), then states with the same future (both final or neither,
  // steps with the same labels into the same merged states) are merged, then
  // states with the same past (both the start or neither, steps with the same
  // labels from the same merged states), over again until nothing changes.
  // Every state of an automaton clause travels as a class to every node a
  // word reaches, and blocking compares those labels: states that say the
  // same thing twice keep nodes that are copies of each other from blocking.
  // States of one past are reached by the same words, so they would sit at
  // the same nodes as two names for one class.
  RoleAutomaton reduced(const RoleAutomaton& a) const;

 private:
  // a ∘ b ⊑ sup over directed roles; a transitive t is t ∘ t ⊑ t.
  struct Inclusion {
    Role a;
    Role b;
    Role sup;
  };
  struct Nfa;

  bool same(Role a, Role b) const { return below(a, b) && below(b, a); }
  // The steps less those another between the same states covers.
  std::vector<RoleAutomaton::Step> uncovered(std::vector<RoleAutomaton::Step> steps) const;
  // Splits the classes of `block` until the states of each have steps with
  // the same labels to (future) or from (past) the same classes; the count of
  // classes, numbered from 0.
  static std::uint32_t refine(const RoleAutomaton& a, bool future, std::vector<std::uint32_t>& block);
  // One state per class the start reaches, the start's first; final where a member is.
  static RoleAutomaton quotient(const RoleAutomaton& a, const std::vector<std::uint32_t>& block,
                                std::uint32_t blocks);
  bool complex(Role r) const;
  std::optional<Nfa> nfa(Role r, std::vector<std::uint32_t>& building) const;

  RoleHierarchy hierarchy_;
  std::vector<Inclusion> inclusions_;
  std::vector<Role> chain_sups_;
};

}  // namespace kelmon
