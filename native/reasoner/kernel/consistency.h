// Whether the whole knowledge base (TBox and asserted facts) has a model,
// tried cheapest first: ABox saturation, the ABox clash check, the
// hypertableau over the asserted individuals (the KB run), and the tableau.
// check_consistency answers for is_consistent; the pre-checks serve
// classification and only ever prove inconsistency.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "reasoner/kernel/kernel_answer.h"
#include "reasoner/kernel/prepared_reasoner.h"

namespace kelmon::reasoner {

// answer = consistent; fragment_complete is always false. Unbounded unless a
// deadline is given; a test it stops answers undecided.
Result<KernelAnswer> check_consistency(InternalOntology ir, Deadline deadline = std::nullopt);

// What a bounded consistency question found. Inconsistent and Consistent are
// proofs; Unknown means no engine decided within its bounds.
enum class ConsistencyVerdict : std::uint8_t { Inconsistent, Consistent, Unknown };

// Inconsistent when the two saturation flags, ABox saturation or the KB run
// prove it; Consistent only from a model of an exact KB clause set.
ConsistencyVerdict kb_inconsistency_precheck(const InternalOntology& ir, bool top_is_bottom, bool inconsistent);
// Its two halves: the saturation flags and ABox saturation (Inconsistent or
// Unknown), then the KB run, which a caller may run beside other work.
ConsistencyVerdict saturation_inconsistency_precheck(const InternalOntology& ir, bool top_is_bottom,
                                                     bool inconsistent);
ConsistencyVerdict kb_run_precheck(const InternalOntology& ir);
// Whether kb_run_precheck runs at all (its switches, and an assertion to check).
bool kb_precheck_runs(const InternalOntology& ir);

// The KB run when prepared, then the tableau on every asserted fact, each run
// bounded by the earlier of `request` and now + `per_run`. Unknown when
// neither decides.
ConsistencyVerdict consistency_engines_within(const PreparedReasoner& prepared, Timeout per_run, Deadline request);

// Consistency the way check_consistency settles it, bounded by the earlier of
// `request` and now + `per_run`: for a classification whose probe ran out of
// time while what it found may only say that the facts clash.
ConsistencyVerdict consistency_within_request(const InternalOntology& ir, Timeout per_run, Deadline request);

// KELMON_CONSISTENCY_FALLBACK_MS, default 10000.
std::uint64_t consistency_fallback_ms();
// KELMON_CLASSIFY_INCONSISTENCY_MS; none when unset or invalid (the caller computes a default).
std::optional<std::uint64_t> inconsistency_budget_ms();

}  // namespace kelmon::reasoner
