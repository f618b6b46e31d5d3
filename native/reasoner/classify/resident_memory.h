// The resident-memory trace of a classification (on by ClassifyOptions::trace_rss).
#pragma once

#include <string_view>

namespace kelmon::reasoner {

// The process's resident memory in gigabytes; 0 where the platform gives no figure.
double resident_memory_gb();
// "[rss] {phase}={gb:.2}GB" when `on`.
void trace_rss(bool on, std::string_view phase);

}  // namespace kelmon::reasoner
