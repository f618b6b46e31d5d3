// The engines' options as the environment sets them. The engines read no
// switch themselves: the operation that builds one fills its options here.
#pragma once

#include <optional>

#include "tableau/completion/completion_options.h"
#include "tableau/hyper/hyper_options.h"

namespace kelmon::reasoner {

HyperOptions hyper_options_from_switches();
// The same, with the search heuristics and the shadow probe off: the engines
// of the cached-model pair tests have always run without them.
HyperOptions hyper_options_without_heuristics();
completion::CompletionOptions completion_options_from_switches();

// Anywhere blocking as the environment forces it: "1" on, "0" off, and
// nothing (each caller's own choice) when unset or any other text. The one
// rule every tableau caller reads it by.
std::optional<bool> anywhere_blocking_from_switches();

}  // namespace kelmon::reasoner
