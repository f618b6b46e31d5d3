/*
 * Tests the pieces the property-value services are built from. A profile check decides, from the
 * kind of each axiom, whether a TBox is simple. Helpers turn role triples and declarations into
 * ordered id lists, and a parent-map lookup resolves individuals that have been made equal.
 * Literals are rendered exactly as written. Axiom text is loaded and converted to the internal
 * ontology with read_core_options wherever ids are needed. One case checks that object property
 * values are refused with Inconsistent when the facts clash.
 */
#include "reasoner/properties/property_values.h"

#include <gtest/gtest.h>

#include <string>

#include "core/convert/convert.h"
#include "reasoner/properties/data_values.h"
#include "reasoner/properties/property_test_support.h"
#include "reasoner/kernel/profile/simple_tbox.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {
namespace {

using testing::load_axioms;

// One simple_tbox case: the test name, the axiom text, and the expected verdict.
struct SimpleCase {
  const char* name;
  const char* axioms;
  bool simple;
};

class SimpleTbox : public ::testing::TestWithParam<SimpleCase> {};

TEST_P(SimpleTbox, FollowsTheRuleOfEachAxiomKind) {
  // simple_tbox reads the converted internal ontology, not the loaded axioms.
  const InternalOntology ir = convert_ontology(load_axioms(GetParam().axioms).axioms, read_core_options());
  EXPECT_EQ(simple_tbox(ir), GetParam().simple);
}

// As the expectations show, several kinds stay simple: existentials over named roles, inverse
// existentials with a nominal filler, named equivalences, disjointness, and chains or transitivity
// alone. Other kinds are not simple: inverse existentials with a class filler, universals, complex
// left sides, definitions, functional and reflexive roles, and nominal assertions. Transitivity or
// a chain beside an existential over a class is also not simple. The final lambda makes each case
// name the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleTbox,
    ::testing::Values(
        SimpleCase{"Empty", "", true},
        SimpleCase{"ExistentialOverNamedRole", "SubClassOf(:A ObjectSomeValuesFrom(:r :B))", true},
        SimpleCase{"ExistentialOverInverse", "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) :B))", false},
        SimpleCase{"NominalFillerOverInverse",
                   "SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:r) ObjectOneOf(:b)))", true},
        SimpleCase{"ConjunctionOfSimple",
                   "SubClassOf(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))", true},
        SimpleCase{"Universal", "SubClassOf(:A ObjectAllValuesFrom(:r :B))", false},
        SimpleCase{"ComplexSubClass", "SubClassOf(ObjectSomeValuesFrom(:r :B) :A)", false},
        SimpleCase{"EquivalentNames", "EquivalentClasses(:A :B)", true},
        SimpleCase{"EquivalentDefinition", "EquivalentClasses(:A ObjectSomeValuesFrom(:r :B))", false},
        SimpleCase{"ConjunctiveRange", "ObjectPropertyRange(:r ObjectIntersectionOf(:A :B))", true},
        SimpleCase{"ExistentialDomain", "ObjectPropertyDomain(:r ObjectSomeValuesFrom(:r :B))", false},
        SimpleCase{"Functional", "FunctionalObjectProperty(:r)", false},
        SimpleCase{"Reflexive", "ReflexiveObjectProperty(:r)", false},
        SimpleCase{"Disjointness", "DisjointClasses(:A :B) DisjointObjectProperties(:r :s)", true},
        SimpleCase{"NominalAssertion", "ClassAssertion(ObjectOneOf(:b) :a)", false},
        SimpleCase{"ChainAlone", "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t)", true},
        SimpleCase{"TransitiveWithFacts", "TransitiveObjectProperty(:r) ObjectPropertyAssertion(:r :a :b)", true},
        SimpleCase{"TransitiveWithNominalExistential",
                   "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r ObjectOneOf(:b)))", true},
        // A witness of ∃r.B can link named individuals through the composed role.
        SimpleCase{"TransitiveWithExistential",
                   "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:s :B))", false},
        SimpleCase{"ChainWithExistentialUnderConjunction",
                   "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t) "
                   "SubClassOf(:A ObjectIntersectionOf(:C ObjectSomeValuesFrom(:s :B)))",
                   false},
        SimpleCase{"TransitiveWithExistentialAssertion",
                   "TransitiveObjectProperty(:r) ClassAssertion(ObjectSomeValuesFrom(:r :B) :a)", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each connected pair appears as (x,y) then (y,x) at its first triple, whatever the role or
// direction. {a,p,b} gives a,b and b,a, and {b,q,a} and {a,q,b} add nothing. The loop {c,p,c}
// gives c,c only once, and {b,p,c} gives b,c then c,b.
TEST(ConnectedIndividualPairs, EachPairOnceBothWaysAtItsFirstTriple) {
  const IndividualId a{0}, b{1}, c{2};
  const RoleId p{0}, q{1};
  const std::vector<IdTriple> triples = {{a, p, b}, {b, q, a}, {c, p, c}, {b, p, c}, {a, q, b}};
  const std::vector<std::pair<IndividualId, IndividualId>> expected = {{a, b}, {b, a}, {c, c}, {b, c}, {c, b}};
  EXPECT_EQ(connected_individual_pairs(triples), expected);
  // An empty triple list gives no pairs.
  EXPECT_TRUE(connected_individual_pairs({}).empty());
}

TEST(DeclaredObjectProperties, AscendingWithoutRepeats) {
  // u appears only in an assertion and A is a class, so neither may be listed.
  const InternalOntology ir = convert_ontology(
      load_axioms("Declaration(ObjectProperty(:q)) ObjectPropertyAssertion(:u :a :b) Declaration(ObjectProperty(:p)) "
                  "Declaration(Class(:A))")
          .axioms, read_core_options());
  std::vector<std::string> names;
  for (RoleId r : declared_object_properties(ir)) names.push_back(testing::short_name(ir.vocabulary.roles.name(r)));
  // Names are sorted so the check does not depend on which ids p and q received; the order of the
  // ids themselves is checked below.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"p", "q"}));
  const auto ids = declared_object_properties(ir);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(InferredObjectPropertyAssertions, RefusesFactsThatClash) {
  // a is asserted in both A and B, which are disjoint, so the facts clash.
  auto answer = inferred_object_property_assertions(
      load_axioms("DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)"), read_options());
  ASSERT_FALSE(answer);
  EXPECT_TRUE(std::holds_alternative<Inconsistent>(answer.error()));
}

TEST(CanonicalName, FindsTheRootAndPointsThePathAtIt) {
  // A parent map with the chain a→b→c→d, where d has no entry and so is the root, and x, which is
  // its own parent.
  SameIndividualParents parents = {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"x", "x"}};
  // Resolving a walks the whole chain and repoints every node on the path straight at d.
  EXPECT_EQ(canonical_name(parents, "a"), "d");
  EXPECT_EQ(parents["a"], "d");
  EXPECT_EQ(parents["b"], "d");
  EXPECT_EQ(parents["c"], "d");
  // The root gets no entry of its own.
  EXPECT_FALSE(parents.contains("d"));
  // An individual that is its own parent resolves to itself.
  EXPECT_EQ(canonical_name(parents, "x"), "x");
  // A name with no entry resolves to itself and is not inserted.
  EXPECT_EQ(canonical_name(parents, "unknown"), "unknown");
  EXPECT_FALSE(parents.contains("unknown"));
}

TEST(RenderLiteral, KeepsTheLexicalFormAndTagAsWritten) {
  using Rendered = std::array<std::string, 3>;
  // A plain literal keeps its surrounding spaces, gets the xsd:string datatype, and has an empty
  // tag.
  EXPECT_EQ(render_literal(owl::Literal::plain(" 5 ")),
            (Rendered{" 5 ", "http://www.w3.org/2001/XMLSchema#string", ""}));
  // The typed lexical form keeps its leading zero rather than being normalized.
  EXPECT_EQ(render_literal(owl::Literal::typed("05", owl::Datatype{owl::Iri("http://www.w3.org/2001/XMLSchema#int")})),
            (Rendered{"05", "http://www.w3.org/2001/XMLSchema#int", ""}));
  // A language tag keeps its case as written, and the datatype is rdf:langString.
  EXPECT_EQ(render_literal(owl::Literal::language_tagged("Hi", std::string_view("EN-gb"))),
            (Rendered{"Hi", "http://www.w3.org/1999/02/22-rdf-syntax-ns#langString", "EN-gb"}));
}

}  // namespace
}  // namespace kelmon::reasoner
