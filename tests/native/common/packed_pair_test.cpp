/*
 * Checks that pack_pair keys keep a u32 in each half of a u64 and come back intact, and that
 * PackedPairSet, PackedPairMap and PackedPairHash cope with key shapes that crowd one half. Each
 * KeyShape builds its keys through a function, so the parameterised suites run the set, the map
 * and the raw hash against every shape and name each instance after it.
 */
#include "common/packed_pair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <tsl/robin_set.h>

namespace kelmon {
namespace {

struct KeyShape {
  std::string name;
  std::function<std::vector<std::uint64_t>()> keys;
};

// Lets gtest print a parameter by its shape name instead of its bytes.
void PrintTo(const KeyShape& shape, std::ostream* os) { *os << shape.name; }

// Keys differ only in the high half; the low half is fixed.
std::vector<std::uint64_t> sharing_low_half(std::uint32_t low, std::uint32_t n) {
  std::vector<std::uint64_t> out;
  for (std::uint32_t i = 0; i < n; ++i) out.push_back(pack_pair(i, low));
  return out;
}

// Every unordered pair of n consecutive ids: the low halves fall in one short
// run, so the keys crowd a run of buckets as long as their number.
std::vector<std::uint64_t> all_unordered_pairs(std::uint32_t n) {
  std::vector<std::uint64_t> out;
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = i + 1; j < n; ++j) out.push_back(pack_unordered_pair(j, i));
  return out;
}

const std::vector<KeyShape>& shapes() {
  static const std::vector<KeyShape> table = {
      {"one_low_half", [] { return sharing_low_half(42, 40000); }},
      {"low_half_zero", [] { return sharing_low_half(0, 40000); }},
      {"one_high_half",
       [] {
         std::vector<std::uint64_t> out;
         for (std::uint32_t i = 0; i < 40000; ++i) out.push_back(pack_pair(42, i));
         return out;
       }},
      {"pairs_of_300_ids", [] { return all_unordered_pairs(300); }},
      {"low_half_multiples_of_65536",
       [] {
         std::vector<std::uint64_t> out;
         // The low halves take just four values, 0, 65536, 131072 and 196608, whose low 16 bits
         // are all zero.
         for (std::uint32_t i = 0; i < 40000; ++i) out.push_back(pack_pair(i, (i % 4) << 16));
         return out;
       }},
  };
  return table;
}

class PackedPairTables : public ::testing::TestWithParam<KeyShape> {};

// The table's size follows its element count: a few buckets per key, checked
// after every insert so that a collapsing hash fails at its first doubling
// instead of exhausting memory.
TEST_P(PackedPairTables, SetStaysProportionalToItsKeys) {
  const std::vector<std::uint64_t> keys = GetParam().keys();
  PackedPairSet set;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    set.insert(keys[i]);
    // Allows four buckets per key plus 64 of slack, e.g. at most 464 buckets after 100 keys.
    ASSERT_LE(set.bucket_count(), 4 * (i + 1) + 64) << "after " << i + 1 << " keys";
  }
  EXPECT_EQ(set.size(), keys.size());
  for (std::uint64_t k : keys) ASSERT_TRUE(set.contains(k));
  // Every shape's high halves stay below 40000, so this key is in none of them.
  EXPECT_FALSE(set.contains(pack_pair(0xFFFFFFFFu, 0xFFFFFFFEu)));
}

TEST_P(PackedPairTables, MapStaysProportionalToItsKeys) {
  const std::vector<std::uint64_t> keys = GetParam().keys();
  PackedPairMap<std::uint32_t> map;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    map.emplace(keys[i], static_cast<std::uint32_t>(i));
    ASSERT_LE(map.bucket_count(), 4 * (i + 1) + 64) << "after " << i + 1 << " keys";
  }
  for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(map.at(keys[i]), i);
}

// The hash itself spreads such keys over the low bits a small table uses.
TEST_P(PackedPairTables, HashSpreadsKeysOverTheLowBits) {
  const std::vector<std::uint64_t> keys = GetParam().keys();
  tsl::robin_set<std::uint64_t> slots;
  // Masks to 10 bits, 1024 slots, over at most 4096 keys; at least 900 distinct slots must be hit.
  for (std::size_t i = 0; i < 4096 && i < keys.size(); ++i) slots.insert(PackedPairHash{}(keys[i]) & 1023u);
  EXPECT_GE(slots.size(), 900u);
}

INSTANTIATE_TEST_SUITE_P(KeyShapes, PackedPairTables, ::testing::ValuesIn(shapes()),
                         [](const auto& info) { return info.param.name; });

struct PackCase {
  std::uint32_t a, b;
};

class PackedPairKeys : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedPairKeys, HalvesComeBackAndUnorderedPairsIgnoreOrder) {
  const auto [a, b] = GetParam();
  // pack_pair keeps a in the high half and b in the low half.
  EXPECT_EQ(packed_high(pack_pair(a, b)), a);
  EXPECT_EQ(packed_low(pack_pair(a, b)), b);
  EXPECT_EQ(pack_unordered_pair(a, b), pack_unordered_pair(b, a));
  EXPECT_EQ(packed_high(pack_unordered_pair(a, b)), std::min(a, b));
  EXPECT_EQ(packed_low(pack_unordered_pair(a, b)), std::max(a, b));
  // Swapped halves must give a different ordered key.
  if (a != b) {
    EXPECT_NE(pack_pair(a, b), pack_pair(b, a));
  }
}

// Covers equal halves, zero, the all-ones value and the top-bit boundary.
INSTANTIATE_TEST_SUITE_P(Ids, PackedPairKeys,
                         ::testing::Values(PackCase{0, 0}, PackCase{0, 1}, PackCase{7, 3}, PackCase{0xFFFFFFFFu, 0},
                                           PackCase{0x80000000u, 0x7FFFFFFFu}, PackCase{0xFFFFFFFFu, 0xFFFFFFFFu}));

}  // namespace
}  // namespace kelmon
