// Shared steps of the saturation entry points.
#pragma once

#include "common/deadline.h"
#include "core/ir.h"
#include "saturation/internal/engine.h"
#include "saturation/saturation_options.h"

namespace kelmon::sat {

// Role closure, rule base, optional provenance, engine, seeded (not yet run).
ElEngine make_engine(const InternalOntology& ir, bool proof, const SaturationOptions& options);
// Runs a seeded engine to its fixpoint, or until the deadline or the memory
// budget (read every 4096 items) stops it; the flags are set either way. True
// when either cut it (the budget also sets result.budget_cut).
bool run_until(ElEngine& engine, Deadline deadline);

}  // namespace kelmon::sat
