// The steps every pair service takes before its tests.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "owl/loaded_ontology.h"
#include "reasoner/individuals/service_options.h"
#include "reasoner/kernel/abox/abox_saturation.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "reasoner/entailed_pairs/pair_services.h"

namespace kelmon::reasoner {

struct GatedOntology {
  InternalOntology ir;
  AboxSaturation saturation;
  ServiceOptions services;  // read with the conversion's options, when the service starts
};

// Converts and saturates the asserted facts; Inconsistent on a clash.
Result<GatedOntology> convert_and_gate(const owl::LoadedOntology& loaded);

// The prepared reasoner without a deadline or an earlier saturation; tests
// that carry the facts may spend the time of many tests (never past
// `service`) on one model of them to start from.
Result<std::unique_ptr<PreparedReasoner>> prepare_for_pair_tests(InternalOntology ir, Deadline service,
                                                                  const PairBounds& bounds);

// The call's deadline under `bounds`, counted from now (taken when the call starts).
Deadline pair_service_deadline(const PairBounds& bounds);

// One test's deadline: now + the per-pair timeout, never past the call's.
Deadline pair_test_deadline(Deadline service, const PairBounds& bounds);

// Every pair i < j of the candidates, (id, IRI) each: a pair `told(a, b)`
// settles is kept at once, one `apart(a, b)` settles the other way is left out
// without a test; otherwise `test(a, b, deadline)` runs, true keeps
// it and undecided (or left untested once `service` has passed) makes the
// answer incomplete. Kept pairs are (smaller IRI,
// larger IRI), sorted, without duplicates. The first error ends the loop.
template <class Id, class Told, class Apart, class Test>
Result<void> decide_pairs(const std::vector<std::pair<Id, std::string_view>>& candidates, Told told, Apart apart,
                          Test test, Deadline service, const PairBounds& bounds, PairAnswer& answer) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    for (std::size_t j = i + 1; j < candidates.size(); ++j) {
      const auto& [a, a_iri] = candidates[i];
      const auto& [b, b_iri] = candidates[j];
      if (!told(a, b)) {
        if (apart(a, b)) continue;
        if (expired(service)) {
          answer.incomplete = true;
          continue;
        }
        TestAnswer proven = test(a, b, pair_test_deadline(service, bounds));
        if (!proven) return std::unexpected(std::move(proven.error()));
        if (!proven->has_value()) answer.incomplete = true;
        if (*proven != std::optional<bool>(true)) continue;
      }
      const auto [low, high] = std::minmax(a_iri, b_iri);
      answer.pairs.emplace_back(std::string(low), std::string(high));
    }
  }
  std::stable_sort(answer.pairs.begin(), answer.pairs.end());
  answer.pairs.erase(std::unique(answer.pairs.begin(), answer.pairs.end()), answer.pairs.end());
  return {};
}

}  // namespace kelmon::reasoner
