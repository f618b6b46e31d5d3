// A process-wide request to stop the running call (Ctrl-C). The binding layer
// raises it from a signal handler; every deadline check then reads as passed,
// so the engines stop where they would stop for time, and the binding layer
// throws their answer away.
#pragma once

#include <atomic>

namespace kelmon {

// Also true on a thread that runs under a ScopedStop whose flag is set.
bool interrupt_requested() noexcept;
// Async-signal-safe: a lock-free atomic store.
void request_interrupt() noexcept;
void clear_interrupt() noexcept;

// While alive, the calling thread reads `flag` as an interrupt of its own:
// work it runs for another thread stops there once that thread no longer
// needs its answer. Scopes nest (the innermost flag counts); the flag must
// outlive the scope.
class ScopedStop {
 public:
  explicit ScopedStop(const std::atomic<bool>& flag) noexcept;
  ~ScopedStop();
  ScopedStop(const ScopedStop&) = delete;
  ScopedStop& operator=(const ScopedStop&) = delete;

 private:
  const std::atomic<bool>* outer_;
};

}  // namespace kelmon
