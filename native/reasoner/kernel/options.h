// One value of every option a reasoning call reads, grouped by the layer that
// uses it. Each layer's part is a plain struct in that layer's folder; this is
// where they meet, below every user in native/reasoner and native/python.
// Only the readers (read_options and the part readers it calls) look at the
// environment.
#pragma once

#include "core/core_options.h"
#include "reasoner/kernel/kernel_options.h"

namespace kelmon::reasoner {

struct Options {
  CoreOptions core;      // conversion and the Core IR passes
  KernelOptions kernel;  // the prepared reasoner, its tests and the engines they build
};

// The values the environment gives now; unset switches give each part's defaults.
Options read_options();

}  // namespace kelmon::reasoner
