/*
 * Finds pairs of individuals that must differ because a functional or inverse-functional role
 * links them to individuals already known to differ. functional_edges turns each
 * inverse-functional role into its inverse and emits the matching role assertions as edges, sorted
 * by role. functional_apart depends on that order: it scans each role's run of edges and repeats
 * full passes until no new pair appears.
 */
#include "reasoner/entailed_pairs/functional_apart.h"

#include <algorithm>
#include <set>
#include <variant>

namespace kelmon::reasoner {

std::vector<FunctionalEdge> functional_edges(const InternalOntology& ir) {
  // A role read from its subject is functional; inverse-functional R is functional read from the object.
  std::set<Role> functional;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* f = std::get_if<FunctionalRole>(&axiom)) functional.insert(f->role);
    else if (const auto* g = std::get_if<InverseFunctionalRole>(&axiom)) functional.insert(inverse_role(g->role));
  }
  std::vector<FunctionalEdge> edges;
  // With no functional role, no assertion can yield an edge, so the second scan is skipped.
  if (functional.empty()) return edges;
  for (const Axiom& axiom : ir.axioms) {
    const auto* a = std::get_if<ObjectPropertyAssertion>(&axiom);
    if (a == nullptr) continue;
    if (functional.contains(a->role)) edges.push_back({a->role, a->subject.v, a->object.v});
    // R(a, b) with the inverse of R functional yields (inverse R, b, a). If both R and its inverse
    // are functional, one assertion yields two edges.
    if (functional.contains(inverse_role(a->role))) edges.push_back({inverse_role(a->role), a->object.v, a->subject.v});
  }
  // Sorting by role first keeps each role's edges together, which the grouping loop in
  // functional_apart relies on.
  std::sort(edges.begin(), edges.end(), [](const FunctionalEdge& x, const FunctionalEdge& y) {
    return std::tie(x.role, x.subject, x.object) < std::tie(y.role, y.subject, y.object);
  });
  return edges;
}

PackedPairSet functional_apart(const std::vector<FunctionalEdge>& edges,
                               const std::function<bool(std::uint32_t, std::uint32_t)>& different) {
  PackedPairSet found;
  auto differ = [&](std::uint32_t x, std::uint32_t y) {
    // Equal ids never differ, so an edge pair sharing its object proves nothing.
    return x != y && (found.contains(pack_unordered_pair(x, y)) || different(x, y));
  };
  // A pair found in one pass may be the objects of another role's edges. From R(a,c), R(b,d) and
  // c≠d we get a≠b, and S(e,a), S(f,b) then gives e≠f in a later pass.
  bool grew = true;
  while (grew) {
    grew = false;
    // Edges of one role lie together; compare every two of them with different subjects.
    for (std::size_t begin = 0; begin < edges.size();) {
      std::size_t end = begin;
      while (end < edges.size() && edges[end].role == edges[begin].role) ++end;
      for (std::size_t i = begin; i < end; ++i)
        for (std::size_t j = i + 1; j < end; ++j) {
          const FunctionalEdge& e = edges[i];
          const FunctionalEdge& f = edges[j];
          // Already-known pairs are skipped, so found never repeats what `different` says and each
          // pass only grows the set.
          if (e.subject == f.subject || differ(e.subject, f.subject) || !differ(e.object, f.object)) continue;
          found.insert(pack_unordered_pair(e.subject, f.subject));
          grew = true;
        }
      begin = end;
    }
  }
  return found;
}

}  // namespace kelmon::reasoner
