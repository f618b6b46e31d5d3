// Clauses fired for one new fact bind the variable it pins to the fact's
// node: whatever a new label or edge makes hold must still be derived, with
// only the new facts' items drained.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "core/role_hierarchy.h"
#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::link;
using hyper_testing::ra;

// The root with five children over role 1, nothing queued, draining only what comes next.
HyperEngine star(const std::vector<DlClause>& clauses, std::vector<std::uint32_t>& kids) {
  HyperEngine e(clauses, 0, plain_options());
  e.incremental_fixpoint = true;
  for (int i = 0; i < 5; ++i) {
    kids.push_back(e.new_node());
    link(e, 1, 0, kids.back());
  }
  e.queue.clear();
  return e;
}

// A label arriving at one of many neighbours fires the clauses that read it
// there at the neighbour's predecessor. Labels arrive in steps, each drained
// before the next: (child, class).
struct NeighbourLabelCase {
  const char* name;
  std::vector<DlClause> clauses;
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> steps;
  bool fires;
};

class NeighbourLabel : public ::testing::TestWithParam<NeighbourLabelCase> {};

TEST_P(NeighbourLabel, FiresAtThePredecessor) {
  const NeighbourLabelCase& c = GetParam();
  std::vector<std::uint32_t> kids;
  HyperEngine e = star(c.clauses, kids);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    for (const auto& [kid, cls] : c.steps[i]) e.add_label(kids[kid], cls, LevelMask{});
    ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
    const bool last = i + 1 == c.steps.size();
    EXPECT_EQ(e.nodes[0].has_label(9), c.fires && last) << "after step " << i;
  }
}

// Two children with class 8, one of them also 7 and the other 6; 8 arrives last at the one with 6.
std::vector<DlClause> same_class_twice(std::uint32_t at_y, std::uint32_t at_z) {
  return {{{ra(0, 1, 1), ra(0, 2, 1), ca(8, 1), ca(8, 2), ca(at_y, 1), ca(at_z, 2)}, {ca(9, 0)}}};
}
const std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> kSameClassSteps{{{1, 7}, {1, 8}, {3, 6}},
                                                                                        {{3, 8}}};

INSTANTIATE_TEST_SUITE_P(
    FactPin, NeighbourLabel,
    ::testing::Values(
        NeighbourLabelCase{"OneNeighbour", {{{ra(0, 1, 1), ca(7, 1)}, {ca(9, 0)}}}, {{{1, 7}}}, true},
        NeighbourLabelCase{"OtherRole", {{{ra(0, 1, 2), ca(7, 1)}, {ca(9, 0)}}}, {{{1, 7}}}, false},
        // The later label completes a binding whose other variable an earlier label settled.
        NeighbourLabelCase{"TwoNeighbours",
                           {{{ra(0, 1, 1), ra(0, 2, 1), ca(7, 1), ca(8, 2)}, {ca(9, 0)}}},
                           {{{1, 7}}, {{3, 8}}},
                           true},
        // The same class at two variables: either may be the one the new label binds.
        NeighbourLabelCase{"SameClassTwice", same_class_twice(7, 6), kSameClassSteps, true},
        NeighbourLabelCase{"SameClassTwiceMirrored", same_class_twice(6, 7), kSameClassSteps, true},
        NeighbourLabelCase{"NeedsBoth", {{{ra(0, 1, 1), ca(7, 1), ca(8, 1)}, {ca(9, 0)}}}, {{{1, 7}, {3, 8}}}, false}),
    [](const ::testing::TestParamInfo<NeighbourLabelCase>& info) { return info.param.name; });

// A label arriving at the root completes bodies centred at its children,
// which reach the root back over their in-edge: the clause fires at each
// child, not only at the root's own predecessors (it has none). `kids_with`:
// the classes the children 0..4 hold before; `labelled`: which end with 9.
struct ParentLabelCase {
  const char* name;
  std::vector<DlClause> clauses;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> kids_with;
  std::vector<bool> labelled;
};

class ParentLabel : public ::testing::TestWithParam<ParentLabelCase> {};

TEST_P(ParentLabel, FiresAtTheChildren) {
  const ParentLabelCase& c = GetParam();
  std::vector<std::uint32_t> kids;
  HyperEngine e = star(c.clauses, kids);
  for (const auto& [kid, cls] : c.kids_with) e.add_label(kids[kid], cls, LevelMask{});
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  e.add_label(0, 7, LevelMask{});
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(e.nodes[kids[i]].has_label(9), c.labelled[i]) << "child " << i;
  EXPECT_FALSE(e.nodes[0].has_label(9));
}

INSTANTIATE_TEST_SUITE_P(
    FactPin, ParentLabel,
    ::testing::Values(
        ParentLabelCase{"EveryChild", {{{ra(0, 1, 1, true), ca(7, 1)}, {ca(9, 0)}}}, {}, {true, true, true, true, true}},
        // A class at the child's centre too: only the children that hold it.
        ParentLabelCase{"CentredAtTheChild",
                        {{{ca(6, 0), ra(0, 1, 1, true), ca(7, 1)}, {ca(9, 0)}}},
                        {{1, 6}, {4, 6}},
                        {false, true, false, false, true}},
        ParentLabelCase{"OtherRole", {{{ra(0, 1, 2, true), ca(7, 1)}, {ca(9, 0)}}}, {}, {false, false, false, false, false}},
        // Walked forwards the atom needs an edge from the child to the root: none.
        ParentLabelCase{"ForwardAtom", {{{ra(0, 1, 1), ca(7, 1)}, {ca(9, 0)}}}, {}, {false, false, false, false, false}}),
    [](const ::testing::TestParamInfo<ParentLabelCase>& info) { return info.param.name; });

// A new edge from the root fires the clauses over its role; `labelled`: the
// node that must end with class 9 (a child index, or 5 for the root, 6 for
// the new edge's target).
struct NewEdgeCase {
  const char* name;
  std::vector<DlClause> clauses;
  bool inverse_edge;  // the edge runs from the new node to the root
  bool loop;          // the edge runs from the root to itself
  std::uint32_t labelled;
};

class NewEdge : public ::testing::TestWithParam<NewEdgeCase> {};

TEST_P(NewEdge, DerivesWhatTheEdgeCompletes) {
  const NewEdgeCase& c = GetParam();
  std::vector<std::uint32_t> kids;
  HyperEngine e = star(c.clauses, kids);
  // Roles 0..1 with 1 ⊑ 0.
  RoleHierarchyBuilder b(2);
  b.add_edge(RoleId{1}, RoleId{0});
  e = HyperEngine::with_role_hierarchy(std::move(e), std::make_shared<const RoleHierarchy>(std::move(b).build()));
  e.add_label(kids[3], 7, LevelMask{});
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  const std::uint32_t fresh = e.new_node();
  e.queue.clear();
  const std::uint32_t target = c.loop ? 0 : fresh;
  const Binding to{{1, target}};
  ASSERT_EQ(e.apply_head_atom(ra(0, 1, 1, c.inverse_edge), 0, to, LevelMask{}), ApplyResult::Changed);
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  const std::uint32_t want = c.labelled == 5 ? 0 : c.labelled == 6 ? fresh : kids[c.labelled];
  EXPECT_TRUE(e.nodes[want].has_label(9));
}

INSTANTIATE_TEST_SUITE_P(
    FactPin, NewEdge,
    ::testing::Values(
        NewEdgeCase{"Forward", {{{ra(0, 1, 1)}, {ca(9, 1)}}}, false, false, 6},
        NewEdgeCase{"ThroughASubRole", {{{ra(0, 1, 0)}, {ca(9, 1)}}}, false, false, 6},
        // The atom walks the edge from its far end: the root is the new instance's y.
        NewEdgeCase{"InverseAtom", {{{ra(0, 1, 1, true)}, {ca(9, 1)}}}, false, false, 5},
        // The edge runs new node → root: the root is the far end the clause labels.
        NewEdgeCase{"InverseEdge", {{{ra(0, 1, 1)}, {ca(9, 1)}}}, true, false, 5},
        NewEdgeCase{"Loop", {{{ra(0, 1, 1)}, {ca(9, 1)}}}, false, true, 5},
        // Two atoms over the role: the new edge completes a binding through the other one.
        NewEdgeCase{"TwoAtoms", {{{ra(0, 1, 1), ra(0, 2, 1), ca(7, 1)}, {ca(9, 2)}}}, false, false, 6},
        NewEdgeCase{"TwoAtomsOtherWay", {{{ra(0, 1, 1), ra(0, 2, 1), ca(7, 2)}, {ca(9, 1)}}}, false, false, 6}),
    [](const ::testing::TestParamInfo<NewEdgeCase>& info) { return info.param.name; });

// A new edge to a successor also completes bodies centred at its far end:
// at the successor when the edge runs from it to the root (made over the
// inverse), and at either end through a symmetric role. Roles 0..1 with
// 1 ⊑ 0; the root's other children are there but not drained.
struct FarEndCase {
  const char* name;
  std::vector<DlClause> clauses;
  bool symmetric;   // role 0 is symmetric
  std::uint32_t dir;  // the successor is made over role 1 (0) or its inverse (1)
  bool root_labelled, successor_labelled;
};

class FarEnd : public ::testing::TestWithParam<FarEndCase> {};

TEST_P(FarEnd, DerivesAtBothEnds) {
  const FarEndCase& c = GetParam();
  std::vector<std::uint32_t> kids;
  HyperEngine e = star(c.clauses, kids);
  RoleHierarchyBuilder b(2);
  b.add_edge(RoleId{1}, RoleId{0});
  if (c.symmetric) b.mark_symmetric(RoleId{0});
  e = HyperEngine::with_role_hierarchy(std::move(e), std::make_shared<const RoleHierarchy>(std::move(b).build()));
  e.queue.clear();
  ASSERT_EQ(e.apply_head_atom(hyper_testing::ea(8, 0, 1, c.dir == 1), 0, Binding{}, LevelMask{}), ApplyResult::Changed);
  const auto fresh = static_cast<std::uint32_t>(e.nodes.size() - 1);
  ASSERT_TRUE(e.nodes[fresh].has_label(8));
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  EXPECT_EQ(e.nodes[0].has_label(9), c.root_labelled);
  EXPECT_EQ(e.nodes[fresh].has_label(9), c.successor_labelled);
}

INSTANTIATE_TEST_SUITE_P(
    FactPin, FarEnd,
    ::testing::Values(
        // R1(fresh, root): the body centred at fresh binds its y to the root.
        FarEndCase{"InverseLabelsY", {{{ra(0, 1, 1)}, {ca(9, 1)}}}, false, 1, true, false},
        // The root is a centre too, over its edges to the children.
        FarEndCase{"InverseLabelsCentre", {{{ra(0, 1, 1)}, {ca(9, 0)}}}, false, 1, true, true},
        FarEndCase{"InverseThroughSuperRole", {{{ra(0, 1, 0)}, {ca(9, 1)}}}, false, 1, true, false},
        // Forwards the centre is the root: R1(fresh, root) does not hold.
        FarEndCase{"ForwardLabelsY", {{{ra(0, 1, 1)}, {ca(9, 1)}}}, false, 0, false, true},
        FarEndCase{"SymmetricForward", {{{ra(0, 1, 0)}, {ca(9, 1)}}}, true, 0, true, true},
        FarEndCase{"SymmetricInverse", {{{ra(0, 1, 0)}, {ca(9, 1)}}}, true, 1, true, true},
        FarEndCase{"SymmetricLabelsCentre", {{{ra(0, 1, 0)}, {ca(9, 0)}}}, true, 0, true, true},
        // The sub-role itself is not symmetric: only its super-role goes both ways.
        FarEndCase{"SymmetricSuperOnly", {{{ra(0, 1, 1)}, {ca(9, 1)}}}, true, 0, false, true}),
    [](const ::testing::TestParamInfo<FarEndCase>& info) { return info.param.name; });

// A new edge completes bodies of two role atoms, x to y then y to z, as
// either atom: R1(x,y) ∧ R2(y,z) → C9(x) and → C8(z). Three nodes p, q, w;
// roles 0..3 with 3 ⊑ 2 and 3 symmetric. `before`: edges in place (role,
// from, to); the new one is made at `from` over `role`, inverse or not, to
// `to`. `x9`, `z8`: the nodes that must end with the class (empty: none may).
struct ChainEdgeCase {
  const char* name;
  std::uint32_t first_role, second_role;
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> before;
  std::uint32_t role, from, to;
  bool inverse;
  std::vector<std::uint32_t> x9, z8;
  bool second_inverse = false;  // the second atom is R2⁻(y,z)
};

class ChainEdge : public ::testing::TestWithParam<ChainEdgeCase> {};

TEST_P(ChainEdge, FindsEveryBindingThroughTheEdge) {
  const ChainEdgeCase& c = GetParam();
  const std::vector<DlClause> clauses{{{ra(0, 1, c.first_role), ra(1, 2, c.second_role, c.second_inverse)}, {ca(9, 0)}},
                                      {{ra(0, 1, c.first_role), ra(1, 2, c.second_role, c.second_inverse)},
                                       {ca(8, 2)}}};
  HyperEngine e(clauses, 0, plain_options());
  e.incremental_fixpoint = true;
  // No pass over the whole graph at the end: only the edge's own firings count.
  e.reseed_verify = false;
  RoleHierarchyBuilder b(4);
  b.add_edge(RoleId{3}, RoleId{2});
  b.mark_symmetric(RoleId{3});
  e = HyperEngine::with_role_hierarchy(std::move(e), std::make_shared<const RoleHierarchy>(std::move(b).build()));
  const std::vector<std::uint32_t> n{e.new_node(), e.new_node(), e.new_node()};
  for (const auto& [role, s, t] : c.before) link(e, role, n[s], n[t]);
  e.queue.clear();
  const Binding to{{1, n[c.to]}};
  ASSERT_EQ(e.apply_head_atom(ra(0, 1, c.role, c.inverse), n[c.from], to, LevelMask{}), ApplyResult::Changed);
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const bool x9 = std::find(c.x9.begin(), c.x9.end(), i) != c.x9.end();
    const bool z8 = std::find(c.z8.begin(), c.z8.end(), i) != c.z8.end();
    if (x9 || c.x9.empty()) {
      EXPECT_EQ(e.nodes[n[i]].has_label(9), x9) << "node " << i;
    }
    if (z8 || c.z8.empty()) {
      EXPECT_EQ(e.nodes[n[i]].has_label(8), z8) << "node " << i;
    }
  }
}

constexpr std::uint32_t P = 0, Q = 1, W = 2;

INSTANTIATE_TEST_SUITE_P(
    FactPin, ChainEdge,
    ::testing::Values(
        ChainEdgeCase{"NewFirstLink", 1, 2, {{2, Q, W}}, 1, P, Q, false, {P}, {W}},
        ChainEdgeCase{"NewSecondLink", 1, 2, {{1, P, Q}}, 2, Q, W, false, {P}, {W}},
        // Made from its far end over the inverse: the edge runs p → q all the same.
        ChainEdgeCase{"NewFirstLinkInverse", 1, 2, {{2, Q, W}}, 1, Q, P, true, {P}, {W}},
        ChainEdgeCase{"NewSecondLinkInverse", 1, 2, {{1, P, Q}}, 2, W, Q, true, {P}, {W}},
        // A symmetric sub-role edge w → q stands for R2(q,w), read against its direction.
        ChainEdgeCase{"SymmetricSecondLink", 1, 2, {{1, P, Q}}, 3, W, Q, false, {P}, {W}},
        ChainEdgeCase{"SymmetricFirstLink", 2, 1, {{1, Q, W}}, 3, Q, P, false, {P}, {W}},
        ChainEdgeCase{"SymmetricFirstLinkInverse", 2, 1, {{1, Q, W}}, 3, P, Q, true, {P}, {W}},
        // One role both times: the new edge p → q is the first link of p → q → w
        // and the second of w → p → q.
        ChainEdgeCase{"SameRoleBothPositions", 1, 1, {{1, Q, W}, {1, W, P}}, 1, P, Q, false, {P, W}, {W, Q}},
        // R2⁻(y,z) is an R2-edge from z to y.
        ChainEdgeCase{"InverseSecondAtom", 1, 2, {{1, P, Q}}, 2, W, Q, false, {P}, {W}, true},
        // The chain comes back to its centre over the new edge, read from its far
        // end: p → q over R1, then R2(p,q) walked back from q.
        ChainEdgeCase{"InverseSecondBackToCentre", 1, 2, {{1, P, Q}}, 2, P, Q, false, {P}, {P}, true},
        ChainEdgeCase{"SymmetricBackToCentre", 1, 2, {{1, P, Q}}, 3, P, Q, false, {P}, {P}},
        // Both links are the new loop.
        ChainEdgeCase{"Loop", 1, 1, {}, 1, Q, Q, false, {Q}, {Q}},
        // R2 runs w → q, not q → w, and the sub-role is not symmetric backwards for R1.
        ChainEdgeCase{"WrongWay", 1, 2, {{2, W, Q}}, 1, P, Q, false, {}, {}},
        ChainEdgeCase{"WrongWayFirst", 1, 2, {{2, Q, W}}, 1, Q, P, false, {}, {}}),
    [](const ::testing::TestParamInfo<ChainEdgeCase>& info) { return info.param.name; });

// A fact arriving two or more role atoms out from a body's centre: the
// clause fires at every centre its body reaches back to along the edges,
// with no pass over the whole graph. The root starts a path of edges
// (role, stored from the far end); every fact is in place but the last,
// which arrives through an item and is drained alone: the class 7 at the
// path's end (`last_edge` -1), or the edge at that position.
struct DeepFactCase {
  const char* name;
  DlClause clause;
  std::vector<std::pair<std::uint32_t, bool>> path;
  int last_edge;
  bool fires;
};

class DeepFact : public ::testing::TestWithParam<DeepFactCase> {};

TEST_P(DeepFact, FiresAtTheCentre) {
  const DeepFactCase& c = GetParam();
  const std::vector<DlClause> clauses{c.clause};
  HyperEngine e(clauses, 0, plain_options());
  e.incremental_fixpoint = true;
  e.reseed_verify = false;
  std::vector<std::uint32_t> path{0};
  for (std::size_t i = 0; i < c.path.size(); ++i) path.push_back(e.new_node());
  auto edge = [&](std::size_t i) {
    const auto [role, backwards] = c.path[i];
    return std::pair{backwards ? path[i + 1] : path[i], backwards ? path[i] : path[i + 1]};
  };
  for (std::size_t i = 0; i < c.path.size(); ++i)
    if (static_cast<int>(i) != c.last_edge) link(e, c.path[i].first, edge(i).first, edge(i).second);
  e.nodes.mut(0).insert_label(5, LevelMask{});
  if (c.last_edge >= 0) e.nodes.mut(path.back()).insert_label(7, LevelMask{});
  e.queue.clear();
  if (c.last_edge < 0) {
    e.add_label(path.back(), 7, LevelMask{});
  } else {
    const auto [from, to] = edge(static_cast<std::size_t>(c.last_edge));
    const Binding bound{{1, to}};
    ASSERT_EQ(e.apply_head_atom(ra(0, 1, c.path[c.last_edge].first), from, bound, LevelMask{}), ApplyResult::Changed);
  }
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  EXPECT_EQ(e.nodes[0].has_label(9), c.fires);
  for (std::size_t i = 1; i < path.size(); ++i) EXPECT_FALSE(e.nodes[path[i]].has_label(9)) << "node " << i;
}

// C(0) ∧ R1(0,1) ∧ R2(1,2) ∧ R3(2,3) ∧ D(3) → E(0), the atoms given as `inverse`.
DlClause three_out(bool inverse_middle) {
  return {{ca(5, 0), ra(0, 1, 1), ra(1, 2, 2, inverse_middle), ra(2, 3, 3), ca(7, 3)}, {ca(9, 0)}};
}

// A path of nine role-1 edges: wider than a plan the matcher may bind.
DlClause nine_out() {
  DlClause c{{ca(5, 0)}, {ca(9, 0)}};
  for (std::uint32_t v = 0; v < 9; ++v) c.body.push_back(ra(v, v + 1, 1));
  c.body.push_back(ca(7, 9));
  return c;
}

const std::vector<std::pair<std::uint32_t, bool>> kThreeOut{{1, false}, {2, false}, {3, false}};
const std::vector<std::pair<std::uint32_t, bool>> kNineOut(9, {1, false});

INSTANTIATE_TEST_SUITE_P(
    FactPin, DeepFact,
    ::testing::Values(
        DeepFactCase{"ClassThreeOut", three_out(false), kThreeOut, -1, true},
        DeepFactCase{"EdgeOneOut", three_out(false), kThreeOut, 1, true},
        DeepFactCase{"EdgeTwoOut", three_out(false), kThreeOut, 2, true},
        // R2⁻(1,2) is an R2-edge from the far node back to the near one.
        DeepFactCase{"InverseAtom", three_out(true), {{1, false}, {2, true}, {3, false}}, -1, true},
        DeepFactCase{"InverseAtomEdge", three_out(true), {{1, false}, {2, true}, {3, false}}, 1, true},
        // The middle edge runs the wrong way for R2: no match, nothing fires.
        DeepFactCase{"WrongWay", three_out(false), {{1, false}, {2, true}, {3, false}}, -1, false},
        DeepFactCase{"OtherRole", three_out(false), {{1, false}, {4, false}, {3, false}}, -1, false},
        DeepFactCase{"ClassNineOut", nine_out(), kNineOut, -1, true},
        DeepFactCase{"EdgeSevenOut", nine_out(), kNineOut, 7, true}),
    [](const ::testing::TestParamInfo<DeepFactCase>& info) { return info.param.name; });

// The check of a would-be model goes over the whole graph once, each clause
// fired once per node however many of its labels trigger it; what the drain
// never saw is still found, and what a firing adds is fired on.
TEST(WholeGraphPass, FindsWhatTheDrainMissedFiringEachClauseOncePerNode) {
  // A ∧ B ∧ R(x,y) ∧ E(y) → F(x); F ∧ A → G; A ∧ R(x,y) → H(y).
  std::vector<DlClause> clauses{{{ca(1, 0), ca(2, 0), ra(0, 1, 1), ca(5, 1)}, {ca(6, 0)}},
                                {{ca(6, 0), ca(1, 0)}, {ca(7, 0)}},
                                {{ca(1, 0), ra(0, 1, 1)}, {ca(8, 1)}}};
  std::vector<std::uint32_t> kids;
  HyperEngine e = star(clauses, kids);
  e.reseed_verify = true;
  for (std::uint32_t c : {1u, 2u}) e.nodes.mut(0).insert_label(c, LevelMask{});
  e.nodes.mut(kids[2]).insert_label(5, LevelMask{});
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);  // nothing queued: nothing derived
  EXPECT_FALSE(e.nodes[0].has_label(6));
  EXPECT_EQ(e.settle_model(), HyperEngine::Settled::Changed);
  EXPECT_TRUE(e.nodes[0].has_label(6));
  EXPECT_TRUE(e.nodes[0].has_label(7));
  for (std::uint32_t kid : kids) EXPECT_TRUE(e.nodes[kid].has_label(8));
  EXPECT_EQ(e.settle_model(), HyperEngine::Settled::Model);
}

}  // namespace
}  // namespace kelmon
