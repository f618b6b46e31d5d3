// Seeded random small TBoxes: every search configuration must give the same
// answer whenever two of them decide, and the same as the completion-graph
// tableau whenever both decide; a class the saturation closes must not come
// out satisfiable, and on EL TBoxes (where the saturation is complete) the
// two must agree exactly. Single role inclusions travel beside the clauses,
// in the role hierarchy, so every hypertableau run is given it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "core/role_hierarchy.h"
#include "hyper_fixture.h"
#include "saturation/proof_store.h"
#include "tableau/completion/kb_fixture.h"
#include "plain_options.h"

namespace kelmon {
namespace {

using hyper_testing::HyperTbox;

void random_tbox(HyperTbox& t, std::uint64_t seed, bool el_only) {
  std::mt19937_64 rng(seed);
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  const std::uint32_t classes = 3 + pick(6);
  auto A = [&]() { return t.A("C" + std::to_string(pick(classes))); };
  auto R = [&]() {
    const std::string name = "r" + std::to_string(pick(3));
    return !el_only && pick(3) == 0 ? t.inv(name) : t.r(name);
  };
  std::function<ConceptId(int)> expr = [&](int depth) -> ConceptId {
    if (depth == 0) return A();
    const std::uint32_t kinds = el_only ? 3 : 9;
    switch (pick(kinds)) {
      case 0: return A();
      case 1: return t.and_({expr(depth - 1), expr(depth - 1)});
      case 2: return t.some(R(), expr(depth - 1));
      case 3: return t.or_({expr(depth - 1), expr(depth - 1)});
      case 4: return t.not_(A());
      case 5: return t.all(R(), expr(depth - 1));
      case 6: return t.max(1 + pick(2), R(), pick(2) == 0 ? t.top() : A());
      case 7: return t.min(1 + pick(2), R(), A());
      default: return A();
    }
  };
  for (std::uint32_t i = 0; i < classes; ++i) A();
  const std::uint32_t axioms = 2 + pick(7);
  for (std::uint32_t k = 0; k < axioms; ++k) {
    switch (pick(10)) {
      case 0: t.sub(expr(2), A()); break;
      case 1: t.disjoint({A(), A()}); break;
      case 2: t.subrole(t.r("r" + std::to_string(pick(3))), t.r("r" + std::to_string(pick(3)))); break;
      case 3: t.domain(t.r("r" + std::to_string(pick(3))), A()); break;
      default: t.sub(A(), expr(2)); break;
    }
  }
  sort_axioms(t.o.axioms);
}

struct Config {
  const char* name;
  void (*apply)(HyperEngine&);
};

const Config kConfigs[] = {
    {"default", [](HyperEngine&) {}},
    {"semantic_mrv", [](HyperEngine& e) {
       e.semantic_branching = true;
       e.mrv = true;
     }},
    {"incremental_precise_pairwise", [](HyperEngine& e) {
       e.incremental_fixpoint = true;
       e.precise_card_deps = true;
       e.enable_double_blocking();
     }},
    {"no_inverse_functional_merge", [](HyperEngine& e) { e.inverse_func_merge = false; }},
};

std::optional<bool> decided(HyperOutcome o) {
  if (o == HyperOutcome::Stalled) return std::nullopt;
  return o == HyperOutcome::Sat;
}

// `must_decide`: every run gets a generous deadline and has to end in Sat or
// Unsat, and the completion-graph tableau is left out.
void check_seed(std::uint64_t seed, bool el_only, bool must_decide = false) {
  HyperTbox t;
  random_tbox(t, seed, el_only);
  const auto& clauses = t.clausified();
  const auto [el, proofs] = sat::el_saturate(t.o, false);
  auto look = std::make_shared<const sat::LookaheadEngine>(sat::build_lookahead_engine(t.o));
  auto hierarchy = std::make_shared<const RoleHierarchy>(build_role_hierarchy(t.o));
  const std::uint32_t classes = static_cast<std::uint32_t>(t.o.vocabulary.classes.size());
  HyperTbox same;
  random_tbox(same, seed, el_only);
  completion::testing::Kb kb(std::move(same.o));
  for (std::uint32_t c = 0; c < classes; ++c) {
    const bool el_unsat = el.inconsistent || el.top_is_bottom || el.unsat.test(c);
    std::optional<bool> first;
    const char* first_name = nullptr;
    for (bool with_lookahead : {false, true}) {
      for (const Config& config : kConfigs) {
        HyperEngine e = HyperEngine::with_role_hierarchy(HyperEngine(clauses, c, plain_options()), hierarchy);
        config.apply(e);
        // Every branch point's restore is compared with a full copy of the graph.
        e.check_restores = true;
        if (with_lookahead) e.lookahead = look;
        const Deadline guard = must_decide ? Deadline{Clock::now() + std::chrono::seconds(10)} : std::nullopt;
        const std::optional<bool> answer = decided(e.run(64, guard));
        if (must_decide) {
          EXPECT_TRUE(answer.has_value()) << "seed " << seed << " class " << c << " " << config.name << " stalled";
        }
        if (!answer) continue;
        if (el_unsat) {
          EXPECT_FALSE(*answer) << "seed " << seed << " class " << c << " " << config.name;
        }
        if (el_only) {
          EXPECT_EQ(*answer, !el_unsat) << "seed " << seed << " class " << c << " " << config.name;
        }
        if (!first) {
          first = answer;
          first_name = config.name;
          if (must_decide) continue;
          auto ctx = kb.context_for(kb.pool.intern(Atomic{ClassId{c}}), true);
          ctx->deadline = Clock::now() + std::chrono::seconds(2);
          const auto tag = completion::search(*ctx, 1000).tag;
          if (tag == completion::SearchOutcome::Tag::Sat || tag == completion::SearchOutcome::Tag::Clash) {
            EXPECT_EQ(*answer, tag == completion::SearchOutcome::Tag::Sat)
                << "seed " << seed << " class " << c << ": the completion-graph tableau disagrees";
          }
        }
        EXPECT_EQ(answer, first) << "seed " << seed << " class " << c << ": " << config.name << " against "
                                 << first_name << (with_lookahead ? " (look-ahead)" : "");
      }
    }
  }
}

TEST(Differential, RandomTboxesAgreeAcrossConfigurationsAndWithSaturation) {
  for (std::uint64_t seed = 0; seed < 300; ++seed) check_seed(seed, false);
}

// Seeds past the CI range that once split the engines: seed 791 has r1 ⊑ r0,
// A5 ⊑ ≥2 r1.A4 and A5 ⊓ ≥2 r0.A4 ⊑ ⊥, which a run without the hierarchy misses.
TEST(Differential, SeedsThatOnceDisagreed) {
  for (std::uint64_t seed : {791u}) check_seed(seed, false);
}

// Seed 996 has ⊤ ⊑ C0 ⊔ X0, C0 ⊑ ≥2 r0⁻.C4 and ≤1 r0⁻ at every r0-successor
// of a C1: without eager functional merging the at-most clash of a C0 choice
// waited until every node's disjunction was settled, and with its
// dependencies unknown the search ran through every combination of those.
TEST(Differential, SeedsThatOnceRanAway) {
  for (std::uint64_t seed : {996u}) check_seed(seed, false, true);
}

TEST(Differential, RandomElTboxesMatchSaturationExactly) {
  for (std::uint64_t seed = 0; seed < 150; ++seed) check_seed(1000 + seed, true);
}

// The search's worklists against a scan of the whole graph after each run,
// under every configuration: whatever the run went through (restores,
// merges, blocks), a node off the unsettled list is clean with nothing left
// to look at, or blocked, and the at-most list holds exactly the nodes with
// at-most records, each off the pending list with its record current.
// (Each restore inside the run is checked the same way.)
TEST(Differential, WorklistsMatchAFullScanAfterEveryRun) {
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    HyperTbox t;
    random_tbox(t, seed, false);
    const auto& clauses = t.clausified();
    auto hierarchy = std::make_shared<const RoleHierarchy>(build_role_hierarchy(t.o));
    const auto classes = static_cast<std::uint32_t>(t.o.vocabulary.classes.size());
    for (std::uint32_t c = 0; c < classes; ++c) {
      for (const Config& config : kConfigs) {
        HyperEngine e = HyperEngine::with_role_hierarchy(HyperEngine(clauses, c, plain_options()), hierarchy);
        config.apply(e);
        e.check_restores = true;
        e.run(64, std::nullopt);
        EXPECT_TRUE(e.worklists_match_scan()) << "seed " << seed << " class " << c << " " << config.name;
      }
    }
  }
}

}  // namespace
}  // namespace kelmon
