// Runs of the search on small TBoxes: answers, budgets, pruning and backjumping.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::HyperTbox;
using hyper_testing::ra;

struct TboxCase {
  const char* name;
  std::function<void(HyperTbox&)> build;
  const char* root;
  HyperOutcome expected;
};

void PrintTo(const TboxCase& c, std::ostream* os) { *os << c.name; }

class Answers : public ::testing::TestWithParam<TboxCase> {};

// Every case under each combination of the search switches: they change how
// the answer is found, never the answer.
TEST_P(Answers, SameAnswerUnderEverySearchSwitch) {
  const TboxCase& c = GetParam();
  for (int mask = 0; mask < 32; ++mask) {
    HyperTbox t;
    c.build(t);
    EXPECT_EQ(t.satisfiable(c.root, [&](HyperEngine& e) { hyper_testing::apply_search_switches(e, mask); }),
              c.expected)
        << "switches " << mask;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tboxes, Answers,
    ::testing::Values(
        TboxCase{"plain_subsumption_sat", [](HyperTbox& t) { t.sub(t.A("A"), t.A("B")); }, "A", HyperOutcome::Sat},
        TboxCase{"direct_contradiction",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.A("B"));
                   t.sub(t.A("A"), t.not_(t.A("B")));
                 },
                 "A", HyperOutcome::Unsat},
        TboxCase{"both_disjuncts_closed",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.or_({t.A("C"), t.A("E")}));
                   t.sub(t.A("C"), t.bot());
                   t.sub(t.A("E"), t.A("F"));
                   t.disjoint({t.A("F"), t.A("A")});
                 },
                 "A", HyperOutcome::Unsat},
        TboxCase{"second_disjunct_open",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.or_({t.A("C"), t.A("E")}));
                   t.sub(t.A("C"), t.bot());
                 },
                 "A", HyperOutcome::Sat},
        TboxCase{"universal_reaches_existential",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.some(t.r("r"), t.A("B")));
                   t.sub(t.A("A"), t.all(t.r("r"), t.not_(t.A("B"))));
                 },
                 "A", HyperOutcome::Unsat},
        TboxCase{"inverse_universal_reaches_back",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.some(t.r("r"), t.A("B")));
                   t.sub(t.A("B"), t.all(t.inv("r"), t.A("C")));
                   t.disjoint({t.A("A"), t.A("C")});
                 },
                 "A", HyperOutcome::Unsat},
        TboxCase{"cycle_blocked",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.some(t.r("r"), t.A("A")));
                   t.sub(t.A("A"), t.or_({t.A("B"), t.A("C")}));
                 },
                 "A", HyperOutcome::Sat},
        TboxCase{"at_most_one_of_two_different",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.some(t.r("r"), t.A("B")));
                   t.sub(t.A("A"), t.some(t.r("r"), t.A("C")));
                   t.disjoint({t.A("B"), t.A("C")});
                   t.sub(t.A("A"), t.max(1, t.r("r"), t.top()));
                 },
                 "A", HyperOutcome::Unsat},
        TboxCase{"at_most_one_merges_compatible",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.some(t.r("r"), t.A("B")));
                   t.sub(t.A("A"), t.some(t.r("r"), t.A("C")));
                   t.sub(t.A("A"), t.max(1, t.r("r"), t.top()));
                 },
                 "A", HyperOutcome::Sat},
        TboxCase{"at_least_three_at_most_two",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.min(3, t.r("r"), t.A("B")));
                   t.sub(t.A("A"), t.max(2, t.r("r"), t.top()));
                 },
                 "A", HyperOutcome::Unsat},
        TboxCase{"at_least_two_at_most_two",
                 [](HyperTbox& t) {
                   t.sub(t.A("A"), t.min(2, t.r("r"), t.A("B")));
                   t.sub(t.A("A"), t.some(t.r("r"), t.A("C")));
                   t.sub(t.A("A"), t.max(2, t.r("r"), t.top()));
                 },
                 "A", HyperOutcome::Sat},
        TboxCase{"two_disjunctions_one_consistent_pick",
                 [](HyperTbox& t) {
                   auto a = t.A("A"), b = t.A("B"), c = t.A("C"), d = t.A("D"), e = t.A("E");
                   t.sub(a, t.or_({b, c}));
                   t.sub(a, t.or_({d, e}));
                   t.disjoint({b, d});
                   t.disjoint({b, e});
                   t.disjoint({c, d});
                 },
                 "A", HyperOutcome::Sat}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Budget, ZeroBudgetDecidesWithoutDecisionsAndStallsAtOne) {
  HyperTbox t;
  t.sub(t.A("A"), t.A("B"));
  t.sub(t.A("D"), t.or_({t.A("B"), t.A("C")}));
  t.sub(t.A("X"), t.bot());
  EXPECT_EQ(t.within_budget("A", 0), HyperOutcome::Sat);
  EXPECT_EQ(t.within_budget("X", 0), HyperOutcome::Unsat);
  EXPECT_EQ(t.within_budget("D", 0), HyperOutcome::Stalled);
  EXPECT_EQ(t.within_budget("D", 1), HyperOutcome::Sat);
}

TEST(Budget, EmptyClauseListIsSat) {
  std::vector<DlClause> none;
  HyperEngine e(none, 3, plain_options());
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
}

TEST(Budget, PassedDeadlineStalls) {
  HyperTbox t;
  t.sub(t.A("A"), t.A("B"));
  HyperEngine e = t.engine("A");
  EXPECT_EQ(e.run(256, Clock::now() - std::chrono::seconds(1)), HyperOutcome::Stalled);
}

// Clause 0: A → B ∨ C, clause 1: B → ⊥, clause 2: C → ⊥.
std::vector<DlClause> two_way() {
  return {{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}}, {{ca(1, 0)}, {}}, {{ca(2, 0)}, {}}};
}

// A disjunction in the skip set is put off, never dropped: a node holding
// neither side is no model, so A, whose both sides clash, stays unsatisfiable.
TEST(SkipDisjunctions, ASkippedPairIsBranchedOnLast) {
  auto clauses = two_way();
  HyperEngine skipped(clauses, 0, plain_options());
  skipped.skip_disjunctions.emplace();
  skipped.skip_disjunctions->insert(pack_pair(1, 2));
  EXPECT_EQ(skipped.run(256, std::nullopt), HyperOutcome::Unsat);
  EXPECT_EQ(skipped.stats().branches, 1u);
  // With a side that holds, the model found has it: the root is no longer left in neither.
  std::vector<DlClause> open = {{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}}, {{ca(1, 0)}, {}}};
  HyperEngine put_off(open, 0, plain_options());
  put_off.skip_disjunctions.emplace();
  put_off.skip_disjunctions->insert(pack_pair(1, 2));
  EXPECT_EQ(put_off.run(256, std::nullopt), HyperOutcome::Sat);
  const auto root = put_off.labels_of(0);
  ASSERT_TRUE(root.has_value());
  EXPECT_TRUE(std::find(root->begin(), root->end(), 2u) != root->end());
}

TEST(SkipDisjunctions, OnlyTheOrderedPairIsPutOff) {
  auto clauses = two_way();
  HyperEngine reversed(clauses, 0, plain_options());
  reversed.skip_disjunctions.emplace();
  reversed.skip_disjunctions->insert((std::uint64_t{2} << 32) | 1);
  EXPECT_EQ(reversed.run(256, std::nullopt), HyperOutcome::Unsat);
  EXPECT_EQ(reversed.stats().branches, 1u);  // B is tried; C, the last one left, is forced
  EXPECT_EQ(reversed.stats().forced_disjuncts, 1u);
}

TEST(SemanticBranching, EveryDisjunctRefutedClosesWithoutACheckpoint) {
  // A → B ∨ C with B and C each disjoint from A.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}}, {{ca(0, 0), ca(1, 0)}, {}},
                                {{ca(0, 0), ca(2, 0)}, {}}};
  HyperEngine e(clauses, 0, plain_options());
  e.semantic_branching = true;
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Unsat);
  EXPECT_EQ(e.stats().checkpoints, 0u);
  EXPECT_EQ(e.stats().semantic_pruned, 2u);
  EXPECT_TRUE(e.clash_deps.empty());
}

TEST(SemanticBranching, RefutationsAreRecordedAndPruneLaterBranches) {
  // Root: A → X ∨ Y; X → B ∨ C with both closed, so X is refuted at the root.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}},
                                {{ca(1, 0)}, {ca(3, 0), ca(4, 0)}},
                                {{ca(3, 0)}, {}},
                                {{ca(4, 0)}, {}}};
  HyperEngine e(clauses, 0, plain_options());
  e.semantic_branching = true;
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_TRUE(e.nodes[0].has_label(2));
  EXPECT_FALSE(e.nodes[0].has_label(1));
}

TEST(Backjumping, ClashWithoutTheLevelSkipsTheOtherDisjuncts) {
  // Levels: 0 A → B ∨ C, 1 A → P ∨ Q, 2 A → X ∨ Y; X and Y close only with B.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}},
                                {{ca(0, 0)}, {ca(5, 0), ca(6, 0)}},
                                {{ca(0, 0)}, {ca(8, 0), ca(9, 0)}},
                                {{ca(1, 0), ca(8, 0)}, {}},
                                {{ca(1, 0), ca(9, 0)}, {}}};
  HyperEngine e(clauses, 0, plain_options());
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  // B, P, X, then Y forced; the clash on B alone jumps over Q back to level 0,
  // where C is forced, then P, X: five branch points.
  EXPECT_EQ(e.stats().disjunct_branches, 5u);
  EXPECT_TRUE(e.nodes[0].has_label(2));
  EXPECT_FALSE(e.nodes[0].has_label(1));
  EXPECT_EQ(e.stats().max_depth, 3u);
}

TEST(Backjumping, ClashAtANominalMergeSkipsTheLevelsItDoesNotRestOn) {
  // A → ∃R.D and D, A both carry the nominal N (id 20): the root and its
  // successor merge. Levels: 0 A → B ∨ C, 1 A → P ∨ Q, 2 A → X ∨ Y; X and Y
  // close only with B and the merged-in D, so level 1 is jumped over.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}},
                                {{ca(0, 0)}, {ca(5, 0), ca(6, 0)}},
                                {{ca(0, 0)}, {ca(8, 0), ca(9, 0)}},
                                {{ca(0, 0)}, {ea(10, 0, 0)}},
                                {{ca(0, 0)}, {ca(20, 0)}},
                                {{ca(10, 0)}, {ca(20, 0)}},
                                {{ca(1, 0), ca(8, 0), ca(10, 0)}, {}},
                                {{ca(1, 0), ca(9, 0), ca(10, 0)}, {}}};
  HyperEngine e(clauses, 0, plain_options());
  e.nominal_range = {true, 20, 1};
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  // B, P, X, then Y forced; the clash on B and the merge alone jumps over Q
  // back to level 0, where C is forced, then P, X.
  EXPECT_EQ(e.stats().disjunct_branches, 5u);
  const std::uint32_t r = e.find(0);
  EXPECT_EQ(r, e.find(1));
  EXPECT_TRUE(e.nodes[r].has_label(2));
  EXPECT_FALSE(e.nodes[r].has_label(1));
}

TEST(Backjumping, ExhaustedLevelsPassTheirUnionWithoutThemselves) {
  // A → B ∨ C (level 0) with both closed by D, which holds unconditionally.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}}, {{ca(0, 0)}, {ca(3, 0)}},
                                {{ca(3, 0), ca(1, 0)}, {}}, {{ca(3, 0), ca(2, 0)}, {}}};
  HyperEngine e(clauses, 0, plain_options());
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Unsat);
  EXPECT_TRUE(e.clash_deps.empty());
  // B is tried and undone; C, the last disjunct left, is then forced by B's
  // clash, which rests on no level, so it opens no branch point of its own.
  EXPECT_EQ(e.stats().restores, 1u);
  EXPECT_EQ(e.stats().disjunct_branches, 1u);
  EXPECT_EQ(e.stats().forced_disjuncts, 1u);
}

TEST(Backjumping, TheLastDisjunctLeftRestsOnTheOthersClashesNotOnAChoice) {
  // A → B ∨ C; B clashes with D, which A brings unconditionally: C is entailed
  // and must carry no level. A → E ∨ F after it is a real choice.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}}, {{ca(0, 0)}, {ca(3, 0)}},
                                {{ca(3, 0), ca(1, 0)}, {}}, {{ca(2, 0)}, {ca(4, 0), ca(5, 0)}}};
  HyperEngine e(clauses, 0, plain_options());
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  const std::vector<std::uint32_t> certain = e.certain_labels_of(0);
  EXPECT_EQ(certain, (std::vector<std::uint32_t>{0, 2, 3}));
  EXPECT_TRUE(e.nodes[0].has_label(4));  // chosen, so not certain
}

// A model whose choices a copy keeps: A (0) at the root, A → B ∨ C (1, 2)
// and A → D ∨ E (3, 4); the model chooses B, then D. A copy adds P (9) at the
// root with extra clauses, each P ∧ X → ⊥ for one X, as a probe does.
struct KeptChoiceCase {
  const char* name;
  std::vector<std::uint32_t> refuted;  // the X of each extra clause
  HyperOutcome expected;
  std::vector<std::uint32_t> root_has;
  std::vector<std::uint32_t> root_lacks;
  bool goes_back;  // the copy must go back into the model's choices
};

void PrintTo(const KeptChoiceCase& c, std::ostream* os) { *os << c.name; }

class KeptChoices : public ::testing::TestWithParam<KeptChoiceCase> {};

TEST_P(KeptChoices, ACopyGoesBackIntoTheModelsChoicesOnlyWhenItsClashRestsOnThem) {
  const KeptChoiceCase& k = GetParam();
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0), ca(2, 0)}}, {{ca(0, 0)}, {ca(3, 0), ca(4, 0)}}};
  HyperEngine model(clauses, 0, plain_options());
  // Every restore, into the model's kept branch points too, is compared
  // with the state the branch point saw.
  model.check_restores = true;
  model.keep_branch_points = true;
  ASSERT_EQ(model.run(256, std::nullopt), HyperOutcome::Sat);
  ASSERT_TRUE(model.keep_choices_for_copies());
  ASSERT_TRUE(model.nodes[0].has_label(1));
  ASSERT_TRUE(model.nodes[0].has_label(3));
  std::vector<DlClause> extra;
  for (std::uint32_t x : k.refuted) extra.push_back({{ca(9, 0), ca(x, 0)}, {}});
  // P itself with no clause: the copy must not be closed by P alone.
  HyperEngine copy = model;
  copy.set_extra_clauses(extra);
  copy.add_start_label(0, 9);
  EXPECT_EQ(copy.run(256, std::nullopt), k.expected);
  EXPECT_FALSE(copy.clash_rests_on_start());
  EXPECT_EQ(copy.stats().restores != 0, k.goes_back);
  if (k.expected != HyperOutcome::Sat) return;
  const std::uint32_t r = copy.find(0);
  EXPECT_TRUE(copy.nodes[r].has_label(9));
  for (std::uint32_t c : k.root_has) EXPECT_TRUE(copy.nodes[r].has_label(c)) << c;
  for (std::uint32_t c : k.root_lacks) EXPECT_FALSE(copy.nodes[r].has_label(c)) << c;
  // The model itself is untouched by its copy's search.
  EXPECT_TRUE(model.nodes[0].has_label(1));
  EXPECT_FALSE(model.nodes[0].has_label(9));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptChoices,
    ::testing::Values(
        KeptChoiceCase{"no_clash_keeps_both", {}, HyperOutcome::Sat, {1, 3}, {2, 4}, false},
        KeptChoiceCase{"clash_on_unchosen_keeps_both", {2, 4}, HyperOutcome::Sat, {1, 3}, {2, 4}, false},
        KeptChoiceCase{"first_choice_flips", {1}, HyperOutcome::Sat, {2, 3}, {1}, true},
        KeptChoiceCase{"second_choice_flips_first_stays", {3}, HyperOutcome::Sat, {1, 4}, {3, 2}, true},
        KeptChoiceCase{"both_flip", {1, 3}, HyperOutcome::Sat, {2, 4}, {1, 3}, true},
        KeptChoiceCase{"every_disjunct_refuted_is_decided_unsat", {1, 2}, HyperOutcome::Unsat, {}, {}, true},
        KeptChoiceCase{"unsat_after_going_back_twice", {3, 4}, HyperOutcome::Unsat, {}, {}, true}),
    [](const ::testing::TestParamInfo<KeptChoiceCase>& info) { return info.param.name; });

TEST(KeptChoices, TooManyChoicesFoldIntoLevelZero) {
  // More nested choices than leave later runs levels of their own: the copy
  // treats them as one level and a clash on them is left to the caller.
  std::vector<DlClause> clauses;
  const std::uint32_t n = kExactLevels;
  for (std::uint32_t i = 0; i < n; ++i) clauses.push_back({{ca(0, 0)}, {ca(1 + 2 * i, 0), ca(2 + 2 * i, 0)}});
  HyperEngine model(clauses, 0, plain_options());
  model.keep_branch_points = true;
  ASSERT_EQ(model.run(1024, std::nullopt), HyperOutcome::Sat);
  ASSERT_TRUE(model.keep_choices_for_copies());
  EXPECT_EQ(model.first_level, 1u);
  const std::uint32_t p = 1 + 2 * n;
  std::vector<DlClause> extra{{{ca(p, 0), ca(1, 0)}, {}}};
  HyperEngine copy = model;
  copy.set_extra_clauses(extra);
  copy.add_start_label(0, p);
  EXPECT_EQ(copy.run(256, std::nullopt), HyperOutcome::Unsat);
  EXPECT_TRUE(copy.clash_rests_on_start());
}

TEST(Mrv, FewestDisjunctsFirst) {
  // A → B ∨ C ∨ D comes first; A → E ∨ F has fewer disjuncts and both of them close.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0), ca(2, 0), ca(3, 0)}},
                                {{ca(0, 0)}, {ca(4, 0), ca(5, 0)}},
                                {{ca(4, 0)}, {}},
                                {{ca(5, 0)}, {}}};
  HyperEngine first(clauses, 0, plain_options());
  EXPECT_EQ(first.run(256, std::nullopt), HyperOutcome::Unsat);
  // B, then E; F is forced by E's clash and closes on no level, so the jump leaves the run.
  EXPECT_EQ(first.stats().disjunct_branches, 2u);
  HyperEngine mrv(clauses, 0, plain_options());
  mrv.mrv = true;
  EXPECT_EQ(mrv.run(256, std::nullopt), HyperOutcome::Unsat);
  EXPECT_EQ(mrv.stats().disjunct_branches, 1u);
}

// A fallback atom (DlClause::fallbacks) is no option the weighing counts:
// A → E ∨ F ∨ ≤0 r, with its at-most a fallback, weighs two and comes before
// A → B ∨ C ∨ D (E and F close, the at-most is forced and clashes). Counted
// as three it ties and comes second, and is tried below each of B, C and D
// (the at-most's clash rests on every level here).
TEST(Mrv, FallbacksAreNotWeighed) {
  for (const std::uint32_t fallbacks : {1u, 0u}) {
    SCOPED_TRACE(fallbacks);
    const ClauseAtom at_most_none = at_most_atom(0, 0, Role::named(RoleId{0}), std::nullopt);
    std::vector<DlClause> clauses{{{ca(0, 0)}, {ea(6, 0, 0)}},
                                  {{ca(0, 0)}, {ca(1, 0), ca(2, 0), ca(3, 0)}},
                                  {{ca(0, 0)}, {ca(4, 0), ca(5, 0), at_most_none}, fallbacks},
                                  {{ca(4, 0)}, {}},
                                  {{ca(5, 0)}, {}}};
    HyperEngine e(clauses, 0, plain_options());
    e.mrv = true;
    EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Unsat);
    EXPECT_EQ(e.stats().disjunct_branches, fallbacks == 1 ? 2u : 9u);
  }
}

// Twenty open two-way disjunctions under budget 9: every leaf stalls, so
// nearly every branch is undone at full depth.
std::vector<DlClause> wide_open() {
  std::vector<DlClause> clauses;
  for (std::uint32_t i = 0; i < 20; ++i) clauses.push_back({{ca(0, 0)}, {ca(100 + i, 0), ca(200 + i, 0)}});
  return clauses;
}

TEST(AdaptiveStop, HopelessSearchStopsEarly) {
  auto clauses = wide_open();
  HyperEngine adaptive(clauses, 0, plain_options());
  adaptive.adaptive_budget = true;
  EXPECT_EQ(adaptive.run(9, std::nullopt), HyperOutcome::Stalled);
  EXPECT_TRUE(adaptive.stats().stalled);
  EXPECT_LT(adaptive.stats().branches, 600u);
  HyperEngine full(clauses, 0, plain_options());
  EXPECT_EQ(full.run(9, std::nullopt), HyperOutcome::Stalled);
  EXPECT_FALSE(full.stats().stalled);
  EXPECT_EQ(full.stats().branches, 1022u);
}

// wide_open under budget 9, with the run told to stop at the cap's first
// cut: a search that has made one straight line of choices ends there, one
// branch per level, instead of trying all 1022; one that closed a branch
// first (B → ⊥ chosen before the open ones) goes on past the cut as before.
TEST(FirstCut, OnlyAStraightLineOfChoicesStopsAtTheCapsFirstCut) {
  struct Case {
    const char* name;
    bool stop;
    bool closes_first;
    std::uint64_t branches;  // closes_first: compared between the two rows instead
  };
  const Case cases[] = {
      {"straight line, told to stop", true, false, 9},
      {"straight line, not told", false, false, 1022},
      {"closed branch first, told to stop", true, true, 0},
      {"closed branch first, not told", false, true, 0},
  };
  std::uint64_t after_closing[2] = {0, 0};
  for (const Case& c : cases) {
    std::vector<DlClause> clauses;
    if (c.closes_first) {
      clauses.push_back({{ca(0, 0)}, {ca(50, 0), ca(51, 0)}});
      clauses.push_back({{ca(50, 0)}, {}});
    }
    for (const DlClause& open : wide_open()) clauses.push_back(open);
    HyperEngine e(clauses, 0, plain_options());
    e.stop_at_first_cut = c.stop;
    EXPECT_EQ(e.run(9, std::nullopt), HyperOutcome::Stalled) << c.name;
    EXPECT_TRUE(e.stats().cap_cut) << c.name;
    if (c.closes_first) {
      EXPECT_GT(e.stats().closed_branches, 0u) << c.name;
      after_closing[c.stop ? 0 : 1] = e.stats().branches;
    } else {
      EXPECT_EQ(e.stats().branches, c.branches) << c.name;
    }
  }
  EXPECT_GT(after_closing[0], 9u);
  EXPECT_EQ(after_closing[0], after_closing[1]);
}

// Open two-way disjunctions at the root, more than a dependency mask tracks
// levels, then one whose disjuncts both close: the clash rests on a level past
// the tracked range, so every earlier choice past it is tried again in turn.
std::vector<DlClause> closing_past_tracked_levels() {
  std::vector<DlClause> clauses;
  const std::uint32_t open = kExactLevels + 40;
  for (std::uint32_t i = 0; i < open; ++i) clauses.push_back({{ca(0, 0)}, {ca(1000 + i, 0), ca(2000 + i, 0)}});
  clauses.push_back({{ca(0, 0)}, {ca(3000, 0), ca(3001, 0)}});
  clauses.push_back({{ca(3000, 0)}, {}});
  clauses.push_back({{ca(3001, 0)}, {}});
  return clauses;
}

TEST(AdaptiveStop, BlindBacktrackingPastTrackedLevelsStops) {
  // The budget is far above the depth the search reaches, so the cap never
  // stops it: only the tracked range does. A work bound ends the run that
  // does not stop, so that it fails instead of running for ever.
  auto clauses = closing_past_tracked_levels();
  HyperEngine adaptive(clauses, 0, plain_options());
  adaptive.adaptive_budget = true;
  adaptive.work_limit = 2'000'000;
  EXPECT_EQ(adaptive.run(4 * kExactLevels, std::nullopt), HyperOutcome::Stalled);
  EXPECT_TRUE(adaptive.stats().stalled);
  EXPECT_FALSE(adaptive.work_exhausted());
  EXPECT_LT(adaptive.stats().branches, 2000u);
  // Within the tracked range the same shape closes at once by backjumping.
  std::vector<DlClause> shallow;
  for (std::uint32_t i = 0; i < 40; ++i) shallow.push_back({{ca(0, 0)}, {ca(1000 + i, 0), ca(2000 + i, 0)}});
  shallow.insert(shallow.end(), clauses.end() - 3, clauses.end());
  HyperEngine tracked(shallow, 0, plain_options());
  tracked.adaptive_budget = true;
  EXPECT_EQ(tracked.run(4 * kExactLevels, std::nullopt), HyperOutcome::Unsat);
  EXPECT_LT(tracked.stats().branches, 100u);
}

// A → ∃r.B, ∃r.C, ∃r.D, ≤2 r; any two of B, C, D together close (through X),
// but no pair is a told disjointness, so every merge partition is tried.
std::vector<DlClause> three_successors_at_most_two() {
  return {{{ca(0, 0)}, {ea(1, 0, 7)}},
          {{ca(0, 0)}, {ea(2, 0, 7)}},
          {{ca(0, 0)}, {ea(3, 0, 7)}},
          {{ca(0, 0)}, {at_most_atom(2, 0, Role::named(RoleId{7}), std::nullopt)}},
          {{ca(9, 0)}, {}},
          {{ca(1, 0), ca(2, 0)}, {ca(9, 0)}}};
}

TEST(MergeSearch, ExhaustedPartitionsGiveAnOverflowClashAndTheProbeLine) {
  std::vector<DlClause> clauses = three_successors_at_most_two();
  clauses.push_back({{ca(1, 0), ca(3, 0)}, {ca(9, 0)}});
  clauses.push_back({{ca(2, 0), ca(3, 0)}, {ca(9, 0)}});
  HyperOptions options = plain_options();
  options.at_most_probe = true;
  HyperEngine e(clauses, 0, options);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Unsat);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(e.clash_deps.overflow);
  EXPECT_EQ(e.stats().merge_branches, 4u);
  EXPECT_EQ(err,
            "AT_MOST_EXHAUST_PROBE total=1 local_bounded=0 bounded=0 popcount_sum=0 guard_taint=0 guard_ownsucc=0 "
            "guard_neq=0 guard_over=1 opt_bounded=1 opt_popsum=0 opt_level_sum=1 max_depth=1\n");
}

TEST(MergeSearch, ACompatiblePartitionIsKept) {
  // As above, but only B and C clash: D merges with one of them.
  std::vector<DlClause> clauses = three_successors_at_most_two();
  HyperEngine e(clauses, 0, plain_options());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(e.successors(0, 0, 7, 0, 0).size(), 2u);
}

// A ⊑ E1 ⊔ E2 beside successors that no merging brings under the at-most:
// the clash stands before any disjunction is tried.
TEST(AtMostClash, UnmergeableSuccessorsCloseBeforeAnyBranch) {
  const Role r = Role::named(RoleId{7});
  const std::vector<std::vector<DlClause>> cases = {
      // Two distinct successors under ≤1.
      {{{ca(0, 0)}, {at_least_atom(2, 0, r, std::uint32_t{1})}}, {{ca(0, 0)}, {at_most_atom(1, 0, r, std::nullopt)}}},
      // One more successor that merges with either, but not with both.
      {{{ca(0, 0)}, {ea(2, 0, 7)}},
       {{ca(0, 0)}, {at_least_atom(2, 0, r, std::uint32_t{1})}},
       {{ca(0, 0)}, {at_most_atom(1, 0, r, std::nullopt)}}},
  };
  for (std::vector<DlClause> clauses : cases) {
    clauses.push_back({{ca(0, 0)}, {ca(3, 0), ca(4, 0)}});
    for (bool eager : {false, true}) {
      HyperEngine e(clauses, 0, plain_options());
      e.inverse_func_merge = eager;
      EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Unsat) << clauses.size() << " clauses, eager " << eager;
      EXPECT_EQ(e.stats().branches, 0u) << clauses.size() << " clauses, eager " << eager;
    }
  }
}

TEST(Levels, DeepLevelsOverflowTheirMasks) {
  const std::uint32_t last = kExactLevels - 1;
  LevelMask m;
  m.add_level(last);
  EXPECT_FALSE(m.overflow);
  EXPECT_TRUE(m.has_level(last));
  m.add_level(kExactLevels);
  EXPECT_TRUE(m.overflow);
  m.remove_level(last);
  EXPECT_TRUE(m.has_level(last));  // an overflowed mask keeps its levels
  LevelSummary s = LevelSummary::of(m);
  EXPECT_EQ(s.max_level, last);
  EXPECT_EQ(s.popcount, 1);
  EXPECT_TRUE(s.nonempty);
  EXPECT_EQ(LevelSummary::of(LevelMask{}).nonempty, false);
}

TEST(Stack, DeepSearchRunsOnSmallThreadStacks) {
  // 300 independent disjunctions, each closed in its first disjunct: 300 nested levels.
  std::vector<DlClause> clauses;
  for (std::uint32_t i = 0; i < 300; ++i) {
    clauses.push_back({{ca(0, 0)}, {ca(1000 + i, 0), ca(2000 + i, 0)}});
    clauses.push_back({{ca(1000 + i, 0), ca(3000, 0)}, {}});
  }
  clauses.push_back({{ca(0, 0)}, {ca(3000, 0)}});
  std::optional<HyperOutcome> outcome;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  struct Job {
    std::vector<DlClause>* clauses;
    std::optional<HyperOutcome>* outcome;
  } job{&clauses, &outcome};
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* p) -> void* {
                  auto* j = static_cast<Job*>(p);
                  HyperEngine e(*j->clauses, 0, plain_options());
                  *j->outcome = e.run(1000, std::nullopt);
                  return nullptr;
                },
                &job),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(outcome, HyperOutcome::Sat);
}

TEST(Stack, AnInvariantFailureOnASegmentReachesTheCaller) {
  std::vector<DlClause> clauses{{{ca(0, 0), ra(0, 1, 0)}, {ca(1, 1)}}};
  HyperEngine e(clauses, 0, plain_options());
  e.nodes.push_back(HyperNode{});
  e.nodes.mut(1).id = 1;
  e.parent_of.push_back(99);  // a parent past the end breaks find
  e.nodes.mut(0).out_edges.push_back({0, 0, 1});
  e.nodes.mut(1).in_edges.push_back({0, 0, 0});
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  bool caught = false;
  struct Job {
    HyperEngine* e;
    bool* caught;
  } job{&e, &caught};
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* p) -> void* {
                  auto* j = static_cast<Job*>(p);
                  try {
                    j->e->run(8, std::nullopt);
                  } catch (const InvariantFailure&) {
                    *j->caught = true;
                  }
                  return nullptr;
                },
                &job),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(caught);
}

// A ≡ C0 ⊔ … ⊔ Cn: a class test of Ci meets the disjunction A → C0 ∨ … ∨ Cn
// at its node, which holds through Ci. Finding that must not walk the head:
// the head atoms tested stay the same however wide the union.
TEST(WideDisjunction, AHeadHoldingAtTheCentreIsFoundWithoutWalkingIt) {
  auto tested = [](int n) {
    HyperTbox t;
    std::vector<ConceptId> members;
    for (int i = 0; i < n; ++i) members.push_back(t.A("C" + std::to_string(i)));
    t.equiv({t.A("A"), t.or_(members)});
    HyperEngine e = t.engine("C" + std::to_string(n - 1));
    EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
    return e.stats().head_atoms_tested;
  };
  const std::uint64_t at_200 = tested(200), at_400 = tested(400);
  EXPECT_LE(at_400, at_200);
  EXPECT_LT(at_400, 50u);
}

// A ⊓ ¬E with E ≡ ≤1 p.(=2 p.A), A ⊑ ∃p.⊤, E ⊑ ∃p.⊤: the p-successors of an
// E node choose whether they have two A-successors, and the node that does so
// below a blocked one is counted by its parent. Under double blocking a
// blocked node that waited with that choice open left no graph a model, and
// the search went through every branch (it never ended unbounded).
TEST(DoubleBlocking, BlockedNodeUnderAQualifiedCountMakesItsChoice) {
  for (const bool double_blocking : {true, false}) {
    HyperTbox t;
    const ConceptId a = t.A("A"), e = t.A("E"), x = t.A("X");
    const ConceptId counted = t.and_({t.min(2, t.r("p"), a), t.max(2, t.r("p"), a)});
    t.sub(a, t.some(t.r("p"), t.top()));
    t.equiv({e, t.max(1, t.r("p"), counted)});
    t.sub(e, t.some(t.r("p"), t.top()));
    t.sub(x, a);
    t.sub(x, t.not_(e));
    EXPECT_EQ(t.satisfiable("X",
                            [&](HyperEngine& eng) {
                              if (double_blocking) eng.enable_double_blocking();
                            },
                            32),
              HyperOutcome::Sat)
        << (double_blocking ? "double blocking" : "single blocking");
  }
}

// X ⊑ A, A ⊑ ∃p.A ⊔ B (or ≥2 p.A ⊔ B), without inverse roles: the node
// below the root is blocked, and a blocked node makes its own choices. The
// successors a chosen existential asks for are its blocker's; counted as
// missing, the same choice was offered again at every level until the depth
// cap stopped the run; with B ⊑ ¬A forcing it, it used no level and never ended.
TEST(BlockedChoice, AnExistentialChosenAtABlockedNodeHoldsThroughItsBlocker) {
  for (const bool at_least : {false, true})
    for (const bool b_excludes_a : {false, true})
      for (int mask = 0; mask < 32; ++mask) {
        HyperTbox t;
        const ConceptId a = t.A("A"), b = t.A("B"), x = t.A("X");
        const ConceptId successor = at_least ? t.min(2, t.r("p"), a) : t.some(t.r("p"), a);
        t.sub(x, a);
        t.sub(a, t.or_({successor, b}));
        if (b_excludes_a) t.sub(b, t.not_(a));
        // The work bound ends the forced repetition, which spends no level.
        EXPECT_EQ(t.satisfiable("X",
                                [&](HyperEngine& e) {
                                  hyper_testing::apply_search_switches(e, mask);
                                  e.work_limit = 100'000;
                                },
                                32),
                  HyperOutcome::Sat)
            << (at_least ? "at least" : "exists") << (b_excludes_a ? ", B ⊑ ¬A" : "") << ", switches " << mask;
      }
}

// A ⊓ ¬E with E ≡ ≤1 p.(=3 p.A) and range(p) ⊑ ≤2 p.E: the root's third
// p-successor may not be E, so it needs two successors in =3 p.A, and it is
// blocked by a sibling that took E instead and has none. Left waiting for
// the block to go, the same choice came back forever (each time its E side
// closed, the successors were asked for again at the same depth): the run
// never ended, whatever its depth budget. The node makes them itself.
TEST(DoubleBlocking, BlockedNodeMakesTheSuccessorsItsBlockerLacks) {
  HyperTbox t;
  const ConceptId a = t.A("A"), e = t.A("E"), f = t.A("F"), x = t.A("X");
  const ConceptId three = t.and_({t.min(3, t.r("p"), a), t.max(3, t.r("p"), a)});
  t.equiv({f, e});
  t.sub(t.top(), t.all(t.r("p"), t.max(2, t.r("p"), e)));
  t.equiv({f, t.max(1, t.r("p"), three)});
  t.sub(x, a);
  t.sub(x, t.not_(e));
  HyperEngine eng = t.engine("X");
  eng.enable_double_blocking();
  // Only the old endless run spends this much: it ends at the bound, Stalled.
  eng.work_limit = 100'000;
  EXPECT_EQ(eng.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_LE(eng.stats().branches, 100u);
}

// B ≡ C ≡ ∀p.B, C ⊑ ≥2 p, B ⊑ ≥2 p.D ⊓ ≤2 p.E, ¬E ⊑ ∃q.F: every node
// chooses C or ∃p.¬C and E or ∃q.F, each B node makes two plain successors
// and two D ones, and the count merges the plain ones into the D ones once
// they chose E. A successor that made its own successors before that merge
// hands them to the survivor, whose count then merges again, one level
// deeper every time: the run never found a model, whatever its depth
// budget. Successors wait for the choices and merges that settle their
// parent's count, and blocking ends the tree two levels down.
TEST(DoubleBlocking, SuccessorsWaitForTheMergesTheirParentsCountStillNeeds) {
  HyperTbox t;
  const ConceptId b = t.A("B"), c = t.A("C"), d = t.A("D"), e = t.A("E"), f = t.A("F");
  t.A("X");
  const Role p = t.r("p");
  t.equiv({c, t.all(p, b)});
  t.equiv({b, c});
  t.sub(b, t.min(2, p, d));
  t.sub(b, t.max(2, p, e));
  t.sub(t.not_(e), t.some(t.r("q"), f));
  t.sub(c, t.min(2, p, t.top()));
  HyperEngine eng = t.engine("X");
  eng.enable_double_blocking();
  // Only the old endless run spends this much: it ends at the bound, Stalled.
  eng.work_limit = 100'000;
  EXPECT_EQ(eng.run(1024, std::nullopt), HyperOutcome::Sat);
  EXPECT_LE(eng.stats().branches, 100u);
}

}  // namespace
}  // namespace kelmon
