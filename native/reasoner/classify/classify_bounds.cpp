#include "reasoner/classify/classify_bounds.h"

#include <algorithm>
#include <chrono>

#include "common/retry_schedule.h"

namespace kelmon::reasoner {

namespace {

using std::chrono::milliseconds;

// The longest label budget, and the most a per-pair bound counts for.
constexpr Clock::duration kLabelBudgetCap = std::chrono::seconds(30);
constexpr Clock::duration kLabelBudgetFloor = milliseconds(50);
// The probe widens only budgets below a second, to a second.
constexpr Clock::duration kLabelProbeBelow = milliseconds(1000);
// All the retries of cut pair tests of one classification together: the
// time of one test at the longest retry bound.
constexpr int kPairRetryTotalTests = 100;
// The model of the facts may take the time of many tests.
constexpr Clock::duration kAboxBaseGrantFloor = std::chrono::seconds(2);
constexpr int kAboxBaseGrantTests = 20;
constexpr Clock::duration kSweepDefault = milliseconds(200);
// Capped far in the future (about 35 years) instead of overflowing.
constexpr std::uint64_t kProbeCapMs = std::uint64_t{1} << 40;

// d * k, saturating at the clock's maximum.
Clock::duration times(Clock::duration d, int k) {
  return d > Clock::duration::max() / k ? Clock::duration::max() : d * k;
}

}  // namespace

ClassifyBounds classify_bounds(const ClassifyOptions& options, Timeout per_pair, Deadline deadline, Instant start) {
  ClassifyBounds b;
  b.per_pair = per_pair;
  b.deadline = deadline;
  if (!deadline && per_pair && options.aggregate_deadline_ms && *options.aggregate_deadline_ms != 0)
    b.deadline = deadline_after(start, timeout_from_ms(*options.aggregate_deadline_ms));

  b.class_test = per_pair;
  if (options.unsat_probe_ms && *options.unsat_probe_ms != 0) {
    const Timeout cap = timeout_from_ms(*options.unsat_probe_ms);
    b.class_test = per_pair ? std::min(*per_pair, *cap) : cap;
  }

  // A label run is worth about one pair test: the runs that outlast it are
  // the ones that diverge, and a larger budget only keeps workers from the
  // classes still waiting for theirs.
  const bool label_given = options.label_budget_ms.has_value();
  if (label_given)
    b.label = timeout_from_ms(*options.label_budget_ms);
  else
    b.label = per_pair ? std::clamp(*per_pair, kLabelBudgetFloor, kLabelBudgetCap) : kLabelBudgetCap;
  b.label_probe = options.label_probe && !label_given && b.label && *b.label < kLabelProbeBelow;
  if (b.label_probe) b.label_widened = kLabelProbeBelow;
  if (per_pair && !label_given) b.label_retries = retry_bounds(*per_pair);
  if (options.label_total_ms && *options.label_total_ms != 0) b.label_total = timeout_from_ms(*options.label_total_ms);

  if (per_pair) b.abox_base_grant = std::max(kAboxBaseGrantFloor, times(*per_pair, kAboxBaseGrantTests));
  b.sweep = per_pair ? per_pair : Timeout(kSweepDefault);
  if (per_pair) {
    b.pair_retries = retry_bounds(*per_pair);
    b.pair_retry_total = std::min(times(*per_pair, kPairRetryTotalTests), kRetryBoundCap);
  }
  b.retry_unbounded = !per_pair && !b.deadline;
  b.consistency_probe = milliseconds(std::min(options.consistency_probe_ms, kProbeCapMs));
  return b;
}

}  // namespace kelmon::reasoner
