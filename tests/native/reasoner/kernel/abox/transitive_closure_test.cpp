/*
 * Tests for_each_transitive_pair, which walks the edge list and calls a visitor once for each pair
 * of its transitive closure, over ids below a bound. The visitor returns whether to go on, and the
 * function returns false once the visitor stops it. A table of small graphs and 200 random graphs
 * compare the visited pairs with the expected closure. Comparing the list's size with the set's
 * size catches any pair visited twice. A last test checks that the walk stops early.
 */
#include "reasoner/kernel/abox/transitive_closure.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace kelmon::reasoner::abox {
namespace {

using Pair = std::pair<std::uint32_t, std::uint32_t>;

// Pairs are kept in visiting order with repeats, so callers can spot duplicates; EXPECT_TRUE
// checks the walk runs to the end when the visitor never says stop.
std::vector<Pair> closure_of(const std::vector<Pair>& edges, std::uint32_t bound) {
  std::vector<Pair> out;
  EXPECT_TRUE(for_each_transitive_pair(edges, bound, [&](std::uint32_t x, std::uint32_t y) {
    out.emplace_back(x, y);
    return true;
  }));
  return out;
}

// Paths of one or more edges, by repeated joining until nothing is new.
std::set<Pair> joined_closure(const std::vector<Pair>& edges) {
  std::set<Pair> all(edges.begin(), edges.end());
  // Each round joins (a,b) with (b,d) over a snapshot taken at its start and ends after a round
  // that adds nothing; for 1→2→3, round one adds (1,3) and round two adds none.
  for (bool grew = true; grew;) {
    grew = false;
    const std::vector<Pair> now(all.begin(), all.end());
    for (auto [a, b] : now)
      for (auto [c, d] : now)
        if (b == c) grew |= all.insert({a, d}).second;
  }
  return all;
}

struct ClosureCase {
  const char* name;
  std::vector<Pair> edges;
  std::set<Pair> closure;
};

const ClosureCase kCases[] = {
    {"none", {}, {}},
    {"chain", {{1, 2}, {2, 3}}, {{1, 2}, {1, 3}, {2, 3}}},
    {"loop", {{4, 4}}, {{4, 4}}},
    // Both directions, as a symmetric role stores them: a clique with loops.
    {"symmetric_pair_and_star",
     {{0, 1}, {1, 0}, {1, 2}, {2, 1}},
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
    {"cycle_with_tail_in_and_out",
     {{5, 0}, {0, 1}, {1, 0}, {1, 6}},
     {{5, 0}, {5, 1}, {5, 6}, {0, 0}, {0, 1}, {0, 6}, {1, 0}, {1, 1}, {1, 6}}},
    // Two parents below one child: the shared part is reached once from the top.
    {"diamond", {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, {{0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}}},
};

class TransitiveClosure : public ::testing::TestWithParam<ClosureCase> {};

TEST_P(TransitiveClosure, GivesEachPairOfTheClosureOnce) {
  const ClosureCase& c = GetParam();
  // A bound of 8 lies above every id in the table, whose largest is 6.
  const std::vector<Pair> got = closure_of(c.edges, 8);
  EXPECT_EQ(std::set<Pair>(got.begin(), got.end()), c.closure);
  EXPECT_EQ(got.size(), c.closure.size()) << "a pair was given twice";
}

INSTANTIATE_TEST_SUITE_P(Table, TransitiveClosure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TransitiveClosureRandom, AgreesWithRepeatedJoining) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    // Ids fall below n (1 to 12) and there are 0 to 2n edges, so n bounds every id.
    const std::uint32_t n = 1 + rng() % 12;
    std::vector<Pair> edges;
    const int m = static_cast<int>(rng() % (2 * n + 1));
    for (int k = 0; k < m; ++k) edges.emplace_back(rng() % n, rng() % n);
    const std::vector<Pair> got = closure_of(edges, n);
    const std::set<Pair> want = joined_closure(edges);
    EXPECT_EQ(std::set<Pair>(got.begin(), got.end()), want);
    EXPECT_EQ(got.size(), want.size());
  }
}

TEST(TransitiveClosureStop, StopsWhenTheVisitorSaysSo) {
  const std::vector<Pair> edges{{0, 1}, {1, 2}, {2, 0}};
  int calls = 0;
  // The visitor answers true for calls 1 to 3 and false on call 4; the cycle's closure has nine
  // pairs, so exactly four calls shows the walk ends at once.
  EXPECT_FALSE(for_each_transitive_pair(edges, 3, [&](std::uint32_t, std::uint32_t) { return ++calls < 4; }));
  EXPECT_EQ(calls, 4);
}

}  // namespace
}  // namespace kelmon::reasoner::abox
