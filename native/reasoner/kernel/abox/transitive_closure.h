// The transitive closure of one role's edges among individuals, for the ABox
// saturation: each pair of the closure is produced once, where joining the
// new edges with the old ones would make every edge of a clique of n members
// again n times.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace kelmon::reasoner::abox {

// Calls visit(x, y) once for every pair (x, y) joined by a path of one or more
// edges (a loop (x, x) where x lies on a cycle), until visit returns false;
// false when it did. Ids are individual ids, below `id_bound`.
bool for_each_transitive_pair(std::span<const std::pair<std::uint32_t, std::uint32_t>> edges,
                              std::uint32_t id_bound,
                              const std::function<bool(std::uint32_t, std::uint32_t)>& visit);

}  // namespace kelmon::reasoner::abox
