#include "reasoner/classify/inconsistency_precheck.h"

#include <gtest/gtest.h>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"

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

constexpr const char* kIrreflexiveSelf = "IrreflexiveObjectProperty(:R) ClassAssertion(ObjectHasSelf(:R) :a)";
// Inconsistent only by a case analysis over the union: ABox saturation misses it.
constexpr const char* kUnionClash =
    "SubClassOf(:A ObjectUnionOf(:C :D)) DisjointClasses(:C :F) DisjointClasses(:D :F) "
    "ClassAssertion(:A :a) ClassAssertion(:F :a)";

// ¬C's own class is read by nothing but its disjointness from C: the run skips
// the union ⊤ → C ∨ N and still finds the clashes that run through C.
constexpr const char* kComplementClash =
    "EquivalentClasses(:N ObjectComplementOf(:C)) SubClassOf(:A ObjectUnionOf(:C :D)) "
    "SubClassOf(:A ObjectUnionOf(:C :E)) DisjointClasses(:E :D) ClassAssertion(:A :a) ClassAssertion(:N :a)";
constexpr const char* kComplementModel =
    "EquivalentClasses(:N ObjectComplementOf(:C)) SubClassOf(:A ObjectUnionOf(:C :D)) "
    "ClassAssertion(:A :a) ClassAssertion(ObjectComplementOf(:D) :a)";
// Here N is read (N ⊑ E), so the union stays and decides the clash.
constexpr const char* kReadComplementClash =
    "EquivalentClasses(:N ObjectComplementOf(:C)) SubClassOf(:N :E) DisjointClasses(:E :F) "
    "DisjointClasses(:F :C) ClassAssertion(:F :a)";

// A clash through a nominal, among individuals that the search renames.
constexpr const char* kRenamedNominalClash =
    "ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:s :z :a) ObjectPropertyAssertion(:s :a :y) "
    "SubClassOf(ObjectSomeValuesFrom(:r ObjectOneOf(:b)) ObjectUnionOf(:C :E)) DisjointClasses(:C :D) "
    "DisjointClasses(:E :D) ClassAssertion(:D :a)";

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
  const OntologyProfile profile(ir);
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

}  // namespace
}  // namespace kelmon::reasoner
