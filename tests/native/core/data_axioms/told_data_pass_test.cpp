/*
 * Runs the told data pass over small ontology bodies and compares its output with an expected
 * list, where each derived SubClassOf is rendered as "Sub < Sup" and a clash as "Top < Bottom".
 * Most cases go through the told_axioms helper. That helper parses the body, runs the pass once
 * over the axioms as read and once over them in reverse order, and returns the sorted rendering.
 * The grouped cases cover several things: cardinality and functional clashes, qualified bounds,
 * domains, value implications through sub-properties, and contradictions among asserted facts. Two
 * further tests check the data_properties switch and which concepts the pass interns.
 */
#include <gtest/gtest.h>

#include "core/data_axioms/told_data_pass.h"
#include "core/data_axioms/told_fixture.h"

namespace kelmon {
namespace {


using testing::kClash;
using testing::kNothing;
using testing::told_axioms;
using Strings = std::vector<std::string>;

// One table row: a test name, an ontology body without its Ontology wrapper, and the rendered
// axioms the pass must produce.
struct PassCase {
  const char* name;
  std::string body;
  // Must be in ascending order, because told_axioms returns a sorted list. Duplicates count:
  // "domain_reached_twice_is_listed_twice" expects {"X < Y", "X < Y"}.
  Strings expected;  // sorted

  // Makes gtest print only the row name in failure messages instead of the whole body.
  friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

class ToldDataPass : public ::testing::TestWithParam<PassCase> {};

// told_axioms also fails the test if the forward and reversed runs disagree, so every row checks
// order independence as well.
TEST_P(ToldDataPass, derives_exactly_the_entailed_axioms) { EXPECT_EQ(told_axioms(GetParam().body), GetParam().expected); }

// A functional property allows at most one value, but B needs two strings, so B is unsatisfiable
// and the expected output is "B < Bottom".
const std::string kMinTwoFunctional = "FunctionalDataProperty(:p) SubClassOf(:B DataMinCardinality(2 :p xsd:string))\n";
// Ranges 1..5 and 7..9 share no integer, so a functional p cannot satisfy both and A is
// unsatisfiable. Ranges 1..5 and 5..9 share 5, so "functional_touching_integer_ranges" expects
// nothing.
const std::string kRange1to5 =
    R"(DatatypeRestriction(xsd:integer xsd:minInclusive "1"^^xsd:integer xsd:maxInclusive "5"^^xsd:integer))";
const std::string kRange5to9 =
    R"(DatatypeRestriction(xsd:integer xsd:minInclusive "5"^^xsd:integer xsd:maxInclusive "9"^^xsd:integer))";
const std::string kRange7to9 =
    R"(DatatypeRestriction(xsd:integer xsd:minInclusive "7"^^xsd:integer xsd:maxInclusive "9"^^xsd:integer))";

// The rows show that bounds pass down through ObjectIntersectionOf and EquivalentClasses
// conjuncts, but not through a plain SubClassOf(:A :B). In "conjuncts_chain", C ⊑ B⊓D makes C
// unsatisfiable, and A ⊑ C⊓E then makes A unsatisfiable. Classes outside the vocabulary list, such
// as Unknown and Other, yield nothing.
INSTANTIATE_TEST_SUITE_P(
    ClassSteps, ToldDataPass,
    ::testing::Values(
        PassCase{"no_data_axioms", "SubClassOf(:A :B) ClassAssertion(:A :a)", kNothing},
        PassCase{"functional_needs_two_values", kMinTwoFunctional, {"B < Bottom"}},
        PassCase{"named_subclass_is_not_followed", kMinTwoFunctional + "SubClassOf(:A :B)", {"B < Bottom"}},
        PassCase{"named_conjunct_hands_down_its_bounds",
                 kMinTwoFunctional + "SubClassOf(:A ObjectIntersectionOf(:B :C))",
                 {"A < Bottom", "B < Bottom"}},
        PassCase{"equivalent_intersection_hands_down_its_bounds",
                 kMinTwoFunctional + "EquivalentClasses(:A ObjectIntersectionOf(:B :C))",
                 {"A < Bottom", "B < Bottom"}},
        PassCase{"conjuncts_chain", kMinTwoFunctional + R"(SubClassOf(:A ObjectIntersectionOf(:C :E))
                 SubClassOf(:C ObjectIntersectionOf(:B :D)))",
                 {"A < Bottom", "B < Bottom", "C < Bottom"}},
        PassCase{"functional_one_value_is_fine", "FunctionalDataProperty(:p) SubClassOf(:A DataMinCardinality(1 :p))",
                 kNothing},
        PassCase{"min_equal_to_max", "SubClassOf(:A DataMinCardinality(3 :p)) SubClassOf(:A DataMaxCardinality(3 :p))",
                 kNothing},
        PassCase{"min_above_max", "SubClassOf(:A DataMinCardinality(3 :p)) SubClassOf(:A DataMaxCardinality(2 :p))",
                 {"A < Bottom"}},
        PassCase{"exact_against_unqualified_max",
                 "SubClassOf(:A DataExactCardinality(3 :p xsd:integer)) SubClassOf(:A DataMaxCardinality(2 :p))",
                 {"A < Bottom"}},
        PassCase{"functional_disjoint_integer_ranges",
                 "FunctionalDataProperty(:p) SubClassOf(:A DataSomeValuesFrom(:p " + kRange1to5 +
                     ")) SubClassOf(:A DataSomeValuesFrom(:p " + kRange7to9 + "))",
                 {"A < Bottom"}},
        PassCase{"functional_touching_integer_ranges",
                 "FunctionalDataProperty(:p) SubClassOf(:A DataSomeValuesFrom(:p " + kRange1to5 +
                     ")) SubClassOf(:A DataSomeValuesFrom(:p " + kRange5to9 + "))",
                 kNothing},
        PassCase{"non_functional_disjoint_integer_ranges",
                 "SubClassOf(:A DataSomeValuesFrom(:p " + kRange1to5 + ")) SubClassOf(:A DataSomeValuesFrom(:p " +
                     kRange7to9 + "))",
                 kNothing},
        PassCase{"functional_single_range", "FunctionalDataProperty(:p) SubClassOf(:A DataSomeValuesFrom(:p " +
                                                kRange1to5 + "))",
                 kNothing},
        PassCase{"functional_integer_ranges_through_conjunct",
                 "FunctionalDataProperty(:p) SubClassOf(:B DataSomeValuesFrom(:p " + kRange1to5 +
                     ")) SubClassOf(:A ObjectIntersectionOf(:B DataSomeValuesFrom(:p " + kRange7to9 + ")))",
                 {"A < Bottom"}},
        PassCase{"domain_of_required_property", "DataPropertyDomain(:p :Y) SubClassOf(:X DataSomeValuesFrom(:p xsd:string))",
                 {"X < Y"}},
        PassCase{"domain_of_super_property",
                 R"(DataPropertyDomain(:p :Y) SubDataPropertyOf(:q :p) SubClassOf(:X DataHasValue(:q "v")))",
                 {"X < Y"}},
        PassCase{"domain_is_the_class_itself", "DataPropertyDomain(:p :X) SubClassOf(:X DataSomeValuesFrom(:p xsd:string))",
                 kNothing},
        PassCase{"domain_reached_twice_is_listed_twice",
                 R"(DataPropertyDomain(:p :Y) SubDataPropertyOf(:q :p)
                    SubClassOf(:X DataMinCardinality(1 :p)) SubClassOf(:X DataHasValue(:q "v")))",
                 {"X < Y", "X < Y"}},
        PassCase{"domain_through_conjunct", R"(DataPropertyDomain(:p :Y) SubClassOf(:B DataHasValue(:p "v"))
                    SubClassOf(:X ObjectIntersectionOf(:B :C)))",
                 {"B < Y", "X < Y"}},
        PassCase{"class_outside_vocabulary_gives_nothing",
                 "DataPropertyDomain(:p :Unknown) SubClassOf(:X DataSomeValuesFrom(:p xsd:string))"
                 " FunctionalDataProperty(:q) SubClassOf(:Other DataMinCardinality(2 :q))",
                 kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

// A ⊑ ≥2 p.string and A ⊑ ≤1 p.integer: the strings need not be integers.
INSTANTIATE_TEST_SUITE_P(
    QualifiedBounds, ToldDataPass,
    ::testing::Values(
        PassCase{"min_and_max_over_unrelated_ranges",
                 "SubClassOf(:A DataMinCardinality(2 :p xsd:string)) SubClassOf(:A DataMaxCardinality(1 :p xsd:integer))",
                 kNothing},
        PassCase{"max_over_every_literal",
                 "SubClassOf(:A DataMinCardinality(2 :p xsd:string)) SubClassOf(:A DataMaxCardinality(1 :p rdfs:Literal))",
                 {"A < Bottom"}},
        PassCase{"min_and_max_over_one_range",
                 "SubClassOf(:A DataMinCardinality(2 :p xsd:string)) SubClassOf(:A DataMaxCardinality(1 :p xsd:string))",
                 {"A < Bottom"}},
        PassCase{"min_over_narrower_integers",
                 "SubClassOf(:A DataMinCardinality(2 :p xsd:int)) SubClassOf(:A DataMaxCardinality(1 :p xsd:integer))",
                 {"A < Bottom"}},
        PassCase{"min_over_wider_integers",
                 "SubClassOf(:A DataMinCardinality(2 :p xsd:integer)) SubClassOf(:A DataMaxCardinality(1 :p xsd:int))",
                 kNothing},
        PassCase{"min_over_string_subset",
                 R"(SubClassOf(:A DataMinCardinality(2 :p DataOneOf("a" "b")))
                    SubClassOf(:A DataMaxCardinality(1 :p DataOneOf("a" "b" "c"))))",
                 {"A < Bottom"}},
        PassCase{"unrelated_ranges_through_conjunct",
                 R"(SubClassOf(:B DataMinCardinality(2 :p xsd:string))
                    SubClassOf(:A ObjectIntersectionOf(:B DataMaxCardinality(1 :p xsd:integer))))",
                 kNothing},
        PassCase{"same_range_through_conjunct",
                 R"(SubClassOf(:B DataMinCardinality(2 :p xsd:string))
                    SubClassOf(:A ObjectIntersectionOf(:B DataMaxCardinality(1 :p xsd:string))))",
                 {"A < Bottom"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Makes q a sub-property of p. A requirement stated on q therefore also meets an antecedent stated
// on p. For example, "01"^^xsd:integer equals "1" by value, so X < D follows.
const std::string kSub = "SubDataPropertyOf(:q :p)\n";

// X ⊑ D only when X's own requirement meets the antecedent of SubClassOf(R, D).
INSTANTIATE_TEST_SUITE_P(
    ValueImplications, ToldDataPass,
    ::testing::Values(
        PassCase{"different_value_implies_nothing",
                 kSub + R"(SubClassOf(DataHasValue(:p "1"^^xsd:integer) :D)
                           SubClassOf(:X DataHasValue(:p "2"^^xsd:integer)))",
                 kNothing},
        PassCase{"equal_value_of_sub_property",
                 kSub + R"(SubClassOf(DataHasValue(:p "1"^^xsd:integer) :D)
                           SubClassOf(:X DataHasValue(:q "01"^^xsd:integer)))",
                 {"X < D"}},
        PassCase{"any_value_antecedent_acts_as_domain",
                 kSub + R"(SubClassOf(DataSomeValuesFrom(:p rdfs:Literal) :D)
                           SubClassOf(:X DataHasValue(:q "2"^^xsd:integer)))",
                 {"X < D"}},
        PassCase{"unqualified_min_one_acts_as_domain",
                 kSub + R"(SubClassOf(DataMinCardinality(1 :p) :D) SubClassOf(:X DataSomeValuesFrom(:q xsd:string)))",
                 {"X < D"}},
        PassCase{"requirement_within_antecedent_range",
                 kSub + R"(SubClassOf(DataSomeValuesFrom(:p xsd:integer) :D)
                           SubClassOf(:X DataSomeValuesFrom(:q xsd:nonNegativeInteger)))",
                 {"X < D"}},
        PassCase{"requirement_outside_antecedent_range",
                 kSub + R"(SubClassOf(DataSomeValuesFrom(:p xsd:integer) :D)
                           SubClassOf(:X DataSomeValuesFrom(:q xsd:string)))",
                 kNothing},
        PassCase{"required_value_inside_antecedent_range",
                 kSub + R"(SubClassOf(DataSomeValuesFrom(:p xsd:integer) :D)
                           SubClassOf(:X DataHasValue(:q "5"^^xsd:integer)))",
                 {"X < D"}},
        PassCase{"required_value_outside_antecedent_range",
                 kSub + R"(SubClassOf(DataSomeValuesFrom(:p xsd:integer) :D) SubClassOf(:X DataHasValue(:q "five")))",
                 kNothing},
        PassCase{"one_value_does_not_meet_a_count_of_two",
                 kSub + R"(SubClassOf(DataMinCardinality(2 :p xsd:string) :D)
                           SubClassOf(:X DataSomeValuesFrom(:q xsd:string)))",
                 kNothing},
        PassCase{"three_values_meet_a_count_of_two",
                 kSub + R"(SubClassOf(DataMinCardinality(2 :p xsd:string) :D)
                           SubClassOf(:X DataMinCardinality(3 :q xsd:string)))",
                 {"X < D"}},
        PassCase{"exact_antecedent_needs_an_upper_bound",
                 kSub + R"(SubClassOf(DataExactCardinality(1 :p) :D) SubClassOf(:X DataSomeValuesFrom(:q rdfs:Literal)))",
                 kNothing},
        PassCase{"property_in_no_sub_property_axiom_gives_nothing",
                 R"(SubClassOf(DataSomeValuesFrom(:r rdfs:Literal) :D) SubClassOf(:X DataHasValue(:r "v")))", kNothing},
        PassCase{"requirement_handed_down_by_conjunct",
                 kSub + R"(SubClassOf(DataSomeValuesFrom(:p xsd:integer) :D)
                           SubClassOf(:B DataSomeValuesFrom(:q xsd:int)) SubClassOf(:X ObjectIntersectionOf(:B :C)))",
                 {"B < D", "X < D"}},
        PassCase{"implied_class_is_the_class_itself",
                 kSub + R"(SubClassOf(DataSomeValuesFrom(:p rdfs:Literal) :X) SubClassOf(:X DataHasValue(:q "v")))",
                 kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

// Asserted data facts that contradict the told axioms yield the clash "Top < Bottom". In the
// length-restricted row, "ab" and "cd" both have length 2, so neither falls under the length-1
// limit and nothing follows.
INSTANTIATE_TEST_SUITE_P(
    Contradictions, ToldDataPass,
    ::testing::Values(
        PassCase{"functional_property_with_two_values",
                 R"(FunctionalDataProperty(:p) DataPropertyAssertion(:p :a "1"^^xsd:integer)
                    DataPropertyAssertion(:p :a "2"^^xsd:integer))",
                 kClash},
        PassCase{"value_outside_told_range",
                 R"(DataPropertyRange(:p DatatypeRestriction(xsd:integer xsd:minInclusive "0"^^xsd:integer))
                    DataPropertyAssertion(:p :a "-1"^^xsd:integer))",
                 kClash},
        PassCase{"value_of_other_family_than_range",
                 R"(DataPropertyRange(:p xsd:integer) DataPropertyAssertion(:p :a "x"))", kClash},
        PassCase{"disjoint_properties_sharing_a_value",
                 R"(DisjointDataProperties(:p :q) DataPropertyAssertion(:p :a "x") DataPropertyAssertion(:q :a "x"))",
                 kClash},
        PassCase{"individual_above_told_string_limit",
                 R"(SubClassOf(:C DataMaxCardinality(1 :p rdfs:Literal)) ClassAssertion(:C :a)
                    DataPropertyAssertion(:p :a "x") DataPropertyAssertion(:p :a "y"))",
                 kClash},
        PassCase{"strings_outside_a_length_restricted_limit",
                 R"(SubClassOf(:C DataMaxCardinality(1 :p DatatypeRestriction(xsd:string xsd:length "1"^^xsd:integer)))
                    ClassAssertion(:C :a) DataPropertyAssertion(:p :a "ab") DataPropertyAssertion(:p :a "cd"))",
                 kNothing},
        // The range check, the family check and the functional check each report once.
        PassCase{"each_check_reports_once",
                 R"(FunctionalDataProperty(:p) DataPropertyRange(:p DataOneOf("a"))
                    DataPropertyAssertion(:p :a "b") DataPropertyAssertion(:p :a "c"))",
                 {"Top < Bottom", "Top < Bottom", "Top < Bottom"}},
        PassCase{"consistent_data_facts",
                 R"(FunctionalDataProperty(:p) DataPropertyRange(:p xsd:integer) DisjointDataProperties(:p :q)
                    DataPropertyAssertion(:p :a "1"^^xsd:integer) DataPropertyAssertion(:q :a "2"^^xsd:integer))",
                 kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

// With data_properties off, the disjoint-property clash disappears, while the functional clash and
// the domain step still report.
TEST(ToldDataPassSwitch, keeps_every_step_but_the_disjoint_check_when_data_properties_are_off) {
  // Defaults other than data_properties are left as CoreOptions value-initialises them.
  CoreOptions off;
  off.data_properties = false;
  // Same names as the one-argument told_axioms uses; they must be passed here because only the
  // three-argument overload takes options.
  const Strings classes = {"A", "B", "C", "D", "E", "X", "Y", "Z", "S"};
  // p and q share the value "x" for :a, which the Contradictions suite reports as a clash; here it
  // must yield nothing.
  EXPECT_EQ(told_axioms(R"(DisjointDataProperties(:p :q) DataPropertyAssertion(:p :a "x")
                           DataPropertyAssertion(:q :a "x"))",
                        classes, off),
            kNothing);
  // Two values on a functional p give the clash, and the domain of p gives X < Y. Sorted order
  // puts "Top < Bottom" before "X < Y".
  EXPECT_EQ(told_axioms(R"(FunctionalDataProperty(:p) DataPropertyAssertion(:p :a "x") DataPropertyAssertion(:p :a "y")
                           DataPropertyDomain(:p :Y) SubClassOf(:X DataHasValue(:p "z")))",
                        classes, off),
            (Strings{"Top < Bottom", "X < Y"}));
}

// Calls the pass directly to check that it adds to the concept table only the concepts its output
// refers to.
TEST(ToldDataPassOutput, interns_only_the_classes_it_names) {
  // B needs two values of a functional p, so B is unsatisfiable. A's max of 1 is compatible with
  // functionality, so only one axiom is expected.
  const auto loaded = testing::read_body(R"(FunctionalDataProperty(:p) SubClassOf(:B DataMinCardinality(2 :p))
                                           SubClassOf(:A DataMaxCardinality(1 :p)))");
  // Interns A, B, Bottom and Top before the pass runs, so those do not count as new concepts.
  testing::ToldIr told({"A", "B"});
  // Taken after Top and Bottom are interned, so the difference below counts only what the pass
  // itself adds.
  const std::size_t before = told.ir.concepts.size();
  // The ToldIr owns the ontology whose concept table the pass grows.
  const auto out = derive_told_data_axioms(loaded.axioms, told.ir, told.top, told.bottom);
  // ASSERT rather than EXPECT, because the lines below index out[0].
  ASSERT_EQ(out.size(), 1u);
  // The single new concept is Atomic B, the subject of the only output axiom; A is not interned
  // because it appears in no output.
  EXPECT_EQ(told.ir.concepts.size(), before + 1);  // Atomic B only
  // std::get throws if the axiom is not a SubClassOf, which fails the test.
  const auto& sub = std::get<SubClassOf>(out[0]);
  EXPECT_EQ(sub.sup, told.bottom);
  // The subject must be the atomic concept built from B's class id in the vocabulary.
  EXPECT_EQ(told.ir.concepts.get(sub.sub), Concept{Atomic{told.ir.vocabulary.classes.get(testing::iri("B"))->id}});
}

}  // namespace
}  // namespace kelmon
