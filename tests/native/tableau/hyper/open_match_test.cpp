// Looking for an open disjunction: a match of the body is skipped only when a
// head atom holds under it, and matches after a satisfied one are still seen,
// whatever the search switches.
#include <algorithm>

#include <gtest/gtest.h>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::apply_search_switches;
using hyper_testing::ca;
using hyper_testing::labelled;
using hyper_testing::ea;
using hyper_testing::ra;

// Classes: 0 A (root), 1 B, 2 E, 3 C, 4 D, 5 F. Roles: 0 R.
// A → ∃R.B and A → ∃R.E make nodes 1 (B) and 2 (E).
std::vector<DlClause> two_successors() { return {{{ca(0, 0)}, {ea(1, 0, 0)}}, {{ca(0, 0)}, {ea(2, 0, 0)}}}; }

struct Case {
  const char* name;
  std::vector<DlClause> extra;
  HyperOutcome outcome;
  // (node, class) expected in the model, and not expected.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> present;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> absent;
};

std::vector<Case> cases() {
  return {
      // R(x,y) → C(y) ∨ D(y): B rules C out, E rules D out; each successor
      // gets the other side, so the match at node 2 is found after node 1's.
      {"each successor takes its own side",
       {{{ra(0, 1, 0)}, {ca(3, 1), ca(4, 1)}}, {{ca(1, 0), ca(3, 0)}, {}}, {{ca(2, 0), ca(4, 0)}, {}}},
       HyperOutcome::Sat,
       {{1, 4}, {2, 3}},
       {{1, 3}, {2, 4}}},
      // B holds C already: node 1's match is satisfied, node 2's is open and
      // must still be branched on (E rules out C, so D).
      {"a satisfied match does not hide the next one",
       {{{ca(1, 0)}, {ca(3, 0)}}, {{ra(0, 1, 0)}, {ca(3, 1), ca(4, 1)}}, {{ca(2, 0), ca(3, 0)}, {}}},
       HyperOutcome::Sat,
       {{1, 3}, {2, 4}},
       {{2, 3}}},
      // Both sides clash at node 2: no model.
      {"every side of an open match clashes",
       {{{ra(0, 1, 0)}, {ca(3, 1), ca(4, 1)}}, {{ca(2, 0), ca(3, 0)}, {}}, {{ca(2, 0), ca(4, 0)}, {}}},
       HyperOutcome::Unsat,
       {},
       {}},
      // A(x) ∧ R(x,y) → F(x) ∨ D(y) with F(x) already at the root: every match
      // holds through the centre, so D is never chosen anywhere.
      {"a centre atom that holds settles every match",
       {{{ca(0, 0)}, {ca(5, 0)}}, {{ca(0, 0), ra(0, 1, 0)}, {ca(5, 0), ca(4, 1)}}},
       HyperOutcome::Sat,
       {{0, 5}},
       {{1, 4}, {2, 4}}},
      // The same clause without F at the root: the first match is open, and
      // its first side F is taken at the root.
      {"an open centre atom is branched on",
       {{{ca(0, 0), ra(0, 1, 0)}, {ca(5, 0), ca(4, 1)}}},
       HyperOutcome::Sat,
       {{0, 5}},
       {}},
  };
}

TEST(OpenMatch, DisjunctionsOverRoleBodiesAreFoundUnderEverySwitch) {
  for (const Case& c : cases()) {
    for (int mask = 0; mask < 32; ++mask) {
      std::vector<DlClause> clauses = two_successors();
      clauses.insert(clauses.end(), c.extra.begin(), c.extra.end());
      HyperEngine e(clauses, 0, plain_options());
      apply_search_switches(e, mask);
      ASSERT_EQ(e.run(256, std::nullopt), c.outcome) << c.name << " mask " << mask;
      for (const auto& [node, cls] : c.present) EXPECT_TRUE(labelled(e, node, cls)) << c.name << " mask " << mask;
      for (const auto& [node, cls] : c.absent) EXPECT_FALSE(labelled(e, node, cls)) << c.name << " mask " << mask;
    }
  }
}

}  // namespace
}  // namespace kelmon
