// The bounded consistency checks a classification runs when what its class
// tests found makes an inconsistent ABox worth ruling out. They only ever
// prove inconsistency or a trusted model; running out of time says nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <tsl/robin_set.h>

#include "common/deadline.h"
#include "core/ir.h"
#include "reasoner/classify/classify_stats.h"
#include "reasoner/classify/inconsistency_precheck.h"
#include "reasoner/kernel/prepared_reasoner.h"

namespace kelmon::reasoner {

// Its verdict (Unknown when its bound ran out), or none when it was not worth
// running. row_of: per class id its classification row, if any; n: the row count.
std::optional<ConsistencyVerdict> consistency_probe(const InternalOntology& ir, const PreparedReasoner& prepared,
                                                    const std::vector<std::optional<std::uint32_t>>& row_of,
                                                    const tsl::robin_set<std::uint64_t>& unsat_rows, std::uint64_t n,
                                                    ClassifyStats& stats, bool early);

// The probe's engine tests without its gates, each run bounded by the
// earlier of `request` and now + `per_run`: for classifications whose
// per-class tests leave the asserted facts out and so cannot notice an
// inconsistent ABox. Records in the statistics that the probe ran.
ConsistencyVerdict consistency_probe_within(const PreparedReasoner& prepared, Timeout per_run, Deadline request,
                                            ClassifyStats& stats);

// KELMON_CLASSIFY_CONSISTENCY_PROBE_MS, default 200.
std::uint64_t consistency_probe_ms();
// KELMON_CLASSIFY_PROBE_MIN_FRAC_PERMILLE, default 2.
std::uint64_t probe_min_frac_permille();

}  // namespace kelmon::reasoner
