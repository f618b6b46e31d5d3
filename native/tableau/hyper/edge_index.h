// A node's edges grouped by direction and role, so that a walk for one role
// visits the edges that can match it and skips the rest: transitive roles
// leave long edge lists at a node, most of them over other roles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <tsl/robin_map.h>

namespace kelmon {

// In a node's out_edges `node` is the target, in its in_edges the source.
// dir 1 on an out-edge means the target is a role-predecessor of the source.
struct HyperEdge {
  std::uint32_t dir = 0;
  std::uint32_t role = 0;
  std::uint32_t node = 0;
  friend bool operator==(const HyperEdge&, const HyperEdge&) = default;
};

// A cache of the edge list it is asked about: positions in that list by
// (dir, role), each group in the order the edges were added, the groups
// ordered by (dir, role). Edge lists only
// grow, or are cut back by truncate, so the cache catches up with what was
// appended since it last looked (a list shorter than it saw makes it start
// over). Two caches always compare equal: they are no part of the node's
// state.
class EdgeRoleIndex {
 public:
  struct Group {
    std::uint32_t dir = 0;
    std::uint32_t role = 0;
    std::vector<std::uint32_t> positions;  // ascending
    // Once the group is long, the first position of each far end: among the
    // individuals a transitive role joins every node to every other, and a
    // scan per new edge would make the graph's growth cubic.
    tsl::robin_map<std::uint32_t, std::uint32_t> first_by_node;
  };

  // Up to date in the common case: only edges appended since the last look are indexed.
  const std::vector<Group>& groups(std::span<const HyperEdge> edges) const {
    return edges.size() == seen_ ? groups_ : catch_up(edges);
  }
  // The group of exactly (dir, role), or nullptr. Most nodes have a few
  // groups, walked in order; many are searched.
  const Group* group_of(std::span<const HyperEdge> edges, std::uint32_t dir, std::uint32_t role) const {
    const std::vector<Group>& all = groups(edges);
    if (all.size() > kWalkedGroups) return search_group(all, dir, role);
    for (const Group& g : all) {
      if (g.dir != dir ? g.dir > dir : g.role >= role) return g.dir == dir && g.role == role ? &g : nullptr;
    }
    return nullptr;
  }
  // Whether every edge of `edges` is indexed: reading it then changes nothing.
  bool caught_up(std::span<const HyperEdge> edges) const { return edges.size() == seen_; }
  // The position of `edge` in `edges`, or -1.
  std::int64_t position_of(std::span<const HyperEdge> edges, const HyperEdge& edge) const;
  // Forgets the positions from `length` on, before `edges` is cut to that
  // length: the cost is what is cut, not the list.
  void truncate(std::span<const HyperEdge> edges, std::size_t length);
  // The first position in `group` (one of this index's) of an edge to `node`, or -1.
  static std::int64_t position_in(std::span<const HyperEdge> edges, const Group& group, std::uint32_t node);

  friend bool operator==(const EdgeRoleIndex&, const EdgeRoleIndex&) { return true; }

 private:
  static constexpr std::size_t kWalkedGroups = 8;
  static const Group* search_group(const std::vector<Group>& all, std::uint32_t dir, std::uint32_t role);
  const std::vector<Group>& catch_up(std::span<const HyperEdge> edges) const;

  mutable std::vector<Group> groups_;
  mutable std::size_t seen_ = 0;
};

}  // namespace kelmon
