#include "reasoner/kernel/profile/ontology_profile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "common/invariant.h"
#include "core/convert/convert_support.h"
#include "reasoner/kernel/profile/fragment.h"
#include "reasoner/kernel/profile/one_point_model.h"

namespace kelmon::reasoner {
namespace {

using completion::LogicProfile;
using kelmon::testing::convert_ofn;

struct ProfileCase {
  const char* name;
  const char* body;  // functional-syntax axioms
  bool assertions, tbox_nominal, abox_touches_tbox, saturation_fragment, horn;
  FragmentKind fragment;
  LogicProfile logic;
  bool simple_tbox;
  // Saturation's answers are final without and with the assertions shortcut.
  bool final_alone, final_with_shortcut;
};

class ProfileTests : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileTests, AnswersEachQuestionOfTheOntology) {
  const ProfileCase& c = GetParam();
  const InternalOntology ir = convert_ofn(c.body);
  const KernelOptions defaults;
  const OntologyProfile profile(ir, defaults);
  // Asked twice: the second answer is the kept one and must not differ.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(profile.has_assertions(), c.assertions);
    EXPECT_EQ(profile.tbox_mentions_nominal(), c.tbox_nominal);
    EXPECT_EQ(profile.abox_touches_tbox(), c.abox_touches_tbox);
    EXPECT_EQ(profile.in_saturation_fragment(), c.saturation_fragment);
    EXPECT_EQ(profile.horn(), c.horn);
    EXPECT_EQ(profile.fragment(), c.fragment);
    EXPECT_EQ(profile.logic(), c.logic);
    EXPECT_EQ(profile.simple_tbox(), c.simple_tbox);
  }
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(profile.saturation_answers_are_final(false), c.final_alone);
    EXPECT_EQ(profile.saturation_answers_are_final(true), c.final_with_shortcut);
  }
  EXPECT_EQ(profile.assertions_fit_saturation(), assertions_fit_saturation(ir));
  for (int round = 0; round < 2; ++round) EXPECT_EQ(profile.everything_model_holds(), everything_model_holds(ir));
  for (int round = 0; round < 2; ++round) EXPECT_EQ(profile.nothing_model_holds(), nothing_model_holds(ir));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileTests,
    ::testing::Values(
        ProfileCase{"el", "SubClassOf(:A ObjectSomeValuesFrom(:r :B))", false, false, false, true, true,
                    FragmentKind::Saturation, LogicProfile::Plain, true, true, true},
        ProfileCase{"assertion", "ClassAssertion(:A :a) SubClassOf(:A ObjectSomeValuesFrom(:r :B))", true, false,
                    false, false, false, FragmentKind::Horn, LogicProfile::Plain, true, false, true},
        // Conversion asserts ⊤(a) for the individual of a nominal.
        ProfileCase{"nominal_in_tbox", "SubClassOf(:A ObjectHasValue(:r :a))", true, true, true, false, false,
                    FragmentKind::Horn, LogicProfile::Nominals, true, false, false},
        ProfileCase{"nominal_in_assertion", "ClassAssertion(ObjectHasValue(:r :b) :a)", true, false, true, false,
                    false, FragmentKind::Horn, LogicProfile::Nominals, true, false, false},
        ProfileCase{"inverse", "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) :B))", false, false, false,
                    false, false, FragmentKind::Horn, LogicProfile::InverseRoles, false, false, false},
        ProfileCase{"union", "SubClassOf(:A ObjectUnionOf(:B :C))", false, false, false, false, false,
                    FragmentKind::General, LogicProfile::Plain, false, false, false},
        // An at-most clause is Horn: equality, no disjunction.
        ProfileCase{"at_most", "SubClassOf(:A ObjectMaxCardinality(1 :r))", false, false, false, false, false,
                    FragmentKind::Horn, LogicProfile::NumberRestrictions, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct OutsideHornCase {
  const char* name;
  const char* body;
  std::vector<const char*> outside;  // the classes an axiom outside the Horn table mentions
};

void PrintTo(const OutsideHornCase& c, std::ostream* os) { *os << c.name; }

class ClassesOutsideHorn : public ::testing::TestWithParam<OutsideHornCase> {};

// Each axiom is judged alone beside the functional-role axioms: one union
// marks its own classes only, even though the whole ontology is not Horn.
TEST_P(ClassesOutsideHorn, MarkTheClassesOfEachAxiomOutsideTheTable) {
  const OutsideHornCase& c = GetParam();
  const InternalOntology ir = convert_ofn(c.body);
  const KernelOptions defaults;
  std::vector<bool> expected(ir.vocabulary.classes.size(), false);
  for (const char* name : c.outside) expected[kelmon::testing::class_id(ir, name).v] = true;
  EXPECT_EQ(OntologyProfile(ir, defaults).classes_outside_horn(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClassesOutsideHorn,
    ::testing::Values(
        OutsideHornCase{"horn", "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:C :D)", {}},
        OutsideHornCase{"one_union", "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:D :E)", {"A", "B", "C"}},
        OutsideHornCase{"disjoint_alone", "DisjointClasses(:A :B) SubClassOf(:C :D)", {}},
        // Beside a functional role, disjointness is no longer in the table.
        OutsideHornCase{"disjoint_beside_functional",
                        "FunctionalObjectProperty(:r) DisjointClasses(:A :B) SubClassOf(:C :D)", {"A", "B"}},
        OutsideHornCase{"assertion", "ClassAssertion(:A :a) SubClassOf(:B :C)", {"A"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Once its ontology has moved away, a profile keeps the answers it gave and
// refuses a question it was not asked before, instead of reading the empty
// ontology left behind.
TEST(ProfileAfterMove, KeepsItsAnswersAndRefusesNewQuestions) {
  InternalOntology ir = convert_ofn("SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) :B)) ClassAssertion(:A :a)");
  const KernelOptions defaults;
  const OntologyProfile profile(ir, defaults);
  EXPECT_TRUE(profile.has_assertions());
  EXPECT_EQ(profile.logic(), LogicProfile::InverseRoles);
  const InternalOntology moved = std::move(ir);
  EXPECT_TRUE(profile.describes(moved));
  EXPECT_TRUE(profile.has_assertions());
  EXPECT_EQ(profile.logic(), LogicProfile::InverseRoles);
  EXPECT_THROW((void)profile.horn(), InvariantFailure);
  EXPECT_THROW((void)profile.everything_model_holds(), InvariantFailure);
  EXPECT_THROW((void)profile.ontology(), InvariantFailure);
}

// A change to the ontology after the profile was made is caught the same way.
TEST(ProfileAfterMove, RefusesAnOntologyThatGrew) {
  InternalOntology ir = convert_ofn("SubClassOf(:A :B)");
  const OntologyProfile profile(ir, KernelOptions{});
  EXPECT_FALSE(profile.has_assertions());
  ir.axioms.push_back(ir.axioms.front());
  EXPECT_FALSE(profile.has_assertions());
  EXPECT_THROW((void)profile.tbox_mentions_nominal(), InvariantFailure);
}

}  // namespace
}  // namespace kelmon::reasoner
