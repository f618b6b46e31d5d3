/*
 * Tests the conversion of OWL axioms into the internal ontology. Most tests convert a
 * functional-syntax fixture with convert_ofn, then check the vocabularies, the concept pool, the
 * axioms and the dropped-axiom counts. Some tests set an environment switch with ScopedSwitch
 * before the one-argument convert_ofn runs, so the switch has to be in place before the call that
 * reads it. Other tests drive single passes directly: split_role_chains on a hand-built
 * InternalOntology, the dropped-report helpers, and visiting_order against owl::compare_axioms and
 * owl::structural_hash.
 */
#include "core/convert/convert.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <random>

#include "core/convert/convert_support.h"
#include "core/convert/dropped.h"
#include "core/convert/role_chains.h"
#include "common/scoped_switch.h"

namespace kelmon {
namespace {

using namespace kelmon::testing;

// Dereferences each entry of names() in the order it yields them, so two equal vectors mean the
// same names were interned in the same order.
std::vector<std::string> names(const auto& ns) {
  std::vector<std::string> out;
  for (const auto& n : ns.names()) out.push_back(*n);
  return out;
}

// Even with no input the pool holds exactly two concepts, Bottom at id 0 and Top at id 1, so those
// two ids do not depend on the document.
TEST(ConvertOntology, EmptyOntologyHoldsBottomThenTop) {
  auto o = convert_ofn("");
  EXPECT_EQ(o.vocabulary.classes.size(), 0u);
  EXPECT_EQ(o.vocabulary.roles.size(), 0u);
  EXPECT_EQ(o.vocabulary.individuals.size(), 0u);
  EXPECT_TRUE(o.axioms.empty());
  EXPECT_TRUE(o.dropped.empty());
  ASSERT_EQ(o.concepts.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<Bottom>(o.concepts.get(ConceptId{0})));
  EXPECT_TRUE(std::holds_alternative<Top>(o.concepts.get(ConceptId{1})));
}

// A varied fixture that several tests reuse: declarations, nested restrictions with an inverse, a
// three-class disjointness, a four-role chain, assertions, a same-individual axiom, a union domain
// and a functional property.
const char* kMixed[] = {
    "Declaration(Class(:Z))",
    "SubClassOf(:B ObjectSomeValuesFrom(:r :C))",
    "EquivalentClasses(:D ObjectIntersectionOf(:E ObjectAllValuesFrom(ObjectInverseOf(:s) :F)))",
    "DisjointClasses(:A :B :G)",
    "SubObjectPropertyOf(ObjectPropertyChain(:r :s :t :u) :v)",
    "TransitiveObjectProperty(:t)",
    "ClassAssertion(:A :i)",
    "ObjectPropertyAssertion(:r :i :j)",
    "SameIndividual(:k :j)",
    "ObjectPropertyDomain(:u ObjectUnionOf(:H :A))",
    "FunctionalObjectProperty(:w)",
};

// Ends every line with a newline, so the result is one ontology body for ofn.
std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Five shuffles from a fixed seed, so any failure reproduces; each shuffle must give the same
// names in all three namespaces, the same axioms in the same order and the same pool size.
TEST(ConvertOntology, IdsAndAxiomsDoNotDependOnDocumentOrder) {
  std::vector<std::string> lines(std::begin(kMixed), std::end(kMixed));
  auto reference = convert_ofn(join(lines));
  std::mt19937 rng(7);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(lines.begin(), lines.end(), rng);
    auto o = convert_ofn(join(lines));
    EXPECT_EQ(names(o.vocabulary.classes), names(reference.vocabulary.classes));
    EXPECT_EQ(names(o.vocabulary.roles), names(reference.vocabulary.roles));
    EXPECT_EQ(names(o.vocabulary.individuals), names(reference.vocabulary.individuals));
    EXPECT_EQ(o.axioms, reference.axioms);
    EXPECT_EQ(o.concepts.size(), reference.concepts.size());
  }
  // The reference axioms come out sorted by axiom_less, so their order is a sort and not the
  // document's order.
  EXPECT_TRUE(std::is_sorted(reference.axioms.begin(), reference.axioms.end(),
                             [](const Axiom& a, const Axiom& b) { return axiom_less(a, b); }));
}

// Each reader numbers its own IRIs from 0, so in axioms gathered from two
// documents one number stands for two IRIs and one IRI has two numbers; an
// IRI made on its own has none.
TEST(ConvertOntology, AxiomsOfSeveralDocumentsConvertAsOne) {
  // With kMixed's 11 lines, lines.size() / 2 is 5, so the first document gets 5 lines and the
  // second gets 6.
  std::vector<std::string> lines(std::begin(kMixed), std::end(kMixed));
  auto reference = convert_ofn(join(lines));
  std::vector<std::string> first(lines.begin(), lines.begin() + lines.size() / 2);
  std::vector<std::string> second(lines.begin() + lines.size() / 2, lines.end());
  // Each half is loaded by its own reader, so the two axiom sets number IRIs independently before
  // they are merged into one set.
  owl::LoadedOntology a = load_ofn(join(first)), b = load_ofn(join(second));
  owl::AxiomSet merged = a.axioms;
  for (const auto& axiom : b.axioms) merged.insert(axiom);
  // These two axioms are built straight from owl::Iri and never pass through a reader.
  merged.insert(owl::Axiom{owl::DeclareClass{owl::Class{owl::Iri("http://x/A")}}});
  merged.insert(owl::Axiom{owl::SubClassOf{owl::Class{owl::Iri("http://x/Z")}, owl::Class{owl::Iri("http://x/A")}}});
  // The same two axioms are appended as text, so the reference describes exactly the merged set.
  lines.push_back("Declaration(Class(:A))");
  lines.push_back("SubClassOf(:Z :A)");
  reference = convert_ofn(join(lines));
  // The merged set is converted with default options, while the reference goes through
  // read_core_options.
  auto o = convert_ontology(merged, CoreOptions{});
  EXPECT_EQ(names(o.vocabulary.classes), names(reference.vocabulary.classes));
  EXPECT_EQ(names(o.vocabulary.roles), names(reference.vocabulary.roles));
  EXPECT_EQ(names(o.vocabulary.individuals), names(reference.vocabulary.individuals));
  EXPECT_EQ(o.axioms, reference.axioms);
  EXPECT_EQ(o.concepts.size(), reference.concepts.size());
}

TEST(ConvertOntology, HashOrderOnlyForExactlyOne) {
  std::vector<std::string> lines(std::begin(kMixed), std::end(kMixed));
  auto structural = convert_ofn(join(lines));
  // The lambda is invoked at once, so this ScopedSwitch is destroyed when the lambda returns,
  // before the next switch is set.
  auto still_structural = [&] {
    // A trailing space is enough to keep the structural order: the names must match the plain
    // conversion exactly.
    ScopedSwitch env(SwitchId::ConvertHashSort, "1 ");
    return convert_ofn(join(lines));
  }();
  EXPECT_EQ(names(still_structural.vocabulary.classes), names(structural.vocabulary.classes));
  EXPECT_EQ(names(still_structural.vocabulary.roles), names(structural.vocabulary.roles));
  // Only the exact text "1" selects hash order; this switch stays set until the end of the test.
  ScopedSwitch env(SwitchId::ConvertHashSort, "1");
  auto hashed = convert_ofn(join(lines));
  // Same names and axioms under another interning order.
  auto sorted = [](std::vector<std::string> v) { std::sort(v.begin(), v.end()); return v; };
  // Interning order may differ under hash order, so only the sorted names and the axiom count are
  // compared.
  EXPECT_EQ(sorted(names(hashed.vocabulary.classes)), sorted(names(structural.vocabulary.classes)));
  EXPECT_EQ(hashed.axioms.size(), structural.axioms.size());
}

TEST(ConvertOntology, UnsupportedKindsAreCountedByText) {
  auto o = convert_ofn(
      "HasKey(:A (:r) ()) HasKey(:B (:r) ())\n"
      "DatatypeDefinition(:dt xsd:integer)\n"
      "SubClassOf(:A :B)");
  // Each dropped axiom is counted under its "Kind: reason" text, so the two HasKey axioms share
  // one key with count 2, and only the SubClassOf survives conversion.
  std::map<std::string, std::uint64_t> expected = {{"DatatypeDefinition: unsupported data range", 1},
                                                   {"HasKey: unsupported axiom (HasKey)", 2}};
  EXPECT_EQ(o.dropped, expected);
  EXPECT_EQ(o.axioms.size(), 1u);
}

// Unset, empty, "false", "1" and " 0" all leave data properties on: the functional data property
// becomes a FunctionalRole over a role named p.
TEST(ConvertOntology, DataGateIsReadPerAxiomAndOnlyZeroCloses) {
  for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>(""),
                                          std::optional<std::string>("false"), std::optional<std::string>("1"),
                                          std::optional<std::string>(" 0")}) {
    ScopedSwitch env(SwitchId::DataProperties, value);
    auto o = convert_ofn("FunctionalDataProperty(:p)");
    EXPECT_TRUE(o.dropped.empty()) << value.value_or("unset");
    EXPECT_TRUE(has_axiom(o, FunctionalRole{Role::named(role_id(o, "p"))}));
  }
  // Only exactly "0" closes the gate: both data axioms are then dropped as unsupported data
  // ranges, and none of their properties is interned as a role.
  ScopedSwitch env(SwitchId::DataProperties, "0");
  auto o = convert_ofn("FunctionalDataProperty(:p) SubDataPropertyOf(:p :q) SubClassOf(:A :B)");
  std::map<std::string, std::uint64_t> expected = {{"FunctionalDataProperty: unsupported data range", 1},
                                                   {"SubDataPropertyOf: unsupported data range", 1}};
  EXPECT_EQ(o.dropped, expected);
  EXPECT_EQ(o.vocabulary.roles.size(), 0u);
}

TEST(ConvertOntology, PropertyAxiomsKeepTheirFlags) {
  auto o = convert_ofn(
      "InverseFunctionalObjectProperty(ObjectInverseOf(:p))\n"
      "InverseFunctionalObjectProperty(:q)\n"
      "InverseObjectProperties(ObjectInverseOf(:a) :b)\n"
      "SubDataPropertyOf(:d :e)\n"
      "ObjectPropertyAssertion(ObjectInverseOf(:r) :i :j)");
  Role p = Role::named(role_id(o, "p")), q = Role::named(role_id(o, "q"));
  // InverseFunctional on the inverse of p is expected as FunctionalRole on p itself.
  EXPECT_TRUE(has_axiom(o, FunctionalRole{p}));
  // On a named role, the same axiom stays an InverseFunctionalRole.
  EXPECT_TRUE(has_axiom(o, InverseFunctionalRole{q}));
  EXPECT_TRUE(has_axiom(o, InverseObjectProperties{Role::inverse_of(role_id(o, "a")), Role::named(role_id(o, "b"))}));
  // A data subproperty axiom comes out as a SubObjectPropertyOf with a Single left side, over ids
  // from the role namespace.
  EXPECT_TRUE(has_axiom(o, SubObjectPropertyOf{Single{Role::named(role_id(o, "d"))}, Role::named(role_id(o, "e"))}));
  // The assertion keeps the inverse flag on its role; the individuals are not swapped. Individuals
  // are looked up by their full IRI.
  EXPECT_TRUE(has_axiom(o, ObjectPropertyAssertion{Role::inverse_of(role_id(o, "r")), individual(o, "http://x/i"),
                                                   individual(o, "http://x/j")}));
}

// Role axioms, the pairs of roles (local names, a "-" prefix for an inverse on
// the right) that must come out equal, and the roles that must come out symmetric.
struct RoleClassCase {
  // Also serves as the name suffix of each generated test instance.
  const char* name;
  const char* axioms;
  std::vector<std::pair<std::string, std::string>> equal;
  // Must list every symmetric role exactly, because the test counts the SymmetricRole axioms.
  std::vector<std::string> symmetric;
};

class RoleClasses : public ::testing::TestWithParam<RoleClassCase> {};

TEST_P(RoleClasses, EveryClassIsToldAgainstItsFirstRole) {
  const RoleClassCase& c = GetParam();
  auto o = convert_ofn(c.axioms);
  // A "-" prefix means the pair is checked as InverseObjectProperties in either argument order;
  // otherwise it is checked as a two-role EquivalentObjectProperties in either order.
  auto told_equal = [&](const std::string& x, const std::string& y) {
    const bool inverse = y.starts_with("-");
    const Role a = Role::named(role_id(o, x)), b = Role::named(role_id(o, inverse ? y.substr(1) : y));
    if (inverse) return has_axiom(o, InverseObjectProperties{a, b}) || has_axiom(o, InverseObjectProperties{b, a});
    return has_axiom(o, EquivalentObjectProperties{{a, b}}) || has_axiom(o, EquivalentObjectProperties{{b, a}});
  };
  for (const auto& [x, y] : c.equal) EXPECT_TRUE(told_equal(x, y)) << x << " = " << y;
  for (const std::string& r : c.symmetric) EXPECT_TRUE(has_axiom(o, SymmetricRole{Role::named(role_id(o, r))})) << r;
  // No equality beyond the table's: an equivalence joins only roles it lists.
  for (const Axiom& a : o.axioms) {
    const auto* e = std::get_if<EquivalentObjectProperties>(&a);
    if (e == nullptr) continue;
    ASSERT_EQ(e->roles.size(), 2u);
    const std::string x(o.vocabulary.roles.name(e->roles[0].id).substr(9));
    const std::string y(o.vocabulary.roles.name(e->roles[1].id).substr(9));
    // An equivalence passes if the table lists it in either orientation, or if the table makes
    // both of its roles symmetric.
    EXPECT_TRUE(std::ranges::any_of(c.equal, [&](const auto& pair) {
      return (pair.first == x && pair.second == y) || (pair.first == y && pair.second == x) ||
             (c.symmetric.size() > 0 && std::ranges::count(c.symmetric, x) && std::ranges::count(c.symmetric, y));
    })) << x << " = " << y;
  }
  // The number of SymmetricRole axioms must equal the number of listed roles exactly, so extra
  // symmetric roles fail too.
  std::size_t symmetric = 0;
  for (const Axiom& a : o.axioms) symmetric += std::holds_alternative<SymmetricRole>(a) ? 1 : 0;
  EXPECT_EQ(symmetric, c.symmetric.size());
  if (!c.symmetric.empty()) {
    // Inside a symmetric class no inverse pair is left to fold a role onto its own inverse.
    for (const Axiom& a : o.axioms) EXPECT_FALSE(std::holds_alternative<InverseObjectProperties>(a));
  }
}

// Expected outcomes, for example: if q is the inverse of a symmetric p, then p equals q and both
// are symmetric; a chain of two inverse pairs makes p equal r; an odd triangle of inverses makes
// all three roles symmetric.
INSTANTIATE_TEST_SUITE_P(
    Table, RoleClasses,
    ::testing::Values(
        RoleClassCase{"InverseOfSymmetric", "InverseObjectProperties(:q :p) SymmetricObjectProperty(:p)",
                      {{"p", "q"}}, {"p", "q"}},
        RoleClassCase{"InverseChain", "InverseObjectProperties(:p :q) InverseObjectProperties(:q :r)", {{"p", "r"}}, {}},
        RoleClassCase{"InverseTriangle",
                      "InverseObjectProperties(:p :q) InverseObjectProperties(:q :r) InverseObjectProperties(:r :p)",
                      {{"p", "q"}, {"p", "r"}}, {"p", "q", "r"}},
        RoleClassCase{"InclusionsThroughAnInverse",
                      "SubObjectPropertyOf(:p ObjectInverseOf(:q)) SubObjectPropertyOf(ObjectInverseOf(:q) :p)",
                      {{"p", "-q"}}, {}},
        RoleClassCase{"SymmetricSubRole",
                      "SubObjectPropertyOf(:p :q) SubObjectPropertyOf(:q ObjectInverseOf(:p)) SymmetricObjectProperty(:p)",
                      {{"p", "q"}}, {"p", "q"}},
        RoleClassCase{"PlainInversePairStaysAPair", "InverseObjectProperties(:p :q) SubObjectPropertyOf(:p :r)", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Imports, ontology annotations, declarations of data properties, annotation properties and
// datatypes, annotation axioms and a rule yield no axiom, no dropped entry and no name.
TEST(ConvertOntology, NonLogicalComponentsChangeNothing) {
  auto o = convert_ofn(
      "Import(<http://x/other>)\n"
      "Annotation(rdfs:comment \"an ontology\")\n"
      "Declaration(DataProperty(:p)) Declaration(AnnotationProperty(:ap)) Declaration(Datatype(:dt))\n"
      "AnnotationAssertion(rdfs:label :A \"A\")\n"
      "SubAnnotationPropertyOf(:ap rdfs:label)\n"
      "DLSafeRule(Body(ClassAtom(:A Variable(:x))) Head(ClassAtom(:B Variable(:x))))");
  EXPECT_TRUE(o.axioms.empty());
  EXPECT_TRUE(o.dropped.empty());
  EXPECT_EQ(o.vocabulary.classes.size() + o.vocabulary.roles.size() + o.vocabulary.individuals.size(), 0u);
}

TEST(ConvertOntology, DeclarationsAreInternedEvenWithoutUse) {
  // Unlike a data-property declaration, these three declarations each intern a name and keep a
  // Declare axiom.
  auto o = convert_ofn("Declaration(Class(:A)) Declaration(ObjectProperty(:r)) Declaration(NamedIndividual(:i))");
  EXPECT_TRUE(has_axiom(o, DeclareClass{class_id(o, "A")}));
  EXPECT_TRUE(has_axiom(o, DeclareObjectProperty{role_id(o, "r")}));
  EXPECT_TRUE(has_axiom(o, DeclareNamedIndividual{individual(o, "http://x/i")}));
}

// A three-role chain is split through one auxiliary role, named after the axiom's position 0 and
// step 1: r∘s⁻ ⊑ aux, then aux∘t ⊑ v, and the original axiom is gone.
TEST(ConvertOntology, LongChainsAreSplitIntoTwoRoleChains) {
  auto o = convert_ofn("SubObjectPropertyOf(ObjectPropertyChain(:r ObjectInverseOf(:s) :t) :v)");
  Role r = Role::named(role_id(o, "r")), s = Role::inverse_of(role_id(o, "s")), t = Role::named(role_id(o, "t"));
  Role v = Role::named(role_id(o, "v"));
  auto aux = o.vocabulary.roles.get("urn:kelmon-aux-role:0:1");
  ASSERT_TRUE(aux.has_value());
  Role a1 = Role::named(aux->id);
  EXPECT_TRUE(has_axiom(o, SubObjectPropertyOf{Chain{{r, s}}, a1}));
  EXPECT_TRUE(has_axiom(o, SubObjectPropertyOf{Chain{{a1, t}}, v}));
  EXPECT_EQ(o.axioms.size(), 2u);
}

struct ChainCase {
  size_t position;   // index of the long chain in the list
  size_t length;     // roles in it
};

class ChainSplit : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainSplit, AuxiliaryRolesAreNumberedByPositionAndStep) {
  // Builds the ontology by hand: position TransitiveRole fillers put the long chain at index
  // position, and a two-role chain follows it.
  InternalOntology o;
  std::vector<Role> roles;
  for (size_t i = 0; i < GetParam().length; ++i) roles.push_back(Role::named(o.vocabulary.roles.intern("r" + std::to_string(i))));
  Role sup = Role::named(o.vocabulary.roles.intern("sup"));
  for (size_t i = 0; i < GetParam().position; ++i) o.axioms.push_back(TransitiveRole{roles[0]});
  o.axioms.push_back(SubObjectPropertyOf{Chain{roles}, sup});
  o.axioms.push_back(SubObjectPropertyOf{Chain{{roles[0], roles[1]}}, sup});  // two roles: kept as is
  split_role_chains(o);

  const size_t n = GetParam().length, i = GetParam().position;
  // i fillers, the kept two-role axiom, and n-1 axioms from splitting an n-role chain; for {2, 6}
  // that is 2 + 1 + 5 = 8.
  ASSERT_EQ(o.axioms.size(), i + 1 + (n - 1));
  // The two-role axiom moves up to index i, so the split pieces are appended after the remaining
  // axioms rather than left in place.
  EXPECT_EQ(o.axioms[i], Axiom(SubObjectPropertyOf{Chain{{roles[0], roles[1]}}, sup}));
  auto aux = [&](size_t j) {
    // Auxiliary names use the long chain's original index i and the step j.
    auto e = o.vocabulary.roles.get("urn:kelmon-aux-role:" + std::to_string(i) + ":" + std::to_string(j));
    EXPECT_TRUE(e.has_value()) << j;
    return Role::named(e ? e->id : RoleId{});
  };
  EXPECT_EQ(o.axioms[i + 1], Axiom(SubObjectPropertyOf{Chain{{roles[0], roles[1]}}, aux(1)}));
  // For n = 3 this loop is empty: the first step and the last step alone make the two pieces.
  for (size_t j = 2; j <= n - 2; ++j)
    EXPECT_EQ(o.axioms[i + j], Axiom(SubObjectPropertyOf{Chain{{aux(j - 1), roles[j]}}, aux(j)}));
  EXPECT_EQ(o.axioms.back(), Axiom(SubObjectPropertyOf{Chain{{aux(n - 2), roles[n - 1]}}, sup}));
  // The n chain roles, sup, and n-2 auxiliaries; for n = 4 that is 4 + 1 + 2 = 7.
  EXPECT_EQ(o.vocabulary.roles.size(), n + 1 + (n - 2));
}

// The cases cover the shortest chain that is split, a chain at index 0, and a six-role chain in a
// later position.
INSTANTIATE_TEST_SUITE_P(Table, ChainSplit,
                         ::testing::Values(ChainCase{7, 3}, ChainCase{0, 4}, ChainCase{2, 6}));

// Two-role chains, Single inclusions and other axioms pass through unchanged, and no auxiliary
// role is interned.
TEST(SplitRoleChains, ShortChainsLeaveTheListUntouched) {
  InternalOntology o;
  Role a = Role::named(o.vocabulary.roles.intern("a")), b = Role::named(o.vocabulary.roles.intern("b"));
  o.axioms = {SubObjectPropertyOf{Chain{{b, a}}, a}, TransitiveRole{a}, SubObjectPropertyOf{Single{a}, b}};
  auto before = o.axioms;
  split_role_chains(o);
  EXPECT_EQ(o.axioms, before);
  EXPECT_EQ(o.vocabulary.roles.size(), 2u);
}

TEST(DroppedReport, TextsByReason) {
  // The text is "Kind: reason", and the reasons for an unsupported axiom or concept add their
  // detail in parentheses.
  EXPECT_EQ(dropped_text("SubClassOf", Unsupported(UnsupportedDataRange{})), "SubClassOf: unsupported data range");
  EXPECT_EQ(dropped_text("HasKey", Unsupported(UnsupportedAxiom{"HasKey"})), "HasKey: unsupported axiom (HasKey)");
  EXPECT_EQ(dropped_text("ClassAssertion", Unsupported(AnonymousIndividual{})), "ClassAssertion: anonymous individual");
  EXPECT_EQ(dropped_text("SubClassOf", Unsupported(UnsupportedConcept{"X"})), "SubClassOf: unsupported concept (X)");
  // These two kinds report as "Other", while NegativeDataPropertyAssertion keeps its own name.
  EXPECT_EQ(dropped_kind_name(owl::AxiomKind::InverseObjectProperties), "Other");
  EXPECT_EQ(dropped_kind_name(owl::AxiomKind::SameIndividual), "Other");
  EXPECT_EQ(dropped_kind_name(owl::AxiomKind::NegativeDataPropertyAssertion), "NegativeDataPropertyAssertion");
  std::map<std::string, std::uint64_t> m;
  // Each call adds one to its key's count; the map orders the keys, so the insertion order does
  // not matter.
  count_dropped_axiom(m, "b");
  count_dropped_axiom(m, "a");
  count_dropped_axiom(m, "b");
  EXPECT_EQ(m, (std::map<std::string, std::uint64_t>{{"a", 1}, {"b", 2}}));
}

}  // namespace
}  // namespace kelmon

namespace kelmon {
namespace {

using namespace kelmon::testing;

// X gets a value for p, so the union domain yields X ⊑ A ⊔ B, with the union's operands ordered by
// concept id as the pool stores them.
TEST(ConvertDataPasses, DomainUnionCoversClassesGivenAValue) {
  auto o = convert_ofn(
      "DataPropertyDomain(:p ObjectUnionOf(:A :B))\n"
      "SubClassOf(:X DataSomeValuesFrom(:p xsd:integer))\n"
      "SubClassOf(:A DataHasValue(:p \"1\"^^xsd:integer))");
  ConceptId a = atomic(o, "A"), b = atomic(o, "B");
  ConceptId a_or_b = pooled(o, Or{{std::min(a, b), std::max(a, b)}});
  EXPECT_TRUE(has_axiom(o, SubClassOf{atomic(o, "X"), a_or_b}));
  // A is one of the operands: nothing is added for it.
  EXPECT_FALSE(has_axiom(o, SubClassOf{a, a_or_b}));
}

// Two different values for one functional data property on i yield Top ⊑ Bottom; pooled also
// checks that both concepts are already in the pool.
TEST(ConvertDataPasses, ToldDataContradictionMakesTopBottom) {
  auto o = convert_ofn(
      "FunctionalDataProperty(:p)\n"
      "DataPropertyAssertion(:p :i \"1\"^^xsd:integer)\n"
      "DataPropertyAssertion(:p :i \"2\"^^xsd:integer)");
  EXPECT_TRUE(has_axiom(o, SubClassOf{pooled(o, Top{}), pooled(o, Bottom{})}));
}

// The intersection range cannot be handled, so the axiom is dropped, yet A stays in the class
// vocabulary.
TEST(ConvertDataPasses, UnkeyableRangeDropsTheAxiomButKeepsTheSubclassId) {
  auto o = convert_ofn("SubClassOf(:A DataAllValuesFrom(:p DataIntersectionOf(xsd:string xsd:integer)))");
  EXPECT_EQ(o.dropped, (std::map<std::string, std::uint64_t>{{"SubClassOf: unsupported data range", 1}}));
  EXPECT_TRUE(o.vocabulary.classes.get("http://x/A"));
}

}  // namespace
}  // namespace kelmon

#include "core/convert/visiting_order.h"
#include "owl/structural.h"

namespace kelmon {
namespace {

TEST(VisitingOrder, IsTheStructuralOrder) {
  std::string body;
  for (const char* line : kMixed) body += std::string(line) + "\n";
  // Long shared prefixes, names that are prefixes of others, and several kinds.
  for (int i = 0; i < 300; ++i) {
    // The expression gives 300 distinct numbers, not in increasing order, and names such as
    // Common_prefix_5 and Common_prefix_50 are prefixes of one another.
    std::string n = std::to_string((i * 7919) % 1000);
    body += "SubClassOf(:Common_prefix_" + n + " :Common_prefix_" + n + "0)\n";
    body += "Declaration(Class(:D" + n + "))\n";
  }
  auto loaded = testing::load_ofn(body);
  auto order = visiting_order(loaded.axioms, /*hash_order=*/false);
  ASSERT_EQ(order.size(), loaded.axioms.size());
  // A strictly negative comparison for every neighbour pair means the order is strictly
  // increasing, with no ties or duplicates.
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(owl::compare_axioms(*order[i - 1], *order[i]), 0) << i;
  auto hashed = visiting_order(loaded.axioms, /*hash_order=*/true);
  // Hash order sorts by structural_hash first and breaks equal hashes with the structural
  // comparison.
  for (size_t i = 1; i < hashed.size(); ++i) {
    uint64_t a = owl::structural_hash(*hashed[i - 1]), b = owl::structural_hash(*hashed[i]);
    EXPECT_TRUE(a < b || (a == b && owl::compare_axioms(*hashed[i - 1], *hashed[i]) < 0)) << i;
  }
}

// Enough axioms of one kind for the radix sort, runs that tie on many bytes
// (twenty axioms per subclass, names that share a long prefix or are prefixes
// of each other, a text with low bytes), and keys that end inside a window.
TEST(VisitingOrder, IsTheStructuralOrderForLargeTyingRuns) {
  std::string body;
  for (int i = 0; i < 60; ++i) {
    std::string sub = ":A_long_shared_prefix_of_many_bytes_" + std::to_string(i % 30);
    for (int j = 0; j < 20; ++j) {
      std::string sup = ":B_another_long_shared_prefix_" + std::to_string((j * 7 + i) % 40);
      if (j % 3 == 0) sup += "_more";
      body += "SubClassOf(" + sub + " " + sup + ")\n";
    }
    body += "Declaration(Class(:D" + std::to_string(i) + "))\n";
    body += "Declaration(Class(:D" + std::to_string(i) + "0))\n";
    body += "AnnotationAssertion(:label :D" + std::to_string(i) + " \"x" + std::to_string(i % 4) + "\")\n";
  }
  // A text holding a low control byte, which sorts before printable bytes.
  body += std::string("AnnotationAssertion(:label :D1 \"x\x01y\")\n");
  auto loaded = testing::load_ofn(body);
  // The set collapses duplicate axioms, so its size is checked after loading, before the order is
  // tested.
  ASSERT_GT(loaded.axioms.size(), 700u);
  auto order = visiting_order(loaded.axioms, /*hash_order=*/false);
  ASSERT_EQ(order.size(), loaded.axioms.size());
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(owl::compare_axioms(*order[i - 1], *order[i]), 0) << i;
}

}  // namespace
}  // namespace kelmon
