// The longer bounds a test cut short by its bound is given again, and the
// time all such retries of one call may take together. Labels, pair tests
// and the pair services share the schedule, so that a bound means the same
// wherever it is widened.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "common/deadline.h"

namespace kelmon {

// No retry is given more than this, whatever the bound it widens.
inline constexpr Clock::duration kRetryBoundCap = std::chrono::seconds(30);

// 10 × and then 100 × `bound`, each capped at kRetryBoundCap; a multiple no
// longer than the bound or than the one before it is left out.
std::vector<Clock::duration> retry_bounds(Clock::duration bound);

// The time the retries of one call may take in all, shared by its workers.
// Without it, an ontology with many tests that no bound decides would spend
// 10 × and 100 × the bound on each of them and starve the tests that the
// bound does decide.
// Retries that a longer bound decided keep it open; once more of them were
// cut again than decided, the tests that need a retry are ones no bound
// decides, and it gives no more.
class RetryAllowance {
 public:
  explicit RetryAllowance(Clock::duration total) : left_(total.count()) {}
  // Up to `want` of what is left, taken out; zero once nothing is left or
  // more retries were cut again than decided.
  Clock::duration take(Clock::duration want);
  void give_back(Clock::duration unused);
  // How a retry ended: decided, or cut again by its longer bound.
  void record(bool decided);
  Clock::duration left() const { return Clock::duration(left_.load(std::memory_order_relaxed)); }

 private:
  std::atomic<Clock::rep> left_;
  std::atomic<std::uint64_t> decided_{0};
  std::atomic<std::uint64_t> cut_again_{0};
};

// After a run under `first` that its bound cut short (`cut(answer)`): the run
// again as `run(bound)` under each bound of `schedule` longer than the last
// one tried, while it is cut again and `call` has not passed. Each retry takes
// its bound out of `allowance` before it starts (a retry for which no more
// than the last bound is left is not made); a retry that decides gives back
// what it did not use, one cut again used its whole bound. Each retry's end
// is recorded in the allowance. Returns the last answer.
template <class Answer, class Run, class Cut>
Answer run_longer_while_cut(Answer answer, Clock::duration first, const std::vector<Clock::duration>& schedule,
                            RetryAllowance& allowance, Deadline call, Run run, Cut cut) {
  Clock::duration last = first;
  for (Clock::duration bound : schedule) {
    if (!cut(answer) || expired(call)) break;
    if (bound <= last) continue;
    const Clock::duration granted = allowance.take(bound);
    if (granted <= last) {
      allowance.give_back(granted);
      break;
    }
    const Instant start = Clock::now();
    answer = run(granted);
    const bool decided = !cut(answer);
    allowance.record(decided);
    if (decided) {
      const Clock::duration used = Clock::now() - start;
      if (used < granted) allowance.give_back(granted - used);
    }
    last = granted;
  }
  return answer;
}

}  // namespace kelmon
