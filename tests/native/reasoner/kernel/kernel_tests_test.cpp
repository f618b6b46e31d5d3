/*
 * Tests the kernel's three entry points, entails_subclass, is_satisfiable and check_consistency.
 * Each test checks the answer and also which engine gave it, through the answered_by_saturation,
 * fragment_complete and decided flags. The trace tests capture stderr and compare the exact line
 * that names the deciding step. Parameterized suites cover role disjointness that empties a role,
 * the work bound on the KB run, and how the fallback budget switch is parsed. read_kernel_options
 * is called after each ScopedSwitch, so the options it returns reflect the switches set for that
 * scope.
 */
#include <gtest/gtest.h>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"
#include "reasoner/kernel/consistency_cases.h"
#include "reasoner/kernel/consistency.h"
#include "reasoner/kernel/subsumption.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::convert_ofn;
using kelmon::testing::ScopedSwitch;

constexpr const char* kX = "http://x/";

std::string iri(const char* local) { return std::string(kX) + local; }

// Fields are in brace order {answer, by_saturation, fragment}, so {true, false, false} reads as:
// true, answered by an engine, fragment not complete.
struct Expect {
  bool answer;
  bool by_saturation;
  bool fragment;
};

// An ASSERT_TRUE failure returns from this helper only, not from the calling test. Every case
// passed in must also be decided; callers that expect an undecided result check the fields
// directly.
void check(const Result<KernelAnswer>& r, Expect e) {
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->answer, e.answer);
  EXPECT_EQ(r->answered_by_saturation, e.by_saturation);
  EXPECT_EQ(r->fragment_complete, e.fragment);
  EXPECT_TRUE(r->decided);
}

// A ⊑ ⊥ makes A unsatisfiable, yet A ⊑ A is answered true by saturation and all three flags are
// set.
TEST(EntailsSubclass, SameClassAnswersWithoutReasoningEvenWhenUnsatisfiable) {
  check(entails_subclass(convert_ofn("SubClassOf(:A owl:Nothing)"), iri("A"), iri("A"), read_kernel_options()), {true, true, true});
}

// In the third query, A ⊑ owl:Nothing means A is subsumed by every class, so A ⊑ C holds even
// though C is only declared.
TEST(EntailsSubclass, SaturationAnswersInsideTheFragment) {
  check(entails_subclass(convert_ofn("SubClassOf(:A :B) Declaration(Class(:C))"), iri("A"), iri("B"), read_kernel_options()),
        {true, true, true});
  check(entails_subclass(convert_ofn("SubClassOf(:A :B) Declaration(Class(:C))"), iri("A"), iri("C"), read_kernel_options()),
        {false, true, true});
  check(entails_subclass(convert_ofn("SubClassOf(:A owl:Nothing) Declaration(Class(:C))"), iri("A"), iri("C"), read_kernel_options()),
        {true, true, true});
}

TEST(EntailsSubclass, OutsideTheFragmentTheEnginesDecide) {
  // ⊤ ⊑ B ⊔ C and A ⊓ C ⊑ ⊥ give A ⊑ B: a case analysis saturation cannot make.
  const char* body = "SubClassOf(ObjectComplementOf(:B) :C) DisjointClasses(:A :C) Declaration(Class(:E))";
  check(entails_subclass(convert_ofn(body), iri("A"), iri("B"), read_kernel_options()), {true, false, false});
  // E is only declared, so the engines find a model that puts A outside E.
  check(entails_subclass(convert_ofn(body), iri("A"), iri("E"), read_kernel_options()), {false, false, false});
  // With the Hypertableau switch at "0", the same entailment still comes back true with the same
  // flags.
  ScopedSwitch off(SwitchId::Hypertableau, "0");
  check(entails_subclass(convert_ofn(body), iri("A"), iri("B"), read_kernel_options()), {true, false, false});
}

// The sub class is checked before the super class. With both unknown, the error names X. Once the
// sub is known, it names Y.
TEST(EntailsSubclass, UnknownNamesAreReportedSubFirst) {
  auto r = entails_subclass(convert_ofn("SubClassOf(:A :B)"), iri("X"), iri("Y"), read_kernel_options());
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), ReasonerError{UnknownClass{iri("X")}});
  r = entails_subclass(convert_ofn("SubClassOf(:A :B)"), iri("A"), iri("Y"), read_kernel_options());
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), ReasonerError{UnknownClass{iri("Y")}});
}

TEST(IsSatisfiable, SaturationThenTableau) {
  check(is_satisfiable(convert_ofn("SubClassOf(:A owl:Nothing)"), iri("A"), read_kernel_options()), {false, true, true});
  check(is_satisfiable(convert_ofn("SubClassOf(:A :B)"), iri("A"), read_kernel_options()), {true, true, true});
  // The union takes the question out of the saturation fragment, so the tableau finds a model and
  // all flags are false.
  check(is_satisfiable(convert_ofn("SubClassOf(:A ObjectUnionOf(:B :C))"), iri("A"), read_kernel_options()), {true, false, false});
  const char* no_model = "SubClassOf(ObjectComplementOf(:B) :C) DisjointClasses(:A :C) DisjointClasses(:A :B)";
  // Every element lies in B or C, and A is disjoint from both, so no model puts anything in A.
  check(is_satisfiable(convert_ofn(no_model), iri("A"), read_kernel_options()), {false, false, false});
}

// A role disjoint with one of its super-roles (or the inverse of one) has no
// edges, so a class that needs such an edge is unsatisfiable.
struct DisjointRoleCase {
  const char* name;
  const char* axioms;
};

// Each case's role axioms are joined with A ⊑ ∃p.B and a union on B. Only decided and answer are
// checked, not which engine answered.
class DisjointRolesEmptyARole : public ::testing::TestWithParam<DisjointRoleCase> {};

TEST_P(DisjointRolesEmptyARole, ClassNeedingTheEdgeIsUnsatisfiable) {
  const std::string body = std::string(GetParam().axioms) +
                           " SubClassOf(:A ObjectSomeValuesFrom(:p :B)) SubClassOf(:B ObjectUnionOf(:C :D))";
  auto r = is_satisfiable(convert_ofn(body), iri("A"), read_kernel_options());
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->decided);
  EXPECT_FALSE(r->answer);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, DisjointRolesEmptyARole,
    ::testing::Values(
        DisjointRoleCase{"named", "DisjointObjectProperties(:p :q) SubObjectPropertyOf(:p :q)"},
        DisjointRoleCase{"inverse_member",
                         "DisjointObjectProperties(:p ObjectInverseOf(:q)) SubObjectPropertyOf(:p ObjectInverseOf(:q))"},
        DisjointRoleCase{"both_inverse", "DisjointObjectProperties(ObjectInverseOf(:p) ObjectInverseOf(:q)) "
                                         "SubObjectPropertyOf(:p :q)"},
        DisjointRoleCase{"inverse_first",
                         "DisjointObjectProperties(ObjectInverseOf(:q) :p) SubObjectPropertyOf(:p ObjectInverseOf(:q))"},
        DisjointRoleCase{"through_inverse_axiom", "InverseObjectProperties(:q :qi) DisjointObjectProperties(:p :qi) "
                                                  "SubObjectPropertyOf(:p ObjectInverseOf(:q))"}),
    [](const ::testing::TestParamInfo<DisjointRoleCase>& info) { return std::string(info.param.name); });

// An ABox clash found by saturation sets answered_by_saturation but leaves fragment_complete
// false.
TEST(CheckConsistency, EachEngineAnswersItsShareWithItsFlags) {
  // ABox saturation finds the clash.
  check(check_consistency(convert_ofn("DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)"), read_kernel_options()),
        {false, true, false});
  // No assertion: the tableau alone.
  check(check_consistency(convert_ofn("SubClassOf(owl:Thing owl:Nothing)"), read_kernel_options()), {false, false, false});
  // With no assertion and no clash, the tableau reports the ontology consistent.
  check(check_consistency(convert_ofn("SubClassOf(:A :B)"), read_kernel_options()), {true, false, false});
  // The KB run needs the mended clause set to see this one.
  check(check_consistency(convert_ofn("AsymmetricObjectProperty(:R) ObjectPropertyAssertion(:R :a :a)"), read_kernel_options()),
        {false, false, false});
}

TEST(CheckConsistency, TraceLinesNameTheDecidingStep) {
  ScopedSwitch trace(SwitchId::Trace, "0");  // any value, "0" included
  ::testing::internal::CaptureStderr();
  // B and C disjoint and both asserted leave no one-element model: the KB run decides.
  check(check_consistency(convert_ofn("SubClassOf(:A :B) ClassAssertion(:A :a) DisjointClasses(:B :C) "
                                      "ClassAssertion(:C :c)"), read_kernel_options()),
        {true, false, false});
  // The hypertableau clause set (which traces its value-type pairs) is never
  // built: a consistency check does not use it.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "consistency: wedge Sat — consistent (trusted)\n");
  ::testing::internal::CaptureStderr();
  check(check_consistency(convert_ofn("SubClassOf(:A :B) ClassAssertion(:A :a)"), read_kernel_options()), {true, false, false});
  // A lone asserted individual in A and B gives a one-element model, so that step decides and
  // prints its own line.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "consistency: one-element model — consistent\n");
}

TEST(CheckConsistency, AnInexactKbModelGoesOnToTheTableau) {
  // The data cardinality makes the clause set inexact. The wedge's Sat is not trusted, and the
  // bounded tableau decides consistent instead.
  ScopedSwitch trace(SwitchId::Trace, "yes");
  ::testing::internal::CaptureStderr();
  check(check_consistency(convert_ofn("SubClassOf(:A DataMinCardinality(2 :d xsd:integer)) ClassAssertion(:A :a)"), read_kernel_options()),
        {true, false, false});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "consistency: wedge Sat from an inexact clause set — bounded tableau fall-through\n");
}

TEST(CheckConsistency, AFallThroughOutOfTimeReportsConsistentAndUndecided) {
  ScopedSwitch trace(SwitchId::Trace, "1");
  ScopedSwitch budget(SwitchId::ConsistencyFallbackMs, "0");  // the tableau's deadline is already here
  ::testing::internal::CaptureStderr();
  auto r = check_consistency(convert_ofn("SubClassOf(:A DataMinCardinality(2 :d xsd:integer)) ClassAssertion(:A :a)"), read_kernel_options());
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->answer);
  EXPECT_FALSE(r->answered_by_saturation);
  EXPECT_FALSE(r->decided);
  // err may hold other trace lines; only this line is required to appear in it. Out of time, the
  // result is reported consistent and undecided.
  EXPECT_NE(err.find("consistency: bounded tableau fall-through undecided (its 0 ms bound, or a node or pair budget) — reporting consistent (incomplete)\n"),
            std::string::npos)
      << err;
}

// The KB run is bounded by work, not by the fallback's clock: with that
// clock already spent it still decides under the default work bound, and a
// tiny work bound leaves it undecided (the fall-through has no time left).
struct KbWorkCase {
  const char* axioms;
  // A work bound of 0 leaves the KB run to its default bound.
  std::uint64_t work;  // 0: by the facts
  bool answer;
  bool decided;
};

class KbRunWork : public ::testing::TestWithParam<KbWorkCase> {};

TEST_P(KbRunWork, BoundsTheKbRunWhateverTheClock) {
  KernelOptions options = read_kernel_options();
  // The clock is spent and not marked as set, so the KB run keeps its work bound (see
  // BudgetCase::set). The fall-through then has no time left.
  options.consistency_fallback_ms = 0;
  options.consistency_fallback_set = false;
  options.kb_run_work = GetParam().work;
  auto r = check_consistency(convert_ofn(GetParam().axioms), options);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->answer, GetParam().answer);
  EXPECT_EQ(r->decided, GetParam().decided);
}

// No one-element model, and no clash the ABox checks see: only the KB run decides.
constexpr const char* kKbModel =
    "SubClassOf(owl:Thing ObjectUnionOf(:A :B)) SubClassOf(:A ObjectSomeValuesFrom(:R :A)) "
    "SubClassOf(:B ObjectSomeValuesFrom(:R :B)) ClassAssertion(:C :a) DisjointClasses(:A :B)";
constexpr const char* kKbClash =
    "ClassAssertion(ObjectUnionOf(:A :B) :a) SubClassOf(:A :C) SubClassOf(:B :C) "
    "ClassAssertion(ObjectComplementOf(:C) :a)";

// The kKbClash case with work 1 leaves the run undecided, and it is then reported consistent:
// true, not false.
INSTANTIATE_TEST_SUITE_P(Cases, KbRunWork,
                         ::testing::Values(KbWorkCase{kKbModel, 0, true, true}, KbWorkCase{kKbModel, 1, true, false},
                                           KbWorkCase{kKbClash, 0, false, true},
                                           KbWorkCase{kKbClash, 1, true, false}));

struct BudgetCase {
  const char* value;  // nullptr: unset
  std::uint64_t fallback;
  bool set;  // the KB run takes the clock instead of its work bound
};

class Budgets : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(Budgets, ReadTheirSwitchesWithDefaults) {
  std::optional<std::string> v;
  if (GetParam().value) v = GetParam().value;
  ScopedSwitch a(SwitchId::ConsistencyFallbackMs, v);
  EXPECT_EQ(read_kernel_options().consistency_fallback_ms, GetParam().fallback);
  EXPECT_EQ(read_kernel_options().consistency_fallback_set, GetParam().set);
}

// An unset, empty, non-numeric or bare "+" value falls back to 10000 with set false. "+500" is
// read as 500. "0" is a valid value and sets the flag.
INSTANTIATE_TEST_SUITE_P(Cases, Budgets,
                         ::testing::Values(BudgetCase{nullptr, 10000, false}, BudgetCase{"+500", 500, true},
                                           BudgetCase{"abc", 10000, false}, BudgetCase{"", 10000, false},
                                           BudgetCase{"+", 10000, false}, BudgetCase{"0", 0, true}));

using kelmon::testing::kComplementClash;
using kelmon::testing::kComplementModel;
using kelmon::testing::kReadComplementClash;
using kelmon::testing::kRenamedNominalClash;

// Each of the four shared cases prints exactly one line, in call order. The three clashes each
// print a wedge Unsat line, and the model prints a trusted wedge Sat line.
TEST(CheckConsistency, TheKbShapedForTheVerdictStillDecides) {
  ScopedSwitch trace(SwitchId::Trace, "0");  // the deciding step's line, without the saturation's counts
  ::testing::internal::CaptureStderr();
  check(check_consistency(convert_ofn(kComplementClash), read_kernel_options()), {false, false, false});
  check(check_consistency(convert_ofn(kRenamedNominalClash), read_kernel_options()), {false, false, false});
  check(check_consistency(convert_ofn(kReadComplementClash), read_kernel_options()), {false, false, false});
  check(check_consistency(convert_ofn(kComplementModel), read_kernel_options()), {true, false, false});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "consistency: wedge Unsat — inconsistent\n"
            "consistency: wedge Unsat — inconsistent\n"
            "consistency: wedge Unsat — inconsistent\n"
            "consistency: wedge Sat — consistent (trusted)\n");
}

}  // namespace
}  // namespace kelmon::reasoner
