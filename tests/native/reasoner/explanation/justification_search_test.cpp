/*
 * Tests the justification searches against a `SetOracle` whose entailments are fixed sets of
 * axioms. The tests check the order of results, the cap on their number, and the module sent to
 * the oracle with its fall-back to all axioms. They also check that the first oracle error ends a
 * search, that duplicate axioms count once, and that undeclared query classes get declared.
 * Finally they cover the global saturation oracle mode, switched on only for inconsistency queries
 * and always put back, and the call budget that bounds one search.
 */
#include "reasoner/explanation/justification_search.h"

#include <gtest/gtest.h>

#include "explain_support.h"
#include "reasoner/explanation/candidates.h"
#include "reasoner/explanation/oracle_mode.h"

namespace kelmon::explain {
namespace {

using testing::axiom;
using testing::axioms;
using testing::iri;
using testing::SetOracle;

// The subclass query `A ⊑ Z`, and the inconsistency query, which names no class.
const JustifyQuery kAZ{QueryKind::Subclass, {iri("A"), iri("Z")}};
const JustifyQuery kInconsistent{QueryKind::Inconsistent, {}};

// Position-by-position structural comparison, so the order of the returned axioms is checked too.
void expect_axioms(const std::vector<owl::Axiom>& got, const std::vector<std::string>& want) {
  const auto expected = axioms(want);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(owl::structurally_equal(got[i], expected[i])) << i;
}

// Two justifications of A ⊑ Z: the direct axiom and the chain through B.
struct TwoWays : ::testing::Test {
  // No non-logical axioms. The logical axioms put `B ⊑ Z` first and the unrelated `X ⊑ Y` second,
  // which the module tests rely on.
  std::vector<owl::Axiom> non_logical;
  std::vector<owl::Axiom> logical =
      axioms({"SubClassOf(:B :Z)", "SubClassOf(:X :Y)", "SubClassOf(:A :Z)", "SubClassOf(:A :B)"});
  // Entails `A ⊑ Z` when a candidate holds the chain or the direct axiom.
  SetOracle oracle{{axioms({"SubClassOf(:A :B)", "SubClassOf(:B :Z)"}), axioms({"SubClassOf(:A :Z)"})}};
};

TEST_F(TwoWays, OneJustificationInAxiomOrder) {
  auto j = find_justification(oracle, non_logical, logical, kAZ);
  ASSERT_TRUE(j.has_value());
  ASSERT_TRUE(j->has_value());
  // The single search settles on the direct axiom, not on the two-axiom chain.
  expect_axioms(**j, {"SubClassOf(:A :Z)"});
}

TEST_F(TwoWays, AllJustificationsInTheOrderFound) {
  auto all = find_all_justifications(oracle, non_logical, logical, kAZ, 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 2u);
  expect_axioms((*all)[0], {"SubClassOf(:A :Z)"});
  // The chain lists `A ⊑ B` before `B ⊑ Z`, unlike their order in `logical`.
  expect_axioms((*all)[1], {"SubClassOf(:A :B)", "SubClassOf(:B :Z)"});
}

TEST_F(TwoWays, CapStopsTheTreeAndZeroMakesNoSearch) {
  auto one = find_all_justifications(oracle, non_logical, logical, kAZ, 1);
  ASSERT_TRUE(one.has_value());
  ASSERT_EQ(one->size(), 1u);
  // The copy carries the count of earlier calls, so it is reset before counting.
  SetOracle counting = oracle;
  counting.calls = 0;
  auto none = find_all_justifications(counting, non_logical, logical, kAZ, 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  // A cap of 0 still checks once that the module entails the query, then searches nothing.
  EXPECT_EQ(counting.calls, 1u);  // the module's entailment check only
}

TEST_F(TwoWays, ModuleLeavesOutAxiomsOfOtherNames) {
  ASSERT_TRUE(find_justification(oracle, non_logical, logical, kAZ).has_value());
  // Module of 5: declarations of A and Z plus `A ⊑ Z`, `A ⊑ B` and `B ⊑ Z`.
  EXPECT_EQ(oracle.sizes.front(), 2u + 3u);  // declarations of A and Z; X ⊑ Y is not in the module
}

TEST_F(TwoWays, NoModuleOptionAsksAllAxioms) {
  ExplanationOptions no_module;
  no_module.no_module = true;
  SetOracle whole{{axioms({"SubClassOf(:A :B)", "SubClassOf(:B :Z)"}), axioms({"SubClassOf(:A :Z)"})}, no_module};
  ASSERT_TRUE(find_justification(whole, non_logical, logical, kAZ).has_value());
  // Without the module the first candidate holds all 4 logical axioms plus the 2 declarations.
  EXPECT_EQ(whole.sizes.front(), 2u + 4u);
}

TEST_F(TwoWays, ModuleThatMissesTheEntailmentFallsBackToAllAxiomsWithOneDebugLine) {
  ExplanationOptions debug;
  debug.debug = true;
  // This oracle entails only with `X ⊑ Y`, which the module drops, so its check fails. The search
  // then retries with all 4 axioms and, with `debug` on, prints the module size once.
  SetOracle outside{{axioms({"SubClassOf(:X :Y)"})}, debug};
  ::testing::internal::CaptureStderr();
  auto j = find_justification(outside, non_logical, logical, kAZ);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "# justify ⊥-module: 3 of 4 logical axioms\n");
  ASSERT_TRUE(j.has_value() && j->has_value());
  expect_axioms(**j, {"SubClassOf(:X :Y)"});
}

TEST_F(TwoWays, NotEntailedGivesNoneAndEmptyLists) {
  const JustifyQuery query{QueryKind::Subclass, {iri("Z"), iri("A")}};
  SetOracle never{{axioms({"SubClassOf(:Z :A)"})}};
  auto j = find_justification(never, non_logical, logical, query);
  ASSERT_TRUE(j.has_value());
  EXPECT_FALSE(j->has_value());
  // Both the module and the whole set fail, which answers "not entailed" as an empty optional and
  // not as an error.
  EXPECT_EQ(never.calls, 2u);  // module, then all axioms
  auto all = find_all_justifications(never, non_logical, logical, query, 10);
  ASSERT_TRUE(all.has_value());
  EXPECT_TRUE(all->empty());
}

TEST_F(TwoWays, FirstOracleErrorEndsTheSearch) {
  // Whatever call fails, first, second or fourth, the error comes out as `NoVerdict` and the full
  // search makes no call after it.
  for (std::uint64_t at : {1u, 2u, 4u}) {
    SetOracle failing = oracle;
    failing.fail_at = at;
    auto j = find_justification(failing, non_logical, logical, kAZ);
    ASSERT_FALSE(j.has_value()) << at;
    EXPECT_TRUE(std::holds_alternative<NoVerdict>(j.error()));
    SetOracle failing_all = oracle;
    failing_all.fail_at = at;
    auto all = find_all_justifications(failing_all, non_logical, logical, kAZ, 10);
    ASSERT_FALSE(all.has_value()) << at;
    EXPECT_EQ(failing_all.calls, at);
  }
}

TEST(JustificationSearchTests, NonLogicalAxiomsAloneGiveOneEmptyJustification) {
  // One empty set entails every candidate, so the justification needs no logical axiom.
  SetOracle always{{{}}};
  const auto logical = axioms({"SubClassOf(:A :B)"});
  auto j = find_justification(always, {}, logical, kAZ);
  ASSERT_TRUE(j.has_value() && j->has_value());
  EXPECT_TRUE((*j)->empty());
  auto all = find_all_justifications(always, {}, logical, kAZ, 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 1u);
  EXPECT_TRUE((*all)[0].empty());
}

TEST(JustificationSearchTests, SingleCandidateNeedsNoQuickXplain) {
  SetOracle oracle{{axioms({"SubClassOf(:A :Z)"})}};
  auto j = find_justification(oracle, {}, axioms({"SubClassOf(:A :Z)"}), kAZ);
  ASSERT_TRUE(j.has_value() && j->has_value());
  expect_axioms(**j, {"SubClassOf(:A :Z)"});
  // With one candidate, the background alone failing proves the axiom is needed, so two calls
  // suffice.
  EXPECT_EQ(oracle.calls, 2u);  // module, then the background alone
}

TEST(JustificationSearchTests, TwoDisjointJustificationsBothFoundAndTheGrandchildIsNotEntailed) {
  // `C:a` is in no entailing set, so once the tree has removed both `A:a` and `B:a`, what is left
  // is not entailed and the search stops with two.
  const auto logical = axioms({"ClassAssertion(:A :a)", "ClassAssertion(:B :a)", "ClassAssertion(:C :a)"});
  SetOracle oracle{{axioms({"ClassAssertion(:A :a)"}), axioms({"ClassAssertion(:B :a)"})}};
  auto all = find_all_justifications(oracle, {}, logical, kInconsistent, 5);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 2u);
  expect_axioms((*all)[0], {"ClassAssertion(:A :a)"});
  expect_axioms((*all)[1], {"ClassAssertion(:B :a)"});
}

TEST(JustificationSearchTests, CopiesOfOneAxiomCountAsOne) {
  // The two copies of `A ⊑ Z` yield one justification, so only 2 results come back.
  const auto logical = axioms({"SubClassOf(:A :Z)", "SubClassOf(:A :Z)", "SubClassOf(:A :B)", "SubClassOf(:B :Z)"});
  SetOracle oracle{{axioms({"SubClassOf(:A :B)", "SubClassOf(:B :Z)"}), axioms({"SubClassOf(:A :Z)"})}};
  auto all = find_all_justifications(oracle, {}, logical, kAZ, 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 2u);
  expect_axioms((*all)[1], {"SubClassOf(:A :B)", "SubClassOf(:B :Z)"});
}

// Every oracle call of an inconsistency search sees `SaturationOnly`, and saturation is asked
// once. The global mode is back to `FullTests` after success and after the error at call 2.
TEST(JustificationSearchTests, SaturationModeHoldsDuringAnInconsistencySearchAndIsPutBack) {
  const auto logical = axioms({"ClassAssertion(:A :a)", "ClassAssertion(:B :a)"});
  SetOracle oracle{{logical}};
  oracle.saturation_inconsistent = true;
  ASSERT_EQ(saturation_oracle_mode(), OracleMode::FullTests);
  auto all = find_all_justifications(oracle, {}, logical, kInconsistent, 10);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->size(), 1u);
  EXPECT_EQ(oracle.saturation_calls, 1u);
  for (auto m : oracle.modes) EXPECT_EQ(m, OracleMode::SaturationOnly);
  EXPECT_EQ(saturation_oracle_mode(), OracleMode::FullTests);

  SetOracle failing{{logical}};
  failing.saturation_inconsistent = true;
  failing.fail_at = 2;
  EXPECT_FALSE(find_justification(failing, {}, logical, kInconsistent).has_value());
  EXPECT_EQ(saturation_oracle_mode(), OracleMode::FullTests);  // also after an error
}

// With the saturation oracle switched off, or with a subclass query, the mode stays at full tests
// and saturation is never asked. With `trace` on, an inconsistency query prints one line when the
// mode is enabled.
TEST(JustificationSearchTests, SaturationModeNeedsAnInconsistencyQueryAndTheOption) {
  const auto logical = axioms({"SubClassOf(:A :Z)"});
  ExplanationOptions off;
  off.sat_oracle = false;
  SetOracle full_tests{{logical}, off};
  full_tests.saturation_inconsistent = true;
  ASSERT_TRUE(find_justification(full_tests, {}, logical, kInconsistent).has_value());
  EXPECT_EQ(full_tests.saturation_calls, 0u);
  for (auto m : full_tests.modes) EXPECT_EQ(m, OracleMode::FullTests);
  ExplanationOptions traced;
  traced.trace = true;
  SetOracle oracle{{logical}, traced};
  oracle.saturation_inconsistent = true;
  ASSERT_TRUE(find_justification(oracle, {}, logical, kAZ).has_value());
  EXPECT_EQ(oracle.saturation_calls, 0u);
  for (auto m : oracle.modes) EXPECT_EQ(m, OracleMode::FullTests);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(find_justification(oracle, {}, logical, kInconsistent).has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[justify-trace] saturation oracle ENABLED (full inconsistency is saturation-detected)\n");
  EXPECT_EQ(oracle.modes.back(), OracleMode::SaturationOnly);
  EXPECT_EQ(saturation_oracle_mode(), OracleMode::FullTests);
}

// The search restores the mode it found, not `FullTests`. The mode is reset afterwards because the
// tests above assume `FullTests` at their start.
TEST(JustificationSearchTests, PreviousModeIsWhatComesBack) {
  const auto logical = axioms({"ClassAssertion(:A :a)"});
  SetOracle oracle{{logical}};
  oracle.saturation_inconsistent = true;
  set_saturation_oracle_mode(OracleMode::SaturationOnly);
  ASSERT_TRUE(find_justification(oracle, {}, logical, kInconsistent).has_value());
  EXPECT_EQ(saturation_oracle_mode(), OracleMode::SaturationOnly);
  set_saturation_oracle_mode(OracleMode::FullTests);
}

// The kernel's behaviour for names a candidate does not know.
std::optional<ReasonerError> unknown_class(const owl::AxiomSet& candidate, const JustifyQuery& query) {
  // Mimics the kernel: every query name other than `owl:Thing` needs a class declaration in the
  // candidate, or the first name without one gives `UnknownClass`.
  for (const std::string& name : query.names) {
    if (name == "http://www.w3.org/2002/07/owl#Thing") continue;
    const owl::AnnotatedAxiom declared{owl::DeclareClass{owl::Class{owl::Iri(name)}}, {}};
    if (!candidate.contains(declared)) return UnknownClass{name};
  }
  return std::nullopt;
}

TEST(JustificationSearchTests, UndeclaredQueryClassesAreDeclaredForEveryCandidate) {
  // No axiom declares A or C, so the search succeeds only because it adds their declarations to
  // each candidate.
  const auto logical = axioms({"SubClassOf(:A :B)", "SubClassOf(:B :C)"});
  SetOracle oracle{{logical}};
  oracle.check = unknown_class;
  const JustifyQuery ac{QueryKind::Subclass, {iri("A"), iri("C")}};
  auto j = find_justification(oracle, {}, logical, ac);
  ASSERT_TRUE(j.has_value() && j->has_value());
  expect_axioms(**j, {"SubClassOf(:A :B)", "SubClassOf(:B :C)"});

  const JustifyQuery unused{QueryKind::Subclass, {iri("A"), iri("Nowhere")}};
  auto missing = find_justification(oracle, {}, logical, unused);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), ReasonerError(UnknownClass{iri("Nowhere")}));

  // The never-entailing oracle returns "not entailed" without error, since `owl:Thing` needs no
  // declaration.
  const JustifyQuery top{QueryKind::Subclass, {iri("A"), "http://www.w3.org/2002/07/owl#Thing"}};
  SetOracle never{{}};
  never.check = unknown_class;
  auto through_top = find_justification(never, {}, logical, top);
  ASSERT_TRUE(through_top.has_value());
  EXPECT_FALSE(through_top->has_value());
  // Declaration of A plus the 2 logical axioms; `owl:Thing` gets no declaration.
  EXPECT_EQ(never.sizes.front(), 3u);  // A declared, owl:Thing not
}

// A justification among eight candidates takes QuickXplain several tests; one
// test short of them the search stops there and cannot answer.
TEST(JustificationSearchTests, OneJustificationRunsUnderTheCallBudget) {
  // Three chain axioms lead from A to Z; the five `X ⊑ Y` axioms are noise that QuickXplain must
  // test its way past.
  const auto logical = axioms({"SubClassOf(:A :B)", "SubClassOf(:B :C)", "SubClassOf(:C :Z)", "SubClassOf(:X1 :Y)",
                               "SubClassOf(:X2 :Y)", "SubClassOf(:X3 :Y)", "SubClassOf(:X4 :Y)", "SubClassOf(:X5 :Y)"});
  const auto chain = axioms({"SubClassOf(:A :B)", "SubClassOf(:B :C)", "SubClassOf(:C :Z)"});
  SetOracle counting{{chain}};
  auto whole = find_justification(counting, {}, logical, kAZ);
  ASSERT_TRUE(whole.has_value() && whole->has_value());
  expect_axioms(**whole, {"SubClassOf(:A :B)", "SubClassOf(:B :C)", "SubClassOf(:C :Z)"});
  ASSERT_GT(counting.calls, 2u);
  for (const std::uint64_t spare : {0, 1}) {
    ExplanationOptions options;
    // If the unbounded search took n calls, a budget of n − 1 ends in `NoVerdict` and a budget of
    // n finds the 3-axiom chain; calls never exceed either budget.
    options.search_calls = counting.calls - 1 + spare;
    SetOracle oracle{{chain}, options};
    auto found = find_justification(oracle, {}, logical, kAZ);
    EXPECT_LE(oracle.calls, options.search_calls) << spare;
    if (spare == 0) {
      ASSERT_FALSE(found.has_value());
      EXPECT_TRUE(std::holds_alternative<NoVerdict>(found.error()));
    } else {
      ASSERT_TRUE(found.has_value() && found->has_value());
      EXPECT_EQ(found->value().size(), 3u);
    }
  }
}

}  // namespace
}  // namespace kelmon::explain
