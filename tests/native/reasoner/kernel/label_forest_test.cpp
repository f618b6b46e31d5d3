#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/label_forest.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;

std::vector<std::uint32_t> sorted(const tsl::robin_set<std::uint32_t>& set) {
  std::vector<std::uint32_t> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

struct ForestCase {
  const char* name;
  const char* ontology;
  // In the order the forest takes them: the later ones meet the trees of the earlier.
  std::vector<const char*> classes;
  // The classes the forest must not answer: their runs close or need a choice.
  std::vector<const char*> refused;
  // Subsumptions the forest labels must hold (class, subsumer), as the peer finds them.
  std::vector<std::pair<const char*, const char*>> holds = {};
};

class ForestLabels : public ::testing::TestWithParam<ForestCase> {};

// Each class's label from the shared graph is the one its own run gives:
// the same label, entailed, and the same matched definitions; a class whose
// own run closes or branches gets none, and the classes after it are still
// answered right.
TEST_P(ForestLabels, EachClassGetsTheLabelOfItsOwnRun) {
  const ForestCase& c = GetParam();
  const InternalOntology ir = convert_ofn(c.ontology);
  const auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  const HyperClauseSet* set = prepared->hyper_set();
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(label_forest_usable(*set));
  LabelForest forest(*set);
  for (const char* name : c.classes) {
    SCOPED_TRACE(name);
    const ClassId cls = class_id(ir, name);
    const ClassLabel own = compute_class_label(*prepared, cls, std::nullopt);
    const std::optional<LabelSat> shared = forest.label(cls.v, std::nullopt, 0);
    const bool refused = std::find_if(c.refused.begin(), c.refused.end(), [&](const char* r) {
                           return std::string(r) == name;
                         }) != c.refused.end();
    if (refused) {
      EXPECT_FALSE(shared.has_value());
      const auto* sat = std::get_if<LabelSat>(&own);
      EXPECT_TRUE(sat == nullptr || !sat->entailed) << "the case should refuse only runs that close or branch";
      continue;
    }
    ASSERT_TRUE(shared.has_value());
    const auto* sat = std::get_if<LabelSat>(&own);
    ASSERT_NE(sat, nullptr) << label_name(own);
    ASSERT_TRUE(sat->entailed);
    EXPECT_TRUE(shared->entailed);
    EXPECT_EQ(sorted(shared->label), sorted(sat->label));
    EXPECT_EQ(shared->matched_definitions, sat->matched_definitions);
    for (const auto& [sub, sup] : c.holds) {
      if (std::string(sub) == name) {
        EXPECT_TRUE(shared->label.contains(class_id(ir, sup).v)) << sup;
      }
    }
  }
}

// far_back: the filler chain below E is built once, for A; B's chain is
// blocked by A's nodes, yet B's universals run three edges down its own tree
// and Q must come back up to B, not to A.
// functional_merge: both successors over the functional f merge, and the
// merged node's universal over f⁻ brings M back; C's tree meets A's merged one.
// inverse_functional: two roots' successors each have one g⁻ predecessor.
// closed_then_more: U has no model and W needs a choice; the classes after
// them still get their own labels.
// definition: D ≡ A ⊓ ∃r.E is matched at the roots of X and Y.
// nested_universals: far_back with the universals nested in one axiom; the
// clausifier names the inner ones, so the clauses stay centred.
// deep_body: an absorbed body two edges deep, whose inner existential the
// clausifier names; Z and E reach it through Y, X does not.
// self_below_centre: the self-loops under a universal make clauses centred
// on the successor, not on variable 0; A's successor loops, so A is below
// Back, and U's successor both loops and must not, so U has no model.
INSTANTIATE_TEST_SUITE_P(
    Table, ForestLabels,
    ::testing::Values(
        ForestCase{"far_back",
                   "SubClassOf(:E ObjectSomeValuesFrom(:r :E)) SubClassOf(:A ObjectSomeValuesFrom(:r :E)) "
                   "SubClassOf(:B ObjectSomeValuesFrom(:r :E)) SubClassOf(:B ObjectAllValuesFrom(:r :X1)) "
                   "SubClassOf(:X1 ObjectAllValuesFrom(:r :X2)) SubClassOf(:X2 ObjectAllValuesFrom(:r :M)) "
                   "SubClassOf(:M ObjectAllValuesFrom(ObjectInverseOf(:r) :N)) "
                   "SubClassOf(:N ObjectAllValuesFrom(ObjectInverseOf(:r) :O)) "
                   "SubClassOf(:O ObjectAllValuesFrom(ObjectInverseOf(:r) :Q))",
                   {"E", "A", "B", "M", "A", "N"},
                   {}},
        ForestCase{"functional_merge",
                   "FunctionalObjectProperty(:f) SubClassOf(:A ObjectSomeValuesFrom(:f :B)) "
                   "SubClassOf(:A ObjectSomeValuesFrom(:f :C)) "
                   "SubClassOf(ObjectIntersectionOf(:B :C) ObjectAllValuesFrom(ObjectInverseOf(:f) :M)) "
                   "SubClassOf(:K ObjectSomeValuesFrom(:f :B)) SubClassOf(:L :K) SubClassOf(:L :A) "
                   "SubClassOf(:B ObjectSomeValuesFrom(:f :B))",
                   {"B", "A", "K", "L", "C"},
                   {}},
        ForestCase{"inverse_functional",
                   "InverseFunctionalObjectProperty(:g) SubClassOf(:A ObjectSomeValuesFrom(:g :S)) "
                   "SubClassOf(:S ObjectSomeValuesFrom(ObjectInverseOf(:g) :T)) "
                   "SubClassOf(:T ObjectAllValuesFrom(:g :V)) SubClassOf(:V ObjectAllValuesFrom(ObjectInverseOf(:g) :Z)) "
                   "SubClassOf(:B ObjectSomeValuesFrom(:g :S))",
                   {"S", "A", "B", "T"},
                   {}},
        ForestCase{"closed_then_more",
                   "SubClassOf(:E ObjectSomeValuesFrom(:r :F)) SubClassOf(:F ObjectSomeValuesFrom(:r :E)) "
                   "SubClassOf(:U ObjectSomeValuesFrom(:r :E)) SubClassOf(:U ObjectAllValuesFrom(:r :G)) "
                   "DisjointClasses(:E :G) SubClassOf(:W ObjectUnionOf(:P1 :P2)) "
                   "SubClassOf(:W ObjectSomeValuesFrom(:r :E)) "
                   "SubClassOf(:H ObjectSomeValuesFrom(:r :E)) SubClassOf(:H ObjectAllValuesFrom(:r :J)) "
                   "SubClassOf(:J ObjectAllValuesFrom(ObjectInverseOf(:r) :Y))",
                   {"E", "U", "H", "W", "F", "H"},
                   {"U", "W"}},
        ForestCase{"definition",
                   "EquivalentClasses(:D ObjectIntersectionOf(:A ObjectSomeValuesFrom(:r :E))) "
                   "SubClassOf(:X :A) SubClassOf(:X ObjectSomeValuesFrom(:r :E)) "
                   "SubClassOf(:Y :A) SubClassOf(:Y ObjectSomeValuesFrom(:s :E)) SubObjectPropertyOf(:s :r) "
                   "SubClassOf(:E ObjectSomeValuesFrom(:r :E))",
                   {"E", "X", "Y", "A"},
                   {}},
        ForestCase{"nested_universals",
                   "SubClassOf(:E ObjectSomeValuesFrom(:r :E)) SubClassOf(:A ObjectSomeValuesFrom(:r :E)) "
                   "SubClassOf(:B ObjectSomeValuesFrom(:r :E)) "
                   "SubClassOf(:B ObjectAllValuesFrom(:r ObjectAllValuesFrom(:r ObjectAllValuesFrom(:r :M)))) "
                   "SubClassOf(:M ObjectAllValuesFrom(ObjectInverseOf(:r) :N)) "
                   "SubClassOf(:N ObjectAllValuesFrom(ObjectInverseOf(:r) :O)) "
                   "SubClassOf(:O ObjectAllValuesFrom(ObjectInverseOf(:r) :Q))",
                   {"E", "A", "B", "M", "N"},
                   {}},
        ForestCase{"deep_body",
                   "SubClassOf(ObjectSomeValuesFrom(:r ObjectIntersectionOf(:A ObjectSomeValuesFrom(:s :B))) :D) "
                   "SubClassOf(:D ObjectSomeValuesFrom(:t :E)) SubClassOf(:E ObjectSomeValuesFrom(:r :Y)) "
                   "SubClassOf(:Y :A) SubClassOf(:Y ObjectSomeValuesFrom(:s :B)) "
                   "SubClassOf(:Z ObjectSomeValuesFrom(:r :Y)) SubClassOf(:X ObjectSomeValuesFrom(:r :A))",
                   {"Y", "Z", "E", "X", "D"},
                   {}},
        ForestCase{"self_below_centre",
                   "SubClassOf(:E ObjectSomeValuesFrom(:s :E)) SubClassOf(:B ObjectSomeValuesFrom(:s :E)) "
                   "SubClassOf(:A ObjectSomeValuesFrom(:s :E)) SubClassOf(:A ObjectAllValuesFrom(:s ObjectHasSelf(:r))) "
                   "ObjectPropertyDomain(:r :R) SubClassOf(:R ObjectAllValuesFrom(ObjectInverseOf(:s) :Back)) "
                   "SubClassOf(:N ObjectAllValuesFrom(:s ObjectComplementOf(ObjectHasSelf(:r)))) "
                   "SubClassOf(:G ObjectHasSelf(:r)) SubClassOf(:U :N) SubClassOf(:U ObjectSomeValuesFrom(:s :G))",
                   {"E", "B", "A", "G", "U", "N", "A"},
                   {"U"},
                   {{"A", "Back"}, {"G", "R"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The point of sharing a graph: a long chain every class reaches is built
// once, and the later classes' trees are blocked against it.
TEST(LabelForest, AChainEveryClassReachesIsBuiltOnce) {
  std::string body;
  for (int i = 1; i < 30; ++i)
    body += "SubClassOf(:E" + std::to_string(i) + " ObjectSomeValuesFrom(:r :E" + std::to_string(i + 1) + ")) ";
  body += "SubClassOf(:E30 ObjectAllValuesFrom(ObjectInverseOf(:r) :Back)) ";
  for (int k = 1; k <= 10; ++k) body += "SubClassOf(:C" + std::to_string(k) + " ObjectSomeValuesFrom(:r :E1)) ";
  const InternalOntology ir = convert_ofn(body);
  const auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  LabelForest forest(*prepared->hyper_set());
  ASSERT_TRUE(forest.label(class_id(ir, "C1").v, std::nullopt, 0).has_value());
  const std::size_t first = forest.node_count();
  EXPECT_GE(first, 30U);
  for (int k = 2; k <= 10; ++k) {
    const std::optional<LabelSat> l = forest.label(class_id(ir, "C" + std::to_string(k)).v, std::nullopt, 0);
    ASSERT_TRUE(l.has_value());
    EXPECT_TRUE(l->label.contains(class_id(ir, "C" + std::to_string(k)).v));
  }
  // Each later class adds its root and the first nodes of its tree, not the chain again.
  EXPECT_LT(forest.node_count(), first + 9 * 5);
}

// The elements handed out are the open nodes of the new tree alone: A's
// root and B's element below it, which the r⁻-edge puts in D; then K's root
// and its own B element, without D, and no label of A's tree again.
TEST(LabelForest, HandsOutTheLabelsOfTheNewTreesOpenNodes) {
  const InternalOntology ir = convert_ofn(
      "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B :C) "
      "SubClassOf(ObjectSomeValuesFrom(ObjectInverseOf(:r) :A) :D) "
      "SubClassOf(:K ObjectSomeValuesFrom(:s :B))");
  const auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  LabelForest forest(*prepared->hyper_set());
  std::vector<std::vector<std::uint32_t>> seen;
  const LabelForest::ElementVisitor visit = [&](const std::vector<std::uint32_t>& labels) {
    std::vector<std::uint32_t> named;
    for (const char* name : {"A", "B", "C", "D", "K"})
      if (std::find(labels.begin(), labels.end(), class_id(ir, name).v) != labels.end())
        named.push_back(class_id(ir, name).v);
    seen.push_back(named);
  };
  auto ids = [&](std::vector<const char*> names) {
    std::vector<std::uint32_t> out;
    for (const char* n : names) out.push_back(class_id(ir, n).v);
    return out;
  };
  ASSERT_TRUE(forest.label(class_id(ir, "A").v, std::nullopt, 0, &visit).has_value());
  std::sort(seen.begin(), seen.end());
  std::vector<std::vector<std::uint32_t>> expected{ids({"A"}), ids({"B", "C", "D"})};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
  seen.clear();
  ASSERT_TRUE(forest.label(class_id(ir, "K").v, std::nullopt, 0, &visit).has_value());
  std::sort(seen.begin(), seen.end());
  expected = {ids({"K"}), ids({"B", "C"})};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
}

// A clause that reaches two edges from its centre (a role chain, transitivity):
// a node of one tree could be blocked by one of another tree that looks the
// same, though the clause would match across it differently in the copy it
// stands for. Individuals and nominals tie trees together. The transitivity
// clause stays only in the plain closure translation; the others carry
// classes along r's paths edge by edge instead.
TEST(LabelForest, NotUsedWithClausesReachingPastOneEdgeIndividualsOrNominals) {
  const kelmon::testing::ScopedSwitch closure(SwitchId::TransitivePropagation, "0");
  for (const char* body :
       {"SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t) SubClassOf(:A ObjectSomeValuesFrom(:r :B))",
        "TransitiveObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B))",
        "SubClassOf(:A :B) ClassAssertion(:A :a)",
        "EquivalentClasses(:K ObjectOneOf(:a :b)) SubClassOf(:A ObjectSomeValuesFrom(:r :K))"}) {
    SCOPED_TRACE(body);
    const InternalOntology ir = convert_ofn(body);
    const auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
    const HyperClauseSet* set = prepared->hyper_set();
    if (set != nullptr) {
      EXPECT_FALSE(label_forest_usable(*set));
    }
  }
}

}  // namespace
}  // namespace kelmon::reasoner
