// The hypertableau's node limit, given by its options, and the memory
// budget, read once per process: its case runs this test program again with
// the variable set and a filter that picks the checking test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::HyperTbox;

bool in_child() { return std::getenv("KELMON_HYPER_CHILD") != nullptr; }

bool passes_in_child(const std::string& assignment, const std::string& test) {
  // Resolved here: inside the shell /proc/self/exe would be the shell.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "env KELMON_HYPER_CHILD=1 " + assignment + " '" + self + "' --gtest_filter=" + test +
                              " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A's model: a root with 100 successors, 101 nodes.
HyperOutcome wide_fan_outcome(std::uint64_t max_nodes = plain_options().max_nodes) {
  HyperTbox t;
  for (int i = 0; i < 100; ++i) t.sub(t.A("A"), t.some(t.r("R"), t.A("B" + std::to_string(i))));
  return t.satisfiable("A", [&](HyperEngine& e) { e.options.max_nodes = max_nodes; });
}

class HyperMaxNodes : public ::testing::TestWithParam<std::uint64_t> {};

// A run that needs more nodes than the limit stops undecided (101 holds the
// model); 0 is no limit.
TEST_P(HyperMaxNodes, RunStopsPastTheLimit) {
  const std::uint64_t limit = GetParam();
  EXPECT_EQ(wide_fan_outcome(limit), limit == 0 || limit >= 101 ? HyperOutcome::Sat : HyperOutcome::Stalled);
}

INSTANTIATE_TEST_SUITE_P(Limits, HyperMaxNodes, ::testing::Values(0, 50, 100, 101, 102, 1000000));

// Child side: with a memory budget of 1 MiB every run is over it at once.
TEST(ChildMemoryBudget, run_stops_over_the_budget) {
  if (!in_child()) GTEST_SKIP();
  EXPECT_EQ(wide_fan_outcome(), HyperOutcome::Stalled);
}

TEST(MemoryBudgetSwitch, a_run_over_the_budget_stops_undecided) {
  if (in_child()) GTEST_SKIP();
  EXPECT_TRUE(passes_in_child("KELMON_MEMORY_BUDGET_MB=1", "ChildMemoryBudget.run_stops_over_the_budget"));
}

}  // namespace
}  // namespace kelmon
