// Entailed disjoint named classes.
#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

#include <tsl/robin_set.h>

#include "owl/vocabulary.h"
#include "reasoner/classify/disjointness.h"
#include "reasoner/pairs/internal/pair_setup.h"
#include "reasoner/pairs/pair_services.h"

namespace kelmon::reasoner {

Result<PairAnswer> disjoint_classes(const owl::LoadedOntology& loaded) {
  auto gated = convert_and_gate(loaded);
  if (!gated) return std::unexpected(std::move(gated.error()));
  // The classification that finds unsatisfiable classes and inconsistency is bounded to one
  // second.
  auto classified = classify_for_disjointness(gated->ir, Timeout(std::chrono::seconds(1)));
  if (!classified) return std::unexpected(std::move(classified.error()));
  const Classification& classification = *classified;
  // Every pair of classes is disjoint in an inconsistent ontology; there is no answer to give.
  if (classification.stats_ref().inconsistent != 0) return std::unexpected(Inconsistent{});
  // The set holds views into unsat_list, which must outlive it.
  const std::vector<std::string_view> unsat_list = classification.unsatisfiable();
  const tsl::robin_set<std::string_view> unsat(unsat_list.begin(), unsat_list.end());

  PairAnswer answer;
  const ClassifyStats& stats = classification.stats_ref();
  // The answer is marked incomplete when any classified pair timed out, or when the classification
  // ran outside the saturation fragment.
  answer.incomplete = stats.timed_out_pairs != 0 || stats.fragment_kind != FragmentKind::Saturation;
  auto prepared_or = prepare_for_pair_tests(std::move(gated->ir));
  if (!prepared_or) return std::unexpected(std::move(prepared_or.error()));
  const PreparedReasoner& prepared = **prepared_or;

  // owl:Thing, owl:Nothing and unsatisfiable classes are left out, an unsatisfiable class being
  // disjoint from every class; a class the prepared vocabulary lacks is also dropped.
  std::vector<std::pair<ClassId, std::string_view>> candidates;
  for (const std::string& iri : classification.classes()) {
    if (iri == owl::vocab::kOwlThing || iri == owl::vocab::kOwlNothing || unsat.contains(iri)) continue;
    if (auto entry = prepared.vocabulary.classes.get(iri)) candidates.emplace_back(entry->id, iri);
  }
  // Told disjointness answers first; other pairs go to classes_disjoint, which tests A ⊓ B for
  // satisfiability and inverts the answer.
  auto decided = decide_pairs(
      candidates, [&](ClassId a, ClassId b) { return prepared.told.are_disjoint(a, b); },
      [&](ClassId a, ClassId b, Deadline deadline) { return prepared.classes_disjoint(a, b, deadline); }, answer);
  if (!decided) return std::unexpected(std::move(decided.error()));
  return answer;
}

}  // namespace kelmon::reasoner
