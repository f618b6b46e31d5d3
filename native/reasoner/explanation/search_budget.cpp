#include "reasoner/explanation/search_budget.h"

namespace kelmon::explain {

Result<bool> BudgetedOracle::entails_by(const owl::AxiomSet& candidate, const JustifyQuery& query, Deadline end) {
  if (limited_ && calls_left_ == 0) spent_ = true;
  // No deadline means none was asked for; an interrupt still ends the test itself.
  if (deadline_ && expired(deadline_)) spent_ = true;
  if (spent_) return std::unexpected(ReasonerError(NoVerdict{}));
  if (limited_) --calls_left_;
  return inner_.entails_by(candidate, query, earlier(end, deadline_));
}

BudgetedOracle search_budget(EntailmentOracle& inner) {
  const ExplanationOptions& options = inner.options();
  return BudgetedOracle(inner, options.search_calls,
                        deadline_after(Clock::now(), timeout_from_ms(options.search_ms)));
}

}  // namespace kelmon::explain
