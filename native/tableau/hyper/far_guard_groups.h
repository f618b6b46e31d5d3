// A long role-trigger list split by the class its clauses need at the edge's
// far end: a new edge then meets only the clauses whose class that node
// holds. A chain ∃r.∃r.…A asserted of an individual gives one clause
// r(x,y) ∧ Xi(y) → Xi+1(x) per level, all under r; read whole, every new
// edge checked each of them.
#pragma once

#include <cstdint>
#include <vector>

#include <tsl/robin_map.h>

namespace kelmon {

struct TriggerGuard;

struct FarGuardGroup {
  // The atom the far guard is read over, from the centre.
  std::uint32_t dir = 0;
  std::uint32_t role = 0;
  // Clause ids by the class the far end must hold, ascending within a class.
  tsl::robin_map<std::uint32_t, std::vector<std::uint64_t>> by_class;
};

struct FarGuardedList {
  // The list's clauses without a far guard, in list order.
  std::vector<std::uint64_t> rest;
  std::vector<FarGuardGroup> groups;
};

// Lists shorter than this are read whole: the split only pays on long ones.
inline constexpr std::size_t kFarGuardGroupMin = 16;

// The split of `ids` (clauses first_id + i take guards[i]); empty groups when
// fewer than kFarGuardGroupMin of them have a far guard.
FarGuardedList group_far_guards(const std::vector<std::uint64_t>& ids, const std::vector<TriggerGuard>& guards,
                                std::uint64_t first_id);

}  // namespace kelmon
