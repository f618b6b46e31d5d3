// A tableau test its bound cut is run again under longer bounds; one that
// ended for another reason is not.
#include "reasoner/classify/tableau_retry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace kelmon::reasoner {
namespace {

using std::chrono::milliseconds;

const TableauAnswer kUndecided = std::optional<bool>();
const TableauAnswer kCutError = std::unexpected(ReasonerError(NoVerdict{}));

struct RetryCase {
  const char* name;
  TableauAnswer first;
  bool first_deadline_passed;  // the first run's deadline had passed when it ended
  int runs;                    // retries made
  std::optional<bool> answer;  // the answer returned, when decided
};

class TableauRetry : public ::testing::TestWithParam<RetryCase> {};

// Each retry decides (true), the allowance is ample and the call has no deadline.
TEST_P(TableauRetry, only_a_run_its_deadline_cut_is_made_again) {
  const RetryCase& c = GetParam();
  RetryAllowance allowance(std::chrono::seconds(10));
  const Deadline first_deadline =
      c.first_deadline_passed ? Deadline(Clock::now() - milliseconds(1)) : Deadline(Clock::now() + std::chrono::hours(1));
  std::vector<Deadline> asked;
  const TableauAnswer answer = run_tableau_again_if_cut(allowance, std::nullopt, milliseconds(100), c.first,
                                                        first_deadline, [&](Deadline d) -> TableauAnswer {
                                                          asked.push_back(d);
                                                          return std::optional<bool>(true);
                                                        });
  EXPECT_EQ(static_cast<int>(asked.size()), c.runs);
  ASSERT_EQ(answer.has_value(), c.answer.has_value() || c.first.has_value());
  if (answer) {
    EXPECT_EQ(*answer, c.answer);
  }
  // A retry runs under a longer bound than the first: 10 × 100 ms.
  for (Deadline d : asked) EXPECT_GT(*d - Clock::now(), milliseconds(500));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableauRetry,
    ::testing::Values(RetryCase{"undecided_past_its_deadline", kUndecided, true, 1, true},
                      RetryCase{"no_verdict_error_past_its_deadline", kCutError, true, 1, true},
                      // A node or work limit: a longer bound would end the same way.
                      RetryCase{"undecided_before_its_deadline", kUndecided, false, 0, std::nullopt},
                      RetryCase{"decided", std::optional<bool>(false), true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableauRetry, cut_again_runs_each_longer_bound_then_stays_undecided) {
  RetryAllowance allowance(std::chrono::seconds(100));
  int runs = 0;
  const TableauAnswer answer =
      run_tableau_again_if_cut(allowance, std::nullopt, milliseconds(1), kUndecided, Clock::now() - milliseconds(1),
                               [&](Deadline) -> TableauAnswer {
                                 ++runs;
                                 return std::optional<bool>();
                               });
  // The retries' deadlines are in the future: undecided before them is a
  // limit, not the clock, so no second retry follows.
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}

TEST(TableauRetry, no_bound_no_retry) {
  RetryAllowance allowance(std::chrono::seconds(10));
  int runs = 0;
  const TableauAnswer answer = run_tableau_again_if_cut(allowance, std::nullopt, std::nullopt, kUndecided,
                                                        Clock::now() - milliseconds(1), [&](Deadline) -> TableauAnswer {
                                                          ++runs;
                                                          return std::optional<bool>(true);
                                                        });
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(answer->has_value());
}

}  // namespace
}  // namespace kelmon::reasoner
