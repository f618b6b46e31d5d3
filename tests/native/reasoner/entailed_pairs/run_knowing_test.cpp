#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/convert/convert_support.h"
#include "reasoner/entailed_pairs/merge_runs.h"
#include "reasoner/kernel/hyper_runs.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;
using kelmon::testing::individual;

// No two grapes are told different: a functional origin keeps chardonnay
// apart from chenin and sauvignon; gamay, of no known origin, may be any.
constexpr const char* kGrapes =
    "FunctionalObjectProperty(:origin) DifferentIndividuals(:north :south)"
    "ClassAssertion(:Grape :chardonnay) ClassAssertion(:Grape :chenin) ClassAssertion(:Grape :sauvignon)"
    "ClassAssertion(:Grape :gamay) ObjectPropertyAssertion(:origin :chardonnay :north)"
    "ObjectPropertyAssertion(:origin :chenin :south) ObjectPropertyAssertion(:origin :sauvignon :south)"
    "SubClassOf(:WhiteLoire ObjectAllValuesFrom(:madeFrom ObjectOneOf(:chenin :sauvignon)))"
    "SubClassOf(:Chardonnay ObjectIntersectionOf(ObjectHasValue(:madeFrom :chardonnay) ObjectMaxCardinality(1 :madeFrom)))"
    "SubClassOf(:Gamay ObjectIntersectionOf(ObjectHasValue(:madeFrom :gamay) ObjectMaxCardinality(1 :madeFrom)))";

struct KnowingCase {
  const char* name;
  std::vector<const char*> group;  // made one element; empty: the classes below meet
  std::pair<const char*, const char*> classes;
  std::vector<std::pair<const char*, const char*>> known;  // kept apart by a clause
  HyperOutcome outcome;
};

class RunKnowing : public ::testing::TestWithParam<KnowingCase> {};

// The pairs entailed to differ here.
const std::vector<std::pair<const char*, const char*>> kEntailed = {
    {"chardonnay", "chenin"}, {"chardonnay", "sauvignon"}, {"north", "south"}};

TEST_P(RunKnowing, KnownPairsKeepApartWhatTheyNameAndNothingElse) {
  const KnowingCase& c = GetParam();
  auto ir = convert_ofn(kGrapes);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  ASSERT_NE(set, nullptr);
  auto id = [&](const char* name) { return individual(ir, std::string("http://x/") + name).v; };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> known;
  for (const auto& [x, y] : c.known) known.emplace_back(id(x), id(y));
  if (!c.group.empty()) {
    std::vector<std::uint32_t> group;
    for (const char* m : c.group) group.push_back(id(m));
    const MergeOutcome expected = c.outcome == HyperOutcome::Unsat ? MergeOutcome::Clash
                                  : c.outcome == HyperOutcome::Sat ? MergeOutcome::Model
                                                                   : MergeOutcome::Unknown;
    EXPECT_EQ(merge_check_knowing(*set, known, group, kKnowingRunWork, std::nullopt), expected);
    return;
  }
  const ClassId a = class_id(ir, c.classes.first), b = class_id(ir, c.classes.second);
  std::vector<DlClause> extra = probe_seed_clauses(*set, a.v);
  for (DlClause& clause : probe_seed_clauses(*set, b.v))
    if (clause.body.size() == 1) extra.push_back(std::move(clause));
  std::vector<std::uint32_t> root;
  EXPECT_EQ(run_knowing(*set, extra, known, kKnowingRunWork, std::nullopt, &root), c.outcome);
  if (c.outcome == HyperOutcome::Sat) {
    // The root of the model is in both classes.
    EXPECT_NE(std::find(root.begin(), root.end(), a.v), root.end());
    EXPECT_NE(std::find(root.begin(), root.end(), b.v), root.end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grapes, RunKnowing,
    ::testing::Values(
        // What the facts entail, known or not.
        KnowingCase{"ChardonnayIsNoChenin", {"chardonnay", "chenin"}, {}, {}, HyperOutcome::Unsat},
        KnowingCase{"ChardonnayIsNoChenin_Known", {"chardonnay", "chenin"}, {}, kEntailed, HyperOutcome::Unsat},
        // Known pairs forbid no merge they do not name.
        KnowingCase{"CheninMayBeSauvignon", {"chenin", "sauvignon"}, {}, kEntailed, HyperOutcome::Sat},
        KnowingCase{"GamayMayBeChenin", {"gamay", "chenin"}, {}, kEntailed, HyperOutcome::Sat},
        KnowingCase{"ThreeMayBeOne", {"gamay", "chenin", "sauvignon"}, {}, kEntailed, HyperOutcome::Sat},
        // Classes: Chardonnay's one grape would have to be chenin or sauvignon.
        KnowingCase{"ChardonnayWhiteLoire", {}, {"Chardonnay", "WhiteLoire"}, {}, HyperOutcome::Unsat},
        KnowingCase{"ChardonnayWhiteLoire_Known", {}, {"Chardonnay", "WhiteLoire"}, kEntailed, HyperOutcome::Unsat},
        KnowingCase{"GamayWhiteLoireMeet", {}, {"Gamay", "WhiteLoire"}, kEntailed, HyperOutcome::Sat},
        KnowingCase{"ChardonnayGamayMeet", {}, {"Chardonnay", "Gamay"}, kEntailed, HyperOutcome::Sat},
        // The clauses are read: told (wrongly, here) that gamay differs from
        // both, Gamay and WhiteLoire can no longer meet. Callers pass only
        // pairs entailed to differ, which is why the answers above stand.
        KnowingCase{"ReadsTheKnownPairs", {}, {"Gamay", "WhiteLoire"}, {{"gamay", "chenin"}, {"gamay", "sauvignon"}},
                    HyperOutcome::Unsat},
        KnowingCase{"ReadsTheKnownPairs_Group", {"gamay", "chenin"}, {}, {{"chenin", "gamay"}}, HyperOutcome::Unsat}),
    [](const ::testing::TestParamInfo<KnowingCase>& info) { return std::string(info.param.name); });

// The grapes, and wines in regions: a wine in a region located in the Loire
// is a WhiteLoire. mc, a chardonnay made in australia, cannot be anjou
// (located in the Loire) unless the chardonnay grape is chenin or sauvignon,
// which the grapes' origins forbid: the classes name those grapes, so their
// facts come with them. t's grapes are all sweet and one of them is p: p
// cannot be q, which is not sweet, but nothing leads from p or q to t.
const std::string kRegions = std::string(kGrapes) +
    "SubClassOf(:Chardonnay :Wine) ClassAssertion(:Chardonnay :mc)"
    "ObjectPropertyAssertion(:locatedIn :mc :australia) ObjectPropertyAssertion(:locatedIn :anjou :loire)"
    "SubClassOf(ObjectIntersectionOf(:Wine ObjectHasValue(:locatedIn :loire)) :WhiteLoire)"
    "SubClassOf(:Tokaj ObjectAllValuesFrom(:madeFrom :Sweet)) ClassAssertion(:Tokaj :t)"
    "ObjectPropertyAssertion(:madeFrom :t :p) ClassAssertion(ObjectComplementOf(:Sweet) :q)";

struct ReachedCase {
  const char* name;
  std::vector<const char*> group;
  std::vector<std::pair<const char*, const char*>> known;
  MergeOutcome reached;  // merge_check_reached
  MergeOutcome whole;    // merge_check_knowing, every individual in the graph
};

class RunReached : public ::testing::TestWithParam<ReachedCase> {};

TEST_P(RunReached, ClosesOnlyOnTheFactsTheGroupReachesAndNeverOnAMergeablePair) {
  const ReachedCase& c = GetParam();
  auto ir = convert_ofn(kRegions);
  auto set = build_hyper_clause_set(ir, read_kernel_options());
  ASSERT_NE(set, nullptr);
  auto id = [&](const char* name) { return individual(ir, std::string("http://x/") + name).v; };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> known;
  for (const auto& [x, y] : c.known) known.emplace_back(id(x), id(y));
  std::vector<std::uint32_t> group;
  for (const char* m : c.group) group.push_back(id(m));
  EXPECT_EQ(merge_check_reached(*set, known, group, kReachedRunWork, std::nullopt), c.reached);
  EXPECT_EQ(merge_check_knowing(*set, known, group, kKnowingRunWork, std::nullopt), c.whole);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RunReached,
    ::testing::Values(
        ReachedCase{"WineIsNoLoireRegion_Known", {"mc", "anjou"}, kEntailed, MergeOutcome::Clash, MergeOutcome::Clash},
        ReachedCase{"WineIsNoLoireRegion", {"mc", "anjou"}, {}, MergeOutcome::Clash, MergeOutcome::Clash},
        ReachedCase{"ChardonnayIsNoChenin", {"chardonnay", "chenin"}, {}, MergeOutcome::Clash, MergeOutcome::Clash},
        // Mergeable pairs never close, known pairs or not.
        ReachedCase{"WineMayBeTheLoire", {"mc", "loire"}, kEntailed, MergeOutcome::Unknown, MergeOutcome::Model},
        ReachedCase{"RegionsMayBeOne", {"anjou", "australia"}, kEntailed, MergeOutcome::Unknown, MergeOutcome::Model},
        ReachedCase{"CheninMayBeSauvignon", {"chenin", "sauvignon"}, kEntailed, MergeOutcome::Unknown,
                    MergeOutcome::Model},
        // t is not reached from p or q, so neither are its facts.
        ReachedCase{"UnreachedFactsAreLeftOut", {"p", "q"}, {}, MergeOutcome::Unknown, MergeOutcome::Clash}),
    [](const ::testing::TestParamInfo<ReachedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
