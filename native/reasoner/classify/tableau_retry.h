// A tableau test its bound cut short is made again under the longer retry
// bounds while an allowance for them lasts, as a cut hypertableau run is.
// Where the hypertableau's models are not trusted (its clauses leave part of
// the ontology out) the tableau is what decides a class or a pair, and its
// search for a model often needs a little more than the bound.
#pragma once

#include <utility>
#include <variant>

#include "common/retry_schedule.h"
#include "reasoner/classify/kernel_queries.h"

namespace kelmon::reasoner {

// Undecided because its deadline passed, not for a node limit or an error.
inline bool cut_by_clock(const TableauAnswer& answer, Deadline deadline) {
  const bool undecided = answer ? !answer->has_value() : std::holds_alternative<NoVerdict>(answer.error());
  return undecided && deadline && expired(deadline);
}

// `answer` came from a run under `given` that ended at `deadline`; `run(d)`
// runs the test again until d, within the call's own deadline `call`.
template <class Run>
TableauAnswer run_tableau_again_if_cut(RetryAllowance& allowance, Deadline call, Timeout given, TableauAnswer answer,
                                       Deadline deadline, Run run) {
  if (!given || !cut_by_clock(answer, deadline)) return answer;
  struct Retry {
    TableauAnswer answer;
    bool cut;
  };
  auto again = [&](Clock::duration bound) {
    const Deadline d = test_deadline(call, bound);
    TableauAnswer a = run(d);
    const bool cut = cut_by_clock(a, d);
    return Retry{std::move(a), cut};
  };
  Retry last = run_longer_while_cut(Retry{std::move(answer), true}, *given, retry_bounds(*given), allowance, call,
                                    again, [](const Retry& r) { return r.cut; });
  return std::move(last.answer);
}

}  // namespace kelmon::reasoner
