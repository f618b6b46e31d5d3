// The expansion rules one at a time on hand-made graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "tableau/completion/rules.h"
#include "tableau/completion/tableau.h"

namespace kelmon::completion {
namespace {

class Rules : public ::testing::Test {
 protected:
  Rules() { bottom = pool.intern(Bottom{}); }

  void make_context(bool with_tbox = true) {
    tbox.finish();
    ctx = std::make_unique<TableauContext>(pool, with_tbox ? &tbox : nullptr, hierarchy ? &*hierarchy : nullptr,
                                           CompletionOptions{});
  }
  ConceptId atom(std::uint32_t c) { return pool.intern(Atomic{ClassId{c}}); }
  NodeId root() { return ctx->add_trailed_node(std::nullopt, std::nullopt); }
  NodeId child(NodeId parent, Role r) {
    const NodeId y = ctx->add_trailed_node(parent, r);
    if (r.inverse) ctx->add_edge(y, r.id, parent, DepSet{});
    else ctx->add_edge(parent, r.id, y, DepSet{});
    return y;
  }
  DepSet deps(std::initializer_list<std::uint32_t> ids) { return DepSet::from_slice(std::vector<std::uint32_t>(ids)); }
  const DepSet& label_deps(NodeId x, ConceptId c) { return ctx->node(x).label_deps[*ctx->node(x).label_position(c)]; }

  ConceptPool pool;
  AbsorbedTbox tbox;
  std::optional<RoleHierarchy> hierarchy;
  std::unique_ptr<TableauContext> ctx;
  ConceptId bottom;
  const Role r = Role::named(RoleId{0});
  const Role s = Role::named(RoleId{1});
};

TEST_F(Rules, and_rule_adds_missing_operands_with_the_and_labels_deps) {
  make_context();
  const NodeId x = root();
  const ConceptId a = atom(0), b = atom(1), c = atom(2);
  ctx->add_label(x, a, deps({1}));
  ctx->add_label(x, pool.mk_and({a, b}), deps({2}));
  ctx->add_label(x, pool.mk_and({b, c}), deps({3}));
  EXPECT_TRUE(apply_and_rule(*ctx, x));
  EXPECT_EQ(label_deps(x, a), deps({1}));
  EXPECT_EQ(label_deps(x, b), deps({2}));  // first pending entry wins
  EXPECT_EQ(label_deps(x, c), deps({3}));
  EXPECT_FALSE(apply_and_rule(*ctx, x));
}

TEST_F(Rules, nested_and_is_decomposed_on_the_next_visit) {
  make_context();
  const NodeId x = root();
  const ConceptId inner = pool.intern(And{{atom(1), atom(2)}});
  ctx->add_label(x, pool.intern(And{{atom(0), inner}}), DepSet{});
  apply_and_rule(*ctx, x);
  EXPECT_TRUE(ctx->node(x).has_label(inner));
  EXPECT_FALSE(ctx->node(x).has_label(atom(1)));
  apply_and_rule(*ctx, x);
  EXPECT_TRUE(ctx->node(x).has_label(atom(1)));
}

TEST_F(Rules, class_disjunctions_wait_for_the_sweep_and_skip_satisfied_ones) {
  const ConceptId a = atom(0), b = atom(1), c = atom(2);
  const ConceptId b_or_c = pool.mk_or({b, c});
  tbox.unfold_pairs.push_back({ClassId{0}, b_or_c});
  make_context();
  const NodeId x = root();
  ctx->add_label(x, a, deps({4}));
  EXPECT_FALSE(apply_unfold_rule(*ctx, x));
  EXPECT_TRUE(apply_deferred_disjunction_rule(*ctx, x));
  EXPECT_EQ(label_deps(x, b_or_c), deps({4}));
  const NodeId y = root();
  ctx->add_label(y, a, DepSet{});
  ctx->add_label(y, c, DepSet{});
  EXPECT_FALSE(apply_deferred_disjunction_rule(*ctx, y));
}

TEST_F(Rules, nominal_disjunctions_are_added_at_once) {
  const ConceptId o = pool.intern(Nominal{IndividualId{0}});
  const ConceptId b_or_c = pool.mk_or({atom(1), atom(2)});
  tbox.nominal_pairs.push_back({IndividualId{0}, b_or_c});
  make_context();
  const NodeId x = root();
  ctx->add_label(x, o, DepSet{});
  EXPECT_TRUE(apply_nominal_unfold_rule(*ctx, x));
  EXPECT_TRUE(ctx->node(x).has_label(b_or_c));
}

TEST_F(Rules, global_concepts_once_and_global_disjunctions_in_the_sweep) {
  const ConceptId d = atom(0), e_or_f = pool.mk_or({atom(1), atom(2)});
  tbox.global_concepts = {d, e_or_f};
  tbox.global_disjunctions = {e_or_f};
  make_context();
  const NodeId x = root();
  EXPECT_TRUE(apply_global_rule(*ctx, x));
  EXPECT_TRUE(ctx->node(x).has_label(d));
  EXPECT_FALSE(ctx->node(x).has_label(e_or_f));
  EXPECT_TRUE(ctx->graph.globals_added[x]);
  EXPECT_FALSE(apply_global_rule(*ctx, x));
  EXPECT_TRUE(apply_global_disjunction_rule(*ctx, x));
  EXPECT_TRUE(ctx->node(x).has_label(e_or_f));
  const NodeId y = root();
  ctx->add_label(y, atom(1), DepSet{});
  apply_global_rule(*ctx, y);
  EXPECT_FALSE(apply_global_disjunction_rule(*ctx, y));
}

TEST_F(Rules, rollback_of_a_label_clears_globals_added) {
  tbox.global_concepts = {atom(0)};
  make_context();
  const NodeId x = root();
  const auto cp = ctx->checkpoint();
  apply_global_rule(*ctx, x);
  ctx->rollback(cp);
  EXPECT_FALSE(ctx->graph.globals_added[x]);
  EXPECT_TRUE(apply_global_rule(*ctx, x));
}

TEST_F(Rules, only_disjunctive_globals_set_the_flag_without_change) {
  const ConceptId e_or_f = pool.mk_or({atom(1), atom(2)});
  tbox.global_concepts = {e_or_f};
  tbox.global_disjunctions = {e_or_f};
  make_context();
  const NodeId x = root();
  EXPECT_FALSE(apply_global_rule(*ctx, x));
  EXPECT_TRUE(ctx->graph.globals_added[x]);
}

TEST_F(Rules, without_tbox_only_and_is_decomposed) {
  make_context(false);
  const NodeId x = root();
  ctx->add_label(x, pool.mk_and({atom(0), atom(1)}), DepSet{});
  EXPECT_FALSE(apply_global_rule(*ctx, x));
  EXPECT_FALSE(apply_unfold_rule(*ctx, x));
  EXPECT_FALSE(apply_global_disjunction_rule(*ctx, x));
  EXPECT_FALSE(apply_deferred_disjunction_rule(*ctx, x));
  EXPECT_TRUE(apply_and_rule(*ctx, x));
}

TEST_F(Rules, some_over_inverse_role_creates_predecessor_edge) {
  make_context();
  const NodeId x = root();
  const Role inv = Role::inverse_of(RoleId{0});
  ctx->add_label(x, pool.intern(Some{atom(1), inv}), deps({2}));
  EXPECT_TRUE(apply_some_rule(*ctx, x));
  ASSERT_EQ(ctx->graph.size(), 2u);
  EXPECT_EQ(ctx->node(1).edges, (std::vector<Edge>{{RoleId{0}, x}}));
  EXPECT_EQ(ctx->node(1).parent, x);
  EXPECT_EQ(ctx->node(1).parent_role, inv);
  EXPECT_EQ(label_deps(1, atom(1)), deps({2}));
  EXPECT_FALSE(apply_some_rule(*ctx, x));
}

TEST_F(Rules, some_is_satisfied_only_by_the_filler_itself) {
  tbox.unfold_pairs.push_back({ClassId{3}, atom(1)});
  make_context();
  const NodeId x = root();
  const NodeId y = child(x, r);
  ctx->add_label(y, atom(3), DepSet{});
  ctx->add_label(x, pool.intern(Some{atom(1), r}), DepSet{});
  EXPECT_TRUE(apply_some_rule(*ctx, x));
  EXPECT_EQ(ctx->graph.size(), 3u);
}

TEST_F(Rules, min_rule_creates_and_marks_only_fresh_successors) {
  make_context();
  const NodeId x = root();
  const NodeId y = child(x, r);
  ctx->add_label(y, atom(1), DepSet{});
  ctx->add_label(x, pool.intern(Min{3, atom(1), r}), DepSet{});
  EXPECT_TRUE(apply_min_rule(*ctx, x));
  ASSERT_EQ(ctx->graph.size(), 4u);
  EXPECT_EQ(ctx->node(y).distinct.size(), 2u);
  EXPECT_EQ(ctx->node(2).distinct.size(), 2u);
  EXPECT_EQ(ctx->node(3).distinct.size(), 2u);
  EXPECT_FALSE(apply_min_rule(*ctx, x));
}

TEST_F(Rules, min_rule_never_marks_two_existing_neighbours) {
  make_context();
  const NodeId x = root();
  const NodeId y1 = child(x, r), y2 = child(x, r);
  ctx->add_label(y1, atom(1), DepSet{});
  ctx->add_label(y2, atom(1), DepSet{});
  ctx->add_label(x, pool.intern(Min{2, atom(1), r}), DepSet{});
  apply_min_rule(*ctx, x);
  auto marked = [&](NodeId a, NodeId b) {
    const auto& d = ctx->node(a).distinct;
    return std::find(d.begin(), d.end(), b) != d.end();
  };
  EXPECT_FALSE(marked(y1, y2));
  // One fresh successor, distinct from the existing one the rule kept.
  ASSERT_EQ(ctx->graph.size(), 4u);
  EXPECT_EQ(ctx->node(3).distinct, std::vector<NodeId>{y1});
}

TEST_F(Rules, min_rule_is_satisfied_by_existing_distinct_witnesses) {
  make_context();
  const NodeId x = root();
  const NodeId y1 = child(x, r), y2 = child(x, r), y3 = child(x, r);
  for (NodeId y : {y1, y2, y3}) ctx->add_label(y, atom(1), DepSet{});
  ctx->mark_distinct(y1, y3);
  ctx->add_label(x, pool.intern(Min{2, atom(1), r}), DepSet{});
  EXPECT_FALSE(apply_min_rule(*ctx, x));
  EXPECT_EQ(ctx->graph.size(), 4u);
}

TEST_F(Rules, min_zero_and_data_fillers_do_nothing) {
  make_context();
  ctx->data_ranges.emplace(ClassId{5}, DKeyValue{DKeyValue::IntRange{{1, 3}}});
  const NodeId x = root();
  ctx->add_label(x, pool.intern(Min{0, atom(1), r}), DepSet{});
  ctx->add_label(x, pool.intern(Min{2, atom(5), r}), DepSet{});
  EXPECT_FALSE(apply_min_rule(*ctx, x));
}

TEST_F(Rules, max_rule_merges_with_the_sources_deps) {
  make_context();
  const NodeId x = root();
  const NodeId y0 = ctx->add_trailed_node(x, r);
  ctx->add_edge(x, RoleId{0}, y0, deps({1}));
  const NodeId y1 = ctx->add_trailed_node(x, r);
  ctx->add_edge(x, RoleId{0}, y1, deps({2}));
  ctx->add_label(y0, atom(1), deps({3}));
  ctx->add_label(y1, atom(1), deps({4}));
  // z stands outside the tree (an individual's node): y1's edge to it moves to y0.
  const NodeId z = ctx->add_trailed_node(std::nullopt, std::nullopt);
  ctx->add_edge(y1, RoleId{0}, z, deps({6}));
  ctx->add_label(x, pool.intern(Max{1, atom(1), r}), deps({5}));
  EXPECT_TRUE(apply_max_rule(*ctx, x));
  EXPECT_EQ(ctx->node(y1).merged_into, y0);
  // x -> y1 lands on the edge x -> y0 x already has: no second copy.
  const auto& nx = ctx->node(x);
  ASSERT_EQ(nx.edges.size(), 1u);
  EXPECT_EQ(nx.edge_deps[0], deps({1}));
  // The moved edge carries the merge set.
  const auto& ny = ctx->node(y0);
  ASSERT_EQ(ny.edges.size(), 1u);
  EXPECT_EQ(ny.edges[0], (Edge{RoleId{0}, z}));
  EXPECT_EQ(ny.edge_deps[0], deps({1, 2, 3, 4, 5, 6}));
}

TEST_F(Rules, max_rule_with_distinct_pair_rests_bottom_on_the_mark_not_on_every_open_branch) {
  make_context();
  const NodeId x = root();
  const NodeId y0 = child(x, r), y1 = child(x, r);
  ctx->add_label(y0, atom(1), DepSet{});
  ctx->add_label(y1, atom(1), DepSet{});
  ctx->mark_distinct(y0, y1, deps({7}));
  ctx->branch_stack = {7, 8};
  ctx->add_label(x, pool.intern(Max{1, atom(1), r}), deps({5}));
  EXPECT_TRUE(apply_max_rule(*ctx, x));
  EXPECT_EQ(label_deps(x, bottom), deps({5, 7}));
}

TEST_F(Rules, the_one_pair_left_merges_on_the_marks_that_hold_the_others_apart) {
  make_context();
  const NodeId x = root();
  const NodeId y0 = child(x, r), y1 = child(x, r), y2 = child(x, r);
  // y1 and y2 are the only pair ≤2 may merge: the marks from y0 rest on 7 and 8.
  ctx->mark_distinct(y0, y1, deps({7}));
  ctx->mark_distinct(y0, y2, deps({8}));
  ctx->add_label(y2, atom(1), deps({3}));
  ctx->add_label(x, pool.intern(Max{2, pool.intern(Top{}), r}), deps({5}));
  EXPECT_TRUE(apply_max_rule(*ctx, x));
  ASSERT_EQ(ctx->node(y2).merged_into, y1);
  // Without 7 and 8 a clash the merge leads to would jump past the choices
  // the marks rest on, to the other pairs they would have left mergeable.
  EXPECT_EQ(label_deps(y1, atom(1)), deps({3, 5, 7, 8}));
}

TEST_F(Rules, min_rule_marks_rest_on_the_label_and_on_the_kept_witness) {
  make_context();
  const NodeId x = root();
  const NodeId y = ctx->add_trailed_node(x, r);
  ctx->add_edge(x, RoleId{0}, y, deps({2}));
  ctx->add_label(y, atom(1), deps({3}));
  ctx->add_label(x, pool.intern(Min{3, atom(1), r}), deps({5}));
  EXPECT_TRUE(apply_min_rule(*ctx, x));
  ASSERT_EQ(ctx->graph.size(), 4u);
  EXPECT_EQ(ctx->node(2).distinct_deps_with(y), deps({2, 3, 5}));
  EXPECT_EQ(ctx->node(3).distinct_deps_with(2), deps({2, 3, 5}));
  EXPECT_EQ(ctx->node(y).distinct_deps_with(3), deps({2, 3, 5}));
}

TEST_F(Rules, a_merge_carries_the_marks_of_the_merged_node_with_the_merge_deps) {
  make_context();
  const NodeId a = root(), b = root(), c = root();
  ctx->mark_distinct(b, c, deps({4}));
  ASSERT_TRUE(ctx->merge_nodes(b, a, deps({6})));
  EXPECT_TRUE(ctx->node(a).is_distinct_from(c));
  EXPECT_EQ(ctx->node(c).distinct_deps_with(a), deps({4, 6}));
  EXPECT_EQ(ctx->node(c).distinct_deps_with(b), deps({4}));
}

TEST_F(Rules, trial_merge_skips_a_clashing_pair) {
  make_context();
  const NodeId x = root();
  const NodeId y0 = child(x, r), y1 = child(x, r), y2 = child(x, r);
  for (NodeId y : {y0, y1, y2}) ctx->add_label(y, atom(1), DepSet{});
  ctx->add_label(y0, atom(2), DepSet{});
  ctx->add_label(y1, pool.intern(Not{atom(2)}), DepSet{});
  ctx->add_label(x, pool.intern(Max{1, atom(1), r}), DepSet{});
  EXPECT_TRUE(apply_max_rule(*ctx, x));
  EXPECT_FALSE(ctx->node(y1).merged_into);
  EXPECT_EQ(ctx->node(y2).merged_into, y0);
}

TEST_F(Rules, failed_trial_merges_blame_their_clashes_not_every_open_choice) {
  make_context();
  const NodeId x = root();
  const NodeId y0 = child(x, r), y1 = child(x, r);
  for (NodeId y : {y0, y1}) ctx->add_label(y, atom(1), DepSet{});
  ctx->add_label(y0, atom(2), deps({3}));
  ctx->add_label(y1, pool.intern(Not{atom(2)}), deps({4}));
  ctx->branch_stack = {3, 4, 9};
  ctx->add_label(x, pool.intern(Max{1, atom(1), r}), deps({5}));
  EXPECT_TRUE(apply_max_rule(*ctx, x));
  EXPECT_EQ(label_deps(x, bottom), deps({3, 4, 5}));  // not 9: that choice played no part
}

TEST_F(Rules, trial_merge_off_merges_the_first_pair_even_when_it_clashes) {
  make_context();
  ctx->options.max_trial_merge = false;
  const NodeId x = root();
  const NodeId y0 = child(x, r), y1 = child(x, r);
  for (NodeId y : {y0, y1}) ctx->add_label(y, atom(1), DepSet{});
  ctx->add_label(y0, atom(2), DepSet{});
  ctx->add_label(y1, pool.intern(Not{atom(2)}), DepSet{});
  ctx->add_label(x, pool.intern(Max{1, atom(1), r}), DepSet{});
  EXPECT_TRUE(apply_max_rule(*ctx, x));
  EXPECT_EQ(ctx->node(y1).merged_into, y0);
  EXPECT_TRUE(ctx->clash(y0).has_value());
}

TEST_F(Rules, max_rule_leaves_two_way_choices_to_the_search) {
  make_context();
  const NodeId x = root();
  const NodeId y0 = child(x, r), y1 = child(x, r), y2 = child(x, r);
  for (NodeId y : {y0, y1, y2}) ctx->add_label(y, atom(1), DepSet{});
  const ConceptId at_most = pool.intern(Max{2, atom(1), r});
  ctx->add_label(x, at_most, DepSet{});
  EXPECT_FALSE(apply_max_rule(*ctx, x));
  const auto choice = find_merge_choice(*ctx);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->node, x);
  EXPECT_EQ(choice->label, at_most);
  ASSERT_EQ(choice->options.size(), 3u);
  EXPECT_EQ(choice->options[0].from, y1);
  EXPECT_EQ(choice->options[0].into, y0);
  EXPECT_EQ(choice->options[2].from, y2);
  EXPECT_EQ(choice->options[2].into, y1);
}

TEST_F(Rules, max_rule_ignores_exact_count_and_implied_fillers) {
  tbox.unfold_pairs.push_back({ClassId{3}, atom(1)});
  make_context();
  const NodeId x = root();
  const NodeId y0 = child(x, r), y1 = child(x, r);
  ctx->add_label(y0, atom(1), DepSet{});
  ctx->add_label(y1, atom(3), DepSet{});
  ctx->add_label(x, pool.intern(Max{1, atom(1), r}), DepSet{});
  EXPECT_FALSE(apply_max_rule(*ctx, x));
}

TEST_F(Rules, second_node_of_a_nominal_takes_over) {
  make_context();
  const ConceptId o = pool.intern(Nominal{IndividualId{0}});
  const NodeId a = root(), b = root();
  ctx->add_label(a, o, DepSet{});
  ctx->add_label(b, o, DepSet{});
  EXPECT_TRUE(apply_nominal_merge_rule(*ctx, a));
  EXPECT_EQ(ctx->graph.nominal_nodes.at(0), a);
  EXPECT_FALSE(apply_nominal_merge_rule(*ctx, a));
  EXPECT_TRUE(apply_nominal_merge_rule(*ctx, b));
  EXPECT_EQ(ctx->node(a).merged_into, b);
  EXPECT_EQ(ctx->graph.nominal_nodes.at(0), b);
}

TEST_F(Rules, a_tree_node_of_a_nominal_merges_into_the_individuals_node) {
  make_context();
  const ConceptId o = pool.intern(Nominal{IndividualId{0}});
  const NodeId m = root(), x = root();
  ctx->add_label(m, o, DepSet{});
  ctx->set_nominal_node(0, m);
  const NodeId t = child(x, r);
  ctx->add_label(t, o, deps({3}));
  EXPECT_TRUE(apply_nominal_merge_rule(*ctx, t));
  // The individual's node stays a root: below the tree it would be blockable.
  EXPECT_EQ(ctx->node(t).merged_into, m);
  EXPECT_FALSE(ctx->node(m).merged_into);
  EXPECT_FALSE(ctx->node(m).parent);
  EXPECT_EQ(ctx->graph.nominal_nodes.at(0), m);
  EXPECT_EQ(ctx->node(x).edges, (std::vector<Edge>{{RoleId{0}, m}}));
}

TEST_F(Rules, a_node_awaiting_its_nominals_merge_grows_no_successor) {
  make_context();
  const ConceptId o = pool.intern(Nominal{IndividualId{0}});
  const ConceptId some_o = pool.intern(Some{o, r});
  const ConceptId two = pool.mk_min(2, s, atom(1));
  const NodeId m = root(), x = root();
  ctx->add_label(m, o, DepSet{});
  ctx->set_nominal_node(0, m);
  const NodeId t = child(x, r);
  for (ConceptId c : {o, some_o, two}) ctx->add_label(t, c, DepSet{});
  // Grown first, t's successor would carry {o} into m and grow its own in turn.
  EXPECT_FALSE(apply_some_rule(*ctx, t));
  EXPECT_FALSE(apply_min_rule(*ctx, t));
  EXPECT_EQ(ctx->graph.size(), 3u);
  EXPECT_TRUE(apply_nominal_merge_rule(*ctx, t));
  EXPECT_EQ(ctx->node(t).merged_into, m);
  // In m, the node of o itself, the rules grow as ever.
  EXPECT_TRUE(apply_some_rule(*ctx, m));
  EXPECT_TRUE(apply_min_rule(*ctx, m));
}

TEST_F(Rules, distinct_individuals_meeting_in_one_node_give_bottom) {
  make_context();
  const ConceptId o = pool.intern(Nominal{IndividualId{0}}), p = pool.intern(Nominal{IndividualId{1}});
  const NodeId a = root(), b = root(), x = root();
  ctx->add_label(a, o, DepSet{});
  ctx->add_label(b, p, DepSet{});
  ctx->set_nominal_node(0, a);
  ctx->set_nominal_node(1, b);
  ctx->mark_distinct(a, b);
  ctx->add_label(x, o, DepSet{});
  ctx->add_label(x, p, DepSet{});
  apply_nominal_merge_rule(*ctx, x);
  EXPECT_TRUE(ctx->node(x).has_label(bottom));
}

TEST_F(Rules, all_rule_follows_sub_roles_and_their_declared_inverses) {
  RoleHierarchyBuilder builder(3);
  builder.add_edge(RoleId{1}, RoleId{0});  // s ⊑ r
  builder.add_edge(RoleId{2}, RoleId{1});  // t ⊑ s
  hierarchy = std::move(builder).build();
  make_context();
  ctx->add_inverse_pair(RoleId{1}, RoleId{0});  // s = r⁻... declared
  const NodeId x = root();
  const NodeId y = ctx->add_trailed_node(x, s);
  ctx->add_edge(x, RoleId{1}, y, deps({1}));
  ctx->add_label(x, pool.intern(All{atom(1), r}), deps({2}));
  apply_all_rule(*ctx, x);
  EXPECT_EQ(label_deps(y, atom(1)), deps({1, 2}));
  // In-edge s from z: s is declared inverse of r, so z is an r⁻... no: wanted r, in-edge s → inverse pair (s, r).
  const NodeId z = root();
  ctx->add_edge(z, RoleId{1}, x, DepSet{});
  const NodeId w = root();
  ctx->add_edge(w, RoleId{2}, x, DepSet{});  // t ⊑ s = r⁻, so t(w, x) gives r(x, w)
  apply_all_rule(*ctx, x);
  EXPECT_TRUE(ctx->node(z).has_label(atom(1)));
  EXPECT_TRUE(ctx->node(w).has_label(atom(1)));
}

TEST_F(Rules, all_over_inverse_reaches_the_predecessor) {
  make_context();
  const NodeId y = root();
  const NodeId x = child(y, r);
  ctx->add_label(x, pool.intern(All{atom(1), Role::inverse_of(RoleId{0})}), DepSet{});
  EXPECT_TRUE(apply_all_rule(*ctx, x));
  EXPECT_TRUE(ctx->node(y).has_label(atom(1)));
}

TEST_F(Rules, absorbed_universal_records) {
  tbox.all_records.push_back(RoleRule::guarded(r, ClassId{0}, atom(1)));
  tbox.all_records.push_back(RoleRule::unguarded(s, atom(2)));
  make_context();
  const NodeId x = root();
  const NodeId y1 = ctx->add_trailed_node(x, r);
  ctx->add_edge(x, RoleId{0}, y1, deps({1}));
  const NodeId y2 = ctx->add_trailed_node(x, r);
  ctx->add_edge(x, RoleId{0}, y2, deps({2}));
  const NodeId z = ctx->add_trailed_node(x, s);
  ctx->add_edge(x, RoleId{1}, z, deps({3}));
  EXPECT_TRUE(apply_absorbed_all_rule(*ctx, x));
  EXPECT_FALSE(ctx->node(y1).has_label(atom(1)));  // x lacks the guard
  EXPECT_EQ(label_deps(z, atom(2)), deps({3}));
  ctx->add_label(x, atom(0), deps({9}));
  EXPECT_TRUE(apply_absorbed_all_rule(*ctx, x));
  EXPECT_EQ(label_deps(y1, atom(1)), deps({1, 9}));
  EXPECT_EQ(label_deps(y2, atom(1)), deps({2, 9}));
}

// Roles 0 R, 1 T transitive with T ⊑ R, 2 U ⊑ R plain. A universal over R
// holds along every T-path, so ∀T.C crosses each T-edge with the universal's
// and the edge's dependencies, in either direction of T; a plain sub-role
// carries only the filler.
class TransitiveAll : public Rules {
 protected:
  void make_transitive_context() {
    RoleHierarchyBuilder builder(3);
    builder.add_edge(RoleId{1}, RoleId{0});
    builder.add_edge(RoleId{2}, RoleId{0});
    hierarchy = std::move(builder).build();
    make_context();
    ctx->role_chains.push_back({kT, kT, kT});
  }
  // ∀R⁻.C read over in-edges of T (T⁻ ⊑ R⁻), or ∀R.C over out-edges.
  void check_carried(bool inverse) {
    make_transitive_context();
    const Role wanted = inverse ? Role::inverse_of(RoleId{0}) : kR;
    const Role along = inverse ? Role::inverse_of(RoleId{1}) : kT;
    const ConceptId filler = atom(5);
    const NodeId x = root(), y = root(), z = root(), w = root();
    auto edge = [&](NodeId from, RoleId role, NodeId to, const DepSet& d) {
      if (inverse) ctx->add_edge(to, role, from, d);
      else ctx->add_edge(from, role, to, d);
    };
    edge(x, RoleId{1}, y, deps({1}));
    edge(y, RoleId{1}, z, deps({3}));
    edge(x, RoleId{2}, w, deps({4}));
    ctx->add_label(x, pool.intern(All{filler, wanted}), deps({2}));
    EXPECT_TRUE(apply_all_rule(*ctx, x));
    const ConceptId along_all = pool.intern(All{filler, along});
    ASSERT_TRUE(ctx->node(y).has_label(along_all));
    EXPECT_EQ(label_deps(y, along_all), deps({1, 2}));
    EXPECT_EQ(label_deps(y, filler), deps({1, 2}));
    // The plain sub-role takes the filler and no universal.
    EXPECT_TRUE(ctx->node(w).has_label(filler));
    EXPECT_EQ(ctx->node(w).labels.size(), 1u);
    // And on along the path, from the carried label itself.
    EXPECT_TRUE(apply_all_rule(*ctx, y));
    EXPECT_TRUE(ctx->node(z).has_label(along_all));
    EXPECT_EQ(label_deps(z, filler), deps({1, 2, 3}));
    EXPECT_FALSE(apply_all_rule(*ctx, x));
  }
  const Role kR = Role::named(RoleId{0});
  const Role kT = Role::named(RoleId{1});
};

TEST_F(TransitiveAll, all_rule_carries_the_universal_along_a_transitive_sub_role) { check_carried(false); }

TEST_F(TransitiveAll, all_rule_carries_an_inverse_universal_along_the_inverse_of_a_transitive_sub_role) {
  check_carried(true);
}

TEST_F(TransitiveAll, a_guarded_record_travels_along_transitive_sub_roles_and_an_unguarded_does_not) {
  tbox.all_records.push_back(RoleRule::guarded(kR, ClassId{0}, atom(1)));
  tbox.all_records.push_back(RoleRule::unguarded(kR, atom(2)));
  make_transitive_context();
  const NodeId x = root(), y = root();
  ctx->add_edge(x, RoleId{1}, y, deps({1}));
  ctx->add_label(x, atom(0), deps({9}));
  EXPECT_TRUE(apply_absorbed_all_rule(*ctx, x));
  const ConceptId guarded_all = pool.intern(All{atom(1), kT});
  ASSERT_TRUE(ctx->node(y).has_label(guarded_all));
  EXPECT_EQ(label_deps(y, guarded_all), deps({1, 9}));
  EXPECT_EQ(label_deps(y, atom(2)), deps({1}));
  // Every node holds the unguarded record already: it is not carried.
  EXPECT_FALSE(ctx->node(y).has_label(pool.intern(All{atom(2), kT})));
}

// An unguarded record is applied along each edge once. Edges added later,
// edges a merge moves, and a filler that was there before the edge was read
// and is then taken back by a rollback must all end with the filler at every
// neighbour over the record's role.
TEST_F(Rules, unguarded_records_reach_every_neighbour_across_rollbacks_and_merges) {
  tbox.all_records.push_back(RoleRule::unguarded(r, atom(2)));
  tbox.all_records.push_back(RoleRule::unguarded(Role::inverse_of(RoleId{1}), atom(3)));
  std::mt19937 rng(5);
  int merges = 0, removals = 0;
  for (int round = 0; round < 60; ++round) {
    make_context();
    const int n = 3 + static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) root();
    auto random_edge = [&] {
      const NodeId a = ctx->representative(static_cast<NodeId>(rng() % n));
      const NodeId b = ctx->representative(static_cast<NodeId>(rng() % n));
      ctx->add_edge(a, RoleId{static_cast<std::uint32_t>(rng() % 2)}, b, DepSet{});
    };
    auto close = [&] {
      for (bool changed = true; changed;) {
        changed = false;
        for (NodeId k = 0; k < ctx->graph.size(); ++k)
          if (!ctx->node(k).merged_into) changed |= apply_absorbed_all_rule(*ctx, k);
      }
    };
    auto check = [&](const char* step) {
      close();
      for (NodeId k = 0; k < ctx->graph.size(); ++k) {
        if (ctx->node(k).merged_into) continue;
        for (const NeighbourEntry& e : neighbours_over_role(*ctx, k, r))
          ASSERT_TRUE(ctx->node(e.node).has_label(atom(2))) << "round " << round << " " << step;
        for (const NeighbourEntry& e : neighbours_over_role(*ctx, k, Role::inverse_of(RoleId{1})))
          ASSERT_TRUE(ctx->node(e.node).has_label(atom(3))) << "round " << round << " " << step;
      }
    };
    for (int i = 0; i < n; ++i) random_edge();
    check("edges");
    // Edges not read yet, a filler put there before they are, then taken back.
    for (int i = 0; i < 3; ++i) random_edge();
    const auto cp = ctx->checkpoint();
    for (NodeId k = 0; k < ctx->graph.size(); ++k) ctx->add_label(k, atom(2), DepSet{});
    close();
    ctx->rollback(cp);
    check("a filler taken back");
    // A read edge removed from the front of both its lists shifts the unread
    // ones down: a new edge at either end must still be read.
    const NodeId c = ctx->representative(static_cast<NodeId>(rng() % n));
    if (!ctx->node(c).edges.empty()) {
      const Edge e = ctx->node(c).edges.front();
      const auto& in = ctx->node(e.node).in_edges;
      const auto k = std::find(in.begin(), in.end(), Edge{e.role, c}) - in.begin();
      ctx->remove_edge(c, e.role, e.node, 0, static_cast<std::size_t>(k));
      ctx->add_edge(c, RoleId{0}, root(), DepSet{});
      ctx->add_edge(root(), RoleId{1}, e.node, DepSet{});
      check("edges after a removal");
      ++removals;
    }
    const NodeId a = ctx->representative(static_cast<NodeId>(rng() % n));
    const NodeId b = ctx->representative(static_cast<NodeId>(rng() % n));
    if (a != b && ctx->merge_nodes(a, b, DepSet{})) {
      ++merges;
      check("a merge");
      random_edge();
      check("an edge after a merge");
    }
  }
  EXPECT_GT(merges, 30);
  EXPECT_GT(removals, 30);
}

TEST_F(Rules, transitive_chain_is_joined_at_its_middle_node_once) {
  make_context();
  ctx->role_chains.push_back({r, r, r});
  const NodeId x = root();
  const NodeId y = child(x, r), z = child(y, r);
  const NodeId w = child(z, r);
  EXPECT_FALSE(apply_role_chain_rule(*ctx, x));  // no chain passes through x
  EXPECT_TRUE(apply_role_chain_rule(*ctx, y));
  EXPECT_EQ(ctx->node(x).edges.back(), (Edge{RoleId{0}, z}));
  EXPECT_FALSE(apply_role_chain_rule(*ctx, y));  // nothing new at y
  // At z, the new edge x r z meets z r w as well as y r z does.
  EXPECT_TRUE(apply_role_chain_rule(*ctx, z));
  EXPECT_EQ(ctx->node(w).in_edges.size(), 3u);
  EXPECT_FALSE(apply_role_chain_rule(*ctx, z));
}

TEST_F(Rules, chain_back_to_the_node_adds_a_loop) {
  make_context();
  ctx->role_chains.push_back({r, Role::inverse_of(RoleId{0}), s});
  const NodeId x = root();
  const NodeId y = child(x, r);
  EXPECT_TRUE(apply_role_chain_rule(*ctx, y));
  EXPECT_EQ(ctx->node(x).edges.back(), (Edge{RoleId{1}, x}));
}

TEST_F(Rules, chain_rule_adds_nothing_past_the_deadline) {
  make_context();
  ctx->role_chains.push_back({r, r, r});
  const NodeId x = root();
  const NodeId y = child(x, r);
  child(y, r);
  ctx->deadline = Clock::now() - std::chrono::seconds(1);
  EXPECT_FALSE(apply_role_chain_rule(*ctx, y));
  EXPECT_TRUE(ctx->timed_out);
  EXPECT_EQ(ctx->node(x).edges.size(), 1u);
}

TEST_F(Rules, chain_rule_stops_at_its_pair_budget_and_leaves_the_edges_new) {
  CompletionOptions options;
  options.max_chain_pairs = 2;
  tbox.finish();
  ctx = std::make_unique<TableauContext>(pool, &tbox, nullptr, options);
  ctx->role_chains.push_back({r, r, r});
  const NodeId y = root();
  for (int i = 0; i < 3; ++i) child(y, Role::inverse_of(RoleId{0}));  // x_i r y
  for (int i = 0; i < 3; ++i) child(y, r);                            // y r z_i
  EXPECT_FALSE(apply_role_chain_rule(*ctx, y));
  EXPECT_TRUE(ctx->chain_budget_spent());
  EXPECT_EQ(ctx->node(y).chain_out, 0u);
  EXPECT_EQ(ctx->node(y).chain_in, 0u);
}

// The edges of every node as (from, role, to), sorted.
std::vector<std::tuple<NodeId, std::uint32_t, NodeId>> edge_set(const TableauContext& ctx) {
  std::vector<std::tuple<NodeId, std::uint32_t, NodeId>> out;
  for (NodeId k = 0; k < ctx.graph.size(); ++k)
    for (const Edge& e : ctx.node(k).edges) out.emplace_back(k, e.role.v, e.node);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The rule at every node until none adds an edge.
void close_under_chains(TableauContext& ctx) {
  for (bool changed = true; changed;) {
    changed = false;
    for (NodeId k = 0; k < ctx.graph.size(); ++k) changed |= apply_role_chain_rule(ctx, k);
  }
}

// The closure by joining every two edges until nothing is added.
std::vector<std::tuple<NodeId, std::uint32_t, NodeId>> naive_closure(
    std::vector<std::tuple<NodeId, std::uint32_t, NodeId>> edges, const std::vector<RoleChain>& chains) {
  // Steps over role r from a: (r named: a r b) or (r inverse: b r a).
  auto steps = [&](NodeId a, Role r) {
    std::vector<NodeId> out;
    for (const auto& [f, role, t] : edges) {
      if (role != r.id.v) continue;
      if (r.inverse == 0 && f == a) out.push_back(t);
      if (r.inverse == 1 && t == a) out.push_back(f);
    }
    return out;
  };
  for (bool changed = true; changed;) {
    changed = false;
    std::set<std::tuple<NodeId, std::uint32_t, NodeId>> have(edges.begin(), edges.end());
    std::vector<std::tuple<NodeId, std::uint32_t, NodeId>> found;
    NodeId top = 0;
    for (const auto& [f, role, t] : edges) top = std::max({top, f, t});
    for (const RoleChain& c : chains)
      for (NodeId x = 0; x <= top; ++x)
        for (NodeId y : steps(x, c.first))
          for (NodeId z : steps(y, c.second)) {
            auto e = c.implied.inverse == 0 ? std::tuple{x, c.implied.id.v, z} : std::tuple{z, c.implied.id.v, x};
            if (have.insert(e).second) found.push_back(e);
          }
    changed = !found.empty();
    edges.insert(edges.end(), found.begin(), found.end());
  }
  std::sort(edges.begin(), edges.end());
  return edges;
}

// Random graphs, chains over named and inverse roles, and changes undone by
// a rollback or made by removing joined edges (as merges do): the rule must
// reach the closure that joining every two edges reaches.
TEST_F(Rules, chain_rule_reaches_the_closure_across_rollbacks_and_removals) {
  const Role t = Role::named(RoleId{2});
  const std::vector<RoleChain> chains = {
      {r, r, r}, {r, s, t}, {Role::inverse_of(RoleId{1}), r, t}, {s, t, Role::inverse_of(RoleId{0})}};
  std::mt19937 rng(7);
  int rollbacks_checked = 0, removals_checked = 0;
  for (int round = 0; round < 60; ++round) {
    make_context();
    ctx->role_chains = chains;
    const int n = 3 + static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) root();
    auto random_edge = [&] {
      ctx->add_edge(static_cast<NodeId>(rng() % n), RoleId{static_cast<std::uint32_t>(rng() % 3)},
                    static_cast<NodeId>(rng() % n), DepSet{});
    };
    for (int i = 0; i < n; ++i) random_edge();
    close_under_chains(*ctx);
    ASSERT_EQ(edge_set(*ctx), naive_closure(edge_set(*ctx), chains)) << "round " << round;
    const auto before = edge_set(*ctx);
    const auto cp = ctx->checkpoint();
    for (int i = 0; i < 2; ++i) random_edge();
    close_under_chains(*ctx);
    ASSERT_EQ(edge_set(*ctx), naive_closure(edge_set(*ctx), chains)) << "round " << round;
    ctx->rollback(cp);
    ASSERT_EQ(edge_set(*ctx), before);
    // After the rollback, other new edges must still meet every edge the
    // undone joins had met.
    for (int i = 0; i < 2; ++i) random_edge();
    close_under_chains(*ctx);
    ASSERT_EQ(edge_set(*ctx), naive_closure(edge_set(*ctx), chains)) << "round " << round;
    ++rollbacks_checked;
    // A joined edge removed from the front of a list shifts the new ones
    // down; a merge adds it again at the survivor, here at its own place.
    const NodeId a = static_cast<NodeId>(rng() % n);
    if (ctx->node(a).edges.empty()) continue;
    random_edge();
    const Edge e = ctx->node(a).edges.front();
    const auto& in = ctx->node(e.node).in_edges;
    const auto k = std::find(in.begin(), in.end(), Edge{e.role, a}) - in.begin();
    ctx->remove_edge(a, e.role, e.node, 0, static_cast<std::size_t>(k));
    ctx->add_edge(a, e.role, e.node, DepSet{});
    close_under_chains(*ctx);
    ASSERT_EQ(edge_set(*ctx), naive_closure(edge_set(*ctx), chains)) << "round " << round;
    ++removals_checked;
  }
  EXPECT_EQ(rollbacks_checked, 60);
  EXPECT_GT(removals_checked, 20);
}

TEST_F(Rules, self_adds_a_loop_once_for_named_and_inverse_roles) {
  make_context();
  for (Role role : {r, Role::inverse_of(RoleId{0})}) {
    const NodeId x = root();
    ctx->add_label(x, pool.intern(Self{role}), deps({4}));
    EXPECT_TRUE(apply_self_rule(*ctx, x));
    EXPECT_EQ(ctx->node(x).edges, (std::vector<Edge>{{RoleId{0}, x}}));
    EXPECT_FALSE(apply_self_rule(*ctx, x));
  }
}

TEST_F(Rules, negated_self_with_a_sub_role_loop_is_bottom) {
  RoleHierarchyBuilder builder(2);
  builder.add_edge(RoleId{1}, RoleId{0});
  hierarchy = std::move(builder).build();
  make_context();
  const NodeId x = root();
  ctx->add_edge(x, RoleId{1}, x, DepSet{});
  ctx->add_label(x, pool.intern(Not{pool.intern(Self{r})}), deps({6}));
  EXPECT_TRUE(apply_self_rule(*ctx, x));
  EXPECT_EQ(label_deps(x, bottom), deps({6}));
}

TEST_F(Rules, asymmetry_and_disjointness_see_sub_roles_inverses_and_loops) {
  RoleHierarchyBuilder builder(6);
  builder.add_edge(RoleId{3}, RoleId{2});  // 3 ⊑ 2
  hierarchy = std::move(builder).build();
  make_context();
  ctx->add_inverse_pair(RoleId{2}, RoleId{4});  // 4 = 2⁻
  ctx->add_inverse_pair(RoleId{0}, RoleId{5});  // 5 = 0⁻
  ctx->asymmetric_roles.push_back(RoleId{0});
  ctx->disjoint_role_pairs.push_back({Role::named(RoleId{1}), Role::named(RoleId{2})});
  // Choice 9 is open but made no edge here: the clash does not rest on it.
  ctx->branch_stack = {3, 9};
  auto violated = [&](NodeId from, std::vector<std::pair<RoleId, bool>> edges) {
    const NodeId to = root();
    for (auto [role, forward] : edges) {
      if (forward) ctx->add_edge(from, role, to, DepSet{});
      else ctx->add_edge(to, role, from, DepSet{});
    }
    return apply_role_disjointness_rule(*ctx, from);
  };
  // Asymmetric 0: a loop, both ways, and both ways through its inverse 5.
  const NodeId x = root();
  ctx->add_edge(x, RoleId{0}, x, deps({3}));
  EXPECT_TRUE(apply_role_disjointness_rule(*ctx, x));
  EXPECT_EQ(label_deps(x, bottom), deps({3}));
  EXPECT_FALSE(apply_role_disjointness_rule(*ctx, x)) << "bottom once";
  EXPECT_FALSE(violated(root(), {{RoleId{0}, true}}));
  EXPECT_TRUE(violated(root(), {{RoleId{0}, true}, {RoleId{0}, false}}));
  EXPECT_TRUE(violated(root(), {{RoleId{0}, true}, {RoleId{5}, true}}));
  // Disjoint 1 and 2: opposite directions are no clash; a sub-role and an inverse of 2 are.
  EXPECT_FALSE(violated(root(), {{RoleId{1}, true}, {RoleId{2}, false}}));
  EXPECT_TRUE(violated(root(), {{RoleId{1}, true}, {RoleId{2}, true}}));
  EXPECT_TRUE(violated(root(), {{RoleId{1}, true}, {RoleId{3}, true}}));
  EXPECT_TRUE(violated(root(), {{RoleId{1}, true}, {RoleId{4}, false}}));
  EXPECT_FALSE(violated(root(), {{RoleId{1}, true}, {RoleId{4}, true}}));
}

TEST_F(Rules, blocked_node_gets_no_successor) {
  make_context();
  const ConceptId some = pool.intern(Some{atom(1), r});
  const NodeId x = root();
  const NodeId y = child(x, r);
  const NodeId z = child(y, r);
  for (NodeId n : {x, y, z}) ctx->add_label(n, some, DepSet{});
  for (NodeId n : {y, z}) ctx->add_label(n, atom(1), DepSet{});
  // z's labels and its parent's are subsets of y's and x's... y's parent x has
  // no parent, so the ancestor walk reaches y with parent x: blocked.
  ctx->add_label(x, atom(1), DepSet{});
  EXPECT_TRUE(ctx->is_blocked(z));
  EXPECT_FALSE(apply_some_rule(*ctx, z));
}

}  // namespace
}  // namespace kelmon::completion
