// The closure of a symmetric transitive role kept clique by clique: what
// every rule reads (the edges over each role, through sub-roles and
// inverses) must be what joining edges two by two gives, through new edges,
// rollbacks and merges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "tableau/completion/rules.h"
#include "tableau/completion/tableau.h"

namespace kelmon::completion {
namespace {

// Roles: 0 r and 4 q symmetric and transitive with 1 s ⊑ r ⊑ q (nested
// cliques, as with sibling, blood relation and relation); 2 t plain; 3 u
// transitive only; 5 p a chain's conclusion that reads r in its middle.
constexpr std::uint32_t kRoles = 6;
const Role r = Role::named(RoleId{0});
const Role t = Role::named(RoleId{2});
const Role u = Role::named(RoleId{3});
const Role q = Role::named(RoleId{4});
const Role p = Role::named(RoleId{5});
const std::vector<RoleChain> kChains = {{r, r, r}, {q, q, q}, {u, u, u}, {t, r, p}, {r, Role::inverse_of(RoleId{2}), p}};

// Symmetry declared as an inverse pair of the role with itself, or as a
// flag of the hierarchy: the tableau reads both.
enum class Symmetry { InversePair, HierarchyFlag };

struct Twin {
  ConceptPool pool;
  RoleHierarchy hierarchy;
  std::unique_ptr<TableauContext> ctx;

  Twin(bool cliques, Symmetry symmetry) : hierarchy(build(symmetry)) {
    CompletionOptions o;
    o.clique_joining = cliques;
    o.max_chain_pairs = 0;
    ctx = std::make_unique<TableauContext>(pool, nullptr, &hierarchy, o);
    if (symmetry == Symmetry::InversePair)
      for (std::uint32_t role : {0u, 4u}) ctx->add_inverse_pair(RoleId{role}, RoleId{role});
    ctx->role_chains = kChains;
  }
  static RoleHierarchy build(Symmetry symmetry) {
    RoleHierarchyBuilder b(kRoles);
    b.add_edge(RoleId{1}, RoleId{0});
    b.add_edge(RoleId{0}, RoleId{4});
    if (symmetry == Symmetry::HierarchyFlag)
      for (std::uint32_t role : {0u, 4u}) b.mark_symmetric(RoleId{role});
    return std::move(b).build();
  }
  void close() {
    for (bool changed = true; changed;) {
      changed = false;
      for (NodeId k = 0; k < ctx->graph.size(); ++k) changed |= apply_role_chain_rule(*ctx, k);
    }
  }
};

using View = std::set<std::tuple<NodeId, std::uint32_t, std::uint32_t, NodeId>>;

// Every live node's neighbours over every role both ways, as the rules read them.
View view(const TableauContext& ctx) {
  View out;
  for (NodeId x = 0; x < ctx.graph.size(); ++x) {
    if (ctx.node(x).merged_into) continue;
    for (std::uint32_t role = 0; role < kRoles; ++role)
      for (std::uint32_t inv : {0u, 1u})
        for (const NeighbourEntry& e : neighbours_over_role(ctx, x, Role{inv, RoleId{role}}))
          out.emplace(x, role, inv, ctx.representative(e.node));
  }
  return out;
}

// Two live nodes naming one leader have an edge over the role, and each its loop.
void expect_cliques_closed(const TableauContext& ctx, const View& v, int round) {
  for (RoleId role : ctx.clique_roles())
    for (NodeId x = 0; x < ctx.graph.size(); ++x) {
      if (ctx.node(x).merged_into) continue;
      const NodeId lx = ctx.clique_leader(x, role);
      if (lx == kNoClique) continue;
      for (NodeId z = 0; z < ctx.graph.size(); ++z) {
        if (ctx.node(z).merged_into || ctx.clique_leader(z, role) != lx) continue;
        EXPECT_TRUE(v.count({x, role.v, 0, z})) << "round " << round << ": " << x << " " << z << " role " << role.v;
      }
    }
}

class CliqueJoin : public ::testing::TestWithParam<Symmetry> {};

TEST_P(CliqueJoin, ReadsAsTheClosureOfJoiningEdgesTwoByTwo) {
  std::mt19937 rng(GetParam() == Symmetry::InversePair ? 11 : 12);
  int merges = 0, joins = 0;
  for (int round = 0; round < 150; ++round) {
    Twin on(true, GetParam()), off(false, GetParam());
    ASSERT_EQ(on.ctx->clique_roles(), (std::vector<RoleId>{RoleId{0}, RoleId{4}}));
    ASSERT_TRUE(off.ctx->clique_roles().empty());
    const int n = 3 + static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i)
      for (Twin* tw : {&on, &off}) tw->ctx->add_trailed_node(std::nullopt, std::nullopt);
    // Mostly edges of the clique roles, some of the others, each on its own choice.
    auto random_edges = [&](int count) {
      for (int i = 0; i < count; ++i) {
        const auto a = static_cast<NodeId>(rng() % n), b = static_cast<NodeId>(rng() % n);
        const std::uint32_t pick = rng() % 8;
        const RoleId role{pick < 5 ? pick % 2 : pick == 7 ? 4u : pick - 3};
        const DepSet d = DepSet::from_slice(std::vector<std::uint32_t>{static_cast<std::uint32_t>(rng() % 5)});
        for (Twin* tw : {&on, &off}) {
          const NodeId ra = tw->ctx->representative(a), rb = tw->ctx->representative(b);
          tw->ctx->add_edge(ra, role, rb, d);
        }
      }
    };
    auto check = [&](const char* step) {
      on.close();
      off.close();
      const View v = view(*on.ctx);
      ASSERT_EQ(v, view(*off.ctx)) << "round " << round << " after " << step;
      expect_cliques_closed(*on.ctx, v, round);
    };
    random_edges(n);
    check("edges");
    const View before = view(*on.ctx);
    const auto cp_on = on.ctx->checkpoint();
    const auto cp_off = off.ctx->checkpoint();
    random_edges(3);
    check("edges past a checkpoint");
    on.ctx->rollback(cp_on);
    off.ctx->rollback(cp_off);
    ASSERT_EQ(view(*on.ctx), before) << "round " << round << " rollback";
    // New edges after the rollback must meet every clique the undone joins had met.
    random_edges(3);
    check("edges after a rollback");
    // A merge moves the merged node's edges to the survivor.
    const auto a = static_cast<NodeId>(rng() % n), b = static_cast<NodeId>(rng() % n);
    const NodeId ra = on.ctx->representative(a), rb = on.ctx->representative(b);
    if (ra != rb) {
      const auto cp2_on = on.ctx->checkpoint();
      const auto cp2_off = off.ctx->checkpoint();
      const DepSet d = DepSet::from_slice(std::vector<std::uint32_t>{7});
      ASSERT_TRUE(on.ctx->merge_nodes(ra, rb, d));
      ASSERT_TRUE(off.ctx->merge_nodes(off.ctx->representative(a), off.ctx->representative(b), d));
      check("a merge");
      random_edges(2);
      check("edges after a merge");
      ++merges;
      if (rng() % 2) {
        on.ctx->rollback(cp2_on);
        off.ctx->rollback(cp2_off);
        random_edges(2);
        check("a merge undone");
      }
    }
    for (NodeId x = 0; x < on.ctx->graph.size(); ++x)
      if (on.ctx->clique_leader(x, RoleId{0}) != kNoClique) ++joins;
  }
  EXPECT_GT(merges, 100);
  EXPECT_GT(joins, 300);
}

INSTANTIATE_TEST_SUITE_P(Symmetries, CliqueJoin, ::testing::Values(Symmetry::InversePair, Symmetry::HierarchyFlag),
                         [](const auto& info) {
                           return std::string(info.param == Symmetry::InversePair ? "InversePair" : "HierarchyFlag");
                         });

// The deps of a neighbour over a joined clique: the choices of every edge on
// the path that made it, no more.
TEST(CliqueJoinDeps, AJoinedEdgeRestsOnThePathThatMadeIt) {
  Twin tw(true, Symmetry::InversePair);
  TableauContext& ctx = *tw.ctx;
  for (int i = 0; i < 5; ++i) ctx.add_trailed_node(std::nullopt, std::nullopt);
  auto d = [](std::uint32_t k) { return DepSet::from_slice(std::vector<std::uint32_t>{k}); };
  // 0 -s- 1 -r- 2 on choices 1 and 2, and 3 -r- 4 on choice 3; then 2 -s- 3 on choice 4.
  ctx.add_edge(0, RoleId{1}, 1, d(1));
  ctx.add_edge(2, RoleId{0}, 1, d(2));
  ctx.add_edge(3, RoleId{0}, 4, d(3));
  tw.close();
  ctx.add_edge(2, RoleId{1}, 3, d(4));
  tw.close();
  auto deps_between = [&](NodeId x, NodeId z) {
    DepSet why;
    bool found = false;
    for (const NeighbourEntry& e : neighbours_over_role(ctx, x, r))
      if (e.node == z) why.join(e.deps), found = true;
    EXPECT_TRUE(found) << x << " " << z;
    return why;
  };
  struct Row {
    NodeId x, z;
    std::vector<std::uint32_t> deps;
  };
  for (const Row& row : std::vector<Row>{{0, 2, {1, 2}},
                                         {0, 0, {1}},
                                         {0, 4, {1, 2, 3, 4}},
                                         {1, 3, {2, 4}},
                                         {4, 4, {3}},
                                         {2, 4, {3, 4}}})
    EXPECT_EQ(deps_between(row.x, row.z), DepSet::from_slice(row.deps)) << row.x << " " << row.z;
}

// A node that joins a clique of k costs k joined pairs, where joining edges
// two by two costs k² at its first visit alone.
TEST(CliqueJoinWork, ANodeJoiningACliqueCostsTheCliqueSize) {
  for (const int k : {8, 40}) {
    std::uint64_t spent[2] = {0, 0};
    for (const bool cliques : {true, false}) {
      Twin tw(cliques, Symmetry::InversePair);
      TableauContext& ctx = *tw.ctx;
      for (int i = 0; i <= k; ++i) ctx.add_trailed_node(std::nullopt, std::nullopt);
      for (int i = 1; i < k; ++i) ctx.add_edge(static_cast<NodeId>(i - 1), RoleId{0}, static_cast<NodeId>(i), DepSet{});
      tw.close();
      const std::uint64_t start = ctx.chain_pairs;
      ctx.add_edge(static_cast<NodeId>(k), RoleId{0}, 0, DepSet{});
      tw.close();
      spent[cliques ? 0 : 1] = ctx.chain_pairs - start;
      std::set<NodeId> reached;
      for (const NeighbourEntry& e : neighbours_over_role(ctx, static_cast<NodeId>(k), r)) reached.insert(e.node);
      EXPECT_EQ(reached.size(), static_cast<std::size_t>(k + 1)) << "k " << k << (cliques ? " cliques" : " pairs");
    }
    // r and q are both kept as cliques: the new node joins each.
    EXPECT_EQ(spent[0], 2u * static_cast<std::uint64_t>(k)) << "k " << k;
    EXPECT_GE(spent[1], static_cast<std::uint64_t>(k) * k) << "k " << k;
  }
}

}  // namespace
}  // namespace kelmon::completion
