/*
 * Tests SubsetOracle, which decides whether a candidate axiom set entails a JustifyQuery by
 * converting the candidate and asking a kernel. Against TestKernel, which records each call by
 * name with its IR, arguments and end and lets a test replace its consistency and triple answers,
 * the tables check every query kind, the probe axioms added when a question is turned into a
 * consistency test, and how kernel errors pass through. Against built_kernel, a fixed candidate
 * exercises each kind, and deadlines show that an end given to entails_by reaches only that call.
 * Further tests cover the global saturation oracle mode, the trace lines on stderr, and
 * justification and repair searches run end to end through the oracle.
 */
#include "reasoner/explanation/subset_oracle.h"

#include <gtest/gtest.h>

#include <regex>

#include "explain_support.h"
#include "owl/vocabulary.h"
#include "reasoner/explanation/justification_search.h"
#include "reasoner/explanation/oracle_mode.h"
#include "reasoner/explanation/repairs.h"
#include "reasoner/explanation/subset_ontology.h"
#include "test_kernel.h"

namespace kelmon::explain {
namespace {

using kelmon::testing::load_ofn;
using testing::call_options;
using testing::iri;
using testing::TestKernel;

// Default-constructs the T alternative of the IR Axiom variant to read its index, which ProbeTests
// compare with index() of the axioms in the probed IR.
template <class T>
std::size_t variant_index_of() {
  return Axiom(std::in_place_type<T>).index();
}

// Turns local names into full IRIs with iri() before building the query; locals is taken by value
// so it can be rewritten in place and moved.
JustifyQuery query(QueryKind kind, std::vector<std::string> locals) {
  for (auto& l : locals) l = iri(l);
  return JustifyQuery{kind, std::move(locals)};
}

// One row of the kernel table: a test name, OFN ontology text, the query kind and its local names,
// and whether the query should be entailed.
struct OracleCase {
  const char* name;
  const char* ontology;
  QueryKind kind;
  std::vector<std::string> names;
  bool entailed;
};

class OracleKindTests : public ::testing::TestWithParam<OracleCase> {};

// A fresh kernel per row keeps call records from one case out of the next.
TEST_P(OracleKindTests, AnswersThroughTheKernel) {
  const auto& c = GetParam();
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  auto answer = oracle.entails(load_ofn(c.ontology).axioms, query(c.kind, c.names));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, c.entailed);
}

// Rows pair each kind with a positive and a negative case. half_equivalent has only A⊑B, so B≡A
// fails; not_instance declares B so the name is known but unheld. The last row shows that an
// inconsistent candidate entails even an unrelated sameness query.
INSTANTIATE_TEST_SUITE_P(
    Table, OracleKindTests,
    ::testing::Values(
        OracleCase{"subclass", "SubClassOf(:A :B) SubClassOf(:B :C)", QueryKind::Subclass, {"A", "C"}, true},
        OracleCase{"not_subclass", "SubClassOf(:A :B) SubClassOf(:B :C)", QueryKind::Subclass, {"C", "A"}, false},
        OracleCase{"equivalent", "SubClassOf(:A :B) SubClassOf(:B :A)", QueryKind::Equivalent, {"A", "B"}, true},
        OracleCase{"half_equivalent", "SubClassOf(:A :B)", QueryKind::Equivalent, {"B", "A"}, false},
        OracleCase{"disjoint", "DisjointClasses(:A :B)", QueryKind::Disjoint, {"A", "B"}, true},
        OracleCase{"not_disjoint", "SubClassOf(:A :B)", QueryKind::Disjoint, {"A", "B"}, false},
        OracleCase{"unsat", "SubClassOf(:A :B) SubClassOf(:A :C) DisjointClasses(:B :C)", QueryKind::Unsat, {"A"},
                   true},
        OracleCase{"instance", "ClassAssertion(:A :a) SubClassOf(:A :B)", QueryKind::Instance, {"a", "B"}, true},
        OracleCase{"not_instance", "ClassAssertion(:A :a) Declaration(Class(:B))", QueryKind::Instance, {"a", "B"},
                   false},
        OracleCase{"inconsistent", "ClassAssertion(:A :a) SubClassOf(:A owl:Nothing)", QueryKind::Inconsistent, {},
                   true},
        OracleCase{"consistent", "ClassAssertion(:A :a)", QueryKind::Inconsistent, {}, false},
        OracleCase{"inconsistent_entails_same", "ClassAssertion(:A :a) SubClassOf(:A owl:Nothing)", QueryKind::Same, {"a", "b"},
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// Query {B, A} first asks B⊑A, which fails, so one subclass call. Query {A, B} asks A⊑B, which
// holds, then B⊑A, so two more, 3 in all. ASSERT_TRUE here checks only that no error came back,
// not the answer.
TEST(OracleTests, EquivalenceAsksTheReverseOnlyAfterTheForwardHeld) {
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  ASSERT_TRUE(oracle.entails(load_ofn("SubClassOf(:A :B)").axioms, query(QueryKind::Equivalent, {"B", "A"})));
  EXPECT_EQ(kernel.count("entails_subclass"), 1u);
  ASSERT_TRUE(oracle.entails(load_ofn("SubClassOf(:A :B)").axioms, query(QueryKind::Equivalent, {"A", "B"})));
  EXPECT_EQ(kernel.count("entails_subclass"), 3u);
}

TEST(OracleTests, UnknownNamesFailWithTheKernelError) {
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  // Q appears nowhere in the candidate, so the kernel's UnknownClass error comes back unchanged,
  // carrying Q's full IRI.
  auto answer = oracle.entails(load_ofn("SubClassOf(:A :B)").axioms, query(QueryKind::Subclass, {"A", "Q"}));
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), ReasonerError(UnknownClass{iri("Q")}));
}

TEST(OracleTests, DisjointnessAsksTheProbeClassDefinedAsTheIntersection) {
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  // Disjointness of A and B becomes one kernel call whose only argument is kProbeClass, a class
  // the converted IR must define.
  ASSERT_TRUE(oracle.entails(load_ofn("DisjointClasses(:A :B)").axioms, query(QueryKind::Disjoint, {"A", "B"})));
  ASSERT_EQ(kernel.calls.size(), 1u);
  EXPECT_EQ(kernel.calls[0].args, std::vector<std::string>{std::string(kProbeClass)});
  EXPECT_TRUE(kernel.calls[0].ir.vocabulary.classes.get(kProbeClass).has_value());
}

// Which probe axioms the kernel's consistency test was given.
struct ProbeCase {
  const char* name;
  QueryKind kind;
  std::vector<std::string> names;
  std::vector<std::string> individuals;  // present in the probed ontology
  std::size_t assertion_index;           // the IR axiom kind the probe adds
};

class ProbeTests : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTests, ProbedCopyHoldsTheProbeAxioms) {
  const auto& c = GetParam();
  TestKernel kernel;
  // The consistency answer is always false, so every probe finds a clash and each kind must come
  // out entailed.
  kernel.consistency = [](const InternalOntology&) -> Result<ConsistencyAnswer> { return ConsistencyAnswer{false}; };
  SubsetOracle oracle(kernel, call_options());
  // The candidate only declares p and q; the individuals checked below can reach the IR only
  // through the probe.
  const auto loaded = load_ofn("Declaration(ObjectProperty(:p)) Declaration(ObjectProperty(:q))");
  auto answer = oracle.entails(loaded.axioms, JustifyQuery{c.kind, c.names});
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer);
  ASSERT_EQ(kernel.count("check_consistency"), 1u);
  const InternalOntology& ir = kernel.calls.back().ir;
  for (const auto& i : c.individuals) EXPECT_TRUE(ir.vocabulary.individuals.get(i).has_value()) << i;
  bool found = false;
  // At least one IR axiom must be of the assertion kind the probe adds for this query kind.
  for (const Axiom& a : ir.axioms) found = found || a.index() == c.assertion_index;
  EXPECT_TRUE(found);
  // Three axioms: the two declarations plus, it appears, one more the loader produced, and the
  // probing must not have added to them.
  EXPECT_EQ(loaded.axioms.size(), 3u);  // the candidate itself is not changed
}

// Full names of the probe subject and object individuals, used where the query names none.
const std::string kA(kProbeSubject), kB(kProbeObject);

// Each kind is probed with the opposite of what it asks: sub-property with a negative assertion,
// property disjointness with a positive one, sameness with DifferentIndividuals and difference
// with SameIndividual.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbeTests,
    ::testing::Values(
        ProbeCase{"subproperty", QueryKind::SubProperty, {iri("p"), iri("q")}, {kA, kB},
                  variant_index_of<NegativeObjectPropertyAssertion>()},
        ProbeCase{"disjoint_property", QueryKind::DisjointProperty, {iri("p"), iri("q")}, {kA, kB},
                  variant_index_of<ObjectPropertyAssertion>()},
        ProbeCase{"same", QueryKind::Same, {iri("x"), iri("y")}, {iri("x"), iri("y")},
                  variant_index_of<DifferentIndividuals>()},
        ProbeCase{"different", QueryKind::Different, {iri("x"), iri("y")}, {iri("x")},
                  variant_index_of<SameIndividual>()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OracleTests, PropertyValueAnswersFromTheTriplesThenByProbe) {
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  const auto candidate = load_ofn("ObjectPropertyAssertion(:p :a :b)").axioms;
  const auto q = query(QueryKind::Property, {"a", "p", "b"});
  // A triple matching a, p, b answers the query directly, so no consistency test runs.
  kernel.triples = [](const owl::AxiomSet&) -> Result<std::vector<PropertyTriple>> {
    return std::vector<PropertyTriple>{{iri("a"), iri("p"), iri("b")}};
  };
  EXPECT_EQ(oracle.entails(candidate, q), Result<bool>(true));
  EXPECT_EQ(kernel.count("check_consistency"), 0u);

  kernel.triples = [](const owl::AxiomSet&) -> Result<std::vector<PropertyTriple>> {
    // A triple service that reports Inconsistent still yields true, since an inconsistent
    // candidate entails every property value.
    return std::unexpected(ReasonerError(Inconsistent{}));
  };
  EXPECT_EQ(oracle.entails(candidate, q), Result<bool>(true));

  kernel.triples = [](const owl::AxiomSet&) -> Result<std::vector<PropertyTriple>> {
    // Any other error, here NoVerdict, is passed on instead of an answer.
    return std::unexpected(ReasonerError(NoVerdict{}));
  };
  EXPECT_FALSE(oracle.entails(candidate, q).has_value());

  // With no triple found, the oracle falls back to a probe: the negative assertion plus a
  // consistency test that reports a clash, one kernel call.
  kernel.triples = nullptr;  // no triple: the negative assertion decides
  kernel.consistency = [](const InternalOntology&) -> Result<ConsistencyAnswer> { return ConsistencyAnswer{false}; };
  EXPECT_EQ(oracle.entails(candidate, q), Result<bool>(true));
  EXPECT_EQ(kernel.count("check_consistency"), 1u);
}

TEST(OracleTests, DataValueProbesTheNegatedLiteral) {
  TestKernel kernel;
  // Consistency true means the candidate can hold alongside the negated value "6", so a d value of
  // 6 is not entailed.
  kernel.consistency = [](const InternalOntology&) -> Result<ConsistencyAnswer> { return ConsistencyAnswer{true}; };
  SubsetOracle oracle(kernel, call_options());
  auto answer = oracle.entails(load_ofn("DataPropertyAssertion(:d :a \"5\"^^xsd:integer)").axioms,
                               JustifyQuery{QueryKind::DataValue, {iri("a"), iri("d"), "6",
                                                                   "http://www.w3.org/2001/XMLSchema#integer"}});
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  EXPECT_EQ(kernel.count("check_consistency"), 1u);
}

TEST(OracleTests, AProbeConversionCannotRepresentIsRefusedNotAnswered) {
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  // An unknown datatype makes the probe's NegativeDataPropertyAssertion unconvertible; the oracle
  // returns UnsupportedAxiomError with the conversion's message and never calls the kernel.
  auto answer = oracle.entails(load_ofn("DataPropertyAssertion(:d :a \"5\"^^xsd:integer)").axioms,
                               JustifyQuery{QueryKind::DataValue, {iri("a"), iri("d"), "5", "http://x/no-such-type"}});
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(reasoner_error_class(answer.error()), ErrorClass::UnsupportedAxiomError);
  EXPECT_EQ(reasoner_error_message(answer.error()),
            "unsupported axiom: NegativeDataPropertyAssertion: unsupported data range");
  EXPECT_EQ(kernel.count("check_consistency"), 0u);
}

TEST(OracleTests, KernelErrorsPassThrough) {
  TestKernel kernel;
  kernel.consistency = [](const InternalOntology&) -> Result<ConsistencyAnswer> {
    return std::unexpected(ReasonerError(NoVerdict{}));
  };
  SubsetOracle oracle(kernel, call_options());
  // These three kinds all end in a consistency test, so a NoVerdict from it must surface for each
  // of them.
  for (QueryKind kind : {QueryKind::Inconsistent, QueryKind::Same, QueryKind::SubProperty}) {
    auto answer = oracle.entails(load_ofn("ClassAssertion(:A :a)").axioms, JustifyQuery{kind, {iri("a"), iri("b")}});
    ASSERT_FALSE(answer.has_value());
    EXPECT_TRUE(std::holds_alternative<NoVerdict>(answer.error()));
  }
}

TEST(OracleTests, TheKernelTestsEndWithTheEndTheOracleWasGiven) {
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  const Deadline end = Clock::now() + std::chrono::hours(1);
  const auto candidate = load_ofn("SubClassOf(:A :B) ClassAssertion(:A :a)").axioms;
  // The end given to entails_by must reach the first kernel call as it is.
  ASSERT_TRUE(oracle.entails_by(candidate, JustifyQuery{}, end).has_value());
  ASSERT_TRUE(oracle.entails(candidate, query(QueryKind::Subclass, {"A", "B"})).has_value());
  ASSERT_EQ(kernel.calls.size(), 2u);
  EXPECT_EQ(kernel.calls[0].end, end);
  // Only for that test: the next one has no end but its own.
  EXPECT_EQ(kernel.calls[1].end, Deadline{});
  // The kernel's own tests_end is cleared again after that call.
  EXPECT_EQ(kernel.tests_end, Deadline{});
}

TEST(OracleTests, BuiltKernelConsistencyTestPastItsEndCannotDecide) {
  const auto built = built_kernel(call_options());
  // The built kernel is used as the oracle's kernel; built_kernel returns something that must be
  // dereferenced.
  SubsetOracle oracle(*built, call_options());
  // Inconsistent only by a case split, which saturation does not make.
  const auto candidate = load_ofn(
      "SubClassOf(:X ObjectUnionOf(:A :B)) SubClassOf(:A :C) SubClassOf(:B :C) ClassAssertion(:X :a) "
      "ClassAssertion(ObjectComplementOf(:C) :a)").axioms;
  // With no end given the full test finds the inconsistency through the union.
  EXPECT_EQ(oracle.entails(candidate, JustifyQuery{}), Result<bool>(true));
  // An end one second in the past leaves the consistency test no time, so NoVerdict replaces an
  // answer.
  auto cut = oracle.entails_by(candidate, JustifyQuery{}, Clock::now() - std::chrono::seconds(1));
  ASSERT_FALSE(cut.has_value());
  EXPECT_TRUE(std::holds_alternative<NoVerdict>(cut.error()));
}

// The instance route has several tests after the first (a run that keeps the
// individual out of the class, the instance service, the complement check);
// each of them ends with the search too. a : C holds only by a case split.
TEST(OracleTests, BuiltKernelInstanceTestPastItsEndCannotDecide) {
  const auto built = built_kernel(call_options());
  SubsetOracle oracle(*built, call_options());
  const auto candidate = load_ofn(
      "SubClassOf(:X ObjectUnionOf(:A :B)) SubClassOf(:A :C) SubClassOf(:B :C) ClassAssertion(:X :a)").axioms;
  const JustifyQuery instance = query(QueryKind::Instance, {"a", "C"});
  // Entailed only because X splits into A or B and both lead to C.
  EXPECT_EQ(oracle.entails(candidate, instance), Result<bool>(true));
  // The same query with an already passed end must end in NoVerdict, so the later instance tests
  // honour the end too.
  auto cut = oracle.entails_by(candidate, instance, Clock::now() - std::chrono::seconds(1));
  ASSERT_FALSE(cut.has_value());
  EXPECT_TRUE(std::holds_alternative<NoVerdict>(cut.error()));
}

// Every kind through the built kernel, on one candidate: a ⊑ B by a chain,
// p(a, b) told, q(a, c) only through the role hierarchy and an inverse, and a
// data value that holds only through the data-property hierarchy.
const char* const kBuiltCandidate =
    "Declaration(Class(:Spare)) Declaration(NamedIndividual(:z)) Declaration(ObjectProperty(:r)) "
    "SubClassOf(:A :B) ClassAssertion(:A :a) ObjectPropertyAssertion(:p :a :b) SubObjectPropertyOf(:p :q) "
    "InverseObjectProperties(:q :qi) ObjectPropertyAssertion(:qi :c :a) DisjointClasses(:B :C) "
    "ClassAssertion(:C :c) DataPropertyAssertion(:d :a \"5\"^^xsd:integer) SubDataPropertyOf(:d :e)";

// expected is a Result<bool> so a row can demand an error as well as true or false.
struct BuiltCase {
  const char* name;
  QueryKind kind;
  std::vector<std::string> names;
  Result<bool> expected;
};

class BuiltKernelTests : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(BuiltKernelTests, DecidesEveryKind) {
  const auto& c = GetParam();
  // A new built kernel per row keeps state from one case out of the next.
  const auto built = built_kernel(call_options());
  SubsetOracle oracle(*built, call_options());
  EXPECT_EQ(oracle.entails(load_ofn(kBuiltCandidate).axioms, JustifyQuery{c.kind, c.names}), c.expected);
}

const std::string kXsdInteger = "http://www.w3.org/2001/XMLSchema#integer";

// Rows follow the candidate: a holds A and so B; z is only declared, so only owl:Thing holds; c's
// type C is disjoint from B; q(a, c) comes from qi(c, a) and the inverse; and a's d value 5
// carries over to e through d⊑e.
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltKernelTests,
    ::testing::Values(
        BuiltCase{"subclass", QueryKind::Subclass, {iri("A"), iri("B")}, true},
        BuiltCase{"not_subclass", QueryKind::Subclass, {iri("B"), iri("A")}, false},
        BuiltCase{"satisfiable", QueryKind::Unsat, {iri("A")}, false},
        BuiltCase{"consistent", QueryKind::Inconsistent, {}, false},
        BuiltCase{"instance_by_chain", QueryKind::Instance, {iri("a"), iri("B")}, true},
        BuiltCase{"instance_of_thing", QueryKind::Instance, {iri("z"), std::string(owl::vocab::kOwlThing)}, true},
        BuiltCase{"instance_of_nothing", QueryKind::Instance, {iri("a"), std::string(owl::vocab::kOwlNothing)},
                  false},
        BuiltCase{"not_instance", QueryKind::Instance, {iri("b"), iri("B")}, false},
        // c is a C, and C is disjoint from B, which holds A.
        BuiltCase{"instance_of_complement_free_class", QueryKind::Instance, {iri("c"), iri("A")}, false},
        BuiltCase{"instance_unknown_class", QueryKind::Instance, {iri("nobody"), iri("Nowhere")},
                  std::unexpected(ReasonerError(UnknownClass{iri("Nowhere")}))},
        BuiltCase{"instance_unknown_individual", QueryKind::Instance, {iri("nobody"), iri("B")},
                  std::unexpected(ReasonerError(UnknownIndividual{iri("nobody")}))},
        BuiltCase{"property_told", QueryKind::Property, {iri("a"), iri("p"), iri("b")}, true},
        BuiltCase{"property_by_hierarchy", QueryKind::Property, {iri("a"), iri("q"), iri("b")}, true},
        BuiltCase{"property_by_inverse", QueryKind::Property, {iri("a"), iri("q"), iri("c")}, true},
        BuiltCase{"property_reversed", QueryKind::Property, {iri("b"), iri("p"), iri("a")}, false},
        BuiltCase{"property_unrelated_role", QueryKind::Property, {iri("a"), iri("r"), iri("b")}, false},
        BuiltCase{"different_by_disjoint_types", QueryKind::Different, {iri("a"), iri("c")}, true},
        BuiltCase{"not_different", QueryKind::Different, {iri("a"), iri("b")}, false},
        BuiltCase{"not_same", QueryKind::Same, {iri("a"), iri("b")}, false},
        BuiltCase{"subproperty", QueryKind::SubProperty, {iri("p"), iri("q")}, true},
        BuiltCase{"data_value_by_hierarchy", QueryKind::DataValue, {iri("a"), iri("e"), "5", kXsdInteger}, true},
        BuiltCase{"data_value_other", QueryKind::DataValue, {iri("a"), iri("e"), "6", kXsdInteger}, false},
        BuiltCase{"subdata_property", QueryKind::SubDataProperty, {iri("d"), iri("e")}, true},
        BuiltCase{"not_subdata_property", QueryKind::SubDataProperty, {iri("e"), iri("d")}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OracleTests, BuiltKernelFindsInconsistencyBySaturation) {
  const auto built = built_kernel(call_options());
  SubsetOracle oracle(*built, call_options());
  // The shared candidate has no clash, while the clash candidate puts a in two disjoint classes.
  EXPECT_FALSE(oracle.saturation_finds_inconsistency(load_ofn(kBuiltCandidate).axioms));
  const auto clash = load_ofn("ClassAssertion(:A :a) ClassAssertion(:B :a) DisjointClasses(:A :B)").axioms;
  EXPECT_TRUE(oracle.saturation_finds_inconsistency(clash));
  // Everything follows from an inconsistent candidate, the property value too.
  EXPECT_EQ(oracle.entails(clash, JustifyQuery{QueryKind::Property, {iri("a"), iri("p"), iri("b")}}),
            Result<bool>(true));
  // The clash makes every instance query true as well.
  EXPECT_EQ(oracle.entails(clash, JustifyQuery{QueryKind::Instance, {iri("a"), iri("A")}}), Result<bool>(true));
}

TEST(OracleTests, BuiltKernelJustifiesAnAboxClashBySaturationAlone) {
  const auto built = built_kernel(call_options());
  SubsetOracle oracle(*built, call_options());
  std::vector<owl::Axiom> logical;
  for (const auto& a :
       load_ofn("ClassAssertion(:A :a) ClassAssertion(:B :a) DisjointClasses(:A :B) SubClassOf(:C :D)").axioms)
    logical.push_back(a.axiom);
  // The default JustifyQuery is the inconsistency query, as the inconsistent candidates above
  // show. The empty braces give no non-logical axioms.
  auto all = find_all_justifications(oracle, {}, logical, JustifyQuery{}, 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 1u);
  // The justification is the two assertions plus the disjointness; SubClassOf(:C :D) plays no
  // part.
  EXPECT_EQ((*all)[0].size(), 3u);
  // After the search the global mode still reads the default FullTests.
  EXPECT_EQ(saturation_oracle_mode(), OracleMode::FullTests);
  // Without a clash the full consistency test answers: nothing to justify.
  std::vector<owl::Axiom> no_clash;
  for (const auto& a : load_ofn("ClassAssertion(:A :a) DisjointClasses(:A :B)").axioms) no_clash.push_back(a.axiom);
  // The outer Result holds a value while the inner optional is empty: no error, no justification.
  auto none = find_justification(oracle, {}, no_clash, JustifyQuery{});
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
}

TEST(OracleTests, SaturationModeAnswersInconsistencyFromAboxSaturationOnly) {
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  // The mode is global, so it is reset right after the call and before any ASSERT could leave the
  // test early with it still set.
  set_saturation_oracle_mode(OracleMode::SaturationOnly);
  auto answer = oracle.entails(load_ofn("ClassAssertion(:A :a) SubClassOf(:A owl:Nothing)").axioms, JustifyQuery{});
  set_saturation_oracle_mode(OracleMode::FullTests);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer);
  // In this mode the clash is found by ABox saturation alone and the full test is never run.
  EXPECT_EQ(kernel.count("abox_saturation_inconsistent"), 1u);
  EXPECT_EQ(kernel.count("check_consistency"), 0u);
}

TEST(OracleTests, SaturationModeTestsInFullWhatSaturationFindsNoClashIn) {
  // A clash behind a disjunction: saturation misses it, the full test (here a
  // stand-in that finds it) does not.
  TestKernel kernel;
  kernel.consistency = [](const InternalOntology&) -> Result<ConsistencyAnswer> { return ConsistencyAnswer{false}; };
  SubsetOracle oracle(kernel, call_options());
  set_saturation_oracle_mode(OracleMode::SaturationOnly);
  // b is a B, and B is disjoint from a union containing B, a clash that appears only through the
  // union.
  auto answer = oracle.entails(
      load_ofn("ClassAssertion(:B :b) DisjointClasses(:B ObjectUnionOf(:B :A))").axioms, JustifyQuery{});
  set_saturation_oracle_mode(OracleMode::FullTests);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer);
  EXPECT_EQ(kernel.count("abox_saturation_inconsistent"), 1u);
  // Saturation found no clash, so the full consistency test ran once and found it.
  EXPECT_EQ(kernel.count("check_consistency"), 1u);
}

TEST(OracleTests, TraceLineNumbersEveryInconsistencyTest) {
  TestKernel kernel;
  const auto candidate = load_ofn("ClassAssertion(:A :a) SubClassOf(:A owl:Nothing)").axioms;
  {
    // The untraced oracle, in its own scope, must write nothing to stderr.
    SubsetOracle quiet(kernel, call_options());
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(quiet.entails(candidate, JustifyQuery{}).has_value());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  ExplanationOptions traced;
  traced.trace = true;
  SubsetOracle oracle(kernel, call_options(traced));
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(oracle.entails(candidate, JustifyQuery{}).has_value());
  // The second entails call runs in SaturationOnly mode and the mode is restored before the
  // captured text is checked.
  set_saturation_oracle_mode(OracleMode::SaturationOnly);
  ASSERT_TRUE(oracle.entails(load_ofn("ClassAssertion(:A :a)").axioms, JustifyQuery{}).has_value());
  set_saturation_oracle_mode(OracleMode::FullTests);
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::smatch m;
  // regex_match needs the whole captured text to be exactly these two lines, in this order, with
  // the verdict, engine and axiom count shown.
  const std::regex line(
      "\\[justify-trace\\] call#(\\d+) verdict=INCONSISTENT \\d+ms engine=saturation axioms=3\n"
      "\\[justify-trace\\] call#(\\d+) verdict=consistent \\d+ms engine=saturation axioms=2\n");
  ASSERT_TRUE(std::regex_match(err, m, line)) << err;
  // Call numbers rise by one per inconsistency test.
  EXPECT_EQ(std::stoull(m[2]), std::stoull(m[1]) + 1);
}

TEST(OracleTests, JustificationsEndToEndThroughTheConvertingOracle) {
  // Ontology without declarations: every candidate still knows A and C.
  auto loaded = load_ofn("SubClassOf(:A :B) SubClassOf(:B :C) SubClassOf(:A :D) SubClassOf(:D :C) SubClassOf(:X :Y)");
  std::vector<owl::Axiom> logical;
  for (const auto& a : loaded.axioms) logical.push_back(a.axiom);
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  auto all = find_all_justifications(oracle, {}, logical, query(QueryKind::Subclass, {"A", "C"}), 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 2u);
  for (const auto& j : *all) {
    ASSERT_EQ(j.size(), 2u);
    // Minimal: each proper subset no longer entails the query.
    for (std::size_t drop = 0; drop < j.size(); ++drop) {
      std::vector<owl::Axiom> rest;
      for (std::size_t i = 0; i < j.size(); ++i)
        if (i != drop) rest.push_back(j[i]);
      // Built the same way the search builds it, so the smaller subsets are tested against the
      // same background as the justifications.
      const auto background =
          search_background({}, logical, query(QueryKind::Subclass, {"A", "C"}), oracle.conversion());
      // Each one-axiom subset of a justification must stop entailing A⊑C, which shows the
      // justification is minimal.
      EXPECT_EQ(oracle.entails(build_subset_ontology(background, rest), query(QueryKind::Subclass, {"A", "C"})),
                Result<bool>(false));
    }
  }
}

TEST(OracleTests, UndeclaredNamesThroughTheConvertingOracle) {
  auto logical_of = [](const char* text) {
    std::vector<owl::Axiom> out;
    for (const auto& a : load_ofn(text).axioms) out.push_back(a.axiom);
    return out;
  };
  TestKernel kernel;
  SubsetOracle oracle(kernel, call_options());
  const auto chain = logical_of("SubClassOf(:A :B) SubClassOf(:B :C)");
  const auto ac = query(QueryKind::Subclass, {"A", "C"});
  auto all = find_all_justifications(oracle, {}, chain, ac, 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 1u);
  EXPECT_EQ((*all)[0].size(), 2u);
  // Both chain axioms are single-axiom repairs; the first in order has size 1.
  auto repairs = find_repairs(oracle, PreparedOntology{{}, chain, reasoner::FragmentKind::Saturation}, ac, 10);
  ASSERT_TRUE(repairs.has_value());
  ASSERT_EQ(repairs->repairs.size(), 2u);
  EXPECT_EQ(repairs->repairs[0].size(), 1u);

  const auto apart = logical_of("SubClassOf(:A :B) SubClassOf(:X :Z)");
  // A and Z are known from the axioms but unlinked, so the result holds a value with no
  // justification in it.
  auto none = find_justification(oracle, {}, apart, query(QueryKind::Subclass, {"A", "Z"}));
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  // Nowhere occurs in no axiom, so the search ends with the kernel's UnknownClass error and not an
  // empty answer.
  auto unknown = find_justification(oracle, {}, apart, query(QueryKind::Subclass, {"A", "Nowhere"}));
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error(), ReasonerError(UnknownClass{iri("Nowhere")}));
}

}  // namespace
}  // namespace kelmon::explain
