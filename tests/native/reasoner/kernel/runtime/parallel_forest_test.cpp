#include "reasoner/kernel/runtime/parallel_forest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/invariant.h"

namespace kelmon::reasoner {
namespace {

using Parents = std::vector<std::optional<std::size_t>>;

// Three trees: a long chain whose head is slow, a wide fan, and a node whose
// parent comes after it in index order.
Parents sample_forest() {
  Parents parent(400);
  for (std::size_t i = 1; i < 40; ++i) parent[i] = i - 1;   // chain 0 -> 1 -> ... -> 39
  for (std::size_t i = 41; i < 399; ++i) parent[i] = 40;    // fan under 40
  parent[40] = 399;                                         // 399 is the fan's root
  return parent;
}

TEST(ParallelForest, EveryNodeRunsOnceAndOnlyAfterItsParentFinished) {
  const Parents parent = sample_forest();
  std::vector<std::atomic<int>> runs(parent.size());
  std::vector<int> value(parent.size(), -1);  // plain writes: visible to the children by the loop's ordering
  std::atomic<std::size_t> early{0};
  parallel_forest(parent, [&](std::size_t i) {
    runs[i].fetch_add(1);
    if (parent[i] && value[*parent[i]] < 0) early.fetch_add(1);
    if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    value[i] = parent[i] ? value[*parent[i]] + 1 : 0;
  });
  EXPECT_EQ(early.load(), 0U);
  for (std::size_t i = 0; i < parent.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << i;
  EXPECT_EQ(value[39], 39);
  EXPECT_EQ(value[40], 1);
  EXPECT_EQ(value[398], 2);
}

TEST(ParallelForest, ChildrenOfAFinishedNodeDoNotWaitForASlowSibling) {
  // Node 1 stays busy until node 3, a child of node 2, has run: with
  // level-by-level rounds node 3 would wait for node 1, and this would hang
  // until the timeout. Needs two workers. Node 0 outlasts the time the
  // calling thread runs nodes alone, so that the pool runs its children.
  if (global_pool().max_concurrency() < 2) GTEST_SKIP() << "one worker";
  const Parents parent = {std::nullopt, 0, 0, 2};
  std::atomic<bool> third_ran{false};
  std::atomic<bool> timed_out{false};
  parallel_forest(parent, [&](std::size_t i) {
    if (i == 0) std::this_thread::sleep_for(2 * kCallerAloneFor);
    if (i == 3) third_ran = true;
    if (i != 1) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!third_ran && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    timed_out = !third_ran;
  });
  EXPECT_FALSE(timed_out.load());
}

TEST(ParallelForest, AnExceptionIsRethrownAndItsSubtreeNeverRuns) {
  const Parents parent = sample_forest();
  std::atomic<bool> below_ran{false};
  EXPECT_THROW(parallel_forest(parent,
                               [&](std::size_t i) {
                                 if (i == 10) throw std::runtime_error("item 10");
                                 if (i > 10 && i < 40) below_ran = true;
                               }),
               std::runtime_error);
  EXPECT_FALSE(below_ran.load());
}

TEST(ParallelForest, ACycleIsAnInvariantFailureNotASilentSkip) {
  const Parents parent = {std::nullopt, 2, 1};
  std::atomic<int> ran{0};
  EXPECT_THROW(parallel_forest(parent, [&](std::size_t) { ran.fetch_add(1); }), InvariantFailure);
  EXPECT_EQ(ran.load(), 1);
  EXPECT_THROW(parallel_forest(Parents{std::nullopt, 5}, [](std::size_t) {}), InvariantFailure);
}

}  // namespace
}  // namespace kelmon::reasoner
