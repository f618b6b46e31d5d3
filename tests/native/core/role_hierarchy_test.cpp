/*
 * Tests the role inclusion hierarchy at three levels: RoleHierarchyBuilder, which takes numbered
 * direct edges and symmetry marks and closes them into super- and sub-role rows;
 * build_role_hierarchy, which reads a fixture's axioms after folding declared inverse pairs; and
 * build_directed_role_hierarchy, which keeps roles as written and also records which roles a
 * reversed role falls below. Expected rows are written as ascending id vectors, so every row must
 * come out sorted whatever order its edges were added in. Out-of-range role ids must raise
 * InvariantFailure rather than answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/invariant.h"
#include "ir_fixture.h"

namespace kelmon {
namespace {

using testing::IrFixture;

// Turns literal numbers into RoleIds so an expected row can be written as ids({0, 1, 2}).
std::vector<RoleId> ids(std::initializer_list<std::uint32_t> v) {
  std::vector<RoleId> out;
  for (auto x : v) out.push_back(RoleId{x});
  return out;
}

// Copies any row view with begin and end into a vector, so gtest can compare it with ids(...) and
// print both sides on failure.
template <class S>
std::vector<RoleId> vec(S s) {
  return std::vector<RoleId>(s.begin(), s.end());
}

// With no roles even id 0 is out of range, so every query must throw instead of reading an empty
// table.
TEST(RoleHierarchyBuilderTest, ZeroRoles) {
  RoleHierarchy h = RoleHierarchyBuilder(0).build();
  EXPECT_EQ(h.role_count(), 0u);
  EXPECT_THROW(h.super_roles(RoleId{0}), InvariantFailure);
  EXPECT_THROW(h.sub_roles(RoleId{0}), InvariantFailure);
  EXPECT_THROW(h.is_sub_role(RoleId{0}, RoleId{0}), InvariantFailure);
  EXPECT_THROW(h.is_symmetric(RoleId{0}), InvariantFailure);
}

// A role with no edges still has itself as its only super- and sub-role; rows are reflexive, while
// role 0 stays unrelated to role 1.
TEST(RoleHierarchyBuilderTest, RoleWithoutEdgesIsItsOwnRow) {
  RoleHierarchy h = RoleHierarchyBuilder(2).build();
  EXPECT_EQ(vec(h.super_roles(RoleId{1})), ids({1}));
  EXPECT_EQ(vec(h.sub_roles(RoleId{1})), ids({1}));
  EXPECT_TRUE(h.is_sub_role(RoleId{1}, RoleId{1}));
  EXPECT_FALSE(h.is_sub_role(RoleId{0}, RoleId{1}));
}

// The edges 1 ⊑ 0 and 0 ⊑ 1 close into one class: both roles get the row {0, 1}, the same as an
// equivalence.
TEST(RoleHierarchyBuilderTest, CycleMakesMutualSubRoles) {
  RoleHierarchyBuilder b(2);
  b.add_edge(RoleId{1}, RoleId{0});
  b.add_edge(RoleId{0}, RoleId{1});
  RoleHierarchy h = std::move(b).build();
  EXPECT_EQ(vec(h.super_roles(RoleId{0})), ids({0, 1}));
  EXPECT_EQ(vec(h.super_roles(RoleId{1})), ids({0, 1}));
  EXPECT_TRUE(h.is_sub_role(RoleId{0}, RoleId{1}));
  EXPECT_TRUE(h.is_sub_role(RoleId{1}, RoleId{0}));
}

// 0 ⊑ 1 ⊑ 2 must close to 0 ⊑ 2 without running backwards; the repeated 1 ⊑ 2 checks that edges,
// the direct list indexed by sub-role, holds each edge once.
TEST(RoleHierarchyBuilderTest, ChainClosure) {
  RoleHierarchyBuilder b(3);
  b.add_edge(RoleId{0}, RoleId{1});
  b.add_edge(RoleId{1}, RoleId{2});
  b.add_edge(RoleId{1}, RoleId{2});
  EXPECT_EQ(b.edges[1].size(), 1u) << "the same edge is stored once";
  RoleHierarchy h = std::move(b).build();
  EXPECT_EQ(vec(h.super_roles(RoleId{0})), ids({0, 1, 2}));
  EXPECT_EQ(vec(h.sub_roles(RoleId{2})), ids({0, 1, 2}));
  EXPECT_FALSE(h.is_sub_role(RoleId{2}, RoleId{0}));
  EXPECT_THROW(h.is_sub_role(RoleId{3}, RoleId{0}), InvariantFailure);
}

// Seven distinct supers added in descending order plus a repeat of 6: the direct list keeps seven,
// the closed row comes out ascending 0 through 7, and each super s gets the sub-row {0, s}.
TEST(RoleHierarchyBuilderTest, MoreThanFourDirectSuperRolesAllKept) {
  RoleHierarchyBuilder b(8);
  for (std::uint32_t s = 7; s >= 1; --s) b.add_edge(RoleId{0}, RoleId{s});
  b.add_edge(RoleId{0}, RoleId{6});
  EXPECT_EQ(b.edges[0].size(), 7u);
  RoleHierarchy h = std::move(b).build();
  EXPECT_EQ(vec(h.super_roles(RoleId{0})), ids({0, 1, 2, 3, 4, 5, 6, 7}));
  for (std::uint32_t s = 1; s < 8; ++s) EXPECT_EQ(vec(h.sub_roles(RoleId{s})), ids({0, s}));
}

// add_edge and mark_symmetric check the sub-role against the role count at once; a self-edge adds
// nothing beyond reflexivity.
TEST(RoleHierarchyBuilderTest, BoundsAndSelfEdges) {
  RoleHierarchyBuilder b(2);
  EXPECT_THROW(b.add_edge(RoleId{2}, RoleId{0}), InvariantFailure);
  EXPECT_THROW(b.mark_symmetric(RoleId{2}), InvariantFailure);
  b.add_edge(RoleId{0}, RoleId{0});
  b.mark_symmetric(RoleId{1});
  RoleHierarchy h = std::move(b).build();
  EXPECT_EQ(vec(h.super_roles(RoleId{0})), ids({0}));
  EXPECT_TRUE(h.is_symmetric(RoleId{1}));
  EXPECT_FALSE(h.is_symmetric(RoleId{0}));
  // An out-of-range super-role passes add_edge here and is only rejected when build runs.
  RoleHierarchyBuilder bad(1);
  bad.add_edge(RoleId{0}, RoleId{5});
  EXPECT_THROW(std::move(bad).build(), InvariantFailure);
}

// 0 ⊑ 1 ⊑ 2 ⊑ 3 with 1 symmetric: 0 and 1 reversed reach 1, 2 and 3; 2 and 3 reversed reach nothing.
TEST(RoleHierarchyBuilderTest, ReverseSuperRolesGoThroughSymmetricRoles) {
  RoleHierarchyBuilder b(4);
  b.add_edge(RoleId{0}, RoleId{1});
  b.add_edge(RoleId{1}, RoleId{2});
  b.add_edge(RoleId{2}, RoleId{3});
  b.mark_symmetric(RoleId{1});
  RoleHierarchy h = std::move(b).build();
  // reverse_supers[r] lists each R with r⁻ ⊑ R: 0 ⊑ 1 gives 0⁻ ⊑ 1⁻, which is 1 itself because 1
  // is symmetric, and 1 ⊑ 2 ⊑ 3 then carries it up; 2 and 3 have no symmetric role above them.
  EXPECT_EQ(vec(h.reverse_supers[RoleId{0}]), ids({1, 2, 3}));
  EXPECT_EQ(vec(h.reverse_supers[RoleId{1}]), ids({1, 2, 3}));
  EXPECT_TRUE(h.reverse_supers[RoleId{2}].empty());
  EXPECT_TRUE(h.is_reverse_sub_role(RoleId{0}, RoleId{3}));
  EXPECT_FALSE(h.is_reverse_sub_role(RoleId{3}, RoleId{3}));
  // A role is below its own reverse only when something symmetric lies on the way, and 0 is not
  // symmetric.
  EXPECT_FALSE(h.is_reverse_sub_role(RoleId{0}, RoleId{0})) << "0 reversed is no 0";
  // has_reversed_sub_role(r) holds when some reversed role lies below r; 0⁻ ⊑ 1 makes it hold for
  // 1, 2 and 3, while nothing reversed reaches 0.
  EXPECT_FALSE(h.has_reversed_sub_role(RoleId{0}));
  for (std::uint32_t r = 1; r < 4; ++r) EXPECT_TRUE(h.has_reversed_sub_role(RoleId{r})) << r;
  EXPECT_THROW(h.has_reversed_sub_role(RoleId{4}), InvariantFailure);
}

// The bit rows answer as the sorted rows do, across word boundaries (70
// roles), for random inclusions with symmetric roles among them.
TEST(RoleHierarchyBuilderTest, BitRowsAgreeWithTheRows) {
  // A fixed seed, so the five rounds draw the same random hierarchies on every run.
  std::mt19937 rng(7);
  for (int round = 0; round < 5; ++round) {
    const std::uint32_t n = 70;
    RoleHierarchyBuilder b(n);
    // Random pairs may repeat, be self-edges or form cycles, and symmetric marks may repeat; the
    // builder must absorb all of these.
    for (int k = 0; k < 120; ++k) b.add_edge(RoleId{static_cast<std::uint32_t>(rng() % n)}, RoleId{static_cast<std::uint32_t>(rng() % n)});
    for (int k = 0; k < 6; ++k) b.mark_symmetric(RoleId{static_cast<std::uint32_t>(rng() % n)});
    RoleHierarchy h = std::move(b).build();
    // dense_n equal to n shows that the bit rows cover all 70 roles.
    ASSERT_EQ(h.dense_n, n);
    // The copy with dense_n at zero answers from the sorted rows alone, giving the reference
    // answer for each of the 70 × 70 pairs.
    RoleHierarchy rows_only = h;
    rows_only.dense_n = 0;
    for (std::uint32_t i = 0; i < n; ++i)
      for (std::uint32_t j = 0; j < n; ++j) {
        const RoleId a{i}, c{j};
        ASSERT_EQ(h.is_sub_role(a, c), rows_only.is_sub_role(a, c)) << i << " " << j;
        ASSERT_EQ(h.is_reverse_sub_role(a, c), rows_only.is_reverse_sub_role(a, c)) << i << " " << j;
      }
  }
  // Out of range still fails as before.
  RoleHierarchy h = RoleHierarchyBuilder(3).build();
  EXPECT_THROW((void)h.is_sub_role(RoleId{3}, RoleId{0}), InvariantFailure);
}

// build_role_hierarchy over hand-built ontologies: expected super-role rows by name.
struct FeedCase {
  const char* name;
  void (*build)(IrFixture&);
  // Expected rows by role name, each listing every super-role including the role itself; roles
  // left out are not checked.
  std::vector<std::pair<const char*, std::vector<const char*>>> supers;
  // Names of the roles expected symmetric; every other role must not be.
  std::vector<const char*> symmetric;
};

class BuildRoleHierarchyTest : public ::testing::TestWithParam<FeedCase> {};

// Builds the hierarchy from the fixture's IR, compares the named rows after mapping names to ids
// and sorting, then checks each role's symmetric flag and that every entry of its super- and
// sub-rows agrees with is_sub_role.
TEST_P(BuildRoleHierarchyTest, Rows) {
  IrFixture f;
  GetParam().build(f);
  RoleHierarchy h = build_role_hierarchy(f.ir);
  // The hierarchy covers exactly the vocabulary's roles, so ids from f.rid index it directly.
  ASSERT_EQ(h.role_count(), f.ir.vocabulary.roles.size());
  for (const auto& [role, sups] : GetParam().supers) {
    std::vector<RoleId> want;
    for (const char* s : sups) want.push_back(f.rid(s));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(vec(h.super_roles(f.rid(role))), want) << role;
  }
  for (std::uint32_t r = 0; r < h.role_count(); ++r) {
    std::string name(f.ir.vocabulary.roles.name(RoleId{r}));
    bool want = std::any_of(GetParam().symmetric.begin(), GetParam().symmetric.end(),
                            [&](const char* s) { return name == s; });
    EXPECT_EQ(h.is_symmetric(RoleId{r}), want) << name;
    for (RoleId s : h.super_roles(RoleId{r})) EXPECT_TRUE(h.is_sub_role(RoleId{r}, s));
    for (RoleId s : h.sub_roles(RoleId{r})) EXPECT_TRUE(h.is_sub_role(s, RoleId{r}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildRoleHierarchyTest,
    ::testing::Values(
        FeedCase{"plain_inclusion",
                 [](IrFixture& f) { f.add(SubObjectPropertyOf{Single{f.r("r")}, f.r("s")}); },
                 {{"r", {"r", "s"}}, {"s", {"s"}}},
                 {}},
        FeedCase{"inverse_inclusion_same_polarity",
                 [](IrFixture& f) { f.add(SubObjectPropertyOf{Single{f.inv("r")}, f.inv("s")}); },
                 {{"r", {"r", "s"}}},
                 {}},
        FeedCase{"mixed_polarity_gives_no_edge",
                 [](IrFixture& f) { f.add(SubObjectPropertyOf{Single{f.inv("r")}, f.r("s")}); },
                 {{"r", {"r"}}, {"s", {"s"}}},
                 {}},
        FeedCase{"chains_give_no_edge",
                 [](IrFixture& f) { f.add(SubObjectPropertyOf{Chain{{f.r("r"), f.r("r")}}, f.r("s")}); },
                 {{"r", {"r"}}},
                 {}},
        FeedCase{"folded_sub_keeps_written_edge",
                 [](IrFixture& f) {
                   // p and q are declared inverse, so q folds to p⁻, yet the inclusion written on
                   // q stays on q's row as q ⊑ s and p gains nothing.
                   f.add(InverseObjectProperties{f.r("p"), f.r("q")});
                   f.add(SubObjectPropertyOf{Single{f.r("q")}, f.r("s")});
                 },
                 {{"q", {"q", "s"}}, {"p", {"p"}}},
                 {}},
        FeedCase{"folded_super_adds_nothing",
                 [](IrFixture& f) {
                   // With q on the super side, s ⊑ q would read s ⊑ p⁻ after folding, a mixed
                   // polarity, so no row gains an edge.
                   f.add(InverseObjectProperties{f.r("p"), f.r("q")});
                   f.add(SubObjectPropertyOf{Single{f.r("s")}, f.r("q")});
                 },
                 {{"s", {"s"}}, {"p", {"p"}}, {"q", {"q"}}},
                 {}},
        FeedCase{"folded_both_sides_canonical_edge",
                 [](IrFixture& f) {
                   // q ⊑ s⁻ folds to p⁻ ⊑ s⁻, same polarity, so it lands as p ⊑ s on p's row while
                   // q's row keeps only q.
                   f.add(InverseObjectProperties{f.r("p"), f.r("q")});
                   f.add(SubObjectPropertyOf{Single{f.r("q")}, f.inv("s")});
                 },
                 {{"p", {"p", "s"}}, {"q", {"q"}}},
                 {}},
        FeedCase{"second_pair_over_a_key_ignored",
                 [](IrFixture& f) {
                   // The second pair reuses q; s ⊑ t must still appear on s's own row.
                   f.add(InverseObjectProperties{f.r("p"), f.r("q")});
                   f.add(InverseObjectProperties{f.r("q"), f.r("s")});
                   f.add(SubObjectPropertyOf{Single{f.r("s")}, f.r("t")});
                 },
                 {{"s", {"s", "t"}}},
                 {}},
        FeedCase{"equivalence_same_polarity_members",
                 [](IrFixture& f) {
                   // With q folded to p⁻, the class {a, b, q, c⁻} splits by polarity: a and b
                   // become mutual, c⁻ beside p⁻ gives p ≡ c, and q keeps only itself.
                   f.add(InverseObjectProperties{f.r("p"), f.r("q")});
                   f.add(EquivalentObjectProperties{{f.r("a"), f.r("b"), f.r("q"), f.inv("c")}});
                 },
                 {{"a", {"a", "b"}}, {"b", {"a", "b"}}, {"p", {"p", "c"}}, {"c", {"c", "p"}}, {"q", {"q"}}},
                 {}},
        FeedCase{"symmetry_flags",
                 [](IrFixture& f) {
                   // SymmetricRole on r⁻ marks r, and s declared inverse to itself marks s; t
                   // paired with t⁻ and transitivity of u mark nothing.
                   f.add(SymmetricRole{f.inv("r")});
                   f.add(InverseObjectProperties{f.r("s"), f.r("s")});
                   f.add(InverseObjectProperties{f.r("t"), f.inv("t")});
                   f.add(TransitiveRole{f.r("u")});
                 },
                 {{"r", {"r"}}},
                 {"r", "s"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A role written "-x" is the inverse of x.
struct FoldCase {
  const char* name;
  // Each pair becomes one InverseObjectProperties axiom in the "-x" notation.
  std::vector<std::pair<std::string, std::string>> inverse_axioms;
  std::vector<std::pair<std::string, std::string>> canonical;  // role -> the role it stands for
};

// Each case gets a fresh fixture holding only its inverse axioms; collect_inverse_role_map gathers
// them and canonical_role_of must map each listed role, of either polarity, to the expected one.
TEST(BuildRoleHierarchy, CanonicalRoleOfFoldsEveryInverseAxiom) {
  // In one_pair p keeps itself while q and q⁻ turn into p⁻ and p; in one_role_inverse_to_two r and
  // t are both inverse to s, so s becomes r⁻ and t becomes r.
  const std::vector<FoldCase> cases = {
      {"one_pair", {{"p", "q"}}, {{"p", "p"}, {"q", "-p"}, {"-q", "p"}}},
      // q is inverse to p and to s, so s is p.
      {"two_inverses_of_one_role", {{"p", "q"}, {"q", "s"}}, {{"q", "-p"}, {"s", "p"}, {"-s", "-p"}}},
      {"one_role_inverse_to_two", {{"r", "s"}, {"t", "s"}}, {{"s", "-r"}, {"t", "r"}, {"r", "r"}}},
      {"inverse_written_inside", {{"p", "-q"}}, {{"q", "p"}, {"-q", "-p"}}},
      // p = inv(q) = r = inv(p): p is symmetric, which no renaming says.
      {"odd_cycle_stays_unfolded", {{"p", "q"}, {"q", "r"}, {"r", "p"}}, {{"p", "p"}, {"q", "q"}, {"r", "r"}}},
      {"self_inverse_is_symmetry", {{"p", "p"}}, {{"p", "p"}}},
  };
  for (const FoldCase& c : cases) {
    IrFixture f;
    // A leading '-' selects the inverse of the rest of the name, so "-p" becomes f.inv("p").
    auto role = [&](const std::string& n) { return n[0] == '-' ? f.inv(n.substr(1)) : f.r(n); };
    for (const auto& [a, b] : c.inverse_axioms) f.add(InverseObjectProperties{role(a), role(b)});
    const InverseRoleMap m = collect_inverse_role_map(f.ir.axioms);
    for (const auto& [from, to] : c.canonical)
      EXPECT_EQ(canonical_role_of(m, role(from)), role(to)) << c.name << ": " << from;
  }
}

// Shuffles the same five axioms under ten seeds; the closed rows and symmetric flags must not
// depend on axiom order.
TEST(BuildRoleHierarchy, SameRowsForAnyOrderOfPlainInclusions) {
  auto build = [](std::uint32_t seed) {
    IrFixture f;
    // Registering a to f first fixes their ids, which the literal expected rows below rely on as a
    // = 0 through f = 5.
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) f.r(n);
    std::vector<Axiom> axioms{SubObjectPropertyOf{Single{f.r("a")}, f.r("b")},
                              SubObjectPropertyOf{Single{f.r("b")}, f.r("c")},
                              SubObjectPropertyOf{Single{f.inv("d")}, f.inv("a")},
                              EquivalentObjectProperties{{f.r("e"), f.r("f")}},
                              SymmetricRole{f.r("e")}};
    std::mt19937 rng(seed);
    std::shuffle(axioms.begin(), axioms.end(), rng);
    // The shuffled list replaces the fixture's axioms wholesale, so only this order reaches
    // build_role_hierarchy.
    f.ir.axioms = std::move(axioms);
    RoleHierarchy h = build_role_hierarchy(f.ir);
    std::vector<std::vector<RoleId>> rows;
    for (std::uint32_t r = 0; r < h.role_count(); ++r) {
      rows.push_back(vec(h.super_roles(RoleId{r})));
      rows.push_back(vec(h.sub_roles(RoleId{r})));
    }
    // The symmetric flags are part of the result, so e ≡ f with e symmetric is checked whichever
    // axiom comes first.
    return std::make_pair(rows, h.symmetric);
  };
  auto want = build(0);
  // rows[2r] are the super-roles of r, rows[2r + 1] its sub-roles.
  EXPECT_EQ(want.first[0], ids({0, 1, 2}));     // supers of a
  EXPECT_EQ(want.first[6], ids({0, 1, 2, 3}));  // supers of d, through inv(d) ⊑ inv(a)
  EXPECT_EQ(want.first[5], ids({0, 1, 2, 3}));  // subs of c
  // Seeds 1 to 9 must reproduce seed 0 exactly.
  for (std::uint32_t seed = 1; seed < 10; ++seed) EXPECT_EQ(build(seed), want);
}

// build_directed_role_hierarchy: rows over roles as written, by name; "reverse"
// lists every R with S⁻ ⊑ R.
struct DirectedCase {
  const char* name;
  void (*build)(IrFixture&);
  const char* role;
  std::vector<const char*> supers;
  // Every R with role⁻ ⊑ R, by name; empty when the reversed role lies below nothing.
  std::vector<const char*> reverse;
};

class DirectedRoleHierarchyTest : public ::testing::TestWithParam<DirectedCase> {};

// Checks one role's super and reverse rows, then for every pair of roles that is_sub_role and
// is_reverse_sub_role agree with a binary search in the second role's sub_roles and
// reverse_sub_roles rows.
TEST_P(DirectedRoleHierarchyTest, Rows) {
  IrFixture f;
  GetParam().build(f);
  RoleHierarchy h = build_directed_role_hierarchy(f.ir);
  ASSERT_EQ(h.role_count(), f.ir.vocabulary.roles.size());
  auto named = [&](std::vector<const char*> names) {
    std::vector<RoleId> out;
    for (const char* n : names) out.push_back(f.rid(n));
    std::sort(out.begin(), out.end());
    return out;
  };
  const RoleId s = f.rid(GetParam().role);
  EXPECT_EQ(vec(h.super_roles(s)), named(GetParam().supers));
  EXPECT_EQ(vec(h.reverse_supers[s]), named(GetParam().reverse));
  // The tables agree with each other.
  for (std::uint32_t a = 0; a < h.role_count(); ++a)
    for (std::uint32_t b = 0; b < h.role_count(); ++b) {
      const RoleId x{a}, y{b};
      // binary_search presumes these rows are sorted by id, so a row out of order would show up as
      // a disagreement.
      const auto subs = h.sub_roles(y), reverse_subs = h.reverse_sub_roles(y);
      EXPECT_EQ(h.is_sub_role(x, y), std::binary_search(subs.begin(), subs.end(), x));
      EXPECT_EQ(h.is_reverse_sub_role(x, y), std::binary_search(reverse_subs.begin(), reverse_subs.end(), x));
    }
  // A role is symmetric exactly when its reverse lies below itself, s⁻ ⊑ s.
  EXPECT_EQ(h.is_symmetric(s), h.is_reverse_sub_role(s, s));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectedRoleHierarchyTest,
    ::testing::Values(
        DirectedCase{"inverse_below_named",
                     [](IrFixture& f) { f.add(SubObjectPropertyOf{Single{f.inv("s")}, f.r("r")}); }, "s", {"s"},
                     {"r"}},
        DirectedCase{"named_below_inverse",
                     [](IrFixture& f) { f.add(SubObjectPropertyOf{Single{f.r("s")}, f.inv("r")}); }, "s", {"s"},
                     {"r"}},
        // hasChild = hasParent⁻, hasParent ⊑ hasAncestor: hasChild⁻ ⊑ hasAncestor, whichever role folding would keep.
        DirectedCase{"declared_inverse_then_super_role",
                     [](IrFixture& f) {
                       // hasChild is hasParent⁻ and hasParent ⊑ hasAncestor, so hasChild ⊑
                       // hasAncestor⁻, which is hasDescendant, and the reverse row holds hasParent
                       // and hasAncestor.
                       f.add(InverseObjectProperties{f.r("hasAncestor"), f.r("hasDescendant")});
                       f.add(InverseObjectProperties{f.r("hasChild"), f.r("hasParent")});
                       f.add(SubObjectPropertyOf{Single{f.r("hasParent")}, f.r("hasAncestor")});
                     },
                     "hasChild", {"hasChild", "hasDescendant"}, {"hasParent", "hasAncestor"}},
        // Two reversals make a plain inclusion: s ⊑ t⁻ and t ⊑ u⁻ give s ⊑ u.
        DirectedCase{"two_reversals",
                     [](IrFixture& f) {
                       // s ⊑ t⁻ means s⁻ ⊑ t, the reverse row {t}; then t ⊑ u⁻ carries s⁻ on to
                       // u⁻, which puts u on s's super row.
                       f.add(SubObjectPropertyOf{Single{f.r("s")}, f.inv("t")});
                       f.add(SubObjectPropertyOf{Single{f.r("t")}, f.inv("u")});
                     },
                     "s", {"s", "u"}, {"t"}},
        DirectedCase{"symmetric_super_role",
                     [](IrFixture& f) {
                       // s ⊑ t gives s⁻ ⊑ t⁻, which is t because t is symmetric, and t ⊑ r then
                       // extends both the super and the reverse row.
                       f.add(SubObjectPropertyOf{Single{f.r("s")}, f.r("t")});
                       f.add(SymmetricRole{f.r("t")});
                       f.add(SubObjectPropertyOf{Single{f.r("t")}, f.r("r")});
                     },
                     "s", {"s", "t", "r"}, {"t", "r"}},
        DirectedCase{"equivalent_to_an_inverse",
                     [](IrFixture& f) { f.add(EquivalentObjectProperties{{f.r("a"), f.inv("b"), f.r("c")}}); }, "b",
                     {"b"}, {"a", "c"}},
        DirectedCase{"chains_give_no_edge",
                     [](IrFixture& f) { f.add(SubObjectPropertyOf{Chain{{f.r("r"), f.inv("r")}}, f.r("s")}); }, "r",
                     {"r"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon
