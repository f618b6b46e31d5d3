// Merges tried for an at-most restriction are choices like disjuncts: what
// follows from one carries its level, a clash that rests on none of them jumps
// past the search, and a copy of a model can go back into its partitions.
#include <gtest/gtest.h>

#include <vector>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::labelled;
using hyper_testing::ra;

// Classes: 0 A (the root), 1 B, 2 C, 3 D, 4 E, 5 F, 6 G, 7 H, 9 X (closes),
// 20 P (a copy's probe). Role 7: r.
constexpr std::uint32_t kA = 0, kB = 1, kC = 2, kD = 3, kE = 4, kF = 5, kG = 6, kH = 7, kX = 9, kP = 20;
constexpr std::uint32_t kR = 7;

DlClause some_r(std::uint32_t body, std::uint32_t filler) { return {{ca(body, 0)}, {ea(filler, 0, kR)}}; }
DlClause at_most_two_r(std::uint32_t body) {
  return {{ca(body, 0)}, {at_most_atom(2, 0, Role::named(RoleId{kR}), std::nullopt)}};
}
DlClause both_close(std::uint32_t a, std::uint32_t b) { return {{ca(a, 0), ca(b, 0)}, {ca(kX, 0)}}; }
// X is not told disjoint with anything: two successors that meet in X are
// still tried together, and the clash comes from the merge.
const DlClause kXCloses{{ca(kX, 0)}, {}};

// `holder` has r-successors B, C and D under ≤2 r: the merge search's first
// partition puts all three into one node.
std::vector<DlClause> three_under_two(std::uint32_t holder) {
  return {some_r(holder, kB), some_r(holder, kC), some_r(holder, kD), at_most_two_r(holder)};
}

struct MergeCase {
  const char* name;
  std::vector<DlClause> clauses;
  bool precise_card_deps;
  HyperOutcome expected;
  std::uint64_t merge_branches;
  // The model's root holds these (after a Sat run), and not those.
  std::vector<std::uint32_t> root_has;
  std::vector<std::uint32_t> root_lacks;
  std::size_t successors = 0;  // the root's r-successors in the model, at most
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

std::vector<DlClause> with(std::vector<DlClause> a, const std::vector<DlClause>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class MergeLevels : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeLevels, AMergeRestsOnItsLevelAndGoingBackRestoresTheState) {
  const MergeCase& c = GetParam();
  HyperOptions options = plain_options();
  options.precise_card_deps = c.precise_card_deps;
  HyperEngine e(c.clauses, kA, options);
  // Every restore, past a merge search too, is compared with the state its
  // branch point saw.
  e.check_restores = true;
  ASSERT_EQ(e.run(256, std::nullopt), c.expected);
  EXPECT_EQ(e.stats().merge_branches, c.merge_branches);
  if (c.expected != HyperOutcome::Sat) {
    EXPECT_FALSE(e.clash_deps.overflow);
    EXPECT_TRUE(e.clash_deps.empty());
    return;
  }
  for (std::uint32_t x : c.root_has) EXPECT_TRUE(labelled(e, 0, x)) << x;
  for (std::uint32_t x : c.root_lacks) EXPECT_FALSE(labelled(e, 0, x)) << x;
  // No two successors left in one node meet in X.
  const std::vector<std::uint32_t> s = e.successors(0, 0, kR, 0, 0);
  EXPECT_LE(s.size(), c.successors);
  for (std::uint32_t t : s) EXPECT_FALSE(labelled(e, t, kX)) << t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeLevels,
    ::testing::Values(
        // Every pair closes: no partition is left, and the clash rests on
        // nothing the search did not itself make.
        MergeCase{"every_partition_closes",
                  with(three_under_two(kA), {both_close(kB, kC), both_close(kB, kD), both_close(kC, kD), kXCloses}),
                  true, HyperOutcome::Unsat, 4, {}, {}, 0},
        // B with C closes on the merge itself: the next partitions are tried
        // until B and D share a node.
        MergeCase{"a_clash_on_the_merge_tries_the_next_partition",
                  with(three_under_two(kA), {both_close(kB, kC), kXCloses}), true, HyperOutcome::Sat, 3, {kA}, {}, 2},
        // A → E ∨ F; E brings the at-most, every partition closes. The
        // partitions' clashes rest on the merges alone, but the search was
        // made only because E holds: the clash must take E's level along,
        // or F, the way out, is never tried.
        MergeCase{"exhausted_partitions_rest_on_what_made_the_restriction",
                  {some_r(kA, kB), some_r(kA, kC), some_r(kA, kD), {{ca(kA, 0)}, {ca(kE, 0), ca(kF, 0)}},
                   at_most_two_r(kE), both_close(kB, kC), both_close(kB, kD), both_close(kC, kD), kXCloses},
                  true, HyperOutcome::Sat, 4, {kF}, {kE}, 3},
        // The same without precise card masks: the exhausted search rests on
        // every level, which is as sound and only slower. F needs no merge.
        MergeCase{"exhausted_partitions_without_precise_masks",
                  {some_r(kA, kB), some_r(kA, kC), some_r(kA, kD), {{ca(kA, 0)}, {ca(kE, 0), ca(kF, 0)}},
                   at_most_two_r(kE), both_close(kB, kC), both_close(kB, kD), both_close(kC, kD), kXCloses},
                  false, HyperOutcome::Sat, 4, {kF}, {kE}, 3},
        // A → E ∨ F; E brings the successors and the at-most, and E → G ∨ H
        // whose disjuncts both close with E. That clash rests on E and not on
        // the merges: the search jumps past them to F after one partition.
        MergeCase{"a_clash_apart_from_the_merges_jumps_past_them",
                  with(three_under_two(kE),
                       {{{ca(kA, 0)}, {ca(kE, 0), ca(kF, 0)}},
                        {{ca(kE, 0)}, {ca(kG, 0), ca(kH, 0)}},
                        both_close(kE, kG),
                        both_close(kE, kH),
                        kXCloses}),
                  true, HyperOutcome::Sat, 1, {kF}, {kE, kG, kH}, 3}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// What one merge leaves in the graph: the first partition puts B, C and D's
// nodes into one. Its labels from the merged nodes rest on the search's level
// (0, the run's first), as does the node itself; the survivor's own label and
// the root's labels rest on nothing, and stay certain.
TEST(MergeLevels, TheMergedLabelsAndTheSurvivorCarryTheLevel) {
  const std::vector<DlClause> clauses = three_under_two(kA);  // the engine borrows them
  HyperEngine e(clauses, kA, plain_options());
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  ASSERT_EQ(e.stats().merge_branches, 1u);
  const std::vector<std::uint32_t> s = e.successors(0, 0, kR, 0, 0);
  ASSERT_EQ(s.size(), 1u);
  const HyperNode& survivor = e.nodes[s[0]];
  const LevelMask level = LevelMask::of_level(0);
  std::size_t from_merges = 0;
  for (std::uint32_t c : {kB, kC, kD}) {
    const LevelMask* m = survivor.label_mask(c);
    ASSERT_NE(m, nullptr) << c;
    if (m->empty()) continue;  // the survivor's own
    EXPECT_EQ(*m, level) << c;
    ++from_merges;
  }
  EXPECT_EQ(from_merges, 2u);
  EXPECT_EQ(survivor.node_deps, level);
  EXPECT_TRUE(e.certain_labels_of(s[0]).empty());
  EXPECT_EQ(e.certain_labels_of(0), (std::vector<std::uint32_t>{kA}));
}

// A model whose one choice is a merge (B, C and D into one node), kept for
// copies; each copy puts P at the root with clauses P(x) ∧ r(x, y) ∧ X1(y) ∧
// X2(y) → ⊥ that rule out some pairs sharing a successor.
struct KeptMergeCase {
  const char* name;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> apart;
  bool refute_root;  // also P ∧ A → ⊥
  HyperOutcome expected;
  bool goes_back;
};

void PrintTo(const KeptMergeCase& c, std::ostream* os) { *os << c.name; }

class KeptMerges : public ::testing::TestWithParam<KeptMergeCase> {};

std::vector<DlClause> copy_clauses(const KeptMergeCase& k) {
  std::vector<DlClause> extra;
  for (auto [a, b] : k.apart) extra.push_back({{ca(kP, 0), ra(0, 1, kR), ca(a, 1), ca(b, 1)}, {}});
  if (k.refute_root) extra.push_back({{ca(kP, 0), ca(kA, 0)}, {}});
  return extra;
}

TEST_P(KeptMerges, ACopyGoesBackIntoTheModelsPartitionsOnlyWhenItsClashRestsOnThem) {
  const KeptMergeCase& k = GetParam();
  const std::vector<DlClause> clauses = three_under_two(kA);
  HyperEngine model(clauses, kA, plain_options());
  model.check_restores = true;
  model.keep_branch_points = true;
  ASSERT_EQ(model.run(256, std::nullopt), HyperOutcome::Sat);
  ASSERT_EQ(model.stats().merge_branches, 1u);
  ASSERT_TRUE(model.keep_choices_for_copies());
  ASSERT_EQ(model.successors(0, 0, kR, 0, 0).size(), 1u);
  const std::vector<DlClause> extra = copy_clauses(k);
  HyperEngine copy = model;
  copy.set_extra_clauses(extra);
  copy.add_start_label(0, kP);
  EXPECT_EQ(copy.run(256, std::nullopt), k.expected);
  EXPECT_FALSE(copy.clash_rests_on_start());
  EXPECT_EQ(copy.stats().restores != 0, k.goes_back);
  // The model is untouched by its copy's search.
  EXPECT_EQ(model.successors(0, 0, kR, 0, 0).size(), 1u);
  if (k.expected != HyperOutcome::Sat) return;
  const std::vector<std::uint32_t> s = copy.successors(0, 0, kR, 0, 0);
  EXPECT_LE(s.size(), 2u);
  for (std::uint32_t t : s)
    for (auto [a, b] : k.apart) EXPECT_FALSE(labelled(copy, t, a) && labelled(copy, t, b)) << a << " " << b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptMerges,
    ::testing::Values(KeptMergeCase{"no_clash_keeps_the_partition", {}, false, HyperOutcome::Sat, false},
                      KeptMergeCase{"clash_on_the_merge_takes_the_next_partitions", {{kB, kC}}, false,
                                    HyperOutcome::Sat, true},
                      KeptMergeCase{"two_pairs_ruled_out", {{kB, kC}, {kB, kD}}, false, HyperOutcome::Sat, true},
                      KeptMergeCase{"every_partition_ruled_out_is_decided_unsat", {{kB, kC}, {kB, kD}, {kC, kD}},
                                    false, HyperOutcome::Unsat, true},
                      KeptMergeCase{"clash_apart_from_the_merge_is_decided_at_once", {}, true, HyperOutcome::Unsat,
                                    false}),
    [](const ::testing::TestParamInfo<KeptMergeCase>& info) { return info.param.name; });

// Folded into level zero instead, the same merge is a choice the copy
// cannot go back into: a clash on it is left to the caller, one apart from
// it is not.
TEST(KeptMerges, FoldedMergesLeaveTheirClashesToTheCaller) {
  const std::vector<DlClause> clauses = three_under_two(kA);
  for (const bool on_merge : {true, false}) {
    HyperEngine model(clauses, kA, plain_options());
    ASSERT_EQ(model.run(256, std::nullopt), HyperOutcome::Sat);
    ASSERT_TRUE(model.fold_choices_into_level_zero());
    const KeptMergeCase k{"", on_merge ? std::vector<std::pair<std::uint32_t, std::uint32_t>>{{kB, kC}}
                                       : std::vector<std::pair<std::uint32_t, std::uint32_t>>{},
                          !on_merge, HyperOutcome::Unsat, false};
    const std::vector<DlClause> extra = copy_clauses(k);
    HyperEngine copy = model;
    copy.set_extra_clauses(extra);
    copy.add_start_label(0, kP);
    EXPECT_EQ(copy.run(256, std::nullopt), HyperOutcome::Unsat) << on_merge;
    EXPECT_EQ(copy.clash_rests_on_start(), on_merge);
  }
}

}  // namespace
}  // namespace kelmon
