// Individuals that differ because a functional property leads them to
// individuals that differ: with R functional, R(a, c), R(b, d) and c ≠ d,
// a = b would make c = d. Inverse-functional properties the same way round
// from the objects. Only asserted edges of the very property declared
// functional count, so each pair found is entailed.
#pragma once

#include <functional>
#include <vector>

#include "common/packed_pair.h"
#include "core/ir.h"

namespace kelmon::reasoner {

// The asserted edges of functional properties, each read from its subject.
struct FunctionalEdge {
  Role role;
  std::uint32_t subject = 0;
  std::uint32_t object = 0;
};

std::vector<FunctionalEdge> functional_edges(const InternalOntology& ir);

// Pairs (packed, of IndividualId values) the edges prove different, given
// `different(a, b)` for pairs already known to differ, applied again to the
// pairs found until none is new. Holds no pair `different` already says.
PackedPairSet functional_apart(const std::vector<FunctionalEdge>& edges,
                               const std::function<bool(std::uint32_t, std::uint32_t)>& different);

}  // namespace kelmon::reasoner
