// The engine's graph operations: labels, checkpoints, merges, number
// restrictions, functional enforcement, nominals and blocking.
#include <array>

#include <gtest/gtest.h>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::labelled;
using hyper_testing::ra;

ClauseAtom at_least(std::uint32_t n, std::uint32_t role, std::optional<std::uint32_t> filler, bool inverse = false) {
  return at_least_atom(n, 0, inverse ? Role::inverse_of(RoleId{role}) : Role::named(RoleId{role}), filler);
}
ClauseAtom at_most(std::uint32_t n, std::uint32_t role, std::optional<std::uint32_t> filler) {
  return at_most_atom(n, 0, Role::named(RoleId{role}), filler);
}

LevelMask level(std::uint32_t i) { return LevelMask::of_level(i); }

std::vector<DlClause> no_clauses;

TEST(Labels, DuplicateLabelKeepsItsMaskAndQueuesNothing) {
  HyperEngine e(no_clauses, 0, plain_options());
  EXPECT_TRUE(e.add_label(0, 5, level(1)));
  const std::size_t queued = e.queue.size();
  EXPECT_FALSE(e.add_label(0, 5, level(2)));
  EXPECT_EQ(e.queue.size(), queued);
  EXPECT_EQ(*e.nodes[0].label_mask(5), level(1));
  EXPECT_EQ(e.nodes[0].labels, (std::vector<std::uint32_t>{0, 5}));
  EXPECT_EQ(e.nodes[0].label_deps.size(), 2u);
}

// Labels added in turn to a fresh node, each with its mask (0: empty): every
// label reads back its own mask, and a node whose masks are all empty keeps no list.
TEST(Labels, EachLabelKeepsItsOwnMaskWhetherOrNotOthersHaveOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> added;  // (class, level or 0)
    bool list_kept;
  };
  const std::vector<Case> cases{
      {"all empty", {{4, 0}, {2, 0}, {7, 0}}, false},
      {"first label has a mask", {{4, 3}, {2, 0}, {7, 0}}, true},
      {"mask after empty ones, inserted in the middle", {{2, 0}, {7, 0}, {4, 5}, {1, 0}}, true},
      {"mask before every other label", {{7, 0}, {4, 0}, {1, 6}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HyperEngine e(no_clauses, 0, plain_options());
    const std::uint32_t x = e.new_node();
    for (auto [cls, lv] : c.added) e.nodes.mut(x).insert_label(cls, lv == 0 ? LevelMask{} : level(lv));
    for (auto [cls, lv] : c.added) {
      ASSERT_NE(e.nodes[x].label_mask(cls), nullptr);
      EXPECT_EQ(*e.nodes[x].label_mask(cls), lv == 0 ? LevelMask{} : level(lv));
    }
    EXPECT_EQ(e.nodes[x].label_deps.empty(), !c.list_kept);
    // A mask widened in place lands on its own label only.
    const std::uint32_t first = c.added.front().first;
    *e.nodes.mut(x).label_mask(first) |= level(9);
    for (auto [cls, lv] : c.added) {
      const LevelMask own = lv == 0 ? LevelMask{} : level(lv);
      EXPECT_EQ(*e.nodes[x].label_mask(cls), cls == first ? own | level(9) : own);
    }
  }
}

TEST(Labels, WithoutInverseFunctionalMergingAMergedAwayNodeIsExtended) {
  HyperEngine e(no_clauses, 0, plain_options());
  e.inverse_func_merge = false;
  const std::uint32_t n = e.new_node();
  ASSERT_TRUE(e.merge(0, n, LevelMask{}));
  e.add_label(n, 9, LevelMask{});
  EXPECT_TRUE(e.nodes[n].has_label(9));
  EXPECT_FALSE(e.nodes[0].has_label(9));
  e.inverse_func_merge = true;
  e.add_label(n, 8, LevelMask{});
  EXPECT_TRUE(e.nodes[0].has_label(8));
}

TEST(Nodes, NodeItemsOnlyWhenSomeClauseHasAnEmptyBody) {
  std::vector<DlClause> with_empty{{{}, {ca(3, 0)}}};
  HyperEngine e(with_empty, 0, plain_options());
  e.queue.clear();
  e.new_node();
  ASSERT_EQ(e.queue.size(), 1u);
  EXPECT_EQ(e.queue[0], WorkItem::node_item(1));
  HyperEngine plain(no_clauses, 0, plain_options());
  plain.new_node();
  EXPECT_TRUE(plain.queue.empty());
  // Clauses with an empty body fire at every node.
  HyperEngine run(with_empty, 0, plain_options());
  EXPECT_EQ(run.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_TRUE(run.nodes[0].has_label(3));
}

TEST(Checkpoints, RestoreBringsBackTheWholeGraph) {
  HyperEngine e(no_clauses, 0, plain_options());
  e.enable_double_blocking();
  const std::uint32_t a = e.new_node();
  e.nodes.mut(0).out_edges.push_back({0, 1, a});
  const std::array<std::uint32_t, 2> apart{0, a};
  e.make_apart(apart);
  Checkpoint cp = e.checkpoint();
  const auto nodes_before = e.nodes.size();
  const std::uint32_t b = e.new_node();
  e.add_label(a, 7, level(3));
  ASSERT_TRUE(e.merge(a, b, level(2)));
  const std::array<std::uint32_t, 2> later{0, b};
  e.make_apart(later);
  (*e.parent_role_buckets)[5].push_back(b);
  e.queue.push_back(WorkItem::node_item(a));
  const auto queue_before_restore = e.queue;
  e.restore(std::move(cp));
  EXPECT_EQ(e.nodes.size(), nodes_before);
  EXPECT_EQ(e.parent_of, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_FALSE(e.nodes[a].has_label(7));
  EXPECT_EQ(e.nodes[0].apart.size(), 1u);
  EXPECT_TRUE(e.is_distinct(0, a));
  EXPECT_TRUE(e.parent_role_buckets->empty());
  EXPECT_EQ(e.queue, queue_before_restore);  // not saved without the incremental fixpoint
  EXPECT_EQ(e.stats().checkpoints, 1u);
  EXPECT_EQ(e.stats().restores, 1u);
}

TEST(Checkpoints, IncrementalModeSavesTheQueue) {
  HyperEngine e(no_clauses, 0, plain_options());
  e.incremental_fixpoint = true;
  e.queue = {WorkItem::label(0, 0)};
  Checkpoint cp = e.checkpoint();
  e.queue.push_back(WorkItem::node_item(0));
  e.restore(std::move(cp));
  EXPECT_EQ(e.queue, (std::vector<WorkItem>{WorkItem::label(0, 0)}));
}

TEST(Merge, SelfAndSameClassMergesChangeNothing) {
  HyperEngine e(no_clauses, 0, plain_options());
  const std::uint32_t a = e.new_node();
  EXPECT_TRUE(e.merge(a, a, level(1)));
  EXPECT_TRUE(e.merge(0, a, LevelMask{}));
  const auto labels = e.nodes[0].labels;
  EXPECT_TRUE(e.merge(a, 0, level(4)));
  EXPECT_EQ(e.nodes[0].labels, labels);
  EXPECT_TRUE(e.nodes[0].node_deps.empty());
}

TEST(Merge, LabelsEdgesAndRecordsMoveToTheSurvivor) {
  HyperEngine e(no_clauses, 0, plain_options());
  const std::uint32_t x = e.new_node(), y = e.new_node(), t = e.new_node(), v = e.new_node();
  e.nodes.mut(x).insert_label(1, level(1));
  e.nodes.mut(y).insert_label(1, level(2));
  e.nodes.mut(y).insert_label(2, level(3));
  e.nodes.mut(x).out_edges.push_back({0, 4, t});
  e.nodes.mut(y).out_edges.push_back({0, 4, t});
  e.nodes.mut(y).out_edges.push_back({0, 4, v});
  e.nodes.mut(y).at_most.push_back({0, 4, 0, 0, 2});
  e.nodes.mut(y).card_deps = level(5);
  e.queue.clear();
  ASSERT_TRUE(e.merge(x, y, level(6)));
  EXPECT_EQ(e.find(y), x);
  EXPECT_EQ(*e.nodes[x].label_mask(1), level(1) | level(6));  // had it: gains the merge mask
  EXPECT_EQ(*e.nodes[x].label_mask(2), level(3) | level(6));
  // The edge to t both had is kept once; the one to v moves.
  EXPECT_EQ(e.nodes[x].out_edges, (std::vector<HyperEdge>{{0, 4, t}, {0, 4, v}}));
  EXPECT_EQ(e.nodes[v].in_edges.back(), (HyperEdge{0, 4, x}));
  EXPECT_TRUE(e.nodes[x].merged_card);
  EXPECT_EQ(e.nodes[x].card_deps, level(5));
  EXPECT_EQ(e.nodes[x].at_most.size(), 1u);
  EXPECT_TRUE(e.nodes[x].node_deps.has_level(6));
  EXPECT_EQ(e.nodes[y].labels.size(), 2u);  // the absorbed node keeps its lists
}

TEST(AtLeast, TwoFreshDistinctSuccessorsEvenWithAWitness) {
  HyperEngine e(no_clauses, 0, plain_options());
  const std::uint32_t w = e.new_node();
  e.nodes.mut(0).out_edges.push_back({0, 3, w});
  e.nodes.mut(w).in_edges.push_back({0, 3, 0});
  EXPECT_EQ(e.apply_head_atom(at_least(2, 3, std::nullopt), 0, {}, level(0)), ApplyResult::Changed);
  ASSERT_EQ(e.nodes.size(), 4u);
  EXPECT_TRUE(e.is_distinct(3, 2));
  EXPECT_FALSE(e.is_distinct(1, 2));
  EXPECT_FALSE(e.is_distinct(1, 3));
  EXPECT_EQ(e.apply_head_atom(at_least(2, 3, std::nullopt), 0, {}, level(0)), ApplyResult::NothingNew);
  EXPECT_FALSE(e.merge(2, 3, LevelMask{}));
  EXPECT_EQ(e.clash_deps, level(0));  // rests on the expansion that made them apart
}

// Thousands of successors: each holds one entry, not one per partner, and a
// class merged from outside holds its members' entries.
TEST(AtLeast, ManySuccessorsStayApartAtOneEntryEach) {
  HyperEngine e(no_clauses, 0, plain_options());
  const std::uint32_t outside = e.new_node();
  ASSERT_EQ(e.apply_head_atom(at_least(3000, 3, std::nullopt), 0, {}, level(1)), ApplyResult::Changed);
  ASSERT_EQ(e.nodes.size(), 3002u);
  for (std::uint32_t z = 2; z < 3002; ++z) ASSERT_EQ(e.nodes[z].apart.size(), 1u);
  EXPECT_TRUE(e.is_distinct(2, 3001));
  EXPECT_FALSE(e.is_distinct(outside, 2));
  ASSERT_TRUE(e.merge(outside, 2, level(2)));
  EXPECT_TRUE(e.is_distinct(outside, 3001));
  EXPECT_EQ(e.distinct_deps(3001, outside), level(1));
  EXPECT_FALSE(e.merge(3001, outside, LevelMask{}));
  // A second expansion's nodes are apart from each other, not from the first's.
  ASSERT_EQ(e.apply_head_atom(at_least(2, 4, std::nullopt), 0, {}, level(3)), ApplyResult::Changed);
  EXPECT_TRUE(e.is_distinct(3002, 3003));
  EXPECT_FALSE(e.is_distinct(3002, 3001));
}

// One expansion past the node limit is not made, and the run stops undecided
// rather than call the graph without it a model.
TEST(AtLeast, AnExpansionPastTheNodeLimitStopsTheRun) {
  HyperOptions options = plain_options();
  options.max_nodes = 100;
  std::vector<DlClause> clauses{{{ca(2, 0)}, {at_least(200, 3, std::nullopt)}}};
  HyperEngine e(clauses, 2, options);
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Stalled);
  EXPECT_LT(e.nodes.size(), 100u);
  options.max_nodes = 1000;
  HyperEngine roomy(clauses, 2, options);
  EXPECT_EQ(roomy.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_EQ(roomy.nodes.size(), 201u);
}

// An individual with 40 neighbours or 40 labels and a chain of 8 choices at
// it. Each branch point keeps a copy of the individual's labels, not of its
// edges: with 40 labels the copies outgrow the graph, and past the entry
// budget the run stops undecided, whether the answer it would have reached
// is a model or a clash; with 40 neighbours the copies stay small and the
// run decides within the same budget.
TEST(EntryLimit, ARunPastItsEntriesStopsUndecided) {
  constexpr std::uint32_t kWide = 40, kLevels = 8, kFirstNominal = 1000, kA = 10, kB = 30, kExtra = 100;
  for (const bool by_labels : {false, true}) {
    for (const bool closes : {false, true}) {
      std::vector<DlClause> clauses{{{ca(kFirstNominal, 0)}, {ca(kA, 0), ca(kB, 0)}}};
      for (std::uint32_t i = 0; i + 1 < kLevels; ++i)
        clauses.push_back({{ca(kA + i, 0)}, {ca(kA + i + 1, 0), ca(kB + i + 1, 0)}});
      if (closes) {
        for (std::uint32_t i = 0; i < kLevels; ++i) clauses.push_back({{ca(kB + i, 0)}, {}});
        clauses.push_back({{ca(kA + kLevels - 1, 0)}, {}});
      }
      AboxSeed seed;
      seed.first_nominal = kFirstNominal;
      seed.individual_count = by_labels ? 1 : 1 + kWide;
      for (std::uint32_t i = 1; i <= kWide; ++i) {
        if (by_labels) {
          clauses.push_back({{ca(kFirstNominal, 0)}, {ca(kExtra + i, 0)}});
        } else {
          seed.role_assertions.push_back({0, 2, 0, i});
        }
      }
      const HyperOutcome decided = closes ? HyperOutcome::Unsat : HyperOutcome::Sat;
      const HyperOutcome tight = by_labels ? HyperOutcome::Stalled : decided;
      struct Row {
        std::uint64_t max_entries;
        HyperOutcome expected;
      };
      for (const Row& r : {Row{0, decided}, Row{2000, decided}, Row{250, tight}}) {
        HyperOptions options = plain_options();
        options.max_entries = r.max_entries;
        HyperEngine e = HyperEngine::new_with_abox(clauses, seed, options);
        EXPECT_EQ(e.run(256, std::nullopt), r.expected) << by_labels << " " << closes << " " << r.max_entries;
        // The graph alone stays under the small budget: the copies passed it.
        if (!closes && r.max_entries == 0) {
          EXPECT_LT(e.nodes.held_entries(), 250u);
        }
      }
    }
  }
}

TEST(AtLeast, QualifiedAddsTheFillerAndInverseMakesPredecessors) {
  HyperEngine e(no_clauses, 0, plain_options());
  EXPECT_EQ(e.apply_head_atom(at_least(1, 3, 7), 0, {}, level(2)), ApplyResult::Changed);
  ASSERT_EQ(e.nodes.size(), 2u);
  EXPECT_EQ(*e.nodes[1].label_mask(7), level(2));
  EXPECT_EQ(e.nodes[1].parent_dir, 0u);
  EXPECT_EQ(e.nodes[1].is_tree, 1u);
  EXPECT_EQ(e.apply_head_atom(at_least(2, 3, 7, true), 0, {}, LevelMask{}), ApplyResult::Changed);
  ASSERT_EQ(e.nodes.size(), 4u);
  EXPECT_EQ(e.nodes[0].out_edges.back(), (HyperEdge{1, 3, 3}));
  EXPECT_EQ(e.nodes[3].parent_dir, 1u);
  EXPECT_EQ(e.apply_head_atom(at_least(2, 3, 7, true), 0, {}, LevelMask{}), ApplyResult::NothingNew);
}

// C → ≥1 r.C ∨ ∃r.D and C → ≥2 r⁻.C ∨ E: once applied, a number disjunct
// holds, so the disjunction is not offered again at every level.
TEST(AtLeast, AnAppliedNumberDisjunctHolds) {
  std::vector<DlClause> clauses{{{ca(0, 0)}, {at_least(1, 1, 0), ea(2, 0, 1)}},
                                {{ca(0, 0)}, {at_least(2, 4, 0, true), ca(5, 0)}}};
  HyperEngine e(clauses, 0, plain_options());
  EXPECT_EQ(e.run(64, std::nullopt), HyperOutcome::Sat);
  EXPECT_LT(e.stats().max_depth, 10u);
}

TEST(Existential, OnlyAnOutgoingWitnessCounts) {
  HyperEngine e(no_clauses, 0, plain_options());
  const std::uint32_t p = e.new_node();
  e.nodes.mut(p).insert_label(7, LevelMask{});
  e.nodes.mut(p).out_edges.push_back({0, 3, 0});  // p -3-> root: seen from the root, an in-edge
  e.nodes.mut(0).in_edges.push_back({0, 3, p});
  EXPECT_EQ(e.apply_head_atom(ea(7, 0, 3), 0, {}, LevelMask{}), ApplyResult::Changed);
  EXPECT_EQ(e.nodes.size(), 3u);
  EXPECT_EQ(e.apply_head_atom(ea(7, 0, 3), 0, {}, LevelMask{}), ApplyResult::NothingNew);
}

TEST(Functional, SuccessorsMergeIntoTheSmallestId) {
  HyperEngine e(no_clauses, 0, plain_options());
  std::vector<std::uint32_t> made;
  for (int i = 0; i < 3; ++i) {
    made.push_back(e.new_node());
    e.nodes.mut(0).out_edges.push_back({0, 2, made.back()});
    e.nodes.mut(made.back()).in_edges.push_back({0, 2, 0});
    e.nodes.mut(made.back()).insert_label(10 + i, LevelMask{});
  }
  EXPECT_EQ(e.apply_head_atom(at_most(1, 2, std::nullopt), 0, {}, LevelMask{}), ApplyResult::Changed);
  EXPECT_EQ(e.find(made[1]), made[0]);
  EXPECT_EQ(e.find(made[2]), made[0]);
  EXPECT_EQ(e.nodes[made[0]].labels, (std::vector<std::uint32_t>{10, 11, 12}));
}

TEST(CardClashDeps, OverflowUnlessEveryGuardHolds) {
  HyperEngine e(no_clauses, 0, plain_options());
  e.apply_head_atom(at_least(2, 3, std::nullopt), 0, {}, level(1));
  const std::vector<std::uint32_t> s{1, 2};
  EXPECT_TRUE(e.card_clash_deps(0, s).overflow);  // precise masks off
  e.precise_card_deps = true;
  EXPECT_EQ(e.card_clash_deps(0, s), level(1));  // different by the expansion at level 1
  for (std::uint32_t n : s) e.nodes.mut(n).apart.clear();
  e.nodes.mut(0).card_deps = level(4);
  LevelMask m = e.card_clash_deps(0, s);
  EXPECT_FALSE(m.overflow);
  EXPECT_TRUE(m.has_level(1));
  EXPECT_TRUE(m.has_level(4));
  // A neighbour that is not the node's own child brings its own deps.
  const std::uint32_t stranger = e.new_node();
  e.nodes.mut(stranger).node_deps = level(6);
  const LevelMask with_stranger = e.card_clash_deps(0, {1, stranger});
  EXPECT_FALSE(with_stranger.overflow);
  EXPECT_TRUE(with_stranger.has_level(6));
  EXPECT_TRUE(with_stranger.has_level(4));
  // Restrictions taken over from a merged node are as exact as its own:
  // what they rest on is in card_deps and node_deps.
  e.nodes.mut(0).merged_card = true;
  EXPECT_EQ(e.card_clash_deps(0, s), m);
}

// x takes over y's functional restriction: the merge of their two
// successors rests on the restriction's deps, y's edge and the merge.
TEST(CardClashDeps, AbsorbedRestrictionKeepsItsDeps) {
  HyperEngine e(no_clauses, 0, plain_options());
  e.precise_card_deps = true;
  const std::uint32_t x = e.new_node(), y = e.new_node(), t = e.new_node(), v = e.new_node();
  e.nodes.mut(x).out_edges.push_back({0, 4, t});
  e.nodes.mut(t).in_edges.push_back({0, 4, x});
  e.nodes.mut(y).out_edges.push_back({0, 4, v});
  e.nodes.mut(v).in_edges.push_back({0, 4, y});
  e.nodes.mut(y).node_deps = level(7);  // what made y's edge to v
  e.nodes.mut(y).at_most.push_back({0, 4, 0, 0, 1});
  e.nodes.mut(y).card_deps = level(5);
  e.queue.clear();
  // An empty mask, as for an asserted equality: y's deps still go over.
  ASSERT_TRUE(e.merge(x, y, LevelMask{}));
  EXPECT_TRUE(e.nodes[x].merged_card);
  EXPECT_EQ(e.find(v), e.find(t));
  const LevelMask merged = e.nodes[e.find(t)].node_deps;
  EXPECT_FALSE(merged.overflow);
  EXPECT_TRUE(merged.has_level(5));
  EXPECT_TRUE(merged.has_level(7));
  const LevelMask clash = e.card_clash_deps(x, {t});
  EXPECT_FALSE(clash.overflow);
  EXPECT_TRUE(clash.has_level(5) && clash.has_level(7));
}

TEST(Nominals, SecondCarrierMergesAndStaysPrecise) {
  // A → ∃r.{o} twice over different roles; {o} is concept 9.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ea(9, 0, 1)}}, {{ca(0, 0)}, {ea(9, 0, 2)}}, {{ca(9, 0)}, {ca(5, 0)}}};
  HyperEngine e(clauses, 0, plain_options());
  e.nominal_range = {true, 9, 1};
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  std::uint32_t carriers = 0, imprecise = 0;
  for (std::uint32_t i = 0; i < e.nodes.size(); ++i) {
    if (e.find(i) != i) continue;
    carriers += e.nodes[i].has_label(9) ? 1 : 0;
    imprecise += e.nodes[i].imprecise ? 1 : 0;
  }
  EXPECT_EQ(carriers, 1u);
  EXPECT_EQ(imprecise, 0u);  // the merge mask holds what both carriers rest on
}

TEST(Clashes, EmptyHeadOnAnImpreciseNodeHasTheOverflowMask) {
  std::vector<DlClause> clauses{{{ca(0, 0), ca(1, 0)}, {}}};
  HyperEngine e(clauses, 0, plain_options());
  e.nodes.mut(0).insert_label(1, level(3));
  EXPECT_EQ(e.fire_clause(0, 0), ApplyResult::Clash);
  EXPECT_EQ(e.clash_deps, level(3));
  e.nodes.mut(0).imprecise = true;
  EXPECT_EQ(e.fire_clause(0, 0), ApplyResult::Clash);
  EXPECT_TRUE(e.clash_deps.overflow);
}

TEST(Firing, HeadPresentSkipAvoidsTheMatch) {
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ca(1, 0)}}};
  HyperEngine e(clauses, 0, plain_options());
  e.nodes.mut(0).insert_label(1, LevelMask{});
  EXPECT_EQ(e.fire_clause(0, 0), ApplyResult::NothingNew);
  EXPECT_EQ(e.stats().head_present_skips, 1u);
  e.head_present_skip = false;
  EXPECT_EQ(e.fire_clause(0, 0), ApplyResult::NothingNew);
  EXPECT_EQ(e.stats().head_present_skips, 1u);
  EXPECT_EQ(e.stats().clause_fires, 2u);
}

TEST(Blocking, SubsetBlocksByAnyOlderNodePairwiseOnlyOverTheSameEdge) {
  // A → ∃r.B, B → ∃s.B: the grandchild's label {B} is a subset of its parent's.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ea(1, 0, 5)}}, {{ca(1, 0)}, {ea(1, 0, 6)}}};
  HyperEngine subset(clauses, 0, plain_options());
  ASSERT_EQ(subset.run(256, std::nullopt), HyperOutcome::Sat);
  EXPECT_EQ(subset.nodes.size(), 3u);  // root, its child, one grandchild blocked by the child
  EXPECT_GT(subset.stats().blocked, 0u);
  HyperEngine pairwise(clauses, 0, plain_options());
  pairwise.enable_double_blocking();
  ASSERT_EQ(pairwise.run(256, std::nullopt), HyperOutcome::Sat);
  // The child came over r, its successors over s: the third s-node is the first with an older s-twin.
  EXPECT_EQ(pairwise.nodes.size(), 4u);
  EXPECT_GT(pairwise.stats().double_blocking_tests, 0u);
}

// Classes: 1 A, 2 B, 3 C, 4 D, then one nominal per individual from 10.
// Roles: 1 r, 2 s. Every individual is A, A ⊑ ∃r.B, B ⊑ ∃s.C, and an s-parent
// of a C is D (an inverse role, so blocking compares labels). The successors
// of individuals, and theirs, go one batch per level: the passes that compute
// the block status do not grow with the number of individuals.
TEST(Blocking, PassesDoNotGrowWithTheIndividuals) {
  constexpr std::uint32_t kNominals = 10;
  auto run = [&](std::uint32_t individuals) {
    std::vector<DlClause> clauses{{{ca(1, 0)}, {ea(2, 0, 1)}},
                                  {{ca(2, 0)}, {ea(3, 0, 2)}},
                                  {{ca(3, 0), ra(0, 1, 2, true)}, {ca(4, 1)}}};
    for (std::uint32_t i = 0; i < individuals; ++i) clauses.push_back({{ca(kNominals + i, 0)}, {ca(1, 0)}});
    HyperEngine e(clauses, 0, plain_options());
    e.nominal_range = {true, kNominals, individuals};
    e.add_individual_nodes(AboxSeed{{}, {}, individuals, kNominals});
    e.clear_root();
    e.root_inert = true;
    EXPECT_TRUE(e.inverse_roles);
    EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat) << individuals;
    // Each individual has its r-successor B, and that one its s-successor C,
    // which made it D.
    std::uint32_t bs = 0;
    for (std::uint32_t x = 0; x < e.nodes.size(); ++x)
      if (labelled(e, x, 2)) {
        ++bs;
        EXPECT_TRUE(labelled(e, x, 4)) << individuals << " node " << x;
      }
    EXPECT_EQ(bs, individuals);
    return e.stats().blocking_passes;
  };
  const std::uint64_t few = run(4);
  const std::uint64_t many = run(64);
  EXPECT_GT(few, 0u);
  EXPECT_EQ(many, few);
}

// A firing that ends on the centre's labels is told by the index's guards
// before the clause is read: the extra clauses' index keeps its own, by their
// place in it. The same clauses, split between the two lists at each point,
// give the root the same labels and count the same firings as all in one.
TEST(Firing, GuardsOfExtraClausesAreTheirOwn) {
  constexpr std::uint32_t kR = 0;
  const std::vector<DlClause> all{{{ca(5, 0)}, {ca(6, 0)}},
                                  {{ca(0, 0), ca(7, 0)}, {ca(6, 0)}},
                                  {{ca(0, 0)}, {ca(1, 0)}},
                                  {{ca(1, 0)}, {ca(1, 0)}},
                                  {{ca(0, 0), ca(1, 0)}, {ea(2, 0, kR)}},
                                  {{ca(2, 0)}, {ca(3, 0), ca(5, 0)}},
                                  {{ca(5, 0)}, {}},
                                  {{ra(1, 0, kR), ca(3, 0)}, {ca(4, 1)}},
                                  {{ca(4, 0), ca(1, 0)}, {ca(8, 0)}}};
  HyperEngine whole(all, 0, plain_options());
  ASSERT_EQ(whole.run(256, std::nullopt), HyperOutcome::Sat);
  const std::vector<std::uint32_t> expected{0, 1, 4, 8};
  ASSERT_EQ(whole.nodes[0].labels, expected);
  for (std::size_t split = 0; split <= all.size(); ++split) {
    const std::vector<DlClause> base(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(split));
    const std::vector<DlClause> extra(all.begin() + static_cast<std::ptrdiff_t>(split), all.end());
    HyperEngine e(base, 0, plain_options());
    e.set_extra_clauses(extra);
    ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat) << split;
    EXPECT_EQ(e.nodes[0].labels, expected) << split;
    EXPECT_EQ(e.stats().clause_fires, whole.stats().clause_fires) << split;
  }
}

TEST(Limits, UnboundedGrowthStallsAtTheItemLimit) {
  // Pairwise blocking without a bucket map never blocks.
  std::vector<DlClause> clauses{{{ca(0, 0)}, {ea(0, 0, 1)}}};
  HyperEngine e(clauses, 0, plain_options());
  e.double_blocking = true;
  EXPECT_EQ(e.run(256, std::nullopt), HyperOutcome::Stalled);
  EXPECT_GT(e.nodes.size(), 1000u);
}

// Each field the options set at construction: the defaults give its default,
// and flipping its option alone flips it alone.
struct OptionCase {
  const char* name;
  bool HyperOptions::*option;
  bool HyperEngine::*field;
  bool by_default;
};

constexpr OptionCase kConstructionFields[] = {
    {"reseed_verify", &HyperOptions::reseed_verify, &HyperEngine::reseed_verify, true},
    {"fixpoint_deadline", &HyperOptions::fixpoint_deadline, &HyperEngine::fixpoint_deadline, true},
    {"match_deadline", &HyperOptions::match_deadline, &HyperEngine::match_deadline, true},
    {"inverse_func_merge", &HyperOptions::inverse_func_merge, &HyperEngine::inverse_func_merge, true},
    {"head_present_skip", &HyperOptions::head_present_skip, &HyperEngine::head_present_skip, true},
    {"functional_fill", &HyperOptions::functional_fill, &HyperEngine::functional_fill, true},
    {"incremental_fixpoint", &HyperOptions::incremental_fixpoint, &HyperEngine::incremental_fixpoint, true},
    {"semantic_branching", &HyperOptions::semantic_branching, &HyperEngine::semantic_branching, false},
    {"precise_card_deps", &HyperOptions::precise_card_deps, &HyperEngine::precise_card_deps, true},
    {"mrv", &HyperOptions::mrv, &HyperEngine::mrv, true},
    {"adaptive_budget", &HyperOptions::adaptive_budget, &HyperEngine::adaptive_budget, true},
    {"double_blocking", &HyperOptions::double_blocking, &HyperEngine::double_blocking, true},
};

class ConstructionOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ConstructionOptions, EachFieldStartsFromItsOption) {
  const OptionCase& c = GetParam();
  const HyperEngine defaults(no_clauses, 0, HyperOptions{});
  EXPECT_EQ(defaults.*c.field, c.by_default);
  HyperOptions options;
  options.*c.option = !c.by_default;
  const HyperEngine e(no_clauses, 0, options);
  EXPECT_EQ(e.*c.field, !c.by_default);
  for (const OptionCase& other : kConstructionFields)
    if (other.field != c.field) {
      EXPECT_EQ(e.*other.field, other.by_default) << other.name;
    }
  // The other ways to build an engine keep the options too.
  const AboxSeed seed{{}, {}, 2, 1};
  EXPECT_EQ(HyperEngine::new_with_abox(no_clauses, seed, options).*c.field, !c.by_default);
  EXPECT_EQ(HyperEngine::new_shared(no_clauses, 0, e.index, e.disjoint, options).*c.field, !c.by_default);
  HyperSnapshot snapshot;
  snapshot.nodes.push_back({});
  EXPECT_EQ(HyperEngine::from_snapshot(no_clauses, snapshot, options).*c.field, !c.by_default);
}

INSTANTIATE_TEST_SUITE_P(Fields, ConstructionOptions, ::testing::ValuesIn(kConstructionFields),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon
