#include "common/retry_schedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace kelmon {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RetryBounds, MultiplesOfTheBoundUnderTheCap) {
  struct Row {
    Clock::duration bound;
    std::vector<Clock::duration> expected;
  };
  const std::vector<Row> rows = {
      {milliseconds(100), {seconds(1), seconds(10)}},
      {milliseconds(10), {milliseconds(100), seconds(1)}},
      {seconds(1), {seconds(10), seconds(30)}},
      {seconds(5), {seconds(30)}},  // 100 × is capped, and equals 10 × capped: once
      {seconds(30), {}},            // the cap is no longer than the bound
      {Clock::duration::max(), {}},  // saturates instead of wrapping around
  };
  for (const Row& row : rows) EXPECT_EQ(retry_bounds(row.bound), row.expected) << row.bound.count();
}

TEST(RetryAllowance, TakesWhatIsLeftAndGetsBackWhatIsReturned) {
  RetryAllowance allowance(milliseconds(1500));
  EXPECT_EQ(allowance.take(seconds(1)), seconds(1));
  EXPECT_EQ(allowance.take(seconds(1)), milliseconds(500));  // only what is left
  EXPECT_EQ(allowance.take(seconds(1)), Clock::duration::zero());
  allowance.give_back(milliseconds(200));
  EXPECT_EQ(allowance.left(), milliseconds(200));
  allowance.give_back(-milliseconds(5));  // nothing to give back
  EXPECT_EQ(allowance.take(seconds(1)), milliseconds(200));
}

// A check that decides once its bound reaches `needs` (never, when none) and
// is cut below it; it records every bound it is given. No clock decides what
// it answers: only the bound it is handed.
struct FakeCheck {
  std::optional<Clock::duration> needs;
  std::vector<Clock::duration> given;

  struct Answer {
    bool decided = false;
  };
  Answer operator()(Clock::duration bound) {
    given.push_back(bound);
    return {needs && bound >= *needs};
  }
};

// Cut at the bound of 100 ms, then made again under the schedule of that bound.
FakeCheck::Answer retried(FakeCheck& check, RetryAllowance& allowance, Deadline call = std::nullopt) {
  const Clock::duration bound = milliseconds(100);
  return run_longer_while_cut(FakeCheck::Answer{false}, bound, retry_bounds(bound), allowance, call,
                              [&](Clock::duration d) { return check(d); },
                              [](const FakeCheck::Answer& a) { return !a.decided; });
}

TEST(RunLongerWhileCut, EachLongerBoundInTurnUntilOneDecides) {
  struct Row {
    const char* name;
    std::optional<Clock::duration> needs;
    std::vector<Clock::duration> given;
    bool decided;
  };
  const std::vector<Row> rows = {
      {"decided_at_ten_times", milliseconds(700), {seconds(1)}, true},
      {"never_decided", std::nullopt, {seconds(1)}, false},  // cut again, with nothing decided: no 100 ×
  };
  for (const Row& row : rows) {
    RetryAllowance allowance(seconds(60));
    FakeCheck check{row.needs, {}};
    EXPECT_EQ(retried(check, allowance).decided, row.decided) << row.name;
    EXPECT_EQ(check.given, row.given) << row.name;
  }
}

TEST(RunLongerWhileCut, AnAnswerNotCutIsNotRunAgain) {
  RetryAllowance allowance(seconds(60));
  FakeCheck check{std::nullopt, {}};
  const auto answer = run_longer_while_cut(FakeCheck::Answer{true}, milliseconds(100), retry_bounds(milliseconds(100)),
                                           allowance, std::nullopt, [&](Clock::duration d) { return check(d); },
                                           [](const FakeCheck::Answer& a) { return !a.decided; });
  EXPECT_TRUE(answer.decided);
  EXPECT_TRUE(check.given.empty());
  EXPECT_EQ(allowance.left(), seconds(60));
}

TEST(RunLongerWhileCut, NoRetryOnceTheCallsDeadlinePassed) {
  RetryAllowance allowance(seconds(60));
  FakeCheck check{milliseconds(700), {}};
  EXPECT_FALSE(retried(check, allowance, Instant{}).decided);
  EXPECT_TRUE(check.given.empty());
}

// The retries of all the tests of a call share one allowance: a run cut again
// keeps its whole bound, so the later tests get what is left, or no retry.
TEST(RunLongerWhileCut, TheAllowanceCapsTheRetriesOfEveryTest) {
  RetryAllowance allowance(milliseconds(2500));
  FakeCheck quick{milliseconds(700), {}}, slow{seconds(20), {}}, later{milliseconds(200), {}};
  EXPECT_TRUE(retried(quick, allowance).decided);
  // The fake answers at once: nearly all of the 1 s it was given comes back.
  EXPECT_GT(allowance.left(), milliseconds(2400));
  EXPECT_FALSE(retried(slow, allowance).decided);
  // 10 × the bound, then all that was left instead of 100 ×.
  ASSERT_EQ(slow.given.size(), 2u);
  EXPECT_EQ(slow.given[0], seconds(1));
  EXPECT_GT(slow.given[1], milliseconds(1400));
  EXPECT_LE(slow.given[1], milliseconds(1500));
  // Even a test that 200 ms would decide gets no retry now.
  EXPECT_FALSE(retried(later, allowance).decided);
  EXPECT_TRUE(later.given.empty());
  EXPECT_EQ(allowance.left(), Clock::duration::zero());
}

// Once more retries were cut again than decided, the tests left needing one
// are taken for tests no bound decides: no retry is given, whatever is left.
TEST(RunLongerWhileCut, RetriesStopOnceMoreWereCutAgainThanDecided) {
  RetryAllowance allowance(seconds(60));
  FakeCheck first{std::nullopt, {}}, second{milliseconds(700), {}};
  EXPECT_FALSE(retried(first, allowance).decided);
  EXPECT_EQ(first.given, std::vector<Clock::duration>{seconds(1)});  // no 100 ×
  EXPECT_FALSE(retried(second, allowance).decided);
  EXPECT_TRUE(second.given.empty());
  EXPECT_EQ(allowance.left(), seconds(59));
}

TEST(RunLongerWhileCut, DecidedRetriesKeepTheLongerBoundsOpen) {
  RetryAllowance allowance(seconds(60));
  FakeCheck first{milliseconds(700), {}}, second{seconds(4), {}};
  EXPECT_TRUE(retried(first, allowance).decided);
  // One decided and one cut again: the 100 × retry is still given.
  EXPECT_TRUE(retried(second, allowance).decided);
  EXPECT_EQ(second.given, (std::vector<Clock::duration>{seconds(1), seconds(10)}));
}

}  // namespace
}  // namespace kelmon
