// The rules that create successors: existential and at-least restrictions.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>

#include "tableau/completion/rules.h"

namespace kelmon::completion {
namespace {

// A disjunction of x's label none of whose disjuncts is in, or a global one
// not yet added.
bool open_disjunction(const TableauContext& ctx, NodeId x) {
  const GraphNode& n = ctx.node(x);
  auto open = [&](ConceptId label) {
    const Or* u = std::get_if<Or>(&ctx.concept_of(label));
    return u && std::none_of(u->members.begin(), u->members.end(), [&](ConceptId m) { return n.has_label(m); });
  };
  if (std::any_of(n.labels.begin(), n.labels.end(), open)) return true;
  if (!ctx.absorbed || ctx.is_data_value_node(x)) return false;
  const auto& globals = ctx.absorbed->global_disjunctions;
  return std::any_of(globals.begin(), globals.end(), [&](ConceptId d) { return !n.has_label(d) && open(d); });
}

// A node carrying a nominal whose node is another one: the nominal merge
// rule (run after these rules in the same pass) moves it into that node.
// Successors grown first would be reparented to the survivor and, carrying
// the same nominal, grow their own before they merge in turn: without end
// under ⊤ ⊑ ∃r.{o}.
bool awaits_nominal_merge(const TableauContext& ctx, NodeId x) {
  const GraphNode& n = ctx.node(x);
  for (ConceptId label : n.labels) {
    const Nominal* o = std::get_if<Nominal>(&ctx.concept_of(label));
    if (!o) continue;
    const auto it = ctx.graph.nominal_nodes.find(o->individual.v);
    if (it != ctx.graph.nominal_nodes.end() && ctx.representative(it->second) != ctx.representative(x)) return true;
  }
  return false;
}

bool held_back(const TableauContext& ctx, NodeId x) {
  if (ctx.is_blocked(x)) return true;
  if (awaits_nominal_merge(ctx, x)) return true;
  // Successors wait until x's choices are made: a successor grown first is
  // grown under labels its parent may still gain, and equal-label blocking
  // only holds once they have settled.
  if (open_disjunction(ctx, x)) return true;
  return ctx.options.nominal_first && ctx.has_pending_nominal_disjunction(x);
}

NodeId create_successor(TableauContext& ctx, NodeId x, Role r, ConceptId filler, const DepSet& deps) {
  const NodeId y = ctx.add_trailed_node(x, r);
  if (r.inverse == 0) ctx.add_edge(x, r.id, y, deps);
  else ctx.add_edge(y, r.id, x, deps);
  ctx.add_label(y, filler, deps);
  return y;
}

bool neighbour_has(const TableauContext& ctx, NodeId x, Role r, ConceptId c) {
  const GraphNode& n = ctx.node(x);
  // Any R-neighbour witnesses ∃R.⊤, labelled ⊤ or not.
  if (std::holds_alternative<Top>(ctx.concept_of(c))) {
    for (const Edge& e : n.edges)
      if (ctx.role_matches(0, e.role, r.inverse, r.id)) return true;
    for (const Edge& e : n.in_edges)
      if (ctx.role_matches(1, e.role, r.inverse, r.id)) return true;
    return false;
  }
  for (const Edge& e : n.edges) {
    if (ctx.role_matches(0, e.role, r.inverse, r.id) && ctx.node(e.node).has_label(c)) return true;
  }
  for (const Edge& e : n.in_edges) {
    if (ctx.role_matches(1, e.role, r.inverse, r.id) && ctx.node(e.node).has_label(c)) return true;
  }
  return false;
}

// What makes y an R-neighbour of x with the filler: the matching edges and the
// filler label, or every label of y when the filler is only told through another.
DepSet witness_deps(const TableauContext& ctx, NodeId x, Role r, NodeId y, ConceptId filler) {
  DepSet d;
  const GraphNode& n = ctx.node(x);
  for (std::size_t k = 0; k < n.edges.size(); ++k) {
    if (n.edges[k].node == y && ctx.role_matches(0, n.edges[k].role, r.inverse, r.id) && k < n.edge_deps.size())
      d.join(n.edge_deps[k]);
  }
  for (std::size_t k = 0; k < n.in_edges.size(); ++k) {
    if (n.in_edges[k].node == y && ctx.role_matches(1, n.in_edges[k].role, r.inverse, r.id) &&
        k < n.in_edge_deps.size())
      d.join(n.in_edge_deps[k]);
  }
  const GraphNode& ny = ctx.node(y);
  if (auto pos = ny.label_position(filler)) {
    d.join(ny.label_deps[*pos]);
  } else {
    for (const DepSet& l : ny.label_deps) d.join(l);
  }
  return d;
}

struct Entry {
  Role role;
  std::uint32_t n;
  ConceptId filler;
  DepSet deps;
};

// Steps of the clique search that count as one rule step.
constexpr std::uint64_t kCliqueStepsPerWork = 64;
// Steps between two looks at the budget and the clock.
constexpr std::uint64_t kCliqueStepsPerCheck = 1024;

// The largest set of witnesses that are pairwise marked distinct (exact
// search, stopping once `want` are found); earlier witnesses are preferred.
// The search is exponential at worst: its steps count against the test's
// work, and it gives up (none) once the work or the deadline ran out.
class DistinctCliqueSearch {
 public:
  DistinctCliqueSearch(TableauContext& ctx, const std::vector<NodeId>& witnesses, std::size_t want)
      : ctx_(ctx), witnesses_(witnesses), want_(want), adjacent_(witnesses.size(), std::vector<bool>(witnesses.size())) {
    for (std::size_t i = 0; i < witnesses.size(); ++i) {
      for (std::size_t j = i + 1; j < witnesses.size(); ++j)
        adjacent_[i][j] = adjacent_[j][i] = ctx.node(witnesses[i]).is_distinct_from(witnesses[j]);
    }
  }

  std::optional<std::vector<NodeId>> run() {
    std::vector<std::size_t> current;
    extend(current, 0);
    ctx_.work += steps_ / kCliqueStepsPerWork;
    if (stopped_) return std::nullopt;
    std::vector<NodeId> out;
    for (std::size_t i : best_) out.push_back(witnesses_[i]);
    return out;
  }

 private:
  bool step() {
    if (++steps_ % kCliqueStepsPerCheck != 0) return true;
    ctx_.work += kCliqueStepsPerCheck / kCliqueStepsPerWork;
    steps_ = 0;
    if (ctx_.budget_spent() || ctx_.deadline_passed()) stopped_ = true;
    return !stopped_;
  }

  void extend(std::vector<std::size_t>& current, std::size_t from) {
    if (current.size() > best_.size()) best_ = current;
    if (best_.size() >= want_) return;
    if (current.size() + (witnesses_.size() - from) <= best_.size()) return;
    for (std::size_t i = from; i < witnesses_.size(); ++i) {
      if (!step()) return;
      if (!std::all_of(current.begin(), current.end(), [&](std::size_t j) { return adjacent_[i][j]; })) continue;
      current.push_back(i);
      extend(current, i + 1);
      current.pop_back();
      if (best_.size() >= want_ || stopped_) return;
    }
  }

  TableauContext& ctx_;
  const std::vector<NodeId>& witnesses_;
  std::size_t want_;
  std::vector<std::vector<bool>> adjacent_;
  std::vector<std::size_t> best_;
  std::uint64_t steps_ = 0;
  bool stopped_ = false;
};

}  // namespace

bool apply_some_rule(TableauContext& ctx, NodeId x) {
  if (held_back(ctx, x)) return false;
  std::vector<Entry> entries;
  {
    const GraphNode& n = ctx.node(x);
    for (std::size_t i = 0; i < n.labels.size(); ++i) {
      const Concept& c = ctx.concept_of(n.labels[i]);
      if (const Some* s = std::get_if<Some>(&c)) entries.push_back({s->role, 1, s->filler, n.label_deps[i]});
      // An at-least over data values is counted by the clash check and makes no
      // successors of its own, but one value is there all the same: the domain
      // of its property and the all-values over it must meet one.
      if (const Min* m = std::get_if<Min>(&c); m && m->n >= 1 && ctx.data_range_of(m->filler))
        entries.push_back({m->role, 1, m->filler, n.label_deps[i]});
    }
  }
  bool changed = false;
  for (const Entry& e : entries) {
    if (neighbour_has(ctx, x, e.role, e.filler)) continue;
    create_successor(ctx, x, e.role, e.filler, e.deps);
    changed = true;
  }
  return changed;
}

bool apply_min_rule(TableauContext& ctx, NodeId x) {
  if (held_back(ctx, x)) return false;
  std::vector<Entry> entries;
  {
    const GraphNode& n = ctx.node(x);
    for (std::size_t i = 0; i < n.labels.size(); ++i) {
      const Min* m = std::get_if<Min>(&ctx.concept_of(n.labels[i]));
      if (m && !ctx.data_range_of(m->filler)) entries.push_back({m->role, m->n, m->filler, n.label_deps[i]});
    }
  }
  bool changed = false;
  for (const Entry& e : entries) {
    if (e.n == 0) continue;
    std::vector<NodeId> witnesses;
    auto consider = [&](NodeId y) {
      if (std::find(witnesses.begin(), witnesses.end(), y) == witnesses.end() && ctx.has_label_or_told(y, e.filler))
        witnesses.push_back(y);
    };
    {
      const GraphNode& n = ctx.node(x);
      for (const Edge& edge : n.edges) {
        if (ctx.role_matches(0, edge.role, e.role.inverse, e.role.id)) consider(edge.node);
      }
      for (const Edge& edge : n.in_edges) {
        if (ctx.role_matches(1, edge.role, e.role.inverse, e.role.id)) consider(edge.node);
      }
    }
    // Marks between nodes that existed before would assert distinctness the
    // label does not imply; only fresh successors are marked.
    const std::optional<std::vector<NodeId>> found = DistinctCliqueSearch(ctx, witnesses, e.n).run();
    if (!found) {
      // Cut: fresh nodes beside a set of kept witnesses that is not the
      // largest would be one too many. The node stays dirty, and the bound
      // check ends the search undecided.
      ctx.mark_dirty(x);
      return true;
    }
    const std::vector<NodeId>& kept = *found;
    if (kept.size() >= e.n) continue;
    // The marks rest on the label and on what made the kept witnesses count:
    // without a kept witness, the rule would have made one more fresh node.
    DepSet marks = e.deps;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      marks.join(witness_deps(ctx, x, e.role, kept[i], e.filler));
      for (std::size_t j = 0; j < i; ++j) marks.join(ctx.node(kept[i]).distinct_deps_with(kept[j]));
    }
    // Every fresh node is marked apart from the kept witnesses and from each other.
    const std::uint64_t fresh_count = e.n - kept.size();
    ctx.distinct_marks += fresh_count * (fresh_count - 1) / 2 + fresh_count * kept.size();
    if (ctx.distinct_marks_spent()) {
      // Not made: the node stays dirty, and the bound check ends the search undecided.
      ctx.mark_dirty(x);
      return true;
    }
    std::vector<NodeId> fresh;
    for (std::size_t i = kept.size(); i < e.n; ++i) fresh.push_back(create_successor(ctx, x, e.role, e.filler, e.deps));
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      for (NodeId w : kept) ctx.mark_fresh_distinct(w, fresh[i], marks);
      for (std::size_t j = 0; j < i; ++j) ctx.mark_fresh_distinct(fresh[j], fresh[i], marks);
    }
    changed = true;
  }
  return changed;
}

}  // namespace kelmon::completion
