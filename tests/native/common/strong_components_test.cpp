/*
 * Tests strong_components, which takes a node count and a callback giving each node's successors.
 * It returns a component number per node, numbered in the order the components close, and writes
 * the component count through its last argument.
 */
#include "common/strong_components.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelmon {
namespace {

struct Case {
  std::string name;
  std::uint32_t n;
  std::vector<std::vector<std::uint32_t>> out;
  // comp numbers the components in closing order, so the expected partition is given as is.
  std::vector<std::uint32_t> comp;
};

class StrongComponents : public ::testing::TestWithParam<Case> {};

TEST_P(StrongComponents, PartitionsInClosingOrder) {
  const Case& c = GetParam();
  // Starts at 99 so the test sees the count overwritten, down to 0 for the empty graph.
  std::uint32_t count = 99;
  const std::vector<std::uint32_t> comp =
      strong_components(c.n, [&](std::uint32_t v) { return std::span<const std::uint32_t>(c.out[v]); }, count);
  EXPECT_EQ(comp, c.comp);
  std::uint32_t most = 0;
  // The count must equal the largest component number plus one, so the numbers run densely from 0.
  for (std::uint32_t x : comp) most = std::max(most, x + 1);
  EXPECT_EQ(count, most);
}

// In CyclesInOrder the sink {2,3} closes first as 0, then {0,1} as 1, then node 4, which only
// reaches them, as 2.
INSTANTIATE_TEST_SUITE_P(
    Table, StrongComponents,
    ::testing::Values(Case{"Empty", 0, {}, {}},
                      Case{"Isolated", 3, {{}, {}, {}}, {0, 1, 2}},
                      // 0 -> 1 -> 2: the sink closes first.
                      Case{"Chain", 3, {{1}, {2}, {}}, {2, 1, 0}},
                      Case{"Cycle", 3, {{1}, {2}, {0}}, {0, 0, 0}},
                      Case{"SelfLoop", 2, {{0}, {0}}, {0, 1}},
                      // Two cycles {0,1} -> {2,3}, and 4 alone reaching the first.
                      Case{"CyclesInOrder", 5, {{1}, {0, 2}, {3}, {2}, {0}}, {1, 1, 0, 0, 2}}),
    [](const auto& info) { return info.param.name; });

TEST(StrongComponentsDeep, LongChainNeedsNoRecursion) {
  // A million-node cycle: a recursive search would nest a million calls deep.
  constexpr std::uint32_t n = 1'000'000;
  std::vector<std::vector<std::uint32_t>> out(n);
  for (std::uint32_t v = 0; v + 1 < n; ++v) out[v].push_back(v + 1);
  out[n - 1].push_back(0);  // one cycle through every node
  std::uint32_t count = 0;
  const auto comp = strong_components(n, [&](std::uint32_t v) { return std::span<const std::uint32_t>(out[v]); },
                                      count);
  EXPECT_EQ(count, 1u);
  // The whole cycle is one component, numbered 0.
  EXPECT_EQ(comp[n / 2], 0u);
}

}  // namespace
}  // namespace kelmon
