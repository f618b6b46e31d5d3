// Two 32-bit ids packed into one 64-bit key, and the one hash every table
// keyed that way uses. The standard hash of an integer is the identity, and a
// power-of-two table takes its bucket from the low bits: keys sharing their
// low half would pile up in one run of buckets, and past the probe limit the
// table would double on every insert until memory ran out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "common/seeded_hash.h"

namespace kelmon {

constexpr std::uint64_t pack_pair(std::uint32_t high, std::uint32_t low) { return (std::uint64_t{high} << 32) | low; }

// The same key for (a, b) and (b, a): the smaller id goes high.
constexpr std::uint64_t pack_unordered_pair(std::uint32_t a, std::uint32_t b) {
  return pack_pair(std::min(a, b), std::max(a, b));
}

constexpr std::uint32_t packed_high(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
constexpr std::uint32_t packed_low(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

struct PackedPairHash {
  std::size_t operator()(std::uint64_t key) const noexcept { return static_cast<std::size_t>(hash_finish(key)); }
};

using PackedPairSet = tsl::robin_set<std::uint64_t, PackedPairHash>;
template <class Value>
using PackedPairMap = tsl::robin_map<std::uint64_t, Value, PackedPairHash>;

}  // namespace kelmon
