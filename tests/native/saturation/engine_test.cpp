// The engine's own operations over hand-made rule bases.
#include "saturation/internal/engine.h"

#include <string>

#include <gtest/gtest.h>

#include "saturation/internal/pipeline.h"
#include "tbox.h"

namespace kelmon::sat {
namespace {

ElEngine engine_of(u64 classes, RuleBase rules, std::size_t roles = 1) {
  SyntheticIds ids(static_cast<u32>(classes));
  std::vector<std::vector<u32>> supers(roles);
  for (std::size_t r = 0; r < roles; ++r) supers[r] = {static_cast<u32>(r)};
  return ElEngine(classes, classes, std::move(rules), std::move(ids), std::move(supers), false, nullptr, false);
}

TEST(ElEngine, EmptyEngineRunsAtOnce) {
  for (bool top_is_bottom : {false, true}) {
    RuleBase rules;
    rules.top_is_bottom = top_is_bottom;
    ElEngine e = engine_of(0, std::move(rules), 0);
    e.seed();
    EXPECT_FALSE(e.step());
    e.finish_flags();
    EXPECT_FALSE(e.result.inconsistent);
    EXPECT_EQ(e.result.top_is_bottom, top_is_bottom);
  }
}

TEST(ElEngine, ALinkAddedTwiceIsNewOnce) {
  ElEngine e = engine_of(3, RuleBase{});
  EXPECT_TRUE(e.add_link(ElLink{0, 0, 1}, std::nullopt));
  EXPECT_FALSE(e.add_link(ElLink{0, 0, 1}, std::nullopt));
  EXPECT_EQ(e.links.size(), 1u);
  EXPECT_EQ(e.links_by_source[0], std::vector<u64>{0});
  EXPECT_EQ(e.links_by_target[1], std::vector<u64>{0});
}

// Copies go to every subsumee of the source: with proofs depth first, lower
// ids first, each copy recording the link it was copied from; without, in one
// ascending pass over the source's subsumees.
TEST(ElEngine, LinksAreCopiedDownToEverySubsumee) {
  for (bool proof : {false, true}) {
    RuleBase rules;
    rules.told = {{1, 0}, {2, 0}, {3, 1}};
    SyntheticIds ids(5);
    ElEngine e(5, 5, std::move(rules), std::move(ids), {{0}}, proof, proof ? std::make_unique<ProofStore>() : nullptr,
               false);
    e.seed();
    e.run();
    const std::size_t before = e.links.size();
    ASSERT_TRUE(e.add_link(ElLink{0, 0, 4}, std::nullopt));
    std::vector<u32> sources;
    for (std::size_t i = before; i < e.links.size(); ++i) {
      sources.push_back(e.links[i].source);
      EXPECT_EQ(e.link_is_copy[i], i == before ? 0 : 1) << "link " << i;
    }
    EXPECT_EQ(sources, proof ? (std::vector<u32>{0, 1, 3, 2}) : (std::vector<u32>{0, 1, 2, 3})) << "proof " << proof;
    if (proof) {
      auto d = e.proof->derivations.find(Fact::link(3, 0, 4));
      ASSERT_NE(d, e.proof->derivations.end());
      EXPECT_EQ(d->second.premises.back(), Fact::link(1, 0, 4));
    }
  }
}

// A chain of subsumees: every id below the source receives the link.
TEST(ElEngine, SubsumeeChainsReceiveTheLink) {
  const u32 n = 300;
  RuleBase rules;
  for (u32 i = 1; i < n; ++i) rules.told.emplace_back(i, i - 1);
  rules.link_rules.push_back(LinkRule{0, 0, 0});
  ElEngine e = engine_of(n, std::move(rules));
  e.seed();
  // Record the chain's subsumees first (pairs are processed before links).
  while (!e.pair_queue.empty()) e.step();
  e.add_link(ElLink{0, 0, 1}, std::nullopt);
  EXPECT_TRUE(e.link_set.contains(ElLink{n - 1, 0, 1}));
}

TEST(ElEngine, AddConjunctionMakesOneIdPerSet) {
  ElEngine e = engine_of(3, RuleBase{});
  e.seed();
  u32 one = e.add_conjunction({1});
  EXPECT_NE(one, 1u);
  EXPECT_EQ(e.add_conjunction({1, 1}), one);
  u32 pair = e.add_conjunction({2, 1});
  EXPECT_EQ(e.add_conjunction({1, 2}), pair);
  EXPECT_EQ(e.concept_count, 5u);
  EXPECT_EQ(e.conjunct_set(pair), (std::vector<u32>{1, 2}));
  EXPECT_EQ(e.conjunct_set(0), std::vector<u32>{0});
  e.run();
  // {1} is a conjunction of the pair's conjuncts, so the pair lies below it.
  EXPECT_EQ(e.result.subsumers.row_sorted(pair), (std::vector<u32>{1, 2, one, pair}));
  // An existing set enqueues nothing.
  e.add_conjunction({1, 2});
  EXPECT_FALSE(e.step());
}

TEST(ElEngine, RunTimeConjunctionsGetTheGlobalSubsumers) {
  RuleBase rules;
  rules.global_subsumers = {0};
  ElEngine e = engine_of(3, std::move(rules));
  e.seed();
  e.run();
  u32 m = e.add_conjunction({1, 2});
  e.run();
  EXPECT_TRUE(e.result.subsumers.contains(m, 0));
}

TEST(ElEngine, WatchesSharingARefuterKeepTheLastWatch) {
  RuleBase rules;
  rules.unions[0] = {{1, 2}, {1, 3}};
  ElEngine e = engine_of(4, std::move(rules));
  e.seed();
  ASSERT_EQ(e.watches.size(), 2u);
  EXPECT_EQ(e.watches[0].refuters[0], e.watches[1].refuters[0]);
  EXPECT_EQ(e.watch_of.at(e.watches[0].refuters[0]), 1u);
}

TEST(ElEngine, ProcessingAnUnsatIdAgainChangesNothing) {
  ElEngine e = engine_of(2, RuleBase{});
  e.seed();
  e.run();
  e.process_bottom(1);
  EXPECT_TRUE(e.result.unsat.test(1));
  e.process_bottom(1);
  EXPECT_FALSE(e.step());
}

// A ⊑ ∃f.Ci for i = 1 … n with f functional: each merge of A's f-targets
// redirects A's links over f to the merged target. The links differ in their
// target alone, so one redirection per role is enough: the roles looked at
// grow with n, where walking every link A had by then looked at about n²/2.
// A's merged f-target still lies below every Ci, with proofs and without.
TEST(ElEngine, AFunctionalMergeRedirectsEachRoleOnce) {
  const u32 n = 200;
  for (bool proof : {false, true}) {
    testing::Tbox t;
    const Role f = t.r("f");
    t.functional(f);
    for (u32 i = 1; i <= n; ++i) t.sub(t.A("A"), t.some(f, t.A("C" + std::to_string(i))));
    SaturationOptions options;
    options.proof = proof;
    ElEngine e = make_engine(t.o, proof, options);
    e.run();
    EXPECT_LT(e.functional_roles_tried, 4u * n) << "proof " << proof;
    bool merged = false;
    for (u64 i = 0; i < e.links.size(); ++i) {
      const ElLink l = e.links[i];
      if (l.source != t.id("A") || l.role != f.id.v) continue;
      bool below_all = true;
      for (u32 c = 1; c <= n; ++c) below_all = below_all && e.result.subsumers.contains(l.target, t.id("C" + std::to_string(c)));
      merged = merged || below_all;
    }
    EXPECT_TRUE(merged) << "proof " << proof;
  }
}

// A = C1 ⊔ … ⊔ Cn with every Ci ⊑ A: A is a conjunct of one refuter conjunction
// per alternative. The rules looked at must grow with n, not with n² (each Ci
// and each refuter lies below A).
TEST(ElEngine, AWideUnionCostsLinearConjunctionWork) {
  for (u32 n : {200u, 400u}) {
    RuleBase rules;
    std::vector<u32> alternatives;
    for (u32 i = 1; i <= n; ++i) {
      alternatives.push_back(i);
      rules.told.emplace_back(i, 0);
    }
    rules.unions[0] = {alternatives};
    ElEngine e = engine_of(n + 1, std::move(rules));
    e.seed();
    e.run();
    EXPECT_LT(e.conjunction_rules_tried, 10u * n) << "n " << n;
    for (u32 i = 1; i <= n; ++i) {
      const u32 refuter = e.watches[0].refuters[i - 1];
      ASSERT_TRUE(e.result.subsumers.contains(i, refuter)) << i;  // Ci ⊑ A ⊓ Ci
      EXPECT_FALSE(e.result.subsumers.contains(0, refuter)) << i;
    }
  }
}

// The rules under a conjunct of many rules reach every rule that holds, through
// another conjunct or, for rules of that conjunct alone, directly: the rows equal
// a plain fixpoint over the told pairs and rules, with proofs and without.
TEST(ElEngine, ConjunctionsUnderAWideConjunctMatchAPlainFixpoint) {
  const u32 n = 60;
  RuleBase base;
  u32 seed = 7;
  auto next = [&](u32 bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  for (u32 i = 0; i < 90; ++i) base.told.emplace_back(1 + next(n - 1), 1 + next(n - 1));
  base.told.emplace_back(5, 0);
  base.told.emplace_back(9, 0);
  base.conjunction_rules.push_back(ConjunctionRule{{0}, 50});
  base.conjunction_rules.push_back(ConjunctionRule{{0, 0}, 51});
  for (u32 i = 0; i < 48; ++i) {
    std::vector<u32> conjuncts{0, 1 + next(n - 1)};
    if (i % 3 == 0) conjuncts.push_back(1 + next(n - 1));
    if (i % 4 == 0) std::swap(conjuncts.front(), conjuncts.back());
    base.conjunction_rules.push_back(ConjunctionRule{conjuncts, 1 + next(n - 1)});
  }
  // The plain fixpoint.
  std::vector<std::vector<bool>> above(n, std::vector<bool>(n, false));
  for (u32 x = 0; x < n; ++x) above[x][x] = true;
  for (bool changed = true; changed;) {
    changed = false;
    auto add = [&](u32 x, u32 y) {
      if (!above[x][y]) above[x][y] = changed = true;
    };
    for (u32 x = 0; x < n; ++x) {
      for (auto [a, b] : base.told)
        if (above[x][a]) add(x, b);
      for (const ConjunctionRule& r : base.conjunction_rules) {
        bool all = true;
        for (u32 c : r.conjuncts) all = all && above[x][c];
        if (all) add(x, r.result);
      }
    }
  }
  for (bool proof : {false, true}) {
    SyntheticIds ids(n);
    ElEngine e(n, n, base, std::move(ids), {{0}}, proof, proof ? std::make_unique<ProofStore>() : nullptr, false);
    e.seed();
    e.run();
    for (u32 x = 0; x < n; ++x)
      for (u32 y = 0; y < n; ++y)
        EXPECT_EQ(e.result.subsumers.contains(x, y), above[x][y]) << x << " ⊑ " << y << " proof " << proof;
  }
}

}  // namespace
}  // namespace kelmon::sat
