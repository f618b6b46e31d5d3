/*
 * Tests build_data_axiom_index, which condenses an axiom set into lookup tables keyed by class and
 * property IRIs. Most tests parse an ontology body through read_body and then check one or a few
 * tables: cardinality counts per class and property, pairs that demand a value, value-implied
 * classes, domains, property hierarchies, ranges and assertions. A last test builds a 200000-level
 * nested expression in code and expects its innermost restriction to be indexed.
 */
#include <gtest/gtest.h>

#include "core/data_axioms/data_axiom_index.h"
#include "core/data_axioms/told_fixture.h"

namespace kelmon {
namespace {

using testing::iri;
using testing::read_body;

// Parses an axiom body with the fixture and indexes its axioms, so each test states only the
// ontology text.
DataAxiomIndex index_of(const std::string& body) { return build_data_axiom_index(read_body(body).axioms); }

// Lists the count of each CountedRange stored for one class and property pair, in stored order. An
// absent pair gives an empty list, so a missing key and an empty entry read alike.
std::vector<std::uint32_t> counts(const std::map<IriPair, std::vector<CountedRange>>& map, const IriPair& key) {
  std::vector<std::uint32_t> out;
  const auto it = map.find(key);
  // Uses find rather than at, so an absent pair yields an empty vector instead of throwing.
  if (it == map.end()) return out;
  for (const auto& b : it->second) out.push_back(b.count);
  return out;
}

// An empty axiom set must leave every table checked here empty, with nothing seeded by default.
TEST(DataAxiomIndex, empty_set_gives_empty_index) {
  const auto index = build_data_axiom_index(owl::AxiomSet{});
  EXPECT_TRUE(index.functional_properties.empty());
  EXPECT_TRUE(index.min_cardinalities.empty());
  EXPECT_TRUE(index.required_value_pairs.empty());
  EXPECT_TRUE(index.asserted_values.empty());
  EXPECT_TRUE(index.domain_unions.empty());
}

// Any antecedent that needs at least one value of a property maps that property to the consequent
// class. Here that covers a some-values restriction even over an empty range, a has-value, and an
// exact count of 2. The key for r is present through X, while E is not added to it.
TEST(DataAxiomIndex, value_implied_classes_take_any_demanding_antecedent) {
  const auto index = index_of(R"(
    SubClassOf(DataSomeValuesFrom(:p DataComplementOf(rdfs:Literal)) :C)
    SubClassOf(DataHasValue(:q "1"^^xsd:integer) :D)
    SubClassOf(DataMinCardinality(0 :r) :E)
    SubClassOf(DataExactCardinality(2 :r xsd:string) :X))");
  EXPECT_TRUE(index.value_implied_classes.at(iri("p")).contains(iri("C")));
  EXPECT_TRUE(index.value_implied_classes.at(iri("q")).contains(iri("D")));
  ASSERT_TRUE(index.value_implied_classes.contains(iri("r")));
  EXPECT_FALSE(index.value_implied_classes.at(iri("r")).contains(iri("E")));  // a count of 0 demands nothing
  EXPECT_TRUE(index.value_implied_classes.at(iri("r")).contains(iri("X")));
}

// Intersections nested inside a superclass are walked down to their restrictions, and each is
// recorded against the subclass A. The min count 2 on p and the integer facets on q both land on
// A, both pairs demand a value, and the two facets become the single interval 1 to 5. The named
// conjunct B adds no named subclass pair here.
TEST(DataAxiomIndex, walks_nested_intersections_of_a_superclass) {
  const auto index = index_of(R"(
    SubClassOf(:A ObjectIntersectionOf(:B ObjectIntersectionOf(DataMinCardinality(2 :p xsd:string)
        DataSomeValuesFrom(:q DatatypeRestriction(xsd:integer xsd:minInclusive "1"^^xsd:integer
                                                  xsd:maxInclusive "5"^^xsd:integer))))))");
  EXPECT_EQ(counts(index.min_cardinalities, {iri("A"), iri("p")}), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(index.required_value_pairs, (std::set<IriPair>{{iri("A"), iri("p")}, {iri("A"), iri("q")}}));
  EXPECT_EQ(index.integer_ranges.at({iri("A"), iri("q")}), (std::vector<IntInterval>{{1, 5}}));
  EXPECT_TRUE(index.named_subclass_pairs.empty());
}

// Each named member of an equivalence receives the anonymous member's restriction, so A and B both
// get max 1 on p. Because the range is xsd:string, the bound also enters
// max_literal_cardinalities. The equivalence adds no named subclass pairs.
TEST(DataAxiomIndex, equivalent_classes_record_for_every_named_member) {
  const auto index = index_of("EquivalentClasses(:A :B DataMaxCardinality(1 :p xsd:string))");
  EXPECT_EQ(counts(index.max_cardinalities, {iri("A"), iri("p")}), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(counts(index.max_cardinalities, {iri("B"), iri("p")}), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(index.max_literal_cardinalities,
            (std::map<IriPair, std::uint32_t>{{{iri("A"), iri("p")}, 1}, {{iri("B"), iri("p")}, 1}}));
  EXPECT_TRUE(index.named_subclass_pairs.empty());
}

// One range to place under a max count of 3, and whether that range should produce a literal
// bound.
struct LiteralLimitCase {
  const char* name;
  const char* range;
  bool counts_strings;

  friend void PrintTo(const LiteralLimitCase& c, std::ostream* os) { *os << c.name; }
};

class MaxLiteralCardinalities : public ::testing::TestWithParam<LiteralLimitCase> {};

// Only a range holding every string may bound the number of asserted strings.
TEST_P(MaxLiteralCardinalities, only_unrestricted_string_ranges_count) {
  // The max count of 3 is expected for every range; only the literal bound depends on which range
  // is used.
  const auto index = index_of(std::string("SubClassOf(:A DataMaxCardinality(3 :p ") + GetParam().range + "))");
  EXPECT_EQ(counts(index.max_cardinalities, {iri("A"), iri("p")}), (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(index.max_literal_cardinalities.contains({iri("A"), iri("p")}), GetParam().counts_strings);
}

// Of the ranges tried, only rdfs:Literal and bare xsd:string bound the strings. Integer, token and
// a length-restricted string do not.
INSTANTIATE_TEST_SUITE_P(
    Ranges, MaxLiteralCardinalities,
    ::testing::Values(LiteralLimitCase{"integer", "xsd:integer", false},
                      LiteralLimitCase{"literal", "rdfs:Literal", true},
                      LiteralLimitCase{"string", "xsd:string", true},
                      LiteralLimitCase{"token", "xsd:token", false},
                      LiteralLimitCase{"string_length", "DatatypeRestriction(xsd:string xsd:length \"1\"^^xsd:integer)",
                                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// For one range only the tightest count survives: min 3 beats min 2 on xsd:string, and max 2 beats
// max 4. The min 0 on xsd:integer stays as a separate entry. The min list is sorted before
// comparing, because the test fixes no order between ranges.
TEST(DataAxiomIndex, keeps_the_tightest_count_per_range) {
  const auto index = index_of(R"(
    SubClassOf(:A DataMinCardinality(2 :p xsd:string))
    SubClassOf(:A DataMinCardinality(3 :p xsd:string))
    SubClassOf(:A DataMinCardinality(0 :p xsd:integer))
    SubClassOf(:A DataMaxCardinality(4 :p xsd:string))
    SubClassOf(:A DataMaxCardinality(2 :p xsd:string)))");
  auto mins = counts(index.min_cardinalities, {iri("A"), iri("p")});
  std::sort(mins.begin(), mins.end());
  EXPECT_EQ(mins, (std::vector<std::uint32_t>{0, 3}));
  EXPECT_EQ(counts(index.max_cardinalities, {iri("A"), iri("p")}), (std::vector<std::uint32_t>{2}));
  EXPECT_FALSE(index.required_value_pairs.empty());
}

// A domain made of one named class goes to domain_classes, and a union of named classes goes to
// domain_unions with its members in written order. A union holding a complement, and an
// intersection, are both dropped without any entry.
TEST(DataAxiomIndex, domains_take_named_classes_and_unions_of_them) {
  const auto index = index_of(R"(
    DataPropertyDomain(:p :C)
    DataPropertyDomain(:p ObjectUnionOf(:C :D))
    DataPropertyDomain(:q ObjectUnionOf(:C ObjectComplementOf(:D)))
    DataPropertyDomain(:r ObjectIntersectionOf(:C :D)))");
  EXPECT_EQ(index.domain_classes, (std::vector<IriPair>{{iri("p"), iri("C")}}));
  ASSERT_EQ(index.domain_unions.size(), 1u);
  EXPECT_EQ(index.domain_unions[0].first, iri("p"));
  EXPECT_EQ(index.domain_unions[0].second, (std::vector<std::string>{iri("C"), iri("D")}));
}

// Three equivalent properties give six sub-property pairs, one for each ordered pair of distinct
// members. The disjoint pair is expected as p then q although it is written q then p. A
// sub-property axiom keeps the order sub, then super.
TEST(DataAxiomIndex, property_pairs_from_sub_equivalent_and_disjoint_axioms) {
  const auto equivalent = index_of("EquivalentDataProperties(:p1 :p2 :p3)");
  EXPECT_EQ(equivalent.sub_property_pairs.size(), 6u);
  const auto disjoint = index_of("DisjointDataProperties(:q :p)");
  EXPECT_EQ(disjoint.disjoint_property_pairs, (std::vector<IriPair>{{iri("p"), iri("q")}}));
  const auto sub = index_of("SubDataPropertyOf(:q :p)");
  EXPECT_EQ(sub.sub_property_pairs, (std::vector<IriPair>{{iri("q"), iri("p")}}));
}

// Named datatype ranges give one family per property: xsd:string gives StringLike and a restricted
// integer gives Numeric. A DataOneOf of strings gives a string set and no family. rdfs:Literal
// appears in neither table.
TEST(DataAxiomIndex, ranges_give_families_and_string_enumerations) {
  const auto index = index_of(R"(
    DataPropertyRange(:p xsd:string)
    DataPropertyRange(:q DataOneOf("a" "b"))
    DataPropertyRange(:r DatatypeRestriction(xsd:integer xsd:minInclusive "0"^^xsd:integer))
    DataPropertyRange(:s rdfs:Literal))");
  EXPECT_EQ(index.range_families, (std::map<std::string, std::vector<DatatypeFamily>>{
                                      {iri("p"), {DatatypeFamily::StringLike}}, {iri("r"), {DatatypeFamily::Numeric}}}));
  EXPECT_EQ(index.range_string_values, (std::map<std::string, std::vector<StringSet>>{{iri("q"), {{"a", "b"}}}}));
}

// An assertion on a blank node still records its family and its string against the property.
// Nothing keyed by individual is recorded for it.
TEST(DataAxiomIndex, assertions_of_anonymous_subjects_give_families_and_strings_only) {
  const auto index = index_of(R"(DataPropertyAssertion(:p _:b "x"))");
  EXPECT_EQ(index.assertion_families, (std::vector<std::pair<std::string, DatatypeFamily>>{
                                          {iri("p"), DatatypeFamily::StringLike}}));
  EXPECT_EQ(index.string_assertions, (std::vector<IriPair>{{iri("p"), "x"}}));
  EXPECT_TRUE(index.asserted_strings.empty());
  EXPECT_TRUE(index.asserted_values.empty());
}

// Values are merged by AssertedValue equality. Integer 1 and decimal 1.0 become one Decimal, 0 and
// -0 stay two doubles, float 1 and double 1 stay apart, and plain and xsd:string x merge. The
// xsd:int literal is left out, which gives the six values listed. The family list still counts
// every numeric literal, int included, which gives seven. Only the class assertion with a named
// class is kept.
TEST(DataAxiomIndex, asserted_values_merge_equal_values) {
  const auto index = index_of(R"(
    DataPropertyAssertion(:p :a "0"^^xsd:double)
    DataPropertyAssertion(:p :a "-0"^^xsd:double)
    DataPropertyAssertion(:p :a "1"^^xsd:integer)
    DataPropertyAssertion(:p :a "1.0"^^xsd:decimal)
    DataPropertyAssertion(:p :a "1"^^xsd:float)
    DataPropertyAssertion(:p :a "1"^^xsd:double)
    DataPropertyAssertion(:p :a "1"^^xsd:int)
    DataPropertyAssertion(:p :a "x")
    DataPropertyAssertion(:p :a "x"^^xsd:string)
    ClassAssertion(:C :a)
    ClassAssertion(ObjectUnionOf(:C :D) :a))");
  EXPECT_EQ(index.asserted_values.at({iri("a"), iri("p")}).size(), 6u);  // 0d, -0d, 1, 1f, 1d, "x"
  EXPECT_EQ(index.asserted_strings.at({iri("a"), iri("p")}), (IriSet{"x"}));
  EXPECT_EQ(index.class_assertions, (std::vector<IriPair>{{iri("a"), iri("C")}}));
  EXPECT_EQ(std::count(index.assertion_families.begin(), index.assertion_families.end(),
                       std::pair<std::string, DatatypeFamily>{iri("p"), DatatypeFamily::Numeric}),
            7);
}

}  // namespace
}  // namespace kelmon

namespace kelmon {
namespace {

// A superclass nested far deeper than the C stack could follow is walked to its bottom.
TEST(DataAxiomIndex, walks_very_deep_intersections_without_recursion) {
  // Starts from a min count of 2 on p over rdfs:Literal, then wraps it 200000 times in an
  // intersection with B, so the restriction ends up at the innermost level.
  owl::ClassExpression x = owl::DataMinCardinality{2, owl::DataProperty{owl::Iri(testing::iri("p"))},
                                                   owl::Datatype{owl::Iri("http://www.w3.org/2000/01/rdf-schema#Literal")}};
  for (int depth = 0; depth < 200000; ++depth)
    x = owl::ObjectIntersectionOf{{owl::Class{owl::Iri(testing::iri("B"))}, x}};
  owl::AxiomSet axioms;
  axioms.insert(owl::SubClassOf{owl::Class{owl::Iri(testing::iri("A"))}, x});
  // Indexing must reach the innermost restriction and record it against A exactly as it would a
  // shallow one.
  const auto index = build_data_axiom_index(axioms);
  EXPECT_EQ(counts(index.min_cardinalities, {testing::iri("A"), testing::iri("p")}), (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(index.required_value_pairs.contains({testing::iri("A"), testing::iri("p")}));
}

}  // namespace
}  // namespace kelmon
