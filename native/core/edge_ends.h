// What every edge of a role puts at its end: the classes of the clauses
// R(s,t) → C(t) over a role R above it (a range, or a domain read backwards),
// closed under the clauses over one node (C(x) → D(x), A(x) ∧ B(x) → D(x)).
// Such a class holds at the end of every edge of the role in any model of the
// clauses, wherever the edge came from.
//
// A role that its one chain alone makes (S1 ∘ … ∘ Sk ⊑ L, L named by no
// assertion, class expression or other role axiom: the parts a long chain is
// split into) has an edge in a completion graph only where that chain's
// clause put one, so its edge ends where an Sk-edge ends and starts where an
// S1-edge starts: its ends are Sk's, read backwards S1's start.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/clause.h"
#include "core/ontology.h"
#include "core/role_automata.h"

namespace kelmon {

class EdgeEnds {
 public:
  // Reads `clauses` as they stand; `automata` gives the role hierarchy.
  EdgeEnds(const InternalOntology& ontology, const std::vector<DlClause>& clauses, const RoleAutomata& automata);

  // Every node at the end of an edge matching `step` (its role below it)
  // where the classes `at_end` also hold has some class of `head` (the
  // class atoms among them).
  bool implies(Role step, const std::vector<std::uint32_t>& at_end, const std::vector<ClauseAtom>& head);

 private:
  const std::vector<std::uint32_t>& closed(Role step, const std::vector<std::uint32_t>& at_end);
  void add_ends(Role step, std::vector<std::uint32_t>& out, std::uint32_t depth) const;

  const RoleAutomata* automata_;
  // (R, C) for R(s,t) → C(t), R as read from s to t.
  std::vector<std::pair<Role, std::uint32_t>> ends_;
  // By role id, the first and last role of the one chain that alone makes it.
  std::map<std::uint32_t, std::pair<Role, Role>> chained_only_;
  // Clauses over one node with one class in the head.
  std::vector<const DlClause*> node_rules_;
  // Sorted closures by step and classes at the end.
  std::map<std::pair<std::uint32_t, std::vector<std::uint32_t>>, std::vector<std::uint32_t>> closed_;
};

}  // namespace kelmon
