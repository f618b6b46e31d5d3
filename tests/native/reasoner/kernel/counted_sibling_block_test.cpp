// R ⊑ ≥2 p ⊓ ≤1 p.Q and ⊤ ⊑ Q ⊔ ≥2 p.Q: the first p-successor takes Q, and
// the second, with fewer classes, looked blocked by it. Its Q clashes under
// R's count, so its ≥2 p.Q was forced, but a blocked node makes no
// successors: the choice stayed open, was offered again on the same graph,
// and each round went one call deeper (2.4 million branches here; in a
// realization, GiBs of stack until a deadline ended the test undecided).
// A node missing a class its parent counts by is not blocked by one that
// holds it when that count has no room left: the copy it would stand for
// breaks the count.
#include <gtest/gtest.h>

#include <string>

#include "core/convert/convert_support.h"
#include "reasoner/kernel/hyper_runs.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;

HyperRun run_r(const std::string& extra, bool double_blocking = true) {
  KernelOptions options = read_kernel_options();
  options.hyper.double_blocking = double_blocking;
  auto ir = convert_ofn(
      "Declaration(Class(:X))"
      "SubClassOf(:R ObjectMinCardinality(2 :p))"
      "SubClassOf(:R ObjectMaxCardinality(1 :p :Q))"
      "SubClassOf(owl:Thing ObjectUnionOf(:Q ObjectMinCardinality(2 :p :Q)))" +
      extra);
  auto set = build_hyper_clause_set(ir, options);
  return run_hyper(*set, class_id(ir, "R").v, class_id(ir, "X").v, 1'000'000, std::nullopt);
}

TEST(CountedSiblingBlock, SiblingMissingACountedClassExpandsItself) {
  struct Case {
    const char* name;
    std::string extra;
    HyperOutcome expected;
  };
  const Case cases[] = {
      // The second successor has two Q-successors of its own: a model.
      {"sat", "", HyperOutcome::Sat},
      // With ⊤ ⊑ ≤1 p.Q no node has two: the second successor must be a Q,
      // and R's count forbids it.
      {"unsat", "SubClassOf(owl:Thing ObjectMaxCardinality(1 :p :Q))", HyperOutcome::Unsat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HyperRun run = run_r(c.extra);
    EXPECT_EQ(run.outcome, c.expected);
    EXPECT_LE(run.stats.branches, 50u);
    EXPECT_LE(run.stats.forced_disjuncts, 50u);
  }
}

TEST(CountedSiblingBlock, ForcedChoiceOfferedAgainOnTheSameGraphStops) {
  // Blocking by the node's classes alone never looks at the parent: the
  // second successor stays blocked, and its forced ≥2 p.Q comes back on the
  // graph it left. The run stops there, undecided, instead of going round.
  const HyperRun run = run_r("", false);
  EXPECT_NE(run.outcome, HyperOutcome::Unsat);
  EXPECT_LE(run.stats.branches, 50u);
}

}  // namespace
}  // namespace kelmon::reasoner
