// The hypertableau's node budget, read once per process: each case runs this
// test program again with the variable set and a filter that picks the
// checking test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hyper_fixture.h"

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
HyperOutcome wide_fan_outcome() {
  HyperTbox t;
  for (int i = 0; i < 100; ++i) t.sub(t.A("A"), t.some(t.r("R"), t.A("B" + std::to_string(i))));
  return t.satisfiable("A");
}

// Child side: a run that needs more nodes than the budget stops undecided.
TEST(ChildHyperMaxNodes, run_stops_past_the_limit) {
  if (!in_child()) GTEST_SKIP();
  const char* expected = std::getenv("EXPECT_LIMIT");
  ASSERT_NE(expected, nullptr);
  const int limit = std::atoi(expected);
  EXPECT_EQ(wide_fan_outcome(), limit == 0 || limit > 101 ? HyperOutcome::Sat : HyperOutcome::Stalled);
}

struct LimitCase {
  const char* value;
  const char* expected;
};

class HyperMaxNodesSwitch : public ::testing::TestWithParam<LimitCase> {};

TEST_P(HyperMaxNodesSwitch, reads_the_limit) {
  if (in_child()) GTEST_SKIP();
  const auto& c = GetParam();
  EXPECT_TRUE(passes_in_child(std::string("KELMON_HYPER_MAX_NODES='") + c.value + "' EXPECT_LIMIT=" + c.expected,
                              "ChildHyperMaxNodes.run_stops_past_the_limit"))
      << c.value;
}

INSTANTIATE_TEST_SUITE_P(Values, HyperMaxNodesSwitch,
                         ::testing::Values(LimitCase{"0", "0"}, LimitCase{"", "1000000"}, LimitCase{"abc", "1000000"},
                                           LimitCase{"50", "50"}, LimitCase{"100", "100"}, LimitCase{"102", "102"}));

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
