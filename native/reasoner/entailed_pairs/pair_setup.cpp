#include "reasoner/entailed_pairs/internal/pair_setup.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "common/retry_schedule.h"
#include "core/convert/convert.h"
#include "reasoner/kernel/tableau_test.h"

namespace kelmon::reasoner {

namespace {

constexpr Clock::duration kAboxBaseGrantFloor = std::chrono::seconds(2);
constexpr int kAboxBaseGrantTests = 20;

}  // namespace

Result<GatedOntology> convert_and_gate(const owl::LoadedOntology& loaded, const Options& options,
                                       const ServiceOptions& services) {
  GatedOntology out{convert_ontology(loaded.axioms, options.core), {}, services};
  out.saturation = saturate_abox(out.ir, options.kernel, std::nullopt);
  if (out.saturation.inconsistent) return std::unexpected(Inconsistent{});
  return out;
}

Result<std::unique_ptr<PreparedReasoner>> prepare_for_pair_tests(InternalOntology&& ir, const OntologyProfile& profile,
                                                                  Deadline service, const PairBounds& bounds) {
  auto prepared = prepare_without_deadline(std::move(ir), profile, std::nullopt);
  // Tests that carry the facts start from one model of them, searched once
  // within the time of many tests, as classification's tests do.
  if (prepared && !(*prepared)->tbox_only) {
    Timeout grant;
    if (bounds.per_pair) grant = std::max<Clock::duration>(kAboxBaseGrantFloor, kAboxBaseGrantTests * *bounds.per_pair);
    grant_abox_base_time(**prepared, grant, service);
  }
  return prepared;
}

std::vector<Clock::duration> pair_retry_bounds(const PairBounds& bounds) {
  // Without a per-pair bound a test runs until the call's deadline: nothing is left to widen.
  if (!bounds.per_pair) return {};
  return retry_bounds(*bounds.per_pair);
}

Deadline pair_service_deadline(const PairBounds& bounds) { return deadline_after(Clock::now(), bounds.global); }

Deadline pair_test_deadline(Deadline service, const PairBounds& bounds) { return test_deadline(service, bounds.per_pair); }

}  // namespace kelmon::reasoner
