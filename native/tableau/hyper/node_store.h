// The hypertableau's nodes, kept so that going back to a branch point costs
// what changed since it, not the whole graph: a mark remembers how many
// nodes there were, each older node is copied once before its first change
// after the mark, and rewinding puts those copies back and drops the nodes
// made since. Reading is free; every change goes through `mut`.
//
// A node's edge lists only grow while it lives (callers append and never
// erase or rewrite an edge), so a copy leaves them out and keeps their
// lengths: rewinding cuts the lists back. A node in a clique of thousands
// would otherwise be copied whole at every branch point.
//
// A store that `share`s its nodes hands them to its copies instead of
// copying them: each copy copies a node only when it first changes it. The
// individuals' model is copied for every test and most tests change a few of
// its hundreds of nodes. A shared node is never changed in place, so copies
// in other threads may read it; a reference to a node read before its first
// `mut` keeps showing the shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "common/id_set.h"
#include "tableau/hyper/node.h"

namespace kelmon {

class NodeStore {
 public:
  struct Mark {
    std::size_t depth = 0;  // marks open below this one
    std::size_t count = 0;  // nodes at the mark
    std::size_t log_size = 0;
    std::uint64_t stamp = 0;
  };

  NodeStore() = default;
  // Nodes this store owns are copied, shared ones are shared.
  NodeStore(const NodeStore& other);
  NodeStore& operator=(const NodeStore& other);
  NodeStore(NodeStore&&) noexcept = default;
  NodeStore& operator=(NodeStore&&) noexcept = default;
  ~NodeStore() = default;

  const HyperNode& operator[](std::size_t i) const { return *nodes_[i]; }
  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  const HyperNode& back() const { return *nodes_.back(); }
  // Walks the nodes in order.
  class Iterator {
   public:
    using Base = std::vector<std::shared_ptr<HyperNode>>::const_iterator;
    using iterator_category = std::forward_iterator_tag;
    using value_type = HyperNode;
    using difference_type = std::ptrdiff_t;
    using pointer = const HyperNode*;
    using reference = const HyperNode&;
    Iterator() = default;
    explicit Iterator(Base at) : at_(at) {}
    const HyperNode& operator*() const { return **at_; }
    const HyperNode* operator->() const { return at_->get(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const Iterator&) const = default;

   private:
    Base at_;
  };
  Iterator begin() const { return Iterator(nodes_.begin()); }
  Iterator end() const { return Iterator(nodes_.end()); }
  // Every node, copied out (for comparing two states of the graph).
  std::vector<HyperNode> all() const;
  // From now on every node, and every copy kept for a mark, is shared with
  // this store's copies; a change copies the node first.
  void share();

  // Node i, for changing: under an open mark its state at the mark is kept first.
  HyperNode& mut(std::size_t i) {
    if (!frames_.empty() && i < frames_.back().count && stamp_[i] != frames_.back().stamp) save(i);
    if (own_[i] == 0) own(i);
    if (tracking_ && !changed_flag_[i]) note_change(i);
    if (!unweighed_flag_[i]) {
      unweighed_flag_[i] = 1;
      unweighed_.push_back(static_cast<std::uint32_t>(i));
    }
    touched_.insert(i);
    block_touched_.insert(i);
    version_[i] = ++next_version_;
    return *nodes_[i];
  }
  // A number for node i's state: every change gives it one never used
  // before, and going back to a branch point gives back the old one, so two
  // equal versions of a node mean equal contents.
  std::uint64_t version(std::size_t i) const { return version_[i]; }
  // From now on, remembers each node changed or made (changed()): a
  // superset of the nodes that differ from the state now, kept through
  // rewinds.
  void track_changes();
  bool tracking() const { return tracking_; }
  // Whether changed() still covers every node that differs from the state
  // at track_changes: not after a rewind to a mark opened before it.
  bool changes_complete() const { return tracking_ && !tracked_lost_; }
  const std::vector<std::uint32_t>& changed() const { return changed_; }
  // The nodes changed, made or brought back by a rewind since the owner last
  // cleared the set: what the search's worklists must look at again.
  IdSet& touched() { return touched_; }
  // The same, kept apart for the block status, which catches up at other
  // times than the worklists do.
  IdSet& block_touched() { return block_touched_; }
  void push_back(HyperNode node);
  // Only while no mark is open: there is nothing to go back to.
  void clear();

  Mark mark();
  // Back to the state at `m`; closes `m` and every mark opened after it.
  void rewind(const Mark& m);
  // Keeps the changes made under marks from depth `depth` on and closes
  // those marks: a run that found a model never goes back.
  void close_marks_from(std::size_t depth);
  std::size_t open_marks() const { return frames_.size(); }
  // The entries (HyperNode::entries) of the nodes and of the copies kept for
  // the open marks. A copy holds a node's labels but not its edges, so a
  // node with many labels changed under each of many marks still costs them
  // each time.
  std::uint64_t held_entries();

 private:
  struct Frame {
    std::size_t count = 0;
    std::uint64_t stamp = 0;
  };
  struct Saved {
    std::uint32_t index = 0;
    std::uint64_t stamp = 0;  // the node's stamp before this save
    std::uint64_t version = 0;
    std::uint32_t out_edges = 0;  // the lengths of the lists left out of `node`
    std::uint32_t in_edges = 0;
    std::uint64_t entries = 0;  // node's
    // Either the node without its edges, or (whole) a shared node as it was:
    // the node itself, edges and all, goes back.
    std::shared_ptr<HyperNode> node;
    bool whole = false;
    bool own = true;  // node is this store's alone
  };
  void save(std::size_t i);
  // Node i becomes this store's own copy.
  void own(std::size_t i);
  // Node s.index back to the copy: its edge lists cut to the lengths kept.
  void put_back(Saved& s);
  void note_change(std::size_t i);
  // Brings live_entries_ up to date with the nodes changed since it was.
  void weigh();

  std::vector<std::shared_ptr<HyperNode>> nodes_;
  std::vector<std::uint8_t> own_;  // by node: 1 when no other store holds it
  // Per node, the stamp of the mark under which it was last saved: saved
  // again only under a different mark.
  std::vector<std::uint64_t> stamp_;
  std::vector<std::uint64_t> version_;
  std::uint64_t next_version_ = 0;
  std::vector<Saved> log_;
  std::vector<Frame> frames_;
  std::uint64_t next_stamp_ = 0;
  bool tracking_ = false;
  bool tracked_lost_ = false;
  std::size_t tracked_depth_ = 0;  // marks open when tracking began
  std::vector<std::uint32_t> changed_;
  std::vector<bool> changed_flag_;  // by node id, as far as ids went
  IdSet touched_;
  IdSet block_touched_;
  // By node: its entries when last weighed; the nodes changed since.
  std::vector<std::uint64_t> weight_;
  std::vector<std::uint8_t> unweighed_flag_;
  std::vector<std::uint32_t> unweighed_;
  std::uint64_t live_entries_ = 0;   // the weights' sum
  std::uint64_t saved_entries_ = 0;  // of the copies in log_
};

}  // namespace kelmon
