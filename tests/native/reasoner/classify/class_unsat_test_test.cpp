/*
 * Checks how class_unsat_test decides whether one class row is unsatisfiable, on a small ontology
 * built once per Fixture. Fixture::test overwrites the context's labels and then makes the call,
 * so each check picks its own labels while the rest of the context stays shared across calls. The
 * tests check the verdict and the shortcut flag. Together they fix the order of the checks:
 * saturation first, then the label, then the tableau, with key-cardinality classes and an expired
 * deadline changing what happens.
 */
#include "reasoner/classify/class_unsat_test.h"

#include <gtest/gtest.h>

#include "common/scoped_switch.h"
#include "core/convert/convert.h"
#include "owl/load.h"
#include "reasoner/classify/context_fixture.h"
#include "saturation/proof_store.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::ScopedSwitch;

// Rows: 0 A ⊑ B, 1 B, 2 U ⊑ ⊥ (saturation knows), 3 V ⊑ ∃r.C ⊓ ∀r.D with C, D disjoint (only the tableau knows).
InternalOntology fixture_ontology() {
  auto loaded = owl::parse_ontology_bytes(
      "Prefix(:=<http://x/>)\nOntology(<http://x/o>\nDeclaration(Class(:A))\nDeclaration(Class(:B))\n"
      "Declaration(Class(:U))\nDeclaration(Class(:V))\nSubClassOf(:A :B)\nSubClassOf(:U owl:Nothing)\n"
      "SubClassOf(:V ObjectSomeValuesFrom(:r :C))\nSubClassOf(:V ObjectAllValuesFrom(:r :D))\n"
      "DisjointClasses(:C :D))\n",
      "ofn");
  return convert_ontology(loaded->axioms, read_core_options());
}

struct Fixture : testing::ContextFixture {
  explicit Fixture(const ClassifyOptions& options = {}, Deadline deadline = std::nullopt)
      : ContextFixture(fixture_ontology(), options, std::nullopt, deadline) {}

  // Replaces the whole label vector on each call, so labels never carry over between calls, but
  // edits to ctx such as key_card_classes do carry over.
  ClassTestResult test(std::uint64_t row, const std::vector<ClassLabel>& labels) {
    ctx->labels = labels;
    return class_unsat_test(*ctx, row);
  }
  const ReportableClasses& reportable() const { return ctx->reportable; }
};

// Gives all five slots the same label, so the row under test sees it whatever its index.
std::vector<ClassLabel> all(ClassLabel label) { return std::vector<ClassLabel>(5, label); }

TEST(ClassUnsatTest, SaturationDecidesFirstWhateverTheLabelSays) {
  Fixture x;
  // Row 2 is U ⊑ ⊥, which saturation already proves, so even a Sat label cannot change the
  // verdict, and the answer counts as a shortcut.
  auto r = x.test(2, all(LabelSat{}));
  EXPECT_EQ(r.verdict, ClassVerdict::Unsatisfiable);
  EXPECT_TRUE(r.shortcut);
}

TEST(ClassUnsatTest, AnUnsatLabelIsTakenUnlessLabelsAreOff) {
  Fixture x;
  // This switch stays set for both fixtures below, so only unsat_via_labels differs between the
  // two runs.
  ScopedSwitch complex(SwitchId::ComplexQualifierVerify, "1");
  auto r = x.test(0, all(LabelUnsat{}));
  EXPECT_EQ(r.verdict, ClassVerdict::Unsatisfiable);
  EXPECT_TRUE(r.shortcut);
  ClassifyOptions off;
  off.unsat_via_labels = false;
  Fixture y(off);
  // With labels off, the wrong Unsat label on row 0 is ignored and the tableau finds A
  // satisfiable.
  r = y.test(0, all(LabelUnsat{}));
  EXPECT_EQ(r.verdict, ClassVerdict::Satisfiable);
  EXPECT_FALSE(r.shortcut);
}

TEST(ClassUnsatTest, NoVerdictLabelsGoToTheTableau) {
  Fixture x;
  // Row 3's clash is invisible to saturation, so an Unsatisfiable verdict with no shortcut shows
  // that the tableau decided it.
  auto v = x.test(3, all(LabelNoVerdict{}));
  EXPECT_EQ(v.verdict, ClassVerdict::Unsatisfiable);
  EXPECT_FALSE(v.shortcut);
  // An empty label vector behaves like no verdict: row 0 still goes to the tableau.
  auto a = x.test(0, {});
  EXPECT_EQ(a.verdict, ClassVerdict::Satisfiable);
  EXPECT_FALSE(a.shortcut);
}

TEST(ClassUnsatTest, ASatLabelNearKeyCardinalityIsAlwaysTested) {
  Fixture x;
  EXPECT_TRUE(x.test(3, all(LabelSat{})).shortcut);  // trusted: the label was wrong, and nothing checks it
  // V's row is marked as a key-cardinality class, and both verify switches are set to "0", so the
  // retest comes from this set alone.
  x.ctx->prepared->key_card_classes.insert(x.reportable().ids[3]);
  ScopedSwitch nominal(SwitchId::NominalCountingVerify, "0");
  ScopedSwitch complex(SwitchId::ComplexQualifierVerify, "0");
  auto r = x.test(3, all(LabelSat{}));
  EXPECT_EQ(r.verdict, ClassVerdict::Unsatisfiable);
  EXPECT_FALSE(r.shortcut);
  // A: its saturation row holds B; B in the set relates A too.
  x.ctx->prepared->key_card_classes = {x.reportable().ids[1]};
  // Guards the premise: if B were not among A's saturated subsumers, the check below would prove
  // nothing.
  ASSERT_TRUE(x.ctx->saturation.subsumers.contains(x.reportable().ids[0].v, x.reportable().ids[1].v));
  EXPECT_FALSE(x.test(0, all(LabelSat{})).shortcut);
}

TEST(ClassUnsatTest, ATestCutShortDecidesNothing) {
  // The deadline passed a second ago, so the tableau run that row 3 needs is cut off and no
  // verdict is guessed.
  Fixture x({}, Clock::now() - std::chrono::seconds(1));
  auto r = x.test(3, {});
  EXPECT_EQ(r.verdict, ClassVerdict::Undecided);
}

}  // namespace
}  // namespace kelmon::reasoner
