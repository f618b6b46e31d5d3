// Whether an at-most restriction's successors fit n groups of nodes that may
// be one (fit_into_groups): exact on small graphs against every assignment,
// cheap where most nodes are apart from few, and stopped by its go_on.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tableau/hyper/group_fit.h"

namespace kelmon {
namespace {

using Apart = std::vector<std::vector<std::uint32_t>>;

Apart graph(std::uint32_t count, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges) {
  Apart g(count);
  for (auto [a, b] : edges) {
    g[a].push_back(b);
    g[b].push_back(a);
  }
  return g;
}

// `count` nodes, the first `cycle` of them on a cycle, the rest apart from none.
Apart cycle_among_free(std::uint32_t cycle, std::uint32_t count) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
  for (std::uint32_t i = 0; i < cycle; ++i) edges.emplace_back(i, (i + 1) % cycle);
  return graph(count, edges);
}

Apart clique_among_free(std::uint32_t clique, std::uint32_t count) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
  for (std::uint32_t i = 0; i < clique; ++i)
    for (std::uint32_t j = i + 1; j < clique; ++j) edges.emplace_back(i, j);
  return graph(count, edges);
}

// Mycielski's construction: no three nodes pairwise apart, yet each step
// needs one group more (two nodes apart, then the 5-cycle, the Grötzsch
// graph of 11 nodes needing four, one of 23 needing five).
Apart mycielski(std::uint32_t groups_needed) {
  Apart g = clique_among_free(2, 2);
  for (std::uint32_t k = 2; k < groups_needed; ++k) {
    const auto count = static_cast<std::uint32_t>(g.size());
    Apart next(2 * count + 1);
    for (std::uint32_t i = 0; i < count; ++i)
      for (std::uint32_t j : g[i]) {
        next[i].push_back(j);
        next[count + i].push_back(j);
        next[j].push_back(count + i);
      }
    for (std::uint32_t i = 0; i < count; ++i) {
      next[count + i].push_back(2 * count);
      next[2 * count].push_back(count + i);
    }
    g = std::move(next);
  }
  return g;
}

GroupFit fit(const Apart& g, std::uint32_t n) {
  return fit_into_groups(g, n, [](std::uint64_t) { return true; });
}

// Every assignment of the nodes to n groups.
bool fits_by_enumeration(const Apart& g, std::uint32_t n) {
  const auto count = static_cast<std::uint32_t>(g.size());
  if (count == 0) return true;
  if (n == 0) return false;
  std::vector<std::uint32_t> group(count, 0);
  for (;;) {
    bool ok = true;
    for (std::uint32_t i = 0; i < count && ok; ++i)
      for (std::uint32_t j : g[i]) ok = ok && group[i] != group[j];
    if (ok) return true;
    std::uint32_t k = 0;
    while (k < count && ++group[k] == n) group[k++] = 0;
    if (k == count) return false;
  }
}

struct Case {
  std::string name;
  Apart apart;
  std::uint32_t n;
  GroupFit expected;
};

TEST(GroupFit, Cases) {
  const std::vector<Case> cases{
      {"none", Apart{}, 0, GroupFit::Fits},
      {"none-for-no-group", Apart(3), 0, GroupFit::NoFit},
      {"all-free-in-one", Apart(40), 1, GroupFit::Fits},
      {"one-pair-in-one", clique_among_free(2, 5), 1, GroupFit::NoFit},
      {"even-cycle-in-two", cycle_among_free(6, 6), 2, GroupFit::Fits},
      // An old search put the free nodes first and tried 2^40 ways before
      // the cycle's last node.
      {"odd-cycle-after-many-free-in-two", cycle_among_free(5, 45), 2, GroupFit::NoFit},
      {"odd-cycle-in-three", cycle_among_free(5, 45), 3, GroupFit::Fits},
      {"four-apart-after-many-free-in-three", clique_among_free(4, 40), 3, GroupFit::NoFit},
      {"four-apart-in-four", clique_among_free(4, 40), 4, GroupFit::Fits},
      {"groetzsch-in-three", mycielski(4), 3, GroupFit::NoFit},
      {"groetzsch-in-four", mycielski(4), 4, GroupFit::Fits},
      {"mycielski-23-in-four", mycielski(5), 4, GroupFit::NoFit},
      {"mycielski-23-in-five", mycielski(5), 5, GroupFit::Fits},
  };
  for (const Case& c : cases) EXPECT_EQ(fit(c.apart, c.n), c.expected) << c.name;
}

TEST(GroupFit, AgreesWithEveryAssignmentOnSmallGraphs) {
  std::mt19937 random(18240);
  for (int round = 0; round < 400; ++round) {
    const std::uint32_t count = 1 + random() % 8;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    const std::uint32_t density = random() % 100;
    for (std::uint32_t i = 0; i < count; ++i)
      for (std::uint32_t j = i + 1; j < count; ++j)
        if (random() % 100 < density) edges.emplace_back(i, j);
    const Apart g = graph(count, edges);
    for (std::uint32_t n = 0; n <= 4; ++n)
      EXPECT_EQ(fit(g, n) == GroupFit::Fits, fits_by_enumeration(g, n)) << "round " << round << " n " << n;
  }
}

TEST(GroupFit, StopsUnknownWhenGoOnSaysNo) {
  // Each node of the 23-node Mycielski graph is apart from four or more, so
  // none is set aside, and four groups take a search of many steps.
  const Apart g = mycielski(5);
  std::uint64_t asked = 0, steps = 0;
  const GroupFit r = fit_into_groups(g, 4, [&](std::uint64_t s) {
    ++asked;
    steps += s;
    return asked < 5;
  });
  EXPECT_EQ(r, GroupFit::Unknown);
  EXPECT_EQ(asked, 5u);
  EXPECT_EQ(steps, 5 * kGroupFitStepsPerCall);
}

}  // namespace
}  // namespace kelmon
