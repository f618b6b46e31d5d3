// Options for engine tests: the defaults with the search heuristics off, so
// that a test sees the engine's own steps and turns on only what it checks.
#pragma once

#include "tableau/hyper/hyper_options.h"

namespace kelmon {

inline HyperOptions plain_options() { return without_search_heuristics(HyperOptions{}); }

}  // namespace kelmon
