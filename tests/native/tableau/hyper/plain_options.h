// Options for engine tests: the defaults with the search heuristics off, so
// that a test sees the engine's own steps and turns on only what it checks.
#pragma once

#include "tableau/hyper/hyper_options.h"

namespace kelmon {

inline HyperOptions plain_options() {
  HyperOptions o;
  o.incremental_fixpoint = false;
  o.semantic_branching = false;
  o.precise_card_deps = false;
  o.mrv = false;
  o.adaptive_budget = false;
  o.double_blocking = false;
  return o;
}

}  // namespace kelmon
