// No node on the line from a tree node that a nominal node's at-most label
// counts (one not its own child) up to its root blocks or is blocked. Whether
// anything is counted is kept between changes: each change that can make it
// so must be seen, and a rollback must take it back.
#include <gtest/gtest.h>

#include "tableau/completion/rules.h"
#include "tableau/completion/tableau.h"

namespace kelmon::completion {
namespace {

enum class Change { EdgeAtNominal, FillerAtNeighbour, MergeIntoNominal, OwnChild };

struct Row {
  const char* name;
  Change change;
  bool held_off;
};

class HeldOff : public ::testing::TestWithParam<Row> {};

TEST_P(HeldOff, FollowsEveryChangeAndItsRollback) {
  const Row& row = GetParam();
  ConceptPool pool;
  AbsorbedTbox tbox;
  tbox.finish();
  TableauContext ctx(pool, &tbox, nullptr, CompletionOptions{});
  const Role r = Role::named(RoleId{0}), s = Role::named(RoleId{1});
  const ConceptId a1 = pool.intern(Atomic{ClassId{1}}), filler = pool.intern(Atomic{ClassId{5}});
  // x r y r z with z's labels those of y and y's those of x: z is blocked.
  const NodeId x = ctx.add_trailed_node(std::nullopt, std::nullopt);
  const NodeId y = ctx.add_trailed_node(x, r);
  ctx.add_edge(x, r.id, y, DepSet{});
  const NodeId z = ctx.add_trailed_node(y, r);
  ctx.add_edge(y, r.id, z, DepSet{});
  for (NodeId n : {x, y, z}) ctx.add_label(n, a1, DepSet{});
  // A nominal node with at most one s-neighbour in the filler, and a tree
  // node w of its own.
  const NodeId a = ctx.add_trailed_node(std::nullopt, std::nullopt);
  ctx.add_label(a, pool.intern(Nominal{IndividualId{0}}), DepSet{});
  ctx.set_nominal_node(0, a);
  ctx.add_label(a, pool.intern(Max{1, filler, s}), DepSet{});
  const NodeId w = ctx.add_trailed_node(a, s);
  ctx.add_edge(a, s.id, w, DepSet{});
  ctx.add_label(w, filler, DepSet{});
  // An s-edge from a to y, a tree node below x, without the filler yet.
  ctx.add_edge(a, s.id, y, DepSet{});
  ASSERT_TRUE(ctx.is_blocked(z)) << "its own child and an edge outside the filler count nothing foreign";

  const std::uint64_t cp = ctx.checkpoint();
  switch (row.change) {
    case Change::EdgeAtNominal: {
      // v below y puts y, z's blocker, on the counted line.
      const NodeId v = ctx.add_trailed_node(y, r);
      ctx.add_label(v, filler, DepSet{});
      ASSERT_TRUE(ctx.is_blocked(z));
      ctx.add_edge(a, s.id, v, DepSet{});
      break;
    }
    case Change::FillerAtNeighbour: ctx.add_label(y, filler, DepSet{}); break;
    case Change::MergeIntoNominal: {
      // A node with an s-edge to a tree node in the filler becomes a.
      const NodeId b = ctx.add_trailed_node(std::nullopt, std::nullopt);
      const NodeId v = ctx.add_trailed_node(y, r);
      ctx.add_label(v, filler, DepSet{});
      ctx.add_edge(b, s.id, v, DepSet{});
      ASSERT_TRUE(ctx.is_blocked(z));
      ASSERT_TRUE(ctx.merge_nodes(b, a, DepSet{}));
      break;
    }
    case Change::OwnChild: {
      // A second child of a in the filler is a's to count.
      const NodeId v = ctx.add_trailed_node(a, s);
      ctx.add_edge(a, s.id, v, DepSet{});
      ctx.add_label(v, filler, DepSet{});
      break;
    }
  }
  EXPECT_EQ(ctx.is_blocked(z), !row.held_off);
  ctx.rollback(cp);
  EXPECT_TRUE(ctx.is_blocked(z)) << "rolled back";
}

INSTANTIATE_TEST_SUITE_P(Rows, HeldOff,
                         ::testing::Values(Row{"EdgeAtNominal", Change::EdgeAtNominal, true},
                                           Row{"FillerAtNeighbour", Change::FillerAtNeighbour, true},
                                           Row{"MergeIntoNominal", Change::MergeIntoNominal, true},
                                           Row{"OwnChild", Change::OwnChild, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::completion
