// The drain's runaway cap gives each individual in the graph its share,
// however its node was made: by an ABox seed, or before a probe run for every
// individual or for some. Labels at individuals are bounded by the classes,
// and a model of many individuals each holding many labels is no runaway.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "hyper_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::ca;
using hyper_testing::ea;

// Classes: 1 the root's, the chain C_0..C_599 from 1000, a class per
// successor from 300, a nominal per individual from 10. 200 nodes holding
// the whole chain hold 120,200 labels: past the floor of the cap, within it
// once each of 200 individuals has its share.
constexpr std::uint32_t kRootClass = 1, kChain = 1000, kChainLength = 600;
constexpr std::uint32_t kSuccessorClasses = 300, kNominals = 10, kHolders = 200;
constexpr std::uint32_t kRole = 1;

std::vector<DlClause> chain_clauses() {
  std::vector<DlClause> c;
  for (std::uint32_t j = 0; j + 1 < kChainLength; ++j) c.push_back({{ca(kChain + j, 0)}, {ca(kChain + j + 1, 0)}});
  return c;
}

enum class Holders { SeededAbox, AllIndividuals, ListedIndividuals, TreeNodes };

struct Row {
  Holders holders;
  HyperOutcome expected;
};

HyperOutcome run_with(Holders holders, std::uint32_t* holding = nullptr) {
  std::vector<DlClause> clauses = chain_clauses();
  if (holders == Holders::TreeNodes) {
    // The same labels on 200 successors of the root, no individual in the graph.
    for (std::uint32_t i = 0; i < kHolders; ++i) {
      clauses.push_back({{ca(kRootClass, 0)}, {ea(kSuccessorClasses + i, 0, kRole)}});
      clauses.push_back({{ca(kSuccessorClasses + i, 0)}, {ca(kChain, 0)}});
    }
  } else {
    for (std::uint32_t i = 0; i < kHolders; ++i) clauses.push_back({{ca(kNominals + i, 0)}, {ca(kChain, 0)}});
  }
  const AboxSeed seed{{}, {}, kHolders, kNominals};
  std::vector<std::uint32_t> all(kHolders);
  std::iota(all.begin(), all.end(), 0u);
  HyperEngine e = holders == Holders::SeededAbox ? HyperEngine::new_with_abox(clauses, seed, plain_options())
                                                 : HyperEngine(clauses, kRootClass, plain_options());
  if (holders == Holders::AllIndividuals || holders == Holders::ListedIndividuals) {
    e.nominal_range = {true, kNominals, kHolders};
    if (holders == Holders::AllIndividuals) {
      e.add_individual_nodes(seed);
    } else {
      e.add_individual_nodes(seed, all);
    }
    e.clear_root();
    e.root_inert = true;
  }
  const HyperOutcome outcome = e.run(256, std::nullopt);
  if (holding != nullptr) {
    *holding = 0;
    for (std::uint32_t x = 0; x < e.nodes.size(); ++x)
      if (e.find(x) == x && e.nodes[x].has_label(kChain + kChainLength - 1)) ++*holding;
  }
  return outcome;
}

class IndividualShare : public ::testing::TestWithParam<Row> {};

TEST_P(IndividualShare, ManyLabelsAtIndividualsAreNoRunaway) {
  const Row row = GetParam();
  std::uint32_t holding = 0;
  EXPECT_EQ(run_with(row.holders, &holding), row.expected);
  if (row.expected == HyperOutcome::Sat) {
    EXPECT_EQ(holding, kHolders);
  }
}

INSTANTIATE_TEST_SUITE_P(Holders, IndividualShare,
                         ::testing::Values(Row{Holders::SeededAbox, HyperOutcome::Sat},
                                           Row{Holders::AllIndividuals, HyperOutcome::Sat},
                                           Row{Holders::ListedIndividuals, HyperOutcome::Sat},
                                           // Tree nodes get no share: the cap still stops them.
                                           Row{Holders::TreeNodes, HyperOutcome::Stalled}));

}  // namespace
}  // namespace kelmon
