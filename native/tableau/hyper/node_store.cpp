#include "tableau/hyper/node_store.h"

#include <algorithm>

#include "common/invariant.h"

namespace kelmon {

NodeStore::NodeStore(const NodeStore& other)
    : stamp_(other.stamp_),
      version_(other.version_),
      next_version_(other.next_version_),
      log_(other.log_),
      frames_(other.frames_),
      next_stamp_(other.next_stamp_),
      tracking_(other.tracking_),
      tracked_lost_(other.tracked_lost_),
      tracked_depth_(other.tracked_depth_),
      changed_(other.changed_),
      changed_flag_(other.changed_flag_),
      touched_(other.touched_),
      block_touched_(other.block_touched_),
      weight_(other.weight_),
      unweighed_flag_(other.unweighed_flag_),
      unweighed_(other.unweighed_),
      live_entries_(other.live_entries_),
      saved_entries_(other.saved_entries_) {
  nodes_.reserve(other.nodes_.size());
  own_.resize(other.own_.size());
  for (std::size_t i = 0; i < other.nodes_.size(); ++i) {
    own_[i] = other.own_[i];
    nodes_.push_back(own_[i] != 0 ? std::make_shared<HyperNode>(*other.nodes_[i]) : other.nodes_[i]);
  }
  for (Saved& s : log_)
    if (s.own) s.node = std::make_shared<HyperNode>(*s.node);
}

NodeStore& NodeStore::operator=(const NodeStore& other) {
  if (this != &other) *this = NodeStore(other);
  return *this;
}

std::vector<HyperNode> NodeStore::all() const {
  std::vector<HyperNode> out;
  out.reserve(nodes_.size());
  for (const auto& n : nodes_) out.push_back(*n);
  return out;
}

void NodeStore::share() {
  // An edge index catches up lazily, under const access: a node that threads
  // read at once must have nothing left to catch up. Shared nodes never gain
  // an edge (a change copies them first), so once is enough.
  const auto catch_up = [](const HyperNode& n) {
    n.out_index.groups(n.out_edges);
    n.in_index.groups(n.in_edges);
  };
  for (const auto& n : nodes_) catch_up(*n);
  for (const Saved& s : log_) catch_up(*s.node);
  std::fill(own_.begin(), own_.end(), 0);
  for (Saved& s : log_) s.own = false;
}

void NodeStore::own(std::size_t i) {
  nodes_[i] = std::make_shared<HyperNode>(*nodes_[i]);
  own_[i] = 1;
}

void NodeStore::push_back(HyperNode node) {
  nodes_.push_back(std::make_shared<HyperNode>(std::move(node)));
  own_.push_back(1);
  weight_.push_back(nodes_.back()->entries());
  live_entries_ += weight_.back();
  unweighed_flag_.push_back(0);
  // Made after every open mark: rewinding drops it, nothing to save.
  stamp_.push_back(0);
  version_.push_back(++next_version_);
  touched_.insert(nodes_.size() - 1);
  block_touched_.insert(nodes_.size() - 1);
  if (tracking_) {
    if (changed_flag_.size() < nodes_.size()) changed_flag_.resize(nodes_.size(), false);
    if (!changed_flag_[nodes_.size() - 1]) note_change(nodes_.size() - 1);
  }
}

void NodeStore::track_changes() {
  tracking_ = true;
  tracked_lost_ = false;
  tracked_depth_ = frames_.size();
  changed_.clear();
  changed_flag_.assign(nodes_.size(), false);
}

void NodeStore::note_change(std::size_t i) {
  changed_flag_[i] = true;
  changed_.push_back(static_cast<std::uint32_t>(i));
}

void NodeStore::clear() {
  invariant(frames_.empty(), "hyper: nodes cleared under an open branch point");
  tracked_lost_ = true;
  nodes_.clear();
  own_.clear();
  weight_.clear();
  unweighed_flag_.clear();
  unweighed_.clear();
  live_entries_ = saved_entries_ = 0;
  stamp_.clear();
  version_.clear();
  touched_.resize(0);
  block_touched_.resize(0);
}

void NodeStore::save(std::size_t i) {
  if (own_[i] == 0) {
    // Nothing changes it: the shared node is the state at the mark.
    const std::uint64_t entries = nodes_[i]->entries();
    log_.push_back({static_cast<std::uint32_t>(i), stamp_[i], version_[i], 0, 0, entries, nodes_[i], true, false});
    saved_entries_ += entries;
    stamp_[i] = frames_.back().stamp;
    return;
  }
  HyperNode& n = *nodes_[i];
  // Everything but the edges and their indexes is copied: those are set
  // aside while the copy is made.
  std::vector<HyperEdge> out, in;
  EdgeRoleIndex out_index, in_index;
  out.swap(n.out_edges);
  in.swap(n.in_edges);
  std::swap(out_index, n.out_index);
  std::swap(in_index, n.in_index);
  auto copy = std::make_shared<HyperNode>(n);
  const std::uint64_t entries = copy->entries();
  log_.push_back({static_cast<std::uint32_t>(i), stamp_[i], version_[i], static_cast<std::uint32_t>(out.size()),
                  static_cast<std::uint32_t>(in.size()), entries, std::move(copy), false, true});
  n.out_edges.swap(out);
  n.in_edges.swap(in);
  std::swap(n.out_index, out_index);
  std::swap(n.in_index, in_index);
  saved_entries_ += entries;
  stamp_[i] = frames_.back().stamp;
}

void NodeStore::put_back(Saved& s) {
  if (s.whole) {
    nodes_[s.index] = std::move(s.node);
    own_[s.index] = s.own ? 1 : 0;
    return;
  }
  if (own_[s.index] == 0) own(s.index);
  HyperNode& live = *nodes_[s.index];
  invariant(live.out_edges.size() >= s.out_edges && live.in_edges.size() >= s.in_edges,
            "hyper: an edge list shrank under a branch point");
  live.out_index.truncate(live.out_edges, s.out_edges);
  live.in_index.truncate(live.in_edges, s.in_edges);
  live.out_edges.resize(s.out_edges);
  live.in_edges.resize(s.in_edges);
  HyperNode back = s.own ? std::move(*s.node) : *s.node;
  back.out_edges.swap(live.out_edges);
  back.in_edges.swap(live.in_edges);
  std::swap(back.out_index, live.out_index);
  std::swap(back.in_index, live.in_index);
  live = std::move(back);
}

void NodeStore::weigh() {
  for (std::uint32_t i : unweighed_) {
    unweighed_flag_[i] = 0;
    const std::uint64_t now = nodes_[i]->entries();
    live_entries_ = live_entries_ - weight_[i] + now;
    weight_[i] = now;
  }
  unweighed_.clear();
}

std::uint64_t NodeStore::held_entries() {
  weigh();
  return live_entries_ + saved_entries_;
}

NodeStore::Mark NodeStore::mark() {
  const Mark m{frames_.size(), nodes_.size(), log_.size(), ++next_stamp_};
  frames_.push_back({m.count, m.stamp});
  return m;
}

void NodeStore::rewind(const Mark& m) {
  invariant(m.depth < frames_.size() && frames_[m.depth].stamp == m.stamp,
            "hyper: restore of a branch point that is no longer open");
  invariant(m.count <= nodes_.size() && m.log_size <= log_.size(), "hyper: branch point past the trail");
  // Back before tracking began: nodes changed then differ now, unrecorded.
  if (m.depth < tracked_depth_) tracked_lost_ = true;
  weigh();
  for (std::size_t i = m.count; i < nodes_.size(); ++i) live_entries_ -= weight_[i];
  weight_.resize(m.count);
  unweighed_flag_.resize(m.count);
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(m.count), nodes_.end());
  own_.resize(m.count);
  stamp_.resize(m.count);
  version_.resize(m.count);
  touched_.resize(m.count);
  block_touched_.resize(m.count);
  // Newest first, so a node saved under several marks ends at its oldest copy.
  while (log_.size() > m.log_size) {
    Saved& s = log_.back();
    saved_entries_ -= s.entries;
    if (s.index < m.count) {
      put_back(s);
      const std::uint64_t now = nodes_[s.index]->entries();
      live_entries_ = live_entries_ - weight_[s.index] + now;
      weight_[s.index] = now;
      stamp_[s.index] = s.stamp;
      version_[s.index] = s.version;
      touched_.insert(s.index);
      block_touched_.insert(s.index);
    }
    log_.pop_back();
  }
  frames_.resize(m.depth);
}

void NodeStore::close_marks_from(std::size_t depth) {
  if (depth >= frames_.size()) return;
  frames_.resize(depth);
  // Marks opened from now on come after tracking began.
  tracked_depth_ = std::min(tracked_depth_, depth);
  // Copies kept for the closed marks stay for the marks below: a node left
  // unsaved under an outer mark did not change between the two marks.
  if (frames_.empty()) {
    log_.clear();
    saved_entries_ = 0;
  }
}

}  // namespace kelmon
