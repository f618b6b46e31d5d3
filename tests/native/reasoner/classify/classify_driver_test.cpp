/*
 * Checks the classify driver, piece by piece and end to end. The pieces are prep_deadline_pending,
 * the partial classification built when preparation runs out of time, and PendingPrecheck, which
 * runs a knowledge-base consistency check beside classification. End to end, classify_internal
 * runs on small functional-syntax ontologies and the tests check completeness, subclass answers
 * and stats counters. union_clash gives the same ontology with or without the assertion F(a), so
 * one loop compares an inconsistent knowledge base with a consistent one.
 */
#include "reasoner/classify/classify_driver.h"

#include <gtest/gtest.h>

#include <chrono>

#include "reasoner/classify/precheck.h"
#include "reasoner/classify/reportable_rows.h"
#include "core/convert/convert.h"
#include "owl/load.h"
#include "owl/test_files.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {
namespace {

TEST(PrepDeadlinePending, ConversionCountsAgainstTheLimitUnlessItUsedItUpOrTheOptionIsOff) {
  const Instant now = Clock::now();
  // With the option on, a fresh start under a 60s limit gives (true, false), and a start 2s back
  // against a 1s limit gives (false, true). With the option off, that second input gives (false,
  // false).
  EXPECT_EQ(prep_deadline_pending(now, std::chrono::seconds(60), true), std::make_pair(true, false));
  EXPECT_EQ(prep_deadline_pending(now - std::chrono::seconds(2), std::chrono::seconds(1), true),
            std::make_pair(false, true));
  EXPECT_EQ(prep_deadline_pending(now - std::chrono::seconds(2), std::chrono::seconds(1), false),
            std::make_pair(false, false));
}

using testing::reportable_rows;

TEST(PartialResult, IsNeverCompleteAndMarksRowZeroOnlyWhenThereAreRows) {
  sat::ElResult saturation;
  saturation.subsumers = sat::SubsumerTable(2);
  saturation.subsumers.insert(0, 0);
  saturation.subsumers.insert(0, 1);
  saturation.subsumers.insert(1, 1);
  const ReportableClasses two = reportable_rows(2);
  // Row 0's saturated subsumers are rows 0 and 1, and row 1's is row 1. The expired trace keeps
  // what saturation knows, so c0 ⊑ c1 holds, while marking the result partial with one timed-out
  // pair, recorded as (0, 0).
  Classification c = trace_prep_deadline_expired(two, rows_by_iri(two), saturation, "saturate", ClassifyOptions{}.dense_max, false);
  EXPECT_EQ(c.stats_ref().partial_result, 1);
  EXPECT_EQ(c.stats_ref().timed_out_pairs, 1u);
  EXPECT_EQ(c.stats_ref().undecided_pairs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}}));
  EXPECT_TRUE(c.is_subclass("c0", "c1"));
  EXPECT_FALSE(c.complete());
  const ReportableClasses none = reportable_rows(0);
  // With no rows, one timed-out pair is still counted, but there is no row to name, so
  // undecided_pairs stays empty.
  Classification e = trace_prep_deadline_expired(none, rows_by_iri(none), saturation, "from_internal", 0, false);
  EXPECT_EQ(e.stats_ref().timed_out_pairs, 1u);
  EXPECT_TRUE(e.stats_ref().undecided_pairs.empty());
}

InternalOntology convert(const char* text) {
  auto loaded = owl::parse_ontology_bytes(text, "ofn");
  return convert_ontology(loaded->axioms, read_core_options());
}

// Only the KB run sees the clash: a reaches F and, through the union, E.
constexpr const char* kUnionClash =
    "Prefix(:=<http://x/>)\nOntology(<http://x/o>\nSubClassOf(:A ObjectUnionOf(:C :D))\nSubClassOf(:C :E)\n"
    "SubClassOf(:D :E)\nDisjointClasses(:E :F)\nClassAssertion(:A :a)\n%s)\n";

std::string union_clash(bool clash) {
  std::string text(kUnionClash);
  // With clash, a is asserted in F as well, while A, the union and C or D already put it in E;
  // since E and F are disjoint, the knowledge base has a clash. Without clash the slot simply
  // disappears.
  text.replace(text.find("%s"), 2, clash ? "ClassAssertion(:F :a)\n" : "");
  return text;
}

TEST(PendingPrecheck, GivesTheSettledVerdictOrTheKbRunsOwn) {
  // A precheck that was never started answers with the verdict it was built with.
  PendingPrecheck idle(ConsistencyVerdict::Unknown);
  EXPECT_FALSE(idle.proved_inconsistent());
  EXPECT_EQ(idle.verdict(), ConsistencyVerdict::Unknown);
  for (bool clash : {true, false}) {
    InternalOntology ir = convert(union_clash(clash).c_str());
    const OntologyProfile profile(ir, KernelOptions{});
    PendingPrecheck run(ConsistencyVerdict::Unknown);
    // After start, verdict() gives the KB run's own answer in place of the Unknown it was built
    // with.
    run.start(profile, ClassifyOptions{});
    const ConsistencyVerdict expected = clash ? ConsistencyVerdict::Inconsistent : ConsistencyVerdict::Consistent;
    EXPECT_EQ(run.verdict(), expected);
    EXPECT_EQ(run.verdict(), expected);  // asked again, no second wait
    EXPECT_EQ(run.proved_inconsistent(), clash);
  }
}

// A model of the knowledge base found beside the run settles what the run
// has not: Consistent, whether the run stopped for it or had ended.
TEST(PendingPrecheck, AModelFoundBesideSettlesConsistentAndStopsTheRun) {
  PendingPrecheck idle(ConsistencyVerdict::Unknown);
  idle.settle_consistent();
  EXPECT_EQ(idle.verdict(), ConsistencyVerdict::Consistent);
  InternalOntology ir = convert(union_clash(false).c_str());
  const OntologyProfile profile(ir, KernelOptions{});
  PendingPrecheck run(ConsistencyVerdict::Unknown);
  run.start(profile, ClassifyOptions{});
  run.settle_consistent();
  EXPECT_EQ(run.verdict(), ConsistencyVerdict::Consistent);
  EXPECT_FALSE(run.proved_inconsistent());
}

TEST(ClassifyMain, AClashOnlyTheKbSeesGivesTheInconsistentAnswerWhileTheClassificationRunsBesideIt) {
  for (bool clash : {true, false}) {
    InternalOntology ir = convert(union_clash(clash).c_str());
    // The clash makes E ⊑ A hold too, which is false in the consistent ontology, and the result
    // still counts as complete.
    auto c = classify_internal(ir, ClassifyOptions{}, KernelOptions{}, std::nullopt, std::nullopt);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->stats_ref().inconsistent != 0, clash);
    EXPECT_TRUE(c->complete());
    EXPECT_TRUE(c->is_subclass("http://x/A", "http://x/E"));
    EXPECT_EQ(c->is_subclass("http://x/E", "http://x/A"), clash);
  }
}

TEST(ClassifyMain, AFragmentOntologyIsAnsweredBySaturationWithItsTimings) {
  InternalOntology ir = convert(
      "Prefix(:=<http://x/>)\nOntology(<http://x/o>\nSubClassOf(:A :B)\nSubClassOf(:B ObjectSomeValuesFrom(:r :C))\n)\n");
  // This ontology stays within what saturation decides, so not one class test runs, whether by
  // shortcut or by tableau.
  auto c = classify_internal(ir, ClassifyOptions{}, KernelOptions{}, std::nullopt, std::nullopt);
  ASSERT_TRUE(c.has_value());
  EXPECT_TRUE(c->complete());
  EXPECT_TRUE(c->is_subclass("http://x/A", "http://x/B"));
  EXPECT_EQ(c->stats_ref().fragment_kind, FragmentKind::Saturation);
  EXPECT_EQ(c->stats_ref().class_test_shortcut + c->stats_ref().class_test_tableau, 0u);
}

TEST(ClassifyMain, ADeadlineAlreadyPassedLeavesEveryRowUndecided) {
  InternalOntology ir = convert(
      "Prefix(:=<http://x/>)\nOntology(<http://x/o>\nSubClassOf(:A ObjectUnionOf(:C :D))\nSubClassOf(:C :B)\n"
      "SubClassOf(:D :B)\n)\n");
  ClassifyOptions options;
  options.prep_deadline = false;  // keep the saturation whole
  // The deadline passed a second ago, so each class gets at least one timed-out pair, and every
  // timed-out pair is listed as undecided.
  auto c = classify_internal(ir, options, KernelOptions{}, std::nullopt, Clock::now() - std::chrono::seconds(1));
  ASSERT_TRUE(c.has_value());
  EXPECT_FALSE(c->complete());
  EXPECT_GE(c->stats_ref().timed_out_pairs, c->classes().size());
  EXPECT_EQ(c->stats_ref().timed_out_pairs, c->stats_ref().undecided_pairs.size());
  EXPECT_TRUE(c->is_subclass("http://x/C", "http://x/B"));  // from saturation, never lost
}

}  // namespace
// Where no hypertableau model can speak for the ontology, the tableau tests
// a pair first, and a pair it decides gets no hypertableau run. The counts and
// nominals of nominal_counts_inverse_pairs.ofn leave its clause set inexact
// (the tableau decides every pair); the union below has an exact one, whose
// pairs get runs.
TEST(ClassifyMain, TheTableauGoesFirstWhereNoHypertableauModelCounts) {
  struct Case {
    std::string text;
    bool runs;
    std::vector<std::pair<const char*, const char*>> subsumed, not_subsumed;
  };
  const std::string g = "http://ex.org/g#";
  const std::vector<Case> cases = {
      {owl::fixture("nominal_counts_inverse_pairs.ofn"), false,
       {{"D", "A"}, {"D", "F"}, {"A", "F"}, {"F", "A"}},
       {{"A", "B"}, {"A", "D"}, {"C", "E"}, {"E", "C"}, {"G", "A"}}},
      {"Prefix(:=<http://ex.org/g#>)\nOntology(<http://ex.org/o>\nSubClassOf(:A ObjectUnionOf(:C :D))\n"
       "SubClassOf(:C :E)\nSubClassOf(:D ObjectSomeValuesFrom(:r :E))\nSubClassOf(:C ObjectSomeValuesFrom(:r :F))\n"
       "SubClassOf(:D ObjectSomeValuesFrom(:r :F))\n)\n",
       true, {{"C", "E"}}, {{"A", "E"}, {"D", "E"}, {"A", "C"}}},
  };
  for (const Case& c : cases) {
    InternalOntology ir = convert(c.text.c_str());
    auto result = classify_internal(ir, ClassifyOptions{}, KernelOptions{}, std::nullopt, std::nullopt);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->complete());
    // hyper_pair_runs shows which path ran: zero where the tableau decides every pair, above zero
    // for the union ontology.
    EXPECT_EQ(result->stats_ref().hyper_pair_runs > 0, c.runs) << result->stats_ref().hyper_pair_runs;
    for (auto [sub, sup] : c.subsumed) EXPECT_TRUE(result->is_subclass(g + sub, g + sup)) << sub << " ⊑ " << sup;
    for (auto [sub, sup] : c.not_subsumed) EXPECT_FALSE(result->is_subclass(g + sub, g + sup)) << sub << " ⊑ " << sup;
  }
}

}  // namespace kelmon::reasoner
