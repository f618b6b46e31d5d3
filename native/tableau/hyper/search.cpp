#include <algorithm>
#include <cstdio>
#include <limits>

#include "common/invariant.h"
#include "common/memory_budget.h"
#include "tableau/hyper/hyper.h"
#include "common/stack_guard.h"

namespace kelmon {

namespace {

// New nodes a run may make while blocking is held off: far more than the
// finite trees below the individuals it starts with need.
constexpr std::uint64_t kHeldOffNodeFloor = 1024;
constexpr std::uint64_t kHeldOffNodesPerStartNode = 4;
// Steps of a search for groups to merge that count as one handled item.
constexpr std::uint64_t kGroupStepsPerWorkItem = 64;

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return std::numeric_limits<std::uint64_t>::max();
  return out;
}

}  // namespace

HyperOutcome HyperEngine::run(std::uint64_t depth_budget, Deadline run_deadline) {
  stats_ = HyperStats{};
  budget = depth_budget;
  node_limit = options.max_nodes;
  entry_limit = options.max_entries;
  deadline = run_deadline;
  adopted_subtrees = 0;
  adoption_bound_hit = false;
  count_bound_hit = false;
  first_cut_bound_hit = false;
  held_off_bound_hit = false;
  entry_bound_hit = false;
  held_off_node_limit = nodes.size() + std::max(kHeldOffNodeFloor, kHeldOffNodesPerStartNode * nodes.size());
  cut_resumable_ = false;
  holding_generation_ = false;
  forced_ = ForcedChoice{};
  ++clean_epoch_;
  at_most_probe = options.at_most_probe;
  if (seed_closure_pending_ && seed_closure) close_seed_edges();
  if (incremental_fixpoint && !resume_queue) reseed();
  resume_queue = false;
  const std::size_t open = nodes.open_marks();
  run_budget_ = depth_budget;
  HyperOutcome outcome = search_passes(depth_budget);
  // Choices are closed on the way out, so only a run that made none can go on.
  if (outcome != HyperOutcome::Stalled || !kept_.empty() || stats_.branches != 0 || stats_.disjunct_branches != 0 ||
      stats_.merge_branches != 0)
    cut_resumable_ = false;
  if (!kept_.empty() && !keep_branch_points) outcome = back_into_kept(outcome);
  // A model is read from the graph as it stands; the branch points still
  // open on the way out are never gone back to, but for those kept for copies.
  if (!(keep_branch_points && outcome == HyperOutcome::Sat)) {
    close_branch_points(open);
    if (keep_branch_points) kept_.clear();
  }
  if (at_most_probe && stats_.probe_total != 0) {
    const HyperStats& s = stats_;
    std::fprintf(stderr,
                 "AT_MOST_EXHAUST_PROBE total=%llu local_bounded=%llu bounded=%llu popcount_sum=%llu "
                 "guard_taint=%llu guard_ownsucc=%llu guard_neq=%llu guard_over=%llu opt_bounded=%llu "
                 "opt_popsum=%llu opt_level_sum=%llu max_depth=%u\n",
                 static_cast<unsigned long long>(s.probe_total), static_cast<unsigned long long>(s.probe_local_bounded),
                 static_cast<unsigned long long>(s.probe_bounded), static_cast<unsigned long long>(s.probe_popcount_sum),
                 static_cast<unsigned long long>(s.probe_guard_taint),
                 static_cast<unsigned long long>(s.probe_guard_ownsucc),
                 static_cast<unsigned long long>(s.probe_guard_neq), static_cast<unsigned long long>(s.probe_guard_over),
                 static_cast<unsigned long long>(s.probe_opt_bounded),
                 static_cast<unsigned long long>(s.probe_opt_popsum),
                 static_cast<unsigned long long>(s.probe_opt_level_sum), s.max_depth);
  }
  return outcome;
}

HyperOutcome HyperEngine::guarded_solve(std::uint64_t depth_left) {
  HyperOutcome outcome = HyperOutcome::Stalled;
  with_stack_guard([&] { outcome = solve(depth_left); });
  return outcome;
}

void HyperEngine::resume_after_cut() {
  invariant(cut_resumable_, "hyper: a run goes on only from a clean cut");
  cut_resumable_ = false;
  match_timed_out = false;
  resume_queue = true;
}

HyperOutcome HyperEngine::solve(std::uint64_t depth_left) {
  for (;;) {
    if (expired(deadline)) {
      cut_resumable_ = !match_timed_out;
      return HyperOutcome::Stalled;
    }
    if (over_size_bounds() || adoption_bound_hit || regress_bound_hit || count_bound_hit) return HyperOutcome::Stalled;
    if (adaptive_budget) {
      const std::uint64_t b =
          stats_.branches > adaptive_branches_mark ? stats_.branches - adaptive_branches_mark : 0;
      if (b >= 500) {
        const std::uint64_t r =
            stats_.restores > adaptive_restores_mark ? stats_.restores - adaptive_restores_mark : 0;
        // Past the levels a dependency mask tracks, a clash rests on every
        // level, so no branch is jumped over: the search there is blind
        // backtracking, exponential in the levels it went past, and is
        // stopped as at the cap.
        const std::uint64_t depth_cap = std::min<std::uint64_t>({budget, kExactLevels + 1, 0xFFFFFFFFu});
        if (stats_.max_depth >= depth_cap && saturating_mul(r, 100) >= saturating_mul(b, 98)) {
          stats_.stalled = true;
          note_branch_bound();
          return HyperOutcome::Stalled;
        }
        adaptive_branches_mark = stats_.branches;
        adaptive_restores_mark = stats_.restores;
      }
    }
    // A choice at a blocker opens the nodes it blocked: each would grow its
    // subtree before its own choice, mostly the blocker's, put it back under
    // the block. Such nodes make their successors after their choices.
    holding_generation_ = true;
    const HyperOutcome fp = fixpoint();
    holding_generation_ = false;
    if (fp != HyperOutcome::Sat) return fp;
    if (nodes.tracking()) {
      const std::vector<std::uint32_t> focus = focus_nodes();
      if (auto at_most = check_at_most(depth_left, &focus)) return *at_most;
      if (auto candidate = select_candidate(&focus)) {
        if (const std::optional<HyperOutcome> r = branch(*candidate, depth_left)) return *r;
        continue;
      }
    }
    // A number restriction that no merging can satisfy is a clash now: left
    // until every disjunction is settled, it would be met once per combination
    // of the unrelated choices made meanwhile. Merges come before disjunctions:
    // a merge settles which nodes are one before their disjunctions are decided
    // apart. An exhausted merge search rests on every level, so merging last
    // would retry each earlier choice in turn.
    if (auto at_most = check_at_most(depth_left)) return *at_most;
    if (auto candidate = select_candidate()) {
      if (const std::optional<HyperOutcome> r = branch(*candidate, depth_left)) return *r;
      continue;
    }
    // Nothing left to choose: a creation still held back goes ahead now, and
    // only a graph with none waiting is checked as a model.
    if (generate_next()) continue;
    switch (settle_model()) {
      case Settled::Model: return HyperOutcome::Sat;
      case Settled::Clash: return HyperOutcome::Unsat;
      case Settled::Stalled: return HyperOutcome::Stalled;
      case Settled::Changed: break;  // new facts: look for work again
    }
  }
}

bool HyperEngine::over_size_bounds() {
  if (node_limit != 0 && nodes.size() > node_limit) return true;
  if (over_entry_limit()) return true;
  // With blocking held off the trees below the individuals are built out in
  // full, which never ends on a cyclic TBox (nominals that count their
  // predecessors beside a restriction every element meets). The run stops
  // undecided, and the completion tableau, whose nominal rule bounds such
  // trees, decides instead.
  if (held_off_trees_too_big()) return true;
  return memory_budget_exceeded();
}

bool HyperEngine::stopped_for_good() const {
  return adoption_bound_hit || regress_bound_hit || count_bound_hit || first_cut_bound_hit || held_off_bound_hit ||
         entry_bound_hit || work_exhausted() || expired(deadline);
}

bool HyperEngine::held_off_trees_too_big() {
  // Latched for the rest of the run: a branch that stops here is restored
  // to fewer nodes, and its siblings, each growing the same trees, would
  // all be tried (with no clash to backjump on) before the run gave up.
  if (blocking_held_off && nodes.size() > held_off_node_limit) held_off_bound_hit = true;
  return held_off_bound_hit;
}

bool HyperEngine::lazily_left_out(std::uint64_t clause_id) const {
  return lazy_disjunctions && clause_id < lazy_disjunctions->size() && (*lazy_disjunctions)[clause_id];
}

bool HyperEngine::lazily_left_out_at(std::uint64_t clause_id, std::uint32_t node) const {
  return lazily_left_out(clause_id) && !(lazy_at_root && node == find(0));
}

bool HyperEngine::skipped_by_set(const DlClause& c) const {
  if (!skip_disjunctions || skip_disjunctions->empty() || c.head.size() != 2) return false;
  if (c.head[0].atom_kind() != ClauseAtomKind::ConceptAtom || c.head[1].atom_kind() != ClauseAtomKind::ConceptAtom)
    return false;
  return skip_disjunctions->contains(pack_pair(c.head[0].a, c.head[1].a));
}

std::vector<std::uint32_t> HyperEngine::focus_nodes() {
  std::vector<std::uint32_t> out;
  if (focus_marks_.size() < nodes.size()) focus_marks_.resize(nodes.size(), 0);
  if (++focus_stamp_ == 0) {
    std::fill(focus_marks_.begin(), focus_marks_.end(), 0);
    focus_stamp_ = 1;
  }
  auto take = [&](std::uint32_t x) {
    x = find(x);
    if (focus_marks_[x] == focus_stamp_) return;
    focus_marks_[x] = focus_stamp_;
    out.push_back(x);
  };
  for (std::uint32_t x : nodes.changed()) {
    if (x >= nodes.size()) continue;
    take(x);
    for (const HyperEdge& e : nodes[x].out_edges)
      if (e.node < nodes.size()) take(e.node);
    for (const HyperEdge& e : nodes[x].in_edges)
      if (e.node < nodes.size()) take(e.node);
  }
  std::sort(out.begin(), out.end());
  return out;
}

const std::vector<std::uint32_t>* HyperEngine::wide_centre_heads(std::uint64_t clause_id) const {
  for (const ClauseIndexes* idx : {index.get(), &delta_index})
    if (auto it = idx->wide_centre_heads.find(clause_id); it != idx->wide_centre_heads.end()) return &it->second;
  return nullptr;
}

bool HyperEngine::centre_head_holds(std::uint64_t clause_id, std::uint32_t node) {
  // A class atom at the centre holds for every binding of the body alike:
  // when one holds, no match of the body can leave the clause open, and
  // enumerating the matches (one allocation each) is skipped.
  static const Binding kNoBinding;
  if (const std::vector<std::uint32_t>* classes = wide_centre_heads(clause_id)) {
    const HyperNode& at = nodes[inverse_func_merge ? find(node) : node];
    if (at.labels.size() < classes->size() / 8) {
      for (std::uint32_t l : at.labels)
        if (std::binary_search(classes->begin(), classes->end(), l)) return true;
      return false;
    }
  }
  const DlClause& c = clause(clause_id);
  for (std::size_t p = 0; p < c.head.size(); ++p) {
    const ClauseAtom& atom = c.head[p];
    if (atom.b == 0 && atom.atom_kind() == ClauseAtomKind::ConceptAtom &&
        head_atom_holds(clause_id, p, node, kNoBinding))
      return true;
  }
  return false;
}

void HyperEngine::mark_local_disjunctions() {
  if (local_checked_epoch_ == clean_epoch_) return;
  local_checked_epoch_ = clean_epoch_;
  // Put-off disjunctions stay open until the end: they are looked at every
  // time (cheaply: passed over once one is found) and never recorded.
  std::size_t k = 0;
  min_disjunctive_head_ = std::numeric_limits<std::size_t>::max();
  for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)}) {
    std::vector<std::uint8_t>& flags = local_disjunctions_[k++];
    flags.clear();
    for (const DisjunctiveRecord& rec : idx->disjunctive) {
      // A clause the run leaves out is never open: recorded as settled, a
      // clean node does not look at it again. One the root takes is recorded
      // as any other: the root need not be the same node all along.
      const bool settled = (lazily_left_out(rec.clause) && !lazy_at_root) ||
                           (rec.local && !skipped_by_set(clause(rec.clause)));
      flags.push_back(settled ? 1 : 0);
      min_disjunctive_head_ = std::min<std::size_t>(min_disjunctive_head_, choice_weight(clause(rec.clause)));
    }
  }
}

std::size_t HyperEngine::choice_weight(const DlClause& c) const {
  const bool nominal_guess = !c.head.empty() && std::all_of(c.head.begin(), c.head.end(), [&](const ClauseAtom& a) {
    return a.atom_kind() == ClauseAtomKind::ConceptAtom && is_nominal_class(a.a);
  });
  return nominal_guess ? 1 : weighed_options(c);
}

void HyperEngine::local_key(std::uint32_t x, bool block_status, std::vector<std::uint64_t>& out) {
  out.clear();
  auto status = [&](std::uint32_t n) -> std::uint64_t {
    if (!block_status) return 0;
    refresh_block_status();
    return block_status_at(n);
  };
  out.push_back(clean_epoch_);
  out.push_back(nodes.version(x));
  out.push_back(status(x));
  const HyperNode& n = nodes[x];
  for (const std::vector<HyperEdge>* edges : {&n.out_edges, &n.in_edges}) {
    out.push_back(edges->size());
    for (const HyperEdge& e : *edges) {
      if (e.node >= nodes.size()) {
        out.push_back(~std::uint64_t{0});
        continue;
      }
      const std::uint32_t r = find(e.node);
      out.push_back(nodes.version(e.node));
      out.push_back((std::uint64_t{r} << 8) | status(r));
      out.push_back(nodes.version(r));
    }
  }
}

void HyperEngine::unpark(std::uint32_t blocker) {
  if (blocker >= parked_on_.size() || parked_on_[blocker].empty()) return;
  for (std::uint32_t x : parked_on_[blocker])
    if (x < nodes.size()) unsettled_.insert(x);
  parked_on_[blocker].clear();
}

void HyperEngine::unpark_all() {
  for (std::size_t c = 0; c < parked_on_.size(); ++c) unpark(static_cast<std::uint32_t>(c));
}

void HyperEngine::sync_worklists() {
  const std::size_t count = nodes.size();
  IdSet& touched = nodes.touched();
  if (inverse_roles) refresh_block_status();
  if (worklist_epoch_ != clean_epoch_) {
    // Every record is stale in a new epoch: every node is looked at again.
    worklist_epoch_ = clean_epoch_;
    unsettled_.resize(count);
    unsettled_.fill();
    at_most_pending_.resize(count);
    at_most_pending_.fill();
    at_most_holders_.resize(0);
    at_most_holders_.resize(count);
    for (std::size_t i = settled_below; i < count; ++i)
      if (!nodes[i].at_most.empty()) at_most_holders_.insert(i);
    at_most_holders_.resize(count);
    touched.clear();
    if (check_block_status) check_status_log(true);
    status_changed_.clear();
    parents_changed_ = false;
    for (auto& list : parked_on_) list.clear();
    return;
  }
  unsettled_.resize(count);
  at_most_pending_.resize(count);
  at_most_holders_.resize(count);
  // A changed block status changes the key of the node and of its
  // neighbours; the computations since the last sync listed the nodes.
  if (inverse_roles) {
    if (check_block_status) check_status_log(false);
    for (std::size_t i = status_changed_.next(0); i < count; i = status_changed_.next(i + 1)) touched.insert(i);
    status_changed_.clear();
  }
  // A parked node's block reads its blocker and the blocker's parent: a
  // change at a node frees the nodes parked on it and on its neighbours.
  auto neighbours_unsettled = [&](std::size_t x) {
    const HyperNode& n = nodes[x];
    unpark(static_cast<std::uint32_t>(x));
    for (const std::vector<HyperEdge>* edges : {&n.out_edges, &n.in_edges})
      for (const HyperEdge& e : *edges) {
        if (e.node >= count) continue;
        unsettled_.insert(e.node);
        unsettled_.insert(find(e.node));
        at_most_pending_.insert(e.node);
        at_most_pending_.insert(find(e.node));
        unpark(e.node);
      }
  };
  if (parents_changed_) unpark_all();
  for (std::size_t x = touched.next(0); x < count; x = touched.next(x + 1)) {
    unsettled_.insert(x);
    at_most_pending_.insert(x);
    if (nodes[x].at_most.empty()) at_most_holders_.erase(x);
    else at_most_holders_.insert(x);
    neighbours_unsettled(x);
  }
  // A node's key reads the representative of each neighbour, and an edge to
  // a merged node may be mirrored at its representative: the nodes next to a
  // merged node or to its representative are looked at again when a node on
  // the way from it to its representative changed (a new parent included,
  // which the change of parent puts among the touched nodes).
  // Each node once: a representative that absorbed many nodes has many
  // edges, and a walk of them per merged node was most of a search's time.
  if (merges_seen_ && touched.next(0) != IdSet::npos) {
    reps_looked_at_.resize(count);
    for (std::size_t m = settled_below; m < count; ++m) {
      if (parent_of[m] == m) continue;
      std::uint32_t y = static_cast<std::uint32_t>(m);
      bool changed = touched.contains(y);
      while (!changed && parent_of[y] != y) {
        y = parent_of[y];
        changed = touched.contains(y);
      }
      if (!changed) continue;
      if (!touched.contains(m)) neighbours_unsettled(m);
      const std::uint32_t r = find(static_cast<std::uint32_t>(m));
      if (touched.contains(r) || reps_looked_at_.contains(r)) continue;
      reps_looked_at_.insert(r);
      neighbours_unsettled(r);
    }
    reps_looked_at_.clear();
  }
  touched.clear();
  parents_changed_ = false;
}

bool HyperEngine::worklists_match_scan() {
  sync_worklists();
  for (std::size_t i = settled_below; i < nodes.size(); ++i)
    if (at_most_holders_.contains(i) == nodes[i].at_most.empty()) return false;
  std::vector<std::uint64_t> key;
  // A holder off the pending list is passed over by check_at_most: its record must be current.
  for (std::size_t i = settled_below; i < nodes.size(); ++i) {
    const auto node = static_cast<std::uint32_t>(i);
    if (!at_most_holders_.contains(i) || at_most_pending_.contains(i) || parent_of[node] != node) continue;
    local_key(node, false, key);
    if (i >= at_most_memo_.size() || at_most_memo_[i] != key) return false;
  }
  if (!skip_clean_nodes) return true;
  mark_local_disjunctions();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto node = static_cast<std::uint32_t>(i);
    if (unsettled_.contains(i) || parent_of[node] != node || (node == 0 && root_inert)) continue;
    if (inverse_roles ? indirectly_blocked(node) : is_blocked(node)) continue;
    clean_key(node, key);
    if (node >= clean_memo_.size() || clean_memo_[node] != key) return false;
    std::size_t which = 0;
    for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)}) {
      const std::vector<std::uint8_t>& local = local_disjunctions_[which++];
      auto all_local = [&](const std::vector<std::uint32_t>& list) {
        return std::all_of(list.begin(), list.end(), [&](std::uint32_t pos) { return pos < local.size() && local[pos] != 0; });
      };
      if (!all_local(idx->disjunctive_uncentred)) return false;
      for (std::uint32_t l : nodes[node].labels)
        if (l < idx->disjunctive_by_centre.size() && !all_local(idx->disjunctive_by_centre[l])) return false;
    }
  }
  return true;
}

std::optional<HyperEngine::Candidate> HyperEngine::select_candidate(const std::vector<std::uint32_t>* only) {
  std::optional<Candidate> best;
  std::size_t best_weight = 0;
  // A disjunction A ∨ ¬A-style pair is put off, not dropped: a node that
  // holds neither side is no model of the ontology (the side it lacks may
  // take part in other clauses), so it is branched on once nothing else is left.
  std::optional<Candidate> deferred;
  // A whole-graph scan visits the unsettled nodes only, in id order, and a
  // scan of some nodes passes over the others: they are clean with nothing
  // else to look at, or blocked, and would give nothing.
  sync_worklists();
  const std::size_t count = only != nullptr ? only->size() : nodes.size();
  for (std::size_t i = only != nullptr ? 0 : unsettled_.next(settled_below); i < count;
       i = only != nullptr ? i + 1 : unsettled_.next(i + 1)) {
    const auto node = only != nullptr ? (*only)[i] : static_cast<std::uint32_t>(i);
    if (!unsettled_.contains(node)) continue;
    // A merged-away node's class is its representative's; offering it again only repeats work.
    if (parent_of[node] != node || (node == 0 && root_inert)) continue;
    // Asked only of a node about to give a candidate: the status is
    // recomputed after every change of the graph, most nodes offer nothing,
    // and a blocked node offers nothing either.
    std::optional<bool> blocked_memo;
    std::uint32_t blocker = 0;
    auto blocked = [&] {
      if (!blocked_memo) {
        blocked_memo = inverse_roles ? indirectly_blocked(node) : is_blocked(node);
        blocker = last_blocker_;
      }
      return *blocked_memo;
    };
    mark_local_disjunctions();
    clean_key(node, clean_key_scratch_);
    // The node's one-edge disjunctions were all found closed in this same local state.
    const bool clean = skip_clean_nodes && node < clean_memo_.size() && clean_memo_[node] == clean_key_scratch_;
    // Every one-edge disjunction of the node was looked at and none found open.
    bool settled = true;
    bool looked = false;
    std::size_t which = 0;
    for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)}) {
      const std::vector<std::uint8_t>& local = local_disjunctions_[which++];
      // The records whose centre concept the node holds, in the index's order;
      // at a clean node only those not recorded.
      std::vector<std::uint32_t>& fired = disjunctive_scratch_;
      fired.clear();
      auto take = [&](const std::vector<std::uint32_t>& list) {
        if (!clean) {
          fired.insert(fired.end(), list.begin(), list.end());
          return;
        }
        for (std::uint32_t pos : list)
          if (pos >= local.size() || local[pos] == 0) fired.push_back(pos);
      };
      take(idx->disjunctive_uncentred);
      for (std::uint32_t l : nodes[node].labels)
        if (l < idx->disjunctive_by_centre.size()) take(idx->disjunctive_by_centre[l]);
      if (fired.empty()) continue;
      looked = true;
      std::sort(fired.begin(), fired.end());
      for (std::uint32_t pos : fired) {
        const DisjunctiveRecord& rec = idx->disjunctive[pos];
        if (lazily_left_out_at(rec.clause, node)) continue;
        const DlClause& c = clause(rec.clause);
        // A data value is no element: a disjunction about every element
        // (empty body) does not hold at it, as in the fixpoint.
        if (c.body.empty() && is_data_value_node(node)) continue;
        const bool put_off = skipped_by_set(c);
        const bool recorded = pos < local.size() && local[pos] != 0;
        if (put_off && (deferred || best)) continue;
        const std::size_t weight = choice_weight(c);
        if (mrv && best && weight >= best_weight) {
          // Passed over here, but still looked at for the record: a node
          // left unrecorded would be matched again at every step.
          if (recorded && settled) settled = centre_head_holds(rec.clause, node) || !open_match(rec.clause, node);
          continue;
        }
        if (centre_head_holds(rec.clause, node)) continue;
        std::optional<Binding> open = open_match(rec.clause, node);
        if (!open) continue;
        // A single block (by the node's classes alone) may come from another
        // parent and role, where nothing forbade what the blocker chose: the
        // node makes its own choices, and only generating waits for the block.
        // So does a doubly blocked node whose parent counts its successors by
        // class: its own choice is counted there, and left open it would
        // only leave the graph short of a model.
        if ((inverse_roles || (double_blocking && !parent_counts_by_class(node))) && blocked()) break;
        if (recorded) settled = false;
        if (put_off) {
          deferred = Candidate{rec.clause, node, std::move(*open)};
          continue;
        }
        if (!mrv) return Candidate{rec.clause, node, std::move(*open)};
        best = Candidate{rec.clause, node, std::move(*open)};
        best_weight = weight;
        // No later candidate can weigh less, and one weighing the same
        // never replaces the first: the choice is made.
        if (best_weight <= min_disjunctive_head_) return best;
      }
      if (blocked_memo && *blocked_memo) break;
    }
    if (blocked_memo && *blocked_memo) {
      // A blocked node offers nothing until its block may have gone.
      unsettled_.erase(node);
      if (!inverse_roles) {
        if (parked_on_.size() <= blocker) parked_on_.resize(std::size_t{blocker} + 1);
        parked_on_[blocker].push_back(node);
      }
      continue;
    }
    if (clean && !looked) unsettled_.erase(node);
    if (settled && !clean && !match_timed_out) {
      if (clean_memo_.size() < nodes.size()) clean_memo_.resize(nodes.size());
      clean_memo_[node] = clean_key_scratch_;
    }
  }
  if (best || only != nullptr) return best;
  return deferred;
}

bool HyperEngine::parent_counts_by_class(std::uint32_t node) const {
  if (nodes[node].parent_dir == kNoParentDir) return false;
  const std::vector<CardRecord>& counts = nodes[find(nodes[node].parent)].at_most;
  return std::any_of(counts.begin(), counts.end(), [](const CardRecord& r) { return r.qualified != 0; });
}

bool HyperEngine::blocked_choice_left_open() {
  if (inverse_roles) return false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto node = static_cast<std::uint32_t>(i);
    if (parent_of[node] != node || (node == 0 && root_inert) || nodes[node].parent_dir == kNoParentDir) continue;
    // With double blocking the blocker's parent holds the parent's classes,
    // so what the parent asks of this edge held at the blocker too: only a
    // qualified count reads the node's own classes. The parent's counts
    // first: most parents have none, and a block status may need refreshing.
    // A single block may come from below another parent, over another role,
    // where nothing forbade the classes the node's open choice would take.
    if (double_blocking && !parent_counts_by_class(node)) continue;
    if (!is_blocked(node)) continue;
    for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)}) {
      auto open_here = [&](const std::vector<std::uint32_t>& list) {
        for (std::uint32_t pos : list) {
          const DisjunctiveRecord& rec = idx->disjunctive[pos];
          if (lazily_left_out_at(rec.clause, node)) continue;
          if (clause(rec.clause).body.empty() && is_data_value_node(node)) continue;
          if (centre_head_holds(rec.clause, node)) continue;
          if (open_match(rec.clause, node)) return true;
        }
        return false;
      };
      if (open_here(idx->disjunctive_uncentred)) return true;
      for (std::uint32_t l : nodes[node].labels)
        if (l < idx->disjunctive_by_centre.size() && open_here(idx->disjunctive_by_centre[l])) return true;
    }
  }
  return false;
}

HyperOutcome HyperEngine::cut_at_depth_cap() {
  if (stop_at_first_cut && !stats_.cap_cut && stats_.closed_branches == 0) first_cut_bound_hit = true;
  stats_.cap_cut = true;
  return HyperOutcome::Stalled;
}

std::uint32_t HyperEngine::enter_level(std::uint64_t depth_left) {
  const std::uint64_t index_of_level = budget - depth_left + first_level;
  const auto number = static_cast<std::uint32_t>(std::min<std::uint64_t>(index_of_level + 1, 0xFFFFFFFFu));
  level = number;
  stats_.max_depth = std::max(stats_.max_depth, number);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(index_of_level, 0xFFFFFFFFu));
}

std::optional<HyperOutcome> HyperEngine::branch(const Candidate& cand, std::uint64_t depth_left) {
  if (depth_left == 0) return cut_at_depth_cap();
  // Offered again on the very graph its forced disjunct left, the choice
  // would be tried and forced the same way for ever.
  if (cand.clause == forced_.clause && graph_version == forced_.version && find(cand.node) == forced_.node &&
      cand.binding == forced_.binding) {
    note_branch_bound();
    return HyperOutcome::Stalled;
  }
  const std::uint32_t i = enter_level(depth_left);
  const DlClause& c = clause(cand.clause);
  const LevelMask d = body_deps(cand.clause, cand.node, cand.binding);
  LevelMask b = d;
  b.add_level(i);
  LevelMask acc;
  std::vector<std::size_t> disjuncts = disjunct_order(cand.clause, c.head.size());

  if (lookahead) {
    const std::uint32_t r = find(cand.node);
    const std::uint64_t class_count = lookahead->class_count();
    // Only class ids mean the same thing to the look-ahead; what it is told
    // is what a pruned disjunct rests on.
    std::vector<std::uint32_t> classes;
    LevelMask used = nodes[r].node_deps;
    for (std::size_t k = 0; k < nodes[r].labels.size(); ++k) {
      if (nodes[r].labels[k] >= class_count) continue;
      classes.push_back(nodes[r].labels[k]);
      used |= nodes[r].deps_at(k);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const HyperEdge& e : nodes[r].out_edges) {
      if (e.dir != 0) continue;
      const std::uint32_t t = find(e.node);
      for (std::size_t k = 0; k < nodes[t].labels.size(); ++k) {
        if (nodes[t].labels[k] >= class_count) continue;
        pairs.emplace_back(e.role, nodes[t].labels[k]);
        used |= nodes[t].node_deps | nodes[t].deps_at(k);
      }
    }
    std::vector<std::size_t> kept;
    for (std::size_t p : disjuncts) {
      ++stats_.lookahead_probes;
      const ClauseAtom& atom = c.head[p];
      bool pruned = false;
      if (atom.atom_kind() == ClauseAtomKind::ConceptAtom && atom.b == 0 && atom.a < class_count) {
        std::vector<std::uint32_t> probe = classes;
        probe.push_back(atom.a);
        pruned = lookahead->probe_unsat(probe, pairs);
      } else if (atom.atom_kind() == ClauseAtomKind::ExistsAtom && atom.b == 0 && atom.role.inverse == 0 &&
                 atom.a < class_count) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> probe = pairs;
        probe.emplace_back(atom.role.id.v, atom.a);
        pruned = lookahead->probe_unsat(classes, probe);
      }
      if (pruned) {
        ++stats_.lookahead_pruned;
        acc |= used;
      } else {
        kept.push_back(p);
      }
    }
    if (kept.size() == 1) ++stats_.lookahead_forced;
    disjuncts = std::move(kept);
  }

  auto disjunct_node = [&](const ClauseAtom& atom) -> std::optional<std::uint32_t> {
    for (const auto& [v, n] : cand.binding)
      if (v == atom.b) return inverse_func_merge ? find(n) : n;
    if (atom.b == 0) return inverse_func_merge ? find(cand.node) : cand.node;
    return std::nullopt;
  };

  if (semantic_branching) {
    std::vector<std::size_t> kept;
    for (std::size_t p : disjuncts) {
      const ClauseAtom& atom = c.head[p];
      const auto y = atom.atom_kind() == ClauseAtomKind::ConceptAtom ? disjunct_node(atom) : std::nullopt;
      if (!y) {
        kept.push_back(p);
        continue;
      }
      if (const Refutation* ref = nodes[*y].refutation(atom.a)) {
        ++stats_.semantic_pruned;
        acc |= ref->deps | b;
        continue;
      }
      LevelMask gathered;
      bool clashing = false;
      const HyperNode& yn = nodes[*y];
      for (std::size_t k = 0; k < yn.labels.size(); ++k) {
        const std::uint32_t l = yn.labels[k];
        if (l == atom.a) continue;
        if (classes_disjoint(l, atom.a)) {
          clashing = true;
          gathered |= yn.deps_at(k);
        }
      }
      if (!clashing) {
        kept.push_back(p);
        continue;
      }
      ++stats_.semantic_pruned;
      if (yn.imprecise) {
        acc.overflow = true;
      } else {
        acc |= b | gathered;
      }
    }
    disjuncts = std::move(kept);
    if (disjuncts.empty()) {
      clash_deps = acc | d;
      clash_deps.remove_level(i);
      return HyperOutcome::Unsat;
    }
    if (disjuncts.size() == 1) {
      LevelMask m = acc;
      m.remove_level(i);
      m |= d;
      return apply_forced(cand, disjuncts[0], m);
    }
  } else if (disjuncts.empty()) {
    clash_deps = acc | d;
    clash_deps.remove_level(i);
    return HyperOutcome::Unsat;
  }

  bool stalled = false;
  // This disjunction stays on the branch's choices until it returns or its
  // last disjunct is forced.
  choice_path_.push_back(cand.clause);
  choice_nodes_.push_back(find(cand.node));
  const std::size_t on_path = choice_path_.size();
  struct LeavePath {
    std::vector<std::uint64_t>& path;
    std::vector<std::uint32_t>& at;
    std::size_t size;
    void now() { path.resize(std::min(path.size(), size - 1)); at.resize(path.size()); }
    ~LeavePath() { now(); }
  } leave{choice_path_, choice_nodes_, on_path};
  if (regress_on_path(cand.clause, find(cand.node))) {
    regress_bound_hit = true;
    note_branch_bound();
    return HyperOutcome::Stalled;
  }
  for (std::size_t q = 0; q < disjuncts.size(); ++q) {
    const std::size_t p = disjuncts[q];
    if (q + 1 == disjuncts.size() && q != 0 && !stalled && !acc.overflow) {
      // Every other disjunct failed: this one follows from what made them
      // fail, not from a choice, so it opens no branch point and carries
      // their causes instead of this level.
      leave.now();
      LevelMask m = acc;
      m.remove_level(i);
      m |= d;
      return apply_forced(cand, p, m);
    }
    Checkpoint cp = checkpoint();
    ++stats_.branches;
    ++stats_.disjunct_branches;
    HyperOutcome r = HyperOutcome::Unsat;
    if (apply_head_atom(c.head[p], cand.node, cand.binding, b) != ApplyResult::Clash) r = guarded_solve(depth_left - 1);
    if (r == HyperOutcome::Sat) {
      if (keep_branch_points) {
        KeptFrame frame;
        frame.cp = std::move(cp);
        frame.cand = cand;
        frame.disjuncts = disjuncts;
        frame.chosen = q;
        frame.acc = acc;
        frame.body = d;
        frame.with_level = b;
        frame.level = i;
        frame.stalled = stalled;
        kept_.push_back(std::move(frame));
      }
      return r;
    }
    if (r == HyperOutcome::Stalled) {
      restore(std::move(cp));
      stalled = true;
      if (stopped_for_good()) break;
      continue;
    }
    ++stats_.closed_branches;
    const LevelMask k = clash_deps;
    restore(std::move(cp));
    if (!k.overflow && !k.has_level(i)) {
      clash_deps = k;
      return HyperOutcome::Unsat;
    }
    const ClauseAtom& atom = c.head[p];
    if (semantic_branching && atom.atom_kind() == ClauseAtomKind::ConceptAtom) {
      if (const auto y = disjunct_node(atom)) {
        auto& refuted = nodes.mut(*y).refuted;
        auto it = std::lower_bound(refuted.begin(), refuted.end(), atom.a,
                                   [](const Refutation& rf, std::uint32_t v) { return rf.concept_ < v; });
        if (it == refuted.end() || it->concept_ != atom.a) refuted.insert(it, Refutation{atom.a, k});
        ++stats_.refutations_recorded;
      }
    }
    acc |= k;
  }
  if (stalled) return HyperOutcome::Stalled;
  clash_deps = acc;
  clash_deps.remove_level(i);
  return HyperOutcome::Unsat;
}

std::optional<HyperOutcome> HyperEngine::apply_forced(const Candidate& cand, std::size_t position,
                                                      const LevelMask& mask) {
  ++stats_.forced_disjuncts;
  if (apply_head_atom(clause(cand.clause).head[position], cand.node, cand.binding, mask) == ApplyResult::Clash)
    return HyperOutcome::Unsat;
  forced_.clause = cand.clause;
  forced_.node = find(cand.node);
  forced_.version = graph_version;
  forced_.binding = cand.binding;  // copied into the capacity it has
  return std::nullopt;
}

HyperOutcome HyperEngine::back_into_kept(HyperOutcome outcome) {
  while (outcome == HyperOutcome::Unsat && !kept_.empty()) {
    std::size_t f = kept_.size();
    // A mask that depends on every level goes back one choice at a time.
    if (!clash_deps.overflow)
      while (f > 0 && !clash_deps.has_level(kept_[f - 1].level)) --f;
    // Resting on none of them, the clash holds whatever the model chose.
    if (f == 0) break;
    if (expired(deadline)) return HyperOutcome::Stalled;
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(f), kept_.end());
    KeptFrame frame = std::move(kept_.back());
    kept_.pop_back();
    outcome = frame.merge ? resume_kept_merge(frame) : resume_kept(frame);
  }
  return outcome;
}

void HyperEngine::restart_at_kept(KeptFrame& frame) {
  // Back to the state the model's run had before this choice; the run's own
  // start facts went with it.
  restore(std::move(frame.cp));
  for (const auto& [node, c] : start_labels_) add_label(node, c, LevelMask{});
  if (root_woken_ && any_empty_body()) queue.push_back(WorkItem::node_item(0));
  // The branch point is level i at depth `budget`; the model's choices above
  // it are made again, so their depth is granted on top of the run's own.
  budget = run_budget_ + (kept_top_ - frame.level);
  first_level = frame.level;
  level = frame.level + 1;
}

HyperOutcome HyperEngine::resume_kept(KeptFrame& frame) {
  const LevelMask k = clash_deps;
  restart_at_kept(frame);
  const std::uint32_t i = frame.level;
  const std::uint64_t depth = budget;
  LevelMask acc = frame.acc | k;
  bool stalled = frame.stalled;
  const DlClause& c = clause(frame.cand.clause);
  for (std::size_t q = frame.chosen + 1; q < frame.disjuncts.size(); ++q) {
    const std::size_t p = frame.disjuncts[q];
    if (q + 1 == frame.disjuncts.size() && !stalled && !acc.overflow) {
      // As in branch: the last disjunct follows from why the others failed.
      LevelMask m = acc;
      m.remove_level(i);
      m |= frame.body;
      ++stats_.forced_disjuncts;
      if (apply_head_atom(c.head[p], frame.cand.node, frame.cand.binding, m) == ApplyResult::Clash)
        return HyperOutcome::Unsat;
      return guarded_solve(depth);
    }
    Checkpoint cp = checkpoint();
    ++stats_.branches;
    ++stats_.disjunct_branches;
    HyperOutcome r = HyperOutcome::Unsat;
    if (apply_head_atom(c.head[p], frame.cand.node, frame.cand.binding, frame.with_level) != ApplyResult::Clash)
      r = guarded_solve(depth - 1);
    if (r == HyperOutcome::Sat) return r;
    if (r == HyperOutcome::Stalled) {
      restore(std::move(cp));
      stalled = true;
      if (stopped_for_good()) break;
      continue;
    }
    ++stats_.closed_branches;
    const LevelMask k2 = clash_deps;
    restore(std::move(cp));
    if (!k2.overflow && !k2.has_level(i)) {
      clash_deps = k2;
      return HyperOutcome::Unsat;
    }
    acc |= k2;
  }
  if (stalled) return HyperOutcome::Stalled;
  clash_deps = acc;
  clash_deps.remove_level(i);
  return HyperOutcome::Unsat;
}

HyperOutcome HyperEngine::resume_kept_merge(KeptFrame& frame) {
  const LevelMask k = clash_deps;
  restart_at_kept(frame);
  const std::uint32_t i = frame.level;
  MergeChoice m;
  m.node = frame.at_most_node;
  m.successors = &frame.successors;
  m.n = frame.at_most;
  m.level = i;
  m.acc = frame.acc | k;
  m.stalled = frame.stalled;
  // The state is the one the partitions were first made in, so they come
  // in the same order: those the model's run tried are passed over.
  m.skip = frame.tried;
  std::vector<std::vector<std::uint32_t>> groups;
  switch (partition_search(m, 0, budget, groups)) {
    case Partition::Sat: return HyperOutcome::Sat;
    case Partition::Closed: return HyperOutcome::Unsat;
    case Partition::Stopped:
    case Partition::Exhausted: break;
  }
  return merges_exhausted(m);
}

bool HyperEngine::greedy_card_clash(std::uint32_t node, const std::vector<std::uint32_t>& s, std::uint32_t n) {
  std::vector<std::uint32_t> chosen;
  for (std::uint32_t cand : s) {
    bool distinct_from_all = true;
    for (std::uint32_t t : chosen) {
      const bool apart = (find(cand) != find(t) && is_distinct(cand, t)) || labels_disjoint(cand, t);
      if (!apart) {
        distinct_from_all = false;
        break;
      }
    }
    if (!distinct_from_all) continue;
    chosen.push_back(cand);
    if (chosen.size() == std::uint64_t{n} + 1) {
      clash_deps = card_clash_deps(node, s);
      if (shadow_probe) record_clash(clash_deps, shadow_card_deps(node, s), node);
      return true;
    }
  }
  return false;
}

GroupFit HyperEngine::successors_fit(const std::vector<std::uint32_t>& s, std::uint32_t n) {
  std::vector<std::vector<std::uint32_t>> apart(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    for (std::size_t j = i + 1; j < s.size(); ++j)
      if (is_distinct(s[i], s[j]) || labels_disjoint(s[i], s[j])) {
        apart[i].push_back(static_cast<std::uint32_t>(j));
        apart[j].push_back(static_cast<std::uint32_t>(i));
      }
  return fit_into_groups(apart, n, [this](std::uint64_t steps) { return group_steps_go_on(steps); });
}

bool HyperEngine::group_steps_go_on(std::uint64_t steps) {
  // Searches for groups of nodes to merge are exponential at worst and
  // handle no item: their steps count against the run's work as items do,
  // so that a run stops at its bounds in them too.
  group_steps_ += steps;
  if (work_limit != 0) work_done += group_steps_ / kGroupStepsPerWorkItem;
  group_steps_ %= kGroupStepsPerWorkItem;
  return !work_exhausted() && !expired(deadline);
}

std::optional<HyperOutcome> HyperEngine::check_at_most(std::uint64_t depth_left,
                                                       const std::vector<std::uint32_t>* only) {
  // Only the nodes with at-most records, in id order. One pass finds both
  // what no merging can satisfy (a clash wherever it is) and the first
  // restriction to merge for, which is searched only once the pass found no
  // clash: walking every node's edges twice per step cost more than the rest.
  sync_worklists();
  std::optional<std::pair<std::uint32_t, CardRecord>> first_merge;
  std::vector<std::uint32_t> first_successors;
  const std::size_t count = only != nullptr ? only->size() : nodes.size();
  for (std::size_t ni = only != nullptr ? 0 : at_most_holders_.next(settled_below); ni < count;
       ni = only != nullptr ? ni + 1 : at_most_holders_.next(ni + 1)) {
    const auto node = only != nullptr ? (*only)[ni] : static_cast<std::uint32_t>(ni);
    if (!at_most_holders_.contains(node)) continue;
    if (parent_of[node] != node) continue;
    // Most holders exceed nothing step after step: a node whose key cannot
    // have changed is passed over, and one walk of the edges for the key
    // spares one per restriction.
    if (!at_most_pending_.contains(node)) continue;
    local_key(node, false, at_most_key_scratch_);
    if (node < at_most_memo_.size() && at_most_memo_[node] == at_most_key_scratch_) {
      at_most_pending_.erase(node);
      continue;
    }
    bool exceeded = false;
    // By index: the list is read only, and copying it cost an allocation per
    // node at every step.
    for (std::size_t k = 0; k < nodes[node].at_most.size(); ++k) {
      const CardRecord& rec = nodes[node].at_most[k];
      if (rec.n == 1 && inverse_func_merge) continue;
      if (!more_successors_than(node, rec.dir, rec.role, rec.qualified, rec.concept_, rec.n)) continue;
      exceeded = true;
      std::vector<std::uint32_t> s = successors(node, rec.dir, rec.role, rec.qualified, rec.concept_);
      if (s.size() <= rec.n) continue;
      if (greedy_card_clash(node, s, rec.n)) return HyperOutcome::Unsat;
      const GroupFit fit = successors_fit(s, rec.n);
      // Cut undecided: the run stops as at any other bound.
      if (fit == GroupFit::Unknown) return HyperOutcome::Stalled;
      if (fit == GroupFit::NoFit) {
        // Only distinctness and disjoint labels keep the successors apart.
        clash_deps = card_clash_deps(node, s);
        if (shadow_probe) record_clash(clash_deps, shadow_card_deps(node, s), node);
        return HyperOutcome::Unsat;
      }
      if (!first_merge) {
        first_merge.emplace(node, rec);
        first_successors = std::move(s);
      }
    }
    if (!exceeded) {
      if (at_most_memo_.size() < nodes.size()) at_most_memo_.resize(nodes.size());
      at_most_memo_[node] = at_most_key_scratch_;
      at_most_pending_.erase(node);
    }
  }
  if (!first_merge) return std::nullopt;
  if (depth_left == 0) return cut_at_depth_cap();
  return merge_search(first_merge->first, first_successors, first_merge->second.n, depth_left);
}

HyperOutcome HyperEngine::merge_search(std::uint32_t x, const std::vector<std::uint32_t>& s, std::uint32_t n,
                                       std::uint64_t depth_left) {
  MergeChoice m;
  m.node = x;
  m.successors = &s;
  m.n = n;
  m.level = enter_level(depth_left);
  std::vector<std::vector<std::uint32_t>> groups;
  switch (partition_search(m, 0, depth_left, groups)) {
    case Partition::Sat: return HyperOutcome::Sat;
    case Partition::Closed: return HyperOutcome::Unsat;
    case Partition::Stopped:
    case Partition::Exhausted: break;
  }
  return merges_exhausted(m);
}

HyperOutcome HyperEngine::merges_exhausted(MergeChoice& m) {
  if (m.stalled) return HyperOutcome::Stalled;
  const std::vector<std::uint32_t>& s = *m.successors;
  LevelMask acc = m.acc;
  acc.remove_level(m.level);
  // The partitions tried were every way to put the successors into at most
  // n groups of nodes that may be one; the count, which nodes are kept
  // apart and the restriction itself rest on what card_clash_deps gathers.
  clash_deps = acc | card_clash_deps(m.node, s);
  if (at_most_probe) at_most_exhaustion_probe(m.node, s, acc);
  if (shadow_probe) record_clash(LevelMask::overflow_mask(), LevelMask::overflow_mask(), s.front());
  return HyperOutcome::Unsat;
}

HyperEngine::Partition HyperEngine::partition_search(MergeChoice& m, std::size_t k, std::uint64_t depth_left,
                                                     std::vector<std::vector<std::uint32_t>>& groups) {
  const std::vector<std::uint32_t>& s = *m.successors;
  if (k == s.size()) {
    ++m.tried;
    // Tried by the run that kept this branch point: it failed there.
    if (m.skip != 0) {
      --m.skip;
      return Partition::Exhausted;
    }
    Checkpoint cp = checkpoint();
    ++stats_.branches;
    ++stats_.merge_branches;
    // What the merges rest on: this choice, and what made each node and its
    // edges (an edge's mask sits at its ends), which the survivor takes on.
    LevelMask mask = LevelMask::of_level(m.level);
    for (const auto& group : groups)
      if (group.size() > 1)
        for (std::uint32_t t : group) mask |= nodes[find(t)].node_deps;
    bool clash = false;
    for (const auto& group : groups) {
      for (std::size_t g = 1; g < group.size() && !clash; ++g) clash = !merge(group[0], group[g], mask);
      if (clash) break;
    }
    HyperOutcome r = HyperOutcome::Unsat;
    if (!clash) r = guarded_solve(depth_left - 1);
    if (r == HyperOutcome::Sat) {
      if (keep_branch_points) {
        KeptFrame frame;
        frame.cp = std::move(cp);
        frame.acc = m.acc;
        frame.level = m.level;
        frame.stalled = m.stalled;
        frame.merge = true;
        frame.at_most_node = m.node;
        frame.successors = s;
        frame.at_most = m.n;
        frame.tried = m.tried;
        kept_.push_back(std::move(frame));
      }
      return Partition::Sat;
    }
    if (r == HyperOutcome::Stalled) {
      m.stalled = true;
      restore(std::move(cp));
      // The partitions grow in number as the Bell numbers: with the run
      // stopped, each of them would stall at once, for as long as they last.
      return stopped_for_good() ? Partition::Stopped : Partition::Exhausted;
    }
    ++stats_.closed_branches;
    const LevelMask closed = clash_deps;
    restore(std::move(cp));
    if (!closed.overflow && !closed.has_level(m.level)) {
      clash_deps = closed;
      return Partition::Closed;
    }
    m.acc |= closed;
    return Partition::Exhausted;
  }
  if (++m.steps == kGroupFitStepsPerCall) {
    m.steps = 0;
    if (!group_steps_go_on(kGroupFitStepsPerCall)) {
      m.stalled = true;
      return Partition::Stopped;
    }
  }
  const std::uint32_t item = s[k];
  // By index: the recursion opens groups, which may move the list.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    bool compatible = true;
    for (std::uint32_t t : groups[g])
      if (is_distinct(item, t) || labels_disjoint(item, t)) {
        compatible = false;
        break;
      }
    if (!compatible) continue;
    groups[g].push_back(item);
    const Partition r = partition_search(m, k + 1, depth_left, groups);
    groups[g].pop_back();
    if (r != Partition::Exhausted) return r;
  }
  if (groups.size() < m.n) {
    groups.push_back({item});
    const Partition r = partition_search(m, k + 1, depth_left, groups);
    groups.pop_back();
    if (r != Partition::Exhausted) return r;
  }
  return Partition::Exhausted;
}

void HyperEngine::at_most_exhaustion_probe(std::uint32_t x, const std::vector<std::uint32_t>& s,
                                           const LevelMask& acc) {
  const LevelMask p = card_clash_deps(x, s);
  ++stats_.probe_total;
  const std::uint32_t r = find(x);
  bool own = true;
  for (std::uint32_t t : s)
    if (nodes[t].is_tree == 0 || nodes[t].parent != r) own = false;
  if (!p.overflow) {
    ++stats_.probe_local_bounded;
  } else if (nodes[r].merged_card) {
    ++stats_.probe_guard_taint;
  } else if (!own) {
    ++stats_.probe_guard_ownsucc;
  } else {
    bool neq = false;
    for (std::size_t i = 0; i < s.size() && !neq; ++i)
      for (std::size_t j = i + 1; j < s.size() && !neq; ++j)
        neq = is_distinct(s[i], s[j]) && !labels_disjoint(s[i], s[j]);
    ++(neq ? stats_.probe_guard_neq : stats_.probe_guard_over);
  }
  if (!p.overflow && !acc.overflow) {
    ++stats_.probe_bounded;
    stats_.probe_popcount_sum += (p | acc).popcount();
  }
  if (!nodes[r].merged_card && own) {
    const LevelMask o = local_card_mask(r, s);
    if (!o.overflow && !acc.overflow) {
      ++stats_.probe_opt_bounded;
      stats_.probe_opt_popsum += (o | acc).popcount();
      stats_.probe_opt_level_sum += level;
    }
  }
}

}  // namespace kelmon
