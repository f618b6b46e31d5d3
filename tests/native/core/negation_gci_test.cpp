/*
 * Checks three passes over an ontology built with IrFixture, comparing the results as rendered
 * strings so that ids never matter. The tests expect negation_to_bottom_gcis to turn SubClassOf(C,
 * Not D) into SubClassOf(And(C D), Bottom). They expect add_functional_role_gcis to append one
 * Some(role Top) ⊑ Max(1 role Top) GCI per functional role. They expect
 * inverse_pair_functional_pass to carry functional and inverse-functional flags across
 * InverseObjectProperties pairs. Each test sets its pass's switch with a ScopedSwitch before any
 * fixture exists, and the last test runs all three passes in sequence on shuffled input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/scoped_switch.h"
#include "ir_fixture.h"

namespace kelmon {
namespace {

using kelmon::testing::ScopedSwitch;
using testing::IrFixture;
using testing::render;

// Keeps the vector's own order, unlike rendered_axioms, which sorts, so the tests that use it also
// check where each axiom sits.
std::vector<std::string> all_axioms(const IrFixture& f) {
  std::vector<std::string> out;
  for (const Axiom& a : f.ir.axioms) out.push_back(render(f.ir, a));
  return out;
}

// value is handed straight to ScopedSwitch for NegToBotGci, and runs says whether the pass is
// expected to rewrite the one axiom.
struct SwitchCase {
  std::optional<std::string> value;
  bool runs;
};

class NegationSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// The pass returns how many axioms it rewrote: 1 when it runs on A ⊑ Not B, and 0 when it is off
// and leaves the axiom alone.
TEST_P(NegationSwitchTest, OnlyExactZeroTurnsItOff) {
  ScopedSwitch env(SwitchId::NegToBotGci, GetParam().value);
  IrFixture f;
  f.sub(f.A("A"), f.no(f.A("B")));
  std::uint64_t count = negation_to_bottom_gcis(f.ir);
  if (GetParam().runs) {
    EXPECT_EQ(count, 1u);
    // The axiom list still has exactly one entry, so the rewrite replaced the axiom rather than
    // adding a GCI beside it.
    EXPECT_EQ(all_axioms(f), std::vector<std::string>{"SubClassOf(And(A B) Bottom)"}) << "in place, nothing appended";
  } else {
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(all_axioms(f), std::vector<std::string>{"SubClassOf(A Not(B))"});
  }
}

// Only the exact string "0" turns the pass off; unset, "00", "false" and the empty string all
// leave it on.
INSTANTIATE_TEST_SUITE_P(Cases, NegationSwitchTest,
                         ::testing::Values(SwitchCase{std::nullopt, true}, SwitchCase{"0", false},
                                           SwitchCase{"00", true}, SwitchCase{"false", true}, SwitchCase{"", true}));

// Only the first axiom qualifies: And(B C) has no negation, and Not B under Some is not a
// top-level member. The sorted And keeps Not C in place as And(A C) ⊑ Bottom, then appends And(A
// D) ⊑ Bottom and the negation-free rest A ⊑ B.
TEST(NegationToBottom, ConjunctionFirstNegationInPlaceRestAppended) {
  ScopedSwitch env(SwitchId::NegToBotGci, std::nullopt);
  IrFixture f;
  ConceptId a = f.A("A"), b = f.A("B"), c = f.A("C"), d = f.A("D");
  ConceptId e = f.A("E");
  // Interned first, Not C has the lower id, so it is the member rewritten in place.
  ConceptId nc = f.no(c), nd = f.no(d);  // Not C stored before Not D
  f.sub(a, f.and_({b, nd, nc}));
  f.sub(e, b);
  f.sub(a, f.and_({b, c}));
  f.sub(a, f.some(f.r("r"), f.no(b)));
  // The count is 1 although two Bottom GCIs result, because it counts source axioms changed, not
  // GCIs made.
  EXPECT_EQ(negation_to_bottom_gcis(f.ir), 1u);
  EXPECT_EQ(all_axioms(f), (std::vector<std::string>{"SubClassOf(And(A C) Bottom)", "SubClassOf(E B)",
                                                     "SubClassOf(A And(B C))",
                                                     "SubClassOf(A Some(r Not(B)))", "SubClassOf(And(A D) Bottom)",
                                                     "SubClassOf(A B)"}));
}

// The expected strings show the conjunction collapsing: Top drops out and leaves Or(A B), A with A
// gives A, and A with And(A B) flattens to And(A B).
TEST(NegationToBottom, ComplexOperandsAndTopSubclass) {
  ScopedSwitch env(SwitchId::NegToBotGci, std::nullopt);
  IrFixture f;
  ConceptId a = f.A("A"), b = f.A("B");
  ConceptId u = f.or_({a, b});
  f.sub(f.top(), f.no(u));
  f.sub(a, f.no(a));
  f.sub(a, f.no(f.and_({a, b})));
  EXPECT_EQ(negation_to_bottom_gcis(f.ir), 3u);
  EXPECT_EQ(all_axioms(f), (std::vector<std::string>{"SubClassOf(Or(A B) Bottom)", "SubClassOf(A Bottom)",
                                                     "SubClassOf(And(A B) Bottom)"}));
}

TEST(NegationToBottom, OnlyAxiomsPresentAtTheStartAreVisited) {
  ScopedSwitch env(SwitchId::NegToBotGci, std::nullopt);
  IrFixture f;
  ConceptId a = f.A("A"), b = f.A("B"), c = f.A("C");
  // The appended rest SubClassOf(A, Not-free) is not looked at again; a rest
  // member can never be a negation, so a second run changes nothing.
  f.sub(a, f.and_({f.no(b), f.no(c), f.some(f.r("r"), b)}));
  // One axiom qualifies: Not B and Not C are its negations and Some(r B) is the rest.
  EXPECT_EQ(negation_to_bottom_gcis(f.ir), 1u);
  auto once = all_axioms(f);
  EXPECT_EQ(negation_to_bottom_gcis(f.ir), 0u);
  EXPECT_EQ(all_axioms(f), once);
  // The three axioms are And(A B) ⊑ Bottom in place, then the appended And(A C) ⊑ Bottom and A ⊑
  // Some(r B).
  EXPECT_EQ(once.size(), 3u);
}

// Appends come after the axioms a test added, so run() returns only what add_functional_role_gcis
// appended.
class FunctionalTest : public ::testing::Test {
 protected:
  // Declared before f so the switch is set when the fixture reads its options; member order is
  // construction order.
  ScopedSwitch max_env{SwitchId::InverseFuncMax, std::nullopt};
  IrFixture f;
  std::vector<std::string> gcis(std::size_t before) {
    std::vector<std::string> out;
    for (std::size_t i = before; i < f.ir.axioms.size(); ++i) out.push_back(render(f.ir, f.ir.axioms[i]));
    return out;
  }
  std::vector<std::string> run() {
    std::size_t before = f.ir.axioms.size();
    add_functional_role_gcis(f.ir);
    return gcis(before);
  }
};

// s is interned before r, so s has id 0 and r has id 1. The GCIs come out as s, inv(s), r, and the
// second FunctionalRole{r} adds nothing.
TEST_F(FunctionalTest, OneGciPerRoleSortedByIdThenFlag) {
  Role s = f.r("s"), r = f.r("r");
  f.add(FunctionalRole{r});
  f.add(FunctionalRole{s});
  f.add(FunctionalRole{r});
  f.add(FunctionalRole{inverse_role(s)});
  EXPECT_EQ(run(), (std::vector<std::string>{"SubClassOf(Some(s Top) Max(1 s Top))",
                                             "SubClassOf(Some(inv(s) Top) Max(1 inv(s) Top))",
                                             "SubClassOf(Some(r Top) Max(1 r Top))"}));
  // Four role axioms plus three appended GCIs.
  EXPECT_EQ(f.ir.axioms.size(), 7u) << "the role axioms stay";
}

// The assertion qualifies InverseFunctionalRole{r}, which names the same role inv(r) as
// FunctionalRole{inverse_role(r)}, so one GCI covers both.
TEST_F(FunctionalTest, QualifyingInverseFunctionalMergesWithFunctionalOfItsInverse) {
  Role r = f.r("r");
  f.add(FunctionalRole{inverse_role(r)});
  f.add(InverseFunctionalRole{r});
  f.add(ObjectPropertyAssertion{r, f.ind("a"), f.ind("b")});
  EXPECT_EQ(run(), std::vector<std::string>{"SubClassOf(Some(inv(r) Top) Max(1 inv(r) Top))"});
}

// build adds content after InverseFunctionalRole{r}, and gci says whether the single GCI over
// inv(r) is expected.
struct InverseFunctionalCase {
  const char* name;
  void (*build)(IrFixture&, Role r);
  bool gci;
};

class InverseFunctionalTest : public ::testing::TestWithParam<InverseFunctionalCase> {};

// The lambdas that call f.some or f.min only intern a concept and add no axiom, so these cases
// expect the pass to look at concepts in the pool, not only at axioms.
TEST_P(InverseFunctionalTest, Heuristic) {
  ScopedSwitch max_env(SwitchId::InverseFuncMax, std::nullopt);
  IrFixture f;
  Role r = f.r("r");
  f.add(InverseFunctionalRole{r});
  GetParam().build(f, r);
  std::size_t before = f.ir.axioms.size();
  add_functional_role_gcis(f.ir);
  std::vector<std::string> got;
  for (std::size_t i = before; i < f.ir.axioms.size(); ++i) got.push_back(render(f.ir, f.ir.axioms[i]));
  if (GetParam().gci)
    EXPECT_EQ(got, std::vector<std::string>{"SubClassOf(Some(inv(r) Top) Max(1 inv(r) Top))"});
  else
    EXPECT_TRUE(got.empty());
}

// One at-least-one restriction over inv(r) is not enough, two are, and Min 2 alone is. Min 0, All
// and Max restrictions do not count. An assertion over r or inv(r), or Some(r) to a nominal,
// qualifies; Some(r) to a class does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, InverseFunctionalTest,
    ::testing::Values(
        InverseFunctionalCase{"nothing", [](IrFixture&, Role) {}, false},
        InverseFunctionalCase{"assertion", [](IrFixture& f, Role r) { f.add(ObjectPropertyAssertion{r, f.ind("a"), f.ind("b")}); }, true},
        InverseFunctionalCase{"assertion_over_inverse",
                              [](IrFixture& f, Role r) { f.add(ObjectPropertyAssertion{inverse_role(r), f.ind("a"), f.ind("b")}); }, true},
        InverseFunctionalCase{"one_existential_over_inverse", [](IrFixture& f, Role r) { f.some(inverse_role(r), f.A("A")); }, false},
        InverseFunctionalCase{"two_existentials_over_inverse",
                              [](IrFixture& f, Role r) {
                                f.some(inverse_role(r), f.A("A"));
                                f.some(inverse_role(r), f.A("B"));
                              },
                              true},
        InverseFunctionalCase{"existential_and_min1_over_inverse",
                              [](IrFixture& f, Role r) {
                                f.some(inverse_role(r), f.A("A"));
                                f.min(1, inverse_role(r), f.A("A"));
                              },
                              true},
        InverseFunctionalCase{"min2_over_inverse", [](IrFixture& f, Role r) { f.min(2, inverse_role(r), f.A("A")); }, true},
        InverseFunctionalCase{"min0_ignored",
                              [](IrFixture& f, Role r) {
                                f.min(0, inverse_role(r), f.A("A"));
                                f.min(0, inverse_role(r), f.A("B"));
                              },
                              false},
        InverseFunctionalCase{"universal_and_max_ignored",
                              [](IrFixture& f, Role r) {
                                f.all(inverse_role(r), f.A("A"));
                                f.max(3, inverse_role(r), f.A("A"));
                                f.some(inverse_role(r), f.A("A"));
                              },
                              false},
        InverseFunctionalCase{"existential_over_r_to_nominal", [](IrFixture& f, Role r) { f.some(r, f.nom("o")); }, true},
        InverseFunctionalCase{"existential_over_r_to_class", [](IrFixture& f, Role r) { f.some(r, f.A("A")); }, false},
        InverseFunctionalCase{"other_role", [](IrFixture& f, Role) {
                                // The same evidence placed on s instead of r must not qualify r.
                                f.min(2, f.inv("s"), f.A("A"));
                                f.add(ObjectPropertyAssertion{f.r("s"), f.ind("a"), f.ind("b")});
                              }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With InverseFuncMax at "0", the qualified inverse-functional r yields nothing, while
// FunctionalRole{s} is still reported.
TEST(FunctionalRolesSwitch, ZeroSilencesInverseFunctionalOnly) {
  ScopedSwitch max_env(SwitchId::InverseFuncMax, "0");
  IrFixture f;
  Role r = f.r("r"), s = f.r("s");
  f.add(InverseFunctionalRole{r});
  f.add(ObjectPropertyAssertion{r, f.ind("a"), f.ind("b")});
  f.add(FunctionalRole{s});
  // functional_roles returns a scan whose next() gives one role at a time and std::nullopt once it
  // is exhausted.
  auto scan = functional_roles(f.ir.axioms, f.ir);
  EXPECT_EQ(scan.next(), s);
  EXPECT_EQ(scan.next(), std::nullopt);
}

// The assertion that qualifies r comes after InverseFunctionalRole{r}, yet inv(r) is yielded at
// that axiom's position, before the FunctionalRole{r} that follows.
TEST(FunctionalRolesScan, LazyInAxiomOrder) {
  ScopedSwitch max_env(SwitchId::InverseFuncMax, std::nullopt);
  IrFixture f;
  Role r = f.r("r"), s = f.r("s");
  f.add(FunctionalRole{s});
  f.add(InverseFunctionalRole{r});
  f.add(FunctionalRole{r});
  f.add(ObjectPropertyAssertion{r, f.ind("a"), f.ind("b")});
  auto scan = functional_roles(f.ir.axioms, f.ir);
  EXPECT_EQ(scan.next(), s);
  EXPECT_EQ(scan.next(), inverse_role(r));
  EXPECT_EQ(scan.next(), r);
  EXPECT_EQ(scan.next(), std::nullopt);
}

// Sets InversePairFunc to "1" before the fixture is built, and run() returns only the axioms the
// pass appends.
class InversePairTest : public ::testing::Test {
 protected:
  ScopedSwitch env{SwitchId::InversePairFunc, "1"};
  IrFixture f;
  std::vector<std::string> run() {
    std::size_t before = f.ir.axioms.size();
    inverse_pair_functional_pass(f.ir);
    std::vector<std::string> out;
    for (std::size_t i = before; i < f.ir.axioms.size(); ++i) out.push_back(render(f.ir, f.ir.axioms[i]));
    return out;
  }
};

// A functional p makes its inverse q inverse-functional.
TEST_F(InversePairTest, FunctionalGivesInverseFunctionalPartner) {
  Role p = f.r("p"), q = f.r("q");
  f.add(FunctionalRole{p});
  f.add(InverseObjectProperties{p, q});
  f.add(ObjectPropertyAssertion{p, f.ind("a"), f.ind("b")});
  EXPECT_EQ(run(), std::vector<std::string>{"InverseFunctionalRole(q)"}) << "q is not functional: no mirrored assertion";
}

// Because q is functional, p(a b) is mirrored as q(b a), alongside the InverseFunctionalRole(p)
// that q's functionality gives.
TEST_F(InversePairTest, FunctionalPartnerMirrorsAssertion) {
  Role p = f.r("p"), q = f.r("q");
  f.add(FunctionalRole{q});
  f.add(InverseObjectProperties{p, q});
  f.add(ObjectPropertyAssertion{p, f.ind("a"), f.ind("b")});
  EXPECT_EQ(run(), (std::vector<std::string>{"InverseFunctionalRole(p)", "ObjectPropertyAssertion(q b a)"}));
}

// q(b a) is already present, and the repeated p(a b) does not bring a second mirror.
TEST_F(InversePairTest, ExistingMirrorIsNotRepeated) {
  Role p = f.r("p"), q = f.r("q");
  f.add(FunctionalRole{q});
  f.add(InverseObjectProperties{p, q});
  f.add(ObjectPropertyAssertion{p, f.ind("a"), f.ind("b")});
  f.add(ObjectPropertyAssertion{q, f.ind("b"), f.ind("a")});
  f.add(ObjectPropertyAssertion{p, f.ind("a"), f.ind("b")});
  EXPECT_EQ(run(), std::vector<std::string>{"InverseFunctionalRole(p)"});
}

// p functional gives q inverse-functional through the pair (p, q), and that new flag gives s
// functional through (q, s) in the same call.
TEST_F(InversePairTest, PropagatesAlongPairsWithinOneSweep) {
  Role p = f.r("p"), q = f.r("q"), s = f.r("s");
  f.add(FunctionalRole{p});
  f.add(InverseObjectProperties{p, q});
  f.add(InverseObjectProperties{q, s});
  EXPECT_EQ(run(), (std::vector<std::string>{"InverseFunctionalRole(q)", "FunctionalRole(s)"}));
}

// FunctionalRole over inverse_role(p) is ignored. With the environment still at "1", clearing
// ir.options.inverse_pair_functional stops the pass, so the pass reads the option on the ontology
// at call time.
TEST_F(InversePairTest, InverseRolesAndOffSwitch) {
  Role p = f.r("p"), q = f.r("q");
  f.add(FunctionalRole{inverse_role(p)});
  f.add(InverseObjectProperties{p, q});
  EXPECT_TRUE(run().empty()) << "only named roles count";
  f.add(FunctionalRole{p});
  f.ir.options.inverse_pair_functional = false;
  EXPECT_TRUE(run().empty());
  f.ir.options.inverse_pair_functional = true;
  EXPECT_EQ(run(), std::vector<std::string>{"InverseFunctionalRole(q)"});
}

// The passes give the same axioms, up to ids, whatever the order of the input.
TEST(NegationAndFunctionalityPasses, SameResultForAnyAxiomOrder) {
  // All three switches are set before build makes any fixture, so every seed runs under the same
  // options.
  ScopedSwitch neg(SwitchId::NegToBotGci, std::nullopt);
  ScopedSwitch max(SwitchId::InverseFuncMax, std::nullopt);
  ScopedSwitch pair(SwitchId::InversePairFunc, "1");
  // Concepts are interned before the shuffle, so only the axiom order varies between seeds.
  // Comparing the sorted rendered_axioms output ignores where each pass puts its output.
  auto build = [](std::uint32_t seed) {
    IrFixture f;
    ConceptId a = f.A("A"), b = f.A("B"), c = f.A("C");
    Role p = f.r("p"), q = f.r("q"), s = f.r("s"), t = f.r("t");
    // Two existentials over inv(t) that appear in no axiom are the evidence that qualifies
    // InverseFunctionalRole{t}.
    f.some(inverse_role(t), a);
    f.some(inverse_role(t), b);
    std::vector<Axiom> axioms{SubClassOf{a, f.no(b)},
                              SubClassOf{c, f.and_({a, f.no(b), f.no(f.some(p, c))})},
                              FunctionalRole{p},
                              FunctionalRole{inverse_role(s)},
                              InverseFunctionalRole{t},
                              InverseObjectProperties{p, q},
                              InverseObjectProperties{q, s},
                              ObjectPropertyAssertion{q, f.ind("x"), f.ind("y")},
                              ObjectPropertyAssertion{s, f.ind("y"), f.ind("z")},
                              FunctionalRole{p}};
    std::mt19937 rng(seed);
    std::shuffle(axioms.begin(), axioms.end(), rng);
    f.ir.axioms = std::move(axioms);
    negation_to_bottom_gcis(f.ir);
    add_functional_role_gcis(f.ir);
    inverse_pair_functional_pass(f.ir);
    return testing::rendered_axioms(f.ir);
  };
  auto want = build(0);
  // The GCI for inv(t) shows the inverse-functional heuristic fired.
  EXPECT_NE(std::find(want.begin(), want.end(), "SubClassOf(Some(inv(t) Top) Max(1 inv(t) Top))"), want.end());
  // Derived through p functional, then q inverse-functional by (p, q), then s functional by (q,
  // s); FunctionalRole{inverse_role(s)} does not count because only named roles do.
  EXPECT_NE(std::find(want.begin(), want.end(), "FunctionalRole(s)"), want.end());
  // Seeds 1 to 11 must match seed 0 exactly.
  for (std::uint32_t seed = 1; seed < 12; ++seed) EXPECT_EQ(build(seed), want) << seed;
}

}  // namespace
}  // namespace kelmon
