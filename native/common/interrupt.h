// A process-wide request to stop the running call (Ctrl-C). The binding layer
// raises it from a signal handler; every deadline check then reads as passed,
// so the engines stop where they would stop for time, and the binding layer
// throws their answer away.
#pragma once

namespace kelmon {

bool interrupt_requested() noexcept;
// Async-signal-safe: a lock-free atomic store.
void request_interrupt() noexcept;
void clear_interrupt() noexcept;

}  // namespace kelmon
