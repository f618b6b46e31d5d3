// An existential whose complex filler a neighbour already satisfies is
// witnessed by that neighbour: the run makes no new successor for it. Each
// row's model needs exactly `nodes` nodes, so the run is Sat at that node
// limit and stalls one below it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/clausifier.h"
#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::HyperTbox;

struct WitnessCase {
  const char* name;
  // The root class A has a successor over `first` in `made`; once it is
  // there (B comes back from it as G), G asks for a P-successor in `asked`.
  std::function<ConceptId(HyperTbox&)> made;
  std::function<ConceptId(HyperTbox&)> asked;
  std::uint64_t nodes;
  const char* first = "P";
};

void PrintTo(const WitnessCase& c, std::ostream* os) { *os << c.name; }

class WitnessedFiller : public ::testing::TestWithParam<WitnessCase> {};

HyperOutcome run_at(const WitnessCase& c, std::uint64_t max_nodes) {
  HyperTbox t;
  const Role first = t.r(c.first);
  t.sub(t.A("A"), t.some(first, c.made(t)));
  t.sub(t.A("B"), t.all(t.inv(c.first), t.A("G")));
  t.sub(t.A("G"), t.some(t.r("P"), c.asked(t)));
  return t.satisfiable("A", [&](HyperEngine& e) { e.options.max_nodes = max_nodes; });
}

TEST_P(WitnessedFiller, ModelHasExactlyTheNodesItNeeds) {
  const WitnessCase& c = GetParam();
  EXPECT_EQ(run_at(c, c.nodes), HyperOutcome::Sat);
  EXPECT_EQ(run_at(c, c.nodes - 1), HyperOutcome::Stalled);
}

// B and sixteen more classes: a filler of 17 nodes, past the size cap.
ConceptId big(HyperTbox& t) {
  std::vector<ConceptId> many{t.A("B")};
  for (std::size_t i = 0; i < kMaxDefinedFillerSize - 1; ++i) many.push_back(t.A("C" + std::to_string(i)));
  return t.and_(many);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WitnessedFiller,
    ::testing::Values(
        WitnessCase{"conjunction_met_by_a_successor_with_more",
                    [](HyperTbox& t) { return t.and_({t.A("B"), t.A("D"), t.A("E")}); },
                    [](HyperTbox& t) { return t.and_({t.A("B"), t.A("D")}); }, 2},
        WitnessCase{"union_met_by_one_disjunct", [](HyperTbox& t) { return t.A("B"); },
                    [](HyperTbox& t) { return t.or_({t.A("B"), t.A("C")}); }, 2},
        WitnessCase{"successor_missing_a_conjunct_is_no_witness", [](HyperTbox& t) { return t.A("B"); },
                    [](HyperTbox& t) { return t.and_({t.A("B"), t.A("D")}); }, 3},
        WitnessCase{"successor_over_another_role_is_no_witness",
                    [](HyperTbox& t) { return t.and_({t.A("B"), t.A("D")}); },
                    [](HyperTbox& t) { return t.and_({t.A("B"), t.A("D")}); }, 3, "S"},
        WitnessCase{"filler_past_the_size_cap_gets_its_own_successor", big, big, 3}));

}  // namespace
}  // namespace kelmon
