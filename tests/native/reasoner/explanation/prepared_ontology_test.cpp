/*
 * Tests for preparing an ontology for explanation. split_logical_axioms must put declarations and
 * annotation axioms in the non-logical part, and put rules and class axioms, without their
 * annotations, in the logical part. PreparedOntology::prepare must keep that split and record
 * whether the logical part fits saturation or needs the general reasoner. find_all_justifications
 * must tag every justification it returns with that fragment kind.
 */
#include "reasoner/explanation/prepared_ontology.h"

#include <gtest/gtest.h>

#include "explain_support.h"

namespace kelmon::explain {
namespace {

using kelmon::testing::load_ofn;

TEST(PreparedOntologyTests, SplitSendsDeclarationsAndAnnotationsAsideAndRulesToTheCandidates) {
  // Six axioms: two declarations, two annotation axioms (an assertion and a
  // sub-annotation-property axiom), an annotated SubClassOf and a DL-safe rule, so the expected
  // split is four non-logical and two logical.
  auto loaded = load_ofn(
      "Declaration(Class(:A)) Declaration(AnnotationProperty(:note)) "
      "AnnotationAssertion(:note :A \"x\") SubAnnotationPropertyOf(:note :note2) "
      "SubClassOf(Annotation(:note \"why\") :A :B) "
      "DLSafeRule(Body(ClassAtom(:A Variable(:v))) Head(ClassAtom(:B Variable(:v))))");
  const SplitAxioms split = split_logical_axioms(loaded.axioms);
  std::size_t declarations = 0, annotations = 0;
  for (const auto& a : split.non_logical) {
    declarations += owl::is_declaration(a) ? 1 : 0;
    // The comparison yields a bool, which adds as 0 or 1, so this counts matches without a branch.
    annotations += owl::kind_of(a) == owl::AxiomKind::AnnotationAssertion ||
                   owl::kind_of(a) == owl::AxiomKind::SubAnnotationPropertyOf;
  }
  EXPECT_EQ(declarations, 2u);
  EXPECT_EQ(annotations, 2u);
  // ASSERT rather than EXPECT, so the loop below sees exactly the two logical axioms and the rule
  // count can only come out as 1 if the other one is the SubClassOf.
  ASSERT_EQ(split.logical.size(), 2u);
  std::size_t rules = 0;
  for (const auto& a : split.logical) {
    rules += owl::kind_of(a) == owl::AxiomKind::Rule;
    EXPECT_TRUE(owl::kind_of(a) == owl::AxiomKind::Rule || owl::kind_of(a) == owl::AxiomKind::SubClassOf);
  }
  EXPECT_EQ(rules, 1u);
  // The logical copy carries no annotations any more: it equals the bare axiom.
  const owl::Axiom bare = testing::axiom("SubClassOf(:A :B)");
  bool found = false;
  // structurally_equal is annotation-sensitive here, so a match with the bare SubClassOf(:A :B)
  // shows the "why" annotation was dropped from the logical copy.
  for (const auto& a : split.logical) found = found || owl::structurally_equal(a, bare);
  EXPECT_TRUE(found);
}

TEST(PreparedOntologyTests, PrepareKeepsTheSplitAndTheFragmentKind) {
  const PreparedOntology el =
      PreparedOntology::prepare(load_ofn("SubClassOf(:A :B)").axioms, testing::call_options());
  // A plain subclass axiom fits saturation, while the ObjectUnionOf below forces the General kind.
  EXPECT_EQ(el.fragment_kind, reasoner::FragmentKind::Saturation);
  EXPECT_EQ(el.logical.size(), 1u);
  const PreparedOntology disjunctive =
      PreparedOntology::prepare(load_ofn("SubClassOf(:A ObjectUnionOf(:B :C))").axioms, testing::call_options());
  EXPECT_EQ(disjunctive.fragment_kind, reasoner::FragmentKind::General);
}

TEST(PreparedOntologyTests, JustificationsCarryTheFragmentKind) {
  PreparedOntology p =
      PreparedOntology::prepare(load_ofn("ClassAssertion(:A :i) ClassAssertion(:B :i)").axioms, testing::call_options());
  // The oracle is built with the single set {ClassAssertion(:A :i)}, so the one justification
  // expected is that one axiom, not the :B assertion.
  testing::SetOracle oracle{{testing::axioms({"ClassAssertion(:A :i)"})}};
  auto found = p.find_all_justifications(oracle, JustifyQuery{QueryKind::Inconsistent, {}}, 10);
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 1u);
  // Each result is a pair: the axioms first, the fragment kind of the prepared ontology second.
  EXPECT_EQ((*found)[0].second, p.fragment_kind);
  EXPECT_EQ((*found)[0].first.size(), 1u);
  // A second search on the same prepared ontology must return a structurally equal first axiom, so
  // the first search leaves nothing behind that changes the next one's answer.
  auto again = p.find_all_justifications(oracle, JustifyQuery{QueryKind::Inconsistent, {}}, 10);
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(owl::structurally_equal((*again)[0].first[0], (*found)[0].first[0]));
}

}  // namespace
}  // namespace kelmon::explain
