// The clause fixpoint: late premises that no trigger reaches are recovered by
// a pass over the whole graph, and a refused clause body still fires.
#include <gtest/gtest.h>

#include <string>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::ra;

// Root A → ∃R.B, B → ∃S.E, E → ∃T.F, T(0,1) ∧ F(1) → D(0), and
// R(0,1) ∧ S(1,2) ∧ D(2) → C(0): D reaches the S-node two edges from the
// root long after the edges were handled.
std::vector<DlClause> late_premise() {
  return {{{ca(0, 0)}, {ea(1, 0, 0)}},
          {{ca(1, 0)}, {ea(2, 0, 1)}},
          {{ca(2, 0)}, {ea(3, 0, 2)}},
          {{ra(0, 1, 2), ca(3, 1)}, {ca(4, 0)}},
          {{ra(0, 1, 0), ra(1, 2, 1), ca(4, 2)}, {ca(5, 0)}}};
}

// The last clause written from its far end, R⁻(1,0) ∧ S⁻(2,1) ∧ D(2) → C(0):
// the same condition, planned with its atoms turned round.
std::vector<DlClause> late_premise_backwards() {
  std::vector<DlClause> clauses = late_premise();
  clauses.back() = {{ra(1, 0, 0, true), ra(2, 1, 1, true), ca(4, 2)}, {ca(5, 0)}};
  return clauses;
}

// The last clause with variables past what a trigger entry holds (8 bits):
// the same condition, but no trigger walks back to its centre, so only a
// pass over the whole graph sees its late premise.
std::vector<DlClause> late_premise_far_vars() {
  std::vector<DlClause> clauses = late_premise();
  clauses.back() = {{ra(0, 300, 0), ra(300, 301, 1), ca(4, 301)}, {ca(5, 0)}};
  return clauses;
}

constexpr std::uint32_t kChain = 2000;
constexpr std::uint32_t kPath = 6000;

// A(0) → A(1) → … → A(kChain) at the root: one drain handles kChain items.
std::vector<DlClause> label_chain() {
  std::vector<DlClause> clauses;
  for (std::uint32_t i = 0; i < kChain; ++i) clauses.push_back({{ca(i, 0)}, {ca(i + 1, 0)}});
  return clauses;
}

// A(i) → ∃R.A(i+1) down a path of kPath nodes, A(kPath) → Z, and
// R(x, y) ∧ Z(y) → Z(x): every edge is matched against the role atom, and Z
// climbs back to the root.
std::vector<DlClause> matched_path() {
  const std::uint32_t z = kPath + 1;
  std::vector<DlClause> clauses;
  for (std::uint32_t i = 0; i < kPath; ++i) clauses.push_back({{ca(i, 0)}, {ea(i + 1, 0, 0)}});
  clauses.push_back({{ca(kPath, 0)}, {ca(z, 0)}});
  clauses.push_back({{ra(0, 1, 0), ca(z, 1)}, {ca(z, 0)}});
  return clauses;
}

// Rows: the fixpoint's and the matcher's own looks at the deadline, and what
// a drain whose deadline has already passed gives. Without them the drain
// runs to its end (the search around it stops at its own next check).
struct DeadlineCheckCase {
  const char* name;
  std::vector<DlClause> (*clauses)();
  std::uint32_t goal;  // a label of the root that only a whole drain derives
  bool fixpoint_deadline, match_deadline;
  HyperOutcome drain;
  bool goal_derived;
};

class DeadlineChecks : public ::testing::TestWithParam<DeadlineCheckCase> {};

TEST_P(DeadlineChecks, APassedDeadlineStopsTheDrainOnlyWhenItsCheckIsOn) {
  const DeadlineCheckCase& c = GetParam();
  const std::vector<DlClause> clauses = c.clauses();
  HyperOptions options = plain_options();
  options.fixpoint_deadline = c.fixpoint_deadline;
  options.match_deadline = c.match_deadline;
  HyperEngine e(clauses, 0, options);
  e.deadline = Clock::now() - std::chrono::seconds(1);
  EXPECT_EQ(e.fixpoint(), c.drain);
  EXPECT_EQ(e.nodes[0].has_label(c.goal), c.goal_derived);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeadlineChecks,
    ::testing::Values(
        DeadlineCheckCase{"fixpoint_on", label_chain, kChain, true, false, HyperOutcome::Stalled, false},
        DeadlineCheckCase{"fixpoint_off", label_chain, kChain, false, false, HyperOutcome::Sat, true},
        DeadlineCheckCase{"match_on", matched_path, kPath + 1, false, true, HyperOutcome::Stalled, false},
        DeadlineCheckCase{"match_off", matched_path, kPath + 1, false, false, HyperOutcome::Sat, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fixpoint, LatePremiseIsRecoveredInEveryMode) {
  for (const auto& clauses : {late_premise(), late_premise_backwards(), late_premise_far_vars()}) {
    for (bool incremental : {false, true}) {
      HyperEngine e(clauses, 0, plain_options());
      e.incremental_fixpoint = incremental;
      ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
      EXPECT_TRUE(e.nodes[0].has_label(5)) << "incremental " << incremental;
    }
  }
}

TEST(Fixpoint, ReseedProbeLineWhenVerificationRepairs) {
  auto clauses = late_premise_far_vars();
  HyperOptions options = plain_options();
  options.reseed_probe = true;
  HyperEngine e(clauses, 0, options);
  e.incremental_fixpoint = true;
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "RESEED_PROBE: incremental drain left work undone (recovered by the verification pass); a rule premise "
            "arrived without a trigger\n");
  EXPECT_EQ(e.stats().reseed_repairs, 1u);
}

// The late C(0) clashes with a disjunct chosen before it arrived: the pass
// at the would-be model finds the clash and the search takes the other
// disjunct, or answers unsatisfiable when both clash.
TEST(Fixpoint, LatePremiseFoundAtTheModelStillDecidesTheBranch) {
  for (bool both : {false, true}) {
    for (bool incremental : {false, true}) {
      auto clauses = late_premise();
      clauses.push_back({{ca(0, 0)}, {ca(6, 0), ca(7, 0)}});
      clauses.push_back({{ca(5, 0), ca(6, 0)}, {}});
      if (both) clauses.push_back({{ca(5, 0), ca(7, 0)}, {}});
      HyperEngine e(clauses, 0, plain_options());
      e.incremental_fixpoint = incremental;
      const HyperOutcome outcome = e.run(256, std::nullopt);
      if (both) {
        EXPECT_EQ(outcome, HyperOutcome::Unsat) << "incremental " << incremental;
        continue;
      }
      ASSERT_EQ(outcome, HyperOutcome::Sat) << "incremental " << incremental;
      EXPECT_TRUE(e.nodes[0].has_label(7));
      EXPECT_FALSE(e.nodes[0].has_label(6));
    }
  }
}

// Without the pass at the would-be model, only the triggers derive C(0): a
// body with a plan is walked back from D to the root, one without is not.
TEST(Fixpoint, WithoutVerificationTheDrainReachesOnlyPlannedBodies) {
  const std::vector<std::pair<std::vector<DlClause>, bool>> cases{
      {late_premise(), true}, {late_premise_backwards(), true}, {late_premise_far_vars(), false}};
  for (const auto& [clauses, derived] : cases) {
    HyperEngine e(clauses, 0, plain_options());
    e.incremental_fixpoint = true;
    e.reseed_verify = false;
    ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
    EXPECT_EQ(e.nodes[0].has_label(5), derived) << clause_text(clauses.back());
  }
}

// At a would-be model whose clauses all have triggers that reach their
// centres, only the nodes outside the tree are checked again: the drain fired
// every clause as its premises arrived. A class slipped in at a tree node
// without an item shows which pass ran: the whole-graph pass derives from it,
// the other does not. Clauses the triggers cannot follow (a body without a
// plan, a head making several successors, nominals) keep the whole pass, and
// the probe runs it after the other to check the claim.
struct SettleRouteCase {
  const char* name;
  std::vector<DlClause> extra;
  bool nominals;
  bool probe;
  bool whole_pass;
};

class SettleRoute : public ::testing::TestWithParam<SettleRouteCase> {};

TEST_P(SettleRoute, WholeGraphPassOnlyWhereTriggersFallShort) {
  const SettleRouteCase& c = GetParam();
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ea(1, 0, 0)}}, {{ca(7, 0)}, {ca(9, 0)}}};
  clauses.insert(clauses.end(), c.extra.begin(), c.extra.end());
  HyperOptions options = plain_options();
  options.reseed_probe = c.probe;
  HyperEngine e(clauses, 0, options);
  e.incremental_fixpoint = true;
  if (c.nominals) e.nominal_range = {true, 50, 1};
  e.reseed();
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  ASSERT_EQ(e.nodes[0].out_edges.size(), 1u);
  const std::uint32_t z = e.nodes[0].out_edges[0].node;
  ASSERT_NE(e.nodes[z].is_tree, 0u);
  e.nodes.mut(z).insert_label(7, LevelMask{});
  ::testing::internal::CaptureStderr();
  const HyperEngine::Settled settled = e.settle_model();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(settled, c.whole_pass ? HyperEngine::Settled::Changed : HyperEngine::Settled::Model);
  EXPECT_EQ(e.nodes[z].has_label(9), c.whole_pass);
  const bool audited = c.probe && !c.extra.size() && !c.nominals;
  EXPECT_EQ(err.find("no trigger reached") != std::string::npos, audited) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Fixpoint, SettleRoute,
    ::testing::Values(
        SettleRouteCase{"PlannedBodies", {}, false, false, false},
        SettleRouteCase{"PlannedBodiesProbed", {}, false, true, true},
        SettleRouteCase{"BodyWithoutPlan", {{{ra(0, 300, 2), ca(3, 300)}, {ca(4, 0)}}}, false, false, true},
        SettleRouteCase{"BodyWithoutPlanProbed", {{{ra(0, 300, 2), ca(3, 300)}, {ca(4, 0)}}}, false, true, true},
        SettleRouteCase{"BodyIntoCentre", {{{ra(1, 0, 2, true), ca(3, 1)}, {ca(4, 0)}}}, false, false, false},
        SettleRouteCase{"TwoSuccessorsAtOnce",
                        {{{ca(3, 0)}, {at_least_atom(2, 0, Role::named(RoleId{2}), std::nullopt)}}},
                        false,
                        false,
                        true},
        SettleRouteCase{"Nominals", {}, true, false, true}),
    [](const ::testing::TestParamInfo<SettleRouteCase>& info) { return info.param.name; });

TEST(Fixpoint, TimedOutMatcherStallsEveryLaterFixpoint) {
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0)}}};
  HyperEngine e(clauses, 0, plain_options());
  e.match_timed_out = true;
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Stalled);
  EXPECT_TRUE(e.nodes[0].has_label(1));  // the drain itself went on
}

TEST(Fixpoint, LazySnapshotLabelsAreNotQueuedUnlessTriggers) {
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0)}}, {{ca(2, 0)}, {ca(3, 0)}}};
  HyperSnapshot snap;
  snap.finished = true;
  snap.nodes = {{LevelMask{}, {0, 2}, {0, 2}}};
  snap.edges = {{}};
  tsl::robin_set<std::uint32_t> triggers{2};
  HyperEngine e = HyperEngine::from_snapshot_lazy(clauses, snap, triggers, plain_options());
  e.reseed();
  EXPECT_EQ(e.queue, (std::vector<WorkItem>{WorkItem::label(0, 2)}));
}

// A chain of n existentials over a transitive role R: class i → ∃R.class i+1,
// R transitive (written either way round), and R(0,1) ∧ last(1) → Z(0). The
// root reaches every chain node by one R-edge and so gets Z. Closing the
// paths through each new edge keeps the work near the size of the closure;
// firing the transitivity clause at every edge's ends walks every two-edge
// path again each time.
std::vector<DlClause> transitive_chain(std::uint32_t n, bool inverse_form) {
  constexpr std::uint32_t kR = 0;
  std::vector<DlClause> clauses;
  for (std::uint32_t i = 0; i < n; ++i) clauses.push_back({{ca(i, 0)}, {ea(i + 1, 0, kR)}});
  clauses.push_back({{ra(0, 1, kR, inverse_form), ra(1, 2, kR, inverse_form)}, {ra(0, 2, kR, inverse_form)}});
  clauses.push_back({{ra(0, 1, kR), ca(n, 1)}, {ca(n + 1, 0)}});
  return clauses;
}

TEST(Fixpoint, TransitiveChainIsClosedWithoutWalkingEveryPathAgain) {
  constexpr std::uint32_t kN = 60;
  for (bool inverse_form : {false, true}) {
    for (bool incremental : {false, true}) {
      auto clauses = transitive_chain(kN, inverse_form);
      HyperEngine e(clauses, 0, plain_options());
      e.incremental_fixpoint = incremental;
      ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
      EXPECT_TRUE(e.nodes[0].has_label(kN + 1)) << inverse_form << incremental;
      EXPECT_EQ(e.nodes[0].out_edges.size(), kN) << inverse_form << incremental;
      EXPECT_LT(e.stats().clause_fires, 4 * kN * kN) << inverse_form << incremental;
    }
  }
}

// A successor request that waits for the queue to drain belongs to the node
// that asked; when that node is merged away meanwhile, its representative
// must get the successor. Created under the merged-away node, it is seen by
// no one, and each new request (made at the representative) would meet the
// same fate after the next merge: GALEN's label runs never ended that way.
TEST(Fixpoint, WaitingSuccessorRequestMovesToTheRepresentative) {
  constexpr std::uint32_t kA = 0, kB = 1, kR = 0;
  std::vector<DlClause> clauses{{{ca(kA, 0)}, {ea(kB, 0, kR)}}};
  HyperEngine e(clauses, kA, plain_options());
  e.incremental_fixpoint = true;
  ASSERT_TRUE(e.inverse_func_merge);
  const std::uint32_t z = e.new_node();
  e.nodes.mut(z).insert_label(kA, LevelMask{});
  ASSERT_TRUE(e.merge(0, z, LevelMask{}));
  e.queue.clear();
  e.pending_generation.push_back({z, ea(kB, 0, kR), LevelMask{}});
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  ASSERT_EQ(e.nodes[0].out_edges.size(), 1u);
  EXPECT_TRUE(e.nodes[e.find(e.nodes[0].out_edges[0].node)].has_label(kB));
  EXPECT_TRUE(e.nodes[z].out_edges.empty());
}

}  // namespace
}  // namespace kelmon
