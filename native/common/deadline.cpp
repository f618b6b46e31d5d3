#include "common/deadline.h"

#include <time.h>

#include <limits>

#include "common/interrupt.h"

namespace kelmon {

namespace {

// A test's own timeout counts the CPU time of the thread that runs it, not the
// wall clock: on a busy machine a test that waits for a core is not cut for
// time it never ran, so the same ontology gets the same answer whatever else
// the machine does. The request's deadline (the call's global bound) stays on
// the wall clock. The window belongs to the thread that made the deadline; the
// deadline value is its key, so any other deadline, or the same one checked on
// another thread, keeps plain wall-clock semantics.
struct CpuWindow {
  Instant wall = Instant::min();  // the deadline handed out: start + timeout
  Deadline request;               // the request's own deadline, on the wall clock
  Instant hard_stop{};            // the wall clock's limit on the stretch
  Clock::duration budget{};
  std::chrono::nanoseconds cpu_start{};
  Instant recheck{};  // before this instant the budget cannot be spent
  bool open = false;
};

thread_local CpuWindow window;

// However long a test waits for a core, it stops after this many times its
// timeout on the wall clock.
constexpr int kMaxStretch = 10;

std::chrono::nanoseconds thread_cpu_now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// Whether the open window keyed by `deadline` still has CPU budget at `now`.
bool window_holds(Instant deadline, Instant now) {
  if (!window.open || deadline != window.wall) return false;
  if ((window.request && now >= *window.request) || now >= window.hard_stop) {
    window.open = false;
    return false;
  }
  if (now < window.recheck) return true;
  const auto used = std::chrono::duration_cast<Clock::duration>(thread_cpu_now() - window.cpu_start);
  if (used >= window.budget) {
    window.open = false;  // once passed, the deadline stays passed
    return false;
  }
  window.recheck = now + (window.budget - used);
  return true;
}

}  // namespace

Timeout timeout_from_ms(std::optional<std::uint64_t> ms) {
  if (!ms || *ms == 0) return std::nullopt;
  using Rep = Clock::duration::rep;
  constexpr auto kMaxMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
  if (*ms >= static_cast<std::uint64_t>(kMaxMs)) return Clock::duration::max();
  return std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(static_cast<Rep>(*ms)));
}

Deadline deadline_after(Instant start, Timeout timeout) {
  if (!timeout) return std::nullopt;
  if (*timeout > Instant::max() - start) return Instant::max();
  return start + *timeout;
}

Deadline earlier(Deadline a, Deadline b) {
  if (!a) return b;
  if (!b) return a;
  return *a < *b ? a : b;
}

Deadline test_deadline(Deadline request, Timeout test_timeout) {
  const Instant now = Clock::now();
  const Deadline own = deadline_after(now, test_timeout);
  const Deadline d = earlier(request, own);
  if (own && d == own && *own != Instant::max()) {
    const Timeout stretch = *test_timeout > Clock::duration::max() / kMaxStretch ? Clock::duration::max()
                                                                                  : *test_timeout * kMaxStretch;
    window = CpuWindow{*own, request, *deadline_after(now, stretch), *test_timeout, thread_cpu_now(), *own, true};
  }
  return d;
}

// An interrupted call (common/interrupt.h) finds every deadline passed, none
// included, so each engine stops where it would stop for time.
bool expired(Deadline deadline, Instant now) {
  if (interrupt_requested()) return true;
  if (!deadline || now < *deadline) return false;
  return !window_holds(*deadline, now);
}

namespace {
template <class Unit>
std::uint64_t elapsed_in(Instant from, Instant to) {
  if (to <= from) return 0;
  auto count = std::chrono::duration_cast<Unit>(to - from).count();
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}
}  // namespace

std::uint64_t elapsed_ms(Instant from, Instant to) { return elapsed_in<std::chrono::milliseconds>(from, to); }
std::uint64_t elapsed_us(Instant from, Instant to) { return elapsed_in<std::chrono::microseconds>(from, to); }

}  // namespace kelmon
