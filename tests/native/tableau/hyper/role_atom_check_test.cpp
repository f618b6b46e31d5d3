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

// r(x,y) ∧ s(y,z) ∧ r(x,z) → C(x): the last atom is a check once x and z are bound.
TEST_P(RoleAtomCheck, SeesTheEdgeThroughAMerge) {
  const CheckCase& k = GetParam();
  constexpr std::uint32_t kR = 1, kS = 2, kC = 9;
  const std::vector<DlClause> clauses{{{ra(0, 1, kR), ra(1, 2, kS), ra(0, 2, kR)}, {ca(kC, 0)}}};
  HyperEngine e(clauses, 0, plain_options());
  e.inverse_func_merge = true;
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
// c_i of its own, after a merge elsewhere in the graph: every binding checks
// r(a, c_i), which no edge closes. Each check is a lookup per node of c_i's
// class; a walk of a's r-edges per check made the reads grow with n².
TEST(RoleAtomCheckWork, GrowsWithTheEdgesNotTheirSquareAfterAMerge) {
  auto reads = [](std::uint32_t n) {
    constexpr std::uint32_t kR = 1, kS = 2, kC = 9;
    const std::vector<DlClause> clauses{{{ra(0, 1, kR), ra(1, 2, kS), ra(0, 2, kR)}, {ca(kC, 0)}}};
    HyperEngine e(clauses, 0, plain_options());
    e.inverse_func_merge = true;
    const std::uint32_t a = e.new_node();
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t b = e.new_node(), c = e.new_node();
      link(e, kR, a, b);
      link(e, kS, b, c);
    }
    const std::uint32_t f = e.new_node(), g = e.new_node();
    EXPECT_TRUE(e.merge(f, g, LevelMask{}));
    EXPECT_EQ(e.fixpoint(), HyperOutcome::Sat);
    EXPECT_FALSE(e.nodes[a].has_label(kC));
    return e.stats().role_atom_reads;
  };
  const std::uint64_t at_100 = reads(100), at_400 = reads(400);
  EXPECT_GE(at_100, 100u);  // each binding was checked
  EXPECT_LE(at_400, 5 * at_100);
  EXPECT_LE(at_400, 10u * 400);
}

}  // namespace
}  // namespace kelmon
