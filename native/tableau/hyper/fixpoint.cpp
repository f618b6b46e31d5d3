#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/interrupt.h"
#include "common/invariant.h"
#include "common/memory_budget.h"
#include "tableau/hyper/hyper.h"
#include "tableau/hyper/internal/role_edge_walk.h"

namespace kelmon {

namespace {

// Labels and node items one drain may handle before it counts as runaway:
// a floor, plus a share per individual the graph was seeded with (by an ABox
// seed or add_individual_nodes), so that a large ABox is not cut for its size
// alone. Every node a drain makes brings
// labels, so node creation that blocking never stops ends here.
constexpr std::uint64_t kItemLimit = 100000;
constexpr std::uint64_t kItemsPerNode = 1024;
// Edge items are bounded apart: a symmetric transitive role joins the nodes
// of a family, made-up ones too, into a clique, so a few hundred nodes carry
// a few hundred thousand edges without running away. Their allowance is a
// floor and a share per individual twenty and four times the runaway cap's;
// past it the drain stops undecided, as past the other.
constexpr std::uint64_t kEdgeItemLimit = 2000000;
constexpr std::uint64_t kEdgeItemsPerNode = 4096;
constexpr std::uint64_t kDeadlineEvery = 256;

struct Fingerprint {
  std::uint64_t nodes = 0, labels = 0, edges = 0, merged = 0, at_most = 0;
  friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

Fingerprint fingerprint_of(const HyperEngine& e) {
  Fingerprint f;
  f.nodes = e.nodes.size();
  // A finished graph below settled_below no longer changes.
  for (std::size_t i = e.settled_below; i < e.nodes.size(); ++i) {
    f.labels += e.nodes[i].labels.size();
    f.edges += e.nodes[i].out_edges.size();
    f.at_most += e.nodes[i].at_most.size();
    if (e.parent_of[i] != i) ++f.merged;
  }
  return f;
}

}  // namespace

void HyperEngine::reseed() {
  queue.clear();
  const bool empty_bodies = any_empty_body();
  // Checking a would-be model leaves out the nodes below a blocked node: the
  // model has copies of the blocker's subtree in their place, so no clause
  // needs to hold at them.
  const bool skip_below_blocked = verifying && inverse_roles;
  for (std::uint64_t i = settled_below; i < nodes.size(); ++i) {
    invariant(i < (std::uint64_t{1} << 32), "fits u32");
    const auto id = static_cast<std::uint32_t>(i);
    if (parent_of[id] != id || (id == 0 && root_inert)) continue;
    if (skip_below_blocked && indirectly_blocked(id)) continue;
    const HyperNode& n = nodes[id];
    if (empty_bodies) queue.push_back(WorkItem::node_item(id));
    const std::vector<std::uint32_t>* seen = snapshot_labels && id < snapshot_labels->size()
                                                 ? &(*snapshot_labels)[id]
                                                 : nullptr;
    for (std::uint32_t c : n.labels) {
      if (seen != nullptr && std::binary_search(seen->begin(), seen->end(), c) && !trigger_concepts.contains(c))
        continue;
      queue.push_back(WorkItem::label(id, c));
    }
    for (const HyperEdge& e : n.out_edges) queue.push_back(WorkItem::edge(e.dir, e.role, id, e.node));
  }
}

std::vector<std::uint32_t> HyperEngine::in_sources(std::uint32_t node, bool with_targets) {
  std::vector<std::uint32_t> out;
  in_sources_into(node, with_targets, out);
  return out;
}

void HyperEngine::in_sources_into(std::uint32_t node, bool with_targets, std::vector<std::uint32_t>& out) {
  out.clear();
  if (source_marks_.size() < nodes.size()) source_marks_.resize(nodes.size(), 0);
  if (++source_stamp_ == 0) {
    std::fill(source_marks_.begin(), source_marks_.end(), 0);
    source_stamp_ = 1;
  }
  auto take = [&](std::span<const HyperEdge> edges) {
    for (const HyperEdge& e : edges) {
      const std::uint32_t s = inverse_func_merge ? find(e.node) : e.node;
      if (source_marks_[s] == source_stamp_) continue;
      source_marks_[s] = source_stamp_;
      out.push_back(s);
    }
  };
  take(nodes[node].in_edges);
  if (with_targets) take(nodes[node].out_edges);
}

HyperEngine::LentSources::LentSources(HyperEngine& e, std::uint32_t node, bool with_targets)
    : engine(e), list(std::move(e.sources_scratch_)) {
  e.in_sources_into(node, with_targets, list);
}

HyperEngine::LentSources::~LentSources() { engine.sources_scratch_ = std::move(list); }

bool HyperEngine::fires_in_vain(std::uint64_t id, std::uint32_t node) {
  const bool base = id < clauses.size();
  const ClauseIndexes& idx = base ? *index : delta_index;
  const std::size_t at = base ? id : id - clauses.size();
  // fire_clause would return at once, counting nothing.
  if (idx.disjunctive_head[at] != 0) return true;
  const HyperNode& n = nodes[inverse_func_merge ? find(node) : node];
  // As fire_clause counts the firings it ends early.
  const std::uint32_t head = idx.head_at_centre[at];
  if (head_present_skip && head != ClauseIndexes::kNoClass && n.has_label(head)) {
    ++stats_.clause_fires;
    ++stats_.head_present_skips;
    return true;
  }
  for (std::uint32_t i = idx.guard_start[at]; i < idx.guard_start[at + 1]; ++i)
    if (!n.has_label(idx.guard_concepts[i])) {
      ++stats_.clause_fires;
      return true;
    }
  return false;
}

ApplyResult HyperEngine::fire_list(std::span<const std::uint64_t> ids, std::uint32_t node, FactPin pin) {
  ApplyResult result = ApplyResult::NothingNew;
  for (std::uint64_t id : ids) {
    // Most firings end on the centre's labels: read from the index alone.
    if (fires_in_vain(id, node)) continue;
    const ApplyResult r = fire_clause(id, node, pin);
    if (r == ApplyResult::Clash) return r;
    if (r == ApplyResult::Changed) result = r;
  }
  return result;
}

std::optional<std::uint32_t> HyperEngine::pinned_far_node(std::uint32_t centre, std::uint32_t dir, std::uint32_t role,
                                                          const FactPin& pin) const {
  if (pin.kind != FactPin::Kind::Edge) return std::nullopt;
  // From the centre's own list the edge binds the atom's far end when it
  // matches the atom read forwards (pinned_var); otherwise every neighbour
  // over the atom is tried.
  if (!pin.near) {
    if (!edge_matches(dir, role, HyperEdge{pin.dir, pin.role, pin.node}, false)) return std::nullopt;
    return pin.node;
  }
  // Matched through the edge (match_through_edge): the atom leaves the
  // centre at one end of the edge and its far variable is the other end.
  if (*pin.near == pin.node) return std::nullopt;
  if (centre == pin.node) return *pin.near;
  if (centre == *pin.near) return pin.node;
  return std::nullopt;
}

ApplyResult HyperEngine::fire_guarded(std::span<const std::uint64_t> ids, const FarGuardedList* split,
                                      std::uint32_t node, const FactPin& pin) {
  // The centre fire_clause matches at.
  const std::uint32_t centre = inverse_func_merge ? find(node) : node;
  if (split == nullptr) return fire_guarded_at(ids, centre, node, pin);
  // Only the clauses whose far class the pinned far end holds, in list
  // order. A class it gets later fires them through the class's triggers,
  // as for a clause the guard passes over.
  std::vector<std::uint64_t> picked = split->rest;
  for (const FarGuardGroup& g : split->groups) {
    const std::optional<std::uint32_t> far = pinned_far_node(centre, g.dir, g.role, pin);
    if (!far) return fire_guarded_at(ids, centre, node, pin);
    for (std::uint32_t l : nodes[*far].labels)
      if (const auto it = g.by_class.find(l); it != g.by_class.end())
        picked.insert(picked.end(), it->second.begin(), it->second.end());
  }
  std::sort(picked.begin(), picked.end());
  return fire_guarded_at(picked, centre, node, pin);
}

ApplyResult HyperEngine::fire_guarded_at(std::span<const std::uint64_t> ids, std::uint32_t centre, std::uint32_t node,
                                         const FactPin& pin) {
  ApplyResult result = ApplyResult::NothingNew;
  stats_.role_triggers_checked += ids.size();
  for (std::uint64_t id : ids) {
    const TriggerGuard& g = guard(id);
    if (g.kind == TriggerGuard::Kind::Centre && !nodes[centre].has_label(g.cls)) continue;
    if (g.kind == TriggerGuard::Kind::Far) {
      const std::optional<std::uint32_t> far = pinned_far_node(centre, g.dir, g.role, pin);
      if (far && !nodes[*far].has_label(g.cls)) continue;
    }
    if (fires_in_vain(id, node)) continue;
    const ApplyResult r = fire_clause(id, node, pin);
    if (r == ApplyResult::Clash) return r;
    if (r == ApplyResult::Changed) result = r;
  }
  return result;
}

bool HyperEngine::fire_far(const TriggerLists& lists, std::uint64_t key, std::uint32_t a, std::uint32_t b,
                           FactPin pin) {
  const std::span<const std::uint64_t> entries = lists.get(key);
  if (entries.empty()) return true;
  // The engine's buffers, lent for this call (a nested call would find them
  // empty and use its own) and handed back on every way out.
  std::vector<std::uint32_t> frontier = std::move(far_frontier_), next = std::move(far_next_);
  struct GiveBack {
    HyperEngine& e;
    std::vector<std::uint32_t>& frontier;
    std::vector<std::uint32_t>& next;
    ~GiveBack() {
      e.far_frontier_ = std::move(frontier);
      e.far_next_ = std::move(next);
    }
  } give_back{*this, frontier, next};
  for (std::uint64_t entry : entries) {
    const std::uint64_t id = far_trigger_clause(entry);
    const CompiledBody& body = (id < clauses.size() ? *index : delta_index).trigger_plan(id);
    // Keeps the nodes, each once, that hold the body's classes at `var`: no
    // match binds the variable to any other.
    auto settle = [&](std::uint32_t var) {
      std::sort(frontier.begin(), frontier.end());
      frontier.erase(std::unique(frontier.begin(), frontier.end()), frontier.end());
      std::erase_if(frontier, [&](std::uint32_t n) {
        const HyperNode& node = nodes[n];
        if (var == 0) {
          for (std::size_t i = 0; i < body.centre_concepts.size(); ++i)
            if (!node.has_label(body.centre_concepts[i])) return true;
          return false;
        }
        for (std::size_t i = 0; i < body.other_concepts.size(); ++i)
          if (body.other_concepts[i].var == var && !node.has_label(body.other_concepts[i].cls)) return true;
        return false;
      });
    };
    frontier.assign({inverse_func_merge ? find(a) : a, inverse_func_merge ? find(b) : b});
    // Back along the plan, one role atom at a time: the nodes that can stand
    // for each variable nearer the centre, given the fact's node.
    std::uint32_t var = far_trigger_var(entry);
    settle(var);
    while (var != 0 && !frontier.empty()) {
      const BodyRoleAtom* atom = binding_atom(body, var);
      next.clear();
      if (atom != nullptr)
        for (std::uint32_t m : frontier)
          hyper_internal::append_role_neighbours(*this, m, 1 - atom->dir, atom->role, next);
      frontier.swap(next);
      var = atom != nullptr ? atom->x : 0;
      settle(var);
    }
    for (std::uint32_t centre : frontier)
      if (fire_clause(id, centre, pin) == ApplyResult::Clash) return false;
  }
  return true;
}

bool HyperEngine::triggers_reach_every_centre() const {
  for (const ClauseIndexes* l : {index.get(), &delta_index})
    if (l->unplanned_role_body || l->counting_head || l->reverse_only_sub_role) return false;
  // Edges over sub-roles fire only the triggers an index expanded over them.
  if (role_hierarchy && (!index->sub_roles_expanded || (!extra_clauses.empty() && !delta_index.sub_roles_expanded)))
    return false;
  // Nominals merge nodes as labels arrive and snapshots hold labels no item
  // ever carried: those runs keep the whole-graph pass.
  return !(nominal_range.enabled && nominal_range.count != 0) && !seeded_nominals.enabled && !snapshot_labels;
}

void HyperEngine::requeue_non_tree_nodes() {
  for (std::uint64_t i = settled_below; i < nodes.size(); ++i) {
    const auto id = static_cast<std::uint32_t>(i);
    if (parent_of[id] != id || nodes[id].is_tree != 0) continue;
    const HyperNode& n = nodes[id];
    for (std::uint32_t c : n.labels) queue.push_back(WorkItem::label(id, c));
    for (const HyperEdge& e : n.out_edges) queue.push_back(WorkItem::edge(e.dir, e.role, id, e.node));
    for (const HyperEdge& e : n.in_edges) queue.push_back(WorkItem::edge(e.dir, e.role, e.node, id));
  }
}

// Re-queues the labels and edges of waiting nodes that are no longer blocked;
// true when something was queued. The edges too: a clause refused at the
// node may have been fired by one of them, with no class at its centre.
bool HyperEngine::recheck_blocked() {
  bool queued = false;
  std::vector<std::uint32_t> waiting = std::move(blocked_waiting);
  blocked_waiting.clear();
  std::sort(waiting.begin(), waiting.end());
  waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
  for (std::uint32_t node : waiting) {
    if (is_blocked(node)) {
      blocked_waiting.push_back(node);
      continue;
    }
    const HyperNode& n = nodes[node];
    for (std::uint32_t c : n.labels) queue.push_back(WorkItem::label(node, c));
    for (const HyperEdge& e : n.out_edges) queue.push_back(WorkItem::edge(e.dir, e.role, node, e.node));
    for (const HyperEdge& e : n.in_edges) queue.push_back(WorkItem::edge(e.dir, e.role, e.node, node));
    if (any_empty_body()) queue.push_back(WorkItem::node_item(node));
    if (came_unblocked_.size() <= node) came_unblocked_.resize(nodes.size(), 0);
    came_unblocked_[node] = 1;
    queued = true;
  }
  return queued;
}

bool HyperEngine::defer(std::uint32_t node, const ClauseAtom& atom, const LevelMask& mask) {
  if (!defer_generation) return false;
  ClauseAtom at_node = atom;
  at_node.b = 0;
  pending_generation.push_back({node, at_node, mask});
  return true;
}

// Applies the successor creations waiting at the oldest node that asked;
// false when none waits. One node at a time, oldest first: a node's labels
// grow with what its successors send back, and a blocker settles only after
// its own successors do, so a younger node expanded in the same sweep as
// the rest of its level would build a subtree that blocking, once the
// labels settle, throws away (GALEN's part-whole chains built thousands of
// such nodes). The new nodes only get labels of their own, so the blocking
// status of the node that asked stays as computed at the start.
bool HyperEngine::generate_next() {
  if (pending_generation.empty()) return false;
  const bool holding = holding_generation_;
  std::uint32_t oldest = pending_generation.front().node;
  for (const PendingGeneration& g : pending_generation) oldest = std::min(oldest, g.node);
  // The nodes that asked, ascending, and whether each waits: 0 not yet
  // known, 1 waits, 2 goes ahead. Listed only once the oldest waits, which
  // is rare: most creations pay for one test.
  std::vector<std::uint32_t>& asked = pending_nodes_scratch_;
  std::vector<std::uint8_t>& verdict = pending_verdict_scratch_;
  asked.clear();
  const bool oldest_waits = holding && generation_waits(oldest);
  if (oldest_waits) {
    for (const PendingGeneration& g : pending_generation) asked.push_back(g.node);
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    verdict.assign(asked.size(), 0);
    verdict[0] = 1;
  }
  auto waits = [&](std::uint32_t x) {
    if (!holding) return false;
    if (!oldest_waits) return x != oldest && generation_waits(x);
    const auto i = static_cast<std::size_t>(std::lower_bound(asked.begin(), asked.end(), x) - asked.begin());
    if (verdict[i] == 0) verdict[i] = generation_waits(x) ? 1 : 2;
    return verdict[i] == 1;
  };
  if (oldest_waits) {
    const auto first = std::find_if(asked.begin(), asked.end(), [&](std::uint32_t x) { return !waits(x); });
    // Every node that asked waits for a choice of its own: the search makes those first.
    if (first == asked.end()) return false;
    oldest = *first;
  }
  // Nodes of individuals are never blocked, and a child of one can only be
  // blocked by a sibling (a blocker's parent must carry the same nominal):
  // each of these two levels goes in one batch, so that a large ABox pays
  // for a blocking pass per level, not one per individual. An individual's
  // node is one the ABox seeded, or one that holds its nominal; the root of
  // a test holds none, and its children may be blocked anywhere.
  auto level = [&](std::uint32_t x) -> std::uint32_t {
    if (nodes[x].is_tree == 0) return 0;
    const std::uint32_t p = find(nodes[x].parent);
    const bool seeded_parent = seeded_nominals.enabled && nodes[p].is_tree == 0;
    return seeded_parent || holds_nominal(p) ? 1 : 2;
  };
  const std::uint32_t oldest_level = level(oldest);
  auto later = [&](const PendingGeneration& g) {
    return oldest_level < 2 ? level(g.node) != oldest_level || waits(g.node) : g.node != oldest;
  };
  const auto mine = std::partition(pending_generation.begin(), pending_generation.end(), later);
  std::vector<PendingGeneration> batch(std::make_move_iterator(mine), std::make_move_iterator(pending_generation.end()));
  pending_generation.erase(mine, pending_generation.end());
  // Successors that stand for an individual go first, the rest wait for the
  // drain after them: it may merge the node that asked into an older one
  // whose neighbours answer its other requests. Made together, each fresh
  // node that an inverse-functional role merges into an older one (C ⊑ ∃s.{o})
  // makes its other successors before the merge, and they make fresh nodes of
  // their own, without end.
  const auto named = std::stable_partition(batch.begin(), batch.end(), [&](const PendingGeneration& g) {
    return g.atom.atom_kind() == ClauseAtomKind::ExistsAtom && is_nominal_class(g.atom.a);
  });
  if (named != batch.begin() && named != batch.end()) {
    pending_generation.insert(pending_generation.end(), std::make_move_iterator(named),
                              std::make_move_iterator(batch.end()));
    batch.erase(named, batch.end());
  }
  // Then one at a time: a tree node's labels grow with what its first
  // successor sends back (an endless line of parents makes every person a
  // descendant only once one parent is there), and may then equal an older
  // node's, so its other successors wait for the next call, which finds it
  // blocked and makes none. Made at once, each such node grew a whole tree
  // that blocking threw away (roberts-family: a fresh element's ancestors
  // doubled at every level).
  if (oldest_level == 2 && batch.size() > 1) {
    pending_generation.insert(pending_generation.end(), std::make_move_iterator(batch.begin() + 1),
                              std::make_move_iterator(batch.end()));
    batch.resize(1);
  }
  if (inverse_roles) refresh_block_status();
  block_status_frozen = inverse_roles;
  // A node merged away since it asked: its representative holds its class and edges.
  for (const PendingGeneration& g : batch)
    apply_head_atom(g.atom, inverse_func_merge ? find(g.node) : g.node, Binding{}, g.mask);
  block_status_frozen = false;
  return true;
}

bool HyperEngine::generation_waits(std::uint32_t x) {
  const std::uint32_t r = inverse_func_merge ? find(x) : x;
  if (nodes[r].is_tree == 0 || names_individual(r)) return false;
  if (parent_may_merge(r)) return true;
  if (!(hold_back_generation && inverse_roles)) return false;
  refresh_block_status();
  // A blocked node's creation is refused anyway, and waits for the block to go.
  if (blocking_held_off || block_status_at(r) != 0) return false;
  const bool caught_up = (r < came_unblocked_.size() && came_unblocked_[r] != 0) || blocks_others(r);
  return caught_up && has_open_choice(r);
}

bool HyperEngine::parent_may_merge(std::uint32_t x) {
  const HyperNode& n = nodes[x];
  if (n.parent_dir == kNoParentDir) return false;
  const std::uint32_t p = find(n.parent);
  if (p == x) return false;
  // While an individual's count holds blocking off, the trees grow until a
  // bound stops them whatever the order; held back, they reach it only
  // hundreds of choices deep (see hold_back_generation).
  if (inverse_roles) {
    refresh_block_status();
    if (blocking_held_off) return false;
  }
  // Every successor over the restriction's role counts: one that holds
  // neither the counted class nor its complement yet may still be merged.
  // The choices that settle it are the parent's, or the successors' own
  // (a disjunction ⊤ → E ∨ … at each of them).
  for (const CardRecord& rec : nodes[p].at_most) {
    if (!more_successors_than(p, rec.dir, rec.role, 0, 0, rec.n)) continue;
    if (has_open_choice(p)) return true;
    for (const std::uint32_t s : successors(p, rec.dir, rec.role, 0, 0))
      if (nodes[s].is_tree != 0 && has_open_choice(s)) return true;
  }
  return false;
}

bool HyperEngine::blocks_others(std::uint32_t x) {
  refresh_block_status();
  if (blocking_held_off || x >= block_member_.size() || block_member_[x] == 0) return false;
  const auto it = block_groups_.find(block_key_[x]);
  return it != block_groups_.end() && it->second.size() > 1 && it->second.front() == x;
}

bool HyperEngine::has_open_choice(std::uint32_t x) {
  for (const CardRecord& rec : nodes[x].at_most)
    if (more_successors_than(x, rec.dir, rec.role, rec.qualified, rec.concept_, rec.n)) return true;
  // The disjunctions select_candidate would offer at x, looked at in place:
  // asked at every creation, its worklist upkeep cost a pass over the merged
  // nodes each time.
  for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)}) {
    auto any_open = [&](const std::vector<std::uint32_t>& positions) {
      for (std::uint32_t pos : positions) {
        const std::uint64_t id = idx->disjunctive[pos].clause;
        const DlClause& c = clause(id);
        if (lazily_left_out_at(id, x) || skipped_by_set(c) || (c.body.empty() && is_data_value_node(x))) continue;
        if (!centre_head_holds(id, x) && open_match(id, x)) return true;
      }
      return false;
    };
    if (any_open(idx->disjunctive_uncentred)) return true;
    for (std::uint32_t l : nodes[x].labels)
      if (l < idx->disjunctive_by_centre.size() && any_open(idx->disjunctive_by_centre[l])) return true;
  }
  return false;
}

HyperOutcome HyperEngine::handle_item(const WorkItem& item) {
  auto fire_both = [&](const TriggerLists& base, const TriggerLists& delta, std::uint64_t key, std::uint32_t node,
                       FactPin pin = {}) {
    if (fire_list(base.get(key), node, pin) == ApplyResult::Clash) return false;
    return fire_list(delta.get(key), node, pin) != ApplyResult::Clash;
  };
  switch (item.kind) {
    case WorkItem::Kind::Label: {
      const std::uint32_t o = item.a, t = item.b;
      if (root_inert && find(o) == 0) return HyperOutcome::Sat;
      if (semantic_branching) {
        const std::uint32_t u = inverse_func_merge ? find(o) : o;
        if (const Refutation* r = nodes[u].refutation(t)) {
          clash_deps = r->deps;
          if (const LevelMask* m = nodes[u].label_mask(t)) clash_deps |= *m;
          return HyperOutcome::Unsat;
        }
      }
      // Checked before the merge below: the labels a merge brings are
      // queued, and each is checked when it is handled.
      if (distinct_nominal_clash(inverse_func_merge ? find(o) : o, t)) return HyperOutcome::Unsat;
      const std::uint64_t nominal_end = std::uint64_t{nominal_range.first} + nominal_range.count;
      if (nominal_range.enabled && t >= nominal_range.first && t < std::min<std::uint64_t>(nominal_end, 0xFFFFFFFFu)) {
        const std::uint32_t u = find(o);
        // A seeded nominal's node has it from the start and every other node
        // that gets it is merged into that node's class when its label is
        // handled: the class is the one place to look, not the whole graph.
        std::uint64_t from = 0, to = nodes.size();
        const std::uint64_t seeded = std::uint64_t{t} - seeded_nominals.first;
        if (seeded_nominals.enabled && t >= seeded_nominals.first && seeded < seeded_nominals.count &&
            seeded < nodes.size()) {
          from = find(static_cast<std::uint32_t>(seeded));
          to = from + 1;
        }
        for (std::uint64_t j = from; j < to; ++j) {
          const auto jj = static_cast<std::uint32_t>(j);
          if (jj == u || parent_of[jj] != jj || !nodes[jj].has_label(t)) continue;
          // The merge rests on the nominal at both nodes and on everything
          // that made either node and its edges; with all of it in the mask
          // the survivor's clashes stay precise and backjumping keeps working.
          LevelMask m = nodes[u].node_deps | nodes[jj].node_deps;
          if (const LevelMask* a = nodes[u].label_mask(t)) m |= *a;
          if (const LevelMask* b = nodes[jj].label_mask(t)) m |= *b;
          // The older node survives: mostly an individual, whose edges would
          // otherwise all move to a node just made and be handled again there.
          // A class with a value of an inverse transitive role (roberts'
          // AncestorOfRobert) makes such a successor at every ancestor, and
          // each took the individual's class over, its edges growing with
          // every merge; in a run from a copy of a model each neighbour that
          // reached the survivor twice was checked again in full. A newcomer
          // with a subtree of its own keeps it: moved under an individual it
          // would count towards the adoption bound.
          const bool into_older = jj < u && !(nodes[u].is_tree != 0 && has_own_subtree(u));
          if (!(into_older ? merge(jj, u, m) : merge(u, jj, m))) return HyperOutcome::Unsat;
          if (shadow_probe) nodes.mut(find(u)).shadow_lost_deps |= m;
          break;
        }
      }
      // Most labels are in no neighbour's functional restriction: looked for
      // first, without copying the edges.
      auto restricts_t = [&](const HyperEdge& e, std::uint32_t dir) {
        for (const CardRecord& r : nodes[find(e.node)].at_most)
          if (r.n == 1 && r.qualified == 1 && r.concept_ == t && edge_matches(r.dir, r.role, HyperEdge{dir, e.role, 0}, false))
            return true;
        return false;
      };
      auto any_restricts_t = [&] {
        for (const HyperEdge& e : nodes[o].in_edges)
          if (restricts_t(e, e.dir)) return true;
        for (const HyperEdge& e : nodes[o].out_edges)
          if (restricts_t(e, 1 - e.dir)) return true;
        return false;
      };
      if (inverse_func_merge && any_restricts_t()) {
        struct Neighbour {
          std::uint32_t node, dir, role;
        };
        std::vector<Neighbour> around;
        for (const HyperEdge& e : nodes[o].in_edges) around.push_back({e.node, e.dir, e.role});
        for (const HyperEdge& e : nodes[o].out_edges) around.push_back({e.node, 1 - e.dir, e.role});
        for (const Neighbour& nb : around) {
          std::vector<CardRecord> records;
          for (const CardRecord& r : nodes[find(nb.node)].at_most)
            if (r.n == 1 && r.qualified == 1 && r.concept_ == t &&
                edge_matches(r.dir, r.role, HyperEdge{nb.dir, nb.role, 0}, false))
              records.push_back(r);
          for (const CardRecord& r : records)
            if (!enforce_functional(nb.node, r)) return HyperOutcome::Unsat;
        }
      }
      if (!fire_both(index->centre_concept_triggers, delta_index.centre_concept_triggers, t, o))
        return HyperOutcome::Unsat;
      // A whole-graph pass that requeued every label matches a body with a
      // class at its centre from that label; firing it from each neighbour's
      // labels as well only repeated the match (most of a GALEN label run).
      const bool whole_pass = verifying && !snapshot_labels;
      const TriggerLists& base_other =
          whole_pass ? index->other_concept_triggers_uncentred : index->other_concept_triggers;
      const TriggerLists& delta_other =
          whole_pass ? delta_index.other_concept_triggers_uncentred : delta_index.other_concept_triggers;
      const FactPin pin = FactPin::label(t, inverse_func_merge ? find(o) : o);
      const TriggerLists& base_near =
          whole_pass ? index->near_concept_triggers_uncentred : index->near_concept_triggers;
      const TriggerLists& delta_near =
          whole_pass ? delta_index.near_concept_triggers_uncentred : delta_index.near_concept_triggers;
      if (!fire_far(base_near, t, o, o, pin) || !fire_far(delta_near, t, o, o, pin)) return HyperOutcome::Unsat;
      if (base_other.any(t) || delta_other.any(t)) {
        // A body walks its role atoms either way along an edge, so the class
        // may complete a match centred at either end of any edge of o: at a
        // child as well as at the parent. The whole-graph pass reaches the
        // children through their edges instead.
        const LentSources sources(*this, o, !whole_pass);
        for (std::uint32_t s : sources.list)
          if (!fire_both(base_other, delta_other, t, s, pin)) return HyperOutcome::Unsat;
      }
      // Further out, the centres are found by walking the body back. A
      // whole-graph pass needs no such walk: every label and edge is queued.
      if (!whole_pass && (!fire_far(index->deep_concept_triggers, t, o, o) ||
                          !fire_far(delta_index.deep_concept_triggers, t, o, o)))
        return HyperOutcome::Unsat;
      return HyperOutcome::Sat;
    }
    case WorkItem::Kind::Edge: {
      auto fire_edge_lists = [&](const TriggerLists& base, const TriggerLists& delta, std::uint64_t key, std::uint32_t node,
                           const FactPin& pin) {
        if (!role_guards) {
          if (fire_list(base.get(key), node, pin) == ApplyResult::Clash) return false;
          return fire_list(delta.get(key), node, pin) != ApplyResult::Clash;
        }
        if (fire_guarded(base.get(key), base.grouped(key), node, pin) == ApplyResult::Clash) return false;
        return fire_guarded(delta.get(key), delta.grouped(key), node, pin) != ApplyResult::Clash;
      };
      const std::uint32_t h = item.a, r = item.b, t = item.c, u = item.d;
      if (index->transitive_roles.any(r) || delta_index.transitive_roles.any(r)) close_transitive(h, r, t, u);
      // A loop is also an in-edge of its node, walked the other way: no pin.
      const FactPin pin = t == u ? FactPin{} : FactPin::edge(h, r, inverse_func_merge ? find(u) : u);
      // The same edge seen from its far end, for the bodies centred there: a
      // match it completes binds the atom's other end to t, every other
      // binding was made by an edge of its own. Unpinned, a role that joins a
      // family into a clique made each new edge rematch all of u's edges.
      const FactPin back = t == u ? FactPin{} : FactPin::edge(1 - h, r, inverse_func_merge ? find(t) : t);
      if (!fire_edge_lists(index->role_triggers, delta_index.role_triggers, r, t, pin)) return HyperOutcome::Unsat;
      // Away from the centre, the edge still fixes the two variables of the
      // atom it stands for: a body fired there matches through it alone.
      const FactPin between =
          t == u ? FactPin{}
                 : FactPin::edge_between(h, r, inverse_func_merge ? find(t) : t, inverse_func_merge ? find(u) : u);
      // A body the deep triggers walk back from the edge is fired there at
      // just the centres its role atoms reach; firing it at every source of
      // t as well only repeats those matches and tries the other sources.
      const bool walk_back = !(verifying && !snapshot_labels);
      const TriggerLists& base_off =
          walk_back ? index->role_triggers_off_centre_unwalked : index->role_triggers_off_centre;
      const TriggerLists& delta_off =
          walk_back ? delta_index.role_triggers_off_centre_unwalked : delta_index.role_triggers_off_centre;
      if (base_off.any(r) || delta_off.any(r)) {
        const LentSources sources(*this, t, false);
        for (std::uint32_t s : sources.list)
          if (!fire_edge_lists(base_off, delta_off, r, s, between)) return HyperOutcome::Unsat;
      }
      // At t the role triggers above matched these bodies through the edge
      // already; u is the centre of the edge read the other way round.
      if (t != u && !fire_edge_lists(index->role_triggers_at_ends, delta_index.role_triggers_at_ends, r, u, between))
        return HyperOutcome::Unsat;
      if (!fire_edge_lists(index->role_triggers_centre_reverse, delta_index.role_triggers_centre_reverse, r, u, back))
        return HyperOutcome::Unsat;
      if (walk_back &&
          (!fire_far(index->deep_role_triggers, r, t, u, between) ||
           !fire_far(delta_index.deep_role_triggers, r, t, u, between)))
        return HyperOutcome::Unsat;
      if (h == 1 && !fire_edge_lists(index->role_triggers_centre_plain, delta_index.role_triggers_centre_plain, r, u, back))
        return HyperOutcome::Unsat;
      if (inverse_func_merge) {
        for (const CardRecord& rec : edge_functional_restrictions(t, h, r))
          if (!enforce_functional(t, rec)) return HyperOutcome::Unsat;
        for (const CardRecord& rec : edge_functional_restrictions(u, 1 - h, r))
          if (!enforce_functional(u, rec)) return HyperOutcome::Unsat;
      }
      return HyperOutcome::Sat;
    }
    case WorkItem::Kind::Node: {
      if (is_data_value_node(item.a) || (root_inert && find(item.a) == 0)) return HyperOutcome::Sat;
      if (fire_list(index->empty_body, item.a) == ApplyResult::Clash) return HyperOutcome::Unsat;
      if (fire_list(delta_index.empty_body, item.a) == ApplyResult::Clash) return HyperOutcome::Unsat;
      return HyperOutcome::Sat;
    }
  }
  return HyperOutcome::Sat;
}

HyperOutcome HyperEngine::fixpoint() {
  ++stats_.fixpoint_calls;
  if (!incremental_fixpoint) reseed();
  // Only a full drain compares the graph before and after: the fingerprint
  // reads every node.
  const bool whole_check = !verifying && !incremental_fixpoint;
  const Fingerprint before = whole_check ? fingerprint_of(*this) : Fingerprint{};
  const std::uint64_t seeded = (seeded_nominals.enabled ? seeded_nominals.count : 0) + individual_nodes_added;
  const std::uint64_t item_limit = kItemLimit + kItemsPerNode * seeded;
  const std::uint64_t edge_item_limit = kEdgeItemLimit + kEdgeItemsPerNode * seeded;
  std::uint64_t handled = 0, counted = 0, counted_edges = 0;
  for (;;) {
    while (!queue.empty()) {
      const WorkItem item = queue.back();
      queue.pop_back();
      // An edge between two nodes outside the tree (the root and the
      // individuals, all made before the drain) cannot run away: there are at
      // most roles × nodes² of them, and a family joined by a symmetric
      // transitive role has that many. Edges with a tree node count towards
      // their own cap, the rest towards the runaway cap.
      const bool is_edge = item.kind == WorkItem::Kind::Edge;
      const bool between_individuals = is_edge && item.c < nodes.size() && item.d < nodes.size() &&
                                       nodes[item.c].is_tree == 0 && nodes[item.d].is_tree == 0;
      if (is_edge ? !between_individuals && counted_edges >= edge_item_limit : counted >= item_limit)
        return HyperOutcome::Stalled;
      if ((work_limit != 0 && ++work_done > work_limit) || (fire_limit != 0 && stats_.clause_fires > fire_limit)) {
        queue.push_back(item);
        cut_resumable_ = !match_timed_out;
        return HyperOutcome::Stalled;
      }
      ++handled;
      if (!is_edge) ++counted;
      else if (!between_individuals) ++counted_edges;
      if (handled % kDeadlineEvery == 0 && (fixpoint_deadline || interrupt_requested()) && expired(deadline)) {
        // Taken up again by a run that goes on from here.
        queue.push_back(item);
        cut_resumable_ = !match_timed_out;
        return HyperOutcome::Stalled;
      }
      if (node_limit != 0 && nodes.size() > node_limit) return HyperOutcome::Stalled;
      // Per item: one item can join two cliques, and the copies kept for the
      // open branch points grow with every hub node the item changes.
      if (over_entry_limit()) return HyperOutcome::Stalled;
      // Checked per item, not only between fixpoints: with blocking held off
      // one drain builds the trees out to thousands of nodes before a clash
      // ends it, and an at-most merge search pays that in every partition.
      if (held_off_trees_too_big()) return HyperOutcome::Stalled;
      if (handled % kDeadlineEvery == 0 && memory_budget_exceeded()) return HyperOutcome::Stalled;
      const bool matches_whole = !match_timed_out;
      defer_generation = true;
      const HyperOutcome r = handle_item(item);
      defer_generation = false;
      if (r != HyperOutcome::Sat) return r;
      // A match cut by the deadline may have left some of the item's
      // consequences out: the item goes back, to be handled whole again by a
      // run that goes on from here (what it did derive holds, and handling
      // an item twice adds nothing twice).
      if (match_timed_out) {
        if (matches_whole) {
          queue.push_back(item);
          cut_resumable_ = true;
        }
        return HyperOutcome::Stalled;
      }
      if (adoption_bound_hit || count_bound_hit) return HyperOutcome::Stalled;
    }
    if (generate_next()) continue;
    if (blocked_waiting.empty() || !recheck_blocked()) break;
  }
  // A refused expansion leaves the graph short of a model.
  if (match_timed_out || count_bound_hit) return HyperOutcome::Stalled;
  // An incremental drain is checked against the whole graph only where the
  // search is about to call the graph a model (settle_model): a premise
  // missed in between only delays a derivation, and every clash found
  // meanwhile rests on facts that hold.
  if (verifying || incremental_fixpoint) return HyperOutcome::Sat;
  // Trigger lists look one edge away from a new fact, so a body reaching
  // further can miss a premise that arrived late in the drain: re-run from
  // the whole graph until a pass changes nothing.
  if (fingerprint_of(*this) == before) return HyperOutcome::Sat;
  verifying = true;
  HyperOutcome again = HyperOutcome::Sat;
  for (;;) {
    const Fingerprint f = fingerprint_of(*this);
    again = fixpoint();
    if (again != HyperOutcome::Sat || fingerprint_of(*this) == f) break;
  }
  verifying = false;
  return again;
}

HyperEngine::Settled HyperEngine::settle_model() {
  // A match cut by the clock or a counting bound may have taken an open
  // disjunction or at-most restriction for one already met: the graph is no
  // model then, whichever checks below are switched off.
  if (match_timed_out || count_bound_hit) return Settled::Stalled;
  if (blocked_choice_left_open()) return Settled::Stalled;
  if (!incremental_fixpoint || !reseed_verify) return Settled::Model;
  const Fingerprint drained = fingerprint_of(*this);
  // With triggers that reach every centre, the drain fired each clause
  // whenever a premise of it arrived, so only a head that held then and holds
  // no more can be open: an existential at a node outside the tree whose
  // witness is a tree node that has since come under a blocked node. Those
  // nodes are checked again; the rest of the graph is settled.
  const bool partial = triggers_reach_every_centre();
  HyperOutcome again = HyperOutcome::Sat;
  const bool drained_only = partial || requeue_near_changes();
  if (drained_only) {
    if (partial) {
      queue.clear();
      requeue_non_tree_nodes();
    }
    again = fixpoint();
    if (again == HyperOutcome::Sat && fingerprint_of(*this) != drained) return Settled::Changed;
  }
  // The probe checks the claim above: the whole-graph pass must then find nothing.
  const bool audit = drained_only && again == HyperOutcome::Sat && options.reseed_probe;
  if (!drained_only || audit) {
    verifying = true;
    reseed();
    again = fixpoint();
    verifying = false;
  }
  if (again == HyperOutcome::Unsat) return Settled::Clash;
  if (again == HyperOutcome::Stalled) return Settled::Stalled;
  if (fingerprint_of(*this) == drained) return Settled::Model;
  ++stats_.reseed_repairs;
  if (audit)
    std::fputs("RESEED_PROBE: the whole-graph pass found work that no trigger reached (the triggers' claim fails)\n",
               stderr);
  else if (options.reseed_probe)
    std::fputs(
        "RESEED_PROBE: incremental drain left work undone (recovered by the verification pass); a rule premise arrived "
        "without a trigger\n",
        stderr);
  return Settled::Changed;
}

}  // namespace kelmon
