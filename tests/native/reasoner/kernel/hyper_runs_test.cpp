#include "reasoner/kernel/hyper_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"
#include "owl/load.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;
using kelmon::testing::ScopedSwitch;

struct PairCase {
  const char* name;
  const char* body;
  const char* sub;
  const char* sup;
  HyperVerdict verdict;
};

class HyperPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(HyperPairs, IterativeRunsCloseExactlyOnEntailedSubsumptions) {
  auto ir = convert_ofn(GetParam().body);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  const auto sub = class_id(ir, GetParam().sub).v, sup = class_id(ir, GetParam().sup).v;
  EXPECT_EQ(run_hyper_iterative(*set, sub, sup, std::nullopt), GetParam().verdict);
  // The amortised and the per-run index give the same answer.
  ScopedSwitch full(SwitchId::ClassifyAmortizeIdx, "0");
  auto own = build_hyper_clause_set(ir, read_kernel_options());
  EXPECT_EQ(run_hyper_iterative(*own, sub, sup, std::nullopt), GetParam().verdict);
}

constexpr const char* kCaseSplit =
    "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D) Declaration(Class(:E))";
constexpr const char* kDefinition =
    "EquivalentClasses(:D ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))"
    "SubClassOf(:A :B) SubClassOf(:A ObjectSomeValuesFrom(:s :C)) SubObjectPropertyOf(:s :r)";

// Age bands over one functional value: a value required outside a key (¬Adult,
// ∀age.¬young) lands on a node the keys must place in one band.
constexpr const char* kAgeBands =
    "FunctionalDataProperty(:age) DataPropertyRange(:age xsd:nonNegativeInteger)"
    "SubClassOf(:Person DataSomeValuesFrom(:age xsd:nonNegativeInteger))"
    "EquivalentClasses(:Adult ObjectIntersectionOf(:Person DataAllValuesFrom(:age "
    "DatatypeRestriction(xsd:nonNegativeInteger xsd:minInclusive \"20\"^^xsd:integer))))"
    "EquivalentClasses(:Teen ObjectIntersectionOf(:Person ObjectComplementOf(:Adult) DataAllValuesFrom(:age "
    "DataComplementOf(DatatypeRestriction(xsd:nonNegativeInteger xsd:maxExclusive \"10\"^^xsd:integer)))))"
    "EquivalentClasses(:Teenager ObjectIntersectionOf(:Person DataAllValuesFrom(:age "
    "DatatypeRestriction(xsd:nonNegativeInteger xsd:minInclusive \"10\"^^xsd:integer "
    "xsd:maxExclusive \"20\"^^xsd:integer))))"
    "SubClassOf(:NoBand ObjectIntersectionOf(:Person ObjectComplementOf(:Adult) ObjectComplementOf(:Teen) "
    "DataAllValuesFrom(:age DataComplementOf(DatatypeRestriction(xsd:nonNegativeInteger "
    "xsd:maxExclusive \"10\"^^xsd:integer)))))"
    "Declaration(Class(:Z))";

// Family's parents: a child's parent x, its father and its mother are three
// parents where two are allowed, so x merges with the father or the mother,
// whose age and sex were open choices until then.
constexpr const char* kParents =
    "InverseObjectProperties(:hasChild :hasParent) FunctionalObjectProperty(:hasFather)"
    "FunctionalObjectProperty(:hasMother) SubObjectPropertyOf(:hasFather :hasParent)"
    "SubObjectPropertyOf(:hasMother :hasParent) ObjectPropertyRange(:hasFather :Male)"
    "ObjectPropertyRange(:hasMother :Female) ObjectPropertyRange(:hasChild :Person)"
    "DisjointUnion(:Person :Female :Male)"
    "SubClassOf(:Person ObjectSomeValuesFrom(:hasFather owl:Thing))"
    "SubClassOf(:Person ObjectSomeValuesFrom(:hasMother owl:Thing))"
    "SubClassOf(:Person ObjectMaxCardinality(2 :hasParent owl:Thing))"
    "FunctionalDataProperty(:age) DataPropertyRange(:age xsd:nonNegativeInteger)"
    "SubClassOf(:Person DataSomeValuesFrom(:age xsd:nonNegativeInteger))"
    "EquivalentClasses(:Adult ObjectIntersectionOf(:Person DataAllValuesFrom(:age "
    "DatatypeRestriction(xsd:nonNegativeInteger xsd:minInclusive \"20\"^^xsd:integer))))"
    "EquivalentClasses(:Child ObjectIntersectionOf(:Person DataAllValuesFrom(:age "
    "DatatypeRestriction(xsd:nonNegativeInteger xsd:maxExclusive \"10\"^^xsd:integer))))"
    "EquivalentClasses(:TwoChildren ObjectMinCardinality(2 :hasChild owl:Thing))"
    "EquivalentClasses(:FourChildren ObjectMinCardinality(4 :hasChild owl:Thing))";

INSTANTIATE_TEST_SUITE_P(
    Cases, HyperPairs,
    ::testing::Values(PairCase{"SameClass", kCaseSplit, "D", "D", HyperVerdict::Closed},
                      PairCase{"CaseAnalysis", kCaseSplit, "A", "D", HyperVerdict::Closed},
                      PairCase{"NotEntailed", kCaseSplit, "A", "B", HyperVerdict::Model},
                      PairCase{"UnrelatedClass", kCaseSplit, "E", "A", HyperVerdict::Model},
                      PairCase{"DefinitionThroughSubRole", kDefinition, "A", "D", HyperVerdict::Closed},
                      PairCase{"InverseBelowNamedRole",
                               "SubObjectPropertyOf(ObjectInverseOf(:q) :r)"
                               "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:q) :B))"
                               "EquivalentClasses(:D ObjectSomeValuesFrom(:r :B))",
                               "A", "D", HyperVerdict::Closed},
                      PairCase{"AllSomeClash",
                               "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:A ObjectAllValuesFrom(:r :C))"
                               "DisjointClasses(:B :C) Declaration(Class(:Z))",
                               "A", "Z", HyperVerdict::Closed},
                      PairCase{"ValueOutsideTwoBandsLiesInTheThird", kAgeBands, "Teen", "Teenager",
                               HyperVerdict::Closed},
                      PairCase{"ValueInsideABandIsOutsideTheOthers", kAgeBands, "Teenager", "Teen",
                               HyperVerdict::Closed},
                      PairCase{"NoValueLeftForTheNode", kAgeBands, "NoBand", "Z", HyperVerdict::Closed},
                      PairCase{"ModelWithValuesOutsideKeysIsTrusted", kAgeBands, "Teenager", "Adult",
                               HyperVerdict::Model},
                      PairCase{"ModelOfABandlessPersonIsTrusted", kAgeBands, "Person", "Teenager",
                               HyperVerdict::Model},
                      PairCase{"ParentMergedWithAChildsFather", kParents, "FourChildren", "Adult",
                               HyperVerdict::Model},
                      PairCase{"ParentOfFourIsParentOfTwo", kParents, "FourChildren", "TwoChildren",
                               HyperVerdict::Closed}),
    [](const auto& info) { return std::string(info.param.name); });

// :A needs a :p value in 0..1000 that is neither at most 500 nor at least
// first_allowed: with 501 no value is left, and the clause that covers 0..1000
// with the two keys closes the run.
std::string wide_gap(const char* first_allowed) {
  return std::string(
             "Declaration(Class(:B)) SubClassOf(:A DataSomeValuesFrom(:p DatatypeRestriction(xsd:integer "
             "xsd:minInclusive \"0\"^^xsd:integer xsd:maxInclusive \"1000\"^^xsd:integer))) "
             "SubClassOf(:A DataAllValuesFrom(:p DataComplementOf(DatatypeRestriction(xsd:integer xsd:maxInclusive "
             "\"500\"^^xsd:integer)))) SubClassOf(:A DataAllValuesFrom(:p DataComplementOf(DatatypeRestriction("
             "xsd:integer xsd:minInclusive \"") +
         first_allowed + "\"^^xsd:integer))))";
}
const std::string kGap501 = wide_gap("501");
const std::string kGap502 = wide_gap("502");
// The node of :A's value holds only 0..20; 0..10 and 11..20 appear in key axioms
// alone, which hold for every value and so exclude nothing from that node.
constexpr const char* kKeyAxiomsOnly =
    "Declaration(Class(:B)) SubClassOf(:A DataSomeValuesFrom(:p DatatypeRestriction(xsd:integer xsd:minInclusive "
    "\"0\"^^xsd:integer xsd:maxInclusive \"20\"^^xsd:integer))) SubClassOf(:C DataSomeValuesFrom(:p "
    "DatatypeRestriction(xsd:integer xsd:minInclusive \"0\"^^xsd:integer xsd:maxInclusive \"10\"^^xsd:integer))) "
    "SubClassOf(:D DataSomeValuesFrom(:p DatatypeRestriction(xsd:integer xsd:minInclusive \"11\"^^xsd:integer "
    "xsd:maxInclusive \"20\"^^xsd:integer))) SubClassOf(:E DataAllValuesFrom(:p DataComplementOf("
    "DatatypeRestriction(xsd:integer xsd:minInclusive \"100\"^^xsd:integer xsd:maxInclusive \"200\"^^xsd:integer))))";

INSTANTIATE_TEST_SUITE_P(DataValues, HyperPairs,
                         ::testing::Values(PairCase{"ValueLeft", kGap502.c_str(), "A", "B", HyperVerdict::Model},
                                           PairCase{"NoValueLeft", kGap501.c_str(), "A", "B",
                                                    HyperVerdict::Closed},
                                           PairCase{"KeyAxiomsExcludeNothing", kKeyAxiomsOnly, "A", "B",
                                                    HyperVerdict::Model},
                                           // A value outside every string, on a node without a key: no
                                           // value of another space is tried, so the model proves nothing.
                                           PairCase{"KeylessNodeOutsideAllStrings",
                                                    "Declaration(Class(:B)) SubClassOf(:A DataSomeValuesFrom(:p "
                                                    "DataComplementOf(xsd:string)))",
                                                    "A", "B", HyperVerdict::Untrusted}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HyperIterative, ASameClassTestClosesInTheFirstPassAndCountsAsDecided) {
  auto ir = convert_ofn("Declaration(Class(:A))");
  // The first pass shares the test's deadline (none) instead of its few
  // milliseconds, which a busy machine can spend before the run closes.
  KernelOptions options = read_kernel_options();
  options.hyper_id_shallow_ms = 0;
  auto set = build_hyper_clause_set(ir, options);
  const auto a = class_id(ir, "A").v;
  EXPECT_EQ(run_hyper_iterative(*set, a, a, std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(set->shallow_decided.load(), 1u);
  EXPECT_EQ(set->shallow_missed.load(), 0u);
}

TEST(HyperIterative, WithoutIterativeDeepeningOneRunAndNoCounters) {
  ScopedSwitch off(SwitchId::IterativeDeepening, "0");
  auto ir = convert_ofn("SubClassOf(:A :B)");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  EXPECT_EQ(run_hyper_iterative(*set, class_id(ir, "A").v, class_id(ir, "B").v, std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(set->shallow_decided.load() + set->shallow_missed.load(), 0u);
}

TEST(HyperIterative, APassedDeadlineStallsAndCountsAsMissed) {
  auto ir = convert_ofn("SubClassOf(:A :B)");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  const auto verdict = run_hyper_iterative(*set, class_id(ir, "A").v, class_id(ir, "B").v,
                                           Clock::now() - std::chrono::seconds(1));
  EXPECT_EQ(verdict, HyperVerdict::Stalled);
  EXPECT_EQ(set->shallow_missed.load(), 1u);
}

TEST(HyperIterative, EnoughWasteSkipsTheShallowPassesAndTheCounters) {
  auto ir = convert_ofn("SubClassOf(:A :B)");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  set->shallow_waste_us = 1'000'000;
  EXPECT_EQ(run_hyper_iterative(*set, class_id(ir, "A").v, class_id(ir, "B").v, std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(set->shallow_decided.load() + set->shallow_missed.load(), 0u);
  set->options.hyper_id_waste_threshold_us = 0;  // never skip
  EXPECT_EQ(run_hyper_iterative(*set, class_id(ir, "A").v, class_id(ir, "B").v, std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(set->shallow_decided.load(), 1u);
}

TEST(HyperIterative, MissesWithNoDecisionPastACutSkipTheShallowPasses) {
  auto ir = convert_ofn("SubClassOf(:A :B)");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  const auto a = class_id(ir, "A").v, b = class_id(ir, "B").v;
  set->shallow_missed = 4;
  EXPECT_EQ(run_hyper_iterative(*set, a, b, std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(set->shallow_decided.load(), 0u);
  EXPECT_EQ(set->shallow_missed.load(), 4u);
  // One pass decided where the last pass's run would have gone deeper: they go on.
  set->shallow_cut_decided = 1;
  EXPECT_EQ(run_hyper_iterative(*set, a, b, std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(set->shallow_decided.load(), 1u);
}

// A ⊑ X ⊔ Y, and X brings ten more choices: the first pass cuts below X and
// finds Y's model. That pass decided what the last would have found only
// after the ten choices under X.
TEST(HyperIterative, APassDecidedPastACutIsCounted) {
  std::string axioms = "SubClassOf(:A ObjectUnionOf(:X :Y)) Declaration(Class(:Z))";
  for (int i = 0; i < 10; ++i)
    axioms += " SubClassOf(:X ObjectUnionOf(:P" + std::to_string(i) + " :N" + std::to_string(i) + "))";
  auto ir = convert_ofn(axioms);
  KernelOptions options = read_kernel_options();
  options.hyper_id_shallow_ms = 0;
  auto set = build_hyper_clause_set(ir, options);
  EXPECT_EQ(run_hyper_iterative(*set, class_id(ir, "A").v, class_id(ir, "Z").v, std::nullopt), HyperVerdict::Model);
  EXPECT_EQ(set->shallow_decided.load(), 1u);
  EXPECT_EQ(set->shallow_cut_decided.load(), 1u);
}

// Ten choices at A: the first pass (depth 8) cuts every branch and stalls;
// the second finds a model without a cut, the search the last pass would
// have made. The first pass was spent for nothing: the test counts as missed.
TEST(HyperIterative, APassDecidedUncutAfterAStalledPassCountsAsMissed) {
  std::string axioms = "Declaration(Class(:Z))";
  for (int i = 0; i < 10; ++i)
    axioms += " SubClassOf(:A ObjectUnionOf(:P" + std::to_string(i) + " :N" + std::to_string(i) + "))";
  auto ir = convert_ofn(axioms);
  KernelOptions options = read_kernel_options();
  options.hyper_id_shallow_ms = 0;
  auto set = build_hyper_clause_set(ir, options);
  ASSERT_GT(options.hyper_id_schedule.size(), 2u);
  ASSERT_LT(options.hyper_id_schedule[0], 10u);
  EXPECT_EQ(run_hyper_iterative(*set, class_id(ir, "A").v, class_id(ir, "Z").v, std::nullopt), HyperVerdict::Model);
  EXPECT_EQ(set->shallow_decided.load(), 0u);
  EXPECT_EQ(set->shallow_missed.load(), 1u);
  EXPECT_EQ(set->shallow_cut_decided.load(), 0u);
}

struct ScheduleCase {
  const char* text;
  std::vector<std::uint64_t> schedule;
};

class HyperSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(HyperSchedule, ReadsValidListsAndFallsBackOtherwise) {
  ScopedSwitch s(SwitchId::IdSchedule, GetParam().text);
  EXPECT_EQ(read_kernel_options().hyper_id_schedule, GetParam().schedule);
}

const std::vector<std::uint64_t> kDefault{8, 32, 128, 512};

INSTANTIATE_TEST_SUITE_P(Cases, HyperSchedule,
                         ::testing::Values(ScheduleCase{" 4, 64 ,+300", {4, 64, 300}}, ScheduleCase{"256", {256}},
                                           ScheduleCase{"8,32,128", kDefault}, ScheduleCase{"8,8,512", kDefault},
                                           ScheduleCase{"8,,512", kDefault}, ScheduleCase{"", kDefault},
                                           ScheduleCase{"8,-1,512", kDefault}));

struct KbCase {
  const char* name;
  const char* body;
  HyperOutcome outcome;
};

class Kb : public ::testing::TestWithParam<KbCase> {};

TEST_P(Kb, DecidesSmallKnowledgeBases) {
  KbClauseSet set = build_kb_clause_set(convert_ofn(GetParam().body), read_kernel_options());
  HyperEngine engine = build_kb_engine(set);
  EXPECT_EQ(engine.run(256, std::nullopt), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Kb,
    ::testing::Values(
        KbCase{"Consistent", "SubClassOf(:A :B) ClassAssertion(:A :a)", HyperOutcome::Sat},
        KbCase{"DisjointTypes", "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)",
                  HyperOutcome::Unsat},
        KbCase{"SameDifferent", "SameIndividual(:a :b) DifferentIndividuals(:a :b)", HyperOutcome::Unsat},
        KbCase{"FunctionalWithoutUniqueNames",
                  "FunctionalObjectProperty(:r) ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :a :c)",
                  HyperOutcome::Sat},
        KbCase{"IrreflexiveSelf", "IrreflexiveObjectProperty(:R) ClassAssertion(ObjectHasSelf(:R) :a)",
                  HyperOutcome::Unsat},
        KbCase{"HasValueNegated",
                  "ClassAssertion(ObjectHasValue(:R :b) :a) NegativeObjectPropertyAssertion(:R :a :b)",
                  HyperOutcome::Unsat},
        KbCase{"TransitiveNegated",
                  "TransitiveObjectProperty(:R) ObjectPropertyAssertion(:R :a :b) ObjectPropertyAssertion(:R :b :c)"
                  "NegativeObjectPropertyAssertion(:R :a :c)",
                  HyperOutcome::Unsat},
        KbCase{"SymmetricAsymmetric",
                  "SymmetricObjectProperty(:R) AsymmetricObjectProperty(:R) ObjectPropertyAssertion(:R :a :b)",
                  HyperOutcome::Unsat},
        KbCase{"SubRoleIrreflexive",
                  "SubObjectPropertyOf(:S :R) IrreflexiveObjectProperty(:R) ObjectPropertyAssertion(:S :a :a)",
                  HyperOutcome::Unsat},
        KbCase{"AsymmetricLoop", "AsymmetricObjectProperty(:R) ObjectPropertyAssertion(:R :a :a)",
                  HyperOutcome::Unsat},
        KbCase{"InverseFunctional",
                  "InverseFunctionalObjectProperty(:R) ObjectPropertyAssertion(:R :a :c)"
                  "ObjectPropertyAssertion(:R :b :c) DifferentIndividuals(:a :b)",
                  HyperOutcome::Unsat},
        KbCase{"DisjointRoles",
                  "DisjointObjectProperties(:R :S) ObjectPropertyAssertion(:R :a :b) ObjectPropertyAssertion(:S :a :b)",
                  HyperOutcome::Unsat},
        KbCase{"ReflexiveNegated", "ReflexiveObjectProperty(:R) NegativeObjectPropertyAssertion(:R :a :a)",
                  HyperOutcome::Unsat},
        // s stands for inv(q), so s ⊑ r relates roles of two directions: the s-successor is an r-successor,
        // the at-most merges it with the other one, and ∀q.P reaches back to a.
        KbCase{"InverseSubRoleUnderAtMost",
                  "InverseObjectProperties(:q :s) SubObjectPropertyOf(:s :r)"
                  "ClassAssertion(ObjectIntersectionOf(ObjectComplementOf(:P) ObjectMaxCardinality(1 :r)"
                  " ObjectSomeValuesFrom(:r ObjectAllValuesFrom(:q :P)) ObjectSomeValuesFrom(:s :P)) :a)",
                  HyperOutcome::Unsat},
        KbCase{"InverseIntoNamedRoleAssertion",
                  "SubObjectPropertyOf(ObjectInverseOf(:q) :r) ObjectPropertyAssertion(:q :b :a)"
                  "NegativeObjectPropertyAssertion(:r :a :b)",
                  HyperOutcome::Unsat},
        // Everything has a p-edge to spy, which has at most two p-predecessors, so the three r-successors of
        // a cannot all exist; blocking two of them as copies of the first would hide their edges to spy.
        KbCase{"SpyPointBoundsTheDomain",
                  "InverseObjectProperties(:p :q) SubClassOf(owl:Thing ObjectSomeValuesFrom(:p ObjectOneOf(:spy)))"
                  "ClassAssertion(ObjectMaxCardinality(2 :q) :spy) ClassAssertion(ObjectMinCardinality(3 :r) :a)",
                  HyperOutcome::Unsat},
        KbCase{"SpyPointWithRoomEnough",
                  "InverseObjectProperties(:p :q) SubClassOf(owl:Thing ObjectSomeValuesFrom(:p ObjectOneOf(:spy)))"
                  "ClassAssertion(ObjectMaxCardinality(5 :q) :spy) ClassAssertion(ObjectMinCardinality(3 :r) :a)",
                  HyperOutcome::Sat},
        // a = b closes R(a, b) into a loop: a is its own R-predecessor beside c.
        KbCase{"LoopClosedByAMergeCountsAsAPredecessor",
                  "ObjectPropertyAssertion(:R :a :b) SameIndividual(:a :b) ObjectPropertyAssertion(:R :c :a)"
                  "DifferentIndividuals(:a :c) ClassAssertion(ObjectMaxCardinality(1 ObjectInverseOf(:R)) :a)",
                  HyperOutcome::Unsat},
        KbCase{"LoopClosedByAMergeCountsAsASuccessor",
                  "ObjectPropertyAssertion(:R :a :b) SameIndividual(:a :b) ObjectPropertyAssertion(:R :a :c)"
                  "DifferentIndividuals(:a :c) ClassAssertion(ObjectMaxCardinality(1 :R) :a)",
                  HyperOutcome::Unsat},
        // i1 needs three R-predecessors in A0, and A0 holds only i1 and i2.
        KbCase{"AtMostOverAComplexFiller",
                  "SubClassOf(:A0 ObjectOneOf(:i1 :i2)) ObjectPropertyAssertion(:R :i0 :i1)"
                  "ClassAssertion(ObjectMaxCardinality(0 :R ObjectMaxCardinality(2 ObjectInverseOf(:R) :A0)) :i0)",
                  HyperOutcome::Unsat},
        KbCase{"InverseEquivalentRoleAssertion",
                  "EquivalentObjectProperties(ObjectInverseOf(:q) :r) ObjectPropertyAssertion(:r :a :b)"
                  "NegativeObjectPropertyAssertion(:q :b :a)",
                  HyperOutcome::Unsat}),
    [](const auto& info) { return std::string(info.param.name); });

// b's exact counts over r build trees of E-nodes whose q-successors are B
// again, and an individual's count over tree nodes holds blocking off: the
// capped run stops at the bound on those trees. A deeper run would only grow
// them again (a thousand choices deep, for seconds) before the same bound
// stopped it, so the run ends there, undecided, and the tableau decides.
// (Without e's E, the node made for G's value of r is merged into e's node,
// and the capped run finds a model.)
TEST(Kb, HeldOffTreesStopTheRunBeforeADeeperOne) {
  KbClauseSet set = build_kb_clause_set(
      convert_ofn("ClassAssertion(:B :b) EquivalentClasses(:B ObjectExactCardinality(2 :r ObjectMinCardinality(3 :r :E)))"
                  "SubClassOf(:B ObjectExactCardinality(3 :r)) ObjectPropertyAssertion(:q :e :e)"
                  "ObjectPropertyDomain(:p ObjectHasSelf(ObjectInverseOf(:p))) SubClassOf(:G ObjectHasValue(:r :e))"
                  "DisjointUnion(:G ObjectExactCardinality(2 ObjectInverseOf(:q) owl:Thing)"
                  " ObjectHasSelf(ObjectInverseOf(:p)))"
                  "ObjectPropertyAssertion(:q :d :b) SubClassOf(:E ObjectSomeValuesFrom(:q :B)) ClassAssertion(:E :e)"),
      read_kernel_options());
  HyperEngine engine = build_kb_engine(set);
  EXPECT_EQ(run_kb_engine(engine, set, std::nullopt), HyperOutcome::Stalled);
  EXPECT_TRUE(engine.held_off_bound_stopped());
  EXPECT_LE(engine.stats().max_depth, 256u);
}

// Every ancestor of a, asserted or made up, is an AncestorOfA and needs an
// isAncestorOf-successor that is a: each such successor is merged with a's
// node, which stays its class's node. Made the survivor instead, each new
// successor took over a's class, whose edges grow with every merge, and all
// of them were handled again there: the fires grew with the square of the
// merges (119,814 here; 34,054 with a's node kept).
// Every element has a q-edge to a, exactly two q-successors in ∃p.B and
// exactly one in =1 q⁻, so each one's fresh q-successors are counted and
// merged, some into a. A successor that grew its own q-successors before
// its merge handed them to the survivor, a among them, whose edges grew
// along a branch (8 to 48 and on); each clash rested on every earlier
// choice there, so no branch was jumped over (the run stopped undecided at
// its work bound after about 57,000; it now finds a model in about 6,000).
// Successors wait for the choices and merges their parent's counts need.
TEST(Kb, SuccessorsWaitForTheMergesTheirParentsCountsNeed) {
  KbClauseSet set = build_kb_clause_set(
      convert_ofn("SubClassOf(owl:Thing ObjectExactCardinality(1 :q ObjectExactCardinality(1 ObjectInverseOf(:q))))"
                  "SubClassOf(owl:Thing ObjectExactCardinality(2 :q ObjectSomeValuesFrom(:p :B)))"
                  "SubClassOf(owl:Thing ObjectHasValue(:q :a)) ClassAssertion(:B :w)"),
      read_kernel_options());
  HyperEngine engine = build_kb_engine(set);
  engine.work_limit = 50'000;
  EXPECT_EQ(run_kb_engine(engine, set, std::nullopt), HyperOutcome::Sat);
}

TEST(Kb, ASuccessorNamingAnIndividualMergesIntoItsNode) {
  const auto path = std::filesystem::path(KELMON_TEST_DATA_DIR) / "ancestor_of_individual.ofn";
  auto loaded = owl::load_ontology(path.string());
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const InternalOntology ir = convert_ontology(loaded->axioms, read_core_options());
  KbClauseSet set = build_kb_clause_set(ir, read_kernel_options());
  HyperEngine engine = build_kb_engine(set);
  ASSERT_EQ(run_kb_engine(engine, set, std::nullopt), HyperOutcome::Sat);
  const auto a = ir.vocabulary.individuals.get("http://ex.org/anc#a");
  ASSERT_TRUE(a.has_value());
  const std::uint32_t nominal = engine.nominal_range.first + a->id.v;
  // a's node is the one the facts seeded with its nominal.
  std::optional<std::uint32_t> a_node;
  for (std::uint32_t x = 0; x < engine.nodes.size() && !a_node; ++x)
    if (engine.nodes[x].is_tree == 0 && engine.nodes[x].has_label(nominal)) a_node = x;
  ASSERT_TRUE(a_node.has_value());
  EXPECT_EQ(engine.find(*a_node), *a_node);
  std::uint32_t merged_in = 0;
  for (std::uint32_t x = 0; x < engine.nodes.size(); ++x)
    if (x != *a_node && engine.find(x) == *a_node) ++merged_in;
  EXPECT_GE(merged_in, 5u);
  EXPECT_LE(engine.stats().clause_fires, 60'000u);
}

TEST(Kb, KnobsFollowTheirSwitches) {
  KbClauseSet set = build_kb_clause_set(convert_ofn("ClassAssertion(:A :a)"), read_kernel_options());
  {
    HyperEngine e = build_kb_engine(set);
    EXPECT_TRUE(e.incremental_fixpoint && e.double_blocking && e.precise_card_deps && e.mrv && e.adaptive_budget);
    EXPECT_FALSE(e.semantic_branching);
    EXPECT_TRUE(e.nominal_range.enabled);
    EXPECT_EQ(e.nominal_range.first, set.class_count);
  }
  ScopedSwitch a(SwitchId::HyperIncrementalFixpoint, "");
  ScopedSwitch b(SwitchId::SemanticBranching, "yes");
  ScopedSwitch c(SwitchId::HyperDoubleBlock, "0");
  ScopedSwitch d(SwitchId::AdaptiveBudget, "");  // only "0" turns it off
  ScopedSwitch m(SwitchId::MrvOrdering, "0");
  // The switches are read with the call's options: a set built before keeps its own.
  EXPECT_TRUE(build_kb_engine(set).mrv);
  KbClauseSet later = build_kb_clause_set(convert_ofn("ClassAssertion(:A :a)"), read_kernel_options());
  HyperEngine e = build_kb_engine(later);
  EXPECT_FALSE(e.incremental_fixpoint || e.double_blocking || e.mrv);
  EXPECT_TRUE(e.semantic_branching && e.adaptive_budget);
}

// Every element has b as p-predecessor, and E-nodes need an r-predecessor
// that counts them (=2 r.E). An E-child's own parent is that predecessor;
// taken as no witness, each E-child made a parent of its own, whose
// second E-child did the same, and an individual's exact count over the
// merged children held blocking off everywhere: the graph grew without end.
// Under a work bound that such growth overruns, every class has a model,
// with and without the individuals in the graph from the start.
TEST(HyperProbe, ExactCountBesideANominalPredecessorEndsWithAModel) {
  auto ir = convert_ofn(
      "Declaration(NamedIndividual(:b)) Declaration(NamedIndividual(:c))"
      "SubClassOf(owl:Thing ObjectHasValue(ObjectInverseOf(:p) :b))"
      "EquivalentClasses(:D ObjectUnionOf(ObjectAllValuesFrom(ObjectInverseOf(:r) owl:Nothing) :F))"
      "DisjointClasses(:A :D :E) SubClassOf(:F ObjectExactCardinality(2 :r :E))");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  for (const char* name : {"A", "D", "E", "F"})
    for (bool individuals : {false, true}) {
      const std::vector<DlClause> extra = probe_seed_clauses(*set, class_id(ir, name).v);
      std::vector<DlClause> all;
      HyperEngine engine = probe_engine(*set, extra, set->amortized, all);
      configure_probe_engine(*set, engine, individuals);
      engine.work_limit = 20'000;
      EXPECT_EQ(engine.run(512, std::nullopt), HyperOutcome::Sat) << name << individuals;
      EXPECT_LT(engine.nodes.size(), 200u) << name << individuals;
    }
}


// tests/data/adoption_regress_disjuncts.ofn: the first disjuncts, taken at
// each new node, make new nodes that take them again: a tree that grows with
// no clash. In a run from one class or pair the pass ends once one disjunction
// has been chosen at 32 tree nodes, and the next, trying the other disjuncts
// first, finds a model in a few branches; a run over every individual keeps
// going (a model of many individuals may repeat a choice as often). Bounded
// by work, not by a clock: without the stop the runs take ~87,000 and ~163,000.
TEST(HyperProbe, ARegressEndsThePassOfAClassOrPairRun) {
  const auto path = std::filesystem::path(KELMON_TEST_DATA_DIR) / "adoption_regress_disjuncts.ofn";
  auto loaded = owl::load_ontology(path.string());
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const InternalOntology ir = convert_ontology(loaded->axioms, read_core_options());
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  auto id = [&](const char* local) { return ir.vocabulary.classes.get(std::string("http://ex.org/g#") + local)->id.v; };
  struct Run {
    const char* sub;
    const char* sup;  // null: the class's own label run
  };
  for (const Run& r : {Run{"A", nullptr}, Run{"B", "X"}}) {
    std::vector<DlClause> extra = probe_seed_clauses(*set, id(r.sub));
    if (r.sup != nullptr) extra.push_back({{concept_atom(set->probe_id, 0), concept_atom(id(r.sup), 0)}, {}});
    std::vector<DlClause> all;
    HyperEngine engine = probe_engine(*set, extra, set->amortized, all);
    configure_probe_engine(*set, engine, false);
    engine.work_limit = 40'000;  // the runs take ~13,000 and ~14,400
    EXPECT_EQ(engine.run(256, std::nullopt), HyperOutcome::Sat) << r.sub;
  }
  std::vector<DlClause> all;
  HyperEngine over_individuals = probe_engine(*set, probe_seed_clauses(*set, id("A")), set->amortized, all);
  configure_probe_engine(*set, over_individuals, true);
  EXPECT_FALSE(over_individuals.regress_stop);
}

// tests/data/nominal_guess_put_off.ofn, D ⊓ ¬B: every element has a
// q-successor and chooses ∀p⁻.D or ∃p⁻.¬D (and B or ∃q.¬B), and a D is one of
// a, b, c. The root's guess of which individual it is has three options; taken
// after the two-way choices, it waited while each new q-successor made its
// own, and failed at the bottom on all of them: the search went through the
// choices below it over and over and never ended. Made first, it ends with a
// model in a few hundred items. nominal_guess_put_off_pairs.ofn, B: the same
// with B ≡ ∀p⁻.{a, b, c} beside two-way choices at every node. Both failed
// from the individuals' model only.
struct GuessCase {
  const char* file;
  const char* sub;
  const char* sup;  // null: the class's own run
};

TEST(HyperProbe, ANominalGuessIsMadeBeforeTheTwoWayChoicesBelowIt) {
  for (const GuessCase& g : {GuessCase{"nominal_guess_put_off.ofn", "D", "B"},
                             GuessCase{"nominal_guess_put_off_pairs.ofn", "B", nullptr}}) {
    const auto path = std::filesystem::path(KELMON_TEST_DATA_DIR) / g.file;
    auto loaded = owl::load_ontology(path.string());
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    const InternalOntology ir = convert_ontology(loaded->axioms, read_core_options());
    auto set = build_hyper_clause_set(ir, read_kernel_options());
    auto id = [&](const char* local) { return ir.vocabulary.classes.get(std::string("http://ex.org/g#") + local)->id.v; };
    for (bool individuals : {false, true}) {
      std::vector<DlClause> extra = probe_seed_clauses(*set, id(g.sub));
      if (g.sup != nullptr) extra.push_back({{concept_atom(set->probe_id, 0), concept_atom(id(g.sup), 0)}, {}});
      std::vector<DlClause> all;
      HyperEngine engine = probe_engine(*set, extra, set->amortized, all);
      configure_probe_engine(*set, engine, individuals);
      engine.work_limit = 5'000;  // the runs take 24 to ~800
      EXPECT_EQ(engine.run(512, std::nullopt), HyperOutcome::Sat) << g.file << individuals;
    }
  }
}

// Every element chooses G ⊔ ∃s.X, E ⊔ ∃r.∀U.¬X and B ⊔ ∃s.∀r.¬A, and
// every universal-role edge meets one hub node. The first disjuncts give a
// model, but the tree is wide before blocking cuts it back: each pair of
// node and parent labels chooses once, more than 32 nodes in all, though no
// more than four lie one below another. Counted over the whole tree, that
// ended the pass as a regress, and the next, trying ∃s.X and ∃r.∀U.¬X
// first, closed branch after branch deep in the tree, each clash resting on
// every level above it. Only a run down one branch is a regress: the first
// pass finds the model.
TEST(HyperProbe, AWideTreeBeforeBlockingIsNoRegress) {
  auto ir = convert_ofn(
      "SubClassOf(:E ObjectSomeValuesFrom(:r :E)) SubClassOf(:B ObjectSomeValuesFrom(:s :E))"
      "SubClassOf(:B ObjectSomeValuesFrom(:r :F))"
      "SubClassOf(ObjectComplementOf(:E) ObjectSomeValuesFrom(:r ObjectAllValuesFrom(owl:topObjectProperty "
      "ObjectComplementOf(:X))))"
      "SubClassOf(ObjectAllValuesFrom(:s ObjectSomeValuesFrom(:r :A)) :B)"
      "SubClassOf(ObjectUnionOf(ObjectSomeValuesFrom(:s :Y) ObjectAllValuesFrom(:s ObjectComplementOf(:X))) :G)");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  for (const char* name : {"A", "B", "E"}) {
    const std::vector<DlClause> extra = probe_seed_clauses(*set, class_id(ir, name).v);
    std::vector<DlClause> all;
    HyperEngine engine = probe_engine(*set, extra, set->amortized, all);
    configure_probe_engine(*set, engine, false);
    engine.work_limit = 50'000;  // the runs take ~1,600; the turned passes closed ~4,800 branches in 50,000
    EXPECT_EQ(engine.run(256, std::nullopt), HyperOutcome::Sat) << name;
    EXPECT_EQ(engine.stats().closed_branches, 0u) << name;
  }
}

// K names a and b, so the assertions are clauses and a run that reaches an
// individual must hold them all. A C-probe points at a, which its s-edge
// makes an M; a D-probe points at a too, which its t-edge makes an N, and
// nothing is both. Each of `n` individuals is an E with a p-successor. Every
// probe first reaches a alone, which i0 links to, so a's part of the
// individuals' model is not all in the probe's model, and each run goes on
// from the individuals' model.
std::string individuals_body(int n) {
  std::string body =
      "Declaration(Class(:X)) EquivalentClasses(:K ObjectOneOf(:a :b)) ObjectPropertyAssertion(:z :i0 :a)"
      "SubClassOf(:E ObjectSomeValuesFrom(:p :F)) SubClassOf(:F ObjectSomeValuesFrom(:q :G))"
      "SubClassOf(:G ObjectSomeValuesFrom(:q :H)) SubClassOf(:H ObjectSomeValuesFrom(:q :J))"
      "SubClassOf(:C ObjectSomeValuesFrom(:s ObjectOneOf(:a)))"
      "SubClassOf(ObjectSomeValuesFrom(ObjectInverseOf(:s) :C) :M)"
      "SubClassOf(:D ObjectSomeValuesFrom(:t ObjectOneOf(:a)))"
      "SubClassOf(ObjectSomeValuesFrom(ObjectInverseOf(:t) :D) :N)"
      "DisjointClasses(:M :N)";
  for (int i = 0; i < n; ++i) body += " ClassAssertion(:E :i" + std::to_string(i) + ")";
  return body;
}

TEST(IndividualsModel, IsSearchedOnceAndEveryRunGoesOnFromACopy) {
  auto ir = convert_ofn(individuals_body(8));
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  ASSERT_TRUE(individuals_model_wanted(*set));
  const auto c = class_id(ir, "C").v, d = class_id(ir, "D").v, x = class_id(ir, "X").v, m = class_id(ir, "M").v;
  // C is an M's s-predecessor, not an M itself; D and C are disjoint, as a would be both M and N.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = {{c, x}, {d, x}, {c, m}, {d, c}, {c, x}};
  for (const auto& [sub, sup] : pairs) {
    const HyperRun run = run_hyper(*set, sub, sup, 256, std::nullopt);
    EXPECT_EQ(run.outcome, HyperOutcome::Sat) << sub << " " << sup;
    EXPECT_TRUE(run.values_fit) << sub << " " << sup;
  }
  EXPECT_EQ(set->individuals_model_builds.load(), 1u);
  EXPECT_NE(individuals_model(*set, std::nullopt), nullptr);
  EXPECT_EQ(set->individuals_model_builds.load(), 1u);
}

// What a run adds to its copy (here M at a, from the C-probe) stays out of
// the model: a D-run after it would otherwise find a both M and N and close,
// and D ⊑ X would pass for entailed.
TEST(IndividualsModel, WhatARunAddsStaysOutOfTheNextRun) {
  auto ir = convert_ofn(individuals_body(3));
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  const auto c = class_id(ir, "C").v, d = class_id(ir, "D").v, x = class_id(ir, "X").v;
  const std::size_t nodes = individuals_model(*set, std::nullopt)->nodes.size();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(run_hyper(*set, c, x, 256, std::nullopt).outcome, HyperOutcome::Sat) << round;
    EXPECT_EQ(run_hyper(*set, d, x, 256, std::nullopt).outcome, HyperOutcome::Sat) << round;
    EXPECT_EQ(run_hyper_iterative(*set, d, x, std::nullopt), HyperVerdict::Model) << round;
  }
  EXPECT_EQ(individuals_model(*set, std::nullopt)->nodes.size(), nodes);
  EXPECT_EQ(set->individuals_model_builds.load(), 1u);
}

// A probe's successor that names a is one with a's node of the copied
// model, which stays the class's node: a's edges stay where they are, and
// a would-be model needs no more than what the run changed checked again.
struct OlderSurvivorCase {
  const char* name;
  const char* probe;
  const char* at_a;  // what the probe's edge makes a
};

class IndividualsModelMerge : public ::testing::TestWithParam<OlderSurvivorCase> {};

TEST_P(IndividualsModelMerge, TheIndividualsNodeSurvivesTheMerge) {
  auto ir = convert_ofn(individuals_body(8));
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  const auto model = individuals_model(*set, std::nullopt);
  ASSERT_NE(model, nullptr);
  const auto a = ir.vocabulary.individuals.get("http://x/a");
  ASSERT_TRUE(a.has_value());
  const std::uint32_t nominal = set->nominals.first + a->id.v;
  std::uint32_t a_node = 0;
  for (std::uint32_t x = 1; x < model->nodes.size(); ++x)
    if (model->nodes[x].is_tree == 0 && model->nodes[x].has_label(nominal)) a_node = x;
  ASSERT_NE(a_node, 0u);
  // The engine borrows the extra clauses.
  const std::vector<DlClause> extra = probe_seed_clauses(*set, class_id(ir, GetParam().probe).v);
  std::optional<HyperEngine> e = engine_from_individuals_model(*set, extra, std::nullopt);
  ASSERT_TRUE(e.has_value());
  ASSERT_EQ(e->run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_EQ(e->find(a_node), a_node);
  EXPECT_TRUE(e->nodes[a_node].has_label(class_id(ir, GetParam().at_a).v));
  // The probe's successor was made by the run and merged into a's node.
  bool merged_in = false;
  for (std::uint32_t x = static_cast<std::uint32_t>(model->nodes.size()); x < e->nodes.size(); ++x)
    merged_in = merged_in || (e->nodes[x].has_label(nominal) && e->find(x) == a_node && x != a_node);
  EXPECT_TRUE(merged_in);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndividualsModelMerge,
                         ::testing::Values(OlderSurvivorCase{"OverS", "C", "M"}, OlderSurvivorCase{"OverT", "D", "N"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Q points at a over s, which makes a an R, and each z-predecessor of an R
// (i0..i5, most of the individuals, so the test goes on from the individuals'
// model's copy) a T with `choices` disjunctions: a level each on top of the
// model's. The first pass of deepening runs the copy with the deepest pass's
// bounds at once; a copy run held to the first pass's depth stalls once the
// choices pass it, and would be made again deeper. No clock: the shallow
// pass shares the test's deadline (none).
struct CopyPassCase {
  const char* name;
  int choices;
  HyperOutcome at_first_depth;  // of the copy run held to the first pass's depth
};

class CopyPasses : public ::testing::TestWithParam<CopyPassCase> {};

TEST_P(CopyPasses, ACopyRunTakesTheDeepestPassAtOnce) {
  ScopedSwitch schedule(SwitchId::IdSchedule, "8,512");
  std::string body = individuals_body(8) +
                     " SubClassOf(:Q ObjectSomeValuesFrom(:s ObjectOneOf(:a)))"
                     " SubClassOf(ObjectSomeValuesFrom(ObjectInverseOf(:s) :Q) :R)"
                     " SubClassOf(:R ObjectAllValuesFrom(ObjectInverseOf(:z) :T))";
  for (int i = 1; i <= 5; ++i) body += " ObjectPropertyAssertion(:z :i" + std::to_string(i) + " :a)";
  for (int i = 0; i < GetParam().choices; ++i) {
    const std::string k = std::to_string(i);
    body += " SubClassOf(:T ObjectUnionOf(:A" + k + " :B" + k + "))";
  }
  auto ir = convert_ofn(body);
  KernelOptions options = read_kernel_options();
  options.hyper_id_shallow_ms = 0;
  auto set = build_hyper_clause_set(ir, options);
  ASSERT_EQ(set->options.hyper_id_schedule, (std::vector<std::uint64_t>{8, 512}));
  const auto q = class_id(ir, "Q").v, x = class_id(ir, "X").v;
  const HyperRun shallow = run_hyper(*set, q, x, 8, std::nullopt);
  EXPECT_TRUE(shallow.from_copy);
  EXPECT_EQ(shallow.outcome, GetParam().at_first_depth);
  const HyperRun deep = run_hyper(*set, q, x, 8, std::nullopt, nullptr, CopyBounds{512, std::nullopt});
  EXPECT_TRUE(deep.from_copy);
  EXPECT_EQ(deep.outcome, HyperOutcome::Sat);
  EXPECT_EQ(run_hyper_iterative(*set, q, x, std::nullopt), HyperVerdict::Model);
  EXPECT_EQ(set->shallow_decided.load(), 1u);
  EXPECT_EQ(set->shallow_missed.load(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyPasses,
                         ::testing::Values(CopyPassCase{"OneChoiceEach", 1, HyperOutcome::Sat},
                                           CopyPassCase{"FourChoicesEach", 4, HyperOutcome::Stalled}),
                         [](const auto& info) { return std::string(info.param.name); });

// primer: MyBirthdayGuests ≡ {Bill, John, Mary}, and John has exactly five
// children, three of them parents. A probe of MyBirthdayGuests ⊓ ¬Orphan
// reaches some of the individuals, so it runs again holding their parts of the
// individuals' model. That run gets the deepest pass's bounds, as the copy of
// the individuals' model would: held to the first pass's depth it was cut, and
// the copy took over, going back into the model's merges of John's children
// (thousands of branches, where the deep run finds a model in a few dozen).
// No clock: the shallow pass shares the test's deadline (none).
TEST(HeldParts, ARunHoldingPartsTakesTheDeepestPassAtOnce) {
  const auto path = std::filesystem::path(KELMON_CORPUS_DIR) / "ontologies" / "primer.owx";
  auto loaded = owl::load_ontology(path.string());
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const InternalOntology ir = convert_ontology(loaded->axioms, read_core_options());
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  ASSERT_TRUE(individuals_model_wanted(*set));
  auto id = [&](const char* local) {
    auto e = ir.vocabulary.classes.get(std::string("http://example.com/owl/families/") + local);
    EXPECT_TRUE(e.has_value()) << local;
    return e ? e->id.v : ~0u;
  };
  const std::uint32_t sub = id("MyBirthdayGuests"), sup = id("Orphan");
  for (const std::uint64_t first : {std::uint64_t{8}, std::uint64_t{512}}) {
    const HyperRun run = run_hyper(*set, sub, sup, first, std::nullopt, nullptr, CopyBounds{512, std::nullopt});
    EXPECT_EQ(run.outcome, HyperOutcome::Sat) << first;
    EXPECT_FALSE(run.from_copy) << first;
    EXPECT_TRUE(run.values_fit) << first;
    EXPECT_LT(run.stats.branches, 100u) << first;
  }
}

// A label run bounded by work: from the model it adds a handful of items;
// when the model's own bound ran out there is none, the run starts over with
// every individual and its bound ends it undecided, never with a model that
// misses them. The bound on clause fires ends the search as the bound on
// items does.
struct ModelBoundCase {
  const char* name;
  std::uint64_t model_work;
  std::uint64_t model_fires;
  bool has_model;
  HyperOutcome outcome;
};

class IndividualsModelBound : public ::testing::TestWithParam<ModelBoundCase> {};

TEST_P(IndividualsModelBound, DecidesFromTheModelOrStaysUndecided) {
  auto ir = convert_ofn(individuals_body(64));
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  set->individuals_model_work_limit = GetParam().model_work;
  set->individuals_model_fire_limit = GetParam().model_fires;
  EXPECT_EQ(individuals_model(*set, std::nullopt) != nullptr, GetParam().has_model);
  EXPECT_EQ(set->individuals_model_work_out, !GetParam().has_model);
  const std::vector<DlClause> extra = probe_seed_clauses(*set, class_id(ir, "C").v);
  std::vector<DlClause> all;
  auto fresh_engine = [&](bool individuals) {
    HyperEngine e = probe_engine(*set, extra, true, all);
    configure_probe_engine(*set, e, individuals);
    // A copy's run takes about 400 items here (it checks the individuals'
    // nodes again), a run from scratch about 800.
    e.work_limit = 600;
    return e;
  };
  HyperEngine engine = fresh_engine(false);
  const HyperOutcome outcome = run_probe_rounds(*set, extra, std::nullopt, fresh_engine, engine);
  EXPECT_EQ(outcome, GetParam().outcome);
  if (outcome == HyperOutcome::Sat) {
    EXPECT_TRUE(model_covers_individuals(*set, engine));
  }
  // A search that ran out is not tried again: it would run out again.
  EXPECT_EQ(individuals_model(*set, std::nullopt) != nullptr, GetParam().has_model);
  EXPECT_EQ(set->individuals_model_builds.load(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndividualsModelBound,
                         ::testing::Values(ModelBoundCase{"Enough", 1'000'000, 0, true, HyperOutcome::Sat},
                                           ModelBoundCase{"EnoughFires", 1'000'000, 1'000'000, true, HyperOutcome::Sat},
                                           ModelBoundCase{"RunsOut", 10, 0, false, HyperOutcome::Stalled},
                                           ModelBoundCase{"RunsOutOfFires", 1'000'000, 10, false, HyperOutcome::Stalled}),
                         [](const auto& info) { return std::string(info.param.name); });

// tests/data/nominal_successor_merge.ofn: every C3 is the one s-predecessor
// of o, so a node made for C3 merges into the first as soon as it meets o.
// It must meet o before it makes its C4 successor: made together, each such
// successor makes a fresh C3 node in turn, and the individuals' model grows
// without end until its bound cuts it. Bounded by work, not by a clock.
TEST(IndividualsModel, ANodeMeetsItsIndividualBeforeItMakesOtherSuccessors) {
  const auto path = std::filesystem::path(KELMON_TEST_DATA_DIR) / "nominal_successor_merge.ofn";
  auto loaded = owl::load_ontology(path.string());
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const InternalOntology ir = convert_ontology(loaded->axioms, read_core_options());
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  ASSERT_TRUE(individuals_model_wanted(*set));
  set->individuals_model_work_limit = 2'000;
  ASSERT_NE(individuals_model(*set, std::nullopt), nullptr);
  EXPECT_FALSE(set->individuals_model_work_out);
  auto id = [&](const char* local) {
    auto e = ir.vocabulary.classes.get(std::string("http://ex.org/n#") + local);
    EXPECT_TRUE(e.has_value()) << local;
    return e ? e->id.v : ~0u;
  };
  EXPECT_EQ(run_hyper_iterative(*set, id("C2"), id("C4"), std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(run_hyper_iterative(*set, id("C4"), id("C2"), std::nullopt), HyperVerdict::Closed);
  EXPECT_EQ(run_hyper_iterative(*set, id("C3"), id("C2"), std::nullopt), HyperVerdict::Model);
}

// K names a and b, every element is an A or a B, and each of `n` E's has 30
// successors: the individuals' model makes more choices than a copy could go
// back into, and a run with every individual from scratch needs more than 256
// nested choices. A probe of K ⊓ ¬A holds a (or b) alone; `links` are facts
// that join a and b to the E's, and what they force.
std::string parts_body(int n, const char* links) {
  std::string body =
      "EquivalentClasses(:K ObjectOneOf(:a :b)) SubClassOf(owl:Thing ObjectUnionOf(:A :B))"
      "SubClassOf(:W DataExactCardinality(1 :v xsd:double)) SubClassOf(:E ObjectIntersectionOf(";
  for (int i = 1; i <= 30; ++i) body += " ObjectSomeValuesFrom(:p :X" + std::to_string(i) + ")";
  body += "))";
  for (int i = 1; i <= 30; ++i) body += " Declaration(Class(:X" + std::to_string(i) + "))";
  for (int i = 1; i <= n; ++i) body += " ClassAssertion(:E :e" + std::to_string(i) + ")";
  return body + links;
}

struct PartsCase {
  const char* name;
  int individuals;
  const char* links;
  const char* sub;
  const char* sup;
  HyperOutcome outcome;
  bool split;  // a's part holds a alone
};

class IndividualParts : public ::testing::TestWithParam<PartsCase> {};

// A probe model that holds every individual of each part of the individuals'
// model it touches is a model of the ontology beside the other parts; where
// an edge joins a to the E's, the same probe model proves nothing, and the
// runs with every individual decide instead. No clock: depth caps only.
TEST_P(IndividualParts, AProbeHoldingWholePartsDecides) {
  const PartsCase& c = GetParam();
  auto ir = convert_ofn(parts_body(c.individuals, c.links));
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  ASSERT_TRUE(individuals_model_wanted(*set));
  const auto sub = class_id(ir, c.sub).v, sup = class_id(ir, c.sup).v;
  const HyperRun run = run_hyper(*set, sub, sup, 256, std::nullopt);
  EXPECT_EQ(run.outcome, c.outcome);
  if (c.outcome == HyperOutcome::Sat) {
    EXPECT_TRUE(run.values_fit);
  }
  // A run that closed without needing the model leaves it unsearched.
  ASSERT_NE(individuals_model(*set, std::nullopt), nullptr);
  const auto parts = set->individuals_model_parts.load();
  ASSERT_NE(parts, nullptr);
  const auto a = ir.vocabulary.individuals.get("http://x/a");
  ASSERT_TRUE(a.has_value());
  ASSERT_LT(a->id.v, parts->part_of.size());
  EXPECT_EQ(parts->size[parts->part_of[a->id.v]] == 1, c.split);
  EXPECT_EQ(set->individuals_model_builds.load(), 1u);
}

constexpr const char* kJoinedAndForced =
    " ObjectPropertyAssertion(:q :e1 :a) ObjectPropertyAssertion(:q :e1 :b) SubClassOf(:E ObjectAllValuesFrom(:q :A))";

INSTANTIATE_TEST_SUITE_P(
    Cases, IndividualParts,
    ::testing::Values(PartsCase{"TenApart", 10, "", "K", "A", HyperOutcome::Sat, true},
                      PartsCase{"FortyApart", 40, "", "K", "B", HyperOutcome::Sat, true},
                      PartsCase{"ApartAndEntailed", 10, " ClassAssertion(:A :a) ClassAssertion(:A :b)", "K", "A",
                                HyperOutcome::Unsat, true},
                      // e1 makes a and b A's: a probe model that holds a alone, as a B, misses it.
                      PartsCase{"JoinedAndForced", 2, kJoinedAndForced, "K", "A", HyperOutcome::Unsat, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
