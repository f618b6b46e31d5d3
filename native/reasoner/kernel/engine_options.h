// The engines' options as the environment sets them. The engines read no
// switch themselves: the operation that builds one fills its options here.
#pragma once

#include "tableau/completion/completion_options.h"
#include "tableau/hyper/hyper_options.h"

namespace kelmon::reasoner {

HyperOptions hyper_options_from_switches();
completion::CompletionOptions completion_options_from_switches();

}  // namespace kelmon::reasoner
