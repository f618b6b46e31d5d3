/*
 * Tests for find_repairs, which turns the justifications of a query into minimal hitting sets, so
 * that removing any one repair stops the query from being entailed. The repairs come back sorted
 * by repair_order: smaller sets first, equal sizes compared axiom by axiom. At most the requested
 * number is kept, and each kept set costs one more oracle call, made after the justification
 * search, to confirm it. A set that leaves the query entailed is counted as rejected, an oracle
 * error ends the call, and running out of call budget can leave the result marked undecided.
 */
#include "reasoner/explanation/repairs.h"

#include <gtest/gtest.h>

#include "explain_support.h"

namespace kelmon::explain {
namespace {

using testing::axioms;
using testing::ScopedSwitch;
using testing::iri;
using testing::SetOracle;

// Shared inconsistency query; it carries no names because inconsistency concerns the whole
// candidate.
const JustifyQuery kInconsistent{QueryKind::Inconsistent, {}};

// Compares repairs position by position, both the order of the repairs and the order of axioms
// inside each, and tags failures with the repair index r and the axiom index i.
void expect_repairs(const std::vector<std::vector<owl::Axiom>>& got,
                    const std::vector<std::vector<std::string>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t r = 0; r < got.size(); ++r) {
    const auto expected = axioms(want[r]);
    ASSERT_EQ(got[r].size(), expected.size()) << r;
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_TRUE(owl::structurally_equal(got[r][i], expected[i])) << r << "/" << i;
  }
}

// Wraps logical axioms in a PreparedOntology with an empty non-logical part and the General
// fragment kind, so only the logical axioms can appear in repairs.
PreparedOntology prepared(std::vector<owl::Axiom> logical) { return PreparedOntology{{}, std::move(logical), reasoner::FragmentKind::General}; }

TEST(RepairTests, SmallestHittingSetFirstAndEveryConfirmedOneKept) {
  // Justifications {a, b} and {b, c}: minimal hitting sets {b} and {a, c}.
  const std::string a = "ClassAssertion(:A :i)", b = "ClassAssertion(:B :i)", c = "ClassAssertion(:C :i)";
  // The oracle treats a candidate as entailing exactly when it contains one of these two sets.
  SetOracle oracle{{axioms({a, b}), axioms({b, c})}};
  auto result = find_repairs(oracle, prepared(axioms({a, b, c})), kInconsistent, 10);
  ASSERT_TRUE(result.has_value());
  // {b} has size 1, so it comes before the size-2 set {a, c}. No confirmation fails, so nothing is
  // rejected.
  expect_repairs(result->repairs, {{b}, {a, c}});
  EXPECT_EQ(result->rejected, 0u);
}

TEST(RepairTests, EqualSizesComeInAxiomOrderAndTheCapHolds) {
  const auto logical = axioms({"SubClassOf(:B :Z)", "SubClassOf(:A :Z)", "SubClassOf(:A :B)"});
  // Justifications {A⊑B, B⊑Z} and {A⊑Z} give the hitting sets {A⊑Z, A⊑B} and {A⊑Z, B⊑Z}, both of
  // size 2.
  SetOracle oracle{{axioms({"SubClassOf(:A :B)", "SubClassOf(:B :Z)"}), axioms({"SubClassOf(:A :Z)"})}};
  const JustifyQuery az{QueryKind::Subclass, {iri("A"), iri("Z")}};
  auto result = find_repairs(oracle, prepared(logical), az, 10);
  ASSERT_TRUE(result.has_value());
  // Inside the first repair A⊑B comes before A⊑Z, although the logical list puts A⊑Z first, so the
  // listing follows the axiom ordering used by repair_order and not input position.
  expect_repairs(result->repairs,
                 {{"SubClassOf(:A :B)", "SubClassOf(:A :Z)"}, {"SubClassOf(:A :Z)", "SubClassOf(:B :Z)"}});
  // With max 1 only one of the two equal-size repairs survives.
  auto capped = find_repairs(oracle, prepared(logical), az, 1);
  ASSERT_TRUE(capped.has_value());
  EXPECT_EQ(capped->repairs.size(), 1u);
}

// The search runs the same way whatever the max, so the difference in oracle calls between max 0
// and max 1 is exactly the one confirmation of the single repair {ClassAssertion(:A :i)}.
TEST(RepairTests, ZeroMaxMakesNoConfirmationCall) {
  const auto logical = axioms({"ClassAssertion(:A :i)"});
  SetOracle oracle{{logical}};
  auto result = find_repairs(oracle, prepared(logical), kInconsistent, 0);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->repairs.empty());
  const std::uint64_t search_calls = oracle.calls;
  SetOracle again{{logical}};
  ASSERT_TRUE(find_repairs(again, prepared(logical), kInconsistent, 1).has_value());
  EXPECT_EQ(again.calls, search_calls + 1);
}

TEST(RepairTests, HittingSetThatLeavesTheQueryEntailedIsRejected) {
  // 101 one-axiom justifications: the search stops at 100, so the one hitting
  // set of those leaves the 101st in place and the confirmation rejects it.
  std::vector<std::string> texts;
  // The loop runs from 0 to kRepairJustificationCap inclusive, so it makes one more one-axiom
  // justification than the cap allows.
  for (std::uint64_t i = 0; i <= kRepairJustificationCap; ++i) texts.push_back("ClassAssertion(:C" + std::to_string(i) + " :i)");
  std::vector<std::vector<owl::Axiom>> each;
  for (const auto& t : texts) each.push_back(axioms({t}));
  SetOracle oracle{each};
  auto result = find_repairs(oracle, prepared(axioms(texts)), kInconsistent, 10);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->repairs.empty());
  // rejected counts hitting sets whose confirmation still found the query entailed, here the one
  // set built from the capped justifications.
  EXPECT_EQ(result->rejected, 1u);
}

TEST(RepairTests, NotEntailedAndTriviallyEntailedGiveNoRepairs) {
  const auto logical = axioms({"ClassAssertion(:A :i)"});
  // The oracle's only entailing set is not among the logical axioms, so the query never holds and
  // there is nothing to repair.
  SetOracle never{{axioms({"ClassAssertion(:B :i)"})}};
  auto none = find_repairs(never, prepared(logical), kInconsistent, 10);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->repairs.empty());
  // One empty entailing set: every candidate, even the empty one, entails the query, so no removal
  // can break it. That yields no repairs and, with no hitting set to confirm, nothing rejected.
  SetOracle always{{{}}};
  auto trivial = find_repairs(always, prepared(logical), kInconsistent, 10);
  ASSERT_TRUE(trivial.has_value());
  EXPECT_TRUE(trivial->repairs.empty());
  EXPECT_EQ(trivial->rejected, 0u);
}

TEST(RepairTests, ConfirmationErrorEndsTheSearch) {
  const auto logical = axioms({"ClassAssertion(:A :i)"});
  SetOracle counting{{logical}};
  ASSERT_TRUE(find_repairs(counting, prepared(logical), kInconsistent, 10).has_value());
  SetOracle failing{{logical}};
  // The counting run recorded how many calls a full run makes, and that count is used as the point
  // where the second run's oracle fails.
  failing.fail_at = counting.calls;  // the confirmation
  auto result = find_repairs(failing, prepared(logical), kInconsistent, 10);
  ASSERT_FALSE(result.has_value());
}

TEST(RepairTests, EveryTestEndsWithTheSearchConfirmationsToo) {
  // Justifications {a, b} and {b, c}; the confirmations come after the tree.
  const std::string a = "ClassAssertion(:A :i)", b = "ClassAssertion(:B :i)", c = "ClassAssertion(:C :i)";
  ExplanationOptions options;
  // The search budget is one hour (3,600,000 ms); the oracle records the end it was handed for
  // each call.
  options.search_ms = 3'600'000;
  SetOracle oracle{{axioms({a, b}), axioms({b, c})}, options};
  const Instant before = Clock::now();
  auto result = find_repairs(oracle, prepared(axioms({a, b, c})), kInconsistent, 10);
  const Instant after = Clock::now();
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->repairs.size(), 2u);
  // Every oracle call must have been given an end, one entry per call.
  ASSERT_EQ(oracle.ends.size(), oracle.calls);
  // One search from the call's start: the justifications' tests end 45
  // minutes after a moment inside the call, the last two, the confirmations,
  // an hour after it.
  for (std::size_t i = 0; i < oracle.ends.size(); ++i) {
    // The last two calls are the two confirmations and get the full 60 minutes; earlier calls,
    // from the justification tree, get 45 minutes, three quarters of the hour.
    const auto bound = i + 2 < oracle.ends.size() ? std::chrono::minutes(45) : std::chrono::minutes(60);
    ASSERT_TRUE(oracle.ends[i].has_value()) << i;
    // Bracketing by the clock before and after the call shows the ends are measured from a moment
    // inside the call.
    EXPECT_GE(*oracle.ends[i], before + bound) << i;
    EXPECT_LE(*oracle.ends[i], after + bound) << i;
  }
}

TEST(RepairTests, TheCallBudgetCountsTheConfirmations) {
  const std::string a = "ClassAssertion(:A :i)", b = "ClassAssertion(:B :i)", c = "ClassAssertion(:C :i)";
  SetOracle counting{{axioms({a, b}), axioms({b, c})}};
  ASSERT_TRUE(find_repairs(counting, prepared(axioms({a, b, c})), kInconsistent, 10).has_value());
  // One test fewer than the whole call takes: the last confirmation, {a, c}.
  ExplanationOptions options;
  // One call fewer than a full run, so the budget runs out before the last confirmation, that of
  // {a, c}.
  options.search_calls = counting.calls - 1;
  SetOracle oracle{{axioms({a, b}), axioms({b, c})}, options};
  // The trailing true lets the call still return a value here; it keeps the confirmed {b} and
  // marks the result undecided.
  auto result = find_repairs(oracle, prepared(axioms({a, b, c})), kInconsistent, 10, true);
  ASSERT_TRUE(result.has_value());
  expect_repairs(result->repairs, {{b}});
  EXPECT_TRUE(result->undecided);
}

TEST(RepairTests, UndeclaredQueryClassesGetRepairs) {
  const auto logical = axioms({"SubClassOf(:A :B)", "SubClassOf(:B :C)"});
  SetOracle oracle{{logical}};
  // This check refuses any candidate that lacks a class declaration for a query name. The logical
  // axioms declare nothing, so repairs appear only if find_repairs adds declarations for A and C
  // to the candidates it tests.
  oracle.check = [](const owl::AxiomSet& candidate, const JustifyQuery& query) -> std::optional<ReasonerError> {
    for (const std::string& name : query.names)
      if (!candidate.contains(owl::AnnotatedAxiom{owl::DeclareClass{owl::Class{owl::Iri(name)}}, {}}))
        return UnknownClass{name};
    return std::nullopt;
  };
  auto result = find_repairs(oracle, prepared(logical), JustifyQuery{QueryKind::Subclass, {iri("A"), iri("C")}}, 10);
  ASSERT_TRUE(result.has_value());
  // Removing either link of the chain A⊑B⊑C breaks A⊑C, so each axiom alone is a repair.
  expect_repairs(result->repairs, {{"SubClassOf(:A :B)"}, {"SubClassOf(:B :C)"}});
}

TEST(RepairTests, RepairOrderComparesSizeThenAxiomsPositionByPosition) {
  const auto ab = axioms({"SubClassOf(:A :B)"});
  const auto ab_az = axioms({"SubClassOf(:A :B)", "SubClassOf(:A :Z)"});
  const auto az_bz = axioms({"SubClassOf(:A :Z)", "SubClassOf(:B :Z)"});
  // Size decides first: the one-axiom repair sorts before the two-axiom one.
  EXPECT_TRUE(repair_order(ab, ab_az));
  EXPECT_FALSE(repair_order(ab_az, ab));
  // At equal size the first differing position decides: A⊑B sorts before A⊑Z.
  EXPECT_TRUE(repair_order(ab_az, az_bz));
  EXPECT_FALSE(repair_order(az_bz, ab_az));
  // Equal repairs are not less than each other, so the comparison stays a strict ordering usable
  // for sorting.
  EXPECT_FALSE(repair_order(ab_az, ab_az));
}

}  // namespace
}  // namespace kelmon::explain
