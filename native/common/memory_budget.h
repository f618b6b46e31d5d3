// The process's memory budget: the safety net under every engine's own
// bounds. An engine that finds the resident memory over the budget stops its
// run as undecided, so that no input ends in an allocation failure or a
// killed process. The budget is KELMON_MEMORY_BUDGET_MB, else three quarters
// of the physical memory, and never above half of a capped address space.
#pragma once

#include <cstdint>
#include <new>

namespace kelmon {

// The budget in bytes; read once per process.
std::uint64_t memory_budget_bytes();

// Whether the resident memory is over the budget. The figure is read from the
// kernel at most once per millisecond, so a hot loop may ask often.
bool memory_budget_exceeded();

// Thrown by a run that stopped at the budget for a caller with no way to say
// "cut short": a service that can flag its answer catches it and answers
// undecided; elsewhere it is an allocation failure (std::bad_alloc).
struct MemoryBudgetSpent : std::bad_alloc {
  const char* what() const noexcept override { return "the memory budget is spent"; }
};

// The resident memory in bytes; 0 where the platform gives no figure.
std::uint64_t resident_bytes();

}  // namespace kelmon
