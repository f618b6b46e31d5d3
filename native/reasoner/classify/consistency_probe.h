// The bounded consistency checks a classification runs when what its class
// tests found makes an inconsistent ABox worth ruling out. They only ever
// prove inconsistency or a trusted model; running out of time says nothing.
#pragma once

#include <optional>

#include "reasoner/classify/classify_context.h"
#include "reasoner/classify/inconsistency_precheck.h"

namespace kelmon::reasoner {

// Its verdict (Unknown when its bound ran out), or none when it was not worth
// running: after the class tests, when the unsatisfiable rows (a share of the
// rows, or an individual asserted into one) or, with `early`, labels without
// a verdict make an inconsistent ABox worth ruling out.
std::optional<ConsistencyVerdict> consistency_probe(ClassifyContext& ctx, bool early);

// The probe's engine tests without its gates, each run bounded by the
// request's bounds: for classifications whose per-class tests leave the
// asserted facts out and so cannot notice an inconsistent ABox. Records in
// the statistics that the probe ran.
ConsistencyVerdict consistency_probe_within(ClassifyContext& ctx);

}  // namespace kelmon::reasoner
