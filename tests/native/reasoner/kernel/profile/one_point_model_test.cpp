/*
 * Checks everything_model_holds and nothing_model_holds against a table of small ontologies. The
 * everything model is one element in every class, with every role linking it to itself. The
 * nothing model is one element in no class, with every role empty. Each row records whether each
 * model satisfies all axioms. A row with both false is one neither model accepts.
 */
#include "reasoner/kernel/profile/one_point_model.h"

#include <gtest/gtest.h>

#include "core/convert/convert_support.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::convert_ofn;

// One row: an ontology body and whether each of the two one-point models satisfies every axiom of
// it.
struct OnePointCase {
  const char* name;
  const char* body;  // functional-syntax axioms
  bool everything;   // every class holds, every role links the element to itself
  bool nothing;      // no class holds, every role is empty
};

class OnePointTests : public ::testing::TestWithParam<OnePointCase> {};

// Both models are judged on the same converted ontology. Rows with a data property expect false
// for both, since data values are not judged.
TEST_P(OnePointTests, EachModelHoldsExactlyWhenEveryAxiomIsTrueOfIt) {
  const auto ir = convert_ofn(GetParam().body);
  EXPECT_EQ(everything_model_holds(ir), GetParam().everything);
  EXPECT_EQ(nothing_model_holds(ir), GetParam().nothing);
}

// Some worked rows. DisjointClasses(:A :B) fails the everything model, whose element is in both
// classes, but holds in the nothing model. SubClassOf(owl:Thing :A) is the reverse, since the lone
// element must be in A. ObjectMinCardinality(2 :r) fails the everything model because the
// element's only r-successor is itself. In the nothing model the element is never in A, so that
// row holds there.
INSTANTIATE_TEST_SUITE_P(
    Table, OnePointTests,
    ::testing::Values(
        OnePointCase{"empty", "", true, true},
        // GALEN's shape: existentials, conjunctions, role axioms.
        OnePointCase{"el_with_role_axioms",
                     "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C))) TransitiveObjectProperty(:r) "
                     "FunctionalObjectProperty(:r) InverseObjectProperties(:r :s) SubObjectPropertyOf(:r :t) "
                     "EquivalentClasses(:D ObjectIntersectionOf(:A ObjectSomeValuesFrom(:s :B)))",
                     true, true},
        OnePointCase{"disjoint", "DisjointClasses(:A :B)", false, true},
        OnePointCase{"unsatisfiable_class", "SubClassOf(:A owl:Nothing)", false, true},
        OnePointCase{"complement", "SubClassOf(:A ObjectComplementOf(:B))", false, true},
        OnePointCase{"top_needs_a_class", "SubClassOf(owl:Thing :A)", true, false},
        OnePointCase{"top_needs_a_successor", "SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :A))", true, false},
        OnePointCase{"inconsistent", "SubClassOf(owl:Thing owl:Nothing)", false, false},
        OnePointCase{"class_assertion", "ClassAssertion(:A :a)", true, false},
        OnePointCase{"negated_assertion", "ClassAssertion(ObjectComplementOf(:A) :a)", false, true},
        OnePointCase{"role_assertion", "ObjectPropertyAssertion(:r :a :b)", true, false},
        OnePointCase{"negative_role_assertion", "NegativeObjectPropertyAssertion(:r :a :b)", false, true},
        // One element cannot be two different individuals.
        OnePointCase{"different_individuals", "DifferentIndividuals(:a :b)", false, false},
        OnePointCase{"same_individuals", "SameIndividual(:a :b)", true, true},
        OnePointCase{"nominal", "SubClassOf(:A ObjectOneOf(:a)) SubClassOf(ObjectOneOf(:a) :B)", true, false},
        OnePointCase{"irreflexive", "IrreflexiveObjectProperty(:r)", false, true},
        OnePointCase{"asymmetric", "AsymmetricObjectProperty(:r)", false, true},
        OnePointCase{"reflexive", "ReflexiveObjectProperty(:r)", true, false},
        OnePointCase{"disjoint_properties", "DisjointObjectProperties(:r :s)", false, true},
        OnePointCase{"domain", "ObjectPropertyDomain(:r ObjectComplementOf(:A))", false, true},
        // The element has one successor at most.
        OnePointCase{"two_successors", "SubClassOf(:A ObjectMinCardinality(2 :r))", false, true},
        OnePointCase{"at_most_none", "SubClassOf(:A ObjectMaxCardinality(0 :r))", false, true},
        OnePointCase{"at_most_one", "SubClassOf(:A ObjectMaxCardinality(1 :r :B))", true, true},
        OnePointCase{"self", "SubClassOf(:A ObjectHasSelf(:r))", true, true},
        OnePointCase{"universal", "SubClassOf(owl:Thing ObjectAllValuesFrom(:r :A))", true, true},
        OnePointCase{"union_of_disjoint", "SubClassOf(owl:Thing ObjectUnionOf(:A :B)) DisjointClasses(:A :B)", false,
                     false},
        OnePointCase{"disjoint_union", "DisjointUnion(:A :B :C)", false, true},
        // Data values are not the element: such an ontology is not judged.
        OnePointCase{"data_property", "SubClassOf(:A DataSomeValuesFrom(:d xsd:integer))", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
