/*
 * Tests ConceptPool's negation normal form: nnf normalises a concept and nnf_not normalises its
 * complement, both interning results into the same pool and returning ids. They check that
 * concepts already in normal form return their own id and intern nothing. They also check the De
 * Morgan and quantifier duals, count restrictions at 0 and at the uint32 limit, simplification
 * over nominal fillers, the order in which new nodes are interned, and very deep and heavily
 * shared inputs. Finally they check nnf_axioms, which maps each axiom to its normalised
 * counterpart at the same position.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "common/invariant.h"
#include "core/ir.h"

namespace kelmon {
namespace {

// The only role the tests use, a named role with id 0.
constexpr Role kR = Role::named(RoleId{0});
constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();

class NnfTest : public ::testing::Test {
 protected:
  // Builds an atom from a raw ClassId with no vocabulary, so class c's atom has whatever id the
  // pool gives it.
  ConceptId atom(std::uint32_t c) { return pool.intern(Atomic{ClassId{c}}); }
  ConceptId neg(ConceptId x) { return pool.intern(Not{x}); }
  ConceptPool pool;
};

TEST_F(NnfTest, DoubleNegationGivesTheAtomItself) {
  ConceptId a = atom(0);
  ConceptId nna = neg(neg(a));
  std::size_t before = pool.size();
  EXPECT_EQ(pool.nnf(nna), a);
  // An unchanged size shows that stripping both negations interned nothing new.
  EXPECT_EQ(pool.size(), before);
}

TEST_F(NnfTest, ConceptAlreadyInNnfComesBackUnchanged) {
  ConceptId a = atom(0), b = atom(1);
  ConceptId s = pool.intern(Some{a, kR});
  // Not over an atom, All over an inverse role and Max are all already in normal form, so the Or
  // needs no change.
  ConceptId u = pool.mk_or({pool.intern(Not{a}), pool.intern(All{b, inverse_role(kR)}), pool.intern(Max{2, s, kR})});
  std::size_t before = pool.size();
  EXPECT_EQ(pool.nnf(s), s);
  EXPECT_EQ(pool.nnf(u), u);
  EXPECT_EQ(pool.size(), before);
}

TEST_F(NnfTest, TopAndBottomSwap) {
  ConceptId top = pool.intern(Top{});
  ConceptId bot = pool.intern(Bottom{});
  EXPECT_EQ(pool.nnf_not(top), bot);
  EXPECT_EQ(pool.nnf_not(bot), top);
  EXPECT_EQ(pool.nnf(top), top);
}

TEST_F(NnfTest, DeMorgan) {
  ConceptId a = atom(0), b = atom(1);
  ConceptId u = pool.mk_or({a, neg(b)});
  ConceptId got = pool.nnf_not(u);
  EXPECT_EQ(pool.get(got), (Concept{And{{b, neg(a)}}})) << "members sorted by id: B (1) before Not(A)";
}

// The complement of And(A, Not A) stays Or(A, Not A) rather than becoming Top.
TEST_F(NnfTest, NoTautologyDetection) {
  ConceptId a = atom(0);
  ConceptId na = neg(a);
  ConceptId got = pool.nnf_not(pool.mk_and({a, na}));
  EXPECT_EQ(pool.get(got), (Concept{Or{{a, na}}}));
}

TEST_F(NnfTest, QuantifiersSwapUnderNegation) {
  ConceptId a = atom(0);
  EXPECT_EQ(pool.nnf_not(pool.intern(All{neg(a), kR})), pool.intern(Some{a, kR}));
  EXPECT_EQ(pool.nnf_not(pool.intern(Some{a, kR})), pool.intern(All{neg(a), kR}));
  // Self and Nominal have no dual constructor, so their complement is Not wrapped around them.
  ConceptId self = pool.intern(Self{kR});
  EXPECT_EQ(pool.nnf_not(self), pool.intern(Not{self}));
  ConceptId nom = pool.intern(Nominal{IndividualId{3}});
  EXPECT_EQ(pool.nnf_not(nom), pool.intern(Not{nom}));
}

// is_min picks Min or Max, n is its count, and negated picks nnf_not over nnf.
struct CountCase {
  const char* name;
  bool is_min;
  std::uint32_t n;
  bool negated;
  // Expected: kind of result and, for Min/Max, its n.
  ConceptKind kind;
  std::uint32_t expected_n;
};

class NnfCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(NnfCountTest, CountRestrictions) {
  const CountCase& c = GetParam();
  ConceptPool pool;
  ConceptId a = pool.intern(Atomic{ClassId{0}});
  // Not Not A as the filler shows that the result normalises the filler to A.
  ConceptId filler = pool.intern(Not{pool.intern(Not{a})});  // NNF of the filler is A
  ConceptId x = c.is_min ? pool.intern(Min{c.n, filler, kR}) : pool.intern(Max{c.n, filler, kR});
  ConceptId got = c.negated ? pool.nnf_not(x) : pool.nnf(x);
  const Concept& got_concept = pool.get(got);
  // ASSERT stops the test on a wrong kind, so the std::get calls below never run on the wrong
  // alternative.
  ASSERT_EQ(concept_kind(got_concept), c.kind);
  if (c.kind == ConceptKind::Min) {
    EXPECT_EQ(std::get<Min>(got_concept).n, c.expected_n);
    EXPECT_EQ(std::get<Min>(got_concept).filler, a) << "the filler is normalised, not complemented";
    EXPECT_EQ(std::get<Min>(got_concept).role, kR);
  }
  if (c.kind == ConceptKind::Max) {
    EXPECT_EQ(std::get<Max>(got_concept).n, c.expected_n);
    EXPECT_EQ(std::get<Max>(got_concept).filler, a);
  }
}

// Not Min n becomes Max n-1 and Not Max n becomes Min n+1. Min 0 is Top, so its complement is
// Bottom. Max kU32Max-1 negates to Min kU32Max, and at kU32Max itself, where n+1 does not fit in
// uint32, the expected kind is Top.
INSTANTIATE_TEST_SUITE_P(
    Cases, NnfCountTest,
    ::testing::Values(CountCase{"not_min1_is_max0", true, 1, true, ConceptKind::Max, 0},
                      CountCase{"not_max0_is_min1", false, 0, true, ConceptKind::Min, 1},
                      CountCase{"not_min0_is_bottom", true, 0, true, ConceptKind::Bottom, 0},
                      CountCase{"min0_is_top", true, 0, false, ConceptKind::Top, 0},
                      CountCase{"min3_stays", true, 3, false, ConceptKind::Min, 3},
                      CountCase{"max2_stays", false, 2, false, ConceptKind::Max, 2},
                      CountCase{"not_max_near_limit", false, kU32Max - 1, true, ConceptKind::Min, kU32Max},
                      CountCase{"not_max_at_limit_is_top", false, kU32Max, true, ConceptKind::Top, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A filler of k individuals holds at k elements at most: an at-most over it
// of k or more holds everywhere, an at-least over it of more than k nowhere.
struct NominalCountCase {
  const char* name;
  bool is_min;
  std::uint32_t n;
  bool negated;
  // The number of distinct nominals, with ids 0 to individuals-1, joined by mk_or into the filler.
  std::uint32_t individuals;
  ConceptKind kind;
};

class NnfNominalCountTest : public ::testing::TestWithParam<NominalCountCase> {};

TEST_P(NnfNominalCountTest, CountsOverNominals) {
  const NominalCountCase& c = GetParam();
  ConceptPool pool;
  std::vector<ConceptId> members;
  for (std::uint32_t i = 0; i < c.individuals; ++i) members.push_back(pool.intern(Nominal{IndividualId{i}}));
  const ConceptId filler = pool.mk_or(members);
  const ConceptId x = c.is_min ? pool.intern(Min{c.n, filler, kR}) : pool.intern(Max{c.n, filler, kR});
  const ConceptId got = c.negated ? pool.nnf_not(x) : pool.nnf(x);
  ASSERT_EQ(concept_kind(pool.get(got)), c.kind);
}

// Max 3 over three individuals is Top, Min 4 over three is Bottom, and Min 3 and Max 2 stay. Not
// Min 2 over one becomes Max 1 over one, which is Top. Not Max 0 and Not Max 1 become Min 1 and
// Min 2, which stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, NnfNominalCountTest,
    ::testing::Values(NominalCountCase{"max3_of_three_is_top", false, 3, false, 3, ConceptKind::Top},
                      NominalCountCase{"max2_of_three_stays", false, 2, false, 3, ConceptKind::Max},
                      NominalCountCase{"max1_of_one_is_top", false, 1, false, 1, ConceptKind::Top},
                      NominalCountCase{"min4_of_three_is_bottom", true, 4, false, 3, ConceptKind::Bottom},
                      NominalCountCase{"min3_of_three_stays", true, 3, false, 3, ConceptKind::Min},
                      NominalCountCase{"not_min2_of_one_is_top", true, 2, true, 1, ConceptKind::Top},
                      NominalCountCase{"not_max0_of_one_stays", false, 0, true, 1, ConceptKind::Min},
                      NominalCountCase{"not_max1_of_three_stays", false, 1, true, 3, ConceptKind::Min}),
    [](const auto& info) { return std::string(info.param.name); });

// Only id 0 exists in the pool, so id 5 is out of range for both entry points.
TEST_F(NnfTest, InvalidIdIsInvariantFailure) {
  atom(0);
  EXPECT_THROW(pool.nnf(ConceptId{5}), InvariantFailure);
  EXPECT_THROW(pool.nnf_not(ConceptId{5}), InvariantFailure);
}

TEST_F(NnfTest, InterningOrderFollowsTheRecursiveDefinition) {
  // nnf_not(And(Some(A, r), Some(B, r))): children left to right, node last:
  // Not A, All(Not A), Not B, All(Not B), then the Or.
  ConceptId a = atom(0), b = atom(1);
  ConceptId x = pool.mk_and({pool.intern(Some{a, kR}), pool.intern(Some{b, kR})});
  // New nodes are numbered from here, because ids are pool positions.
  std::size_t base = pool.size();
  ConceptId got = pool.nnf_not(x);
  ASSERT_EQ(pool.size(), base + 5);
  EXPECT_EQ(pool.get(ConceptId{static_cast<std::uint32_t>(base)}), (Concept{Not{a}}));
  EXPECT_EQ(pool.get(ConceptId{static_cast<std::uint32_t>(base + 1)}), (Concept{All{ConceptId{static_cast<std::uint32_t>(base)}, kR}}));
  EXPECT_EQ(pool.get(ConceptId{static_cast<std::uint32_t>(base + 2)}), (Concept{Not{b}}));
  // Slot base+3 is All over Not B, and the Or comes last at base+4.
  EXPECT_EQ(got, ConceptId{static_cast<std::uint32_t>(base + 4)});
}

TEST_F(NnfTest, HundredThousandDeepConceptsDoNotOverflow) {
  // Nested 100000 levels deep, the test only passes if nnf and nnf_not handle this depth without
  // exhausting the stack.
  constexpr int kDepth = 100000;
  ConceptId a = atom(0), b = atom(1);
  // Not(Some(Not(All(... Or(A, Not(B)) ...)))) alternating, and a deep And chain.
  ConceptId x = pool.mk_or({a, neg(b)});
  // Some and All alternate, a Not goes on every third level and an And with another atom on every
  // fifth, so every rule is met deep inside.
  for (int i = 0; i < kDepth; ++i) {
    x = (i % 2 == 0) ? pool.intern(Some{x, kR}) : pool.intern(All{x, kR});
    if (i % 3 == 0) x = neg(x);
    if (i % 5 == 0) x = pool.mk_and({x, atom(2 + static_cast<std::uint32_t>(i % 7))});
  }
  ConceptId n = pool.nnf(x);
  ConceptId nn = pool.nnf_not(x);
  EXPECT_NE(n, nn);
  // Normal forms are fixpoints.
  EXPECT_EQ(pool.nnf(n), n);
  // Complementing the complement yields the same id as nnf, because both end at the same interned
  // normal form.
  EXPECT_EQ(pool.nnf_not(pool.nnf_not(x)), n);
  InternalOntology ir;
  ir.concepts = pool;
  ir.axioms.push_back(SubClassOf{x, a});
  auto out = nnf_axioms(ir);
  // nnf_axioms over an ontology puts the same id n on the sub-class as pool.nnf does.
  EXPECT_EQ(std::get<SubClassOf>(out[0]).sub, n);
}

TEST_F(NnfTest, AxiomsKeepPositionsAndKinds) {
  ConceptId a = atom(0), b = atom(1);
  ConceptId na = neg(a);
  ConceptId nna = neg(na);
  std::vector<Axiom> axioms{
      SubClassOf{nna, neg(pool.mk_and({a, b}))},
      EquivalentClasses{{nna, a}},
      TransitiveRole{kR},
      DisjointUnion{ClassId{0}, {nna, b}},
      ObjectPropertyDomain{kR, nna},
      ObjectPropertyRange{kR, nna},
      ClassAssertion{nna, IndividualId{0}},
      DisjointClasses{{b, nna}},
      SubObjectPropertyOf{Chain{{kR, kR}}, kR},
  };
  // Returns a new list, one axiom for each input axiom at the same position. Role-only axioms pass
  // through unchanged, and every class expression is normalised.
  auto out = nnf_axioms(axioms, pool);
  ASSERT_EQ(out.size(), axioms.size());
  // Not(And(A B)) becomes Or(Not A, Not B) by De Morgan, and the sub Not Not A becomes A.
  EXPECT_EQ(out[0], (Axiom{SubClassOf{a, pool.mk_or({na, neg(b)})}}));
  EXPECT_EQ(out[1], (Axiom{EquivalentClasses{{a, a}}})) << "members that become equal both stay";
  EXPECT_EQ(out[2], axioms[2]);
  EXPECT_EQ(out[3], (Axiom{DisjointUnion{ClassId{0}, {a, b}}}));
  EXPECT_EQ(out[4], (Axiom{ObjectPropertyDomain{kR, a}}));
  EXPECT_EQ(out[5], (Axiom{ObjectPropertyRange{kR, a}}));
  EXPECT_EQ(out[6], (Axiom{ClassAssertion{a, IndividualId{0}}}));
  EXPECT_EQ(out[7], (Axiom{DisjointClasses{{b, a}}})) << "positions kept, not re-sorted";
  EXPECT_EQ(out[8], axioms[8]);
  EXPECT_EQ(std::get<SubClassOf>(axioms[0]).sub, nna) << "the input list is unchanged";
}

}  // namespace
}  // namespace kelmon

namespace kelmon {
namespace {

// Each level refers to the shared Not x_k twice, so the test only finishes if each shared id is
// normalised once rather than once per path.
TEST(NnfShared, SharedSubConceptsAreNormalisedOnce) {
  // x_{k+1} = And(Some(r, Not x_k), All(r, Not x_k)): 80 levels, 2^80 paths.
  ConceptPool pool;
  ConceptId x = pool.intern(Atomic{ClassId{0}});
  for (int k = 0; k < 80; ++k) {
    ConceptId n = pool.intern(Not{x});
    x = pool.mk_and({pool.intern(Some{n, kR}), pool.intern(All{n, kR})});
  }
  ConceptId got = pool.nnf_not(x);
  // The complement of the outer And is an Or by De Morgan.
  EXPECT_TRUE(std::holds_alternative<Or>(pool.get(got)));
  EXPECT_EQ(pool.nnf(got), got);
  EXPECT_EQ(pool.nnf_not(got), pool.nnf(x));
}

}  // namespace
}  // namespace kelmon
