/*
 * Recognises clauses whose body is one role atom between two distinct variables plus class atoms
 * on those variables, and whose head atoms are non-role atoms all on one variable. It returns the
 * edge pointed at that head variable, inverting the role when the head sits on the atom's first
 * variable.
 */
#include "core/one_edge_clause.h"

namespace kelmon {

std::optional<OneEdge> one_edge(const DlClause& c) {
  const ClauseAtom* edge = nullptr;
  for (const ClauseAtom& a : c.body) {
    if (a.atom_kind() == ClauseAtomKind::RoleAtom) {
      if (edge != nullptr) return std::nullopt;
      edge = &a;
    } else if (a.atom_kind() != ClauseAtomKind::ConceptAtom) {
      return std::nullopt;
    }
  }
  if (edge == nullptr || edge->a == edge->b) return std::nullopt;
  for (const ClauseAtom& a : c.body)
    if (a.atom_kind() == ClauseAtomKind::ConceptAtom && a.b != edge->a && a.b != edge->b) return std::nullopt;
  std::optional<std::uint32_t> head_var;
  for (const ClauseAtom& h : c.head) {
    if (h.atom_kind() == ClauseAtomKind::RoleAtom) return std::nullopt;
    if (head_var && *head_var != h.b) return std::nullopt;
    head_var = h.b;
  }
  // With an empty head, t defaults to the atom's second variable, so the edge keeps its written
  // direction.
  const std::uint32_t t = head_var.value_or(edge->b);
  if (t == edge->b) return OneEdge{edge->a, edge->b, edge->role};
  if (t == edge->a) return OneEdge{edge->b, edge->a, inverse_role(edge->role)};
  return std::nullopt;
}

}  // namespace kelmon
