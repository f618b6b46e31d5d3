#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "reasoner/entailed_pairs/merge_runs.h"

namespace kelmon::reasoner {
namespace {

// Individuals 0..n-1 of kind i % 4: a group is one element exactly when its
// members are all of one kind; the check never fails to tell, except on the
// pairs `unknown` names.
struct Fixture {
  std::uint32_t n = 30;
  PackedPairSet apart;    // known or likely to differ
  PackedPairSet known;    // the part of apart a caller settled: not asked about
  PackedPairSet unknown;
};

MergeFindings settle(const Fixture& f, bool concurrent, std::size_t& checks, bool batches = false) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (std::uint32_t a = 0; a < f.n; ++a)
    for (std::uint32_t b = a + 1; b < f.n; ++b)
      if (!f.known.contains(pack_unordered_pair(a, b))) pairs.emplace_back(a, b);
  std::mutex mutex;
  MergeCheck check;
  check.max_group = 8;
  check.concurrent = concurrent;
  check.check = [&](const std::vector<std::uint32_t>& group) {
    {
      std::lock_guard lock(mutex);
      ++checks;
    }
    if (group.size() == 2 && f.unknown.contains(pack_unordered_pair(group[0], group[1]))) return MergeOutcome::Unknown;
    for (std::uint32_t m : group)
      if (m % 4 != group[0] % 4) return MergeOutcome::Clash;
    return MergeOutcome::Model;
  };
  if (batches)
    check.check_groups = [&](const std::vector<std::vector<std::uint32_t>>& groups) {
      {
        std::lock_guard lock(mutex);
        ++checks;
      }
      for (const auto& group : groups)
        for (std::uint32_t m : group)
          if (m % 4 != group[0] % 4) return MergeOutcome::Clash;
      return MergeOutcome::Model;
    };
  return settle_merges(pairs, f.apart, check, false);
}

TEST(SettleMerges, OnePoolOrManyWorkersFindTheSamePairs) {
  Fixture f;
  // Pairs known to differ are never asked about; likely ones only steer the grouping.
  f.apart.insert(pack_unordered_pair(0, 1));
  f.known.insert(pack_unordered_pair(0, 1));
  f.apart.insert(pack_unordered_pair(0, 4));  // same kind, kept apart for grouping: still checked alone
  f.unknown.insert(pack_unordered_pair(2, 6));
  for (const auto& [concurrent, batches] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    std::size_t checks = 0;
    const MergeFindings found = settle(f, concurrent, checks, batches);
    EXPECT_GT(checks, 0u);
    for (std::uint32_t a = 0; a < f.n; ++a)
      for (std::uint32_t b = a + 1; b < f.n; ++b) {
        const std::uint64_t key = pack_unordered_pair(a, b);
        const bool same_kind = a % 4 == b % 4;
        if (key == pack_unordered_pair(2, 6)) {
          // Neither way: the only check of its own could not tell, and no group may hold it then.
          EXPECT_FALSE(found.different.contains(key)) << concurrent;
          continue;
        }
        if (key == pack_unordered_pair(0, 1)) {
          EXPECT_FALSE(found.different.contains(key) || found.mergeable.contains(key)) << concurrent;
          continue;
        }
        EXPECT_EQ(found.mergeable.contains(key), same_kind) << a << "," << b << " concurrent " << concurrent;
        EXPECT_EQ(found.different.contains(key), !same_kind) << a << "," << b << " concurrent " << concurrent;
      }
  }
}

// Individuals of `kinds` kinds, `per_kind` each (individual i is of kind
// i % kinds): two of one kind always differ and are known likely to, while
// any set of individuals of distinct kinds can be one element, except the
// pairs of `apart_pairs`, which differ though nothing predicts it.
struct KindFixture {
  std::uint32_t kinds = 6;
  std::uint32_t per_kind = 8;
  PackedPairSet apart_pairs;
  std::uint32_t size() const { return kinds * per_kind; }
  bool one_element(const std::vector<std::uint32_t>& group) const {
    for (std::size_t i = 0; i < group.size(); ++i)
      for (std::size_t j = i + 1; j < group.size(); ++j)
        if (group[i] % kinds == group[j] % kinds || apart_pairs.contains(pack_unordered_pair(group[i], group[j])))
          return false;
    return true;
  }
};

struct KindRun {
  MergeFindings found;
  std::size_t checks = 0;
  // Checks of two individuals of one kind: the pairs no group may hold, one check each.
  std::size_t same_kind_checks = 0;
  std::size_t batch_checks = 0;
};

KindRun settle_kinds(const KindFixture& f, bool concurrent, bool batches) {
  KindRun out;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  PackedPairSet likely;
  for (std::uint32_t a = 0; a < f.size(); ++a)
    for (std::uint32_t b = a + 1; b < f.size(); ++b) {
      pairs.emplace_back(a, b);
      if (a % f.kinds == b % f.kinds) likely.insert(pack_unordered_pair(a, b));
    }
  std::mutex mutex;
  auto count = [&] {
    std::lock_guard lock(mutex);
    ++out.checks;
  };
  MergeCheck check;
  check.max_group = 48;
  check.concurrent = concurrent;
  check.check = [&](const std::vector<std::uint32_t>& group) {
    count();
    if (group.size() == 2 && group[0] % f.kinds == group[1] % f.kinds) {
      std::lock_guard lock(mutex);
      ++out.same_kind_checks;
    }
    return f.one_element(group) ? MergeOutcome::Model : MergeOutcome::Clash;
  };
  if (batches)
    check.check_groups = [&](const std::vector<std::vector<std::uint32_t>>& groups) {
      count();
      {
        std::lock_guard lock(mutex);
        ++out.batch_checks;
      }
      for (const auto& group : groups)
        if (!f.one_element(group)) return MergeOutcome::Clash;
      return MergeOutcome::Model;
    };
  out.found = settle_merges(pairs, likely, check, false);
  return out;
}

// What a run must find whatever its grouping: every pair of two kinds that
// can be one is mergeable, and every other pair is different (its own check
// closes) or left open, never mergeable.
void expect_exact(const KindFixture& f, const MergeFindings& found, const char* label) {
  for (std::uint32_t a = 0; a < f.size(); ++a)
    for (std::uint32_t b = a + 1; b < f.size(); ++b) {
      const std::uint64_t key = pack_unordered_pair(a, b);
      const bool can_be_one = f.one_element({a, b});
      EXPECT_EQ(found.mergeable.contains(key), can_be_one) << label << " " << a << "," << b;
      EXPECT_FALSE(found.different.contains(key) && can_be_one) << label << " " << a << "," << b;
    }
}

TEST(SettleMerges, PairsCheckedTogetherSettleManyPerCheck) {
  // Pairs in batches, no individual twice in a batch: each model settles a
  // whole batch, where rounds of groups (one member of each kind) need a
  // check for every few pairs.
  const KindFixture f;
  const KindRun alone = settle_kinds(f, false, false);
  const KindRun together = settle_kinds(f, false, true);
  expect_exact(f, alone.found, "groups alone");
  expect_exact(f, together.found, "groups together");
  // The 168 pairs of one kind get a check each either way; the 960 pairs
  // of two kinds cost checks of groups.
  EXPECT_EQ(together.same_kind_checks, 168u);
  EXPECT_EQ(alone.same_kind_checks, 168u);
  const std::size_t together_checks = together.checks - together.same_kind_checks;
  const std::size_t alone_checks = alone.checks - alone.same_kind_checks;
  ASSERT_EQ(together.found.mergeable.size(), 960u);
  EXPECT_GE(960u, 10 * together_checks) << together_checks << " checks";
  EXPECT_LT(together_checks * 2, alone_checks) << together_checks << " against " << alone_checks;
}

TEST(SettleMerges, RoundsOfOneOfEachKindSettleDozensOfPairsPerCheck) {
  // 8 kinds of 20: each model of a round's batch makes groups of one of each
  // kind one element (28 pairs a group), where a batch of pairs settles at
  // most 16. Findings stay exact, sequential or concurrent.
  KindFixture f;
  f.kinds = 8;
  f.per_kind = 20;
  for (bool concurrent : {false, true}) {
    const KindRun run = settle_kinds(f, concurrent, true);
    expect_exact(f, run.found, concurrent ? "concurrent" : "sequential");
    ASSERT_EQ(run.found.mergeable.size(), 11200u);
    // Pair batches alone need 11200 / 16 = 700 checks at the least.
    EXPECT_LE(run.checks - run.same_kind_checks, 200u) << run.checks << " checks";
  }
}

TEST(SettleMerges, ABatchThatFailsIsHalvedAndNoPairAcrossItsGroupsIsSettled) {
  // Pairs that differ though no guess says so spoil the batches that hold
  // them; the halves still settle every other pair, and no pair is called
  // mergeable because a batch whose pairs it joins found a model.
  KindFixture f;
  f.apart_pairs.insert(pack_unordered_pair(0, 1));
  f.apart_pairs.insert(pack_unordered_pair(7, 20));
  f.apart_pairs.insert(pack_unordered_pair(13, 44));
  for (bool concurrent : {false, true}) {
    const KindRun run = settle_kinds(f, concurrent, true);
    expect_exact(f, run.found, concurrent ? "concurrent" : "sequential");
    for (const auto& [a, b] : {std::pair{0u, 1u}, {7u, 20u}, {13u, 44u}})
      EXPECT_TRUE(run.found.different.contains(pack_unordered_pair(a, b))) << a << "," << b;
  }
}

TEST(SettleMerges, BatchesStopOnceTheyHardlyEverFindAModel) {
  // Every pair differs, though no guess says so: after a trial of failed
  // batch checks the batches are split down to single pairs unchecked.
  KindFixture f;
  f.kinds = 48;
  f.per_kind = 1;
  for (std::uint32_t a = 0; a < f.size(); ++a)
    for (std::uint32_t b = a + 1; b < f.size(); ++b) f.apart_pairs.insert(pack_unordered_pair(a, b));
  const KindRun run = settle_kinds(f, false, true);
  expect_exact(f, run.found, "all differ");
  EXPECT_EQ(run.found.different.size(), 1128u);
  EXPECT_EQ(run.batch_checks, 64u);
  EXPECT_EQ(run.checks, 64u + 1128u);
}

TEST(SettleMerges, BatchChecksThatNeverTellLeaveTheSinglesToDecide) {
  // A batch check that never finds a model (its bounds spent, say) costs
  // checks but changes no finding.
  const KindFixture f;
  const KindRun plain = settle_kinds(f, false, false);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  PackedPairSet likely;
  for (std::uint32_t a = 0; a < f.size(); ++a)
    for (std::uint32_t b = a + 1; b < f.size(); ++b) {
      pairs.emplace_back(a, b);
      if (a % f.kinds == b % f.kinds) likely.insert(pack_unordered_pair(a, b));
    }
  MergeCheck check;
  check.max_group = 48;
  check.check = [&](const std::vector<std::uint32_t>& group) {
    return f.one_element(group) ? MergeOutcome::Model : MergeOutcome::Clash;
  };
  check.check_groups = [](const std::vector<std::vector<std::uint32_t>>&) { return MergeOutcome::Unknown; };
  const MergeFindings found = settle_merges(pairs, likely, check, false);
  expect_exact(f, found, "unknown batches");
  EXPECT_EQ(found.mergeable.size(), plain.found.mergeable.size());
  EXPECT_EQ(found.different.size(), plain.found.different.size());
}

}  // namespace
}  // namespace kelmon::reasoner
