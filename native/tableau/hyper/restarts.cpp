#include <algorithm>

#include "common/memory_budget.h"
#include "tableau/hyper/hyper.h"

namespace kelmon {

namespace {

// Passes a run makes beyond its first while a bound on one branch's growth
// stops them. Each pass is bounded as the first, so a run does at most this
// many times more work than one pass.
constexpr int kExtraPasses = 3;

// Tree nodes, one below another, at which one branch chose one disjunction,
// with no clash in the pass, that end a pass another may follow. A model of many individuals
// makes one choice again and again too, but at nodes that end up merged into
// the individuals; a regress makes it at ever new nodes of the trees.
constexpr std::size_t kRegressNodes = 32;
// A regress that branches grows wide long before it grows deep (successors
// are made oldest first): that many times as many nodes anywhere end the
// pass as well.
constexpr std::size_t kWideRegressFactor = 8;

}  // namespace

bool HyperEngine::regress_on_path(std::uint64_t clause_id, std::uint32_t node) const {
  if (!regress_stop_armed_ || stats_.closed_branches != pass_closed_mark_ || names_individual(node)) return false;
  if (choice_path_.size() < kRegressNodes ||
      static_cast<std::size_t>(std::count(choice_path_.begin(), choice_path_.end(), clause_id)) < kRegressNodes)
    return false;
  std::vector<std::uint32_t> at;
  for (std::size_t k = 0; k < choice_path_.size(); ++k) {
    if (choice_path_[k] != clause_id) continue;
    const std::uint32_t x = find(choice_nodes_[k]);
    if (!names_individual(x)) at.push_back(x);
  }
  if (at.size() < kRegressNodes) return false;
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  if (at.size() < kRegressNodes) return false;
  // A regress goes down one branch of a tree, each new node choosing again.
  // Spread over the tree, the same count is a wide tree that blocking has
  // not yet cut back: many pairs of node and parent labels each choose once
  // before their first copies block the rest. Turning the disjunction there
  // only sends the next pass after the other disjuncts, which may all close
  // deep in the tree.
  std::size_t down = 0;
  std::uint32_t x = find(node);
  for (std::size_t steps = 0; steps <= nodes.size(); ++steps) {
    if (std::binary_search(at.begin(), at.end(), x)) ++down;
    const HyperNode& n = nodes[x];
    if (n.is_tree == 0 || names_individual(x)) break;
    const std::uint32_t p = find(n.parent);
    if (p == x) break;
    x = p;
  }
  return down >= kRegressNodes || at.size() >= kRegressNodes * kWideRegressFactor;
}

void HyperEngine::note_branch_bound() {
  if (stuck_path_.empty()) stuck_path_ = choice_path_;
}

bool HyperEngine::stopped_for_the_run() const {
  return count_bound_hit || first_cut_bound_hit || held_off_bound_hit || entry_bound_hit || work_exhausted() ||
         expired(deadline) || match_timed_out || (node_limit != 0 && nodes.size() > node_limit) ||
         memory_budget_exceeded();
}

std::vector<std::size_t> HyperEngine::disjunct_order(std::uint64_t clause_id, std::size_t count) const {
  const std::size_t first =
      clause_id < first_disjunct_.size() && count != 0 ? first_disjunct_[clause_id] % count : 0;
  std::vector<std::size_t> order;
  order.reserve(count);
  for (std::size_t k = 0; k < count; ++k) order.push_back((first + k) % count);
  return order;
}

HyperOutcome HyperEngine::search_passes(std::uint64_t depth_budget) {
  // A bound on a branch's growth (subtrees merged into an individual, blind
  // backtracking past the levels a clash can name, one disjunction chosen at
  // many tree nodes with no clash) says nothing of the other
  // disjuncts, and a clash that names no level cannot say which choice to go
  // back to. Such a branch mostly grows by one choice made the same way at
  // node after node: going back to the latest choice only meets it again at
  // the next new node. So the pass ends, undecided, and another searches
  // from the start with the disjunctions chosen again and again on the
  // stopped branch trying their next disjunct first. Each pass is a whole
  // search: its Unsat needs every one of its branches closed, and any model
  // it finds is a model.
  stuck_path_.clear();
  choice_path_.clear();
  choice_nodes_.clear();
  const std::size_t open = nodes.open_marks();
  regress_bound_hit = false;
  regress_stop_armed_ = regress_stop;
  pass_closed_mark_ = stats_.closed_branches;
  HyperOutcome outcome = guarded_solve(depth_budget);
  for (int pass = 0; pass < kExtraPasses; ++pass) {
    if (outcome != HyperOutcome::Stalled || stuck_path_.empty() || stopped_for_the_run()) break;
    // Every branch point was restored on the way out: the graph holds only
    // what no choice made, as at the first pass's start.
    if (nodes.open_marks() != open || !kept_.empty()) break;
    // Only a disjunction chosen at more than one point of the branch is
    // turned: one chosen once is no regress, and a search whose choices are
    // all different ones stops once, as before.
    std::vector<std::uint64_t> path = std::move(stuck_path_);
    std::sort(path.begin(), path.end());
    std::vector<std::uint64_t> turned;
    for (std::size_t k = 1; k < path.size(); ++k)
      if (path[k] == path[k - 1] && (turned.empty() || turned.back() != path[k])) turned.push_back(path[k]);
    if (turned.empty()) break;
    for (std::uint64_t id : turned) {
      if (id >= first_disjunct_.size()) first_disjunct_.resize(id + 1, 0);
      ++first_disjunct_[id];
    }
    stuck_path_.clear();
    choice_path_.clear();
    choice_nodes_.clear();
    adopted_subtrees = 0;
    adoption_bound_hit = false;
    stats_.stalled = false;
    adaptive_branches_mark = stats_.branches;
    adaptive_restores_mark = stats_.restores;
    regress_bound_hit = false;
    regress_stop_armed_ = regress_stop && pass + 1 < kExtraPasses;
    pass_closed_mark_ = stats_.closed_branches;
    outcome = guarded_solve(depth_budget);
  }
  regress_stop_armed_ = false;
  regress_bound_hit = false;
  return outcome;
}

}  // namespace kelmon
