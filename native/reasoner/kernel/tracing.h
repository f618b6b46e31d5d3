// Whether the reasoner's phases write their trace lines to stderr.
#pragma once

namespace kelmon::reasoner {

// KELMON_TRACE set to any value, "0" and the empty value included. The
// engines keep their own rule (exactly "1").
bool tracing_on();

}  // namespace kelmon::reasoner
