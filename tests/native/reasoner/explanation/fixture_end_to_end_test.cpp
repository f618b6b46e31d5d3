// The searches, the module, conversion and the oracle together on a small EL
// fixture, with saturation standing in for the kernel (exact on EL).
#include <gtest/gtest.h>

#include "explain_support.h"
#include "owl/functional_writer.h"
#include "owl/load.h"
#include "reasoner/explanation/diagnosis.h"
#include "reasoner/explanation/oracle_mode.h"
#include "reasoner/explanation/prepared_ontology.h"
#include "reasoner/explanation/repairs.h"
#include "reasoner/explanation/subset_ontology.h"
#include "reasoner/explanation/subset_oracle.h"
#include "test_kernel.h"

namespace kelmon::explain {
namespace {

using testing::axioms;
using testing::call_options;
using testing::iri;
using testing::TestKernel;

// Loads the test ontology from the data directory and prepares it once per test. The
// `SubsetOracle` takes the kernel in its constructor, and `kernel` is declared before `oracle`, so
// it is already constructed when handed over.
struct Fixture : ::testing::Test {
  void SetUp() override {
    auto loaded = owl::load_ontology(std::string(KELMON_TEST_DATA_DIR) + "/explain_unsat.ofn");
    ASSERT_TRUE(loaded.has_value());
    axiom_set = std::move(loaded->axioms);
    prepared = PreparedOntology::prepare(axiom_set, call_options());
  }

  // Each proper subset of the justification no longer entails the query.
  void expect_minimal(const std::vector<owl::Axiom>& j, const JustifyQuery& query) {
    // Builds the same background the searches use, so the entailment checks below see the same
    // non-logical context as the search did.
    const auto background = search_background(prepared.non_logical, prepared.logical, query, oracle.conversion());
    // The whole justification must entail the query, and each copy with one axiom dropped must
    // not. A 4-axiom justification costs 1 + 4 = 5 oracle calls.
    EXPECT_EQ(oracle.entails(build_subset_ontology(background, j), query), Result<bool>(true));
    for (std::size_t drop = 0; drop < j.size(); ++drop) {
      std::vector<owl::Axiom> rest = j;
      // `erase` takes an iterator, and iterator arithmetic uses the signed difference type.
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(drop));
      EXPECT_EQ(oracle.entails(build_subset_ontology(background, rest), query), Result<bool>(false)) << drop;
    }
  }

  // Compares position by position with structural equality, so the order a search returns its
  // axioms in is part of each expectation.
  void expect_axioms(const std::vector<owl::Axiom>& got, const std::vector<std::string>& want) {
    const auto expected = axioms(want);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(owl::structurally_equal(got[i], expected[i])) << i << ": " << owl::write_functional_axiom(got[i]);
  }

  owl::AxiomSet axiom_set;
  PreparedOntology prepared;
  TestKernel kernel;
  SubsetOracle oracle{kernel, call_options()};
};

TEST_F(Fixture, EveryJustificationOfAnUnsatisfiableClassIsMinimal) {
  const JustifyQuery ham{QueryKind::Unsat, {iri("Ham")}};
  // Asks for at most 10 justifications; Ham has 2, so the cap does not cut.
  auto all = prepared.find_all_justifications(oracle, ham, 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 2u);
  for (const auto& [j, kind] : *all) {
    expect_minimal(j, ham);
    EXPECT_EQ(kind, prepared.fragment_kind);
  }
  expect_axioms((*all)[0].first, {"SubClassOf(:Ham :Meat)", "SubClassOf(:VegetarianTopping :Vegetable)",
                                  "SubClassOf(:Ham :VegetarianTopping)", "DisjointClasses(:Meat :Vegetable)"});
  expect_axioms((*all)[1].first,
                {"SubClassOf(:Ham :HamTopping)", "SubClassOf(:HamTopping :Meat)",
                 "SubClassOf(:VegetarianTopping :Vegetable)", "SubClassOf(:Ham :VegetarianTopping)",
                 "DisjointClasses(:Meat :Vegetable)"});
  // The single search returns the same justification the full search found first.
  auto one = find_justification(oracle, prepared.non_logical, prepared.logical, ham);
  ASSERT_TRUE(one.has_value() && one->has_value());
  expect_axioms(**one, {"SubClassOf(:Ham :Meat)", "SubClassOf(:VegetarianTopping :Vegetable)",
                        "SubClassOf(:Ham :VegetarianTopping)", "DisjointClasses(:Meat :Vegetable)"});
}

// OddPizza is unsatisfiable only through an existential reaching Ham. VegetarianPizza is
// satisfiable, which gives an empty list rather than an error.
TEST_F(Fixture, DerivedClassJustificationReachesThroughTheExistential) {
  const JustifyQuery odd{QueryKind::Unsat, {iri("OddPizza")}};
  auto all = prepared.find_all_justifications(oracle, odd, 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 2u);
  for (const auto& [j, kind] : *all) expect_minimal(j, odd);
  auto none = prepared.find_all_justifications(oracle, JustifyQuery{QueryKind::Unsat, {iri("VegetarianPizza")}}, 10);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

// Each repair removes at least one axiom of both Ham justifications. It either takes one axiom the
// two share, or `Ham ⊑ Meat` from the first together with one axiom only the second has (`Ham ⊑
// HamTopping` or `HamTopping ⊑ Meat`).
TEST_F(Fixture, RepairsCutEveryJustification) {
  const JustifyQuery ham{QueryKind::Unsat, {iri("Ham")}};
  auto repairs = find_repairs(oracle, prepared, ham, 10);
  ASSERT_TRUE(repairs.has_value());
  ASSERT_EQ(repairs->repairs.size(), 5u);
  expect_axioms(repairs->repairs[0], {"SubClassOf(:VegetarianTopping :Vegetable)"});
  expect_axioms(repairs->repairs[1], {"SubClassOf(:Ham :VegetarianTopping)"});
  expect_axioms(repairs->repairs[2], {"DisjointClasses(:Meat :Vegetable)"});
  expect_axioms(repairs->repairs[3], {"SubClassOf(:Ham :HamTopping)", "SubClassOf(:Ham :Meat)"});
  expect_axioms(repairs->repairs[4], {"SubClassOf(:Ham :Meat)", "SubClassOf(:HamTopping :Meat)"});
  EXPECT_EQ(repairs->rejected, 0u);
}

TEST_F(Fixture, DiagnosisSplitsRootsFromDerivedClasses) {
  auto partition = diagnose(axiom_set, call_options().core, kernel);
  ASSERT_TRUE(partition.has_value());
  EXPECT_TRUE(partition->consistent);
  // Ham and Impossible are roots; AlsoImpossible and OddPizza only follow from them, as `derived`
  // pairs each with its root.
  EXPECT_EQ(partition->roots, (std::vector<std::string>{iri("Ham"), iri("Impossible")}));
  using Derived = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(partition->derived, (Derived{{iri("AlsoImpossible"), {iri("Impossible")}},
                                         {iri("OddPizza"), {iri("Ham")}}}));
}

TEST_F(Fixture, SubclassOfUndeclaredClassesIsJustified) {
  // A subclass query needs the search to declare its query classes itself for the candidates to be
  // accepted.
  const JustifyQuery q{QueryKind::Subclass, {iri("Ham"), iri("Vegetable")}};
  auto j = find_justification(oracle, prepared.non_logical, prepared.logical, q);
  ASSERT_TRUE(j.has_value()) << reasoner_error_message(j.error());
  ASSERT_TRUE(j->has_value());
  expect_minimal(**j, q);
  auto unknown = find_justification(oracle, prepared.non_logical, prepared.logical,
                                    JustifyQuery{QueryKind::Subclass, {iri("Ham"), iri("Nowhere")}});
  // A query class named by no axiom ends in an `UnknownClass` error, not in an empty answer.
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error(), ReasonerError(UnknownClass{iri("Nowhere")}));
}

TEST_F(Fixture, InconsistencyIsJustifiedBySaturationFirstWhenSaturationSeesIt) {
  std::vector<owl::Axiom> logical = prepared.logical;
  // Asserting an individual into Impossible, whose definition is the intersection of disjoint
  // classes, makes the whole ontology inconsistent.
  logical.push_back(testing::axiom("ClassAssertion(:Impossible :i)"));
  const JustifyQuery inconsistent{QueryKind::Inconsistent, {}};
  auto all = find_all_justifications(oracle, prepared.non_logical, logical, inconsistent, 10);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 1u);
  expect_axioms((*all)[0], {"EquivalentClasses(:Impossible ObjectIntersectionOf(:Meat :Vegetable))",
                            "DisjointClasses(:Meat :Vegetable)", "ClassAssertion(:Impossible :i)"});
  // Candidates saturation finds no clash in are tested in full.
  EXPECT_GT(kernel.count("check_consistency"), 0u);
  // Saturation is tried on more than one candidate before each full consistency test.
  EXPECT_GT(kernel.count("abox_saturation_inconsistent"), 1u);
  // The search puts the global oracle mode back to full tests once it ends.
  EXPECT_EQ(saturation_oracle_mode(), OracleMode::FullTests);
}

}  // namespace
}  // namespace kelmon::explain
