/*
 * Reorders the asserted individuals so that those in fewer role assertions get lower ids, with
 * ties broken by name. It then rewrites every place that holds an individual id (nominal classes
 * in clause atoms, role assertions, equalities and distinct nominals) through one old-to-new map.
 */
#include "reasoner/kernel/kb_order.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace kelmon::reasoner {

void order_individuals_for_search(const Vocabulary& vocabulary, KbClauseSet& kb_clauses) {
  const std::uint32_t first = kb_clauses.class_count;
  const std::uint32_t n = kb_clauses.individual_count;
  // With fewer than two individuals there is nothing to reorder. With fewer vocabulary names than
  // individuals, the name tie-break has nothing to read.
  if (n < 2 || vocabulary.individuals.size() < n) return;
  std::vector<std::uint64_t> degree(n, 0);
  for (const AboxRoleAssertion& a : kb_clauses.abox.role_assertions) {
    if (a.subject < n) ++degree[a.subject];
    if (a.object < n) ++degree[a.object];
  }
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0U);
  auto name = [&](std::uint32_t i) { return vocabulary.individuals.name(IndividualId{i}); };
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (degree[a] != degree[b]) return degree[a] < degree[b];
    return name(a) < name(b);
  });
  std::vector<std::uint32_t> renamed(n);
  // order[k] is the old id placed k-th, and renamed inverts it. Example: degrees {2,0,1} give
  // order {1,2,0}, so renamed = {2,0,1}.
  for (std::uint32_t k = 0; k < n; ++k) renamed[order[k]] = k;

  auto rename_class = [&](std::uint32_t& cls) {
    // An individual's nominal class lies at first + its id; class ids outside that range are left
    // unchanged.
    if (cls >= first && cls - first < n) cls = first + renamed[cls - first];
  };
  for (DlClause& clause : kb_clauses.clauses)
    for (std::vector<ClauseAtom>* atoms : {&clause.body, &clause.head})
      for (ClauseAtom& atom : *atoms) {
        switch (atom.atom_kind()) {
          case ClauseAtomKind::ConceptAtom:
          case ClauseAtomKind::ExistsAtom: rename_class(atom.a); break;
          case ClauseAtomKind::AtMostAtom:
          case ClauseAtomKind::AtLeastAtom:
            // A counted atom's filler is renamed as a class only when its flag is set.
            if (atom.flag != 0) rename_class(atom.filler);
            break;
          case ClauseAtomKind::RoleAtom: break;
        }
      }
  auto rename = [&](std::uint32_t& i) {
    if (i < n) i = renamed[i];
  };
  for (AboxRoleAssertion& a : kb_clauses.abox.role_assertions) {
    rename(a.subject);
    rename(a.object);
  }
  for (auto& [a, b] : kb_clauses.abox.equalities) {
    rename(a);
    rename(b);
  }
  if (kb_clauses.distinct_nominals)
    kb_clauses.distinct_nominals = std::make_shared<const DistinctNominals>(kb_clauses.distinct_nominals->renamed(renamed));
}

}  // namespace kelmon::reasoner
