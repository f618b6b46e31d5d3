// Blocking, role matching and the label queries.
#include <gtest/gtest.h>

#include <vector>

#include "kb_fixture.h"
#include "tableau/completion/tableau.h"

namespace kelmon::completion {
namespace {

class Queries : public ::testing::Test {
 protected:
  void make(bool anywhere, const AbsorbedTbox* tbox = nullptr, const RoleHierarchy* h = nullptr) {
    ctx = std::make_unique<TableauContext>(pool, tbox, h, CompletionOptions{});
    ctx->set_anywhere_blocking(anywhere);
  }
  ConceptId atom(std::uint32_t c) { return pool.intern(Atomic{ClassId{c}}); }
  NodeId node(std::optional<NodeId> parent = std::nullopt, std::optional<Role> role = std::nullopt) {
    return ctx->add_trailed_node(parent, role);
  }
  void labels(NodeId n, std::initializer_list<ConceptId> cs) {
    for (ConceptId c : cs) ctx->add_label(n, c, DepSet{});
  }

  ConceptPool pool;
  std::unique_ptr<TableauContext> ctx;
  const Role r = Role::named(RoleId{0});
};

TEST_F(Queries, nodes_without_parent_or_role_are_never_blocked) {
  make(false);
  const NodeId a = node(), b = node(a);
  EXPECT_FALSE(ctx->is_blocked(a));
  EXPECT_FALSE(ctx->is_blocked(b));
}

TEST_F(Queries, ancestor_blocking_needs_an_ancestor_with_a_parent) {
  make(false);
  const NodeId a = node(), b = node(a, r), c = node(b, r), d = node(c, r);
  for (NodeId n : {a, b, c, d}) labels(n, {atom(1)});
  EXPECT_FALSE(ctx->is_blocked(b));  // its parent a has no parent: the walk ends at once
  EXPECT_TRUE(ctx->is_blocked(c));   // (c, b) is covered by (b, a)
  EXPECT_TRUE(ctx->is_blocked(d));
}

TEST_F(Queries, subset_blocking_needs_parent_subset_too) {
  make(false);
  const NodeId a = node(), b = node(a, r), c = node(b, r), d = node(c, r);
  labels(a, {atom(1)});
  labels(b, {atom(1)});
  labels(c, {atom(1), atom(2)});  // d's parent has more than b's
  labels(d, {atom(1)});
  EXPECT_FALSE(ctx->is_blocked(d));
  labels(b, {atom(2)});
  EXPECT_TRUE(ctx->is_blocked(d));
}

TEST_F(Queries, equal_blocking_with_inverse_roles) {
  make(false);
  ctx->inverse_roles = true;
  const NodeId a = node(), b = node(a, r), c = node(b, r), d = node(c, r);
  for (NodeId n : {a, b, c}) labels(n, {atom(1), atom(2)});
  labels(d, {atom(1)});
  EXPECT_FALSE(ctx->directly_blocked(d));  // a subset, not equal
  labels(d, {atom(2)});
  EXPECT_TRUE(ctx->directly_blocked(d));
  const NodeId e = node(d, r);  // below a blocked node
  labels(e, {atom(3)});
  EXPECT_TRUE(ctx->is_blocked(e));
}

TEST_F(Queries, anywhere_blocking_rules) {
  make(true);
  const ConceptId nominal = pool.intern(Nominal{IndividualId{0}});
  const NodeId a = node(), b = node(a, r), c = node(a, r);
  labels(a, {atom(1)});
  labels(b, {atom(1), atom(2)});
  labels(c, {atom(1)});
  EXPECT_TRUE(ctx->is_blocked(c));
  EXPECT_FALSE(ctx->is_blocked(b));  // c has a larger id
  labels(b, {nominal});
  EXPECT_FALSE(ctx->is_blocked(c));  // a candidate with a nominal never blocks
  const NodeId d = node(a, r);
  labels(d, {nominal});
  EXPECT_FALSE(ctx->is_blocked(d));
}

TEST_F(Queries, anywhere_blocking_skips_merged_candidates) {
  make(true);
  const NodeId a = node(), b = node(a, r), c = node(a, r), other = node();
  labels(a, {atom(1)});
  labels(b, {atom(1)});
  labels(c, {atom(1)});
  EXPECT_TRUE(ctx->is_blocked(c));
  ctx->merge_nodes(b, other, DepSet{});
  EXPECT_FALSE(ctx->is_blocked(c));
}

// With inverse roles, anywhere blocking looks blockers up by label hash: an
// earlier live node with equal labels (and an equal-labelled parent over the
// same role) blocks, wherever it sits in the graph.
TEST_F(Queries, anywhere_equal_blocking_finds_earlier_equal_node_in_another_branch) {
  make(true);
  ctx->inverse_roles = true;
  const Role s = Role::named(RoleId{1});
  const NodeId a = node(), b = node(a, r), c = node(a, r), d = node(c, r), e = node(a, s);
  labels(a, {atom(1)});
  labels(b, {atom(1), atom(2)});
  labels(c, {atom(1), atom(3)});
  labels(d, {atom(2)});
  EXPECT_FALSE(ctx->directly_blocked(d));  // a subset of b's labels is not enough
  labels(d, {atom(1)});
  EXPECT_FALSE(ctx->directly_blocked(d));  // equal to b, but the parents differ: c {1,3}, a {1}
  labels(a, {atom(3)});
  EXPECT_TRUE(ctx->directly_blocked(d));   // b (not an ancestor of d) blocks it
  EXPECT_FALSE(ctx->directly_blocked(b));  // the later node never blocks the earlier one
  labels(e, {atom(1), atom(2)});
  EXPECT_FALSE(ctx->directly_blocked(e));  // equal labels over another role
  const auto cp = ctx->checkpoint();
  labels(b, {atom(4)});
  EXPECT_FALSE(ctx->directly_blocked(d));
  ctx->rollback(cp);  // the index follows the trail back
  EXPECT_TRUE(ctx->directly_blocked(d));
  const NodeId other = node();
  ctx->merge_nodes(b, other, DepSet{});
  EXPECT_FALSE(ctx->directly_blocked(d));  // a merged node blocks nothing
}

// With inverse roles a node reads its parent over every edge between them:
// x and its blocker y must have the same edges (role and direction) to their
// parents, not only the role each was created through. The extra edge is what
// a sibling merged into x, or an inverse edge, leaves behind.
TEST_F(Queries, equal_blocking_compares_every_edge_to_the_parent) {
  const RoleId s{1};
  struct Extra {
    bool x_out, x_in, y_out, y_in;  // an s-edge child->parent / parent->child
    bool blocked;
  };
  const Extra cases[] = {
      {false, false, false, false, true},  // only the creation edges: equal
      {false, true, false, false, false},  // x has a second edge from its parent
      {false, false, true, false, false},  // y has a second edge, to its parent
      {false, true, false, true, true},    // both have it
      {true, false, false, true, false},   // the same role, the other direction
      {true, true, true, true, true},
  };
  for (bool anywhere : {true, false}) {
    for (const Extra& c : cases) {
      make(anywhere);
      ctx->inverse_roles = true;
      // q -> y, then p -> x with p below y, so y is an ancestor of x as well
      // as an earlier node.
      const NodeId root = node(), q = node(root, r), y = node(q, r), p = node(y, r), x = node(p, r);
      for (const auto& [parent, child] : {std::pair{root, q}, {q, y}, {y, p}, {p, x}})
        ctx->add_edge(parent, r.id, child, DepSet{});
      // Only y (labels {2}, parent {1}) can stand for x.
      labels(root, {atom(0)});
      for (NodeId n : {q, p}) labels(n, {atom(1)});
      for (NodeId n : {y, x}) labels(n, {atom(2)});
      if (c.x_out) ctx->add_edge(x, s, p, DepSet{});
      if (c.x_in) ctx->add_edge(p, s, x, DepSet{});
      if (c.y_out) ctx->add_edge(y, s, q, DepSet{});
      if (c.y_in) ctx->add_edge(q, s, y, DepSet{});
      EXPECT_EQ(ctx->directly_blocked(x), c.blocked)
          << "anywhere " << anywhere << " case " << (&c - cases);
    }
  }
}

// A node below a blocked one is never expanded, so its label lacks what its
// successors would have sent back: it must not block a node that is.
TEST_F(Queries, anywhere_equal_blocking_skips_candidates_below_a_blocked_node) {
  make(true);
  ctx->inverse_roles = true;
  const NodeId a = node(), p1 = node(a, r), p2 = node(a, r), q = node(p2, r);
  const NodeId a2 = node(), y = node(a2, r), x = node(y, r);
  labels(a, {atom(9)});
  labels(p1, {atom(1)});
  labels(p2, {atom(1)});
  labels(q, {atom(2)});
  labels(a2, {atom(8)});
  labels(y, {atom(1)});
  labels(x, {atom(2)});
  ASSERT_TRUE(ctx->directly_blocked(p2));  // by p1
  ASSERT_TRUE(ctx->indirectly_blocked(q));
  EXPECT_FALSE(ctx->is_blocked(y));         // its parent differs from p1's
  EXPECT_FALSE(ctx->directly_blocked(x));   // q matches (q, p2) = (x, y) but stands for nothing
  const NodeId z = node(p1, r);
  labels(z, {atom(2)});
  EXPECT_TRUE(ctx->directly_blocked(z));    // x, open, blocks it where q may not
}

// A line of n nodes, one of them blocked halfway: every node's answer is
// the walk's, and asking each node walks the line about once, not once per node.
TEST_F(Queries, below_a_blocked_node_is_answered_in_one_walk_of_the_line) {
  make(false);
  constexpr std::uint32_t kDepth = 400, kBlocked = 200;
  std::vector<NodeId> line{node()};
  labels(line[0], {atom(0)});
  for (std::uint32_t i = 1; i <= kDepth; ++i) {
    line.push_back(node(line.back(), r));
    labels(line.back(), {atom(i)});
  }
  // (line[200], line[199]) covered by (line[2], line[1]).
  labels(line[1], {atom(kBlocked - 1)});
  labels(line[2], {atom(kBlocked)});
  ASSERT_TRUE(ctx->directly_blocked(line[kBlocked]));
  for (bool relabelled : {false, true}) {
    SCOPED_TRACE(relabelled);
    if (relabelled) labels(line[kBlocked], {atom(kDepth + 1)});  // no longer covered
    const std::uint64_t before = ctx->line_steps;
    // Deepest first: each answer is asked before its parent's.
    for (std::uint32_t i = kDepth + 1; i-- > 0;)
      EXPECT_EQ(ctx->indirectly_blocked(line[i]), !relabelled && i > kBlocked) << i;
    EXPECT_LE(ctx->line_steps - before, 2u * kDepth);
    for (std::uint32_t i = 0; i <= kDepth; ++i)
      EXPECT_EQ(ctx->indirectly_blocked(line[i]), ctx->blocked_on_line(line[i])) << i;
  }
}

// The index holds exactly the live nodes with labels, under their current hash.
TEST_F(Queries, label_hash_index_follows_labels_rollback_and_switching) {
  make(false);
  const NodeId a = node(), b = node(a, r);
  labels(a, {atom(1), atom(2)});
  EXPECT_TRUE(ctx->graph.label_hash_index.empty());  // kept only with anywhere blocking
  ctx->set_anywhere_blocking(true);
  ASSERT_EQ(ctx->graph.label_hash_index.size(), 1u);
  const std::uint64_t h = ctx->graph.summaries[a].label_hash;
  EXPECT_EQ(ctx->graph.label_hash_index.at(h), std::vector<NodeId>{a});
  const auto cp = ctx->checkpoint();
  labels(b, {atom(2)});
  labels(b, {atom(1)});
  EXPECT_EQ(ctx->graph.summaries[b].label_hash, h);  // order of adding does not matter
  EXPECT_EQ(ctx->graph.label_hash_index.at(h).size(), 2u);
  node(b, r);
  ctx->rollback(cp);
  EXPECT_EQ(ctx->graph.summaries[b].label_hash, 0u);
  ASSERT_EQ(ctx->graph.label_hash_index.size(), 1u);
  EXPECT_EQ(ctx->graph.label_hash_index.at(h), std::vector<NodeId>{a});
}

TEST_F(Queries, role_matching) {
  RoleHierarchyBuilder builder(3);
  builder.add_edge(RoleId{1}, RoleId{0});
  const RoleHierarchy h = std::move(builder).build();
  make(false, nullptr, &h);
  EXPECT_TRUE(ctx->role_matches(0, RoleId{1}, 0, RoleId{0}));
  EXPECT_FALSE(ctx->role_matches(0, RoleId{0}, 0, RoleId{1}));
  EXPECT_FALSE(ctx->role_matches(0, RoleId{0}, 1, RoleId{2}));
  ctx->add_inverse_pair(RoleId{0}, RoleId{2});
  EXPECT_TRUE(ctx->role_matches(0, RoleId{0}, 1, RoleId{2}));
  EXPECT_TRUE(ctx->role_matches(0, RoleId{1}, 1, RoleId{2}));  // 1 ⊑ 0 = 2⁻
  EXPECT_FALSE(ctx->role_matches(0, RoleId{2}, 1, RoleId{1}));  // 2⁻ = 0 is no sub-role of 1
  make(false);
  EXPECT_TRUE(ctx->role_matches(1, RoleId{1}, 1, RoleId{1}));
  EXPECT_FALSE(ctx->role_matches(1, RoleId{1}, 1, RoleId{0}));
}

// A sub-role of a symmetric role, walked against its direction, is that role and its super-roles.
TEST_F(Queries, role_matching_through_a_symmetric_role) {
  RoleHierarchyBuilder builder(3);
  builder.add_edge(RoleId{0}, RoleId{1});
  builder.add_edge(RoleId{1}, RoleId{2});
  builder.mark_symmetric(RoleId{1});
  const RoleHierarchy h = std::move(builder).build();
  make(false, nullptr, &h);
  ctx->add_inverse_pair(RoleId{1}, RoleId{1});
  EXPECT_TRUE(ctx->role_matches(1, RoleId{0}, 0, RoleId{1}));
  EXPECT_TRUE(ctx->role_matches(1, RoleId{0}, 0, RoleId{2}));
  EXPECT_FALSE(ctx->role_matches(1, RoleId{0}, 0, RoleId{0}));
  EXPECT_FALSE(ctx->role_matches(1, RoleId{2}, 0, RoleId{2}));
}

TEST_F(Queries, told_closure_follows_atomic_unfolds) {
  AbsorbedTbox tbox;
  tbox.unfold_pairs = {{ClassId{1}, atom(2)}, {ClassId{2}, atom(3)}, {ClassId{3}, pool.intern(Not{atom(4)})}};
  tbox.finish();
  make(false, &tbox);
  const NodeId a = node();
  labels(a, {atom(1)});
  EXPECT_TRUE(ctx->has_label_or_told(a, atom(3)));
  EXPECT_FALSE(ctx->has_label_or_told(a, pool.intern(Not{atom(4)})));
  make(false);
  const NodeId b = node();
  labels(b, {atom(1)});
  EXPECT_FALSE(ctx->has_label_or_told(b, atom(2)));
  EXPECT_TRUE(ctx->has_label_or_told(b, atom(1)));
}

TEST_F(Queries, pending_nominal_disjunctions) {
  const ConceptId o = pool.intern(Nominal{IndividualId{0}});
  const ConceptId with_nominal = pool.mk_or({o, atom(1)});
  const ConceptId plain = pool.mk_or({atom(2), atom(1)});
  std::vector<ConceptId> labels_ = {atom(5)};
  EXPECT_TRUE(pending_nominal_disjunction(pool, with_nominal, labels_));
  EXPECT_FALSE(pending_nominal_disjunction(pool, plain, labels_));
  labels_ = {atom(1)};
  EXPECT_FALSE(pending_nominal_disjunction(pool, with_nominal, labels_));
  AbsorbedTbox tbox;
  tbox.unfold_pairs = {{ClassId{7}, with_nominal}};
  tbox.finish();
  make(false, &tbox);
  const NodeId a = node();
  labels(a, {atom(7)});
  EXPECT_TRUE(ctx->has_pending_nominal_disjunction(a));
}

TEST_F(Queries, data_range_lookup) {
  make(false);
  EXPECT_EQ(ctx->data_range_of(atom(1)), nullptr);
  ctx->data_ranges.emplace(ClassId{1}, DKeyValue{DKeyValue::IntRange{{1, 2}}});
  EXPECT_NE(ctx->data_range_of(atom(1)), nullptr);
  EXPECT_EQ(ctx->data_range_of(atom(2)), nullptr);
  EXPECT_EQ(ctx->data_range_of(pool.intern(Not{atom(1)})), nullptr);
}

}  // namespace
}  // namespace kelmon::completion
