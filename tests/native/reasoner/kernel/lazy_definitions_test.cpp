// Lazy unfolding of definitions in subsumption and label runs: which classes
// qualify, that every pair run decides as it does with all of the clauses,
// and that a label run's root still says of each lazy class whether it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/convert/convert_support.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/prepared_reasoner.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;

bool is_lazy(const HyperClauseSet& set, std::uint32_t c) {
  return std::binary_search(set.lazy_definitions.begin(), set.lazy_definitions.end(), c);
}

struct ChoiceCase {
  const char* name;
  const char* body;
  bool lazy;  // whether :C is unfolded lazily
};

class LazyChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LazyChoice, OnlyADefinitionNoOtherAxiomReads) {
  const std::string body = std::string("Declaration(Class(:C)) SubClassOf(:X :P) ") + GetParam().body;
  auto ir = convert_ofn(body);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  EXPECT_EQ(is_lazy(*set, class_id(ir, "C").v), GetParam().lazy);
  if (GetParam().lazy) {
    EXPECT_NE(set->lazy_disjunctions, nullptr);
  }
}

const char* const kAllValues = "EquivalentClasses(:C ObjectIntersectionOf(:P ObjectAllValuesFrom(:r :R)))";

INSTANTIATE_TEST_SUITE_P(
    Cases, LazyChoice,
    ::testing::Values(
        ChoiceCase{"AllValuesDefinition", kAllValues, true},
        ChoiceCase{"AtLeastDefinition", "EquivalentClasses(:C ObjectMinCardinality(2 :r))", true},
        // Its "if" side is a Horn clause: nothing to leave out.
        ChoiceCase{"ConjunctionOfNames", "EquivalentClasses(:C ObjectIntersectionOf(:P :Q))", false},
        ChoiceCase{"AlsoASubclass",
                   "EquivalentClasses(:C ObjectIntersectionOf(:P ObjectAllValuesFrom(:r :R))) SubClassOf(:C :E)",
                   false},
        ChoiceCase{"AlsoASuperclass",
                   "EquivalentClasses(:C ObjectIntersectionOf(:P ObjectAllValuesFrom(:r :R))) SubClassOf(:E :C)",
                   false},
        // T is unfolded lazily there; C, which T's definition reads, is not.
        ChoiceCase{"InAnotherDefinition",
                   "EquivalentClasses(:C ObjectIntersectionOf(:P ObjectAllValuesFrom(:r :R))) "
                   "EquivalentClasses(:T ObjectIntersectionOf(:P ObjectComplementOf(:C)))",
                   false},
        ChoiceCase{"AssertedOfAnIndividual",
                   "EquivalentClasses(:C ObjectIntersectionOf(:P ObjectAllValuesFrom(:r :R))) ClassAssertion(:C :a)",
                   false},
        ChoiceCase{"DefinedThroughItself",
                   "EquivalentClasses(:C ObjectIntersectionOf(:P ObjectAllValuesFrom(:r :C)))", false},
        ChoiceCase{"DisjointWithAnother",
                   "EquivalentClasses(:C ObjectIntersectionOf(:P ObjectAllValuesFrom(:r :R))) DisjointClasses(:C :E)",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Big and Huge are defined by how many children a person has, Calm by whom
// it likes; Rich is told above Parent2 through Big's definition only; the
// nominal class K puts the individuals into every run that reaches one.
const char* const kPeople =
    "EquivalentClasses(:Big ObjectIntersectionOf(:Person ObjectMinCardinality(2 :hasChild)))"
    "EquivalentClasses(:Huge ObjectIntersectionOf(:Person ObjectMinCardinality(3 :hasChild)))"
    "EquivalentClasses(:Calm ObjectIntersectionOf(:Person ObjectAllValuesFrom(:likes :Quiet)))"
    "EquivalentClasses(:Few ObjectIntersectionOf(:Person ObjectMaxCardinality(1 :hasChild)))"
    "SubClassOf(:Person ObjectSomeValuesFrom(:hasParent :Person))"
    "SubClassOf(:Parent2 ObjectIntersectionOf(:Person ObjectMinCardinality(2 :hasChild)))"
    "SubClassOf(:Parent3 ObjectIntersectionOf(:Person ObjectMinCardinality(3 :hasChild)))"
    "SubClassOf(:Hermit ObjectIntersectionOf(:Person ObjectAllValuesFrom(:likes owl:Nothing)))"
    "SubClassOf(:Member ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:likes ObjectOneOf(:a))))"
    "EquivalentClasses(:K ObjectOneOf(:a :b)) ClassAssertion(:Person :a) ClassAssertion(:Quiet :a)"
    "ObjectPropertyAssertion(:hasChild :b :a) ClassAssertion(:Person :b)"
    "SubClassOf(:Rich2 :Person) EquivalentClasses(:Rich ObjectIntersectionOf(:Person ObjectMinCardinality(2 "
    ":hasChild))) SubClassOf(:Rich :Wealthy)";

struct PairCase {
  const char* sub;
  const char* sup;
  HyperVerdict verdict;
};

class LazyPairs : public ::testing::TestWithParam<PairCase> {};

// Each pair as the lazy runs decide it, and as runs with every clause do.
TEST_P(LazyPairs, DecideAsRunsWithEveryClause) {
  auto ir = convert_ofn(kPeople);
  auto lazy = build_hyper_clause_set(ir, read_kernel_options());
  auto full = build_hyper_clause_set(ir, read_kernel_options());
  full->lazy_definitions.clear();
  full->lazy_disjunctions.reset();
  for (const char* c : {"Big", "Huge", "Calm"}) EXPECT_TRUE(is_lazy(*lazy, class_id(ir, c).v)) << c;
  // Rich is read by SubClassOf(:Rich :Wealthy), and Few's negation (at least
  // two children) has no form a probe can force: all of their clauses stay.
  EXPECT_FALSE(is_lazy(*lazy, class_id(ir, "Rich").v));
  EXPECT_FALSE(is_lazy(*lazy, class_id(ir, "Few").v));
  const auto sub = class_id(ir, GetParam().sub).v, sup = class_id(ir, GetParam().sup).v;
  EXPECT_EQ(run_hyper_iterative(*lazy, sub, sup, std::nullopt), GetParam().verdict);
  EXPECT_EQ(run_hyper_iterative(*full, sub, sup, std::nullopt), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LazyPairs,
    ::testing::Values(PairCase{"Huge", "Big", HyperVerdict::Closed}, PairCase{"Big", "Huge", HyperVerdict::Model},
                      PairCase{"Parent3", "Huge", HyperVerdict::Closed},
                      PairCase{"Parent3", "Big", HyperVerdict::Closed},
                      PairCase{"Parent2", "Huge", HyperVerdict::Model}, PairCase{"Big", "Person", HyperVerdict::Closed},
                      PairCase{"Hermit", "Calm", HyperVerdict::Closed}, PairCase{"Calm", "Hermit", HyperVerdict::Model},
                      PairCase{"Huge", "Few", HyperVerdict::Model}, PairCase{"Few", "Big", HyperVerdict::Model},
                      // Only through Rich's definition, whose "if" side stays.
                      PairCase{"Parent2", "Wealthy", HyperVerdict::Closed},
                      PairCase{"Member", "Calm", HyperVerdict::Model}, PairCase{"K", "Big", HyperVerdict::Model},
                      PairCase{"Rich2", "Big", HyperVerdict::Model}),
    [](const auto& info) { return std::string(info.param.sub) + "_" + info.param.sup; });

// A lazy run's model stands for a model of the ontology only once each lazy
// class is read as its definition, so its root label is handed on to no one
// (the pair memo reads a class on it as holding and one off it as not: on
// pizza a root holding VegetarianPizzaEquivalent1 as possible refuted its
// true subsumer). A set without lazy classes hands its root on as before.
TEST(LazyModelRoot, ALazyRunHandsOnNoRootLabel) {
  auto ir = convert_ofn(kPeople);
  auto lazy = build_hyper_clause_set(ir, read_kernel_options());
  auto full = build_hyper_clause_set(ir, read_kernel_options());
  full->lazy_definitions.clear();
  full->lazy_disjunctions.reset();
  const auto sub = class_id(ir, "Parent3").v, sup = class_id(ir, "Rich2").v;
  std::vector<std::uint32_t> root{1, 2, 3};
  ASSERT_EQ(run_hyper(*lazy, sub, sup, 256, std::nullopt, &root).outcome, HyperOutcome::Sat);
  EXPECT_TRUE(root.empty());
  ASSERT_EQ(run_hyper(*full, sub, sup, 256, std::nullopt, &root).outcome, HyperOutcome::Sat);
  EXPECT_TRUE(std::binary_search(root.begin(), root.end(), sub));
  EXPECT_FALSE(std::binary_search(root.begin(), root.end(), sup));
}

// How a class's label must read a lazy class: a subsumer stays on it (off
// it, the class would be refuted as one), a class that cannot meet it is not
// on it, and one that merely may hold is not read as entailed.
enum class OnLabel : std::uint8_t { Entailed, Absent, NotEntailed };

struct LabelCase {
  const char* cls;
  const char* lazy;
  OnLabel expect;
};

class LazyLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LazyLabels, TheRootDecidesEachLazyClass) {
  const InternalOntology ir = convert_ofn(kPeople);
  auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  ASSERT_TRUE(is_lazy(*prepared->hyper_set(), class_id(ir, GetParam().lazy).v)) << GetParam().lazy;
  const ClassLabel label = compute_class_label(*prepared, class_id(ir, GetParam().cls), std::nullopt);
  ASSERT_TRUE(std::holds_alternative<LabelSat>(label)) << label_name(label);
  const std::uint32_t lazy = class_id(ir, GetParam().lazy).v;
  const bool on = std::get<LabelSat>(label).label.contains(lazy);
  switch (GetParam().expect) {
    case OnLabel::Entailed: EXPECT_TRUE(on); break;
    case OnLabel::Absent: EXPECT_FALSE(on); break;
    case OnLabel::NotEntailed: EXPECT_FALSE(label_entails(label, lazy)); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LazyLabels,
    ::testing::Values(LabelCase{"Parent2", "Big", OnLabel::Entailed}, LabelCase{"Parent3", "Huge", OnLabel::Entailed},
                      LabelCase{"Parent3", "Big", OnLabel::Entailed}, LabelCase{"Hermit", "Calm", OnLabel::Entailed},
                      LabelCase{"Huge", "Big", OnLabel::Entailed},
                      // At most one child: no model puts Few's root in Big or Huge.
                      LabelCase{"Few", "Big", OnLabel::Absent}, LabelCase{"Few", "Huge", OnLabel::Absent},
                      LabelCase{"Parent2", "Huge", OnLabel::NotEntailed},
                      LabelCase{"Person", "Big", OnLabel::NotEntailed},
                      LabelCase{"Person", "Calm", OnLabel::NotEntailed},
                      LabelCase{"Member", "Calm", OnLabel::NotEntailed}),
    [](const auto& info) { return std::string(info.param.cls) + "_" + info.param.lazy; });

}  // namespace
}  // namespace kelmon::reasoner
