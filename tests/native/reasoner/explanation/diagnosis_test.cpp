/*
 * Tests how unsatisfiable classes are diagnosed. A table checks that `partition_unsatisfiable`,
 * fed a told dependency graph built from logical axioms, splits classes into roots and derived
 * classes in the expected order. Further tests run `diagnose` on a `TestKernel` and on a built
 * kernel. They check the consistency flag and which kernel tests run. They also check that the
 * call's end reaches classification and the consistency test, and that a classification cut past
 * its end sets `undecided`.
 */
#include "reasoner/explanation/diagnosis.h"

#include <gtest/gtest.h>

#include "explain_support.h"
#include "test_kernel.h"

namespace kelmon::explain {
namespace {

using kelmon::testing::load_ofn;
using testing::axioms;
using testing::call_options;
using testing::iri;
using testing::TestKernel;

// Turns local names into full IRIs under the test prefix, so table rows can be written with short
// names.
ClassSet classes(const std::vector<std::string>& locals) {
  ClassSet s;
  for (const auto& l : locals) s.insert(iri(l));
  return s;
}

using Derived = std::vector<std::pair<std::string, std::vector<std::string>>>;

// One table row: the test-name suffix, the logical axioms in functional syntax, the local names
// taken as unsatisfiable, the expected roots in order, and each expected derived class with the
// roots it depends on.
struct PartitionCase {
  const char* name;
  std::vector<std::string> logical;
  std::vector<std::string> unsatisfiable;
  std::vector<std::string> roots;
  // Same shape as `Derived` but in local names; the test body expands every name to an IRI before
  // comparing.
  std::vector<std::pair<std::string, std::vector<std::string>>> derived;
};

class PartitionTests : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(PartitionTests, RootsAndDerivedClasses) {
  const auto& c = GetParam();
  const ClassSet unsat = classes(c.unsatisfiable);
  // The unsatisfiable set is passed both to the graph builder and to the partition, so edges to
  // satisfiable classes (such as S below) have nothing to point at.
  const UnsatPartition p = partition_unsatisfiable(unsat, told_dependency_graph(axioms(c.logical), unsat));
  std::vector<std::string> roots;
  for (const auto& r : c.roots) roots.push_back(iri(r));
  Derived derived;
  for (const auto& [d, rs] : c.derived) {
    std::vector<std::string> full;
    for (const auto& r : rs) full.push_back(iri(r));
    derived.emplace_back(iri(d), full);
  }
  // Both comparisons are of ordered vectors, so the order in which the partition emits roots and
  // derived classes is part of what is tested.
  EXPECT_EQ(p.roots, roots);
  EXPECT_EQ(p.derived, derived);
}

// Named superclasses, existential fillers and intersection operands give edges, while universal
// fillers and complex subclass sides give none. An equivalence cycle with no way out leaves both
// classes as roots, but a cycle or chain reaching C makes A and B derive from C alone, never from
// B.
INSTANTIATE_TEST_SUITE_P(
    Table, PartitionTests,
    ::testing::Values(
        PartitionCase{"subclass_of_root", {"SubClassOf(:A :B)"}, {"A", "B"}, {"B"}, {{"A", {"B"}}}},
        PartitionCase{"existential_gives_edge", {"SubClassOf(:A ObjectSomeValuesFrom(:r :B))"}, {"A", "B"}, {"B"},
                      {{"A", {"B"}}}},
        PartitionCase{"universal_gives_no_edge", {"SubClassOf(:A ObjectAllValuesFrom(:r :B))"}, {"A", "B"},
                      {"A", "B"}, {}},
        PartitionCase{"intersection_operands", {"SubClassOf(:A ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C)))"},
                      {"A", "B", "C"}, {"B", "C"}, {{"A", {"B", "C"}}}},
        PartitionCase{"satisfiable_parent_ignored", {"SubClassOf(:A :S)"}, {"A"}, {"A"}, {}},
        PartitionCase{"complex_subclass_ignored", {"SubClassOf(ObjectIntersectionOf(:A :X) :B)"}, {"A", "B"},
                      {"A", "B"}, {}},
        PartitionCase{"equivalence_cycle_both_roots", {"EquivalentClasses(:A :B)"}, {"A", "B"}, {"A", "B"}, {}},
        PartitionCase{"cycle_leaving_to_a_root",
                      {"EquivalentClasses(:A :B)", "SubClassOf(:B :C)"},
                      {"A", "B", "C"},
                      {"C"},
                      {{"A", {"C"}}, {"B", {"C"}}}},
        PartitionCase{"chain_lists_only_roots", {"SubClassOf(:A :B)", "SubClassOf(:B :C)"}, {"A", "B", "C"}, {"C"},
                      {{"A", {"C"}}, {"B", {"C"}}}},
        PartitionCase{"equivalence_to_intersection",
                      {"EquivalentClasses(:A ObjectIntersectionOf(:B :C))"},
                      {"A", "B"},
                      {"B"},
                      {{"A", {"B"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A consistent ontology with no unsatisfiable class gives no roots.
TEST(DiagnosisTests, WholeDiagnosisThroughTheKernel) {
  TestKernel kernel;
  auto none = diagnose(load_ofn("SubClassOf(:A :B)").axioms, call_options().core, kernel);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->consistent);
  EXPECT_TRUE(none->roots.empty());

  // B has two superclasses declared disjoint, so B is the root and A, through `A ⊑ B`, derives
  // from it; the declared S takes no part.
  auto found = diagnose(load_ofn("SubClassOf(:B :X) SubClassOf(:B :Y) DisjointClasses(:X :Y) SubClassOf(:A :B) "
                                 "Declaration(Class(:S))")
                            .axioms,
                        call_options().core, kernel);
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->consistent);
  EXPECT_EQ(found->roots, std::vector<std::string>{iri("B")});
  EXPECT_EQ(found->derived, (Derived{{iri("A"), {iri("B")}}}));
}

// With `clash` set, the ABox check already fails, so the diagnosis stops as inconsistent before
// `classify_unsat` is ever called.
TEST(DiagnosisTests, InconsistencyFromTheAboxCheckOrTheConsistencyTest) {
  TestKernel clashing;
  clashing.clash = true;
  auto early = diagnose(load_ofn("ClassAssertion(:A :a)").axioms, call_options().core, clashing);
  ASSERT_TRUE(early.has_value());
  EXPECT_FALSE(early->consistent);
  EXPECT_EQ(clashing.count("classify_unsat"), 0u);

  // Every class unsatisfiable: the consistency test decides.
  TestKernel kernel;
  // Here the ABox check passes and only the consistency test, called exactly once, turns the
  // answer to inconsistent.
  kernel.consistency = [](const InternalOntology&) -> Result<ConsistencyAnswer> { return ConsistencyAnswer{false}; };
  auto late = diagnose(load_ofn("SubClassOf(:A owl:Nothing)").axioms, call_options().core, kernel);
  ASSERT_TRUE(late.has_value());
  EXPECT_FALSE(late->consistent);
  EXPECT_EQ(kernel.count("check_consistency"), 1u);
}

// `C ⊑ D` leaves both classes satisfiable, so only A (below `owl:Nothing`) is a root and B,
// through `B ⊑ A`, is its one derived class.
TEST(DiagnosisTests, BuiltKernelDiagnosesFromItsClassification) {
  auto result = diagnose(load_ofn("SubClassOf(:A owl:Nothing) SubClassOf(:B :A) SubClassOf(:C :D)").axioms,
                         call_options().core, *built_kernel(call_options()));
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->consistent);
  EXPECT_EQ(result->roots, std::vector<std::string>{iri("A")});
  ASSERT_EQ(result->derived.size(), 1u);
  EXPECT_EQ(result->derived[0].first, iri("B"));
  EXPECT_EQ(result->derived[0].second, std::vector<std::string>{iri("A")});
}

TEST(DiagnosisTests, TheClassificationAndTheConsistencyTestEndWithTheCall) {
  TestKernel kernel;
  kernel.consistency = [](const InternalOntology&) -> Result<ConsistencyAnswer> { return ConsistencyAnswer{true}; };
  // An end an hour away is never reached, so `undecided` must stay false.
  const Deadline end = Clock::now() + std::chrono::hours(1);
  auto result = diagnose(load_ofn("SubClassOf(:A owl:Nothing)").axioms, call_options().core, kernel, end);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(kernel.count("classify_unsat"), 1u);
  ASSERT_EQ(kernel.count("check_consistency"), 1u);
  // Each classification and consistency call must receive exactly the end given to `diagnose`.
  for (const auto& call : kernel.calls) {
    if (call.test == "classify_unsat" || call.test == "check_consistency") {
      EXPECT_EQ(call.end, end) << call.test;
    }
  }
  // After the call the kernel's `tests_end` is back to a default `Deadline`, so the end does not
  // carry over to later tests.
  EXPECT_EQ(kernel.tests_end, Deadline{});
  EXPECT_FALSE(result->undecided);
}

// X is unsatisfiable only by a case split, which saturation does not make; A
// without any split. A classification past its end lists what it proved and
// says it was cut.
TEST(DiagnosisTests, BuiltKernelPastItsEndListsOnlyWhatItProvedAndSaysItWasCut) {
  const auto loaded = load_ofn(
      "SubClassOf(:X ObjectUnionOf(:P :Q)) SubClassOf(:P :C) SubClassOf(:Q :C) SubClassOf(:X ObjectComplementOf(:C)) "
      "SubClassOf(:A owl:Nothing) SubClassOf(:S :C)").axioms;
  // One built kernel serves both diagnoses, the unbounded one and the one cut short.
  const auto kernel = built_kernel(call_options());
  auto whole = diagnose(loaded, call_options().core, *kernel);
  ASSERT_TRUE(whole.has_value());
  // Roots come out in name order, A before X.
  EXPECT_EQ(whole->roots, (std::vector<std::string>{iri("A"), iri("X")}));
  EXPECT_FALSE(whole->undecided);
  // An end one second in the past is already passed when classification starts.
  auto cut = diagnose(loaded, call_options().core, *kernel, Clock::now() - std::chrono::seconds(1));
  ASSERT_TRUE(cut.has_value());
  EXPECT_TRUE(cut->undecided);
  // A cut run may list fewer roots, but never one the whole run did not find.
  for (const std::string& root : cut->roots) EXPECT_TRUE(root == iri("A") || root == iri("X")) << root;
  EXPECT_TRUE(cut->derived.empty());
}

}  // namespace
}  // namespace kelmon::explain
