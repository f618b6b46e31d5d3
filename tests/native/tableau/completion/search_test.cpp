// The search on its own: bounds, backjumping, option order and early abandon.
#include <gtest/gtest.h>

#include <algorithm>

#include "kb_fixture.h"
#include "tableau/completion/rules.h"

namespace kelmon::completion {
namespace {

using testing::Kb;
using Tag = SearchOutcome::Tag;

// Each Ai ⊑ Bi ⊔ Ci with both open; `end` holds the clash at the end that
// depends on none of them.
std::string many_independent_disjunctions(
    int n, const std::string& end =
               "SubClassOf(:Z ObjectUnionOf(:Y1 :Y2)) SubClassOf(:Y1 owl:Nothing) SubClassOf(:Y2 owl:Nothing)\n") {
  std::string body = "SubClassOf(:A ObjectIntersectionOf(";
  for (int i = 0; i < n; ++i) body += " :A" + std::to_string(i);
  body += " :Z))\n";
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    body += "SubClassOf(:A" + k + " ObjectUnionOf(:B" + k + " :C" + k + "))\n";
  }
  return body + end;
}

TEST(Search, backjumping_skips_independent_disjunctions) {
  Kb kb(many_independent_disjunctions(40));
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(search(*ctx, 1000).tag, Tag::Clash);
  // Without backjumping this would need 2^40 branches.
  EXPECT_LE(ctx->branch_counter, 45u);
}

TEST(Search, backjumping_skips_independent_disjunctions_past_an_at_most_clash) {
  // The clash at the end: two successors the at-least rule made distinct
  // against room for one. The marks rest on Z's choice only.
  std::string body = many_independent_disjunctions(40);
  body += "SubClassOf(:Y1 ObjectIntersectionOf(ObjectMinCardinality(2 :R :D) ObjectMaxCardinality(1 :R :D)))\n";
  body += "SubClassOf(:Y2 ObjectIntersectionOf(ObjectMinCardinality(3 :R :D) ObjectMaxCardinality(2 :R :D)))\n";
  body += "SubClassOf(:Z ObjectUnionOf(:Y1 :Y2))\n";
  Kb kb(body);
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(search(*ctx, 1000).tag, Tag::Clash);
  EXPECT_LE(ctx->branch_counter, 45u);
}

// A role clash at the end that rests on the last choice only: a pair of roles
// met over one edge. Charged to every open choice, it would send the search
// through all 2^12 combinations of the independent disjunctions before it.
class RoleClashBackjump : public ::testing::TestWithParam<const char*> {};

TEST_P(RoleClashBackjump, skips_independent_disjunctions) {
  Kb kb(many_independent_disjunctions(12, std::string("SubClassOf(:Z ObjectUnionOf(:Y1 :Y2)) "
                                                      "SubClassOf(:Y1 ObjectSomeValuesFrom(:R :D1)) "
                                                      "SubClassOf(:Y2 ObjectSomeValuesFrom(:R :D2))\n") +
                                          GetParam()));
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(search(*ctx, 1000).tag, Tag::Clash);
  EXPECT_LE(ctx->branch_counter, 20u);
}

INSTANTIATE_TEST_SUITE_P(
    Search, RoleClashBackjump,
    ::testing::Values("DisjointObjectProperties(:R :S) SubObjectPropertyOf(:R :S)",
                      "DisjointObjectProperties(:S ObjectInverseOf(:R)) SubObjectPropertyOf(:R :S) "
                      "SymmetricObjectProperty(:R)",
                      "AsymmetricObjectProperty(:R) SubObjectPropertyOf(:R ObjectInverseOf(:R))"));

TEST(Search, a_merged_node_grows_no_successors) {
  Kb kb("SubClassOf(:A ObjectSomeValuesFrom(:R :B))");
  auto ctx = kb.context(false);
  const NodeId a = ctx->add_trailed_node(std::nullopt, std::nullopt);
  const NodeId b = ctx->add_trailed_node(std::nullopt, std::nullopt);
  ctx->add_label(b, kb.atom("A"), DepSet{});
  ASSERT_TRUE(ctx->merge_nodes(b, a, DepSet{}));
  ASSERT_EQ(saturate(*ctx, 10).tag, SaturateOutcome::Tag::Complete);
  // One successor, of the survivor; the merged node has no edges to find it by.
  EXPECT_EQ(ctx->graph.size(), 3u);
  EXPECT_TRUE(ctx->node(b).edges.empty());
  EXPECT_EQ(ctx->node(a).edges.size(), 1u);
}

TEST(Search, depth_zero_is_no_verdict_without_saturation_and_counts_a_cut) {
  Kb kb("SubClassOf(:A owl:Nothing)");
  auto ctx = kb.context_for(kb.atom("A"), false);
  ctx->abandon_state = EarlyAbandon::On;
  ctx->abandon_limit = 10;
  EXPECT_EQ(search(*ctx, 0).tag, Tag::NoVerdict);
  EXPECT_EQ(ctx->depth0_cuts, 1u);
  EXPECT_TRUE(ctx->bound_hit);
  EXPECT_EQ(ctx->node(0).labels.size(), 1u);  // nothing unfolded
}

TEST(Search, passed_deadline_gives_no_verdict_and_sets_timed_out) {
  Kb kb("SubClassOf(:A :B)");
  auto ctx = kb.context_for(kb.atom("A"), false);
  ctx->deadline = Clock::now() - std::chrono::seconds(1);
  EXPECT_EQ(search(*ctx, 10).tag, Tag::NoVerdict);
  EXPECT_TRUE(ctx->timed_out);
}

TEST(Search, depth_one_with_a_needed_choice_is_no_verdict) {
  Kb kb("SubClassOf(:A ObjectUnionOf(:B :C))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(search(*ctx, 1).tag, Tag::NoVerdict);
  EXPECT_TRUE(ctx->bound_hit);
  EXPECT_EQ(search(*ctx, 2).tag, Tag::Sat);
}

// ≤0 R.∃S.B against an R-successor whose S-successor is in B: the successor
// has no ∃S.B label, so only splitting it on the filler finds the clash. With
// no complement known for the filler (the pool grew after it was read), the
// split must still happen.
TEST(Search, at_most_filler_without_a_known_complement_is_still_split_on) {
  Kb kb("SubClassOf(:A ObjectIntersectionOf(ObjectMaxCardinality(0 :R ObjectSomeValuesFrom(:S :B)) "
        "ObjectSomeValuesFrom(:R ObjectIntersectionOf(ObjectSomeValuesFrom(:S owl:Thing) ObjectAllValuesFrom(:S :B)))))");
  for (bool known : {true, false}) {
    auto ctx = kb.context_for(kb.atom("A"), false);
    if (!known) ctx->complements.clear();
    EXPECT_EQ(search(*ctx, 100).tag, Tag::Clash) << known;
  }
}

// The search finds a model without a clash on the way: no option was tried
// and undone.
void expect_sat_without_a_clash(TableauContext& ctx) {
  ctx.options.trace = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(search(ctx, 100).tag, Tag::Sat);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("clash="), std::string::npos) << err;
}

// ≤0 R.D leaves an R-neighbour no choice: it is ¬D, for the reasons of the
// label and the edge. A clash the complement meets below must lead back to
// the choice that brought the at-most label (G is empty, F is a D): only the
// other option of A's disjunction, H, is left.
TEST(Search, at_most_zero_makes_its_neighbours_the_complement_without_a_choice) {
  Kb kb("SubClassOf(:A ObjectIntersectionOf(ObjectMaxCardinality(0 :R :D) ObjectSomeValuesFrom(:R :C)))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(search(*ctx, 10).tag, Tag::Sat);
  EXPECT_EQ(ctx->branch_counter, 0u);
  EXPECT_TRUE(ctx->node(1).has_label(ctx->pool->nnf_not(kb.atom("D"))));

  Kb below("SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:R ObjectUnionOf(:F :G)) "
           "ObjectUnionOf(ObjectMaxCardinality(0 :R :D) :H))) SubClassOf(:F :D) SubClassOf(:G owl:Nothing) "
           "SubClassOf(:H ObjectSomeValuesFrom(:S :K))");
  auto back = below.context_for(below.atom("A"), false);
  EXPECT_EQ(search(*back, 100).tag, Tag::Sat);
  EXPECT_TRUE(back->node(0).has_label(below.atom("H")));
}

// Both options grow a successor; the atom's unfolding also bounds every
// R-neighbour (none is W; all are Y, which A's X one cannot be), so the bare
// at-least goes first and nothing is undone.
TEST(Search, bare_at_least_before_an_atom_that_grows_successors) {
  Kb kb("SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:R :X) "
        "ObjectUnionOf(:D ObjectSomeValuesFrom(:R :Z)))) "
        "SubClassOf(:D ObjectIntersectionOf(ObjectSomeValuesFrom(:R :Y) ObjectMaxCardinality(0 :R :W) "
        "ObjectAllValuesFrom(:R :Y))) DisjointClasses(:X :Y)");
  auto ctx = kb.context_for(kb.atom("A"), false);
  expect_sat_without_a_clash(*ctx);
  EXPECT_FALSE(ctx->node(0).has_label(kb.atom("D")));
}

TEST(Search, disjunction_with_an_operand_present_is_not_branched_on) {
  Kb kb("SubClassOf(:A ObjectIntersectionOf(:B ObjectUnionOf(:B :C)))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(search(*ctx, 10).tag, Tag::Sat);
  EXPECT_EQ(ctx->branch_counter, 0u);
}

TEST(Search, option_whose_negation_is_present_goes_last) {
  Kb kb("SubClassOf(:A ObjectIntersectionOf(ObjectComplementOf(:B) ObjectUnionOf(:B :C)))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(search(*ctx, 10).tag, Tag::Sat);
  EXPECT_TRUE(ctx->node(0).has_label(kb.atom("C")));
  EXPECT_FALSE(ctx->node(0).has_label(kb.atom("B")));
}

// An atom whose definition bounds a data role's values so that, with the
// node's own bound, none of the values the node needs is left: it clashes at
// once, so it is tried last. `Other` bounds as the test class asks; the test
// class is Adult (age ≥ 20) with the choice `Other or Q`.
struct BoundOrderCase {
  const char* name;
  const char* other;  // the other atom's data range
  const char* need;   // what the test class asks of the age
  bool other_last;
};

class BoundOrder : public ::testing::TestWithParam<BoundOrderCase> {};

TEST_P(BoundOrder, atom_that_leaves_no_value_goes_last) {
  const auto& c = GetParam();
  Kb kb(std::string("FunctionalDataProperty(:age) SubDataPropertyOf(:years :age) "
                    "EquivalentClasses(:Adult ObjectIntersectionOf(:P DataAllValuesFrom(:age "
                    "DatatypeRestriction(xsd:integer xsd:minInclusive \"20\"^^xsd:integer)))) "
                    "EquivalentClasses(:Other ObjectIntersectionOf(:P DataAllValuesFrom(:age ") +
        c.other + "))) SubClassOf(:A ObjectIntersectionOf(:Adult " + c.need + " ObjectUnionOf(:Other :Q)))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  // Tried first, the bound atom would clash and be undone.
  expect_sat_without_a_clash(*ctx);
  EXPECT_EQ(ctx->node(0).has_label(kb.atom("Q")), c.other_last);
  EXPECT_EQ(ctx->node(0).has_label(kb.atom("Other")), !c.other_last);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundOrder,
    ::testing::Values(
        BoundOrderCase{"disjoint_bounds_one_value", "DatatypeRestriction(xsd:integer xsd:maxExclusive \"10\"^^xsd:integer)",
                       "DataMinCardinality(1 :age)", true},
        BoundOrderCase{"value_through_a_sub_property",
                       "DatatypeRestriction(xsd:integer xsd:maxExclusive \"10\"^^xsd:integer)",
                       "DataMinCardinality(1 :years)", true},
        BoundOrderCase{"complement_of_the_bound",
                       "DataComplementOf(DatatypeRestriction(xsd:integer xsd:minInclusive \"20\"^^xsd:integer))",
                       "DataMinCardinality(1 :age)", true},
        BoundOrderCase{"overlapping_bounds", "DatatypeRestriction(xsd:integer xsd:minInclusive \"10\"^^xsd:integer)",
                       "DataMinCardinality(1 :age)", false},
        BoundOrderCase{"no_value_needed", "DatatypeRestriction(xsd:integer xsd:maxExclusive \"10\"^^xsd:integer)",
                       "owl:Thing", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Search, clash_outside_the_branch_returns_its_own_set) {
  Kb kb("SubClassOf(:A ObjectUnionOf(:B :C))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  ASSERT_EQ(saturate(*ctx, 10).tag, SaturateOutcome::Tag::Complete);
  // A clash that no branch caused: Bottom with the open set {77}.
  const std::uint32_t outer[] = {77};
  ctx->add_label(0, *kb.pool.bottom_id(), outer);
  const auto r = branch(*ctx, 5, 0, {kb.atom("B"), kb.atom("C")}, DepSet{});
  EXPECT_EQ(r.tag, Tag::Clash);
  EXPECT_EQ(r.deps, DepSet::from_slice(outer));
  EXPECT_EQ(ctx->branch_counter, 1u);
}

TEST(Search, every_option_failing_gives_union_without_the_branch_id) {
  Kb kb("SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B owl:Nothing) SubClassOf(:C owl:Nothing)");
  auto ctx = kb.context_for(kb.atom("A"), false);
  const auto r = search(*ctx, 10);
  EXPECT_EQ(r.tag, Tag::Clash);
  EXPECT_TRUE(r.deps.empty());
}

TEST(Search, branch_over_no_options_is_an_empty_clash) {
  Kb kb("SubClassOf(:A :B)");
  auto ctx = kb.context_for(kb.atom("A"), false);
  const auto r = branch(*ctx, 5, 0, {}, DepSet{});
  EXPECT_EQ(r.tag, Tag::Clash);
  EXPECT_TRUE(r.deps.empty());
  EXPECT_TRUE(ctx->branch_stack.empty());
}

TEST(Search, no_verdict_option_with_clashing_others_is_no_verdict) {
  // B needs a further choice (cut at depth 0), C clashes through the branch.
  Kb kb("SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:C owl:Nothing) SubClassOf(:B ObjectUnionOf(:D :E))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(search(*ctx, 2).tag, Tag::NoVerdict);
}

TEST(Search, early_abandon_stops_every_later_search) {
  Kb kb(many_independent_disjunctions(6));
  auto ctx = kb.context_for(kb.atom("A"), false);
  ctx->abandon_state = EarlyAbandon::On;
  ctx->abandon_limit = 1;
  EXPECT_EQ(search(*ctx, 2).tag, Tag::NoVerdict);
  EXPECT_EQ(ctx->abandon_state, EarlyAbandon::Abandoned);
  const auto branches = ctx->branch_counter;
  EXPECT_EQ(search(*ctx, 100).tag, Tag::NoVerdict);
  EXPECT_EQ(ctx->branch_counter, branches);
}

TEST(Search, abandon_limit_zero_never_triggers) {
  Kb kb(many_independent_disjunctions(3));
  auto ctx = kb.context_for(kb.atom("A"), false);
  ctx->abandon_state = EarlyAbandon::On;
  ctx->abandon_limit = 0;
  for (int i = 0; i < 5; ++i) search(*ctx, 0);
  EXPECT_EQ(ctx->abandon_state, EarlyAbandon::On);
  EXPECT_EQ(search(*ctx, 100).tag, Tag::Clash);
}

TEST(Search, long_existential_chain_is_not_cut_by_the_pass_cap) {
  // One new level per pass: only passes that add nothing count toward the cap.
  std::string body;
  for (int i = 1; i <= 5000; ++i)
    body += "SubClassOf(:A" + std::to_string(i) + " ObjectSomeValuesFrom(:R :A" + std::to_string(i + 1) + "))\n";
  Kb kb(body);
  auto ctx = kb.context_for(kb.atom("A1"), false);
  EXPECT_EQ(search(*ctx, 100).tag, Tag::Sat);
  EXPECT_EQ(ctx->graph.size(), 5001u);
  EXPECT_FALSE(ctx->bound_hit);
}

TEST(Search, saturation_cap_sets_bound_hit_without_timing_out) {
  Kb kb("SubClassOf(:A ObjectSomeValuesFrom(:R :B))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  EXPECT_EQ(saturate(*ctx, 0).tag, SaturateOutcome::Tag::Exhausted);
  EXPECT_TRUE(ctx->bound_hit);
  EXPECT_FALSE(ctx->timed_out);
}

// Skipping the split for want of a complement could report a model that
// breaks the at-most: the complement is made instead, and the answer stays.
TEST(Search, choose_rule_makes_a_missing_complement) {
  Kb kb("SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:R :B) ObjectSomeValuesFrom(:R :C) "
        "ObjectMaxCardinality(1 :R :D)))");
  auto ctx = kb.context_for(kb.atom("A"), false);
  ctx->complements.clear();
  EXPECT_EQ(search(*ctx, 10).tag, Tag::Sat);
  EXPECT_GT(ctx->branch_counter, 0u);
  EXPECT_TRUE(ctx->complements.contains(kb.atom("D")));
}

TEST(Search, negative_literals) {
  ConceptPool pool;
  const ConceptId a = pool.intern(Atomic{ClassId{0}}), b = pool.intern(Atomic{ClassId{1}});
  const ConceptId na = pool.intern(Not{a}), nb = pool.intern(Not{b});
  EXPECT_TRUE(is_negative_literal(pool, na));
  EXPECT_TRUE(is_negative_literal(pool, pool.mk_and({na, nb})));
  EXPECT_FALSE(is_negative_literal(pool, pool.mk_and({na, b})));
  EXPECT_FALSE(is_negative_literal(pool, a));
}

// The three existential conjuncts of A's definition interned in every order:
// the merge choice must not depend on which pair comes first.
class MergeChoiceOrder : public ::testing::TestWithParam<int> {};

TEST_P(MergeChoiceOrder, finds_the_one_good_merge) {
  InternalOntology o;
  auto cls = [&](const char* n) { return o.concepts.intern(Atomic{o.vocabulary.classes.intern(n)}); };
  const Role r = Role::named(o.vocabulary.roles.intern("R"));
  const Role s = Role::named(o.vocabulary.roles.intern("S"));
  const ConceptId a = cls("A"), b = cls("B"), e2 = cls("E2"), e3 = cls("E3");
  const ConceptId not_b = o.concepts.intern(Not{b});
  std::vector<std::function<ConceptId()>> makers = {
      [&] { return o.concepts.intern(Some{o.concepts.intern(All{b, s}), r}); },
      [&] { return o.concepts.intern(Some{o.concepts.mk_and({e2, o.concepts.intern(Some{not_b, s})}), r}); },
      [&] { return o.concepts.intern(Some{o.concepts.mk_and({e3, o.concepts.intern(Some{not_b, s})}), r}); },
  };
  std::vector<int> order = {0, 1, 2};
  for (int i = 0; i < GetParam(); ++i) std::next_permutation(order.begin(), order.end());
  std::vector<ConceptId> somes(3);
  for (int i : order) somes[i] = makers[i]();
  const ConceptId at_most = o.concepts.intern(Max{2, o.concepts.intern(Top{}), r});
  o.axioms.push_back(SubClassOf{a, o.concepts.mk_and({at_most, somes[0], somes[1], somes[2]})});
  Kb kb(std::move(o));
  for (bool anywhere : {false, true}) {
    auto ctx = kb.context_for(kb.pool.intern(Atomic{ClassId{0}}), anywhere);
    EXPECT_EQ(search(*ctx, 100).tag, Tag::Sat) << "order " << GetParam() << " anywhere " << anywhere;
  }
}

INSTANTIATE_TEST_SUITE_P(AllOrders, MergeChoiceOrder, ::testing::Range(0, 6));

// Every person has one father and one mother and at most two parents; parents
// of two or of four children are defined classes. With inverse roles, blocking
// needs equal labels: the search must not grow four fresh children per person,
// hang a predecessor below its own successor when a new father merges with
// it, or grow successors before a node's choices are made. A small model
// exists; the deadline only keeps a regression from hanging the suite.
TEST(Search, ancestry_with_defined_parent_classes_ends_in_a_small_model) {
  Kb kb(
      "DisjointUnion(:Person :Male :Female)"
      "SubClassOf(:Person ObjectExactCardinality(1 :hasFather owl:Thing))"
      "SubClassOf(:Person ObjectExactCardinality(1 :hasMother owl:Thing))"
      "SubClassOf(:Person ObjectMaxCardinality(2 :hasParent owl:Thing))"
      "SubObjectPropertyOf(:hasFather :hasParent) SubObjectPropertyOf(:hasMother :hasParent)"
      "ObjectPropertyRange(:hasFather :Male) ObjectPropertyRange(:hasMother :Female)"
      "ObjectPropertyRange(:hasParent :Person) InverseObjectProperties(:hasChild :hasParent)"
      "EquivalentClasses(:ParentOfTwo ObjectMinCardinality(2 :hasChild owl:Thing))"
      "EquivalentClasses(:ParentOfFour ObjectMinCardinality(4 :hasChild owl:Thing))");
  for (bool anywhere : {false, true}) {
    auto ctx = kb.context_for(kb.atom("Person"), anywhere);
    ctx->deadline = Clock::now() + std::chrono::seconds(10);
    EXPECT_EQ(search(*ctx, 1000).tag, Tag::Sat) << "anywhere " << anywhere;
    EXPECT_LT(ctx->graph.size(), 100u) << "anywhere " << anywhere;
  }
}

// n relatives in one clique of a symmetric transitive role, each made one of
// two kinds by a choice; `closing` denies the last one to the first, which
// only the closure links.
std::string relatives(int n, bool closing) {
  std::string body =
      "SymmetricObjectProperty(:rel) TransitiveObjectProperty(:rel)"
      "SubClassOf(:Person ObjectUnionOf(:Man :Woman)) DisjointClasses(:Man :Woman)"
      "SubClassOf(:Man ObjectAllValuesFrom(:rel :Person)) SubClassOf(:Woman ObjectAllValuesFrom(:rel :Person))\n";
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    body += "ClassAssertion(:Person :p" + k + ")\n";
    if (i + 1 < n) body += "ObjectPropertyAssertion(:rel :p" + k + " :p" + std::to_string(i + 1) + ")\n";
  }
  if (closing)
    body += "ClassAssertion(:Last :p" + std::to_string(n - 1) +
            ") ClassAssertion(ObjectAllValuesFrom(:rel ObjectComplementOf(:Last)) :p0)\n";
  return body;
}

// The work budget ends a search that neither the node limit nor the chain-pair
// budget ends (joined cliques spend few pairs): undecided with a small budget,
// never a verdict, and the same search decides with an ample one.
struct WorkBudgetRow {
  bool closing;
  bool cliques;
  std::uint64_t max_work;
  Tag expected;
};

class WorkBudget : public ::testing::TestWithParam<WorkBudgetRow> {};

TEST_P(WorkBudget, ends_the_search_undecided_or_lets_it_decide) {
  const WorkBudgetRow row = GetParam();
  Kb kb(relatives(40, row.closing));
  auto ctx = kb.context(false);
  ctx->options.clique_joining = row.cliques;
  ctx->options.max_nodes = 0;
  ctx->options.max_chain_pairs = 0;
  ctx->options.max_work = row.max_work;
  EXPECT_EQ(search(*ctx, 100'000).tag, row.expected);
  if (row.expected == Tag::NodeLimit) {
    EXPECT_TRUE(ctx->work_spent());
    // A step may overrun: one rule call, at most the whole closure of 40.
    EXPECT_LE(ctx->work, row.max_work + 4 * 40 * 40);
  } else {
    EXPECT_FALSE(ctx->work_spent());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Search, WorkBudget,
    ::testing::Values(WorkBudgetRow{false, true, 200, Tag::NodeLimit}, WorkBudgetRow{true, true, 200, Tag::NodeLimit},
                      WorkBudgetRow{false, false, 200, Tag::NodeLimit},
                      WorkBudgetRow{true, false, 200, Tag::NodeLimit},
                      WorkBudgetRow{false, true, 10'000'000, Tag::Sat}, WorkBudgetRow{true, true, 10'000'000, Tag::Clash},
                      WorkBudgetRow{false, false, 10'000'000, Tag::Sat}, WorkBudgetRow{true, false, 10'000'000, Tag::Clash},
                      WorkBudgetRow{false, true, 0, Tag::Sat}, WorkBudgetRow{true, true, 0, Tag::Clash}));

// Each rule application counts, whatever it adds: a search that adds nothing
// new still spends work on every pass over its dirty nodes.
TEST(Search, work_grows_with_the_clique_and_counts_every_step) {
  std::uint64_t spent[2] = {};
  for (int i = 0; i < 2; ++i) {
    Kb kb(relatives(i == 0 ? 10 : 40, false));
    auto ctx = kb.context(false);
    ctx->options.clique_joining = true;
    ctx->options.max_work = 0;
    ASSERT_EQ(search(*ctx, 100'000).tag, Tag::Sat);
    std::uint64_t edges = 0, labels = 0;
    for (NodeId x = 0; x < ctx->graph.size(); ++x) edges += ctx->node(x).edges.size(), labels += ctx->node(x).labels.size();
    // Every edge and label added, every chain pair, and the rule calls besides.
    EXPECT_GT(ctx->work, edges + labels + ctx->chain_pairs);
    spent[i] = ctx->work;
  }
  EXPECT_GT(spent[1], 4 * spent[0]);
}

}  // namespace
}  // namespace kelmon::completion
