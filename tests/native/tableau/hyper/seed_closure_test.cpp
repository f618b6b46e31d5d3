// Individuals' edges closed under the transitive roles before a run: the run
// must end with the graph, labels and outcome it reaches when it closes them
// edge by edge itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::apply_search_switches;
using hyper_testing::ca;
using hyper_testing::ra;

// Roles: 0 symmetric and transitive, 1 and 2 below it; 3 transitive, 4 below
// it; 5 below both 0 and 3.
constexpr std::uint32_t kRel = 0, kSibling = 1, kParent = 2, kAnc = 3, kFather = 4, kBoth = 5;
// Classes: 10 marked, 11 related to a marked node, 12 an ancestor of a
// marked node, 13 both; a clash where 11 and 15 (denied) meet.
constexpr std::uint32_t kMarked = 10, kRelated = 11, kAncestor = 12, kBothC = 13, kDenied = 15;
constexpr std::uint32_t kExtra = 20, kPickSibling = 21, kPickNone = 22, kNewSibling = 23, kParentC = 24;
constexpr std::uint32_t kFirstNominal = 100;

std::shared_ptr<const RoleHierarchy> family_roles() {
  RoleHierarchyBuilder b(6);
  b.mark_symmetric(RoleId{kRel});
  b.add_edge(RoleId{kSibling}, RoleId{kRel});
  b.add_edge(RoleId{kParent}, RoleId{kRel});
  b.add_edge(RoleId{kFather}, RoleId{kAnc});
  b.add_edge(RoleId{kBoth}, RoleId{kRel});
  b.add_edge(RoleId{kBoth}, RoleId{kAnc});
  return std::make_shared<const RoleHierarchy>(std::move(b).build());
}

std::vector<DlClause> family_clauses(const std::vector<std::uint32_t>& marked,
                                     const std::vector<std::uint32_t>& denied,
                                     std::optional<std::uint32_t> chooser = std::nullopt,
                                     const std::vector<std::uint32_t>& parented = {}) {
  std::vector<DlClause> c;
  c.push_back({{ra(0, 1, kRel), ra(1, 2, kRel)}, {ra(0, 2, kRel)}});
  c.push_back({{ra(0, 1, kAnc), ra(1, 2, kAnc)}, {ra(0, 2, kAnc)}});
  c.push_back({{ra(0, 1, kRel), ca(kMarked, 1)}, {ca(kRelated, 0)}});
  c.push_back({{ra(0, 1, kAnc), ca(kMarked, 1)}, {ca(kAncestor, 0)}});
  c.push_back({{ca(kRelated, 0), ca(kAncestor, 0)}, {ca(kBothC, 0)}});
  c.push_back({{ca(kRelated, 0), ca(kDenied, 0)}, {}});
  for (std::uint32_t i : marked) c.push_back({{ca(kFirstNominal + i, 0)}, {ca(kMarked, 0)}});
  for (std::uint32_t i : denied) c.push_back({{ca(kFirstNominal + i, 0)}, {ca(kDenied, 0)}});
  // A marked node gets a new node joined to both transitive roles' closures.
  c.push_back({{ca(kMarked, 0)}, {hyper_testing::ea(kExtra, 0, kBoth)}});
  if (chooser) {
    // The chooser picks a new sibling, which must not be related to a marked
    // node, or nothing: the first choice is undone wherever its clique holds one.
    c.push_back({{ca(kFirstNominal + *chooser, 0)}, {ca(kPickSibling, 0), ca(kPickNone, 0)}});
    c.push_back({{ca(kPickSibling, 0)}, {hyper_testing::ea(kNewSibling, 0, kSibling)}});
    c.push_back({{ca(kNewSibling, 0), ca(kRelated, 0)}, {}});
  }
  // At most one parent: a parent made for an individual that has one merges into it.
  if (!parented.empty()) c.push_back({{}, {at_most_atom(1, 0, Role::named(RoleId{kParent}), std::nullopt)}});
  for (std::uint32_t i : parented)
    c.push_back({{ca(kFirstNominal + i, 0)}, {hyper_testing::ea(kParentC, 0, kParent)}});
  return c;
}

struct Outcome {
  HyperOutcome outcome;
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> edges;
  std::vector<std::vector<std::uint32_t>> labels;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome run_family(const std::vector<DlClause>& clauses, const AboxSeed& seed, bool closure, bool cliques,
                   int switches, std::uint64_t* restores = nullptr, std::uint64_t* merged = nullptr) {
  HyperEngine e =
      HyperEngine::with_role_hierarchy(HyperEngine::new_with_abox(clauses, seed, plain_options()), family_roles());
  apply_search_switches(e, switches);
  e.seed_closure = closure;
  e.clique_joining = cliques;
  Outcome o{e.run(256, std::nullopt), {}, {}};
  if (restores != nullptr) *restores += e.stats().restores;
  if (merged != nullptr)
    for (std::uint32_t i = 0; i < e.nodes.size(); ++i) *merged += e.find(i) != i;
  if (o.outcome != HyperOutcome::Sat) return o;  // a clash ends the run wherever it is found
  for (std::uint32_t i = 0; i < e.nodes.size(); ++i) {
    if (e.find(i) != i) continue;
    for (const HyperEdge& edge : e.nodes[i].out_edges) o.edges.emplace_back(i, edge.dir, edge.role, e.find(edge.node));
    o.labels.push_back(e.nodes[i].labels);
  }
  std::sort(o.edges.begin(), o.edges.end());
  o.edges.erase(std::unique(o.edges.begin(), o.edges.end()), o.edges.end());
  return o;
}

AboxSeed seed_of(std::uint32_t n, const std::vector<AboxRoleAssertion>& assertions) {
  AboxSeed seed;
  seed.individual_count = n;
  seed.first_nominal = kFirstNominal;
  seed.role_assertions = assertions;
  return seed;
}

bool has_edge(const Outcome& o, std::uint32_t from, std::uint32_t role, std::uint32_t to) {
  return std::binary_search(o.edges.begin(), o.edges.end(), std::make_tuple(from, 0u, role, to));
}

// Two families: 0-1-2-3 (sibling, parent written backwards, father) and 4-5;
// 6 alone. 3 is marked.
TEST(SeedClosure, ClosesEachFamilyUnderItsRolesAndNoFurther) {
  const AboxSeed seed = seed_of(7, {{0, kSibling, 0, 1}, {1, kParent, 2, 1}, {0, kBoth, 2, 3}, {0, kFather, 4, 5}});
  const auto clauses = family_clauses({3}, {});
  const Outcome o = run_family(clauses, seed, true, true, 0);
  ASSERT_EQ(o.outcome, HyperOutcome::Sat);
  // The symmetric role joins the first family into one clique, loops included.
  for (std::uint32_t x : {0u, 1u, 2u, 3u})
    for (std::uint32_t y : {0u, 1u, 2u, 3u}) EXPECT_TRUE(has_edge(o, x, kRel, y)) << x << "," << y;
  for (std::uint32_t y : {4u, 5u, 6u}) EXPECT_FALSE(has_edge(o, 0, kRel, y)) << y;
  // 3 stands on the only edge under the other transitive role; 4 → 5 is one step.
  EXPECT_FALSE(has_edge(o, 3, kAnc, 2));
  EXPECT_FALSE(has_edge(o, 4, kAnc, 4));
  // Related to the marked 3: the whole first family; an ancestor of it: only 2.
  for (std::uint32_t i = 0; i < 7; ++i) {
    const auto& l = o.labels[i];
    EXPECT_EQ(std::binary_search(l.begin(), l.end(), kRelated), i <= 3) << i;
    EXPECT_EQ(std::binary_search(l.begin(), l.end(), kAncestor), i == 2) << i;
    EXPECT_EQ(std::binary_search(l.begin(), l.end(), kBothC), i == 2) << i;
  }
}

// Random families, run with the seed closed first or not and the symmetric
// role kept as cliques or not, under every combination of the search
// switches: the same outcome as closing edge by edge, and on a model the
// same edges and labels.
TEST(SeedClosure, RunEndsAsEdgeByEdgeClosingDoes) {
  std::mt19937 rng(20261212);
  int clashes = 0;
  std::uint64_t restores = 0, merged = 0;
  for (int round = 0; round < 40; ++round) {
    const std::uint32_t n = 4 + rng() % 12;
    std::vector<AboxRoleAssertion> assertions;
    const std::uint32_t edges = rng() % (2 * n);
    for (std::uint32_t k = 0; k < edges; ++k) {
      const std::uint32_t roles[] = {kRel, kSibling, kParent, kAnc, kFather, kBoth};
      assertions.push_back({static_cast<std::uint32_t>(rng() % 2), roles[rng() % 6], static_cast<std::uint32_t>(rng() % n),
                            static_cast<std::uint32_t>(rng() % n)});
    }
    std::vector<std::uint32_t> marked{static_cast<std::uint32_t>(rng() % n)};
    std::vector<std::uint32_t> denied;
    if (round % 3 == 0) denied.push_back(static_cast<std::uint32_t>(rng() % n));
    std::optional<std::uint32_t> chooser;
    if (round % 2 == 1) chooser = static_cast<std::uint32_t>(rng() % n);
    std::vector<std::uint32_t> parented;
    if (round % 4 >= 2)
      for (std::uint32_t i = 0; i < n; ++i)
        if (rng() % 3 == 0) parented.push_back(i);
    const auto clauses = family_clauses(marked, denied, chooser, parented);
    const AboxSeed seed = seed_of(n, assertions);
    for (int switches = 0; switches < 32; ++switches) {
      const Outcome stepwise = run_family(clauses, seed, false, false, switches, &restores, &merged);
      for (const auto& [closure, cliques] : {std::pair{true, false}, {false, true}, {true, true}})
        ASSERT_EQ(run_family(clauses, seed, closure, cliques, switches), stepwise)
            << "round " << round << " switches " << switches << " closure " << closure << " cliques " << cliques;
      if (switches == 0 && stepwise.outcome == HyperOutcome::Unsat) ++clashes;
    }
  }
  // Both answers are met, choices made over the cliques are undone, and models merge nodes.
  EXPECT_GT(restores, 0u);
  EXPECT_GT(merged, 0u);
  EXPECT_GT(clashes, 0);
  EXPECT_LT(clashes, 40);
}

// Asserted edges between every two of 1,200 individuals: more than the items
// a run may handle for its individuals before it counts as running away,
// but bounded by the ABox, so the run must still decide.
TEST(SeedClosure, DenseAboxIsNoRunaway) {
  constexpr std::uint32_t n = 1200;
  std::vector<AboxRoleAssertion> all;
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = 0; j < n; ++j)
      if (i != j) all.push_back({0, kSibling, i, j});
  const std::vector<DlClause> clauses{{{ra(0, 1, kSibling), ca(kMarked, 1)}, {ca(kRelated, 0)}},
                                      {{ca(kFirstNominal, 0)}, {ca(kMarked, 0)}}};
  const Outcome o = run_family(clauses, seed_of(n, all), false, false, 0);
  ASSERT_EQ(o.outcome, HyperOutcome::Sat);
  for (std::uint32_t i : {1u, n / 2, n - 1})
    EXPECT_TRUE(std::binary_search(o.labels[i].begin(), o.labels[i].end(), kRelated)) << i;
}

}  // namespace
}  // namespace kelmon
