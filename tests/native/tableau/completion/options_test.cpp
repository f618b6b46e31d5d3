// The context's options: the node limit, the nominal-first order and the
// trace lines.
#include <gtest/gtest.h>

#include <string>

#include "kb_fixture.h"
#include "tableau/completion/rules.h"

namespace kelmon::completion {
namespace {

using testing::Kb;

std::string wide_fan(int n) {
  std::string body = "SubClassOf(:A ObjectIntersectionOf(";
  for (int i = 0; i < n; ++i) body += " ObjectSomeValuesFrom(:R :B" + std::to_string(i) + ")";
  return body + "))";
}

class MaxNodes : public ::testing::TestWithParam<std::uint64_t> {};

// A's model has 101 nodes: a limit of 101 still holds it; 0 is no limit.
TEST_P(MaxNodes, SaturationStopsPastTheLimit) {
  const std::uint64_t limit = GetParam();
  Kb kb(wide_fan(100));
  auto ctx = kb.context_for(kb.atom("A"), false);
  ctx->options.max_nodes = limit;
  const auto tag = search(*ctx, 10).tag;
  if (limit == 0 || limit >= 101) {
    EXPECT_EQ(tag, SearchOutcome::Tag::Sat);
  } else {
    EXPECT_EQ(tag, SearchOutcome::Tag::NodeLimit);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, MaxNodes, ::testing::Values(0u, 50u, 70u, 100u, 101u, 102u, 50000u));

TEST(NominalFirst, HoldsGeneratingRulesBack) {
  ConceptPool pool;
  pool.intern(Bottom{});
  CompletionOptions options;
  options.nominal_first = true;
  TableauContext ctx(pool, nullptr, nullptr, options);
  const NodeId x = ctx.add_trailed_node(std::nullopt, std::nullopt);
  const ConceptId a = pool.intern(Atomic{ClassId{1}});
  ctx.add_label(x, pool.mk_or({pool.intern(Nominal{IndividualId{0}}), a}), DepSet{});
  ctx.add_label(x, pool.intern(Some{a, Role::named(RoleId{0})}), DepSet{});
  ctx.add_label(x, pool.intern(Min{2, a, Role::named(RoleId{0})}), DepSet{});
  EXPECT_FALSE(apply_some_rule(ctx, x));
  EXPECT_FALSE(apply_min_rule(ctx, x));
  ctx.add_label(x, a, DepSet{});  // the disjunction is satisfied now
  EXPECT_TRUE(apply_some_rule(ctx, x));
}

TEST(Trace, PrintsSearchLinesOnlyWhenAsked) {
  for (const bool on : {false, true}) {
    Kb kb("SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B owl:Nothing)");
    auto ctx = kb.context_for(kb.atom("A"), false);
    ctx->options.trace = on;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(search(*ctx, 10).tag, SearchOutcome::Tag::Sat);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (!on) {
      EXPECT_EQ(err, "");
      continue;
    }
    EXPECT_NE(err.find("# trace search depth=10 disj node=0 options=2 graph_nodes=1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("# trace branch depth=10 my_id=0 pick=1/2 disj="), std::string::npos) << err;
    EXPECT_NE(err.find("# trace search depth=9 clash=immediate deps=1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("# trace search depth=9 sat graph_nodes=1\n"), std::string::npos) << err;
  }
}

TEST(AnywhereBlocking, ANewContextStartsWithTheOption) {
  ConceptPool pool;
  for (const bool on : {false, true}) {
    CompletionOptions options;
    options.anywhere_blocking = on;
    const TableauContext ctx(pool, nullptr, nullptr, options);
    EXPECT_EQ(ctx.anywhere_blocking, on);
    EXPECT_EQ(ctx.graph.anywhere, on);
  }
}

}  // namespace
}  // namespace kelmon::completion
