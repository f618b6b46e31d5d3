/*
 * Keeps an EdgeRoleIndex in step with its edge list: catch_up files each newly appended position
 * under its (dir, role) group, inserting new groups in sorted place, and truncate takes positions
 * back off the end. Lookups then find a group by binary search or a short walk, and find a node in
 * it through first_by_node or a scan.
 */
#include "tableau/hyper/edge_index.h"

#include <algorithm>

#include "common/invariant.h"

namespace kelmon {

namespace {

// Groups up to this long are scanned; longer ones are looked up.
constexpr std::size_t kScanMax = 24;

// Orders by dir, then role; lower_bound here and the walk in group_of both depend on this order.
bool before(const EdgeRoleIndex::Group& g, const HyperEdge& e) {
  return g.dir != e.dir ? g.dir < e.dir : g.role < e.role;
}

}  // namespace

const std::vector<EdgeRoleIndex::Group>& EdgeRoleIndex::catch_up(std::span<const HyperEdge> edges) const {
  // A list shorter than what was seen cannot be extended, so the index is rebuilt from position 0.
  if (edges.size() < seen_) {
    groups_.clear();
    seen_ = 0;
  }
  invariant(edges.size() < (std::size_t{1} << 32), "hyper: edge list fits u32 positions");
  for (; seen_ < edges.size(); ++seen_) {
    const HyperEdge& e = edges[seen_];
    auto it = std::lower_bound(groups_.begin(), groups_.end(), e, before);
    if (it == groups_.end() || it->dir != e.dir || it->role != e.role)
      it = groups_.insert(it, Group{e.dir, e.role, {}, {}});
    const auto p = static_cast<std::uint32_t>(seen_);
    it->positions.push_back(p);
    // emplace leaves an existing key alone, so the map keeps each node's first position in the
    // group.
    if (!it->first_by_node.empty()) {
      it->first_by_node.emplace(e.node, p);
    } else if (it->positions.size() > kScanMax) {
      for (std::uint32_t q : it->positions) it->first_by_node.emplace(edges[q].node, q);
    }
  }
  return groups_;
}

void EdgeRoleIndex::truncate(std::span<const HyperEdge> edges, std::size_t length) {
  invariant(seen_ <= edges.size(), "hyper: an edge index saw more than its list holds");
  // Newest first: each cut position is the last of its group.
  for (; seen_ > length; --seen_) {
    const auto p = static_cast<std::uint32_t>(seen_ - 1);
    const HyperEdge& e = edges[p];
    auto it = std::lower_bound(groups_.begin(), groups_.end(), e, before);
    invariant(it != groups_.end() && !it->positions.empty() && it->positions.back() == p,
              "hyper: an edge index out of step with its list");
    it->positions.pop_back();
    // The map entry is dropped only when it points at p: p is last in its group, so an earlier
    // edge to the same node would be the stored first.
    if (const auto at = it->first_by_node.find(e.node); at != it->first_by_node.end() && at->second == p)
      it->first_by_node.erase(at);
    // Empty groups are removed, so a found group always has a position.
    if (it->positions.empty()) groups_.erase(it);
  }
}

const EdgeRoleIndex::Group* EdgeRoleIndex::search_group(const std::vector<Group>& all, std::uint32_t dir,
                                                         std::uint32_t role) {
  // The probe's node is ignored, since before compares only dir and role.
  const auto it = std::lower_bound(all.begin(), all.end(), HyperEdge{dir, role, 0}, before);
  return it != all.end() && it->dir == dir && it->role == role ? &*it : nullptr;
}

std::int64_t EdgeRoleIndex::position_of(std::span<const HyperEdge> edges, const HyperEdge& edge) const {
  const Group* g = group_of(edges, edge.dir, edge.role);
  return g == nullptr ? -1 : position_in(edges, *g, edge.node);
}

std::int64_t EdgeRoleIndex::position_in(std::span<const HyperEdge> edges, const Group& group, std::uint32_t node) {
  if (!group.first_by_node.empty()) {
    const auto it = group.first_by_node.find(node);
    return it == group.first_by_node.end() ? -1 : std::int64_t{it->second};
  }
  // Positions ascend, so the first match is the earliest edge to node.
  for (std::uint32_t p : group.positions)
    if (edges[p].node == node) return p;
  return -1;
}

}  // namespace kelmon
