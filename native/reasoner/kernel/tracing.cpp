/*
 * Tracing is on whenever the trace switch holds any value at all.
 */
#include "reasoner/kernel/tracing.h"

#include "common/switches.h"

namespace kelmon::reasoner {

bool tracing_on() { return switch_text(SwitchId::Trace).has_value(); }

}  // namespace kelmon::reasoner
