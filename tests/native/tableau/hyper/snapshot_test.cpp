// Engines for an ABox and from snapshots, the queries on a finished engine,
// and the one-shot tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::HyperTbox;
using hyper_testing::ra;

// With an empty seed there are no individuals, so the engine falls back to one root node labelled
// only 0, and the nominal range stays switched off.
TEST(Abox, NoIndividualsGivesTheRootEngine) {
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0)}}};
  HyperEngine e = HyperEngine::new_with_abox(clauses, AboxSeed{}, plain_options());
  ASSERT_EQ(e.nodes.size(), 1u);
  EXPECT_EQ(e.nodes[0].labels, (std::vector<std::uint32_t>{0}));
  EXPECT_FALSE(e.nominal_range.enabled);
}

TEST(Abox, AssertionsPastTheIndividualCountAreIgnored) {
  std::vector<DlClause> clauses{{{ra(0, 1, 0)}, {ca(7, 1)}}};
  AboxSeed seed;
  seed.individual_count = 3;
  seed.first_nominal = 20;
  seed.role_assertions = {{0, 0, 0, 1}, {0, 0, 1, 3}, {0, 0, 2, 1}};
  seed.equalities = {{1, 2}, {0, 5}};
  HyperEngine e = HyperEngine::new_with_abox(clauses, seed, plain_options());
  ASSERT_EQ(e.nodes.size(), 3u);
  // Each individual i is labelled with its nominal first_nominal + i, so individual 2 carries 22
  // before any run.
  EXPECT_EQ(e.nodes[2].labels, (std::vector<std::uint32_t>{22}));
  // Node 0 gets only the assertion from 0 to 1; the assertion from 1 to 3 names an individual past
  // the count of 3 and is dropped.
  EXPECT_EQ(e.nodes[0].out_edges, (std::vector<HyperEdge>{{0, 0, 1}}));
  // The equality {1,2} joins 2 into 1, while {0,5} names an individual past the count, so 0 stays
  // its own representative.
  EXPECT_EQ(e.find(2), 1u);
  EXPECT_EQ(e.find(0), 0u);
  // Construction leaves no pending work in the queue, although the run below still derives new
  // labels.
  EXPECT_TRUE(e.queue.empty());
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  // Individual 2 answers through its representative 1: both nominals 21 and 22 from the merge,
  // plus 7 from the clause firing on the edge from 0 to 1.
  EXPECT_EQ(*e.labels_of(2), (std::vector<std::uint32_t>{7, 21, 22}));
  // labels_of goes through the representative, so two merged individuals report the same labels.
  EXPECT_EQ(e.labels_of(2), e.labels_of(1));
  // 3 is past the individual count, so there is no node and no labels.
  EXPECT_FALSE(e.labels_of(3).has_value());
}

TEST(Abox, CertainLabelsLeaveOutWhatAChoiceDerived) {
  // {a} → 3, {a} → 1 ∨ 2, 1 → 5, 2 → 5: 5 holds in every model, but this one
  // derives it from the choice.
  std::vector<DlClause> clauses{{{ca(20, 0)}, {ca(3, 0)}},
                                {{ca(20, 0)}, {ca(1, 0), ca(2, 0)}},
                                {{ca(1, 0)}, {ca(5, 0)}},
                                {{ca(2, 0)}, {ca(5, 0)}}};
  AboxSeed seed;
  seed.individual_count = 1;
  seed.first_nominal = 20;
  HyperEngine e = HyperEngine::new_with_abox(clauses, seed, plain_options());
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  const std::vector<std::uint32_t> labels = *e.labels_of(0);
  EXPECT_TRUE(std::find(labels.begin(), labels.end(), 5u) != labels.end());
  // Only labels that hold without any choice are kept: 3 and the nominal 20. 5 came through the
  // branch 1 ∨ 2, so it is left out even though both branches give it.
  EXPECT_EQ(e.certain_labels_of(0), (std::vector<std::uint32_t>{3, 20}));
  // Asking about an individual that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(e.certain_labels_of(1).empty());
}

TEST(Snapshot, AbsentForAConceptNotAtTheRoot) {
  HyperTbox t;
  t.sub(t.A("A"), t.A("B"));
  t.cls("C");
  HyperEngine e = t.engine("A");
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  // A snapshot exists only for a concept in the root's labels, and C never reaches the root.
  EXPECT_FALSE(e.snapshot_root(t.id("C")).has_value());
  EXPECT_TRUE(e.snapshot_root(t.id("B")).has_value());
  EXPECT_FALSE(e.root_labels_containing(t.id("C")).has_value());
  std::vector<std::uint32_t> both{t.id("A"), t.id("B")};
  // Concept ids depend on the order in which t creates them, so the expected vector is sorted to
  // match the sorted root labels.
  std::sort(both.begin(), both.end());
  EXPECT_EQ(*e.root_labels_containing(t.id("A")), both);
}

TEST(Snapshot, MergedNodesBecomeOneAndEdgesPointAtIt) {
  // A → ∃r.B, A → ∃r.C, A → ≤1 r: the two successors merge.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ea(1, 0, 4)}},
                                {{ca(0, 0)}, {ea(2, 0, 4)}},
                                {{ca(0, 0)}, {at_most_atom(1, 0, Role::named(RoleId{4}), std::nullopt)}}};
  HyperEngine e(clauses, 0, plain_options());
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  // Three nodes exist: the root, plus two successors that the at-most clause merged into one.
  ASSERT_EQ(e.nodes.size(), 3u);
  auto snap = e.snapshot_root(0);
  ASSERT_TRUE(snap.has_value());
  EXPECT_TRUE(snap->finished);
  // The snapshot collapses merged nodes, so only the root and one successor holding both B and C
  // remain.
  ASSERT_EQ(snap->nodes.size(), 2u);
  EXPECT_EQ(snap->nodes[1].labels, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(snap->nodes[1].seed_labels, snap->nodes[1].labels);
  // Both root edges now point at snapshot node 1, and the duplicate is kept.
  EXPECT_EQ(snap->edges[0], (std::vector<HyperEdge>{{0, 4, 1}, {0, 4, 1}}));
  // Only definition 3 matches. Definition 4 needs an edge to node 9, and definition 5 needs label
  // 5, which the root lacks.
  EXPECT_EQ(e.matching_definitions(0, {{{0}, {{0, 4, 1}}, 3}, {{0}, {{0, 4, 9}}, 4}, {{0, 5}, {}, 5}}),
            (std::vector<std::uint32_t>{3}));
}

TEST(Snapshot, FromSnapshotReproducesNodesLabelsAndEdges) {
  HyperSnapshot snap;
  snap.root_concept = 0;
  snap.finished = true;
  snap.nodes = {{LevelMask::of_level(2), {0, 3}, {0, 3}}, {LevelMask{}, {4}, {4}}};
  snap.edges = {{{0, 1, 1}}, {}};
  std::vector<DlClause> clauses;
  HyperEngine e = HyperEngine::from_snapshot(clauses, snap, plain_options());
  ASSERT_EQ(e.nodes.size(), 2u);
  EXPECT_EQ(e.nodes[0].labels, (std::vector<std::uint32_t>{0, 3}));
  // Every label of a node gets that node's level mask as its dependency. Here the two labels both
  // get level 2.
  EXPECT_EQ(e.nodes[0].label_deps, (std::vector<LevelMask>(2, LevelMask::of_level(2))));
  EXPECT_EQ(e.nodes[0].out_edges, (std::vector<HyperEdge>{{0, 1, 1}}));
  // Each snapshot edge is mirrored as an in-edge at its target, pointing back at the source node
  // 0.
  EXPECT_EQ(e.nodes[1].in_edges, (std::vector<HyperEdge>{{0, 1, 0}}));
  EXPECT_EQ(e.parent_of, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(e.nodes[1].parent_dir, 2u);
  // A finished snapshot is rebuilt with nothing queued.
  EXPECT_TRUE(e.queue.empty());
}

TEST(OneShot, SnapshotThatIsNotAModelIsNotRun) {
  HyperSnapshot snap;
  snap.finished = false;
  std::vector<DlClause> base;
  // A snapshot not marked finished is not a model, so both the lazy and the eager test refuse to
  // run.
  EXPECT_EQ(hyper_test_lazy(base, snap, {{{ca(0, 0)}, {}}}, plain_options()), SnapshotOutcome::NotRun);
  EXPECT_EQ(hyper_test_eager(base, snap, {{{ca(0, 0)}, {}}}, plain_options()), SnapshotOutcome::NotRun);
}

// A ⊑ B, B ⊑ ∃r.C: the cached model of A answers A ⊑ B (B(x) → ⊥ closes it)
// and refutes A ⊑ D.
TEST(OneShot, ExtraClausesOnACachedModel) {
  HyperTbox t;
  t.sub(t.A("A"), t.A("B"));
  t.sub(t.A("B"), t.some(t.r("r"), t.A("C")));
  t.cls("D");
  HyperEngine e = t.engine("A");
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  auto snap = e.snapshot_root(t.id("A"));
  ASSERT_TRUE(snap.has_value());
  // The lazy and eager tests must agree on all three extra clauses.
  for (auto test : {&hyper_test_lazy, &hyper_test_eager}) {
    // B is derived at the root of the model of A, so B → ⊥ clashes.
    EXPECT_EQ(test(t.clauses, *snap, {{{ca(t.id("B"), 0)}, {}}}, plain_options()), SnapshotOutcome::Unsat);
    // D is never derived, so the extra clause never fires and the model stands.
    EXPECT_EQ(test(t.clauses, *snap, {{{ca(t.id("D"), 0)}, {}}}, plain_options()), SnapshotOutcome::Sat);
    // A successor-side trigger: C at the r-successor.
    EXPECT_EQ(test(t.clauses, *snap, {{{ca(t.id("C"), 0)}, {}}}, plain_options()), SnapshotOutcome::Unsat);
  }
}

TEST(OneShot, LazyTestRefiresOnlyTriggerConcepts) {
  HyperSnapshot snap;
  snap.finished = true;
  snap.nodes = {{LevelMask{}, {0}, {0}}};
  snap.edges = {{}};
  // Base: 0 → 1. The snapshot says node 0 already went through its clauses,
  // so the lazy run does not re-fire the base clause at 0.
  std::vector<DlClause> base{{{ca(0, 0)}, {ca(1, 0)}}};
  // The lazy test skips the base clause at node 0, so 1 never appears and 1 → ⊥ cannot fire.
  EXPECT_EQ(hyper_test_lazy(base, snap, {{{ca(1, 0)}, {}}}, plain_options()), SnapshotOutcome::Sat);
  // The eager test re-fires 0 → 1 and then clashes on 1 → ⊥.
  EXPECT_EQ(hyper_test_eager(base, snap, {{{ca(1, 0)}, {}}}, plain_options()), SnapshotOutcome::Unsat);
}

TEST(ShadowProbe, OffChangesOnlyTheSwitch) {
  std::vector<DlClause> clauses{{{ca(0, 0), ca(1, 0)}, {}}};
  HyperEngine e(clauses, 0, plain_options());
  // Label 1 is added with a level-3 dependency, so the clause 0 ∧ 1 → ⊥ will clash.
  e.nodes.mut(0).insert_label(1, LevelMask::of_level(3));
  HyperEngine off = HyperEngine::with_shadow_dep_probe(std::move(e), false);
  EXPECT_TRUE(off.nodes[0].shadow_label_deps.empty());
  HyperEngine on = HyperEngine::with_shadow_dep_probe(std::move(off), true);
  // Switching the probe on copies the current label dependencies into the shadow ones.
  EXPECT_EQ(on.nodes[0].shadow_label_deps, on.nodes[0].label_deps);
  EXPECT_EQ(on.run(256, std::nullopt), HyperOutcome::Unsat);
  ASSERT_EQ(on.stats().clash_records.size(), 1u);
  // The clash record carries level 3, taken from label 1's dependency.
  EXPECT_EQ(on.stats().clash_records[0].clash.levels, (std::vector<std::uint32_t>{3}));
}

TEST(RoleHierarchy, EdgesMatchThroughSubRoles) {
  // A → ∃s.B, r(0,1) → C(1), s ⊑ r: the s-successor gets C only with the hierarchy.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ea(1, 0, 1)}}, {{ra(0, 1, 0)}, {ca(2, 1)}}};
  RoleHierarchyBuilder b(2);
  b.add_edge(RoleId{1}, RoleId{0});
  auto h = std::make_shared<const RoleHierarchy>(std::move(b).build());
  HyperEngine plain(clauses, 0, plain_options());
  ASSERT_EQ(plain.run(256, std::nullopt), HyperOutcome::Sat);
  // Without the hierarchy, the r-clause never matches the s-edge.
  EXPECT_FALSE(plain.nodes[1].has_label(2));
  HyperEngine with = HyperEngine::with_role_hierarchy(HyperEngine(clauses, 0, plain_options()), h);
  ASSERT_EQ(with.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_TRUE(with.nodes[1].has_label(2));
}

TEST(RoleHierarchy, ASymmetricRoleBlocksLikeAnInverseOne) {
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ea(0, 0, 2)}}};
  RoleHierarchyBuilder b(3);
  b.mark_symmetric(RoleId{2});
  auto h = std::make_shared<const RoleHierarchy>(std::move(b).build());
  HyperEngine plain(clauses, 0, plain_options());
  EXPECT_FALSE(plain.inverse_roles);
  HyperEngine with = HyperEngine::with_role_hierarchy(HyperEngine(clauses, 0, plain_options()), h);
  // A symmetric role makes the engine treat roles as having inverses, which the plain engine does
  // not.
  EXPECT_TRUE(with.inverse_roles);
  // A → ∃s.A over the symmetric s still ends Sat with the smaller first argument of 64.
  EXPECT_EQ(with.run(64, std::nullopt), HyperOutcome::Sat);
}

TEST(Shared, SharedIndexesAreUsedAsGiven) {
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0)}}};
  auto index = build_base_index(clauses, nullptr, plain_options());
  auto disjoint = std::make_shared<const DisjointPairs>(collect_disjoint_pairs(clauses));
  HyperEngine a = HyperEngine::new_shared(clauses, 0, index, disjoint, plain_options());
  HyperEngine b = HyperEngine::new_shared(clauses, 1, index, disjoint, plain_options());
  // The engine holds the very index object it was given, not a rebuilt one.
  EXPECT_EQ(a.index.get(), index.get());
  EXPECT_EQ(a.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_EQ(b.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_TRUE(a.nodes[0].has_label(1));
  // Engine b starts with concept 1, which no clause body matches, so its root keeps just that
  // label.
  EXPECT_EQ(b.nodes[0].labels, (std::vector<std::uint32_t>{1}));
}

}  // namespace
}  // namespace kelmon
