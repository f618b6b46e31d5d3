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

MergeFindings settle(const Fixture& f, bool concurrent, std::size_t& checks) {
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
  return settle_merges(pairs, f.apart, check, false);
}

TEST(SettleMerges, OnePoolOrManyWorkersFindTheSamePairs) {
  Fixture f;
  // Pairs known to differ are never asked about; likely ones only steer the grouping.
  f.apart.insert(pack_unordered_pair(0, 1));
  f.known.insert(pack_unordered_pair(0, 1));
  f.apart.insert(pack_unordered_pair(0, 4));  // same kind, kept apart for grouping: still checked alone
  f.unknown.insert(pack_unordered_pair(2, 6));
  for (bool concurrent : {false, true}) {
    std::size_t checks = 0;
    const MergeFindings found = settle(f, concurrent, checks);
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

}  // namespace
}  // namespace kelmon::reasoner
