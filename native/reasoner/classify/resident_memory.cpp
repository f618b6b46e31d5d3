#include "reasoner/classify/resident_memory.h"

#include <cstdio>

#include "common/memory_budget.h"
#include "common/switches.h"

namespace kelmon::reasoner {

bool trace_rss_enabled() { return switch_flag(SwitchId::TraceRss); }

std::uint64_t trace_rss_every() {
  const std::uint64_t every = switch_number(SwitchId::TraceRssEvery);
  return every == 0 ? 100 : every;
}

double resident_memory_gb() { return static_cast<double>(resident_bytes()) / 1e9; }

void trace_rss(std::string_view phase) {
  if (!trace_rss_enabled()) return;
  std::fprintf(stderr, "[rss] %.*s=%.2fGB\n", static_cast<int>(phase.size()), phase.data(), resident_memory_gb());
}

}  // namespace kelmon::reasoner
