// Successor creation held back for a choice: in the search's drain, a tree
// node that blocks others or came out from under a block makes its
// successors only once its own disjunctions are decided. A chain of B-nodes,
// each choosing P or Q: every choice at a blocker opens the node it blocked,
// which would otherwise grow a subtree before its own (equal) choice puts it
// back under the block. Answers must not change with the order.
#include <gtest/gtest.h>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::apply_search_switches;
using hyper_testing::ca;
using hyper_testing::ea;
using hyper_testing::ra;

constexpr std::uint32_t kA = 0, kB = 1, kP = 2, kQ = 3, kC = 4, kD = 5;
constexpr std::uint32_t kR = 0, kS = 1;

// A → ∃R.B, B → ∃R.B, B → P ∨ Q, B → ∃S.D, D → ∃S.D, and through the
// inverse a Q-node's R-parent gets C. The B below a B below a B is blocked
// until the first B chooses; then its parent's labels differ from its
// blocker's parent's until it chooses the same.
std::vector<DlClause> chain() {
  return {{{ca(kA, 0)}, {ea(kB, 0, kR)}},
          {{ca(kB, 0)}, {ea(kB, 0, kR)}},
          {{ca(kB, 0)}, {ca(kP, 0), ca(kQ, 0)}},
          {{ca(kB, 0)}, {ea(kD, 0, kS)}},
          {{ca(kD, 0)}, {ea(kD, 0, kS)}},
          {{ca(kQ, 0), ra(0, 1, kR, true)}, {ca(kC, 1)}}};
}

struct Outcome {
  HyperOutcome outcome = HyperOutcome::Stalled;
  std::size_t nodes = 0;
};

Outcome run(const std::vector<DlClause>& clauses, bool hold, int switches) {
  HyperEngine e(clauses, kA, plain_options());
  apply_search_switches(e, switches);
  e.hold_back_generation = hold;
  EXPECT_TRUE(e.inverse_roles);
  Outcome r;
  r.outcome = e.run(256, std::nullopt);
  r.nodes = e.nodes.size();
  return r;
}

TEST(HeldGeneration, NodesOpenedByAChoiceMakeNoSubtreeBeforeTheirOwn) {
  // The drain the search runs by default: incremental, from the queue.
  const auto clauses = chain();
  const Outcome plain = run(clauses, false, 4);
  const Outcome held = run(clauses, true, 4);
  ASSERT_EQ(plain.outcome, HyperOutcome::Sat);
  ASSERT_EQ(held.outcome, HyperOutcome::Sat);
  // In order of asking, the opened node grows an R-child and an S-child
  // before its choice blocks it again; held back, it makes neither.
  EXPECT_LE(held.nodes + 2, plain.nodes) << "held " << held.nodes << " plain " << plain.nodes;
}

struct AnswerCase {
  const char* name;
  std::vector<DlClause> clauses;
  HyperOutcome expected;
};

std::vector<AnswerCase> answer_cases() {
  std::vector<AnswerCase> out;
  out.push_back({"chain_sat", chain(), HyperOutcome::Sat});
  // A Q-node below a B clashes, and so does a P-node below a P: the second
  // B of the chain must be P, and the third is left nothing.
  auto no_room = chain();
  no_room.push_back({{ca(kQ, 0), ra(0, 1, kR, true), ca(kB, 1)}, {}});
  no_room.push_back({{ca(kP, 0), ra(0, 1, kR, true), ca(kP, 1)}, {}});
  out.push_back({"third_has_no_choice_unsat", no_room, HyperOutcome::Unsat});
  // Only P below P clashes: the chain alternates, which blocking must see
  // two levels deep.
  auto alternate = chain();
  alternate.push_back({{ca(kP, 0), ra(0, 1, kR, true), ca(kP, 1)}, {}});
  out.push_back({"alternating_sat", alternate, HyperOutcome::Sat});
  // The held node's S-successor is what clashes: a D below a Q-node with a C.
  auto deep = chain();
  deep.push_back({{ca(kD, 0), ra(0, 1, kS, true), ca(kQ, 1)}, {ca(kC, 1)}});
  deep.push_back({{ca(kQ, 0), ca(kC, 0)}, {}});
  out.push_back({"successor_closes_q_sat", deep, HyperOutcome::Sat});
  auto both = deep;
  both.push_back({{ca(kP, 0), ra(0, 1, kR, true), ca(kB, 1)}, {}});
  out.push_back({"successor_closes_both_unsat", both, HyperOutcome::Unsat});
  return out;
}

class HeldGenerationAnswers : public ::testing::TestWithParam<AnswerCase> {};

// Every search switch, every restore compared with a full copy of the state
// (the held creations included).
TEST_P(HeldGenerationAnswers, SameWithAndWithoutHolding) {
  const AnswerCase& c = GetParam();
  for (int switches = 0; switches < 32; ++switches)
    for (bool hold : {false, true}) EXPECT_EQ(run(c.clauses, hold, switches).outcome, c.expected) << switches << hold;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldGenerationAnswers, ::testing::ValuesIn(answer_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon
