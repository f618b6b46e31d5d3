#include <algorithm>
#include <utility>

#include "tableau/hyper/hyper.h"

namespace kelmon {

void HyperEngine::mark_settled_base() {
  nodes.track_changes();
  refresh_block_status();
  settled_base_ = true;
  settled_base_blocks_.resize(nodes.size());
  for (std::uint32_t x = 0; x < nodes.size(); ++x) settled_base_blocks_[x] = block_status_at(x);
  settled_base_parents_ = parent_of;
}

bool HyperEngine::requeue_near_changes() {
  // The block status must be the one blocking goes by (inverse roles), and
  // a rewind back into the copied model's choices undoes facts of it unrecorded.
  if (!settled_base_ || !inverse_roles || !nodes.changes_complete() || snapshot_labels || seeded_nominals.enabled)
    return false;
  bool counting = false;
  for (const ClauseIndexes* l : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)}) {
    if (l->unplanned_role_body || l->reverse_only_sub_role) return false;
    counting = counting || l->counting_head;
  }
  if (role_hierarchy && (!index->sub_roles_expanded || (!extra_clauses.empty() && !delta_index.sub_roles_expanded)))
    return false;
  // A clause open at a would-be model has a match the copied model did not
  // have, so one that holds a fact made since, at a node changed since (a
  // new edge changes both ends; a merge changes the survivor, which takes
  // the merged node's facts and edges without an item for each). The
  // triggers reach every such match from any of its facts, so every fact of
  // those nodes is queued again. A head that held in the copy fails only
  // where blocking changed (an existential whose witness has come under a
  // blocked node, a node no longer blocked) or, for a head that makes
  // several successors, where a merge made two of them one: the nodes next
  // to such a change are queued too.
  refresh_block_status();
  std::vector<std::uint8_t> take(nodes.size(), 0);
  for (std::uint32_t x : nodes.changed())
    if (x < nodes.size()) take[find(x)] = 1;
  auto take_around = [&](std::size_t i) {
    take[find(static_cast<std::uint32_t>(i))] = 1;
    for (const auto* edges : {&nodes[i].out_edges, &nodes[i].in_edges})
      for (const HyperEdge& e : *edges)
        if (e.node < nodes.size()) take[find(e.node)] = 1;
  };
  // Whether two nodes that x has edges to are one now.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;
  auto lost_neighbour = [&](std::uint32_t x) {
    ends.clear();
    for (const auto* edges : {&nodes[x].out_edges, &nodes[x].in_edges})
      for (const HyperEdge& e : *edges)
        if (e.node < nodes.size()) ends.emplace_back(find(e.node), e.node);
    std::sort(ends.begin(), ends.end());
    for (std::size_t k = 1; k < ends.size(); ++k)
      if (ends[k].first == ends[k - 1].first && ends[k].second != ends[k - 1].second) return true;
    return false;
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i < settled_base_blocks_.size() && (settled_base_blocks_[i] == 0) != (block_status_at(static_cast<std::uint32_t>(i)) == 0))
      take_around(i);
    if (!counting || i >= settled_base_parents_.size() || settled_base_parents_[i] == parent_of[i]) continue;
    for (const auto* edges : {&nodes[i].out_edges, &nodes[i].in_edges})
      for (const HyperEdge& e : *edges)
        if (e.node < nodes.size() && take[find(e.node)] == 0 && lost_neighbour(find(e.node))) take[find(e.node)] = 1;
  }
  queue.clear();
  const bool empty_bodies = any_empty_body();
  for (std::uint32_t id = 0; id < nodes.size(); ++id) {
    if (take[id] == 0 || parent_of[id] != id || (id == 0 && root_inert)) continue;
    const HyperNode& n = nodes[id];
    if (empty_bodies) queue.push_back(WorkItem::node_item(id));
    for (std::uint32_t c : n.labels) queue.push_back(WorkItem::label(id, c));
    for (const HyperEdge& e : n.out_edges) queue.push_back(WorkItem::edge(e.dir, e.role, id, e.node));
    for (const HyperEdge& e : n.in_edges) queue.push_back(WorkItem::edge(e.dir, e.role, e.node, id));
  }
  return true;
}

}  // namespace kelmon
