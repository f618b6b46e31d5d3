// The search skips a node whose one-edge disjunctions it found closed in the
// same local state; a change at the node or at a neighbour, a merge or going
// back to a branch point makes it look again. A model of the individuals
// built with an inert root leaves the root to the runs from its copies.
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

ClauseAtom at_most(std::uint32_t n, std::uint32_t var, std::uint32_t role) {
  return at_most_atom(n, var, Role::named(RoleId{role}), std::nullopt);
}

struct Case {
  const char* name;
  std::vector<DlClause> clauses;  // the root is class 0
  HyperOutcome outcome;
};

// Classes: 0 A (root), 1 E, 2 K, 3 B, 4 C, 5 D, 6 F, 7 X, 8 Y. Roles: 0 R.
std::vector<Case> cases() {
  const DlClause a_has_e{{ca(0, 0)}, {ea(1, 0, 0)}};
  const DlClause e_k_or_b{{ca(1, 0)}, {ca(2, 0), ca(3, 0)}};
  const DlClause no_k{{ca(2, 0)}, {}};
  const DlClause no_c{{ca(4, 0)}, {}};
  const DlClause no_d{{ca(5, 0)}, {}};
  // A(x) ∧ R(x,y) ∧ B(y) → C(x) ∨ D(x): open at the root only once B reaches its successor.
  const DlClause c_or_d_over_b{{ca(0, 0), ra(0, 1, 0), ca(3, 1)}, {ca(4, 0), ca(5, 0)}};
  return {
      // The root is found closed before its successor gets B (K fails
      // first); B there opens the root's disjunction, whose sides both clash.
      {"a neighbour's new class reopens a disjunction", {a_has_e, e_k_or_b, no_k, c_or_d_over_b, no_c, no_d},
       HyperOutcome::Unsat},
      // The same with one side left open: a model, with D at the root.
      {"a reopened disjunction is branched on", {a_has_e, e_k_or_b, no_k, c_or_d_over_b, no_c}, HyperOutcome::Sat},
      // Two successors made by A → ∃R.E and A → ∃R.F merge under ≤1 R: the
      // root's edges then reach one node holding both E and F.
      {"a merge reopens a disjunction",
       {a_has_e,
        {{ca(0, 0)}, {ea(6, 0, 0)}},
        {{ca(0, 0)}, {at_most(1, 0, 0)}},
        {{ca(6, 0)}, {ca(7, 0), ca(3, 0)}},
        {{ca(7, 0), ca(1, 0)}, {}},
        c_or_d_over_b,
        no_c,
        no_d},
       HyperOutcome::Unsat},
      // The root chooses X or Y; X rules B out at the successor only through
      // a second disjunction, and going back from X to Y must find the
      // root's disjunction open again.
      {"going back to a branch point reopens a disjunction",
       {a_has_e,
        {{ca(0, 0)}, {ca(7, 0), ca(8, 0)}},
        {{ca(7, 0), ra(0, 1, 0)}, {ca(2, 1)}},
        {{ca(8, 0), ra(0, 1, 0)}, {ca(3, 1)}},
        {{ca(1, 0), ca(2, 0)}, {ca(4, 0), ca(5, 0)}},
        no_c,
        no_d,
        c_or_d_over_b},
       HyperOutcome::Unsat},
  };
}

TEST(CleanNodes, SkippingClosedNodesFindsTheSameAnswerOnTheSamePath) {
  for (const Case& c : cases()) {
    for (int mask = 0; mask < 32; ++mask) {
      HyperStats with_skip, without;
      for (const bool skip : {true, false}) {
        HyperEngine e(c.clauses, 0, plain_options());
        apply_search_switches(e, mask);
        e.skip_clean_nodes = skip;
        ASSERT_EQ(e.run(256, std::nullopt), c.outcome) << c.name << " mask " << mask << " skip " << skip;
        (skip ? with_skip : without) = e.stats();
      }
      EXPECT_EQ(with_skip.branches, without.branches) << c.name << " mask " << mask;
      EXPECT_EQ(with_skip.closed_branches, without.closed_branches) << c.name << " mask " << mask;
    }
  }
}

// Classes: 0 P (the probe), 1 X, 2 Y, 3 the individual's nominal. Every
// element is X or Y; P rules X out.
TEST(CleanNodes, AnInertRootIsLeftToTheCopies) {
  const std::vector<DlClause> clauses{{{}, {ca(1, 0), ca(2, 0)}}, {{ca(0, 0), ca(1, 0)}, {}}};
  HyperEngine model(clauses, 0, plain_options());
  model.nominal_range = {true, 3, 1};
  model.add_individual_nodes(AboxSeed{{}, {}, 1, 3});
  model.clear_root();
  model.root_inert = true;
  model.incremental_fixpoint = true;
  model.keep_branch_points = true;
  ASSERT_EQ(model.run(256, std::nullopt), HyperOutcome::Sat);
  ASSERT_TRUE(model.keep_choices_for_copies());
  // The individual took a side; the root took none.
  EXPECT_TRUE(labelled(model, 1, 1) || labelled(model, 1, 2));
  EXPECT_TRUE(model.labels_of(0)->empty());

  HyperEngine copy = model;
  copy.nodes.track_changes();
  copy.wake_root();
  copy.add_start_label(0, 0);
  copy.resume_queue = true;
  ASSERT_EQ(copy.run(256, std::nullopt), HyperOutcome::Sat);
  // The clause about every element fired at the woken root, on its own side of P.
  EXPECT_TRUE(labelled(copy, 0, 2));
  EXPECT_FALSE(labelled(copy, 0, 1));
  // P clashed with no choice of the model: the run never went back into them.
  EXPECT_FALSE(copy.clash_rests_on_start());
  EXPECT_EQ(copy.stats().max_depth, model.stats().max_depth + 1);
}

}  // namespace
}  // namespace kelmon
