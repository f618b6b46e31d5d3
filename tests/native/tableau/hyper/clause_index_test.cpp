#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hyper_fixture.h"
#include "tableau/hyper/clause_index.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::ra;

// R(0,1), R(1,2), …, R(n-1,n): a chain binding n + 1 variables.
std::vector<ClauseAtom> chain(std::uint32_t n) {
  std::vector<ClauseAtom> atoms{ca(1, 0)};
  for (std::uint32_t i = 0; i < n; ++i) atoms.push_back(ra(i, i + 1, 3));
  atoms.push_back(ca(2, n));
  return atoms;
}

TEST(CompileBody, SevenLinkChainBindsEightVariablesAndCompiles) {
  BodyCompilation c = compile_body(chain(7), plain_options());
  ASSERT_TRUE(c.body.has_value());
  EXPECT_EQ(c.body->binding_order.size(), 7u);
  EXPECT_EQ(c.body->checks.size(), 0u);
  EXPECT_EQ(c.body->centre_concepts.size(), 1u);
  EXPECT_EQ(c.body->other_concepts.size(), 1u);
  EXPECT_EQ(c.body->other_concepts[0].var, 7u);
}

TEST(CompileBody, EightLinkChainPassesTheCap) {
  BodyCompilation c = compile_body(chain(8), plain_options());
  EXPECT_FALSE(c.body.has_value());
  ASSERT_TRUE(c.refusal.has_value());
  EXPECT_EQ(*c.refusal, (BodyRefusal{BodyRefusal::Kind::VarCap, 9, 8}));
}

// An atom bound only at its second variable is planned turned round, R(1,0)
// as R⁻(0,1); an atom that no bound variable reaches leaves the body unplanned.
TEST(CompileBody, EdgesIntoABoundVariableAreTurnedRound) {
  struct Row {
    const char* name;
    std::vector<ClauseAtom> body;
    std::vector<std::vector<std::uint32_t>> atoms;  // planned (dir, role, x, y), or none: refused
  };
  const std::vector<Row> rows{
      {"IntoCentre", {ca(1, 1), ra(1, 0, 3)}, {{1, 3, 0, 1}}},
      {"InverseIntoCentre", {ra(1, 0, 3, true)}, {{0, 3, 0, 1}}},
      {"IntoBoundVariable", {ra(0, 1, 3), ra(2, 1, 4)}, {{0, 3, 0, 1}, {1, 4, 1, 2}}},
      {"OutOfCentreKept", {ra(0, 1, 3)}, {{0, 3, 0, 1}}},
      {"Unreached", {ca(1, 0), ra(1, 2, 3)}, {}},
  };
  for (const Row& row : rows) {
    BodyCompilation c = compile_body(row.body, plain_options());
    if (row.atoms.empty()) {
      ASSERT_TRUE(c.refusal.has_value()) << row.name;
      EXPECT_EQ(c.refusal->kind, BodyRefusal::Kind::Disconnected) << row.name;
      continue;
    }
    ASSERT_TRUE(c.body.has_value()) << row.name;
    ASSERT_EQ(c.body->role_atoms.size(), row.atoms.size()) << row.name;
    for (std::size_t i = 0; i < row.atoms.size(); ++i) {
      const BodyRoleAtom& a = c.body->role_atoms[i];
      EXPECT_EQ((std::vector<std::uint32_t>{a.dir, a.role, a.x, a.y}), row.atoms[i]) << row.name << " atom " << i;
    }
    EXPECT_EQ(c.body->binding_order.size(), row.atoms.size()) << row.name;
  }
}

// The propagation clauses of a transitive role reach their centre over an
// incoming edge: planned, they leave no body to a whole-graph pass, and the
// edge fires them at its two ends, not by a walk back from its far end.
TEST(ClauseIndexes, PropagationBodiesArePlanned) {
  const std::vector<DlClause> clauses{{{ca(1, 1), ra(1, 0, 7)}, {ca(2, 0)}},
                                      {{ca(2, 1), ra(1, 0, 7)}, {ca(2, 0)}},
                                      {{ca(2, 1), ra(1, 0, 7), ca(3, 0)}, {ca(4, 0)}}};
  auto [idx, pairs] = ClauseIndexes::build(4, clauses, nullptr, plain_options());
  EXPECT_FALSE(idx.unplanned_role_body);
  EXPECT_TRUE(idx.role_triggers_at_ends.any(7));
  EXPECT_FALSE(idx.deep_role_triggers.any(7));
}

// Matched through the turned-round plan: A → ∃T.B, B → ∃T.D, and P carried
// from A along T-edges reaches D's node, where P ∧ D → E and E → ⊥ clash.
TEST(ClauseIndexes, TurnedRoundPlansMatchAlongTheEdges) {
  for (const bool clash : {false, true}) {
    std::vector<DlClause> clauses{{{ca(1, 0)}, {ea(2, 0, 7)}},
                                  {{ca(2, 0)}, {ea(3, 0, 7)}},
                                  {{ca(1, 1), ra(1, 0, 7)}, {ca(5, 0)}},
                                  {{ca(5, 1), ra(1, 0, 7)}, {ca(5, 0)}},
                                  {{ca(5, 0), ca(3, 0)}, {ca(6, 0)}}};
    if (clash) clauses.push_back({{ca(6, 0)}, {}});
    HyperEngine e(clauses, 1, plain_options());
    ASSERT_EQ(e.run(256, std::nullopt), clash ? HyperOutcome::Unsat : HyperOutcome::Sat);
    if (clash) continue;
    std::uint32_t holds_e = 0;
    for (std::uint32_t n = 0; n < e.nodes.size(); ++n) holds_e += hyper_testing::labelled(e, n, 6) ? 1 : 0;
    EXPECT_EQ(holds_e, 1u);
  }
}

TEST(CompileBody, AtomsOfOtherKindsAreNotCompiledWithoutRefusal) {
  BodyCompilation c = compile_body(std::vector<ClauseAtom>{ca(1, 0), ea(2, 0, 3)}, plain_options());
  EXPECT_FALSE(c.body.has_value());
  EXPECT_FALSE(c.refusal.has_value());
}

TEST(CompileBody, BothEndsBoundMakeACheckAndLaterPassesPlaceWaitingAtoms) {
  // R(1,2) waits for the second pass; the third atom finds both ends bound.
  BodyCompilation c = compile_body(std::vector<ClauseAtom>{ra(1, 2, 4), ra(0, 1, 3), ra(0, 1, 5)}, plain_options());
  ASSERT_TRUE(c.body.has_value());
  const CompiledBody& b = *c.body;
  ASSERT_EQ(b.binding_order.size(), 2u);
  EXPECT_EQ(b.binding_order[0], 1u);  // R(0,1) binds 1 in the first pass
  EXPECT_EQ(b.binding_order[1], 0u);  // R(1,2) binds 2 in the second
  ASSERT_EQ(b.checks.size(), 1u);
  EXPECT_EQ(b.checks[0], 2u);
}

TEST(CompileBody, WideCapAcceptsTheEightLinkChainAndTracesIt) {
  HyperOptions options = plain_options();
  options.wide_body_vars = true;
  options.trace_body_vars = true;
  EXPECT_EQ(body_var_cap(options), 16u);
  EXPECT_EQ(body_var_cap(plain_options()), 8u);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(compile_body(chain(8), options).body.has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[mbv] accepted body: vars=9 role_atoms=8 cap=16\n");
}

TEST(CompileBody, TraceNamesTheRefusal) {
  HyperOptions options = plain_options();
  options.trace_body_vars = true;
  ::testing::internal::CaptureStderr();
  compile_body(chain(7), options);  // accepted within the cap: no line
  compile_body(std::vector<ClauseAtom>{ca(1, 0), ea(2, 0, 3)}, options);  // other atoms: no line
  EXPECT_FALSE(compile_body(chain(8), options).body.has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[mbv] refused body: vars=9 role_atoms=8 cap=8 reason=VarCap { vars: 9, cap: 8 }\n");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(compile_body(chain(8), plain_options()).body.has_value());  // no trace without the option
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// An index plans its bodies with its own options, so every engine sharing it
// sees the same plans; an engine builds its indexes with its options.
TEST(ClauseIndexes, BodiesArePlannedWithTheIndexOptions) {
  const std::vector<DlClause> clauses{{chain(8), {ca(4, 0)}}};
  HyperOptions wide = plain_options();
  wide.wide_body_vars = true;
  EXPECT_FALSE(build_base_index(clauses, nullptr, plain_options())->compiled[0].body.has_value());
  EXPECT_TRUE(build_base_index(clauses, nullptr, wide)->compiled[0].body.has_value());
  EXPECT_TRUE(ClauseIndexes::build(5, clauses, nullptr, wide).first.compiled[0].body.has_value());
  EXPECT_FALSE(HyperEngine(clauses, 1, plain_options()).index->compiled[0].body.has_value());
  EXPECT_TRUE(HyperEngine(clauses, 1, wide).index->compiled[0].body.has_value());
}

TEST(ClauseIndexes, HornClausesAreFiledByTriggerShape) {
  std::vector<DlClause> clauses{
      {{ca(1, 0), ca(1, 0)}, {ca(2, 0)}},          // 0: listed once under 1
      {{ca(1, 0), ra(0, 1, 7), ca(3, 1)}, {ca(4, 1)}},  // 1
      {{ra(0, 1, 7, true)}, {ca(4, 1)}},           // 2: inverse at the centre
      {{ra(0, 1, 7), ra(1, 2, 8)}, {ca(4, 2)}},    // 3: 8 off the centre
      {{}, {ca(5, 0)}},                            // 4: empty body
      {{}, {ca(5, 0), ca(6, 0)}},                  // 5: disjunctive, empty body
      {{ca(9, 0), ca(1, 0)}, {ca(5, 0), ca(6, 0)}},  // 6: disjunctive with centre concept 9
      {{ra(0, 1, 9), ca(10, 1)}, {ca(4, 0)}},      // 7: a class only off the centre
      {{ra(0, 1, 12), ra(1, 2, 12), ca(11, 2), ca(11, 1)}, {ca(4, 0)}},  // 8: 11 also two atoms out
  };
  for (bool dense : {true, false}) {
    ClauseIndexes idx(dense, plain_options());
    if (dense) {
      for (std::size_t i = 0; i < clauses.size(); ++i) idx.add_clause(i, clauses[i], nullptr);
    } else {
      idx = ClauseIndexes::build(0, clauses, nullptr, plain_options()).first;
    }
    using Ids = std::vector<std::uint64_t>;
    auto ids = [](std::span<const std::uint64_t> s) { return Ids(s.begin(), s.end()); };
    EXPECT_EQ(ids(idx.centre_concept_triggers.get(1)), (Ids{0, 1})) << dense;
    // A class one atom out is walked back from its node; one also further out is fired at every neighbour.
    EXPECT_TRUE(idx.other_concept_triggers.get(3).empty());
    EXPECT_TRUE(idx.other_concept_triggers.get(10).empty());
    EXPECT_EQ(ids(idx.near_concept_triggers.get(3)), (Ids{far_trigger(1, 1)}));
    EXPECT_EQ(ids(idx.near_concept_triggers.get(10)), (Ids{far_trigger(7, 1)}));
    EXPECT_EQ(ids(idx.other_concept_triggers.get(11)), (Ids{8}));
    EXPECT_TRUE(idx.near_concept_triggers.get(11).empty());
    // A whole-graph pass fires clause 1 from its centre's label 1, clause 7 only from 10.
    EXPECT_TRUE(idx.near_concept_triggers_uncentred.get(3).empty());
    EXPECT_EQ(ids(idx.near_concept_triggers_uncentred.get(10)), (Ids{far_trigger(7, 1)}));
    EXPECT_TRUE(idx.other_concept_triggers_uncentred.get(10).empty());
    EXPECT_EQ(ids(idx.other_concept_triggers_uncentred.get(11)), (Ids{8}));
    EXPECT_EQ(ids(idx.role_triggers.get(7)), (Ids{1, 2, 3}));
    EXPECT_EQ(ids(idx.role_triggers_centre_plain.get(7)), (Ids{1, 3}));
    EXPECT_EQ(ids(idx.role_triggers_centre_reverse.get(7)), (Ids{2}));
    EXPECT_EQ(ids(idx.role_triggers_off_centre.get(8)), (Ids{3}));
    EXPECT_TRUE(idx.centre_concept_triggers.get(1000).empty());
    EXPECT_TRUE(idx.role_triggers.get(2).empty());
    EXPECT_EQ(idx.empty_body, (Ids{4}));
    ASSERT_EQ(idx.disjunctive.size(), 2u);
    EXPECT_EQ(idx.disjunctive[0].clause, 5u);
    EXPECT_EQ(idx.disjunctive[0].has_centre_concept, 0u);
    EXPECT_EQ(idx.disjunctive[1].has_centre_concept, 1u);
    EXPECT_EQ(idx.disjunctive[1].centre_concept, 9u);
    EXPECT_TRUE(idx.centre_concept_triggers.get(9).empty());  // disjunctive clauses get no triggers
    EXPECT_EQ(idx.compiled.size(), clauses.size());
  }
}

// An off-centre role atom of a planned body is reached by walking the plan
// back from the edge, or, when it runs into the centre, at the edge's two
// ends; only the atoms of bodies without a plan are fired at every node with
// an edge into the new edge's source.
TEST(ClauseIndexes, OffCentreAtomsWithoutAPlanAloneAreFiredAtEverySource) {
  struct Row {
    const char* name;
    DlClause clause;
    std::uint32_t role;
    bool deep;
    bool at_ends = false;
  };
  const std::vector<Row> rows{
      {"ChainSecondLink", {{ra(0, 1, 7), ra(1, 2, 8)}, {ca(4, 2)}}, 8, true},
      {"InverseSecondLink", {{ra(0, 1, 7), ra(1, 2, 8, true)}, {ca(4, 0)}}, 8, true},
      {"CheckAtom", {{ra(0, 1, 7), ra(0, 2, 7), ra(1, 2, 8)}, {ca(4, 0)}}, 8, true},
      {"ThreeLinks", {{ra(0, 1, 7), ra(1, 2, 7), ra(2, 3, 8)}, {ca(4, 0)}}, 8, true},
      {"IntoCentre", {{ca(1, 1), ra(1, 0, 8)}, {ca(4, 0)}}, 8, false, true},
      {"Disconnected", {{ca(1, 0), ra(1, 2, 8)}, {ca(4, 0)}}, 8, false},
  };
  using Ids = std::vector<std::uint64_t>;
  auto ids = [](std::span<const std::uint64_t> s) { return Ids(s.begin(), s.end()); };
  for (const Row& row : rows) {
    auto [idx, pairs] = ClauseIndexes::build(3, std::vector<DlClause>{row.clause}, nullptr, plain_options());
    EXPECT_EQ(ids(idx.role_triggers_off_centre.get(row.role)), row.at_ends ? Ids{} : Ids{3}) << row.name;
    EXPECT_EQ(ids(idx.role_triggers_at_ends.get(row.role)), row.at_ends ? Ids{3} : Ids{}) << row.name;
    EXPECT_EQ(idx.deep_role_triggers.any(row.role), row.deep) << row.name;
    EXPECT_EQ(ids(idx.role_triggers_off_centre_unwalked.get(row.role)), row.deep || row.at_ends ? Ids{} : Ids{3})
        << row.name;
  }
}

TEST(ClauseIndexes, HierarchyFilesRoleAtomsUnderSubRolesAndSymmetricAsReverse) {
  RoleHierarchyBuilder b(3);
  b.add_edge(RoleId{1}, RoleId{0});
  b.mark_symmetric(RoleId{2});
  const RoleHierarchy h = std::move(b).build();
  std::vector<DlClause> clauses{{{ra(0, 1, 0)}, {ca(4, 1)}}, {{ra(0, 1, 2)}, {ca(4, 1)}}};
  auto [idx, pairs] = ClauseIndexes::build(10, clauses, &h, plain_options());
  using Ids = std::vector<std::uint64_t>;
  auto ids = [](std::span<const std::uint64_t> s) { return Ids(s.begin(), s.end()); };
  EXPECT_EQ(ids(idx.role_triggers.get(0)), (Ids{10}));
  EXPECT_EQ(ids(idx.role_triggers.get(1)), (Ids{10}));
  EXPECT_EQ(ids(idx.role_triggers_centre_plain.get(1)), (Ids{10}));
  EXPECT_EQ(ids(idx.role_triggers_centre_reverse.get(2)), (Ids{11}));
  EXPECT_TRUE(pairs.empty());
}

TEST(DisjointPairs, OnlyTwoDifferentConceptsOnOneVariable) {
  std::vector<DlClause> clauses{
      {{ca(5, 1), ca(3, 1)}, {}},  // pair (3, 5)
      {{ca(4, 0), ca(4, 0)}, {}},  // same class
      {{ca(6, 0), ca(7, 1)}, {}},  // different variables
      {{ca(8, 0), ca(9, 0)}, {ca(1, 0)}},  // not a constraint
      {{ca(3, 0), ca(5, 0)}, {}},  // the same pair again
  };
  DisjointPairs p = collect_disjoint_pairs(clauses);
  EXPECT_EQ(p.size(), 1u);
  EXPECT_TRUE(p.contains(5, 3));
  EXPECT_TRUE(p.contains(3, 5));
  auto built = ClauseIndexes::build(0, clauses, nullptr, plain_options()).second;
  EXPECT_EQ(built, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 5}}));
}

}  // namespace
}  // namespace kelmon
