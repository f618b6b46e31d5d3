/*
 * Tests that the consistency gate passes facts that saturate without a clash and refuses clashing
 * facts with an Inconsistent error. It also checks that each of the four property services refuses
 * the same clashing ontologies before giving any pairs. Two clashing texts are used: in one,
 * saturation alone finds the clash; in the other, only the case split over a union finds it. A
 * last test checks that, once the facts pass, the sub-property services answer from the told
 * axioms.
 */
#include "reasoner/properties/consistency_gate.h"

#include <gtest/gtest.h>

#include "reasoner/properties/property_classify.h"
#include "reasoner/properties/property_test_support.h"
#include "reasoner/properties/told_disjoint.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {
namespace {

using testing::load_axioms;

// Facts that saturate to a clash, beside property axioms that would answer.
constexpr const char* kClash =
    "DisjointClasses(:Cat :Dog) SubClassOf(:Puppy :Dog) ClassAssertion(:Cat :felix) ClassAssertion(:Puppy :felix) "
    "SubObjectPropertyOf(:p :q) DisjointObjectProperties(:p :r) SubDataPropertyOf(:d :e) DisjointDataProperties(:d :f)";

// Facts that saturate without a clash: only the case split over A ⊔ B finds one.
constexpr const char* kSplitClash =
    "ClassAssertion(ObjectUnionOf(:A :B) :a) DisjointClasses(:A :C) DisjointClasses(:B :C) ClassAssertion(:C :a) "
    "SubObjectPropertyOf(:p :q) DisjointObjectProperties(:p :r) SubDataPropertyOf(:d :e) DisjointDataProperties(:d :f)";

TEST(ConsistencyGate, PassesFactsWithoutAClash) {
  // Individuals of disjoint classes linked by a role do not clash, so the gate passes.
  EXPECT_TRUE(consistency_gate(load_axioms("DisjointClasses(:Cat :Dog) ClassAssertion(:Cat :felix) "
                                           "ClassAssertion(:Dog :rex) ObjectPropertyAssertion(:p :felix :rex)"),
                               read_options()));
  // An empty ontology has no facts that could clash, so it also passes.
  EXPECT_TRUE(consistency_gate(load_axioms(""), read_options()));
}

TEST(ConsistencyGate, RefusesFactsThatClash) {
  // felix is a Cat and, through Puppy ⊑ Dog, also a Dog, which the disjointness forbids.
  auto gate = consistency_gate(load_axioms(kClash), read_options());
  ASSERT_FALSE(gate);
  // The failure must be the Inconsistent alternative, not some other error.
  EXPECT_TRUE(std::holds_alternative<Inconsistent>(gate.error()));
}

using Service = Result<PropertyPairs> (*)(const owl::LoadedOntology&, const Options&);

// Parameterized over a function pointer, so every service runs the same clash checks.
class EveryPropertyService : public ::testing::TestWithParam<Service> {};

TEST_P(EveryPropertyService, RefusesAnOntologyWhoseFactsClash) {
  // kSplitClash shows that a service also refuses a clash that only the case split exposes. Each
  // failure message names the text that caused it.
  for (const char* text : {kClash, kSplitClash}) {
    auto answer = GetParam()(load_axioms(text), read_options());
    ASSERT_FALSE(answer) << text;
    EXPECT_TRUE(std::holds_alternative<Inconsistent>(answer.error())) << text;
  }
}

// The pair producers take notes as well; here without them.
Result<PropertyPairs> object_pairs(const owl::LoadedOntology& loaded, const Options& options) {
  // Adapts the producer to the Service signature so it can be passed as a test parameter.
  return inferred_subobjectproperty_pairs(loaded, options);
}
Result<PropertyPairs> data_pairs(const owl::LoadedOntology& loaded, const Options& options) {
  return inferred_subdataproperty_pairs(loaded, options);
}

// The four services are the two sub-property producers and the two told-disjointness listers.
INSTANTIATE_TEST_SUITE_P(Services, EveryPropertyService,
                         ::testing::Values(&object_pairs, &data_pairs, &disjoint_object_properties,
                                           &disjoint_data_properties));

TEST(PropertyServices, AnswerFromTheToldAxiomsOnceTheFactsPass) {
  // These class and role assertions do not clash, so both services return pairs.
  auto loaded = load_axioms("SubObjectPropertyOf(:p :q) SubDataPropertyOf(:d :e) ObjectPropertyAssertion(:p :a :b) "
                            "ClassAssertion(:A :a)");
  auto object_pairs = inferred_subobjectproperty_pairs(loaded, read_options());
  ASSERT_TRUE(object_pairs);
  // pair_text renders each pair as sub<super.
  EXPECT_EQ(testing::pair_text(*object_pairs), "p<q");
  auto data_pairs = inferred_subdataproperty_pairs(loaded, read_options());
  ASSERT_TRUE(data_pairs);
  EXPECT_EQ(testing::pair_text(*data_pairs), "d<e");
}

}  // namespace
}  // namespace kelmon::reasoner
