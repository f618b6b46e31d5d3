// The role relations of one model between places: one place per individual
// node and one for every anonymous element together. Any model the engine's
// graph stands for maps onto these places (an individual to its node, every
// other element to the anonymous place), so the graph's edges, closed under
// the role hierarchy and the clauses that derive a role atom from role atoms
// (chains, transitivity, inclusions of an inverse), hold every pair such a
// model relates. A pair of places these relations lack is one the model lacks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/deadline.h"
#include "common/ids.h"
#include "core/clause.h"
#include "core/role_hierarchy.h"
#include "tableau/hyper/hyper.h"

namespace kelmon::reasoner {

class PlaceRelations {
 public:
  // `place_of` maps each node of the engine (by index, found through its
  // merges) to its place; places are 0 .. place_count - 1. None when some
  // clause derives a role atom from a body these relations cannot follow
  // (three or more role atoms, a head not joined by the body), when they
  // would outgrow their memory bound, or when the deadline passes.
  static std::optional<PlaceRelations> close(const HyperEngine& engine, std::span<const DlClause> clauses,
                                             const RoleHierarchy& hierarchy, std::span<const std::uint32_t> place_of,
                                             std::uint32_t place_count, Deadline deadline);

  // role(from, to) for a named role.
  bool holds(RoleId role, std::uint32_t from, std::uint32_t to) const;
  // Every `to` with role(from, to), ascending.
  std::vector<std::uint32_t> targets(RoleId role, std::uint32_t from) const;

 private:
  using Matrix = std::vector<std::uint64_t>;  // place_count rows of words_ words; empty when no pair holds
  PlaceRelations(std::uint32_t place_count, std::size_t role_count);

  std::uint32_t places_ = 0;
  std::uint32_t words_ = 0;
  std::vector<Matrix> relations_;  // by role id
};

}  // namespace kelmon::reasoner
