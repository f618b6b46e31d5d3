// Entailed different-individual pairs.
#include <cstdint>
#include <utility>
#include <variant>

#include "common/packed_pair.h"
#include "reasoner/kernel/one_point_model.h"
#include "reasoner/pairs/internal/pair_setup.h"
#include "reasoner/pairs/named_individuals.h"
#include "reasoner/pairs/pair_services.h"

namespace kelmon::reasoner {

Result<PairAnswer> different_individuals(const owl::LoadedOntology& loaded, const PairBounds& bounds) {
  // One deadline for the whole service, derived from the bounds, is handed to the pair loop below.
  const Deadline service = pair_service_deadline(bounds);
  auto gated = convert_and_gate(loaded);
  if (!gated) return std::unexpected(std::move(gated.error()));
  // A one-element model lets all individuals be one: none must differ.
  if (everything_model_holds(gated->ir) || nothing_model_holds(gated->ir)) return PairAnswer{};
  // Each DifferentIndividuals axiom adds every unordered pair of its members: members {x, y, z}
  // give the three pairs x–y, x–z and y–z.
  PackedPairSet told_different;
  for (const Axiom& axiom : gated->ir.axioms) {
    const auto* different = std::get_if<DifferentIndividuals>(&axiom);
    if (different == nullptr) continue;
    const auto& members = different->individuals;
    for (std::size_t i = 0; i < members.size(); ++i) {
      // The unordered packing gives (a, b) and (b, a) the same key, so the lookup below need not
      // try both orders.
      for (std::size_t j = i + 1; j < members.size(); ++j) told_different.insert(pack_unordered_pair(members[i].v, members[j].v));
    }
  }

  // The axioms are moved into the prepared reasoner here, so the told pairs must be gathered from
  // them before this call.
  auto prepared_or = prepare_for_pair_tests(std::move(gated->ir));
  if (!prepared_or) return std::unexpected(std::move(prepared_or.error()));
  const PreparedReasoner& prepared = **prepared_or;

  PairAnswer answer;
  // Told pairs are answered from the axioms; the second predicate answers false for every pair;
  // any other pair goes to individuals_different, which tests {a} ⊓ {b} and inverts the answer, so
  // an undecided test stays undecided.
  auto decided = decide_pairs(
      named_individuals(prepared.vocabulary),
      [&](IndividualId a, IndividualId b) { return told_different.contains(pack_unordered_pair(a.v, b.v)); },
      [](IndividualId, IndividualId) { return false; },
      [&](IndividualId a, IndividualId b, Deadline deadline) { return prepared.individuals_different(a, b, deadline); },
      service, bounds, answer);
  if (!decided) return std::unexpected(std::move(decided.error()));
  return answer;
}

}  // namespace kelmon::reasoner
