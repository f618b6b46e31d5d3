// A role atom whose two ends a body has already bound is looked up in the
// edge index rather than walked; an edge that still names a node merged away
// since must count for the node it was merged into.
#include <gtest/gtest.h>

#include <vector>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::link;
using hyper_testing::ra;

struct CheckCase {
  const char* name;
  bool closing_edge;    // a has the r-edge a → f that closes the triangle once f and c are one
  bool c_survives;      // merge f into c (a's edge then names a merged-away node), or c into f
  std::uint32_t extra;  // further r-edges of a, so that its r group is looked up by hash
  bool undone;          // the merge is made under a branch point and taken back before the fixpoint
  bool derived;
};

class RoleAtomCheck : public ::testing::TestWithParam<CheckCase> {};

constexpr std::uint32_t kR = 1, kS = 2, kC = 9;

// r(x,y) ∧ s(y,z) ∧ r(x,z) → C(x): the last atom is a check once x and z are
// bound. The engine borrows the clause list, which outlives every test.
HyperEngine triangle_engine() {
  static const std::vector<DlClause> clauses{{{ra(0, 1, kR), ra(1, 2, kS), ra(0, 2, kR)}, {ca(kC, 0)}}};
  HyperEngine e(clauses, 0, plain_options());
  e.inverse_func_merge = true;
  return e;
}

TEST_P(RoleAtomCheck, SeesTheEdgeThroughAMerge) {
  const CheckCase& k = GetParam();
  HyperEngine e = triangle_engine();
  const std::uint32_t a = e.new_node(), b = e.new_node(), c = e.new_node(), f = e.new_node();
  link(e, kR, a, b);
  link(e, kS, b, c);
  if (k.closing_edge) link(e, kR, a, f);
  for (std::uint32_t i = 0; i < k.extra; ++i) link(e, kR, a, e.new_node());
  const Checkpoint before = e.checkpoint();
  ASSERT_TRUE(k.c_survives ? e.merge(c, f, LevelMask{}) : e.merge(f, c, LevelMask{}));
  if (k.undone) e.restore(before);
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  EXPECT_EQ(e.nodes[e.find(a)].has_label(kC), k.derived);
}

INSTANTIATE_TEST_SUITE_P(
    HyperMatch, RoleAtomCheck,
    ::testing::Values(CheckCase{"EdgeNamesMergedAwayNode", true, true, 0, false, true},
                      CheckCase{"EdgeNamesMergedAwayNodeInLongGroup", true, true, 40, false, true},
                      CheckCase{"EdgeNamesSurvivor", true, false, 0, false, true},
                      CheckCase{"EdgeNamesSurvivorInLongGroup", true, false, 40, false, true},
                      CheckCase{"NoClosingEdge", false, true, 0, false, false},
                      CheckCase{"NoClosingEdgeInLongGroup", false, false, 40, false, false},
                      CheckCase{"MergeTakenBack", true, true, 0, true, false},
                      CheckCase{"MergeTakenBackInLongGroup", true, true, 40, true, false}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The same body at a node with n r-successors b_i, each with an s-successor
// c_i of its own, after a merge elsewhere in the graph and one into c_0: the
// checks r(a, c_i) find no edge. Each is a lookup per node of c_i's class,
// whatever a's edges; a walk of a's r-edges per check read n edges each.
TEST(RoleAtomCheckWork, ReadsPerCheckDoNotGrowWithTheEdges) {
  constexpr std::uint32_t kN = 300;
  HyperEngine e = triangle_engine();
  const std::uint32_t a = e.new_node();
  std::uint32_t c0 = 0;
  for (std::uint32_t i = 0; i < kN; ++i) {
    const std::uint32_t b = e.new_node(), c = e.new_node();
    link(e, kR, a, b);
    link(e, kS, b, c);
    if (i == 0) c0 = c;
  }
  const std::uint32_t f = e.new_node(), g = e.new_node();
  ASSERT_TRUE(e.merge(f, g, LevelMask{}));
  ASSERT_TRUE(e.merge(c0, e.new_node(), LevelMask{}));
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  EXPECT_FALSE(e.nodes[a].has_label(kC));
  const HyperStats st = e.stats();
  EXPECT_GE(st.role_atom_checks, std::uint64_t{kN});
  EXPECT_LE(st.role_atom_reads, 2 * st.role_atom_checks);
}

// The other way round: a has two r-edges, one to b and one to m, and m is
// merged into c, which has absorbed n further nodes. The check r(a, c) finds
// the edge through m: a walk of a's two edges reads two; a lookup per node of
// c's class read n.
TEST(RoleAtomCheckWork, ChecksAtANodeWithFewEdgesWalkThem) {
  constexpr std::uint32_t kN = 300;
  HyperEngine e = triangle_engine();
  const std::uint32_t a = e.new_node(), b = e.new_node(), c = e.new_node(), m = e.new_node();
  link(e, kR, a, b);
  link(e, kS, b, c);
  link(e, kR, a, m);
  for (std::uint32_t i = 0; i < kN; ++i) ASSERT_TRUE(e.merge(c, e.new_node(), LevelMask{}));
  ASSERT_TRUE(e.merge(c, m, LevelMask{}));
  ASSERT_EQ(e.fixpoint(), HyperOutcome::Sat);
  EXPECT_TRUE(e.nodes[e.find(a)].has_label(kC));
  const HyperStats st = e.stats();
  EXPECT_GE(st.role_atom_walked, std::uint64_t{2});
  EXPECT_LE(st.role_atom_reads, 4 * st.role_atom_checks);
}

}  // namespace
}  // namespace kelmon
