// One ontology written in different syntaxes, or with its sets listed in other
// orders, converts to the same internal ontology: the same names, concepts and
// axioms under the same ids, so every engine searches it alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/convert/convert.h"
#include "core/convert/convert_support.h"
#include "owl/load.h"

namespace kelmon {
namespace {

std::vector<std::string> names(const auto& ns) {
  std::vector<std::string> out;
  for (const auto& n : ns.names()) out.push_back(*n);
  return out;
}

// The axioms with the members of each (in)equality in id order: those lists
// keep the document's order (a clash among them is reported as written).
std::vector<Axiom> with_sorted_equalities(std::vector<Axiom> axioms) {
  for (Axiom& a : axioms) {
    if (auto* x = std::get_if<SameIndividual>(&a)) std::sort(x->individuals.begin(), x->individuals.end());
    if (auto* x = std::get_if<DifferentIndividuals>(&a)) std::sort(x->individuals.begin(), x->individuals.end());
  }
  sort_axioms(axioms);
  return axioms;
}

// Fails with the first place where the two internal ontologies differ.
void expect_same(const InternalOntology& a, const InternalOntology& b, const std::string& what) {
  EXPECT_EQ(names(a.vocabulary.classes), names(b.vocabulary.classes)) << what;
  EXPECT_EQ(names(a.vocabulary.roles), names(b.vocabulary.roles)) << what;
  EXPECT_EQ(names(a.vocabulary.individuals), names(b.vocabulary.individuals)) << what;
  ASSERT_EQ(a.concepts.size(), b.concepts.size()) << what;
  for (std::uint32_t i = 0; i < a.concepts.size(); ++i)
    ASSERT_TRUE(a.concepts.get(ConceptId{i}) == b.concepts.get(ConceptId{i})) << what << ": concept " << i;
  const std::vector<Axiom> axioms_a = with_sorted_equalities(a.axioms), axioms_b = with_sorted_equalities(b.axioms);
  ASSERT_EQ(axioms_a.size(), axioms_b.size()) << what;
  for (std::size_t i = 0; i < axioms_a.size(); ++i) ASSERT_TRUE(axioms_a[i] == axioms_b[i]) << what << ": axiom " << i;
  EXPECT_EQ(a.dropped, b.dropped) << what;
}

owl::AxiomSet load_file(const std::string& name) {
  auto path = std::filesystem::path(KELMON_CORPUS_DIR) / "ontologies" / name;
  auto loaded = owl::load_ontology(path.string());
  EXPECT_TRUE(loaded.has_value()) << name << ": " << (loaded ? "" : loaded.error());
  return loaded ? std::move(loaded->axioms) : owl::AxiomSet{};
}

// Each corpus ontology in every syntax the corpus holds it in. The documents
// declare different names (the functional pizza and the RDF/XML wine leave
// individuals undeclared, and ids follow declarations): each gets the
// declarations of all, which makes them one ontology. Their sets are listed
// in other orders (101 of wine's axioms).
TEST(SyntaxIndependence, CorpusOntologiesConvertAlikeFromEverySyntax) {
  const std::vector<std::vector<std::string>> groups = {
      {"pizza.ofn", "pizza.owx", "pizza.omn", "pizza.rdf"},
      {"wine.ofn", "wine.rdf"},
  };
  for (const auto& group : groups) {
    std::vector<owl::AxiomSet> documents;
    std::vector<owl::AnnotatedAxiom> declarations;
    for (const std::string& name : group) {
      documents.push_back(load_file(name));
      for (const owl::AnnotatedAxiom& a : documents.back())
        if (owl::is_declaration(a.axiom)) declarations.push_back(owl::without_annotations(a));
    }
    std::vector<InternalOntology> converted;
    for (owl::AxiomSet& d : documents) {
      for (const owl::AnnotatedAxiom& a : declarations) d.insert(a);
      converted.push_back(convert_ontology(d, CoreOptions{}));
    }
    ASSERT_GT(converted[0].axioms.size(), 100u) << group[0];
    for (std::size_t i = 1; i < group.size(); ++i) expect_same(converted[0], converted[i], group[i]);
  }
}

// Each case lists the same sets in two orders; nested sets and sets inside
// restrictions count too.
TEST(SyntaxIndependence, OperandOrderDoesNotReachTheInternalOntology) {
  struct Case {
    const char* first;
    const char* second;
  };
  const std::vector<Case> cases = {
      {"EquivalentClasses(:Z ObjectIntersectionOf(:Y :X))", "EquivalentClasses(ObjectIntersectionOf(:X :Y) :Z)"},
      {"SubClassOf(:A ObjectUnionOf(:C :B ObjectSomeValuesFrom(:r ObjectIntersectionOf(:E :D))))",
       "SubClassOf(:A ObjectUnionOf(ObjectSomeValuesFrom(:r ObjectIntersectionOf(:D :E)) :B :C))"},
      {"DisjointClasses(:C :B :A) SubClassOf(:A ObjectComplementOf(ObjectUnionOf(:C :B)))",
       "DisjointClasses(:A :C :B) SubClassOf(:A ObjectComplementOf(ObjectUnionOf(:B :C)))"},
      {"EquivalentClasses(:K ObjectOneOf(:c :b :a)) DisjointUnion(:U ObjectUnionOf(:c :d) :K)",
       "EquivalentClasses(:K ObjectOneOf(:a :c :b)) DisjointUnion(:U ObjectUnionOf(:d :c) :K)"},
      {"ClassAssertion(ObjectAllValuesFrom(:r ObjectUnionOf(:Q :P)) :i)",
       "ClassAssertion(ObjectAllValuesFrom(:r ObjectUnionOf(:P :Q)) :i)"},
      {"InverseObjectProperties(:s :r) ObjectPropertyRange(:r ObjectMinCardinality(2 :s ObjectUnionOf(:B :A)))",
       "InverseObjectProperties(:r :s) ObjectPropertyRange(:r ObjectMinCardinality(2 :s ObjectUnionOf(:A :B)))"},
  };
  for (const Case& c : cases)
    expect_same(testing::convert_ofn(c.first, CoreOptions{}), testing::convert_ofn(c.second, CoreOptions{}), c.first);
}

}  // namespace
}  // namespace kelmon
