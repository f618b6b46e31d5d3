/*
 * Runs a seeded tableau search pass by pass over the settings' schedule of branching depths.
 * Passes before the last share a shallow deadline, at most a quarter of the time left, and the
 * last pass runs to the test deadline. The shared atomic stats count shallow verdicts and misses
 * and add up the microseconds misses wasted. Once that waste reaches the threshold, later calls
 * start at the last pass and leave the stats alone.
 */
#include "reasoner/kernel/iterative_deepening.h"

#include <algorithm>

#include "reasoner/kernel/deepening_schedule.h"

namespace kelmon::reasoner {

namespace {

// b − a in whole microseconds, 0 when negative.
std::uint64_t micros_between(Instant a, Instant b) { return b <= a ? 0 : elapsed_us(a, b); }

}  // namespace

completion::SearchOutcome run_tableau_iterative(completion::TableauContext& ctx, Instant deadline,
                                                TableauIdStats& stats, const DeepeningSettings& settings) {
  using completion::SearchOutcome;
  const std::vector<std::uint64_t>& schedule = settings.schedule;
  // The schedule must be non-empty, since last is its final index.
  const std::size_t last = schedule.size() - 1;
  const Instant start = Clock::now();

  Instant shallow_deadline = deadline;
  if (settings.shallow_ms != 0) {
    const Clock::duration remaining = deadline > start ? deadline - start : Clock::duration::zero();
    // Example: with shallow_ms 200 and 1 s left, the budget is min(200 ms, 250 ms) = 200 ms.
    const Clock::duration budget = std::min<Clock::duration>(*timeout_from_ms(settings.shallow_ms), remaining / 4);
    shallow_deadline = std::min(deadline, *deadline_after(start, budget));
  }

  const bool skip_shallow = settings.waste_threshold_us != 0 && stats.waste_us.load() >= settings.waste_threshold_us;
  std::size_t pass = skip_shallow ? last : 0;
  SearchOutcome outcome = SearchOutcome::no_verdict();
  bool decided_shallow = false;
  while (true) {
    ctx.values_unsettled = false;
    if (pass == last) {
      // Clears a timeout left by a cut shallow pass.
      ctx.timed_out = false;
      ctx.deadline = deadline;
    } else {
      ctx.deadline = shallow_deadline;
    }
    outcome = completion::search(ctx, schedule[pass]);
    if (pass == last) break;
    if (outcome.tag != SearchOutcome::Tag::NoVerdict) {
      decided_shallow = true;
      break;
    }
    const Instant now = Clock::now();
    if (now >= deadline) {
      ctx.deadline = deadline;
      ctx.timed_out = true;
      outcome = SearchOutcome::no_verdict();
      break;
    }
    // Once the shallow budget is spent, the search jumps straight to the last pass.
    pass = now >= shallow_deadline ? last : pass + 1;
  }

  if (!skip_shallow) {
    if (decided_shallow) {
      stats.decided.fetch_add(1);
    } else {
      stats.missed.fetch_add(1);
      const Instant now = Clock::now();
      // A miss is charged at most the shallow budget, so time spent in the last pass is not
      // counted as waste.
      stats.waste_us.fetch_add(std::min(micros_between(start, shallow_deadline), micros_between(start, now)));
    }
  }
  return outcome;
}

}  // namespace kelmon::reasoner
