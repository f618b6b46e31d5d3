#include "common/deadline.h"

#include <limits>

#include "common/interrupt.h"

namespace kelmon {

Timeout timeout_from_ms(std::optional<std::uint64_t> ms) {
  if (!ms || *ms == 0) return std::nullopt;
  using Rep = Clock::duration::rep;
  // The largest whole number of milliseconds a Clock::duration holds; any ms at or above it maps
  // to duration::max(), so the cast below never overflows Rep.
  constexpr auto kMaxMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
  if (*ms >= static_cast<std::uint64_t>(kMaxMs)) return Clock::duration::max();
  return std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(static_cast<Rep>(*ms)));
}

Deadline deadline_after(Instant start, Timeout timeout) {
  if (!timeout) return std::nullopt;
  // Testing against max() - start avoids forming start + timeout when that sum would overflow; a
  // max() timeout from timeout_from_ms lands here.
  if (*timeout > Instant::max() - start) return Instant::max();
  return start + *timeout;
}

Deadline earlier(Deadline a, Deadline b) {
  if (!a) return b;
  if (!b) return a;
  // On a tie `a` is returned.
  return *a < *b ? a : b;
}

Deadline test_deadline(Deadline request, Timeout test_timeout) {
  return earlier(request, deadline_after(Clock::now(), test_timeout));
}

// An interrupted call (common/interrupt.h) finds every deadline passed, none
// included, so each engine stops where it would stop for time.
bool expired(Deadline deadline, Instant now) { return interrupt_requested() || (deadline && now >= *deadline); }

namespace {
template <class Unit>
std::uint64_t elapsed_in(Instant from, Instant to) {
  // Equal or reversed instants give 0 before any cast; the check after the cast keeps a negative
  // count from wrapping.
  if (to <= from) return 0;
  auto count = std::chrono::duration_cast<Unit>(to - from).count();
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}
}  // namespace

std::uint64_t elapsed_ms(Instant from, Instant to) { return elapsed_in<std::chrono::milliseconds>(from, to); }
std::uint64_t elapsed_us(Instant from, Instant to) { return elapsed_in<std::chrono::microseconds>(from, to); }

}  // namespace kelmon
