#include "reasoner/individuals/kb_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert/convert.h"
#include "owl/load.h"
#include "reasoner/kernel/hyper_clause_set.h"
#include "test_ontology.h"

namespace kelmon::reasoner {
namespace {

using test_support::ontology;

struct SettleCase {
  const char* name;
  const char* axioms;
  std::vector<std::string> open;      // "a:B": is a in B?
  std::vector<std::string> entailed;  // the pairs proved; every other one is refuted
};

// "a:B" as the pair of ids of the ontology.
OpenPair pair_of(const InternalOntology& ir, std::string_view text) {
  const std::size_t colon = text.find(':');
  const auto individual = ir.vocabulary.individuals.get("http://x/" + std::string(text.substr(0, colon)));
  const auto cls = ir.vocabulary.classes.get("http://x/" + std::string(text.substr(colon + 1)));
  EXPECT_TRUE(individual && cls) << text;
  return individual && cls ? OpenPair{individual->id.v, cls->id.v} : OpenPair{};
}

class SettleOpenPairs : public ::testing::TestWithParam<SettleCase> {};

// Settling is bounded by work alone: every pair of these small ABoxes is
// decided, and the same way on every run.
TEST_P(SettleOpenPairs, DecidesEveryPair) {
  const SettleCase& c = GetParam();
  const InternalOntology ir = ontology(c.axioms);
  const KbClauseSet kb_clauses = build_kb_clause_set(ir, read_kernel_options());
  ASSERT_TRUE(kb_clauses.exact);
  std::vector<OpenPair> open, entailed;
  for (const std::string& p : c.open) open.push_back(pair_of(ir, p));
  for (const std::string& p : c.entailed) entailed.push_back(pair_of(ir, p));
  std::sort(entailed.begin(), entailed.end());
  for (int run = 0; run < 2; ++run) {
    SettledPairs settled = settle_open_pairs(kb_clauses, open, std::nullopt);
    std::sort(settled.entailed.begin(), settled.entailed.end());
    EXPECT_EQ(settled.entailed, entailed) << "run " << run;
    EXPECT_TRUE(settled.open.empty()) << "run " << run;
  }
}

const SettleCase kSettleCases[] = {
    // Either alternative has a model: both refuted.
    {"free_choice", "SubClassOf(owl:Thing ObjectUnionOf(:B :C)) ClassAssertion(:A :a)", {"a:B", "a:C"}, {}},
    // The one alternative left is entailed, the other refuted.
    {"forced_choice",
     "SubClassOf(:A ObjectUnionOf(:B :C)) ClassAssertion(:A :a) ClassAssertion(ObjectComplementOf(:C) :a)",
     {"a:B", "a:C"},
     {"a:B"}},
    // Entailed by case analysis: each alternative leads to D.
    {"both_ways",
     "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D) ClassAssertion(:A :a) "
     "ClassAssertion(:A :b) Declaration(Class(:E))",
     {"a:D", "b:D", "a:B", "b:E"},
     {"a:D", "b:D"}},
    // A choice at one individual decides a type of its neighbour.
    {"through_a_role",
     "SubClassOf(:A ObjectUnionOf(ObjectAllValuesFrom(:r :D) ObjectAllValuesFrom(:r :E))) SubClassOf(:D :F) "
     "SubClassOf(:E :F) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)",
     {"b:F", "b:D", "b:E"},
     {"b:F"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettleOpenPairs, ::testing::ValuesIn(kSettleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a deadline a KB run instance test is bounded by work, and still decides.
TEST(KbInstanceTest, DecidesWithoutADeadline) {
  const InternalOntology ir = ontology(
      "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D) ClassAssertion(:A :a) "
      "Declaration(Class(:E))");
  const KbClauseSet kb_clauses = build_kb_clause_set(ir, read_kernel_options());
  const OpenPair d = pair_of(ir, "a:D"), e = pair_of(ir, "a:E");
  EXPECT_EQ(kb_instance_test(kb_clauses, d.individual, d.cls, std::nullopt), std::optional<bool>(true));
  EXPECT_EQ(kb_instance_test(kb_clauses, e.individual, e.cls, std::nullopt), std::optional<bool>(false));
}


// A test's run gets twice the model's work, and never less than a floor that
// leaves a small ABox's run room for the choices its clause adds.
TEST(KbTestWork, TwiceTheModelsWorkAboveAFloor) {
  struct Case {
    std::uint64_t model;
    std::uint64_t expected;
  };
  const Case cases[] = {{0, 4096}, {100, 4096}, {2048, 4096}, {7404, 14808},
                        {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max() - 1}};
  for (const Case& c : cases) EXPECT_EQ(kb_test_work(c.model), c.expected) << c.model;
}

struct BoundedCase {
  const char* name;
  const char* axioms;
  const char* pair;
  std::uint64_t work;  // 0: the bound that grows with the ABox
  std::optional<bool> expected;
};

class BoundedKbInstanceTest : public ::testing::TestWithParam<BoundedCase> {};

// A run its work bound stops answers nothing: neither the model it had not
// finished nor the clash it had not reached.
TEST_P(BoundedKbInstanceTest, StopsUndecided) {
  const BoundedCase& c = GetParam();
  const InternalOntology ir = ontology(c.axioms);
  const KbClauseSet kb_clauses = build_kb_clause_set(ir, read_kernel_options());
  ASSERT_TRUE(kb_clauses.exact);
  const OpenPair p = pair_of(ir, c.pair);
  EXPECT_EQ(kb_instance_test(kb_clauses, p.individual, p.cls, std::nullopt, KbDepth::Capped, c.work), c.expected);
}

constexpr const char* kCaseAnalysis =
    "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D) ClassAssertion(:A :a) "
    "ClassAssertion(:A :b) ObjectPropertyAssertion(:r :a :b) Declaration(Class(:E))";

const BoundedCase kBoundedCases[] = {
    {"entailed_unbounded", kCaseAnalysis, "a:D", 0, true},
    {"entailed_stopped", kCaseAnalysis, "a:D", 1, std::nullopt},
    {"refuted_unbounded", kCaseAnalysis, "a:E", 0, false},
    {"refuted_stopped", kCaseAnalysis, "a:E", 1, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, BoundedKbInstanceTest, ::testing::ValuesIn(kBoundedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FromModelCase {
  const char* name;
  const char* axioms;
  const char* pair;
  bool expected;
};

class KbInstanceTestFromModel : public ::testing::TestWithParam<FromModelCase> {};

// Every route decides: no model at all, a model that leaves the class off,
// and the run that keeps the individual out within twice the model's work,
// closing or finding another model.
TEST_P(KbInstanceTestFromModel, Decides) {
  const FromModelCase& c = GetParam();
  const InternalOntology ir = ontology(c.axioms);
  const KbClauseSet kb_clauses = build_kb_clause_set(ir, read_kernel_options());
  ASSERT_TRUE(kb_clauses.exact);
  const OpenPair p = pair_of(ir, c.pair);
  EXPECT_EQ(kb_instance_test_from_model(kb_clauses, p.individual, p.cls, std::nullopt), std::optional<bool>(c.expected));
}

const FromModelCase kFromModelCases[] = {
    // No model: every assertion follows.
    {"inconsistent", "ClassAssertion(:A :a) ClassAssertion(ObjectComplementOf(:A) :a) Declaration(Class(:E))",
     "a:E", true},
    // The model leaves E off a.
    {"left_off", kCaseAnalysis, "a:E", false},
    // D on a in every model: the run that keeps a out of D closes.
    {"case_analysis", kCaseAnalysis, "a:D", true},
    // The model takes one disjunct: keeping a out of it takes the other.
    {"disjunct_b", "SubClassOf(:A ObjectUnionOf(:B :C)) ClassAssertion(:A :a)", "a:B", false},
    {"disjunct_c", "SubClassOf(:A ObjectUnionOf(:B :C)) ClassAssertion(:A :a)", "a:C", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, KbInstanceTestFromModel, ::testing::ValuesIn(kFromModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
