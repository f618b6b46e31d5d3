#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "reasoner/entailed_pairs/internal/pair_setup.h"

namespace kelmon::reasoner {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Candidates = std::vector<std::pair<int, std::string_view>>;

const std::vector<std::string> kNames = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};

Candidates candidates(std::size_t n) {
  Candidates out;
  for (std::size_t i = 0; i < n; ++i) out.emplace_back(static_cast<int>(i), kNames[i]);
  return out;
}

std::pair<std::string, std::string> named(int a, int b) { return {kNames[a], kNames[b]}; }

TEST(PairRetryBounds, MultiplesOfThePerPairBoundUnderTheCap) {
  struct Row {
    Timeout per_pair;
    std::vector<Clock::duration> expected;
  };
  const std::vector<Row> rows = {
      {seconds(1), {seconds(10), seconds(30)}},
      {milliseconds(100), {seconds(1), seconds(10)}},
      {seconds(5), {seconds(30)}},     // 100 × is capped, and equals 10 × capped: once
      {seconds(40), {}},               // the cap is below the bound itself
      {std::nullopt, {}},              // no bound: nothing to widen
  };
  for (const Row& row : rows) {
    PairBounds bounds;
    bounds.per_pair = row.per_pair;
    EXPECT_EQ(pair_retry_bounds(bounds), row.expected);
  }
}

// Pairs (i, j), i < j, of ten candidates: told when i + j is 3, apart when
// j - i is 1, and otherwise a test that holds when i + j is even. Pairs with
// i = 0 stay undecided unless the test gets `retry_needs` or more; pair (0, 9)
// never decides.
struct Scenario {
  Clock::duration retry_needs;
};

struct Outcome {
  PairAnswer answer;
  std::set<std::pair<int, int>> tested;
};

Outcome run(const Scenario& scenario, const PairBounds& bounds) {
  Outcome out;
  std::mutex mutex;
  auto told = [](int a, int b) { return a + b == 3; };
  auto apart = [](int a, int b) { return b - a == 1; };
  auto test = [&](int a, int b, Deadline deadline) -> TestAnswer {
    {
      std::lock_guard lock(mutex);
      out.tested.emplace(a, b);
    }
    if (a == 0) {
      if (b == 9 || !deadline || *deadline - Clock::now() < scenario.retry_needs) return std::optional<bool>();
    }
    return std::optional<bool>((a + b) % 2 == 0);
  };
  const Deadline service = pair_service_deadline(bounds);
  const Result<void> done = decide_pairs(candidates(10), told, apart, test, service, bounds, out.answer, false);
  EXPECT_TRUE(done.has_value());
  return out;
}

TEST(DecidePairs, ToldApartTestedAndRetried) {
  PairBounds bounds;
  bounds.per_pair = milliseconds(100);
  bounds.global = seconds(600);
  // Decided by the first retry (1 s): every pair of 0 but (0, 9) is decided.
  const Outcome out = run({milliseconds(500)}, bounds);
  std::vector<std::pair<std::string, std::string>> expected;
  for (int a = 0; a < 10; ++a)
    for (int b = a + 1; b < 10; ++b) {
      if (a + b == 3) expected.push_back(named(a, b));
      else if (b - a != 1 && (a + b) % 2 == 0 && !(a == 0 && b == 9)) expected.push_back(named(a, b));
    }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(out.answer.pairs, expected);
  // (0, 9) never decides: flagged.
  EXPECT_TRUE(out.answer.incomplete);
  for (const auto& [a, b] : out.tested) {
    EXPECT_NE(a + b, 3) << a << "," << b;  // told pairs need no test
    EXPECT_NE(b - a, 1) << a << "," << b;  // nor do apart ones
  }
  EXPECT_TRUE(out.tested.contains({0, 2}));
}

TEST(DecidePairs, UndecidedWithoutRetryIsFlaggedAndLeftOut) {
  // No per-pair bound: no retry; a test that needs one never decides here.
  PairBounds bounds;
  bounds.per_pair = std::nullopt;
  bounds.global = std::nullopt;
  const Outcome out = run({seconds(1)}, bounds);
  EXPECT_TRUE(out.answer.incomplete);
  // Every pair of 0 but the told (0, 3) is left out; the others as before.
  for (const auto& [a, b] : out.answer.pairs)
    if (a == "a") {
      EXPECT_EQ(b, "d");
    }
  EXPECT_TRUE(out.answer.pairs.size() > 1);
}

TEST(DecidePairs, CompleteWhenEveryTestDecides) {
  PairBounds bounds;
  bounds.per_pair = seconds(1);
  bounds.global = seconds(600);
  std::atomic<int> calls{0};
  PairAnswer answer;
  const Result<void> done = decide_pairs(
      candidates(12), [](int, int) { return false; }, [](int, int) { return false; },
      [&](int a, int b, Deadline) -> TestAnswer {
        ++calls;
        return std::optional<bool>(a % 3 == b % 3);
      },
      pair_service_deadline(bounds), bounds, answer, false);
  ASSERT_TRUE(done.has_value());
  EXPECT_FALSE(answer.incomplete);
  EXPECT_EQ(calls.load(), 66);  // each pair once
  std::vector<std::pair<std::string, std::string>> expected;
  for (int a = 0; a < 12; ++a)
    for (int b = a + 1; b < 12; ++b)
      if (a % 3 == b % 3) expected.push_back(named(a, b));
  EXPECT_EQ(answer.pairs, expected);
}

TEST(DecidePairs, TheFirstErrorEndsTheCall) {
  PairBounds bounds;
  PairAnswer answer;
  const Result<void> done = decide_pairs(
      candidates(8), [](int, int) { return false; }, [](int, int) { return false; },
      [](int a, int b, Deadline) -> TestAnswer {
        if (a == 2 && b == 5) return std::unexpected(ReasonerError{Inconsistent{}});
        return std::optional<bool>(true);
      },
      pair_service_deadline(bounds), bounds, answer, false);
  ASSERT_FALSE(done.has_value());
  EXPECT_TRUE(std::holds_alternative<Inconsistent>(done.error()));
}

}  // namespace
}  // namespace kelmon::reasoner
