/*
 * Tests the ELI eligibility probe on ontologies built with IrFixture. eli_report_line gives the
 * full report, first_non_eli_axiom names the blocking axiom, and eli_feature_set gives the feature
 * set. The tests compare exact strings, so the report layout, the bracketed constructor name of a
 * blocker and the comma-separated feature list are all fixed here.
 */
#include "reasoner/kernel/profile/eli_probe.h"

#include <gtest/gtest.h>

#include "core/ir_fixture.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::IrFixture;

// An empty ontology and one holding an inverse existential over a conjunction, a two-link chain
// and a transitive role must both give the same eligible line with no features.
TEST(EliProbe, AnEmptyOrEliOntologyIsEligible) {
  IrFixture f;
  EXPECT_EQ(eli_report_line(f.ir), "cb-eli-eligible: true tbox_only=true feats=\n");
  f.sub(f.A("A"), f.some(f.inv("r"), f.and_({f.A("B"), f.A("C")})));
  f.add(SubObjectPropertyOf{Chain{{f.r("p"), f.r("q")}}, f.r("s")});
  f.add(TransitiveRole{f.r("p")});
  EXPECT_EQ(eli_report_line(f.ir), "cb-eli-eligible: true tbox_only=true feats=\n");
}

TEST(EliProbe, TheSubConceptIsAskedFirstAndFeaturesAreConstructorNames) {
  IrFixture f;
  f.sub(f.or_({f.A("A"), f.A("B")}), f.all(f.r("r"), f.A("C")));
  // The Or on the sub side is reported rather than the All on the super side, yet feats below
  // lists both constructors.
  EXPECT_EQ(first_non_eli_axiom(f.ir), "SubClassOf[Or]");
  EXPECT_EQ(eli_report_line(f.ir), "cb-eli-eligible: false blocker=SubClassOf[Or] tbox_only=false feats=All,Or\n");
}

TEST(EliProbe, NegationUnderAnExistentialAndLongChains) {
  IrFixture f;
  f.sub(f.A("A"), f.some(f.r("r"), f.no(f.A("B"))));
  EXPECT_EQ(first_non_eli_axiom(f.ir), "SubClassOf[Not]");
  IrFixture g;
  // A three-link chain blocks, whereas the two-link chain in the first test did not.
  g.add(SubObjectPropertyOf{Chain{{g.r("p"), g.r("q"), g.r("t")}}, g.r("s")});
  EXPECT_EQ(eli_report_line(g.ir),
            "cb-eli-eligible: false blocker=SubObjectPropertyOf tbox_only=false feats=SubObjectPropertyOf\n");
}

TEST(EliProbe, AssertionsBlockButLeaveTheTboxOnlyFlagAndDeclarationsShowAsOther) {
  IrFixture f;
  f.sub(f.A("A"), f.A("B"));
  f.add(ClassAssertion{f.A("A"), f.ind("a")});
  // The assertion blocks but tbox_only stays true; the declaration alone below gives
  // tbox_only=false and the feature Other.
  EXPECT_EQ(eli_report_line(f.ir),
            "cb-eli-eligible: false blocker=ClassAssertion tbox_only=true feats=ClassAssertion\n");
  IrFixture g;
  g.add(DeclareNamedIndividual{g.ind("a")});
  EXPECT_EQ(eli_report_line(g.ir),
            "cb-eli-eligible: false blocker=DeclareNamedIndividual tbox_only=false feats=Other\n");
}

TEST(EliProbe, DataValueKeysAreNamedDKey) {
  IrFixture f;
  f.sub(f.A("A"), f.some(f.r("age"), f.A("urn:kelmon-dkey:0:5")));
  EXPECT_EQ(first_non_eli_axiom(f.ir), "SubClassOf[DKey]");
  EXPECT_EQ(eli_feature_set(f.ir), (std::set<std::string>{"DKey"}));
}

}  // namespace
}  // namespace kelmon::reasoner
