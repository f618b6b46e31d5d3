/*
 * Works out the widened bounds and keeps the allowance as atomic counters with relaxed ordering,
 * so the workers of one call share it without a lock.
 */
#include "common/retry_schedule.h"

#include <algorithm>
#include <array>

namespace kelmon {

namespace {

constexpr std::array<int, 2> kRetryMultiples{10, 100};

}  // namespace

std::vector<Clock::duration> retry_bounds(Clock::duration bound) {
  std::vector<Clock::duration> out;
  // Capped before it is multiplied, so that a huge bound cannot wrap around.
  const Clock::duration base = std::min(bound, kRetryBoundCap);
  for (int k : kRetryMultiples) {
    const Clock::duration retry = std::min(base * k, kRetryBoundCap);
    // For a 5 s bound, 50 s is capped to 30 s and kept, and 500 s also becomes 30 s and is
    // dropped, giving {30 s}. A 40 s bound gives none.
    if (retry > bound && (out.empty() || retry > out.back())) out.push_back(retry);
  }
  return out;
}

Clock::duration RetryAllowance::take(Clock::duration want) {
  if (cut_again_.load(std::memory_order_relaxed) > decided_.load(std::memory_order_relaxed))
    return Clock::duration::zero();
  Clock::rep left = left_.load(std::memory_order_relaxed);
  Clock::rep granted = 0;
  // A failed exchange reloads left and recomputes granted, so concurrent takers never take more
  // than is left between them.
  do {
    granted = std::clamp<Clock::rep>(want.count(), 0, std::max<Clock::rep>(left, 0));
  } while (!left_.compare_exchange_weak(left, left - granted, std::memory_order_relaxed));
  return Clock::duration(granted);
}

void RetryAllowance::record(bool decided) {
  (decided ? decided_ : cut_again_).fetch_add(1, std::memory_order_relaxed);
}

void RetryAllowance::give_back(Clock::duration unused) {
  if (unused > Clock::duration::zero()) left_.fetch_add(unused.count(), std::memory_order_relaxed);
}

}  // namespace kelmon
