// A symmetric transitive role closes into cliques: every two nodes joined by
// a path of its edges have an edge each way, and each a loop. Closing it edge
// by edge walks both ends' neighbours for every edge of a clique, so a clique
// of n nodes costs n³, and a new node that joins it costs n². Kept as cliques,
// with each node naming its clique's leader, an edge inside a clique costs
// nothing and an edge between two cliques adds the edges between their
// nodes, no more. The leaders live in the nodes, so going back to a branch
// point brings them back with the edges. A merge needs nothing of its own:
// the edges the survivor takes over are handled as new ones, and join the
// cliques at their ends.
#include <algorithm>
#include <limits>

#include "tableau/hyper/hyper.h"
#include "tableau/hyper/internal/role_edge_walk.h"

namespace kelmon {

namespace {

constexpr std::uint32_t kNoLeader = std::numeric_limits<std::uint32_t>::max();

}  // namespace

bool HyperEngine::keeps_cliques(std::uint32_t role) const {
  return clique_joining && role_hierarchy && role < role_hierarchy->role_count() &&
         role_hierarchy->is_reverse_sub_role(RoleId{role}, RoleId{role});
}

std::uint32_t HyperEngine::clique_leader(std::uint32_t node, std::uint32_t role) const {
  for (const auto& [r, leader] : nodes[node].cliques)
    if (r == role) return leader;
  return kNoLeader;
}

bool HyperEngine::join_cliques(std::uint32_t role, std::uint32_t t, std::uint32_t u) {
  // Where work stays at merged-away nodes, their edges are not their representatives'.
  if ((merged_any_ && !inverse_func_merge) || !keeps_cliques(role)) return false;
  std::uint32_t a = find(t), b = find(u);
  std::uint32_t la = clique_leader(a, role), lb = clique_leader(b, role);
  if (a == b) {
    // A loop joins nothing; a node in no clique reaches itself over it twice.
    if (la == kNoLeader) add_role_edge(a, a, role, nodes[a].node_deps);
    return true;
  }
  if (la != kNoLeader && la == lb) return true;

  // A clique's nodes: the neighbours over the role, of a node in it, that
  // name its leader. Read from a representative, not the leader, which may
  // have been merged away: a representative gets every edge its clique's
  // joins add, and takes a merged node's edges with it.
  if (clique_seen_.size() < nodes.size()) clique_seen_.resize(nodes.size(), 0);
  auto members = [&](std::uint32_t node, std::uint32_t leader, std::vector<std::uint32_t>& out) {
    out.clear();
    if (++clique_stamp_ == 0) {
      std::fill(clique_seen_.begin(), clique_seen_.end(), 0);
      clique_stamp_ = 1;
    }
    auto take = [&](std::uint32_t far) {
      const std::uint32_t y = find(far);
      if (clique_seen_[y] == clique_stamp_) return;
      clique_seen_[y] = clique_stamp_;
      if (y == leader || clique_leader(y, role) == leader) out.push_back(y);
    };
    take(node);
    if (leader == kNoLeader) return;
    const HyperNode& n = nodes[node];
    for (std::uint32_t dir : {0u, 1u}) {
      hyper_internal::for_each_role_edge_any_order(*this, n.out_edges, n.out_index, dir, role, false, take);
      hyper_internal::for_each_role_edge_any_order(*this, n.in_edges, n.in_index, dir, role, true, take);
    }
  };
  std::vector<std::uint32_t>& ma = clique_scratch_[0];
  std::vector<std::uint32_t>& mb = clique_scratch_[1];
  members(a, la, ma);
  members(b, lb, mb);
  // The smaller clique takes the larger one's leader.
  if (ma.size() < mb.size()) {
    std::swap(ma, mb);
    std::swap(a, b);
    std::swap(la, lb);
  }
  const std::uint32_t leader = la != kNoLeader ? la : a;
  const LevelMask ab = nodes[a].node_deps | nodes[b].node_deps;
  // x reaches y through a and b: the edge rests on all four nodes' edges.
  for (std::uint32_t x : ma)
    for (std::uint32_t y : mb) {
      const LevelMask m = ab | nodes[x].node_deps | nodes[y].node_deps;
      add_role_edge(x, y, role, m);
      add_role_edge(y, x, role, m);
    }
  // A node that was in no clique gets its loop: it reaches itself through the other.
  if (la == kNoLeader) add_role_edge(a, a, role, ab);
  if (lb == kNoLeader) add_role_edge(b, b, role, ab);
  auto name_leader = [&](std::uint32_t node) {
    auto& list = nodes.mut(node).cliques;
    for (auto& [r, l] : list)
      if (r == role) {
        l = leader;
        return;
      }
    list.emplace_back(role, leader);
  };
  for (std::uint32_t y : mb) name_leader(y);
  if (la == kNoLeader) name_leader(a);
  return true;
}

}  // namespace kelmon
