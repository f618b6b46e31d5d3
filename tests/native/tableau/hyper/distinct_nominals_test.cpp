// Individuals told different kept apart by one table (DistinctNominals)
// instead of a clause {a}(x) ∧ {b}(x) → ⊥ for each pair: the same answers as
// the clauses, under every combination of the search switches.
#include <memory>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "hyper_fixture.h"
#include "plain_options.h"
#include "tableau/hyper/distinct_nominals.h"

namespace kelmon {
namespace {

using hyper_testing::apply_search_switches;
using hyper_testing::at_most_one;
using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::labelled;

TEST(DistinctNominals, PositionsApartWhenAGroupHoldsBoth) {
  const std::vector<std::vector<std::uint32_t>> groups{{0, 1, 2, 2}, {2, 3}, {4}, {5, 99}};
  const DistinctNominals t = DistinctNominals::of(groups, 6);
  EXPECT_FALSE(t.empty());
  EXPECT_EQ(t.count(), 6u);
  EXPECT_TRUE(t.apart(0, 1) && t.apart(1, 0) && t.apart(0, 2) && t.apart(2, 3));
  EXPECT_FALSE(t.apart(0, 3));  // no group holds both
  EXPECT_FALSE(t.apart(2, 2));
  EXPECT_FALSE(t.apart(4, 0));  // a group of one
  EXPECT_FALSE(t.apart(5, 0));  // 99 is past the range: 5's group keeps nothing apart
  EXPECT_FALSE(t.apart(0, 6));  // past the range
  EXPECT_TRUE(DistinctNominals::of(std::vector<std::vector<std::uint32_t>>{{4}, {1, 1}}, 6).empty());
  const std::vector<std::uint32_t> reversed{5, 4, 3, 2, 1, 0};
  const DistinctNominals r = t.renamed(reversed);
  EXPECT_TRUE(r.apart(5, 4) && r.apart(5, 3) && r.apart(3, 2));
  EXPECT_FALSE(r.apart(5, 2));
  EXPECT_FALSE(r.apart(1, 5));
}

// Twelve individuals, eleven of them told pairwise different (all but the
// last); individual i has the nominal class 10 + i. Individual 0 is an A,
// with at most one f-successor.
constexpr std::uint32_t kA = 0, kB = 1, kC = 2, kFirst = 10, kCount = 12, kF = 1;
std::uint32_t nominal(std::uint32_t i) { return kFirst + i; }

enum class Apart { Table, Clauses, Nothing };

struct Row {
  std::string_view name;
  std::vector<AboxRoleAssertion> edges;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> equalities;
  // Individual 0 chooses B (an f-successor 8) or C (an f-successor 3).
  bool choice = false;
  HyperOutcome outcome;
  HyperOutcome outcome_with_nothing_apart;
  // With a model: the class individual 0 took (0: not asked).
  std::uint32_t chosen = 0;
  std::uint32_t chosen_with_nothing_apart = 0;
};

std::vector<Row> rows() {
  const AboxRoleAssertion to3{0, kF, 0, 3}, to8{0, kF, 0, 8}, to11{0, kF, 0, 11};
  return {
      // The functional role merges 3 and 8, told different.
      {"MergeOfTwoDifferent", {to3, to8}, {}, false, HyperOutcome::Unsat, HyperOutcome::Sat},
      // 11 is in no list: its merge with 3 is a model.
      {"MergeWithOneOutside", {to3, to11}, {}, false, HyperOutcome::Sat, HyperOutcome::Sat},
      // An asserted equality, merged before the run: the labels it brings got no item of their own.
      {"EqualityOfTwoDifferent", {}, {{3, 8}}, false, HyperOutcome::Unsat, HyperOutcome::Sat},
      // B would merge 8 into 3: the clash rests on that choice, and the search takes C.
      {"ChoiceAvoidsTheMerge", {to3}, {}, true, HyperOutcome::Sat, HyperOutcome::Sat, kC, kB},
  };
}

HyperEngine build(const Row& row, Apart apart, std::vector<DlClause>& clauses) {
  clauses = {{{ca(kA, 0)}, {at_most_one(0, kF, false)}}, {{ca(nominal(0), 0)}, {ca(kA, 0)}}};
  if (row.choice) {
    clauses.push_back({{ca(nominal(0), 0)}, {ca(kB, 0), ca(kC, 0)}});
    clauses.push_back({{ca(kB, 0)}, {ea(nominal(8), 0, kF)}});
    clauses.push_back({{ca(kC, 0)}, {ea(nominal(3), 0, kF)}});
  }
  std::vector<std::uint32_t> group;
  for (std::uint32_t i = 0; i + 1 < kCount; ++i) group.push_back(i);
  if (apart == Apart::Clauses)
    for (std::uint32_t i : group)
      for (std::uint32_t j : group)
        if (i < j) clauses.push_back({{ca(nominal(i), 0), ca(nominal(j), 0)}, {}});
  AboxSeed seed;
  seed.role_assertions = row.edges;
  seed.equalities = row.equalities;
  seed.individual_count = kCount;
  seed.first_nominal = kFirst;
  HyperEngine e = HyperEngine::new_with_abox(clauses, seed, plain_options());
  e.nominal_range = {true, kFirst, kCount};
  if (apart == Apart::Table)
    e.distinct_nominals = std::make_shared<const DistinctNominals>(
        DistinctNominals::of(std::vector<std::vector<std::uint32_t>>{group}, kCount));
  return e;
}

TEST(DistinctNominals, TheTableDecidesAsThePairwiseClausesUnderEverySearchSwitch) {
  for (const Row& row : rows())
    for (const Apart apart : {Apart::Table, Apart::Clauses, Apart::Nothing})
      for (int mask = 0; mask < 32; ++mask) {
        SCOPED_TRACE(::testing::Message() << row.name << " apart " << static_cast<int>(apart) << " switches " << mask);
        std::vector<DlClause> clauses;
        HyperEngine e = build(row, apart, clauses);
        apply_search_switches(e, mask);
        const HyperOutcome got = e.run(256, std::nullopt);
        const bool nothing = apart == Apart::Nothing;
        EXPECT_EQ(got, nothing ? row.outcome_with_nothing_apart : row.outcome);
        const std::uint32_t chosen = nothing ? row.chosen_with_nothing_apart : row.chosen;
        if (got == HyperOutcome::Sat && chosen != 0) {
          EXPECT_TRUE(labelled(e, e.find(0), chosen));
          EXPECT_FALSE(labelled(e, e.find(0), chosen == kB ? kC : kB));
        }
      }
}

// The clash rests on what put both nominals on the node, as the clause's would.
TEST(DistinctNominals, TheClashRestsOnTheNodeAndBothNominals) {
  std::vector<DlClause> none;
  HyperEngine e(none, 0, plain_options());
  e.nominal_range = {true, kFirst, kCount};
  e.distinct_nominals = std::make_shared<const DistinctNominals>(
      DistinctNominals::of(std::vector<std::vector<std::uint32_t>>{{2, 5}}, kCount));
  e.nodes.mut(0).node_deps = LevelMask::of_level(1);
  e.nodes.mut(0).insert_label(nominal(2), LevelMask::of_level(3));
  e.nodes.mut(0).insert_label(nominal(4), LevelMask::of_level(4));
  EXPECT_FALSE(e.distinct_nominal_clash(0, nominal(2)));  // 4 is in no group with 2
  e.nodes.mut(0).insert_label(nominal(5), LevelMask::of_level(6));
  ASSERT_TRUE(e.distinct_nominal_clash(0, nominal(5)));
  LevelMask want = LevelMask::of_level(1);
  want |= LevelMask::of_level(3);
  want |= LevelMask::of_level(6);
  EXPECT_EQ(e.clash_deps, want);
  e.nodes.mut(0).imprecise = true;
  ASSERT_TRUE(e.distinct_nominal_clash(0, nominal(2)));
  EXPECT_TRUE(e.clash_deps.overflow);
}

}  // namespace
}  // namespace kelmon
