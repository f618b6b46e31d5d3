// The decision procedure for one candidate subsumption sub ⊑ sup: the
// hypertableau stage with its rules for trusting a model, bounded tails for
// stalled runs, and the tableau stage. Every outcome is counted in the
// caller's statistics; a pair no stage decided is recorded as undecided.
#pragma once

#include <cstdint>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "reasoner/classify/classify_context.h"
#include "reasoner/classify/classify_stats.h"
#include "reasoner/classify/pair_memo.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "reasoner/kernel/snapshot_capture.h"

namespace kelmon::reasoner {

// How long one pair may run: the per-pair bound under the request's deadline,
// the sweeps' bound, or no bound at all (a sweep pair asked again).
enum class PairBound : std::uint8_t { Pair, Sweep, Unbounded };

// label_hint: a model found by an engine stage may settle the pair as not
// subsumed. With the context's memo, a pair decided before is not run again,
// a recorded model may refute it (counted in label_refuted), and a trusted
// model found here is recorded.
Result<PairVerdict> verify_pair(const ClassifyContext& ctx, PairBound bound, ClassId sub, ClassId sup,
                                bool label_hint, ClassifyStats& stats);

// The capture's clause list with T(x) → C(x) appended, T being the capture's id bound.
std::vector<DlClause> class_seed_clauses(const SnapshotCapture& capture, ClassId c);

// Whether a stalled hypertableau run goes on to the tableau tail: always,
// unless the tails are bounded; then by the prepared reasoner's tail
// counters (the sampling ticket moves only when the earlier conditions fail).
bool stalled_pair_gets_tail(const PreparedReasoner& prepared, bool bounded);

// The bucket of the hypertableau stage histogram for a duration in milliseconds.
std::size_t hyper_ms_bucket(std::uint64_t ms);

}  // namespace kelmon::reasoner
