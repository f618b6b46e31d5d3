// Whether nodes that pairwise may or may not be one fit into at most n groups
// of nodes that may all be one: an at-most restriction's successors after
// merging. It is the n-colouring of the graph of the pairs kept apart.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kelmon {

enum class GroupFit : std::uint8_t { Fits, NoFit, Unknown };

// Steps the search takes between two calls of its go_on.
inline constexpr std::uint64_t kGroupFitStepsPerCall = 1024;

// `apart[i]` lists the nodes that may not share a group with node i (the
// relation is symmetric). The search asks `go_on` every
// kGroupFitStepsPerCall steps, passing the steps taken since it last asked;
// false ends it Unknown.
GroupFit fit_into_groups(const std::vector<std::vector<std::uint32_t>>& apart, std::uint32_t n,
                         const std::function<bool(std::uint64_t)>& go_on);

}  // namespace kelmon
