#include "reasoner/classify/inconsistency_precheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"
#include "reasoner/classify/reportable.h"
#include "reasoner/kernel/consistency_cases.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::convert_ofn;
using kelmon::testing::ScopedSwitch;

struct BudgetCase {
  const char* value;  // nullptr: unset
  std::optional<std::uint64_t> inconsistency;
};

class InconsistencyBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(InconsistencyBudget, ReadsItsSwitchWithoutADefault) {
  std::optional<std::string> v;
  if (GetParam().value) v = GetParam().value;
  ScopedSwitch b(SwitchId::ClassifyInconsistencyMs, v);
  EXPECT_EQ(read_classify_options().inconsistency_ms, GetParam().inconsistency);
}

INSTANTIATE_TEST_SUITE_P(Cases, InconsistencyBudget,
                         ::testing::Values(BudgetCase{nullptr, std::nullopt}, BudgetCase{"+500", 500},
                                           BudgetCase{"abc", std::nullopt}, BudgetCase{"", std::nullopt},
                                           BudgetCase{"+", std::nullopt}, BudgetCase{"0", 0}));

// Unset, the KB run is bounded by work alone, so that its answer does not
// depend on the machine's load; the switch's time replaces that, and 0
// leaves the run unbounded.
struct BoundCase {
  const char* value;  // nullptr: unset
  std::optional<std::uint64_t> ms;
  bool by_work;
};

class KbRunBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(KbRunBounds, WorkUnlessTheSwitchGivesATime) {
  std::optional<std::string> v;
  if (GetParam().value) v = GetParam().value;
  ScopedSwitch b(SwitchId::ClassifyInconsistencyMs, v);
  const InternalOntology ir = convert_ofn("ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)");
  const KbRunBound bound = kb_run_bound(ir, read_classify_options());
  EXPECT_EQ(bound.ms, GetParam().ms);
  EXPECT_EQ(bound.by_work, GetParam().by_work);
}

INSTANTIATE_TEST_SUITE_P(Cases, KbRunBounds,
                         ::testing::Values(BoundCase{nullptr, std::nullopt, true}, BoundCase{"500", 500, false},
                                           BoundCase{"0", std::nullopt, false}));

// Bounded by work, the run that needs more items than its bound says
// nothing, with no deadline at all; the default bound (by the facts) lets it
// find its model.
TEST(KbRunPrecheck, StopsAtItsWorkBound) {
  const InternalOntology ir = convert_ofn(
      "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectUnionOf(:C :D)) ClassAssertion(:A :a) "
      "ClassAssertion(:A :b) ObjectPropertyAssertion(:s :a :b)");
  const OntologyProfile profile(ir, read_kernel_options());
  ClassifyOptions options = read_classify_options();
  ASSERT_TRUE(kb_run_bound(ir, options).by_work);
  EXPECT_EQ(kb_run_precheck(profile, options), ConsistencyVerdict::Consistent);
  options.kb_run_work = 1;
  EXPECT_EQ(kb_run_precheck(profile, options), ConsistencyVerdict::Unknown);
}

constexpr const char* kIrreflexiveSelf = "IrreflexiveObjectProperty(:R) ClassAssertion(ObjectHasSelf(:R) :a)";
// Inconsistent only by a case analysis over the union: ABox saturation misses it.
constexpr const char* kUnionClash =
    "SubClassOf(:A ObjectUnionOf(:C :D)) DisjointClasses(:C :F) DisjointClasses(:D :F) "
    "ClassAssertion(:A :a) ClassAssertion(:F :a)";

using kelmon::testing::kComplementClash;
using kelmon::testing::kComplementModel;
using kelmon::testing::kReadComplementClash;
using kelmon::testing::kRenamedNominalClash;

struct PrecheckCase {
  const char* name;
  const char* body;
  bool top_is_bottom;
  std::optional<std::string> kb_inconsistency;  // KELMON_CLASSIFY_WEDGE_INCONSISTENCY
  std::optional<std::string> kb_clauses;                // KELMON_WEDGE_CONSISTENCY
  ConsistencyVerdict expected;
};

class Precheck : public ::testing::TestWithParam<PrecheckCase> {};

TEST_P(Precheck, ProvesWhatItCanAndOtherwiseSaysUnknown) {
  const PrecheckCase& c = GetParam();
  ScopedSwitch a(SwitchId::ClassifyKbInconsistency, c.kb_inconsistency);
  ScopedSwitch b(SwitchId::KbConsistency, c.kb_clauses);
  const InternalOntology ir = convert_ofn(c.body);
  const OntologyProfile profile(ir, read_kernel_options());
  EXPECT_EQ(kb_inconsistency_precheck(profile, read_classify_options(), c.top_is_bottom, false), c.expected);
}

using V = ConsistencyVerdict;
INSTANTIATE_TEST_SUITE_P(
    Table, Precheck,
    ::testing::Values(
        PrecheckCase{"saturation_flag", "SubClassOf(:A :B)", true, std::nullopt, std::nullopt, V::Inconsistent},
        PrecheckCase{"abox_saturation", "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)", false,
                     std::nullopt, std::nullopt, V::Inconsistent},
        PrecheckCase{"wedge_unsat", kIrreflexiveSelf, false, std::nullopt, std::nullopt, V::Inconsistent},
        PrecheckCase{"union_clash_by_the_wedge", kUnionClash, false, std::nullopt, std::nullopt, V::Inconsistent},
        PrecheckCase{"complement_clash", kComplementClash, false, std::nullopt, std::nullopt, V::Inconsistent},
        PrecheckCase{"complement_model", kComplementModel, false, std::nullopt, std::nullopt, V::Consistent},
        PrecheckCase{"read_complement_clash", kReadComplementClash, false, std::nullopt, std::nullopt,
                     V::Inconsistent},
        PrecheckCase{"renamed_nominal_clash", kRenamedNominalClash, false, std::nullopt, std::nullopt,
                     V::Inconsistent},
        PrecheckCase{"exact_wedge_model", "SubClassOf(:A :B) ClassAssertion(:A :a)", false, std::nullopt,
                     std::nullopt, V::Consistent},
        PrecheckCase{"inexact_wedge_model", "SubClassOf(:A DataMinCardinality(2 :d xsd:integer)) ClassAssertion(:A :a)",
                     false, std::nullopt, std::nullopt, V::Unknown},
        PrecheckCase{"no_assertion", "SubClassOf(:A :B)", false, std::nullopt, std::nullopt, V::Unknown},
        PrecheckCase{"wedge_run_off", kIrreflexiveSelf, false, "0", std::nullopt, V::Unknown},
        PrecheckCase{"wedge_run_empty_is_on", kIrreflexiveSelf, false, "", std::nullopt, V::Inconsistent},
        PrecheckCase{"wedge_off", kUnionClash, false, std::nullopt, "0", V::Unknown},
        PrecheckCase{"wedge_empty_is_off", kUnionClash, false, std::nullopt, "", V::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

// The KB run stops at the call's deadline as well as at its own budget: a
// deadline already passed leaves a clash that needs the run unproven.
TEST(KbRunPrecheck, StopsAtTheRequestDeadline) {
  const InternalOntology ir = convert_ofn(kUnionClash);
  const OntologyProfile profile(ir, read_kernel_options());
  const ClassifyOptions options = read_classify_options();
  EXPECT_EQ(kb_run_precheck(profile, options), ConsistencyVerdict::Inconsistent);
  EXPECT_EQ(kb_run_precheck(profile, options, Clock::now() + std::chrono::hours(1)), ConsistencyVerdict::Inconsistent);
  EXPECT_EQ(kb_run_precheck(profile, options, Clock::now() - std::chrono::seconds(1)), ConsistencyVerdict::Unknown);
}

// A Consistent verdict hands out each individual's label in the model that
// proved it, which the classification reads as elements of a model of the
// ontology: a class missing from a label must be false there, so no class is
// dropped as extendable (C and B would be). A model that proves nothing hands
// out none.
TEST(KbRunPrecheck, HandsOutTheIndividualsLabelsOfAModelThatProvesConsistency) {
  const InternalOntology ir = convert_ofn("SubClassOf(:A :C) ClassAssertion(:A :a) ClassAssertion(:B :b)");
  const OntologyProfile profile(ir, read_kernel_options());
  const ReportableClasses reportable = reportable_classes(ir.vocabulary.classes);
  auto id = [&](std::string_view suffix) {
    for (std::size_t r = 0; r < reportable.iris.size(); ++r)
      if (reportable.iris[r].ends_with(suffix)) return reportable.ids[r].v;
    ADD_FAILURE() << "no class " << suffix;
    return std::uint32_t{0};
  };
  std::vector<std::vector<std::uint32_t>> labels;
  ASSERT_EQ(kb_run_precheck(profile, read_classify_options(), std::nullopt, &labels), ConsistencyVerdict::Consistent);
  ASSERT_EQ(labels.size(), 2u);
  auto holds = [](const std::vector<std::uint32_t>& l, std::uint32_t c) { return std::ranges::binary_search(l, c); };
  std::size_t with_a = labels[0].empty() || !holds(labels[0], id("A")) ? 1 : 0;
  EXPECT_TRUE(holds(labels[with_a], id("A")));
  EXPECT_TRUE(holds(labels[with_a], id("C")));
  EXPECT_FALSE(holds(labels[with_a], id("B")));
  EXPECT_TRUE(holds(labels[1 - with_a], id("B")));
  EXPECT_FALSE(holds(labels[1 - with_a], id("C")));

  const InternalOntology inexact =
      convert_ofn("SubClassOf(:A DataMinCardinality(2 :d xsd:integer)) ClassAssertion(:A :a)");
  const OntologyProfile inexact_profile(inexact, read_kernel_options());
  labels.clear();
  EXPECT_EQ(kb_run_precheck(inexact_profile, read_classify_options(), std::nullopt, &labels),
            ConsistencyVerdict::Unknown);
  EXPECT_TRUE(labels.empty());
}

// The elements the individuals' existentials made are elements of the same
// model and are handed out after the individuals: here a's r-successor holds
// B and C but not A, so it refutes B ⊑ A, which no individual's label does.
// The B below it is blocked (it stands for a copy of the first): its label is
// not handed out again.
TEST(KbRunPrecheck, HandsOutTheLabelsOfTheModelsOtherElementsAfterTheIndividuals) {
  const InternalOntology ir = convert_ofn(
      "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectSomeValuesFrom(:r :B)) SubClassOf(:B :C) "
      "ClassAssertion(:A :a)");
  const OntologyProfile profile(ir, read_kernel_options());
  const ReportableClasses reportable = reportable_classes(ir.vocabulary.classes);
  auto id = [&](std::string_view suffix) {
    for (std::size_t r = 0; r < reportable.iris.size(); ++r)
      if (reportable.iris[r].ends_with(suffix)) return reportable.ids[r].v;
    ADD_FAILURE() << "no class " << suffix;
    return std::uint32_t{0};
  };
  std::vector<std::vector<std::uint32_t>> labels;
  ASSERT_EQ(kb_run_precheck(profile, read_classify_options(), std::nullopt, &labels), ConsistencyVerdict::Consistent);
  auto holds = [](const std::vector<std::uint32_t>& l, std::uint32_t c) { return std::ranges::binary_search(l, c); };
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_TRUE(holds(labels[0], id("A")));
  EXPECT_FALSE(holds(labels[0], id("B")));
  EXPECT_TRUE(holds(labels[1], id("B")));
  EXPECT_TRUE(holds(labels[1], id("C")));
  EXPECT_FALSE(holds(labels[1], id("A")));
}

// Shaped like roberts-family's hard pairs: the only uncle of r in the facts
// has a child, so no individual's label refutes UncleOfR ⊑ Parent, and every
// person has an endless line of parents, so an element of the class needs a
// tree of its own beside the individuals. The fresh element of each class the
// individuals hold refutes it; the model's own labels do not. Both runs are
// bounded by work alone (no deadline): the answer is the same on any machine.
constexpr const char* kUncleOfR =
    "InverseObjectProperties(:hasParent :isParentOf) SubClassOf(:Person ObjectSomeValuesFrom(:hasParent :Person)) "
    "EquivalentClasses(:Parent ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:isParentOf :Person))) "
    "EquivalentClasses(:UncleOfR ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:brotherOf "
    "ObjectIntersectionOf(:Person ObjectHasValue(:isParentOf :r))))) "
    "ClassAssertion(:Person :r) ClassAssertion(:Person :p) ClassAssertion(:Person :u) ClassAssertion(:Person :c) "
    "ObjectPropertyAssertion(:isParentOf :p :r) ObjectPropertyAssertion(:brotherOf :u :p) "
    "ObjectPropertyAssertion(:isParentOf :u :c)";

TEST(KbRunPrecheck, KeepsItsModelForAFreshElementOfEachClassTheIndividualsHold) {
  const InternalOntology ir = convert_ofn(kUncleOfR);
  const OntologyProfile profile(ir, read_kernel_options());
  const ReportableClasses reportable = reportable_classes(ir.vocabulary.classes);
  auto id = [&](std::string_view suffix) {
    for (std::size_t r = 0; r < reportable.iris.size(); ++r)
      if (reportable.iris[r].ends_with(suffix)) return reportable.ids[r].v;
    ADD_FAILURE() << "no class " << suffix;
    return std::uint32_t{0};
  };
  auto holds = [](const std::vector<std::uint32_t>& l, std::uint32_t c) { return std::ranges::binary_search(l, c); };
  auto refuting = [&](const std::vector<std::vector<std::uint32_t>>& labels) {
    return std::ranges::any_of(labels, [&](const auto& l) { return holds(l, id("UncleOfR")) && !holds(l, id("Parent")); });
  };
  ClassifyOptions options = read_classify_options();
  ASSERT_TRUE(kb_run_bound(ir, options).by_work);
  std::vector<std::vector<std::uint32_t>> labels;
  std::shared_ptr<KbModel> kept;
  ASSERT_EQ(kb_run_precheck(profile, options, std::nullopt, &labels, 1, &kept), ConsistencyVerdict::Consistent);
  EXPECT_FALSE(refuting(labels));
  ASSERT_NE(kept, nullptr);
  const std::vector<std::uint32_t> wanted{id("UncleOfR")};
  const std::vector<std::vector<std::uint32_t>> fresh = kb_class_element_labels(*kept, wanted, false);
  EXPECT_TRUE(refuting(fresh));
  // Sound: every element of UncleOfR is a Person.
  for (const auto& l : fresh) {
    if (holds(l, id("UncleOfR"))) {
      EXPECT_TRUE(holds(l, id("Person")));
    }
  }
  // Spent: asked again, it has nothing more.
  EXPECT_TRUE(kb_class_element_labels(*kept, wanted, false).empty());
  // Not kept when the options say so.
  options.kb_class_elements = false;
  std::shared_ptr<KbModel> none;
  labels.clear();
  ASSERT_EQ(kb_run_precheck(profile, options, std::nullopt, &labels, 1, &none), ConsistencyVerdict::Consistent);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace kelmon::reasoner
