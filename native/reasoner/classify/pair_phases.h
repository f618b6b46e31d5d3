// The driver's side of the pair work after the per-class tests: candidate
// preparation, the tier search, the superclass sweep of defined rows, the
// same-tier pass, the conjunction pass and the matched definitions. Their
// answers become the parents and children lists the subsumer rows are filled
// from.
#pragma once

#include <cstdint>
#include <vector>

#include <tsl/robin_set.h>

#include "common/reasoner_error.h"
#include "reasoner/classify/classify_context.h"
#include "reasoner/classify/pair_tasks.h"
#include "reasoner/classify/reportable.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

// The forest after every pass; writes search_ms, sweep_ms and the pair
// counters into ctx.stats and sets the context's pair state (counting
// classes, refutation check, memo). Fails only when a tier-search task fails.
Result<PairForest> run_pair_phases(ClassifyContext& ctx);

// live rows sorted stably by saturation-row size, cut into runs of equal size.
std::vector<std::vector<std::uint64_t>> subsumer_tiers(const ReportableClasses& reportable,
                                                       const sat::SubsumerTable& saturation,
                                                       const tsl::robin_set<std::uint64_t>& unsat_rows);

}  // namespace kelmon::reasoner
