/*
 * Tests compute_class_label, which runs the hypertableau engine for one class of a prepared
 * reasoner. It returns LabelSat (the class ids holding at the root, including the probe, plus the
 * matched definitions and an entailed flag), LabelUnsat, or LabelNoVerdict. Labelled converts a
 * functional-syntax body and prepares a reasoner from the kernel options read at that moment.
 * ScopedSwitch values must therefore be set before a Labelled is built, because switches changed
 * later do not affect it. label_entails and hyper_pair_verdict are checked against the same
 * labels, including cases where the clause set is inexact (sat_exact false) and the verdict must
 * be withheld.
 */
#include "reasoner/kernel/class_label.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"
#include "reasoner/classify/kernel_queries.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;
using kelmon::testing::ScopedSwitch;

// A ⊑ B and A ⊑ ∃s.C with s ⊑ r fulfil D's definition B ⊓ ∃r.C with no choice, so A ⊑ D holds. V
// needs an r-successor that is both C and E, which are disjoint, so V is unsatisfiable.
constexpr const char* kDefinition =
    "EquivalentClasses(:D ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C))) "
    "SubClassOf(:A :B) SubClassOf(:A ObjectSomeValuesFrom(:s :C)) SubObjectPropertyOf(:s :r) "
    "SubClassOf(:V ObjectSomeValuesFrom(:r :C)) SubClassOf(:V ObjectAllValuesFrom(:r :E)) DisjointClasses(:C :E)";
// D's definition holds in the model that picks B, but A ⊑ D is not entailed.
constexpr const char* kBranching =
    "EquivalentClasses(:D ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C))) "
    "SubClassOf(:A ObjectUnionOf(:B :F)) SubClassOf(:A ObjectSomeValuesFrom(:r :C))";

struct Labelled {
  InternalOntology ir;
  std::unique_ptr<PreparedReasoner> prepared;

  // The options are read here, so the switches in scope at construction fix this reasoner's mode.
  explicit Labelled(const char* body) : ir(convert_ofn(body)) { prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt); }
  ClassId id(const char* name) const { return class_id(ir, name); }
  // Runs with no deadline.
  ClassLabel label(const char* name) const { return compute_class_label(*prepared, id(name), std::nullopt); }
};

// Sorts the set so that labels from different runs compare regardless of iteration order.
std::vector<std::uint32_t> sorted_label(const ClassLabel& label) {
  const auto& set = std::get<LabelSat>(label).label;
  std::vector<std::uint32_t> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

// A nullopt field leaves that switch at its current setting.
struct ModeCase {
  const char* name;
  std::optional<std::string> amortize;
  std::optional<std::string> seed;
};

class LabelModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LabelModes, LabelsHoldTheEntailedClassesAndTheProbe) {
  ScopedSwitch amortize(SwitchId::ClassifyLabelsAmortize, GetParam().amortize);
  ScopedSwitch seed(SwitchId::SatSeed, GetParam().seed);
  Labelled x(kDefinition);
  const ClassLabel a = x.label("A");
  ASSERT_TRUE(std::holds_alternative<LabelSat>(a)) << label_name(a);
  const auto& set = std::get<LabelSat>(a).label;
  // C belongs to A's r-successor, not to the root node, so it is absent from the root's label.
  for (const char* c : {"A", "B", "D"}) EXPECT_TRUE(set.contains(x.id(c).v)) << c;
  EXPECT_FALSE(set.contains(x.id("C").v));
  EXPECT_TRUE(set.contains(x.prepared->hyper_set()->probe_id));
  EXPECT_EQ(std::get<LabelSat>(a).matched_definitions, std::vector<std::uint32_t>{x.id("D").v});
  EXPECT_TRUE(std::holds_alternative<LabelUnsat>(x.label("V")));
}

// Covers the default mode, an empty switch value (expected to behave as engaged), "0" for a full
// rebuild, and that rebuild with the seed switch also off. The name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(Table, LabelModes,
                         ::testing::Values(ModeCase{"engaged", std::nullopt, std::nullopt},
                                           ModeCase{"engaged_empty_value", "", std::nullopt},
                                           ModeCase{"full_rebuild", "0", std::nullopt},
                                           ModeCase{"full_rebuild_shared_index", "0", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each engaged label comes from x, prepared with the default switches. y is prepared inside the
// loop while both switches are "0", and those switches end with each iteration.
TEST(ClassLabel, FullRebuildAndEngagedGiveTheSameLabel) {
  Labelled x(kDefinition);
  for (const char* c : {"A", "B", "C", "D"}) {
    const ClassLabel engaged = x.label(c);
    ScopedSwitch full(SwitchId::ClassifyLabelsAmortize, "0");
    ScopedSwitch seed(SwitchId::SatSeed, "0");
    Labelled y(kDefinition);
    EXPECT_EQ(sorted_label(engaged), sorted_label(y.label(c))) << c;
  }
}

// Turning the switch off empties matched_definitions even without branching. In kBranching, A's
// model can satisfy D, but because the run branched the match is not reported.
TEST(ClassLabel, MatchedDefinitionsAreEmptyWhenSwitchedOffOrWhenTheRunBranched) {
  {
    ScopedSwitch off(SwitchId::ClassifyMatchedDefinitions, "0");
    Labelled x(kDefinition);
    EXPECT_TRUE(std::get<LabelSat>(x.label("A")).matched_definitions.empty());
  }
  Labelled x(kBranching);
  const ClassLabel a = x.label("A");
  ASSERT_TRUE(std::holds_alternative<LabelSat>(a));
  EXPECT_TRUE(std::get<LabelSat>(a).matched_definitions.empty());
}

struct EntailedCase {
  const char* name;
  const char* ontology;
  bool entailed;                     // the run never branched
  std::vector<const char*> proven;   // in the label and proved by it
  std::vector<const char*> guessed;  // at most one of these is in the label, and not proved by it
};

// The "definition" case never branches. The "disjunction" case picks B or F for A, so only A
// itself is proved.
class LabelEntailment : public ::testing::TestWithParam<EntailedCase> {};

TEST_P(LabelEntailment, ALabelProvesOnlyWhatRestsOnNoChoice) {
  const EntailedCase& c = GetParam();
  Labelled x(c.ontology);
  const ClassLabel a = x.label("A");
  ASSERT_TRUE(std::holds_alternative<LabelSat>(a)) << label_name(a);
  const LabelSat& sat = std::get<LabelSat>(a);
  EXPECT_EQ(sat.entailed, c.entailed);
  for (const char* name : c.proven) {
    EXPECT_TRUE(sat.label.contains(x.id(name).v)) << name;
    EXPECT_TRUE(label_entails(a, x.id(name).v)) << name;
  }
  int guessed_in_label = 0;
  for (const char* name : c.guessed) {
    guessed_in_label += sat.label.contains(x.id(name).v) ? 1 : 0;
    EXPECT_FALSE(label_entails(a, x.id(name).v)) << name;
  }
  // When there are alternatives, the model holds exactly one of them.
  EXPECT_EQ(guessed_in_label, c.guessed.empty() ? 0 : 1);
  EXPECT_FALSE(label_entails(a, x.id("C").v));
  // Labels that are not LabelSat entail nothing by this call.
  EXPECT_FALSE(label_entails(LabelUnsat{}, x.id("A").v));
  EXPECT_FALSE(label_entails(LabelNoVerdict{}, x.id("A").v));
}

// forced_merge: the two r-successors must be merged (r is functional), one way only, so no branch.
// choice_below: the branch is taken at the successor; the root's K comes back over the inverse edge
// only in the model that picks B there.
INSTANTIATE_TEST_SUITE_P(
    Table, LabelEntailment,
    ::testing::Values(EntailedCase{"definition", kDefinition, true, {"A", "B", "D"}, {}},
                      EntailedCase{"disjunction", kBranching, false, {"A"}, {"B", "F"}},
                      EntailedCase{"forced_merge",
                                   "FunctionalObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
                                   "SubClassOf(:A ObjectSomeValuesFrom(:r :E)) "
                                   "EquivalentClasses(:D ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :E))) "
                                   "Declaration(Class(:C))",
                                   true,
                                   {"A", "D"},
                                   {}},
                      EntailedCase{"choice_below",
                                   "SubClassOf(:A :G) SubClassOf(:A ObjectSomeValuesFrom(:r :E)) "
                                   "SubClassOf(:E ObjectUnionOf(:B :F)) "
                                   "SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:r) :K)) "
                                   "SubClassOf(:F ObjectAllValuesFrom(ObjectInverseOf(:r) :L)) "
                                   "Declaration(Class(:C))",
                                   false,
                                   {"A", "G"},
                                   {"K", "L"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClassLabel, ARunCutByItsDeadlineSaysSo) {
  Labelled x(kDefinition);
  // A deadline that is already a second in the past cuts the run, and the verdict carries
  // out_of_time.
  const ClassLabel cut = compute_class_label(*x.prepared, x.id("A"), Clock::now() - std::chrono::seconds(1));
  ASSERT_TRUE(std::holds_alternative<LabelNoVerdict>(cut)) << label_name(cut);
  EXPECT_TRUE(std::get<LabelNoVerdict>(cut).out_of_time);
}

TEST(ClassLabel, NoClauseSetMeansNoVerdict) {
  // With the hypertableau switched off there is no clause set. Every label, even V's, is then
  // LabelNoVerdict, and out_of_time stays false.
  ScopedSwitch off(SwitchId::Hypertableau, "0");
  Labelled x(kDefinition);
  EXPECT_EQ(x.prepared->hyper_set(), nullptr);
  EXPECT_TRUE(std::holds_alternative<LabelNoVerdict>(x.label("A")));
  EXPECT_FALSE(std::get<LabelNoVerdict>(x.label("A")).out_of_time);
  EXPECT_TRUE(std::holds_alternative<LabelNoVerdict>(x.label("V")));
}

TEST(ClassLabel, AModelOfInexactClausesIsNoVerdictButAClosedRunStillCounts) {
  // A number restriction over a data-value key: with the switch off the clauses leave it out.
  ScopedSwitch counts(SwitchId::KeyCountClauses, "0");
  Labelled x(
      "SubClassOf(:A DataMaxCardinality(1 :d xsd:integer)) SubClassOf(:V ObjectSomeValuesFrom(:r :C)) "
      "SubClassOf(:V ObjectAllValuesFrom(:r :E)) DisjointClasses(:C :E)");
  // The cardinality is left out of the clauses, so a model of A proves nothing and A gets no
  // verdict. V's clash does not involve the omitted axiom, so V still closes as unsatisfiable.
  ASSERT_FALSE(x.prepared->hyper_set()->sat_exact);
  EXPECT_TRUE(std::holds_alternative<LabelNoVerdict>(x.label("A")));
  EXPECT_TRUE(std::holds_alternative<LabelUnsat>(x.label("V")));
  // A hypertableau model of such clauses is no answer for a pair either.
  EXPECT_EQ(hyper_pair_verdict(*x.prepared, x.id("A"), x.id("C"), std::nullopt), HyperVerdict::NotRun);
  EXPECT_EQ(hyper_pair_verdict(*x.prepared, x.id("V"), x.id("A"), std::nullopt), HyperVerdict::Closed);
}

TEST(ClassLabel, CountsOverDataValuesAreClausesButValuesToldApartGiveNoModel) {
  // At most one integer is a clause and its models are models; two integers need
  // two different values, which no clause says.
  Labelled x(
      "SubClassOf(:A DataMaxCardinality(1 :d xsd:integer)) SubClassOf(:B DataMinCardinality(2 :d xsd:integer)) "
      "Declaration(Class(:C))");
  // The clauses are exact, yet B's model would need two distinct integer values. B therefore gets
  // no verdict, and its pair is NotRun.
  ASSERT_TRUE(x.prepared->hyper_set()->sat_exact);
  EXPECT_TRUE(std::holds_alternative<LabelSat>(x.label("A")));
  EXPECT_TRUE(std::holds_alternative<LabelNoVerdict>(x.label("B")));
  EXPECT_EQ(hyper_pair_verdict(*x.prepared, x.id("A"), x.id("C"), std::nullopt), HyperVerdict::Model);
  EXPECT_EQ(hyper_pair_verdict(*x.prepared, x.id("B"), x.id("C"), std::nullopt), HyperVerdict::NotRun);
}

TEST(ClassLabel, NodesOfOneNominalAreOneElement) {
  // A's r- and s-successors are both the individual a, so a is B and A ⊑ D.
  ScopedSwitch seed(SwitchId::SatSeed, "0");
  // With the seed switch off, the r- and s-successors are both nominal a and are treated as one
  // element. That element is B, so D's definition holds.
  Labelled x(
      "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectOneOf(:a))) "
      "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectIntersectionOf(ObjectOneOf(:a) :B))) "
      "EquivalentClasses(:D ObjectSomeValuesFrom(:r :B)) Declaration(Class(:F))");
  ASSERT_TRUE(x.prepared->hyper_set()->sat_exact);
  const ClassLabel a = x.label("A");
  ASSERT_TRUE(std::holds_alternative<LabelSat>(a)) << label_name(a);
  EXPECT_TRUE(std::get<LabelSat>(a).label.contains(x.id("D").v));
  // Closed means no model exists, so A ⊑ D. For A and F a model is found, so A ⊑ F does not
  // follow.
  EXPECT_EQ(hyper_pair_verdict(*x.prepared, x.id("A"), x.id("D"), std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(hyper_pair_verdict(*x.prepared, x.id("A"), x.id("F"), std::nullopt), HyperVerdict::Model);
}

TEST(ClassLabel, PairVerdictsOfExactClauses) {
  Labelled x(kDefinition);
  EXPECT_EQ(hyper_pair_verdict(*x.prepared, x.id("A"), x.id("D"), std::nullopt), HyperVerdict::Closed);
  // B alone need not have an r-successor in C, so a model without D exists.
  EXPECT_EQ(hyper_pair_verdict(*x.prepared, x.id("B"), x.id("D"), std::nullopt), HyperVerdict::Model);
}

TEST(ClassLabel, ModeLinesArePrintedOncePerProcess) {
  // The mark switch prints the label mode to stderr.
  ScopedSwitch mark(SwitchId::LabelAmortizeMark, "1");
  Labelled x(kDefinition);
  ::testing::internal::CaptureStderr();
  x.label("A");
  x.label("B");
  {
    // The mode is an option of the call that prepared the reasoner.
    ScopedSwitch full(SwitchId::ClassifyLabelsAmortize, "0");
    Labelled y(kDefinition);
    y.label("A");
    y.label("B");
  }
  // Two labels from each reasoner produce one line per mode. y's full-rebuild mode was fixed when
  // y was prepared.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# label-amortize: engaged (per-class ClauseIndexes delta)\n"
            "# label-amortize: full-rebuild (per-class HyperEngine::new)\n");
}

}  // namespace
}  // namespace kelmon::reasoner
