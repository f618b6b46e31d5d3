/*
 * Converts the process's resident byte count to decimal gigabytes and writes it to standard error
 * as one trace line per phase.
 */
#include "reasoner/classify/resident_memory.h"

#include <cstdio>

#include "common/memory_budget.h"

namespace kelmon::reasoner {

double resident_memory_gb() { return static_cast<double>(resident_bytes()) / 1e9; }

void trace_rss(bool on, std::string_view phase) {
  if (!on) return;
  std::fprintf(stderr, "[rss] %.*s=%.2fGB\n", static_cast<int>(phase.size()), phase.data(), resident_memory_gb());
}

}  // namespace kelmon::reasoner
