/*
 * Holds the process-wide interrupt flag and a per-thread pointer to a caller's stop flag, and
 * interrupt_requested() reads both. ScopedStop saves the thread's previous pointer and puts it
 * back when destroyed, so scopes nest.
 */
#include "common/interrupt.h"

#include <atomic>

namespace kelmon {

namespace {
std::atomic<bool> g_interrupt{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
thread_local const std::atomic<bool>* t_stop = nullptr;
}  // namespace

bool interrupt_requested() noexcept {
  return g_interrupt.load(std::memory_order_relaxed) || (t_stop != nullptr && t_stop->load(std::memory_order_relaxed));
}
void request_interrupt() noexcept { g_interrupt.store(true, std::memory_order_relaxed); }
void clear_interrupt() noexcept { g_interrupt.store(false, std::memory_order_relaxed); }

ScopedStop::ScopedStop(const std::atomic<bool>& flag) noexcept : outer_(t_stop) { t_stop = &flag; }
ScopedStop::~ScopedStop() { t_stop = outer_; }

}  // namespace kelmon
