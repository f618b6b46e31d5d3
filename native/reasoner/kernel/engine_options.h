// The engines' options as the environment sets them. The engines read no
// switch themselves: the operation that builds one fills its options here.
#pragma once

#include "tableau/completion/completion_options.h"
#include "tableau/hyper/hyper_options.h"

namespace kelmon::reasoner {

HyperOptions hyper_options_from_switches();
// The same, with the search heuristics and the shadow probe off: the engines
// of the cached-model pair tests have always run without them.
HyperOptions hyper_options_without_heuristics();
completion::CompletionOptions completion_options_from_switches();

}  // namespace kelmon::reasoner
