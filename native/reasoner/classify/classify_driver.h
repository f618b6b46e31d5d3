// The classification driver: from a converted ontology to a Classification,
// bounded by a per-pair timeout and a global deadline. Saturation answers
// alone inside the fragments where it is complete; otherwise the reasoner is
// prepared, labels and per-class tests run, and candidate pairs are verified
// in parallel. A test cut short by a bound is counted in timed_out_pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "owl/loaded_ontology.h"
#include "reasoner/classify/classification.h"
#include "reasoner/classify/classify_options.h"
#include "reasoner/classify/reportable.h"
#include "reasoner/classify/taxonomy.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/options.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

// Milliseconds as given to classify; absent or 0 means no bound. The
// conversion takes the call's options, the classification its own part.
Result<Classification> run_classify(const owl::LoadedOntology& loaded, const Options& options,
                                    const ClassifyOptions& classify, std::optional<std::uint64_t> per_pair_ms,
                                    std::optional<std::uint64_t> global_ms, bool saturation_only);

// (pending, expired): whether the global limit still runs after conversion;
// prep_deadline off (ClassifyOptions::prep_deadline) gives (false, false).
std::pair<bool, bool> prep_deadline_pending(Instant start, Clock::duration global, bool prep_deadline);

// The IR is borrowed. Prints the ELI report first when the options ask for it.
// unsat_only: settle the unsatisfiable classes (and consistency) only; the
// subsumers are then those saturation gives.
Result<Classification> classify_internal(const InternalOntology& ir, const ClassifyOptions& options,
                                         const KernelOptions& kernel, Timeout per_pair_timeout, Deadline deadline,
                                         bool unsat_only = false);
// The same over the call's profile of the IR.
Result<Classification> classify_internal(const OntologyProfile& profile, const ClassifyOptions& options,
                                         Timeout per_pair_timeout, Deadline deadline, bool unsat_only = false);

// classify_internal after the ELI report, over the call's profile of the IR
// and the options read for it.
Result<Classification> classify_main(const OntologyProfile& profile, const ClassifyOptions& options,
                                     Timeout per_pair_timeout, Deadline deadline, bool unsat_only = false);

// The taxonomy of a saturation the deadline cut short, marked partial and
// incomplete; a trace line says so when `trace`.
Classification trace_prep_deadline_expired(const ReportableClasses& reportable, const RowByIri& row_by_iri,
                                           const sat::ElResult& saturation, std::string_view phase,
                                           std::uint64_t dense_max, bool trace);

}  // namespace kelmon::reasoner
