// The bound of one whole justification search: a number of entailment tests
// and a time from the search's start. Each test is still bounded on its own
// and also ends with the search's time; this keeps a search over many hard
// subsets from running on for hours. Once spent, every further test answers
// NoVerdict at once, which the search records as undecided and drains its
// tree on.
#pragma once

#include <cstdint>

#include "common/deadline.h"
#include "reasoner/explanation/oracle.h"

namespace kelmon::explain {

class BudgetedOracle final : public EntailmentOracle {
 public:
  // calls 0: no limit on the number of tests; deadline none: no time bound.
  BudgetedOracle(EntailmentOracle& inner, std::uint64_t calls, Deadline deadline)
      : EntailmentOracle(inner.options(), inner.conversion()), inner_(inner), calls_left_(calls), limited_(calls != 0), deadline_(deadline) {}

  Result<bool> entails_by(const owl::AxiomSet& candidate, const JustifyQuery& query, Deadline end) override;
  bool saturation_finds_inconsistency(const owl::AxiomSet& candidate) override {
    return inner_.saturation_finds_inconsistency(candidate);
  }
  bool spent() const { return spent_; }

 private:
  EntailmentOracle& inner_;
  std::uint64_t calls_left_;
  bool limited_;
  Deadline deadline_;
  bool spent_ = false;
};

// The bound the inner oracle's options set (search_calls, search_ms), from now.
BudgetedOracle search_budget(EntailmentOracle& inner);

}  // namespace kelmon::explain
