// Shared steps of the saturation entry points.
#pragma once

#include "common/deadline.h"
#include "core/ir.h"
#include "saturation/internal/engine.h"
#include "saturation/saturation_options.h"

namespace kelmon::sat {

// Role closure, rule base, optional provenance, engine, seeded (not yet run).
ElEngine make_engine(const InternalOntology& ir, bool proof, const SaturationOptions& options);
// Runs a seeded engine to its fixpoint, or until the deadline (read every 4096
// items) passes; the flags are set either way. True when the deadline cut it.
bool run_until(ElEngine& engine, Deadline deadline);

}  // namespace kelmon::sat
