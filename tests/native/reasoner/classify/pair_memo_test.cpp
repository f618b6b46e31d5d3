#include "reasoner/classify/pair_memo.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/convert/convert_support.h"
#include "reasoner/classify/context_fixture.h"
#include "reasoner/classify/pair_tasks.h"
#include "reasoner/classify/reportable.h"
#include "reasoner/classify/verify_pair.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::convert_ofn;

TEST(PairMemo, KeepsDefiniteVerdictsAndGivesAModelsRefutationOnlyToATrustingCaller) {
  PairMemo memo;
  const ClassId a{1}, b{2}, c{3};
  memo.record(a, b, PairVerdict::Subsumed, true);
  memo.record(a, c, PairVerdict::NotSubsumed, true);
  memo.record(b, c, PairVerdict::Undecided, true);
  memo.record(c, a, PairVerdict::NotSubsumed, false);
  EXPECT_EQ(memo.verdict(a, b, false), PairVerdict::Subsumed);
  EXPECT_EQ(memo.verdict(a, c, true), PairVerdict::NotSubsumed);
  EXPECT_EQ(memo.verdict(a, c, false), std::nullopt);
  EXPECT_EQ(memo.verdict(b, c, true), std::nullopt);
  EXPECT_EQ(memo.verdict(c, a, false), PairVerdict::NotSubsumed);
  EXPECT_EQ(memo.verdict(b, a, true), std::nullopt);
  // A later proof without a model serves every caller.
  memo.record(a, c, PairVerdict::NotSubsumed, false);
  EXPECT_EQ(memo.verdict(a, c, false), PairVerdict::NotSubsumed);
}

TEST(PairMemo, AModelRefutesEveryPairOfAClassItsRootHoldsAndAClassItLacks) {
  PairMemo memo;
  const ClassId a{1}, b{2}, c{3}, d{4};
  EXPECT_FALSE(memo.model_refutes(a, b));
  memo.add_model({3, 1, 1, 2});
  EXPECT_TRUE(memo.model_refutes(a, d));
  EXPECT_TRUE(memo.model_refutes(c, d));
  EXPECT_FALSE(memo.model_refutes(a, b));
  EXPECT_FALSE(memo.model_refutes(d, a));
  memo.add_model({2});
  EXPECT_TRUE(memo.model_refutes(b, a));
  EXPECT_FALSE(memo.model_refutes(a, c));
}

struct MemoCase {
  const char* name;
  const char* body;
};

class MemoDifferential : public ::testing::TestWithParam<MemoCase> {};

// Every ordered pair asked through one shared memo, in both orders, gets the
// verdict it gets alone: models of one class refute pairs of others only
// where the ontology agrees.
TEST_P(MemoDifferential, SharedMemoAnswersEveryPairAsASingleRunDoes) {
  testing::ContextFixture x(convert_ofn(GetParam().body));
  ClassifyContext& ctx = *x.ctx;
  const ReportableClasses& rep = ctx.reportable;
  const std::size_t n = rep.ids.size();
  std::vector<std::vector<PairVerdict>> expected(n, std::vector<PairVerdict>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      ClassifyStats stats;
      auto v = verify_pair(ctx, PairBound::Pair, rep.ids[i], rep.ids[j], true, stats);
      ASSERT_TRUE(v.has_value());
      expected[i][j] = *v;
    }
  for (bool reverse : {false, true}) {
    ctx.memo = std::make_unique<PairMemo>();
    ClassifyStats stats;
    for (std::size_t k = 0; k < n * n; ++k) {
      const std::size_t at = reverse ? n * n - 1 - k : k;
      const std::size_t i = at / n, j = at % n;
      if (i == j) continue;
      auto v = verify_pair(ctx, PairBound::Pair, rep.ids[i], rep.ids[j], true, stats);
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, expected[i][j]) << i << " ⊑ " << j << (reverse ? " (reverse order)" : "");
      // Asked again, the memo answers the same.
      EXPECT_EQ(*verify_pair(ctx, PairBound::Pair, rep.ids[i], rep.ids[j], true, stats), expected[i][j]);
    }
  }
  // Every pair verified ahead, side by side: the memo then holds each pair's
  // own verdict for the later asker.
  ctx.memo = std::make_unique<PairMemo>();
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (i != j) pairs.emplace_back(i, j);
  const ClassifyStats ahead = verify_ahead_task(ctx, pairs);
  EXPECT_EQ(ahead.timed_out_pairs, 0u);
  for (auto [i, j] : pairs) {
    ClassifyStats stats;
    EXPECT_EQ(*verify_pair(ctx, PairBound::Pair, rep.ids[i], rep.ids[j], true, stats), expected[i][j])
        << i << " ⊑ " << j;
    // Decided ahead (or refuted by a model found ahead): no run left to make.
    if (expected[i][j] != PairVerdict::Undecided) {
      EXPECT_TRUE(stats.hyper_runs_by_class.empty()) << i << " ⊑ " << j;
    }
  }
}

TEST(VerifyAhead, PastTheDeadlineNothingIsRunOrCounted) {
  testing::ContextFixture x(
      convert_ofn("SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :G) SubClassOf(:C :G)"), {}, std::nullopt,
      Clock::now() - std::chrono::seconds(1));
  ClassifyContext& ctx = *x.ctx;
  ctx.memo = std::make_unique<PairMemo>();
  const ClassifyStats stats = verify_ahead_task(ctx, {{0, 1}, {1, 0}});
  EXPECT_EQ(stats.timed_out_pairs, 0u);
  EXPECT_TRUE(stats.undecided_pairs.empty());
  EXPECT_EQ(ctx.memo->verdict(ctx.reportable.ids[0], ctx.reportable.ids[1], true), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MemoDifferential,
    ::testing::Values(
        // A's models pick B or F: B's model holds D (the definition is met), A ⊑ D is not entailed.
        MemoCase{"Branching",
                 "EquivalentClasses(:D ObjectIntersectionOf(:B ObjectSomeValuesFrom(:r :C))) "
                 "SubClassOf(:A ObjectUnionOf(:B :F)) SubClassOf(:A ObjectSomeValuesFrom(:r :C)) "
                 "SubClassOf(:F :G) SubClassOf(:B :G) SubClassOf(:H :A) SubClassOf(:H ObjectAllValuesFrom(:r :E))"},
        // Unions whose every branch meets the same superclass: subsumptions no single model shows.
        MemoCase{"UnionCover",
                 "SubClassOf(:A ObjectUnionOf(:C :D)) SubClassOf(:C :B) SubClassOf(:D :B) SubClassOf(:B :X) "
                 "SubClassOf(:E ObjectIntersectionOf(:A ObjectComplementOf(:C))) "
                 "EquivalentClasses(:Y ObjectUnionOf(:C :D))"},
        // A nominal shared by two successors, and an unsatisfiable class.
        MemoCase{"Nominal",
                 "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectOneOf(:a))) "
                 "SubClassOf(:A ObjectSomeValuesFrom(:s ObjectIntersectionOf(ObjectOneOf(:a) :B))) "
                 "EquivalentClasses(:D ObjectSomeValuesFrom(:r :B)) SubClassOf(:V ObjectSomeValuesFrom(:r :C)) "
                 "SubClassOf(:V ObjectAllValuesFrom(:r :E)) DisjointClasses(:C :E) Declaration(Class(:F))"},
        // Clauses that leave a data-value key out: their models refute nothing.
        MemoCase{"Inexact",
                 "SubClassOf(:A DataMaxCardinality(1 :d xsd:integer)) SubClassOf(:A ObjectUnionOf(:B :C)) "
                 "SubClassOf(:B :G) SubClassOf(:C :G)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
