/*
 * Tests that TableauContext's graph changes (labels, edges, distinct marks, merges, new nodes,
 * dirty bits, nominal bindings) write undo entries to its trail, and that rolling back to a
 * checkpoint restores exactly the trailed state. Each test gets a fresh pool and a context with no
 * tbox or hierarchy, and drives the graph calls directly. Many tests compare the trail size before
 * and after a call to show when nothing was written. The last test applies random changes, keeps a
 * stack of checkpoints with snapshots of the graph, and checks every rollback against its
 * snapshot.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/invariant.h"
#include "tableau/completion/tableau.h"

namespace kelmon::completion {
namespace {

class GraphTrail : public ::testing::Test {
 protected:
  // The tbox and hierarchy pointers are null, so only graph and trail operations are driven here,
  // never rules that would need them.
  GraphTrail() : ctx(pool, nullptr, nullptr, CompletionOptions{}) {}

  // Interning the same ClassId again returns the same ConceptId, which the duplicate-label tests
  // rely on.
  ConceptId atom(std::uint32_t c) { return pool.intern(Atomic{ClassId{c}}); }
  // With no arguments the node is a root; passing a parent and a role makes it a tree child of
  // that parent.
  NodeId node(std::optional<NodeId> parent = std::nullopt, std::optional<Role> role = std::nullopt) {
    return ctx.add_trailed_node(parent, role);
  }

  ConceptPool pool;
  TableauContext ctx;
  // Tree children are created with role r, and the edges use RoleId{0}, which is r's id.
  const Role r = Role::named(RoleId{0});
};

TEST_F(GraphTrail, add_label_of_present_concept_keeps_first_depset_and_writes_nothing) {
  const NodeId x = node();
  const std::uint32_t first[] = {3};
  const std::uint32_t second[] = {7};
  EXPECT_TRUE(ctx.add_label(x, atom(1), first));
  // The trail size taken here shows that the refused duplicate adds no entry.
  const auto trail_size = ctx.trail.size();
  EXPECT_FALSE(ctx.add_label(x, atom(1), second));
  EXPECT_EQ(ctx.trail.size(), trail_size);
  // The label keeps its first depset {3}; the second call's {7} is neither stored nor merged in.
  EXPECT_EQ(ctx.node(x).label_deps[0], DepSet::from_slice(first));
}

TEST_F(GraphTrail, labels_stay_sorted_with_parallel_depsets) {
  const NodeId x = node();
  const ConceptId a = atom(1), b = atom(2), c = atom(3);
  const std::uint32_t dc[] = {3}, da[] = {1}, db[] = {2};
  // The labels are added in the order c, a, b but come out as a, b, c, and label_deps[1] holds b's
  // {2}, so each depset moves with its concept on insertion.
  ctx.add_label(x, c, dc);
  ctx.add_label(x, a, da);
  ctx.add_label(x, b, db);
  ASSERT_EQ(ctx.node(x).labels, (std::vector<ConceptId>{a, b, c}));
  EXPECT_EQ(ctx.node(x).label_deps[1], DepSet::from_slice(db));
}

TEST_F(GraphTrail, parallel_edges_are_both_removed_by_one_rollback) {
  const NodeId x = node(), y = node();
  const auto cp = ctx.checkpoint();
  // Two identical edges are both stored (size 2), and the single rollback below must remove both
  // from x's out-edges and y's in-edges.
  ctx.add_edge(x, RoleId{0}, y, DepSet{});
  ctx.add_edge(x, RoleId{0}, y, DepSet{});
  EXPECT_EQ(ctx.node(x).edges.size(), 2u);
  ctx.rollback(cp);
  EXPECT_TRUE(ctx.node(x).edges.empty());
  EXPECT_TRUE(ctx.node(y).in_edges.empty());
}

TEST_F(GraphTrail, self_loop_is_stored_once_out_and_once_in) {
  const NodeId x = node();
  // A self-loop appears once in x's out-edges and once in its in-edges, not twice on either side.
  ctx.add_edge(x, RoleId{0}, x, DepSet{});
  EXPECT_EQ(ctx.node(x).edges.size(), 1u);
  EXPECT_EQ(ctx.node(x).in_edges.size(), 1u);
}

TEST_F(GraphTrail, distinct_marks_ignore_self_and_repeats) {
  const NodeId x = node(), y = node();
  const auto before = ctx.trail.size();
  // Marking a node distinct from itself writes nothing; the repeat and the reversed pair below add
  // nothing beyond the first mark's single entry.
  ctx.mark_distinct(x, x);
  EXPECT_EQ(ctx.trail.size(), before);
  ctx.mark_distinct(x, y);
  ctx.mark_distinct(x, y);
  ctx.mark_distinct(y, x);
  EXPECT_EQ(ctx.trail.size(), before + 1);
  EXPECT_EQ(ctx.node(y).distinct, std::vector<NodeId>{x});
}

TEST_F(GraphTrail, merge_of_distinct_pair_is_refused_without_trail) {
  const NodeId x = node(), y = node();
  ctx.mark_distinct(x, y);
  const auto before = ctx.trail.size();
  // A merge refused because the pair is marked distinct leaves the trail as it was.
  EXPECT_FALSE(ctx.merge_nodes(x, y, DepSet{}));
  EXPECT_EQ(ctx.trail.size(), before);
}

TEST_F(GraphTrail, merge_moves_labels_edges_and_keeps_loops) {
  // z stands outside the tree (an individual's node): its edge moves.
  const NodeId p = node(), x = node(p, r), y = node(p, r), z = node();
  ctx.add_edge(p, RoleId{0}, x, DepSet{});
  ctx.add_edge(p, RoleId{0}, y, DepSet{});
  ctx.add_edge(x, RoleId{0}, z, DepSet{});
  ctx.add_edge(x, RoleId{1}, x, DepSet{});
  const std::uint32_t lab[] = {4};
  ctx.add_label(x, atom(5), lab);
  const std::uint32_t merge[] = {9};
  // merge_nodes(x, y, deps) folds x into y: y keeps x's labels, edges and loops, and x records y
  // in merged_into.
  ASSERT_TRUE(ctx.merge_nodes(x, y, DepSet::from_slice(merge)));
  const GraphNode& ny = ctx.node(y);
  ASSERT_TRUE(ny.has_label(atom(5)));
  // The label moved from x combines its own depset {4} with the merge depset {9}.
  EXPECT_EQ(ny.label_deps[*ny.label_position(atom(5))], DepSet::from_slice(std::vector<std::uint32_t>{4, 9}));
  EXPECT_TRUE(ctx.node(x).edges.empty());
  EXPECT_NE(std::find(ny.edges.begin(), ny.edges.end(), Edge{RoleId{1}, y}), ny.edges.end());  // loop stays a loop
  EXPECT_NE(std::find(ny.edges.begin(), ny.edges.end(), Edge{RoleId{0}, z}), ny.edges.end());
  EXPECT_EQ(ctx.node(x).merged_into, y);
  EXPECT_EQ(ctx.representative(x), y);
  // p's edge to x now points at y, where p already has one: a single edge p -> y.
  EXPECT_EQ(std::count(ctx.node(p).edges.begin(), ctx.node(p).edges.end(), Edge{RoleId{0}, y}), 1);
  EXPECT_EQ(std::count(ctx.node(y).in_edges.begin(), ctx.node(y).in_edges.end(), Edge{RoleId{0}, p}), 1);
}

TEST_F(GraphTrail, merging_into_own_child_leaves_child_without_parent) {
  const NodeId x = node(), y = node(x, r);
  ctx.add_edge(x, RoleId{0}, y, DepSet{});
  // y is x's child, so after x is merged into y, y has no parent, both on the node and in its
  // summary.
  ASSERT_TRUE(ctx.merge_nodes(x, y, DepSet{}));
  EXPECT_FALSE(ctx.node(y).parent.has_value());
  EXPECT_FALSE(ctx.graph.summaries[y].parent.has_value());
}

// The tree grown below a merged node is dropped, edges and all, unless it holds a
// node with a nominal label (which may stand for its individual) or the survivor.
TEST_F(GraphTrail, merge_drops_the_tree_below_the_merged_node) {
  // o is the root; x hangs under o; c and g form a chain below x; k and n are further children of
  // x, and only n receives a nominal label.
  const NodeId o = node(), x = node(o, r), c = node(x, r), g = node(c, r), k = node(x, r), n = node(x, r);
  ctx.add_edge(o, RoleId{0}, x, DepSet{});
  ctx.add_edge(x, RoleId{0}, c, DepSet{});
  ctx.add_edge(c, RoleId{0}, g, DepSet{});
  ctx.add_edge(g, RoleId{1}, o, DepSet{});  // a dropped node's edge back to the survivor
  ctx.add_edge(x, RoleId{0}, k, DepSet{});
  ctx.add_edge(x, RoleId{0}, n, DepSet{});
  ctx.add_label(n, pool.intern(Nominal{IndividualId{0}}), DepSet{});
  const auto cp = ctx.checkpoint();
  ASSERT_TRUE(ctx.merge_nodes(x, o, DepSet{}));
  for (NodeId dropped : {c, g, k}) {
    EXPECT_TRUE(ctx.node(dropped).edges.empty()) << dropped;
    EXPECT_TRUE(ctx.node(dropped).in_edges.empty()) << dropped;
    EXPECT_TRUE(ctx.node(dropped).merged_into.has_value()) << dropped;
  }
  const GraphNode& no = ctx.node(o);
  // The dropped node g's edge back to o is also removed from o's in-edges.
  EXPECT_EQ(std::count(no.in_edges.begin(), no.in_edges.end(), Edge{RoleId{1}, g}), 0);
  // o's edge to x became a loop; x's edge to the nominal node moved.
  EXPECT_EQ(no.edges.size(), 2u);
  EXPECT_NE(std::find(no.edges.begin(), no.edges.end(), Edge{RoleId{0}, o}), no.edges.end());
  EXPECT_NE(std::find(no.edges.begin(), no.edges.end(), Edge{RoleId{0}, n}), no.edges.end());
  // n survives the drop because of its nominal label and is reparented to the survivor o.
  EXPECT_EQ(ctx.node(n).parent, o);
  EXPECT_FALSE(ctx.node(n).merged_into.has_value());
  ctx.rollback(cp);
  // Rollback restores the dropped subtree's edges, clears every merged_into mark and returns n to
  // its parent x.
  EXPECT_EQ(ctx.node(g).edges, (std::vector<Edge>{{RoleId{1}, o}}));
  EXPECT_EQ(ctx.node(c).edges, (std::vector<Edge>{{RoleId{0}, g}}));
  for (NodeId back : {x, c, g, k, n}) EXPECT_FALSE(ctx.node(back).merged_into.has_value()) << back;
  EXPECT_EQ(ctx.node(n).parent, x);
}

TEST_F(GraphTrail, rollback_before_add_node_removes_node_and_anywhere_entry) {
  // With anywhere blocking on, each new tree child is registered in anywhere_index under its role.
  ctx.set_anywhere_blocking(true);
  const NodeId x = node();
  const auto cp = ctx.checkpoint();
  node(x, r);
  ASSERT_EQ(ctx.graph.anywhere_index.at(r).size(), 1u);
  ctx.rollback(cp);
  // Rollback removes the node from the graph and shrinks the summaries and dirty arrays back to
  // the single node made before the checkpoint.
  EXPECT_EQ(ctx.graph.size(), 1u);
  EXPECT_EQ(ctx.graph.summaries.size(), 1u);
  EXPECT_EQ(ctx.graph.dirty.size(), 1u);
  EXPECT_TRUE(ctx.graph.anywhere_index.at(r).empty());
}

TEST_F(GraphTrail, rollback_leaves_untrailed_state_alone) {
  const NodeId x = node();
  const auto cp = ctx.checkpoint();
  ctx.add_label(x, atom(1), DepSet{});
  // Complements, branch_counter, timed_out and the direct write to dirty[x] are not trailed, so
  // the rollback below must leave all of them as set.
  ctx.set_complement(atom(1), atom(2));
  ctx.branch_counter = 5;
  ctx.timed_out = true;
  ctx.graph.dirty[x] = 0;
  ctx.rollback(cp);
  EXPECT_EQ(ctx.graph.dirty[x], 0);
  EXPECT_EQ(ctx.complements.size(), 1u);
  EXPECT_EQ(ctx.branch_counter, 5u);
  EXPECT_TRUE(ctx.timed_out);
}

// The saturation's cleared marks are trailed: a node whose rules ran after the
// checkpoint is dirty again once the graph it was saturated in is rolled back.
TEST_F(GraphTrail, rollback_restores_cleared_dirty_bits) {
  const NodeId x = node(), y = node();
  // y is cleared before the checkpoint, so the rollback has no entry for it.
  ctx.clear_dirty(y, kDirtyAll);
  const auto cp = ctx.checkpoint();
  ctx.clear_dirty(x, kDirtyRules);
  ctx.clear_dirty(x, kDirtyClash);
  // A new node starts at kDirtyAll; clearing the rules and clash bits leaves only the sweep and
  // edges bits.
  EXPECT_EQ(ctx.graph.dirty[x], kDirtySweep | kDirtyEdges);
  ctx.rollback(cp);
  EXPECT_EQ(ctx.graph.dirty[x], kDirtyAll);
  EXPECT_EQ(ctx.graph.dirty[y], 0);  // cleared before the checkpoint: stays clean
}

// Clears of one node between two checkpoints share one trail entry, and a
// rollback past it still restores every bit they cleared.
TEST_F(GraphTrail, clears_between_checkpoints_share_one_entry) {
  const NodeId x = node();
  const auto cp = ctx.checkpoint();
  const std::size_t before = ctx.trail.size();
  ctx.clear_dirty(x, kDirtyRules);
  // This direct re-set is not trailed, and the wider clear after it still folds into the same
  // entry.
  ctx.graph.dirty[x] |= kDirtyRules;
  ctx.clear_dirty(x, kDirtyRules | kDirtyClash);
  EXPECT_EQ(ctx.trail.size(), before + 1);
  const auto inner = ctx.checkpoint();
  ctx.clear_dirty(x, kDirtySweep);
  // The inner checkpoint is one entry and the later clear, which cannot join the earlier entry, is
  // the other.
  EXPECT_EQ(ctx.trail.size(), before + 3);  // the checkpoint between forces a new entry
  ctx.rollback(inner);
  EXPECT_EQ(ctx.graph.dirty[x], kDirtySweep | kDirtyEdges);
  ctx.rollback(cp);
  EXPECT_EQ(ctx.graph.dirty[x], kDirtyAll);
}

TEST_F(GraphTrail, second_rollback_to_same_checkpoint_fails) {
  node();
  const auto cp = ctx.checkpoint();
  ctx.rollback(cp);
  try {
    // Rolling back to cp has already consumed that checkpoint, so a second rollback to it throws
    // InvariantFailure.
    ctx.rollback(cp);
    FAIL();
  } catch (const InvariantFailure& e) {
    EXPECT_EQ(e.message(), "checkpoint already rolled back");
  }
}

TEST_F(GraphTrail, rollback_to_non_checkpoint_entry_fails) {
  const NodeId x = node();
  ctx.add_label(x, atom(1), DepSet{});
  try {
    // The last trail entry is the label just added, not a checkpoint, so rollback rejects it.
    ctx.rollback(ctx.trail.size() - 1);
    FAIL();
  } catch (const InvariantFailure& e) {
    EXPECT_EQ(e.message(), "checkpoint handle does not point at a Checkpoint entry");
  }
}

TEST_F(GraphTrail, removing_one_of_two_labels_sharing_a_bit_keeps_the_bit) {
  // Find two concepts whose signature bits coincide.
  std::vector<ConceptId> ids;
  // Up to 200 atoms are interned; the loop stops at the first one whose signature bit equals a's,
  // and the assert fails if none shares it.
  for (std::uint32_t c = 0; c < 200; ++c) ids.push_back(atom(c));
  ConceptId a = ids[0], b = ids[0];
  for (std::size_t i = 1; i < ids.size() && a == b; ++i) {
    if (signature_bit(ids[i]) == signature_bit(a)) b = ids[i];
  }
  ASSERT_NE(a, b);
  const NodeId x = node();
  ctx.add_label(x, a, DepSet{});
  const auto cp = ctx.checkpoint();
  ctx.add_label(x, b, DepSet{});
  ctx.rollback(cp);
  // b's removal must not clear the signature bit, because a, which was added before the
  // checkpoint, still sets it.
  EXPECT_EQ(ctx.graph.summaries[x].signature, signature_bit(a));
}

TEST_F(GraphTrail, set_nominal_node_with_same_node_writes_nothing) {
  const NodeId x = node();
  ctx.set_nominal_node(7, x);
  const auto before = ctx.trail.size();
  // Binding nominal 7 again to the node it already maps to writes no entry; rebinding it to y is
  // trailed and rolled back to x.
  ctx.set_nominal_node(7, x);
  EXPECT_EQ(ctx.trail.size(), before);
  const NodeId y = node();
  const auto cp = ctx.checkpoint();
  ctx.set_nominal_node(7, y);
  ctx.rollback(cp);
  EXPECT_EQ(ctx.graph.nominal_nodes.at(7), x);
}

TEST(DepSetTest, from_slice_sorts_and_dedups_and_union_merges) {
  const std::uint32_t raw[] = {5, 1, 5, 3};
  const DepSet d = DepSet::from_slice(raw);
  // from_slice sorts and removes duplicates: {5, 1, 5, 3} becomes {1, 3, 5}.
  EXPECT_EQ(std::vector<std::uint32_t>(d.begin(), d.end()), (std::vector<std::uint32_t>{1, 3, 5}));
  const std::uint32_t other[] = {2, 3, 9};
  const DepSet u = DepSet::union_of(d, DepSet::from_slice(other));
  EXPECT_EQ(std::vector<std::uint32_t>(u.begin(), u.end()), (std::vector<std::uint32_t>{1, 2, 3, 5, 9}));
  EXPECT_TRUE(u.contains(9));
  EXPECT_FALSE(u.contains(4));
}

// A comparable copy of everything the trail restores.
struct GraphImage {
  // One entry per node, indexed by NodeId, holding the per-node fields that the trail restores.
  std::vector<std::vector<ConceptId>> labels;
  std::vector<std::vector<DepSet>> label_deps;
  std::vector<std::vector<Edge>> edges, in_edges;
  std::vector<std::vector<DepSet>> edge_deps, in_edge_deps;
  std::vector<std::vector<NodeId>> distinct;
  std::vector<std::optional<NodeId>> parents, merged;
  std::vector<std::uint64_t> signatures;
  std::vector<std::pair<std::uint32_t, NodeId>> nominals;
  bool operator==(const GraphImage&) const = default;
};

// Copies each node's fields and summary signature, then sorts the nominal bindings so that two
// images compare equal whatever the map's iteration order.
GraphImage image(const TableauContext& ctx) {
  GraphImage g;
  for (NodeId i = 0; i < ctx.graph.size(); ++i) {
    const GraphNode& n = ctx.node(i);
    g.labels.push_back(n.labels);
    g.label_deps.push_back(n.label_deps);
    g.edges.push_back(n.edges);
    g.in_edges.push_back(n.in_edges);
    g.edge_deps.push_back(n.edge_deps);
    g.in_edge_deps.push_back(n.in_edge_deps);
    g.distinct.push_back(n.distinct);
    g.parents.push_back(n.parent);
    g.merged.push_back(n.merged_into);
    g.signatures.push_back(ctx.graph.summaries[i].signature);
  }
  for (const auto& [k, v] : ctx.graph.nominal_nodes) g.nominals.emplace_back(k, v);
  std::sort(g.nominals.begin(), g.nominals.end());
  return g;
}

TEST_F(GraphTrail, random_changes_roll_back_to_exact_images) {
  // The fixed seed makes the sequence of steps, and any failure, repeatable.
  std::mt19937 rng(12345);
  // A root node exists from the start so that pick always has a node to choose.
  node();
  std::vector<std::pair<std::uint64_t, GraphImage>> stack;
  for (int step = 0; step < 3000; ++step) {
    // pick is redefined each step because the node count grows.
    auto pick = [&] { return static_cast<NodeId>(rng() % ctx.graph.size()); };
    const std::uint32_t dep[] = {static_cast<std::uint32_t>(rng() % 6)};
    switch (rng() % 9) {
      case 0:
        stack.emplace_back(ctx.checkpoint(), image(ctx));
        break;
      case 1:
        if (!stack.empty()) {
          // Rolling back to a random saved checkpoint also discards every newer one, which the
          // resize drops from the stack.
          const std::size_t keep = rng() % stack.size();
          ctx.rollback(stack[keep].first);
          EXPECT_EQ(image(ctx), stack[keep].second) << "step " << step;
          stack.resize(keep);
        }
        break;
      case 2:
        node(pick(), r);
        break;
      case 3:
        ctx.add_label(pick(), atom(rng() % 40), dep);
        break;
      case 4:
        ctx.add_edge(pick(), RoleId{static_cast<std::uint32_t>(rng() % 2)}, pick(), dep);
        break;
      case 5:
        ctx.mark_distinct(pick(), pick());
        break;
      case 6: {
        // Only representatives are merged, and only when they differ; a merge refused for a
        // distinct pair is simply ignored.
        const NodeId a = ctx.representative(pick()), b = ctx.representative(pick());
        if (a != b) ctx.merge_nodes(a, b, DepSet::from_slice(dep));
        break;
      }
      case 7:
        ctx.set_nominal_node(rng() % 4, pick());
        break;
      case 8: {
        const NodeId a = pick();
        if (!ctx.node(a).edges.empty()) {
          const Edge e = ctx.node(a).edges[0];
          const auto& in = ctx.node(e.node).in_edges;
          // remove_edge takes the edge's position on both sides: 0 in a's out-edges, and l, found
          // by searching the target's in-edges for the reverse entry.
          const auto l = std::find(in.begin(), in.end(), Edge{e.role, a}) - in.begin();
          ctx.remove_edge(a, e.role, e.node, 0, l);
        }
        break;
      }
    }
  }
  // Whatever checkpoints are still open are unwound newest first, each checked against its
  // snapshot.
  while (!stack.empty()) {
    ctx.rollback(stack.back().first);
    EXPECT_EQ(image(ctx), stack.back().second);
    stack.pop_back();
  }
}

}  // namespace
}  // namespace kelmon::completion
