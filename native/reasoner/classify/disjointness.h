// The classification behind entailed disjoint classes: the main driver's
// first steps (saturation, the inconsistency pre-check, the fragment
// short-circuit with the ABox clash check), then a parallel pass of per-class tests under one per-test timeout
// and the call's deadline. Its one caller reads only the unsatisfiable classes
// and whether they are settled, so the subsumers are the saturation's: testing
// every ordered pair would cost n(n - 1) tests that answer nothing it asks.
#pragma once

#include <cstdint>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "reasoner/classify/classification.h"
#include "reasoner/classify/classify_context.h"

namespace kelmon::reasoner {

struct DisjointnessClassItem {
  std::uint64_t row = 0;
  bool satisfiable_or_open = true;
  bool from_saturation = false;
  bool undecided = false;  // no test settled the class
};

// One per-class test, bounded by the earlier of the deadline and now + the
// per-class bound; a deadline already passed leaves the class undecided
// without a run. Fails only with NoVerdict.
Result<DisjointnessClassItem> disjointness_class_test(const ClassifyContext& ctx, std::uint64_t row);

// A class the bounds leave undecided counts in timed_out_pairs. The ontology
// and the kernel options are the profile's, which the caller made for its call.
Result<Classification> classify_for_disjointness(const OntologyProfile& profile, const ClassifyOptions& classify,
                                                 Timeout per_pair_timeout, Deadline deadline);

}  // namespace kelmon::reasoner
