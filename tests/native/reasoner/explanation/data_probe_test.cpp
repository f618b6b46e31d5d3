/*
 * Tests how data property questions are decided. data_probe_literals builds a set of probe
 * literals from a candidate's axioms and sets covers_every_value when those probes can stand for
 * every value. SubsetOracle::entails then runs one consistency test per probe on a scripted
 * TestKernel. If every probe is inconsistent and the probes cover every value, the question is
 * entailed. If any probe is consistent, the answer is no. If every probe is inconsistent without
 * cover, the answer is an Unsupported error, unless the told property axioms or an inconsistent
 * candidate settle it.
 */
#include "reasoner/explanation/data_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "explain_support.h"
#include "reasoner/explanation/subset_oracle.h"
#include "test_kernel.h"

namespace kelmon::explain {
namespace {

using kelmon::testing::load_ofn;
using testing::call_options;
using testing::iri;
using testing::TestKernel;

// Joined with a local name to give the full datatype IRI that texts filters on.
const std::string kXsd = "http://www.w3.org/2001/XMLSchema#";

struct CoverCase {
  const char* name;
  const char* ontology;
  // Expected value of DataProbes::covers_every_value for the ontology.
  bool covers;  // the probes stand for every value
};

class DataProbeCoverTests : public ::testing::TestWithParam<CoverCase> {};

// Compares only the cover flag; the probe values themselves are checked by the DataProbeTests
// below.
TEST_P(DataProbeCoverTests, ProbesStandForEveryValueOrSaySo) {
  EXPECT_EQ(data_probe_literals(load_ofn(GetParam().ontology).axioms).covers_every_value, GetParam().covers);
}

// The cases marked true use plain or bounded integer and decimal ranges, constants, cardinality
// over any literal, and existential or universal restrictions on the right of a SubClassOf. Cover
// is lost with length or float facets, complements, other datatypes or literals, language tags,
// data restrictions on the left, inside an equivalence or a complement, qualified or nested upper
// bounds, and datatype definitions.
INSTANTIATE_TEST_SUITE_P(
    Table, DataProbeCoverTests,
    ::testing::Values(
        CoverCase{"empty", "", true},
        CoverCase{"range_family", "DataPropertyRange(:d xsd:integer)", true},
        CoverCase{"range_constant", "DataPropertyRange(:d DataOneOf(\"5\"^^xsd:integer))", true},
        CoverCase{"integer_bound",
                  "DataPropertyRange(:d DatatypeRestriction(xsd:integer xsd:minInclusive \"1\"^^xsd:integer))", true},
        CoverCase{"decimal_bounds",
                  "DataPropertyRange(:d DatatypeRestriction(xsd:decimal xsd:minExclusive \"1.5\"^^xsd:decimal "
                  "xsd:maxInclusive \"9\"^^xsd:integer))",
                  true},
        CoverCase{"bounded_integer_type", "DataPropertyRange(:d xsd:nonNegativeInteger)", true},
        CoverCase{"positive_existential", "SubClassOf(:A DataSomeValuesFrom(:d xsd:integer))", true},
        CoverCase{"positive_universal", "SubClassOf(:A DataAllValuesFrom(:d xsd:string))", true},
        CoverCase{"any_literal_bound", "SubClassOf(:A DataMaxCardinality(1 :d))", true},
        CoverCase{"length_facet", "DataPropertyRange(:d DatatypeRestriction(xsd:string xsd:length \"2\"^^xsd:integer))",
                  false},
        CoverCase{"float_bound", "DataPropertyRange(:d DatatypeRestriction(xsd:float xsd:minInclusive \"1.0\"^^xsd:float))",
                  false},
        CoverCase{"complement", "DataPropertyRange(:d DataComplementOf(xsd:integer))", false},
        CoverCase{"other_datatype", "DataPropertyRange(:d xsd:boolean)", false},
        CoverCase{"other_literal", "DataPropertyAssertion(:d :a \"true\"^^xsd:boolean)", false},
        CoverCase{"language_tag", "DataPropertyAssertion(:d :a \"x\"@en)", false},
        CoverCase{"negative_existential", "SubClassOf(DataSomeValuesFrom(:d xsd:integer) owl:Nothing)", false},
        CoverCase{"defined_by_existential", "EquivalentClasses(:A DataSomeValuesFrom(:d xsd:integer))", false},
        CoverCase{"complement_of_has_value",
                  "SubClassOf(:A ObjectComplementOf(DataHasValue(:d \"5\"^^xsd:integer)))", false},
        CoverCase{"has_value_implies", "SubClassOf(DataHasValue(:d \"0\"^^xsd:integer) DataHasValue(:e \"0\"^^xsd:integer))",
                  false},
        CoverCase{"qualified_upper_bound", "SubClassOf(:A DataMaxCardinality(1 :d xsd:integer))", false},
        CoverCase{"bound_under_object_max",
                  "SubClassOf(:A ObjectMaxCardinality(1 :r DataSomeValuesFrom(:d xsd:integer)))", false},
        CoverCase{"datatype_definition", "DatatypeDefinition(:t xsd:integer)", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the lexical forms of the probes whose datatype IRI equals the given one, sorted so the
// expected lists need not follow the order data_probe_literals emits.
std::vector<std::string> texts(const DataProbes& probes, const std::string& datatype) {
  std::vector<std::string> out;
  for (const auto& l : probes.values)
    if (l.datatype.iri.str() == datatype) out.push_back(l.lexical);
  std::sort(out.begin(), out.end());
  return out;
}

using Texts = std::vector<std::string>;

TEST(DataProbeTests, NumberLineGetsEveryPointAndAValueInEveryStretch) {
  const auto probes = data_probe_literals(
      load_ofn("DataPropertyRange(:d DatatypeRestriction(xsd:integer xsd:minInclusive \"1\"^^xsd:integer)) "
               "DataPropertyAssertion(:d :a \"2\"^^xsd:integer) DataPropertyAssertion(:d :a \"4.5\"^^xsd:decimal)")
          .axioms);
  // A minInclusive integer bound is one of the covered forms, as in the integer_bound case above.
  ASSERT_TRUE(probes.covers_every_value);
  // Points 1, 2, 4.5 (scale 1): integers below, between 2 and 4.5, above; a
  // non-integer next to every point.
  EXPECT_EQ(texts(probes, kXsd + "integer"), (Texts{"0", "1", "2", "3", "5"}));
  // The decimal list holds the integer probes 0, 3 and 5, the points written with a decimal point
  // (1.0, 2.0, 4.5), 0.95 just below 1, and a value 0.05 above each point (1.05, 2.05, 4.55).
  EXPECT_EQ(texts(probes, kXsd + "decimal"),
            (Texts{"0", "0.95", "1.0", "1.05", "2.0", "2.05", "3", "4.5", "4.55", "5"}));
}

TEST(DataProbeTests, NoNumbersGiveOneIntegerAndOneNonInteger) {
  // With no numeric literal at all, the number line falls back to the integer 7 and the decimal
  // 7.5.
  const auto probes = data_probe_literals(load_ofn("").axioms);
  EXPECT_EQ(texts(probes, kXsd + "integer"), (Texts{"7"}));
  EXPECT_EQ(texts(probes, kXsd + "decimal"), (Texts{"7", "7.5"}));
  // Seven values in all, so the datatypes not checked here add four more probes.
  EXPECT_EQ(probes.values.size(), 7u);
}

// Each fresh probe must differ from the literals of its datatype.
TEST(DataProbeTests, FreshValuesDifferFromEveryLiteral) {
  auto probes = data_probe_literals(
      load_ofn("DataPropertyAssertion(:d :a \"7.25\"^^xsd:float) DataPropertyAssertion(:d :a \"1902-05-05\"^^xsd:date) "
               "DataPropertyAssertion(:d :a \"urn:kelmon-justify-probe-value\")")
          .axioms);
  // 7.25 is kept as a point and 8.25 is added as a value not in the ontology.
  EXPECT_EQ(texts(probes, kXsd + "float"), (Texts{"7.25", "8.25"}));
  EXPECT_EQ(texts(probes, kXsd + "double"), (Texts{"8.25"}));
  // The told string value plus the suffix "-0", so it cannot equal the told string.
  EXPECT_EQ(texts(probes, kXsd + "string"), (Texts{"urn:kelmon-justify-probe-value-0"}));
  EXPECT_EQ(texts(probes, kXsd + "date"), (Texts{"1902-05-05"}));  // no fresh xsd:date: it is not read
  EXPECT_EQ(texts(probes, kXsd + "dateTime"), (Texts{"1904-01-01T00:00:00"}));
}

// A kernel whose consistency test answers from a list, consistent once the list runs out.
TestKernel scripted(std::vector<bool> consistent, std::size_t& asked) {
  TestKernel kernel;
  // The lambda copies the answer list but holds asked by reference, so the caller's counter sees
  // every call and must outlive the kernel.
  kernel.consistency = [consistent, &asked](const InternalOntology&) -> Result<ConsistencyAnswer> {
    // Calls past the end of the list are answered consistent, so a list of probe-count falses
    // makes the first test after the probes come out consistent.
    const bool answer = asked < consistent.size() ? consistent[asked] : true;
    ++asked;
    return ConsistencyAnswer{answer};
  };
  return kernel;
}

TEST(DataProbeTests, ToldSubPropertyBelowAnOrderBoundIsEntailed) {
  // Every probe inconsistent, and the probes cover every value.
  const auto candidate =
      load_ofn("DataPropertyRange(:d DatatypeRestriction(xsd:integer xsd:minInclusive \"1\"^^xsd:integer)) "
               "SubDataPropertyOf(:d :e)")
          .axioms;
  // The probe count comes from the same candidate, so the scripted list has exactly one false
  // answer per probe the oracle will test.
  const std::size_t probes = data_probe_literals(candidate).values.size();
  std::size_t asked = 0;
  TestKernel kernel = scripted(std::vector<bool>(probes, false), asked);
  SubsetOracle oracle(kernel, call_options());
  EXPECT_EQ(oracle.entails(candidate, JustifyQuery{QueryKind::SubDataProperty, {iri("d"), iri("e")}}),
            Result<bool>(true));
  // One test per probe and nothing more: a covered, all-inconsistent run needs no test of the
  // candidate alone.
  EXPECT_EQ(asked, probes);
}

TEST(DataProbeTests, OneConsistentProbeAnswersNoEvenWhereProbesCannotCoverEverything) {
  const auto candidate =
      load_ofn("SubClassOf(DataHasValue(:d \"0\"^^xsd:integer) DataHasValue(:e \"0\"^^xsd:integer))").axioms;
  ASSERT_FALSE(data_probe_literals(candidate).covers_every_value);
  std::size_t asked = 0;
  // The third probe is consistent, and that alone decides the answer no.
  TestKernel kernel = scripted({false, false, true}, asked);
  SubsetOracle oracle(kernel, call_options());
  EXPECT_EQ(oracle.entails(candidate, JustifyQuery{QueryKind::SubDataProperty, {iri("d"), iri("e")}}),
            Result<bool>(false));
  // The oracle stops at the first consistent probe and asks nothing after it.
  EXPECT_EQ(asked, 3u);
}

// A range of strings of length 2, which no probe value is: every probe comes
// out inconsistent, and that decides nothing.
constexpr const char* kLengthRange =
    "DataPropertyRange(:d DatatypeRestriction(xsd:string xsd:length \"2\"^^xsd:integer)) ";

TEST(DataProbeTests, AllInconsistentWithoutCoverIsAnErrorNotAnAnswer) {
  // The length-2 range makes covers_every_value false.
  const auto candidate = load_ofn(kLengthRange).axioms;
  const std::size_t probes = data_probe_literals(candidate).values.size();
  for (QueryKind kind : {QueryKind::SubDataProperty, QueryKind::EquivDataProperty, QueryKind::DisjointDataProperty}) {
    std::size_t asked = 0;
    // The probes inconsistent, the candidate itself consistent.
    TestKernel kernel = scripted(std::vector<bool>(probes, false), asked);
    SubsetOracle oracle(kernel, call_options());
    auto answer = oracle.entails(candidate, JustifyQuery{kind, {iri("d"), iri("e")}});
    // The error is a variant that holds Unsupported, which is itself a variant that holds
    // UnsupportedAxiom.
    ASSERT_FALSE(answer.has_value());
    const auto* unsupported = std::get_if<Unsupported>(&answer.error());
    ASSERT_NE(unsupported, nullptr);
    const auto* axiom = std::get_if<UnsupportedAxiom>(unsupported);
    ASSERT_NE(axiom, nullptr);
    EXPECT_NE(axiom->detail.find("cannot be decided"), std::string::npos) << axiom->detail;
    // probes + 1: one test per probe, plus one test of the candidate that the exhausted list
    // answers consistent, so the everything-entailed case is ruled out.
    EXPECT_EQ(asked, probes + 1);
  }
}

struct SettledCase {
  const char* name;
  // Appended after kLengthRange, so no case has probe cover and only the told axioms can settle
  // it.
  const char* axioms;  // besides kLengthRange
  QueryKind kind;
  const char* p;
  const char* q;
};

class ToldDataPropertyTests : public ::testing::TestWithParam<SettledCase> {};

// Where the probes cannot cover every value, the told data property axioms
// still settle what they entail, without a further kernel test.
TEST_P(ToldDataPropertyTests, ToldAxiomsSettleWhatProbesCannot) {
  const SettledCase& c = GetParam();
  const auto candidate = load_ofn(std::string(kLengthRange) + c.axioms).axioms;
  ASSERT_FALSE(data_probe_literals(candidate).covers_every_value);
  const std::size_t probes = data_probe_literals(candidate).values.size();
  std::size_t asked = 0;
  // Twice the probe count in falses, so every test an equivalence needs is answered inconsistent.
  TestKernel kernel = scripted(std::vector<bool>(probes * 2, false), asked);
  SubsetOracle oracle(kernel, call_options());
  // Full IRIs such as owl:topDataProperty pass through unchanged, and local names get the test
  // prefix from iri.
  auto name = [](std::string_view n) { return n.starts_with("http:") ? std::string(n) : iri(std::string(n)); };
  EXPECT_EQ(oracle.entails(candidate, JustifyQuery{c.kind, {name(c.p), name(c.q)}}), Result<bool>(true));
  // An equivalence runs two full rounds of probes, the other kinds run one, and none tests the
  // candidate alone, since the told axioms give the answer.
  EXPECT_EQ(asked, c.kind == QueryKind::EquivDataProperty ? 2 * probes : probes);
}

// Entailments the told axioms give: a property below itself, below top, through chains and
// equivalences, or below bottom or two disjoint properties; equivalence told; disjointness told in
// either order, through super-properties, with top, or with a property disjoint from itself.
INSTANTIATE_TEST_SUITE_P(
    Table, ToldDataPropertyTests,
    ::testing::Values(
        SettledCase{"sub_itself", "", QueryKind::SubDataProperty, "d", "d"},
        SettledCase{"sub_told", "SubDataPropertyOf(:d :e)", QueryKind::SubDataProperty, "d", "e"},
        SettledCase{"sub_by_chain", "SubDataPropertyOf(:d :f) SubDataPropertyOf(:f :e)", QueryKind::SubDataProperty,
                    "d", "e"},
        SettledCase{"sub_by_equivalence", "EquivalentDataProperties(:f :d) SubDataPropertyOf(:f :e)",
                    QueryKind::SubDataProperty, "d", "e"},
        SettledCase{"sub_of_top", "", QueryKind::SubDataProperty, "d",
                    "http://www.w3.org/2002/07/owl#topDataProperty"},
        SettledCase{"sub_below_bottom",
                    "SubDataPropertyOf(:d <http://www.w3.org/2002/07/owl#bottomDataProperty>)",
                    QueryKind::SubDataProperty, "d", "e"},
        SettledCase{"sub_below_two_disjoint", "SubDataPropertyOf(:d :f) SubDataPropertyOf(:d :g) "
                    "DisjointDataProperties(:f :g)", QueryKind::SubDataProperty, "d", "e"},
        SettledCase{"equivalent_told", "EquivalentDataProperties(:d :e)", QueryKind::EquivDataProperty, "d", "e"},
        SettledCase{"disjoint_told", "DisjointDataProperties(:e :d)", QueryKind::DisjointDataProperty, "d", "e"},
        SettledCase{"disjoint_supers", "SubDataPropertyOf(:d :f) SubDataPropertyOf(:e :g) "
                    "DisjointDataProperties(:g :f)", QueryKind::DisjointDataProperty, "d", "e"},
        SettledCase{"disjoint_with_top",
                    "DisjointDataProperties(:d <http://www.w3.org/2002/07/owl#topDataProperty>)",
                    QueryKind::DisjointDataProperty, "d", "e"},
        SettledCase{"disjoint_with_itself", "DisjointDataProperties(:e :e)", QueryKind::DisjointDataProperty, "d",
                    "e"}),
    [](const auto& info) { return std::string(info.param.name); });

// Not entailed by the told axioms: none of these settles the question.
TEST(DataProbeTests, ToldAxiomsThatDoNotEntailTheQuestionLeaveItRefused) {
  // Each row pairs told axioms with a question they do not entail; "sub" picks SubDataProperty and
  // any other text picks DisjointDataProperty.
  const char* cases[][2] = {
      {"SubDataPropertyOf(:e :d)", "sub"},
      {"SubDataPropertyOf(:d :f) SubDataPropertyOf(:e :f)", "disjoint"},
      {"DisjointDataProperties(:d :f) SubDataPropertyOf(:f :e)", "disjoint"},
      {"DisjointDataProperties(:d :f) SubDataPropertyOf(:f :e)", "sub"},
  };
  for (const auto& [axioms, kind] : cases) {
    const auto candidate = load_ofn(std::string(kLengthRange) + axioms).axioms;
    const std::size_t probes = data_probe_literals(candidate).values.size();
    std::size_t asked = 0;
    TestKernel kernel = scripted(std::vector<bool>(probes, false), asked);
    SubsetOracle oracle(kernel, call_options());
    const QueryKind k = std::string_view(kind) == "sub" ? QueryKind::SubDataProperty : QueryKind::DisjointDataProperty;
    // Only checks that no value is returned, not which error it is.
    EXPECT_FALSE(oracle.entails(candidate, JustifyQuery{k, {iri("d"), iri("e")}}).has_value()) << axioms << kind;
  }
}

TEST(DataProbeTests, AnInconsistentCandidateEntailsEveryDataPropertyQuestion) {
  const auto candidate = load_ofn(kLengthRange).axioms;
  const std::size_t probes = data_probe_literals(candidate).values.size();
  for (QueryKind kind : {QueryKind::SubDataProperty, QueryKind::DisjointDataProperty}) {
    std::size_t asked = 0;
    // probes + 1 falses: the test of the candidate alone also comes out inconsistent, and that
    // entails every question.
    TestKernel kernel = scripted(std::vector<bool>(probes + 1, false), asked);
    SubsetOracle oracle(kernel, call_options());
    EXPECT_EQ(oracle.entails(candidate, JustifyQuery{kind, {iri("d"), iri("e")}}), Result<bool>(true));
    EXPECT_EQ(asked, probes + 1);
  }
}

// Whether a property can have a value is one satisfiability test (the real
// kernel's answer is checked from Python): of the sub-property alone, since an
// empty super-property says nothing, and of either side of a disjointness.
TEST(DataProbeTests, EmptinessIsAskedOfTheSubPropertyAndOfBothDisjointOnes) {
  const auto candidate = load_ofn(kLengthRange).axioms;
  const std::size_t probes = data_probe_literals(candidate).values.size();
  for (auto [kind, tests] : {std::pair{QueryKind::SubDataProperty, 1u}, std::pair{QueryKind::DisjointDataProperty, 2u}}) {
    std::size_t asked = 0;
    TestKernel kernel = scripted(std::vector<bool>(probes, false), asked);
    SubsetOracle oracle(kernel, call_options());
    EXPECT_FALSE(oracle.entails(candidate, JustifyQuery{kind, {iri("d"), iri("e")}}).has_value());
    // count tallies the recorded calls named is_satisfiable: one test for a sub-property question
    // and two for a disjointness question.
    EXPECT_EQ(kernel.count("is_satisfiable"), tests);
    // The last recorded call tests the probe class, so the emptiness tests come after the probes.
    EXPECT_EQ(kernel.calls.back().args, (std::vector<std::string>{std::string(kProbeClass)}));
  }
}

TEST(DataProbeTests, DisjointnessProbesAssertBothProperties) {
  const auto candidate = load_ofn("DisjointDataProperties(:d :e)").axioms;
  std::size_t asked = 0;
  // A list of 100 falses is assumed to cover every test this candidate needs.
  TestKernel kernel = scripted(std::vector<bool>(100, false), asked);
  SubsetOracle oracle(kernel, call_options());
  EXPECT_EQ(oracle.entails(candidate, JustifyQuery{QueryKind::DisjointDataProperty, {iri("d"), iri("e")}}),
            Result<bool>(true));
  const InternalOntology& last = kernel.calls.back().ir;
  // kProbeSubject appears in the last tested ontology, which shows that the probe asserted values
  // for the properties on a named subject.
  EXPECT_TRUE(last.vocabulary.individuals.get(kProbeSubject).has_value());
}

}  // namespace
}  // namespace kelmon::explain
