/*
 * Records and rewinds the hyper engine's branch state so a search can try a choice and later come
 * back to it. set_parent merges one representative into another and, while any node mark is open,
 * logs the old parent on a trail. checkpoint takes a node mark, the lengths of parent_of and the
 * trail, and copies of the small work lists. restore rewinds the nodes, undoes trail entries
 * newest first, trims the role buckets and puts the copies back. With check_restores on, a full
 * snapshot taken at checkpoint time is compared after the restore.
 */
#include <algorithm>

#include "common/invariant.h"
#include "tableau/hyper/hyper.h"

namespace kelmon {

// Full copy of the state a restore must bring back; it is built only under check_restores and
// compared field by field at the end of restore.
struct RestoreCheck {
  std::vector<HyperNode> nodes;
  std::vector<std::uint32_t> parent_of;
  std::optional<PackedPairMap<std::vector<std::uint32_t>>> parent_role_buckets;
  std::vector<WorkItem> queue;
  std::vector<std::uint32_t> blocked_waiting;
  std::vector<PendingGeneration> pending_generation;
};

void HyperEngine::set_parent(std::uint32_t f, std::uint32_t e) {
  // The old parent is trailed only while a mark is open; with none open, no restore can reach back
  // past this merge.
  if (nodes.open_marks() != 0) parent_changes.emplace_back(f, parent_of[f]);
  invariant(parent_of[f] == f, "hyper: only a representative is merged");
  parent_of[f] = e;
  // merged_into keeps each parent's children in merge order, which lets restore pop them off the
  // back.
  merged_into[e].push_back(f);
  parents_changed_ = merges_seen_ = true;
  nodes.touched().insert(f);
  nodes.block_touched().insert(f);
}

Checkpoint HyperEngine::checkpoint() {
  ++stats_.checkpoints;
  Checkpoint cp;
  cp.nodes = nodes.mark();
  // Only lengths are kept for parent_of and the trail; restore undoes trail entries and shrinks
  // parent_of back to them.
  cp.parents = parent_of.size();
  cp.parent_changes = parent_changes.size();
  cp.blocked_waiting = blocked_waiting;
  cp.pending_generation = pending_generation;
  cp.values_counted_apart = values_counted_apart;
  // The queue is copied only for the incremental fixpoint, and only then does restore put it back.
  if (incremental_fixpoint) cp.queue = queue;
  if (check_restores)
    cp.check = std::make_shared<const RestoreCheck>(RestoreCheck{
        nodes.all(), parent_of, parent_role_buckets, cp.queue, blocked_waiting, pending_generation});
  return cp;
}

void HyperEngine::restore(Checkpoint cp) {
  nodes.rewind(cp.nodes);
  invariant(cp.parents <= parent_of.size() && cp.parent_changes <= parent_changes.size(),
            "hyper: branch point past the trail");
  while (parent_changes.size() > cp.parent_changes) {
    const auto [node, old] = parent_changes.back();
    // Merges are undone newest first, so the node is its parent's last.
    const auto into = merged_into.find(parent_of[node]);
    invariant(into != merged_into.end() && !into->second.empty() && into->second.back() == node,
              "hyper: merged_into out of step with parent_of");
    into.value().pop_back();
    if (into->second.empty()) merged_into.erase(into);
    // Nodes made after the checkpoint only lose their trail entry; their parent_of slots go in the
    // resize below. E.g. with cp.parents 10, node 12 is just popped, while node 3 gets its old
    // parent back.
    if (node < cp.parents) {
      parent_of[node] = old;
      nodes.touched().insert(node);
      nodes.block_touched().insert(node);
      parents_changed_ = true;
    }
    parent_changes.pop_back();
  }
  parent_of.resize(cp.parents);
  // Buckets only ever gain nodes made since, at their ends.
  if (parent_role_buckets) {
    for (auto it = parent_role_buckets->begin(); it != parent_role_buckets->end();) {
      auto& bucket = it.value();
      while (!bucket.empty() && bucket.back() >= cp.nodes.count) bucket.pop_back();
      it = bucket.empty() ? parent_role_buckets->erase(it) : std::next(it);
    }
  }
  blocked_waiting = std::move(cp.blocked_waiting);
  values_counted_apart = cp.values_counted_apart;
  pending_generation = std::move(cp.pending_generation);
  if (came_unblocked_.size() > cp.nodes.count) came_unblocked_.resize(cp.nodes.count);
  ++graph_version;
  if (incremental_fixpoint) queue = std::move(cp.queue);
  ++stats_.restores;
  // With no mark left open, no earlier checkpoint can need the trail, so it is dropped.
  if (nodes.open_marks() == 0) parent_changes.clear();
  if (const RestoreCheck* full = cp.check.get()) {
    const bool same = nodes.all() == full->nodes && parent_of == full->parent_of &&
                      parent_role_buckets == full->parent_role_buckets &&
                      blocked_waiting == full->blocked_waiting && pending_generation == full->pending_generation &&
                      (!incremental_fixpoint || queue == full->queue);
    invariant(same, "hyper: a restore brought back a state other than the branch point's");
  }
  if (check_restores) invariant(worklists_match_scan(), "hyper: a worklist disagrees with a scan of the graph after a restore");
}

void HyperEngine::close_branch_points(std::size_t open) {
  nodes.close_marks_from(open);
  // Closing the last open mark frees the trail for the same reason as at the end of restore.
  if (nodes.open_marks() == 0) parent_changes.clear();
}

}  // namespace kelmon
