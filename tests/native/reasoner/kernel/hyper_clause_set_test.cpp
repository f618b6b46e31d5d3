/*
 * Builds clause sets from small ontologies and checks their fields. The ontologies are either
 * functional-syntax text converted by convert_ofn or an IrFixture filled by hand. Each test calls
 * build_hyper_clause_set or build_kb_clause_set with read_kernel_options(). Tests that need a
 * switch set it through ScopedSwitch before that call, since the options are read at call time.
 * The parameterized suites pair an ontology text with the expected counts or flags, and each
 * case's name field becomes the test name.
 */
#include "reasoner/kernel/hyper_clause_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"
#include "core/ir_fixture.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;
using kelmon::testing::IrFixture;
using kelmon::testing::ScopedSwitch;

// Counts exact matches, so a missing clause gives 0 and a duplicated one 2; tests compare against
// 1 to require exactly one copy.
std::size_t count_clause(const std::vector<DlClause>& clauses, const DlClause& c) {
  return static_cast<std::size_t>(std::count(clauses.begin(), clauses.end(), c));
}

struct EntryCase {
  const char* name;
  const char* body;
  std::size_t entries;
};

class DefinitionEntries : public ::testing::TestWithParam<EntryCase> {};

// Only the one-entry case is checked in detail. A ≡ B ⊓ ∃r.C gives one entry for A with conjuncts
// {B} and a single existential whose filler is C, and entries_by_conjunct maps B to entry index 0.
TEST_P(DefinitionEntries, NeedAtomicConjunctsAndAtLeastOneAtomicExistential) {
  auto ir = convert_ofn(GetParam().body);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  ASSERT_EQ(set->definition_entries.size(), GetParam().entries);
  if (GetParam().entries == 1) {
    const DefinitionEntry& e = set->definition_entries[0];
    EXPECT_EQ(e.cls, class_id(ir, "A").v);
    EXPECT_EQ(e.conjuncts, std::vector<std::uint32_t>{class_id(ir, "B").v});
    ASSERT_EQ(e.existentials.size(), 1u);
    EXPECT_EQ(e.existentials[0].second, class_id(ir, "C").v);
    EXPECT_EQ(set->entries_by_conjunct.at(class_id(ir, "B").v), std::vector<std::uint32_t>{0});
  }
}

// An entry needs an existential (NoExistential gives none) and an atomic filler (ComplexFiller,
// with B ⊓ ∃r.(C ⊓ D), gives none).
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionEntries,
    ::testing::Values(
        EntryCase{"ConjunctAndExistential", "EquivalentClasses(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))", 1},
        EntryCase{"NoExistential", "EquivalentClasses(:A ObjectIntersectionOf(:B :C))", 0},
        EntryCase{"ComplexFiller",
                  "EquivalentClasses(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r ObjectIntersectionOf(:C :D))))",
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// No classes and no individuals, so the probe takes id 0.
TEST(HyperClauseSet, ProbeIdIsZeroForAnEmptyOntology) {
  InternalOntology empty;
  EXPECT_EQ(build_hyper_clause_set(empty, read_kernel_options())->probe_id, 0u);
}

TEST(HyperClauseSet, ProbeIdFollowsClassesAndIndividualsAndComplementsFollowIt) {
  // Three classes, two individuals; the negated definition ¬B ⊔ ¬C needs two complements.
  auto ir = convert_ofn(
      "Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C))"
      "EquivalentClasses(:A ObjectIntersectionOf(:B :C)) DifferentIndividuals(:a :b)");
  ASSERT_EQ(ir.vocabulary.classes.size(), 3u);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  // 3 classes plus 2 individuals give probe_id 5. The two complements take the next ids, 6 and 7,
  // in the order stored.
  EXPECT_EQ(set->probe_id, 5u);
  const std::uint32_t b = class_id(ir, "B").v, c = class_id(ir, "C").v;
  const auto& atoms = set->negated_definitions.at(class_id(ir, "A").v);
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[0], concept_atom(6, 0));
  EXPECT_EQ(atoms[1], concept_atom(7, 0));
  // The first complement, 6, appears with whichever of B and C has the lower id in a clause with
  // an empty head, and that clause is present exactly once.
  EXPECT_EQ(count_clause(set->clauses, {{concept_atom(std::min(b, c), 0), concept_atom(6, 0)}, {}}), 1u);
}

TEST(HyperClauseSet, NegatedDefinitionWithAUnionFillerIsLeftOut) {
  auto ir = convert_ofn(
      "EquivalentClasses(:A ObjectAllValuesFrom(:r ObjectIntersectionOf(:B ObjectSomeValuesFrom(:s :C))))");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  // No negated_definitions entry is made for A when the negated filler would be a union; here that
  // filler is ¬B ⊔ ∀s.¬C.
  EXPECT_FALSE(set->negated_definitions.contains(class_id(ir, "A").v));
}

TEST(HyperClauseSet, DifferentIndividualsGiveOneClausePerPairOfDistinctIndividuals) {
  IrFixture f;
  // A is declared first so the class count is 1, which is the offset passed to
  // add_different_individual_clauses below.
  f.cid("A");
  const IndividualId a = f.ind("a"), b = f.ind("b");
  f.add(DifferentIndividuals{{a, b}});
  f.add(DifferentIndividuals{{a, b}});
  f.add(DifferentIndividuals{{a, a}});
  std::vector<DlClause> clauses;
  // The expected clause holds atoms 1 and 2 in its body with an empty head. The repeated {a, b}
  // axiom yields the clause twice, since nothing removes duplicates. {a, a} yields none.
  add_different_individual_clauses(f.ir.axioms, 1, clauses);
  const DlClause ab{{concept_atom(1, 0), concept_atom(2, 0)}, {}};
  EXPECT_EQ(clauses, (std::vector<DlClause>{ab, ab}));
}

TEST(HyperClauseSet, SeedsComeFromSaturationAndAreOffWithTheSwitch) {
  const char* body = "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r :C))";
  {
    auto ir = convert_ofn(body);
    auto set = build_hyper_clause_set(ir, read_kernel_options());
    // With default switches both seed tables exist. A's subsumer row is {B}, and its one link has
    // filler C through B ⊑ ∃r.C.
    ASSERT_TRUE(set->seed_subsumers && set->seed_links);
    const std::uint32_t a = class_id(ir, "A").v;
    EXPECT_EQ((*set->seed_subsumers)[a], std::vector<std::uint32_t>{class_id(ir, "B").v});
    ASSERT_EQ((*set->seed_links)[a].size(), 1u);
    EXPECT_EQ((*set->seed_links)[a][0].second, class_id(ir, "C").v);
  }
  // Both switches are set before read_kernel_options is called, which is what lets them reach this
  // build.
  ScopedSwitch off(SwitchId::SatSeed, "0");
  ScopedSwitch value_types(SwitchId::ValueTypeDisjoint, "1");
  auto set = build_hyper_clause_set(convert_ofn(body), read_kernel_options());
  EXPECT_FALSE(set->seed_subsumers);
  EXPECT_FALSE(set->seed_links);
  // Accepts either an absent or an empty pair list.
  EXPECT_TRUE(!set->loose_disjoint_pairs || set->loose_disjoint_pairs->empty());
}

struct KnownCase {
  const char* name;
  const char* body;
};

class KnownSaturations : public ::testing::TestWithParam<KnownCase> {};

// A saturation of the ontology as handed in gives the seeds the build's own
// saturation gives, also where the build adds axioms (assertions as nominal
// axioms, role characteristics as inclusions) the handed-in one never saw.
TEST_P(KnownSaturations, GiveTheSeedsOfTheBuildsOwnSaturation) {
  // One options value serves the saturation and both builds, so they saturate alike.
  const KernelOptions options = read_kernel_options();
  auto ir = convert_ofn(GetParam().body);
  const sat::ElLinksResult given = sat::el_saturate_links(ir, options.saturation);
  auto own = build_hyper_clause_set(ir, options);
  // The third argument hands in the saturation result and the full links result computed above;
  // own is built without them.
  auto known = build_hyper_clause_set(ir, options, {&given.result, &given});
  ASSERT_TRUE(own->seed_subsumers && own->seed_links && known->seed_subsumers && known->seed_links);
  EXPECT_EQ(*known->seed_subsumers, *own->seed_subsumers);
  EXPECT_EQ(*known->seed_links, *own->seed_links);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnownSaturations,
    ::testing::Values(
        KnownCase{"TBoxOnly", "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r :C)) SubClassOf(:C :D)"},
        KnownCase{"NominalWithAClassAssertion",
                  "EquivalentClasses(:K ObjectOneOf(:a)) ClassAssertion(:B :a) SubClassOf(:B :D)"},
        KnownCase{"NominalWithARoleAssertion",
                  "EquivalentClasses(:K ObjectOneOf(:a)) ObjectPropertyAssertion(:r :a :b) ClassAssertion(:B :b) "
                  "EquivalentClasses(:E ObjectSomeValuesFrom(:r :B))"},
        KnownCase{"ReflexiveRole",
                  "ReflexiveObjectProperty(:r) SubClassOf(:A :B) EquivalentClasses(:E ObjectSomeValuesFrom(:r :A))"},
        KnownCase{"NegativeRoleAssertion",
                  "EquivalentClasses(:K ObjectOneOf(:a)) ObjectPropertyAssertion(:r :a :b) "
                  "NegativeObjectPropertyAssertion(:r :a :b) SubClassOf(:B :D)"},
        KnownCase{"InverseFunctionalRole",
                  "InverseFunctionalObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B))"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shared declarations keep D's id the same in both ontologies, which the ASSERT checks. Only
// the larger ontology has A ⊑ D, so D in A's row shows the given saturation was used.
TEST(HyperClauseSet, AKnownSaturationIsReadWhenTheCopyGainsNoAxiom) {
  // Handed the saturation of a larger ontology over the same names, the build
  // shows it read that one: only there is A below D.
  const char* names = "Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:D)) ";
  const KernelOptions options = read_kernel_options();
  auto ir = convert_ofn(std::string(names) + "SubClassOf(:A :B)");
  auto larger = convert_ofn(std::string(names) + "SubClassOf(:A :B) SubClassOf(:A :D)");
  ASSERT_EQ(class_id(ir, "D").v, class_id(larger, "D").v);
  const sat::ElLinksResult given = sat::el_saturate_links(larger, options.saturation);
  auto set = build_hyper_clause_set(ir, options, {&given.result, &given});
  ASSERT_TRUE(set->seed_subsumers);
  const std::vector<std::uint32_t>& row = (*set->seed_subsumers)[class_id(ir, "A").v];
  EXPECT_TRUE(std::find(row.begin(), row.end(), class_id(ir, "D").v) != row.end());
}

TEST(HyperClauseSet, ValueTypePairsFromFunctionalLinksToDifferentIndividuals) {
  const char* body =
      "FunctionalObjectProperty(:r) DifferentIndividuals(:a :b)"
      "SubClassOf(:X ObjectHasValue(:r :a)) SubClassOf(:Y ObjectHasValue(:r :b))";
  // Set before read_kernel_options so the build sees it.
  ScopedSwitch loose(SwitchId::ClassifyAmortizeIdx, "0");
  auto ir = convert_ofn(body);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  const std::uint32_t x = class_id(ir, "X").v, y = class_id(ir, "Y").v;
  ASSERT_TRUE(set->loose_disjoint_pairs);
  // X ⊑ ∃r.{a} and Y ⊑ ∃r.{b}, with r functional and a ≠ b, give the single pair (X, Y) stored
  // with the smaller id first.
  EXPECT_EQ(*set->loose_disjoint_pairs,
            (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{std::min(x, y), std::max(x, y)}}));
}

TEST(HyperClauseSet, TautologyPairsFromComplementDefinitions) {
  auto ir = convert_ofn("EquivalentClasses(:A ObjectComplementOf(:B))");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  ASSERT_TRUE(set->tautology_pairs);
  const std::uint64_t a = class_id(ir, "A").v, b = class_id(ir, "B").v;
  // A pair is one 64-bit key, the first id in the high half and the second in the low half, and
  // both orders are stored; with a = 0 and b = 1 the keys are 1 and 1 << 32.
  EXPECT_TRUE(set->tautology_pairs->contains((a << 32) | b));
  EXPECT_TRUE(set->tautology_pairs->contains((b << 32) | a));
  // For this switch the empty string turns the pairs off.
  ScopedSwitch off(SwitchId::TautologySkip, "");
  EXPECT_FALSE(build_hyper_clause_set(ir, read_kernel_options())->tautology_pairs);
}

TEST(HyperClauseSet, TheProbeTriggerIsReservedRightAfterTheBaseClauses) {
  auto ir = convert_ofn("SubClassOf(:A :B)");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  // compiled holds one slot per base clause plus one more, the probe's trigger, which
  // centre_concept_triggers lists under probe_id.
  EXPECT_EQ(set->indexes->compiled.size(), set->clauses.size() + 1);
  EXPECT_TRUE(set->indexes->centre_concept_triggers.any(set->probe_id));
}

struct ExactCase {
  const char* name;
  const char* body;
  bool hyper_exact;
  bool kb_exact;
  // nullopt leaves the key-count switch unset for the row.
  std::optional<std::string> key_counts = std::nullopt;
};

class Exactness : public ::testing::TestWithParam<ExactCase> {};

TEST_P(Exactness, ModelsAreTrustedOnlyFromCompleteTranslations) {
  ScopedSwitch counts(SwitchId::KeyCountClauses, GetParam().key_counts);
  auto ir = convert_ofn(GetParam().body);
  EXPECT_EQ(build_hyper_clause_set(ir, read_kernel_options())->sat_exact, GetParam().hyper_exact);
  EXPECT_EQ(build_kb_clause_set(ir, read_kernel_options()).exact, GetParam().kb_exact);
}

// NumberOverDataKeyLeftOut and NumberOverDataKey share one ontology. Only KeyCountClauses "0"
// differs between them, and it turns both flags false.
INSTANTIATE_TEST_SUITE_P(
    Cases, Exactness,
    ::testing::Values(
        ExactCase{"PlainTbox", "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) ClassAssertion(:A :a)", true, true},
        ExactCase{"NominalInTbox", "SubClassOf(:A ObjectHasValue(:r :b))", true, true},
        ExactCase{"NumberOverDataKeyLeftOut",
                  "SubClassOf(:A DataMinCardinality(2 :d xsd:integer)) DataPropertyAssertion(:d :a \"1\"^^xsd:integer)",
                  false, false, "0"},
        // Translated; a model that tells values apart is refused by the model check.
        ExactCase{"NumberOverDataKey",
                  "SubClassOf(:A DataMinCardinality(2 :d xsd:integer)) DataPropertyAssertion(:d :a \"1\"^^xsd:integer)",
                  true, true},
        ExactCase{"RoleHierarchyInIndex", "SubObjectPropertyOf(:s :r) SubClassOf(:A ObjectSomeValuesFrom(:s :B))",
                  true, true},
        ExactCase{"RoleCharacteristicsBecomeClauses",
                  "AsymmetricObjectProperty(:r) IrreflexiveObjectProperty(:r) ReflexiveObjectProperty(:s)"
                  "InverseFunctionalObjectProperty(:r) DisjointObjectProperties(:r :s)",
                  true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A's value is ≥ 0, B's is ≤ 9, and C excludes the value 5. The excluded value keeps sat_exact
// true but adds a key check with at least one tested key, in both builds.
TEST(Exactness, AValueExcludedAmongThreeKeysChecksEachModelInsteadOfDistrustingAll) {
  const char* three =
      "SubClassOf(:A DataSomeValuesFrom(:p DatatypeRestriction(xsd:integer xsd:minInclusive \"0\"^^xsd:integer))) "
      "SubClassOf(:B DataSomeValuesFrom(:p DatatypeRestriction(xsd:integer xsd:maxInclusive \"9\"^^xsd:integer))) "
      "SubClassOf(:C ObjectComplementOf(DataHasValue(:p \"5\"^^xsd:integer)))";
  auto ir = convert_ofn(three);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  EXPECT_TRUE(set->sat_exact);
  ASSERT_TRUE(set->key_check);
  EXPECT_FALSE(set->key_check->tested.empty());
  EXPECT_TRUE(build_kb_clause_set(ir, read_kernel_options()).key_check);
  // Without an excluded value the key axioms say everything.
  EXPECT_FALSE(build_hyper_clause_set(convert_ofn("SubClassOf(:A DataSomeValuesFrom(:p xsd:integer))"), read_kernel_options())->key_check);
}

TEST(Exactness, AValueRequiredOutsideAKeyChecksEveryNodeAndCoversTheKeys) {
  const char* bands =
      "DataPropertyRange(:p xsd:nonNegativeInteger)"
      "SubClassOf(:A DataSomeValuesFrom(:p DataComplementOf(DatatypeRestriction(xsd:nonNegativeInteger "
      "xsd:maxExclusive \"10\"^^xsd:integer))))"
      "SubClassOf(:B DataAllValuesFrom(:p DatatypeRestriction(xsd:nonNegativeInteger "
      "xsd:minInclusive \"10\"^^xsd:integer xsd:maxExclusive \"20\"^^xsd:integer)))"
      "SubClassOf(:C DataAllValuesFrom(:p DatatypeRestriction(xsd:nonNegativeInteger "
      "xsd:minInclusive \"20\"^^xsd:integer)))"
      "SubClassOf(:D DataAllValuesFrom(:p DatatypeRestriction(xsd:nonNegativeInteger "
      "xsd:minInclusive \"65\"^^xsd:integer)))";
  auto ir = convert_ofn(bands);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  EXPECT_TRUE(set->sat_exact);
  EXPECT_TRUE(build_kb_clause_set(ir, read_kernel_options()).exact);
  ASSERT_TRUE(set->key_check);
  EXPECT_TRUE(set->key_check->keyless_nodes);
  // The range splits into the three bands (the fourth lies inside the third):
  // one clause, range → <10 ∨ [10,20) ∨ ≥20.
  std::vector<const DlClause*> covers;
  // Collects clauses whose head has two or more atoms, all of them key atoms.
  for (const DlClause& c : set->clauses)
    if (c.head.size() >= 2 && std::all_of(c.head.begin(), c.head.end(), [&](const ClauseAtom& a) {
          return set->key_check->keys.contains(a.a);
        }))
      covers.push_back(&c);
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_EQ(covers[0]->head.size(), 3u);
  // Disjoint roles that carry values still leave the models untrusted.
  EXPECT_FALSE(build_hyper_clause_set(convert_ofn(std::string(bands) + "DisjointObjectProperties(:p :q)"), read_kernel_options())->sat_exact);
}

// The switch is set after conversion but before read_kernel_options, so only the build sees it; s
// ⊑ r then stays out of the index and sat_exact is false.
TEST(Exactness, AHierarchyLeftOutOfTheIndexMakesModelsUntrusted) {
  auto ir = convert_ofn("SubObjectPropertyOf(:s :r) SubClassOf(:A ObjectSomeValuesFrom(:s :B))");
  ScopedSwitch off(SwitchId::ClassifyRoleHierarchy, "0");
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  EXPECT_FALSE(set->hierarchy_in_index);
  EXPECT_FALSE(set->sat_exact);
  // Without a hierarchy worth carrying the models stay trusted.
  EXPECT_TRUE(build_hyper_clause_set(convert_ofn("SubClassOf(:A ObjectSomeValuesFrom(:s :B))"), read_kernel_options())->sat_exact);
}

TEST(KbClauseSet, ClassAssertionsBecomeNominalInclusionsAndRolesAreFolded) {
  auto ir = convert_ofn(
      "InverseObjectProperties(:p :q) ObjectPropertyAssertion(:q :a :b) ClassAssertion(:A :a)"
      "SameIndividual(:a :c) AsymmetricObjectProperty(:p)");
  KbClauseSet set = build_kb_clause_set(ir, read_kernel_options());
  // With k classes, nominals start at id k, and individual a's nominal is k + a.
  const std::uint32_t k = static_cast<std::uint32_t>(ir.vocabulary.classes.size());
  const std::uint32_t a = kelmon::testing::individual(ir, "http://x/a").v;
  const std::uint32_t b = kelmon::testing::individual(ir, "http://x/b").v;
  const std::uint32_t c = kelmon::testing::individual(ir, "http://x/c").v;
  EXPECT_EQ(set.class_count, k);
  EXPECT_EQ(set.abox.first_nominal, k);
  EXPECT_EQ(set.abox.individual_count, 3u);
  // A(a) becomes one clause with the nominal of a in the body and A in the head.
  EXPECT_EQ(count_clause(set.clauses, {{concept_atom(k + a, 0)}, {concept_atom(class_id(ir, "A").v, 0)}}), 1u);
  // q stands for the inverse of p: the edge q(a, b) is stored as p(b, a).
  const std::uint32_t p = kelmon::testing::role_id(ir, "p").v;
  ASSERT_EQ(set.abox.role_assertions.size(), 1u);
  EXPECT_EQ(set.abox.role_assertions[0].role, p);
  EXPECT_EQ(set.abox.role_assertions[0].subject, b);
  EXPECT_EQ(set.abox.role_assertions[0].object, a);
  // SameIndividual(a, c) is stored as one ordered pair, smaller id first.
  EXPECT_EQ(set.abox.equalities, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{std::min(a, c), std::max(a, c)}}));
  const Role rp = Role::named(RoleId{p});
  // Asymmetric p becomes one clause with p(0,1) and p(1,0) in the body and an empty head.
  EXPECT_EQ(count_clause(set.clauses, {{role_atom(0, 1, rp), role_atom(1, 0, rp)}, {}}), 1u);
  EXPECT_TRUE(set.exact);
}

}  // namespace
}  // namespace kelmon::reasoner
