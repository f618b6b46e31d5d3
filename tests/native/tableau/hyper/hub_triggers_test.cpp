// An individual with many edges: a class or an edge there fires a clause at
// the centres the clause's role atom reaches, not at every neighbour, and the
// answers stay those of a match at every node.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::ra;

// Roles: 0 symmetric, 1 below it, 2 and 3 apart. Individual 0 is the hub,
// 1..n its leaves, joined to it over 2 by facts and over 1 by a clause.
constexpr std::uint32_t kRel = 0, kSub = 1, kLink = 2, kOther = 3;
constexpr std::uint32_t kFirstNominal = 1000;
// Classes 10 + k are given to the hub; 200 + k and 300 + k are derived.
constexpr std::uint32_t kGiven = 10, kToLeaves = 200, kFromLeaf = 300, kMarked = 400, kPushed = 500;

std::shared_ptr<const RoleHierarchy> hub_roles() {
  RoleHierarchyBuilder b(4);
  b.mark_symmetric(RoleId{kRel});
  b.add_edge(RoleId{kSub}, RoleId{kRel});
  return std::make_shared<const RoleHierarchy>(std::move(b).build());
}

struct Hub {
  std::uint32_t leaves = 0;
  std::uint32_t clauses = 0;   // k = 0 .. clauses-1 of each kind
  bool leaf_to_hub = false;    // the Sub edges made leaf → hub
  bool inverse_atoms = false;  // R(1,0) written R⁻(0,1)
  std::uint32_t other_leaves = 0;  // leaves joined over the unrelated role only
  bool centred = false;  // Marked(x) ∧ R(x,y) → Pushed(k)(y) too: the class at the centre
};

// Given(k) at the hub; Given(k)(y) ∧ R(y,x) → ToLeaves(k)(x): every Rel
// neighbour of the hub gets it. Marked at leaf 1; Marked(y) ∧ R(x,y) → FromLeaf(k)(x):
// only the hub gets it. The Sub edges come once the hub holds Given(0), so
// each arrives at a hub that holds every Given(k) and has all edges before it.
HyperEngine hub_engine(const Hub& h, std::vector<DlClause>& clauses) {
  clauses.clear();
  auto into_centre = [&](std::uint32_t from_var) {
    // R(from_var, 0), in either writing.
    return h.inverse_atoms ? ra(0, from_var, kRel, true) : ra(from_var, 0, kRel);
  };
  for (std::uint32_t k = 0; k < h.clauses; ++k) {
    clauses.push_back({{ca(kFirstNominal, 0)}, {ca(kGiven + k, 0)}});
    clauses.push_back({{ca(kGiven + k, 1), into_centre(1)}, {ca(kToLeaves + k, 0)}});
    clauses.push_back({{ca(kMarked, 1), ra(0, 1, kRel)}, {ca(kFromLeaf + k, 0)}});
    if (h.centred) clauses.push_back({{ca(kMarked, 0), ra(0, 1, kRel)}, {ca(kPushed + k, 1)}});
  }
  clauses.push_back({{ca(kFirstNominal + 1, 0)}, {ca(kMarked, 0)}});
  clauses.push_back({{ca(kGiven, 0), ra(0, 1, kLink)}, {h.leaf_to_hub ? ra(1, 0, kSub) : ra(0, 1, kSub)}});
  AboxSeed seed;
  seed.individual_count = 1 + h.leaves + h.other_leaves;
  seed.first_nominal = kFirstNominal;
  for (std::uint32_t i = 1; i <= h.leaves; ++i)
    seed.role_assertions.push_back({0, kLink, 0, i});
  for (std::uint32_t i = 1 + h.leaves; i <= h.leaves + h.other_leaves; ++i)
    seed.role_assertions.push_back({0, kOther, 0, i});
  return HyperEngine::with_role_hierarchy(HyperEngine::new_with_abox(clauses, seed, plain_options()), hub_roles());
}

bool has(const HyperEngine& e, std::uint32_t node, std::uint32_t cls) { return e.nodes[e.find(node)].has_label(cls); }

TEST(HubTriggers, ClassesReachExactlyTheNeighboursTheRoleJoins) {
  struct Row {
    bool leaf_to_hub, inverse_atoms, incremental;
  };
  for (const Row& r : {Row{false, false, false}, Row{true, false, false}, Row{false, true, false},
                       Row{true, true, true}, Row{false, false, true}})
    for (const bool guards : {true, false}) {
      std::vector<DlClause> clauses;
      HyperEngine e = hub_engine({.leaves = 6, .clauses = 2, .leaf_to_hub = r.leaf_to_hub,
                                  .inverse_atoms = r.inverse_atoms, .other_leaves = 3, .centred = true},
                                 clauses);
      e.incremental_fixpoint = r.incremental;
      e.role_guards = guards;
      ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
      const auto row = ::testing::Message() << r.leaf_to_hub << r.inverse_atoms << r.incremental << guards;
      for (std::uint32_t k = 0; k < 2; ++k) {
        // Over the symmetric role each leaf joined by Sub is the hub's neighbour
        // both ways; the leaves over the unrelated role are no one's.
        for (std::uint32_t i = 0; i <= 9; ++i) {
          EXPECT_EQ(has(e, i, kToLeaves + k), i >= 1 && i <= 6) << row << " node " << i << " k " << k;
          EXPECT_EQ(has(e, i, kFromLeaf + k), i == 0) << row << " node " << i << " k " << k;
          EXPECT_EQ(has(e, i, kPushed + k), i == 0) << row << " node " << i << " k " << k;
        }
      }
    }
}

// The hub's classes and edges fire each clause at the few centres its atom
// reaches: the work grows with leaves × clauses. Fired at every neighbour
// of the hub for each of them, it grew with leaves² × clauses (54,000 here,
// 5,800 now).
TEST(HubTriggers, FiresGrowWithTheEdgesNotWithTheirSquare) {
  for (const bool leaf_to_hub : {false, true}) {
    std::vector<DlClause> clauses;
    const Hub h{.leaves = 100, .clauses = 5, .leaf_to_hub = leaf_to_hub, .inverse_atoms = false, .other_leaves = 100};
    HyperEngine e = hub_engine(h, clauses);
    ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
    EXPECT_TRUE(has(e, 100, kToLeaves + 4));
    EXPECT_LT(e.stats().clause_fires, 20 * h.leaves * h.clauses) << leaf_to_hub;
  }
}

// An edge over a role that many clauses read fires only those whose class
// is where the edge puts their variable (the far end, or the centre itself):
// each leaf lacks the hub's Given(k), so its edge fires almost none of the
// 3 × 40 clauses over the role (the fires left are mostly the labels'
// own, 4,024 of 15,894 here). Matched one by one, each fails its class
// test; the graph comes out the same either way.
TEST(HubTriggers, AnEdgeFiresOnlyClausesWhoseClassIsWhereTheEdgeBindsIt) {
  for (const bool leaf_to_hub : {false, true}) {
    const Hub h{.leaves = 30, .clauses = 40, .leaf_to_hub = leaf_to_hub, .inverse_atoms = false,
                .other_leaves = 0, .centred = true};
    std::uint64_t fires[2] = {0, 0};
    std::vector<std::vector<std::uint32_t>> labels[2];
    for (const bool guards : {false, true}) {
      std::vector<DlClause> clauses;
      HyperEngine e = hub_engine(h, clauses);
      e.role_guards = guards;
      ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
      fires[guards] = e.stats().clause_fires;
      for (std::uint32_t i = 0; i <= h.leaves; ++i) labels[guards].push_back(e.nodes[e.find(i)].labels);
    }
    EXPECT_EQ(labels[0], labels[1]) << leaf_to_hub;
    EXPECT_LT(3 * fires[1], fires[0]) << leaf_to_hub << " fires " << fires[1] << " of " << fires[0];
  }
}

}  // namespace
}  // namespace kelmon
