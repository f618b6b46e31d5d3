/*
 * Works out a memory budget once per process and tells whether the resident size is over it. The
 * resident size is read from /proc/self/statm at most once per millisecond across all threads. The
 * budget is the MemoryBudgetMb switch when it is set and non-zero. Otherwise it is three quarters
 * of physical memory, capped at half of any address-space limit, and unbounded when neither is
 * known.
 */
#include "common/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>

#include "common/switches.h"

namespace kelmon {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

std::uint64_t physical_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

std::uint64_t address_space_cap() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::uint64_t compute_budget() {
  // The MiB conversion saturates at the uint64 maximum instead of wrapping.
  if (auto mb = switch_number_if_set(SwitchId::MemoryBudgetMb); mb && *mb != 0)
    return *mb > std::numeric_limits<std::uint64_t>::max() / kMiB ? std::numeric_limits<std::uint64_t>::max()
                                                                    : *mb * kMiB;
  // Dividing before multiplying keeps the product in range; 16 GiB of memory gives a 12 GiB
  // budget.
  std::uint64_t budget = physical_bytes() / 4 * 3;
  // Under a capped address space the reservations (stacks, allocator
  // arenas) take their share of the cap before anything is resident.
  if (const std::uint64_t cap = address_space_cap(); cap != 0) budget = budget == 0 ? cap / 2 : std::min(budget, cap / 2);
  // Zero here means neither physical memory nor a cap was found.
  return budget == 0 ? std::numeric_limits<std::uint64_t>::max() : budget;
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<std::int64_t> g_read_at{-1};
std::atomic<bool> g_over{false};

}  // namespace

std::uint64_t memory_budget_bytes() {
  // Computed on the first call only, so a switch changed later is not seen.
  static const std::uint64_t budget = compute_budget();
  return budget;
}

std::uint64_t resident_bytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long long size = 0;
  unsigned long long resident = 0;
  const int read = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  // Zero on any failure, which never counts as over budget.
  if (read != 2) return 0;
  const long page = ::sysconf(_SC_PAGESIZE);
  return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}

bool memory_budget_exceeded() {
  const std::int64_t now = now_ms();
  std::int64_t last = g_read_at.load(std::memory_order_relaxed);
  // One thread reads per millisecond; the others take its verdict.
  if (now != last && g_read_at.compare_exchange_strong(last, now, std::memory_order_relaxed))
    g_over.store(resident_bytes() > memory_budget_bytes(), std::memory_order_relaxed);
  return g_over.load(std::memory_order_relaxed);
}

}  // namespace kelmon
