// A long list of role triggers under one role, each clause needing its own
// class at the edge's far end: a new edge looks only at the clauses whose
// class that node holds, and every one of them still fires where it holds.
#include <gtest/gtest.h>

#include <string>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::HyperTbox;
using hyper_testing::labelled;

struct ChainRun {
  HyperOutcome outcome;
  bool root_has_last;
  std::uint64_t checked;
};

// D0 ⊑ ∃r.D1 … Dn-1 ⊑ ∃r.Dn, Dn ⊑ C0 and ∃r.Ci ⊑ Ci+1: n edges under r,
// n role triggers under r each guarded by its Ci at the far end, and Cn
// reaches the root back along the whole chain.
ChainRun chain(int n) {
  HyperTbox t;
  const Role r = t.r("r");
  auto d = [&](int i) { return t.A("D" + std::to_string(i)); };
  auto c = [&](int i) { return t.A("C" + std::to_string(i)); };
  for (int i = 0; i < n; ++i) t.sub(d(i), t.some(r, d(i + 1)));
  t.sub(d(n), c(0));
  for (int i = 0; i < n; ++i) t.sub(t.some(r, c(i)), c(i + 1));
  HyperEngine e = t.engine("D0");
  const HyperOutcome outcome = e.run(256, std::nullopt);
  return {outcome, labelled(e, 0, t.id("C" + std::to_string(n))), e.stats().role_triggers_checked};
}

TEST(FarGuardGroups, AnEdgeLooksOnlyAtTheTriggersItsFarEndsClassesFire) {
  for (int n : {40, 200, 400}) {
    SCOPED_TRACE(n);
    const ChainRun run = chain(n);
    EXPECT_EQ(run.outcome, HyperOutcome::Sat);
    EXPECT_TRUE(run.root_has_last);
    // Read whole, each of the n edges would look at all n triggers.
    EXPECT_LE(run.checked, 4u * static_cast<std::uint64_t>(n));
  }
}

}  // namespace
}  // namespace kelmon
