// Walks a node's edges over a requested direction and role, visiting only
// the groups of its edge index that can match.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/role_hierarchy.h"
#include "tableau/hyper/hyper.h"

namespace kelmon::hyper_internal {

// The matching groups of one walk: a handful in practice, held in place so
// that a walk allocates nothing (it runs for every count and neighbour test).
class MatchedGroups {
 public:
  void add(const EdgeRoleIndex::Group& g) {
    if (n_ < inline_.size()) inline_[n_] = &g;
    else more_.push_back(&g);
    ++n_;
  }
  std::size_t size() const { return n_; }
  const EdgeRoleIndex::Group* operator[](std::size_t i) const { return i < inline_.size() ? inline_[i] : more_[i - inline_.size()]; }

 private:
  std::array<const EdgeRoleIndex::Group*, 8> inline_{};
  std::vector<const EdgeRoleIndex::Group*> more_;
  std::size_t n_ = 0;
};

// Calls f(far end) for each edge of the list that matches (dir, role), in
// the order the edges were added, until f returns false; false when it did.
// `backwards`: the list is an in-edge list walked from its target. f must
// not change the graph.
template <typename F>
bool for_each_role_edge(const HyperEngine& engine, std::span<const HyperEdge> edges, const EdgeRoleIndex& index,
                        std::uint32_t dir, std::uint32_t role, bool backwards, F&& f) {
  MatchedGroups matched;
  const std::vector<EdgeRoleIndex::Group>& groups = index.groups(edges);
  const RoleHierarchy* h = engine.role_hierarchy.get();
  // The direction an edge over `role` itself has in this list.
  const std::uint32_t along = backwards ? 1 - dir : dir;
  if (h == nullptr) {
    if (const EdgeRoleIndex::Group* g = index.group_of(edges, along, role)) matched.add(*g);
  } else if (role < h->role_count() &&
             h->sub_roles(RoleId{role}).size() + h->reverse_sub_roles(RoleId{role}).size() < groups.size()) {
    // Fewer roles fall under `role` than the list has groups: look each one up.
    if (const EdgeRoleIndex::Group* g = index.group_of(edges, along, role)) matched.add(*g);
    for (RoleId sub : h->sub_roles(RoleId{role}))
      if (sub.v != role)
        if (const EdgeRoleIndex::Group* g = index.group_of(edges, along, sub.v)) matched.add(*g);
    // Walked against its direction, an edge matches through a symmetric role between the two.
    for (RoleId sub : h->reverse_sub_roles(RoleId{role}))
      if (const EdgeRoleIndex::Group* g = index.group_of(edges, 1 - along, sub.v)) matched.add(*g);
  } else {
    for (const EdgeRoleIndex::Group& g : groups)
      if (engine.edge_matches(dir, role, HyperEdge{g.dir, g.role, 0}, backwards)) matched.add(g);
  }
  auto visit = [&](std::uint32_t p) {
    const std::uint32_t far = edges[p].node;
    return f(engine.inverse_func_merge ? engine.find(far) : far);
  };
  if (matched.size() == 1) {
    for (std::uint32_t p : matched[0]->positions)
      if (!visit(p)) return false;
    return true;
  }
  if (matched.size() == 0) return true;
  // Several groups: their ascending position lists merged, so the edges come
  // in the order they were added. Equal positions (a group matched twice)
  // are each visited, as a sorted concatenation would.
  std::array<std::size_t, 8> at_inline{};
  std::vector<std::size_t> at_more(matched.size() > at_inline.size() ? matched.size() : 0, 0);
  auto at = [&](std::size_t i) -> std::size_t& { return i < at_inline.size() ? at_inline[i] : at_more[i]; };
  for (;;) {
    std::size_t best = matched.size();
    std::uint32_t best_p = 0;
    for (std::size_t i = 0; i < matched.size(); ++i) {
      const std::vector<std::uint32_t>& pos = matched[i]->positions;
      if (at(i) >= pos.size()) continue;
      if (best == matched.size() || pos[at(i)] < best_p) {
        best = i;
        best_p = pos[at(i)];
      }
    }
    if (best == matched.size()) return true;
    ++at(best);
    if (!visit(best_p)) return false;
  }
}

// Calls g(group) for each group of the list whose edges match (dir, role).
template <typename G>
void for_each_matching_group(const HyperEngine& engine, std::span<const HyperEdge> edges,
                             const EdgeRoleIndex& index, std::uint32_t dir, std::uint32_t role, bool backwards,
                             G&& g) {
  auto visit = [&](const EdgeRoleIndex::Group* group) {
    if (group != nullptr) g(*group);
  };
  const std::vector<EdgeRoleIndex::Group>& groups = index.groups(edges);
  const RoleHierarchy* h = engine.role_hierarchy.get();
  const std::uint32_t along = backwards ? 1 - dir : dir;
  if (h == nullptr) {
    visit(index.group_of(edges, along, role));
  } else if (role < h->role_count() &&
             h->sub_roles(RoleId{role}).size() + h->reverse_sub_roles(RoleId{role}).size() < groups.size()) {
    visit(index.group_of(edges, along, role));
    for (RoleId sub : h->sub_roles(RoleId{role}))
      if (sub.v != role) visit(index.group_of(edges, along, sub.v));
    for (RoleId sub : h->reverse_sub_roles(RoleId{role})) visit(index.group_of(edges, 1 - along, sub.v));
  } else {
    for (const EdgeRoleIndex::Group& group : groups)
      if (engine.edge_matches(dir, role, HyperEdge{group.dir, group.role, 0}, backwards)) visit(&group);
  }
}

// Calls f(far end) for each edge of the list that matches (dir, role), group
// by group, in no set order: for callers to whom the order is immaterial,
// sparing for_each_role_edge's merge and sort of the groups' positions, which
// costs more than the walk on the many-role edges of a large clique.
template <typename F>
void for_each_role_edge_any_order(const HyperEngine& engine, std::span<const HyperEdge> edges,
                                  const EdgeRoleIndex& index, std::uint32_t dir, std::uint32_t role, bool backwards,
                                  F&& f) {
  for_each_matching_group(engine, edges, index, dir, role, backwards, [&](const EdgeRoleIndex::Group& g) {
    for (std::uint32_t p : g.positions) {
      const std::uint32_t far = edges[p].node;
      f(engine.inverse_func_merge ? engine.find(far) : far);
    }
  });
}

// Whether an edge of the list that matches (dir, role) has `far` itself at
// its far end, looked up group by group (no walk of a long group).
inline bool has_role_edge_to(const HyperEngine& engine, std::span<const HyperEdge> edges,
                             const EdgeRoleIndex& index, std::uint32_t dir, std::uint32_t role, bool backwards,
                             std::uint32_t far) {
  bool found = false;
  for_each_matching_group(engine, edges, index, dir, role, backwards, [&](const EdgeRoleIndex::Group& g) {
    if (!found) found = index.position_in(edges, g, far) >= 0;
  });
  return found;
}

// Out-edges of `node` first, then its in-edges walked backwards.
template <typename F>
bool for_each_role_neighbour(const HyperEngine& engine, std::uint32_t node, std::uint32_t dir, std::uint32_t role,
                             F&& f) {
  const HyperNode& n = engine.nodes[node];
  return for_each_role_edge(engine, n.out_edges, n.out_index, dir, role, false, f) &&
         for_each_role_edge(engine, n.in_edges, n.in_index, dir, role, true, f);
}

// The far ends that for_each_role_neighbour visits, appended to `out`.
inline void append_role_neighbours(const HyperEngine& engine, std::uint32_t node, std::uint32_t dir,
                                   std::uint32_t role, std::vector<std::uint32_t>& out) {
  for_each_role_neighbour(engine, node, dir, role, [&](std::uint32_t far) {
    out.push_back(far);
    return true;
  });
}

}  // namespace kelmon::hyper_internal
