/*
 * Tests the fragment classifiers on ontologies written in functional syntax and converted by
 * convert_ofn. One table checks in_saturation_fragment, is_horn and fragment_kind together for
 * each ontology. Single tests cover used_roles, has_unsupported_feature, horn_shortcircuit_applies
 * and abox_touches_tbox. Options come from a default KernelOptions, or from read_kernel_options
 * while a ScopedSwitch is in force.
 */
#include "reasoner/kernel/profile/fragment.h"

#include <gtest/gtest.h>
#include "common/scoped_switch.h"

#include "core/convert/convert_support.h"
#include "reasoner/kernel/kernel_options.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::convert_ofn;

// One table row: the expected answer of each of the three classifiers for body, with name used as
// the test's suffix.
struct FragmentCase {
  const char* name;
  const char* body;  // functional-syntax axioms
  bool fragment;     // in_saturation_fragment(ir, defaults, false)
  bool horn;         // is_horn(ir, defaults, false)
  FragmentKind kind;  // fragment_kind
};

class FragmentTests : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(FragmentTests, ClassifyEachOntology) {
  auto ir = convert_ofn(GetParam().body);
  const KernelOptions defaults;
  EXPECT_EQ(in_saturation_fragment(ir, defaults, false), GetParam().fragment);
  EXPECT_EQ(is_horn(ir, defaults, false), GetParam().horn);
  EXPECT_EQ(fragment_kind(ir, defaults), GetParam().kind);
}

// The rows show that the three answers can differ. equivalent_to_bottom stays in the fragment yet
// is not Horn. functional is Horn but outside the fragment. A lone assertion gives the Horn kind
// while is_horn is false. bare_inverse stays in the fragment only because neither p nor q is used.
INSTANTIATE_TEST_SUITE_P(
    Table, FragmentTests,
    ::testing::Values(
        FragmentCase{"empty", "", true, true, FragmentKind::Saturation},
        FragmentCase{"el", "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C))) TransitiveObjectProperty(:r)",
                     true, true, FragmentKind::Saturation},
        FragmentCase{"bottom_sup", "SubClassOf(:A owl:Nothing)", true, true, FragmentKind::Saturation},
        FragmentCase{"conjunction_to_bottom", "DisjointClasses(:A :B) SubClassOf(:C ObjectIntersectionOf(:A :B))", true,
                     true, FragmentKind::Saturation},
        FragmentCase{"equivalent_to_bottom", "EquivalentClasses(:A owl:Nothing) SubClassOf(:B :A)", true, false,
                     FragmentKind::Saturation},
        FragmentCase{"functional", "FunctionalObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B))", false,
                     true, FragmentKind::Horn},
        FragmentCase{"union", "SubClassOf(:A ObjectUnionOf(:B :C))", false, false, FragmentKind::General},
        FragmentCase{"inverse_some", "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) :B))", false, false,
                     FragmentKind::Horn},
        FragmentCase{"assertion", "ClassAssertion(:A :a)", false, false, FragmentKind::Horn},
        FragmentCase{"bare_inverse", "InverseObjectProperties(:p :q) SubClassOf(:A :B)", true, true,
                     FragmentKind::Saturation},
        FragmentCase{"used_inverse", "InverseObjectProperties(:p :q) SubClassOf(:A ObjectSomeValuesFrom(:p :B))", false,
                     false, FragmentKind::Horn},
        FragmentCase{"disjoint_union", "DisjointUnion(:A :B :C)", false, false, FragmentKind::General}),
    [](const auto& info) { return std::string(info.param.name); });

// A conjunction implying bottom is Horn by itself, but adding a functional role that shares
// nothing with A or B makes the same axiom non-Horn.
TEST(FragmentTests, ConjunctionToBottomIsNotHornWithAFunctionalRole) {
  auto plain = convert_ofn("SubClassOf(ObjectIntersectionOf(:A :B) owl:Nothing)");
  EXPECT_TRUE(is_horn(plain, KernelOptions{}, false));
  auto functional = convert_ofn("SubClassOf(ObjectIntersectionOf(:A :B) owl:Nothing) FunctionalObjectProperty(:r)");
  EXPECT_FALSE(is_horn(functional, KernelOptions{}, false));
}

TEST(FragmentTests, BareDeclarationSwitchOnlyZeroTurnsTheRuleOff) {
  const char* body = "InverseObjectProperties(:p :q)";
  auto ir = convert_ofn(body);
  {
    // An empty switch value leaves the bare-declaration rule on, so an inverse pair whose roles
    // appear nowhere else keeps the ontology in the fragment.
    kelmon::testing::ScopedSwitch empty(SwitchId::FragmentBareDecl, "");
    EXPECT_TRUE(in_saturation_fragment(ir, read_kernel_options(), false));
  }
  // Set to 0, the switch takes the same ontology out of the fragment, and used_roles returns no
  // set at all.
  kelmon::testing::ScopedSwitch zero(SwitchId::FragmentBareDecl, "0");
  EXPECT_FALSE(in_saturation_fragment(ir, read_kernel_options(), false));
  EXPECT_FALSE(used_roles(ir, read_kernel_options()).has_value());
}

// Only r appears in a class expression. s is below r and t is equivalent to s, so both are used. u
// below v stays out because neither u nor v is reached downward from r.
TEST(FragmentTests, UsedRolesCloseDownward) {
  auto ir = convert_ofn(
      "SubObjectPropertyOf(:s :r) EquivalentObjectProperties(:t :s) SubObjectPropertyOf(:u :v)"
      "SubClassOf(:A ObjectSomeValuesFrom(:r :B))");
  auto used = used_roles(ir, KernelOptions{});
  ASSERT_TRUE(used);
  auto id = [&](const char* n) { return kelmon::testing::role_id(ir, n).v; };
  EXPECT_TRUE(used->contains(id("r")));
  EXPECT_TRUE(used->contains(id("s")));
  EXPECT_TRUE(used->contains(id("t")));
  EXPECT_FALSE(used->contains(id("u")));
  EXPECT_FALSE(used->contains(id("v")));
}

TEST(FragmentTests, ChainsFeedingARangeAreUnsupported) {
  auto hit = convert_ofn(
      "SubObjectPropertyOf(ObjectPropertyChain(:p :q) :s) SubObjectPropertyOf(ObjectPropertyChain(:s :t) :u)"
      "ObjectPropertyRange(:u :C)");
  // Chain p,q gives s, s feeds chain s,t giving u, and u has a range: unsupported. With the range
  // on the unrelated w, the flag clears.
  EXPECT_TRUE(has_unsupported_feature(hit));
  EXPECT_FALSE(in_saturation_fragment(hit, KernelOptions{}, false));
  auto miss = convert_ofn(
      "SubObjectPropertyOf(ObjectPropertyChain(:p :q) :s) SubObjectPropertyOf(ObjectPropertyChain(:s :t) :u)"
      "ObjectPropertyRange(:w :C)");
  EXPECT_FALSE(has_unsupported_feature(miss));
}

TEST(FragmentTests, HornShortcircuitNeedsAssertionsThatStayOutOfTheTbox) {
  const KernelOptions defaults;
  // Without assertions the shortcut does not apply; an ObjectHasValue in the TBox makes the ABox
  // touch the TBox and turns it off again.
  EXPECT_FALSE(horn_shortcircuit_applies(convert_ofn("SubClassOf(:A :B)"), defaults));
  EXPECT_TRUE(horn_shortcircuit_applies(convert_ofn("SubClassOf(:A :B) ClassAssertion(:A :a)"), defaults));
  EXPECT_FALSE(horn_shortcircuit_applies(
      convert_ofn("SubClassOf(:A ObjectHasValue(:r :b)) ClassAssertion(:A :a)"), defaults));
  EXPECT_TRUE(abox_touches_tbox(convert_ofn("SubClassOf(:A ObjectHasValue(:r :b)) ClassAssertion(:A :a)")));
}

}  // namespace
}  // namespace kelmon::reasoner
