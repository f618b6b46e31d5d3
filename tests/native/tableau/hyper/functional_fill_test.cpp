// An existential over a functional role at a node that already has a
// neighbour over that role fills the neighbour: the successor it would make
// is merged into it anyway. Answers and the model's labels must not change,
// and no node is made only to be merged away.
#include <gtest/gtest.h>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::at_most_one;
using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::ra;

constexpr std::uint32_t kA = 0, kB = 1, kC = 2, kD = 3, kE = 4;
constexpr std::uint32_t kR = 0, kS = 1, kT = 2;

struct FillCase {
  const char* name;
  std::vector<DlClause> clauses;
  HyperOutcome expected;
  std::size_t merged_without;  // nodes merged away with the fill off
};

std::vector<FillCase> fill_cases() {
  std::vector<FillCase> out;
  // A → ∃R.B, A → ∃R.C, R functional as the ontology's axiom reads
  // (R(x,y) → ≤1 R(x)): both successors are made in one batch, before
  // either edge gives the root its record.
  const std::vector<DlClause> by_edge{{{ca(kA, 0)}, {ea(kB, 0, kR)}},
                                      {{ca(kA, 0)}, {ea(kC, 0, kR)}},
                                      {{ra(0, 1, kR)}, {at_most_one(0, kR, false)}},
                                      {{ca(kB, 0), ca(kC, 0)}, {ca(kD, 0)}},
                                      {{ra(0, 1, kR), ca(kD, 1)}, {ca(kE, 0)}}};
  out.push_back({"edge_record", by_edge, HyperOutcome::Sat, 1});
  auto by_edge_clash = by_edge;
  by_edge_clash.push_back({{ca(kE, 0)}, {}});
  out.push_back({"edge_record_clash", by_edge_clash, HyperOutcome::Unsat, 1});
  // The successors' edges are over S and T⁻, sub-roles of R only through
  // role clauses S(x,y) → R(x,y) and T(x,y) → R(y,x): the R-edges, and with
  // them the record, come once the new edges are handled.
  const std::vector<DlClause> by_role_clause{{{ca(kA, 0)}, {ea(kB, 0, kS)}},
                                             {{ca(kA, 0)}, {ea(kC, 0, kT, true)}},
                                             {{ra(0, 1, kS)}, {ra(0, 1, kR)}},
                                             {{ra(0, 1, kT)}, {ra(1, 0, kR)}},
                                             {{ra(0, 1, kR)}, {at_most_one(0, kR, false)}},
                                             {{ca(kB, 0), ca(kC, 0)}, {ca(kD, 0)}},
                                             {{ra(0, 1, kS), ca(kD, 1)}, {ca(kE, 0)}}};
  out.push_back({"role_clauses", by_role_clause, HyperOutcome::Sat, 1});
  auto by_role_clause_clash = by_role_clause;
  by_role_clause_clash.push_back({{ca(kE, 0)}, {}});
  out.push_back({"role_clauses_clash", by_role_clause_clash, HyperOutcome::Unsat, 1});
  // The same over S and T, and T(x,y) → R(x,y) missing: no merge, two successors.
  auto apart = by_role_clause;
  apart[1] = {{ca(kA, 0)}, {ea(kC, 0, kT)}};
  apart.erase(apart.begin() + 3);
  out.push_back({"role_clauses_apart", apart, HyperOutcome::Sat, 0});
  // The record on the node itself (A → ≤1 R), the second existential only
  // after the first successor sent D back.
  const std::vector<DlClause> by_label{{{ca(kA, 0)}, {ea(kB, 0, kR)}},
                                       {{ca(kA, 0)}, {at_most_one(0, kR, false)}},
                                       {{ra(0, 1, kR), ca(kB, 1)}, {ca(kD, 0)}},
                                       {{ca(kD, 0)}, {ea(kC, 0, kR)}},
                                       {{ca(kB, 0), ca(kC, 0)}, {ca(kD, 0)}},
                                       {{ca(kB, 0), ca(kC, 0)}, {ca(kE, 0)}},
                                       {{ra(0, 1, kR), ca(kE, 1)}, {ca(kE, 0)}}};
  out.push_back({"node_record", by_label, HyperOutcome::Sat, 1});
  // R inverse-functional: the child's R⁻-neighbour is its parent, which
  // takes C; C ⊓ A is then what E rests on at the root.
  const std::vector<DlClause> to_parent{{{ca(kA, 0)}, {ea(kB, 0, kR)}},
                                        {{ca(kB, 0)}, {at_most_one(0, kR, true)}},
                                        {{ca(kB, 0)}, {ea(kC, 0, kR, true)}},
                                        {{ca(kA, 0), ca(kC, 0)}, {ca(kE, 0)}}};
  out.push_back({"parent", to_parent, HyperOutcome::Sat, 1});
  auto to_parent_clash = to_parent;
  to_parent_clash.push_back({{ca(kE, 0)}, {}});
  out.push_back({"parent_clash", to_parent_clash, HyperOutcome::Unsat, 1});
  // A qualified restriction counts only successors with its class: both
  // successors are made, and the merge comes once C reaches the second.
  const std::vector<DlClause> qualified{
      {{ca(kA, 0)}, {ea(kB, 0, kR)}},
      {{ca(kA, 0)}, {ea(kD, 0, kR)}},
      {{ca(kA, 0)}, {at_most_atom(1, 0, Role::named(RoleId{kR}), kC)}},
      {{ca(kB, 0)}, {ca(kC, 0)}},
      {{ca(kD, 0)}, {ca(kC, 0)}},
      {{ca(kB, 0), ca(kD, 0)}, {ca(kE, 0)}},
      {{ra(0, 1, kR), ca(kE, 1)}, {ca(kE, 0)}}};
  out.push_back({"qualified", qualified, HyperOutcome::Sat, 1});
  return out;
}

std::size_t merged_away(const HyperEngine& e) {
  std::size_t n = 0;
  for (std::uint32_t x = 0; x < e.nodes.size(); ++x)
    if (e.find(x) != x) ++n;
  return n;
}

class FunctionalFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(FunctionalFill, SameAnswerAndRootWithoutMergedNodes) {
  const FillCase& c = GetParam();
  for (int mask = 0; mask < 32; ++mask) {
    HyperEngine off(c.clauses, kA, plain_options());
    hyper_testing::apply_search_switches(off, mask);
    off.functional_fill = false;
    ASSERT_EQ(off.run(256, std::nullopt), c.expected) << mask;
    HyperEngine on(c.clauses, kA, plain_options());
    hyper_testing::apply_search_switches(on, mask);
    on.functional_fill = true;
    ASSERT_EQ(on.run(256, std::nullopt), c.expected) << mask;
    if (c.expected != HyperOutcome::Sat) continue;
    EXPECT_EQ(on.nodes[on.find(0)].labels, off.nodes[off.find(0)].labels) << mask;
    EXPECT_EQ(merged_away(off), c.merged_without) << mask;
    // The qualified restriction's successor is made before it counts; and
    // without precise deps a merge's deps are unknown, so it is left to the merge.
    const bool fills = std::string(c.name) != "qualified" && on.precise_card_deps;
    const std::size_t expected_merged = fills ? 0 : c.merged_without;
    EXPECT_EQ(merged_away(on), expected_merged) << mask;
    EXPECT_EQ(on.nodes.size() + c.merged_without - expected_merged, off.nodes.size()) << mask;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FunctionalFill, ::testing::ValuesIn(fill_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The filled neighbour gets the existential's class and the edge over its
// role: the root's R-successor holds both fillers, and the root reaches it
// over R once per neighbour class.
TEST(FunctionalFill, NeighbourTakesClassAndEdge) {
  const std::vector<DlClause> clauses{{{ca(kA, 0)}, {ea(kB, 0, kR)}},
                                      {{ca(kA, 0)}, {ea(kC, 0, kR)}},
                                      {{ra(0, 1, kR)}, {at_most_one(0, kR, false)}}};
  HyperEngine e(clauses, kA, plain_options());
  e.functional_fill = true;
  e.precise_card_deps = true;
  ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat);
  ASSERT_EQ(e.nodes.size(), 2u);
  EXPECT_TRUE(hyper_testing::labelled(e, 1, kB));
  EXPECT_TRUE(hyper_testing::labelled(e, 1, kC));
  EXPECT_EQ(e.successors(0, 0, kR, 0, 0), std::vector<std::uint32_t>{1});
}

// What the fill reads of roles alone is kept by the engine: extra clauses
// given after it was read (S(x,y) → R(x,y) here) must count, or the
// S-successor is made and then merged into the R-neighbour.
TEST(FunctionalFill, ExtraRoleClausesGivenAfterTheRolesWereRead) {
  const std::vector<DlClause> clauses{{{ca(kA, 0)}, {ea(kB, 0, kR)}},
                                      {{ca(kA, 0)}, {ea(kC, 0, kS)}},
                                      {{ra(0, 1, kR)}, {at_most_one(0, kR, false)}},
                                      {{ra(0, 1, kR), ca(kC, 1)}, {ca(kD, 0)}}};
  for (const bool read_first : {false, true}) {
    HyperEngine e(clauses, kA, plain_options());
    e.functional_fill = true;
    e.precise_card_deps = true;
    // Without the role clause an S-edge is no R-edge: nothing to fill.
    if (read_first) {
      EXPECT_EQ(e.functional_neighbour(0, 0, kS), std::nullopt);
    }
    const std::vector<DlClause> extra{{{ra(0, 1, kS)}, {ra(0, 1, kR)}}};
    e.set_extra_clauses(extra);
    ASSERT_EQ(e.run(256, std::nullopt), HyperOutcome::Sat) << read_first;
    EXPECT_TRUE(hyper_testing::labelled(e, e.find(0), kD)) << read_first;
    EXPECT_EQ(merged_away(e), 0u) << read_first;
    EXPECT_EQ(e.nodes.size(), 2u) << read_first;
  }
}

}  // namespace
}  // namespace kelmon
