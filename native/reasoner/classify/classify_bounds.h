// Every bound a classification puts on its tests, derived once from the
// per-pair bound, the request's deadline and the options: the phases read
// these fields and convert nothing themselves.
#pragma once

#include <vector>

#include "common/deadline.h"
#include "reasoner/classify/classify_options.h"

namespace kelmon::reasoner {

struct ClassifyBounds {
  Timeout per_pair;    // one pair test, as the caller gave it; none: no bound
  Deadline deadline;   // the request's, or the aggregate one when only a per-pair bound is given
  Timeout class_test;  // one per-class satisfiability test: the per-pair bound under the probe cap
  Timeout label;       // one label run before the probe widens it; none: no per-class limit
  bool label_probe = false;  // the probe may widen the label budget
  Timeout label_widened;     // ... to this, when a sampled class needs more
  std::vector<Clock::duration> label_retries;  // longer budgets for label runs cut short, in order
  Timeout label_total;       // the whole label phase, from its start; none: the deadline alone
  Timeout abox_base_grant;   // the one search for a model of the facts the tests start from
  Timeout sweep;             // a pair of the sweeps: the per-pair bound, or a short default
  bool retry_unbounded = false;  // no bound at all: a sweep pair left open is asked again unbounded
  std::vector<Clock::duration> pair_retries;  // longer bounds for pair runs their bound cut, in order
  Clock::duration pair_retry_total{};         // all those retries of the classification together
  Timeout consistency_probe;     // each engine run of the consistency probe

  bool operator==(const ClassifyBounds&) const = default;
};

// start: when the classification began (the aggregate deadline counts from it).
ClassifyBounds classify_bounds(const ClassifyOptions& options, Timeout per_pair, Deadline deadline, Instant start);

}  // namespace kelmon::reasoner
