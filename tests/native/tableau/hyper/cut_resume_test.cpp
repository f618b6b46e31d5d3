// A run cut by its work limit (as by its deadline) that made no choice goes on
// from its graph: the run that goes on ends where a run never cut ends. One
// cut after a choice cannot: the choice's branch points are closed on the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::HyperTbox;

struct CutCase {
  const char* name;
  std::function<void(HyperTbox&)> build;
  const char* root;
  HyperOutcome expected;
  bool branches;  // the run makes a choice on the way
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

struct Ending {
  HyperOutcome outcome;
  std::optional<std::vector<std::uint32_t>> root;
};

HyperEngine fresh(HyperTbox& t, const char* root, bool verify) {
  HyperEngine e = t.engine(root);
  e.incremental_fixpoint = true;
  e.reseed_verify = verify;
  return e;
}

Ending ending(HyperEngine& e, HyperOutcome outcome) {
  std::optional<std::vector<std::uint32_t>> root;
  if (outcome == HyperOutcome::Sat) {
    root = e.labels_of(0);
    std::sort(root->begin(), root->end());
  }
  return {outcome, root};
}

class CutResume : public ::testing::TestWithParam<CutCase> {};

// Every cut point in turn: a run cut after k items, then gone on from
// without a bound, and a run cut again and again, gone on from each time.
TEST_P(CutResume, GoingOnFromACleanCutEndsAsARunNeverCut) {
  const CutCase& c = GetParam();
  for (const bool verify : {false, true}) {
    HyperTbox t;
    c.build(t);
    HyperEngine whole = fresh(t, c.root, verify);
    whole.work_limit = std::numeric_limits<std::uint64_t>::max();  // counts the items, stops none
    const HyperOutcome whole_outcome = whole.run(256, std::nullopt);
    ASSERT_EQ(whole_outcome, c.expected);
    const Ending expected = ending(whole, whole_outcome);
    const std::uint64_t items = whole.work_spent() + 1;
    ASSERT_GT(items, 8u) << "the case must be long enough to cut";
    int resumed = 0;
    int refused = 0;
    for (std::uint64_t k = 1; k < items; ++k) {
      HyperEngine e = fresh(t, c.root, verify);
      e.work_limit = k;
      HyperOutcome outcome = e.run(256, std::nullopt);
      if (outcome != HyperOutcome::Stalled) continue;
      if (!e.cut_resumable()) {
        ++refused;
        EXPECT_TRUE(c.branches) << "k " << k << " verify " << verify;
        EXPECT_GT(e.stats().branches + e.stats().disjunct_branches, 0u) << "k " << k;
        continue;
      }
      ++resumed;
      e.resume_after_cut();
      e.work_limit = 0;
      outcome = e.run(256, std::nullopt);
      const Ending got = ending(e, outcome);
      EXPECT_EQ(got.outcome, expected.outcome) << "k " << k << " verify " << verify;
      EXPECT_EQ(got.root, expected.root) << "k " << k << " verify " << verify;
      EXPECT_FALSE(e.cut_resumable());

      // Cut again and again, each step twice as long as the one before (the
      // check of a would-be model starts over when cut, so the steps must grow).
      HyperEngine s = fresh(t, c.root, verify);
      std::uint64_t step_items = k;
      s.work_limit = step_items;
      HyperOutcome step = s.run(256, std::nullopt);
      while (step == HyperOutcome::Stalled && s.cut_resumable()) {
        s.resume_after_cut();
        step_items *= 2;
        s.work_limit = s.work_spent() + step_items;
        step = s.run(256, std::nullopt);
      }
      if (step == HyperOutcome::Stalled) {
        EXPECT_TRUE(c.branches) << "k " << k;
        continue;
      }
      const Ending stepped = ending(s, step);
      EXPECT_EQ(stepped.outcome, expected.outcome) << "stepped k " << k << " verify " << verify;
      EXPECT_EQ(stepped.root, expected.root) << "stepped k " << k << " verify " << verify;
    }
    EXPECT_GT(resumed, 0);
    EXPECT_EQ(refused > 0, c.branches) << "verify " << verify;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tboxes, CutResume,
    ::testing::Values(
        // Facts flow down a chain and back up through inverse universals.
        CutCase{"chain_and_back",
                [](HyperTbox& t) {
                  t.sub(t.A("A"), t.some(t.r("r"), t.A("E1")));
                  t.sub(t.A("E1"), t.some(t.r("r"), t.A("E2")));
                  t.sub(t.A("E2"), t.some(t.r("r"), t.A("E3")));
                  t.sub(t.A("E3"), t.some(t.r("s"), t.A("E1")));
                  t.sub(t.A("A"), t.all(t.r("r"), t.all(t.r("r"), t.A("M"))));
                  t.sub(t.A("M"), t.all(t.inv("r"), t.A("N")));
                  t.sub(t.A("N"), t.all(t.inv("r"), t.A("Q")));
                  t.sub(t.A("E3"), t.all(t.inv("r"), t.A("P")));
                },
                "A", HyperOutcome::Sat, false},
        // The clash comes late, three edges down.
        CutCase{"late_clash",
                [](HyperTbox& t) {
                  t.sub(t.A("A"), t.some(t.r("r"), t.A("E1")));
                  t.sub(t.A("E1"), t.some(t.r("r"), t.A("E2")));
                  t.sub(t.A("E2"), t.some(t.r("r"), t.A("E3")));
                  t.sub(t.A("A"), t.all(t.r("r"), t.all(t.r("r"), t.all(t.r("r"), t.A("F")))));
                  t.disjoint({t.A("E3"), t.A("F")});
                },
                "A", HyperOutcome::Unsat, false},
        // A choice on the way: cuts before it go on, cuts after it must not.
        CutCase{"choice_on_the_way",
                [](HyperTbox& t) {
                  t.sub(t.A("A"), t.some(t.r("r"), t.A("E1")));
                  t.sub(t.A("E1"), t.some(t.r("r"), t.A("E2")));
                  t.sub(t.A("E2"), t.or_({t.A("X"), t.A("Y")}));
                  t.sub(t.A("X"), t.some(t.r("r"), t.A("E3")));
                  t.sub(t.A("Y"), t.some(t.r("r"), t.A("E3")));
                  t.sub(t.A("E3"), t.all(t.inv("r"), t.A("P")));
                  t.sub(t.A("A"), t.all(t.r("r"), t.all(t.r("r"), t.not_(t.A("X")))));
                },
                "A", HyperOutcome::Sat, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CutResume, OtherStallsAndFinishedRunsAreNotCleanCuts) {
  HyperTbox t;
  t.sub(t.A("A"), t.some(t.r("r"), t.A("A")));
  t.sub(t.A("A"), t.some(t.r("s"), t.A("B")));
  t.sub(t.A("B"), t.some(t.r("r"), t.A("A")));
  {
    HyperEngine e = t.engine("A");
    e.incremental_fixpoint = true;
    ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
    EXPECT_FALSE(e.cut_resumable());
  }
  {
    // Stopped by the size of its graph, not by a bound a longer one lifts.
    HyperEngine e = t.engine("A");
    e.incremental_fixpoint = true;
    e.node_limit = 1;
    e.options.max_nodes = 1;
    ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Stalled);
    EXPECT_FALSE(e.cut_resumable());
  }
  {
    // Cut by a deadline already past: nothing was done, the run goes on whole.
    HyperEngine e = t.engine("A");
    e.incremental_fixpoint = true;
    ASSERT_EQ(e.run(256, Clock::now() - std::chrono::seconds(1)), HyperOutcome::Stalled);
    ASSERT_TRUE(e.cut_resumable());
    e.resume_after_cut();
    ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
    EXPECT_TRUE(hyper_testing::labelled(e, 0, t.id("A")));
  }
}

}  // namespace
}  // namespace kelmon
