#include "tableau/completion/search.h"

#include <algorithm>
#include <cstdio>
#include <cstdarg>
#include <span>
#include <string>

#include "common/invariant.h"
#include "common/memory_budget.h"
#include "common/stack_guard.h"
#include "core/data/key_witness.h"
#include "tableau/completion/rules.h"

namespace kelmon::completion {
namespace {

constexpr std::uint64_t kSaturationIterations = 4096;

// One whole line to standard error, when tracing is on.
__attribute__((format(printf, 2, 3))) void trace(const TableauContext& ctx, const char* format, ...) {
  if (!ctx.options.trace) return;
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fputs(line, stderr);
}

void trace_cut(const TableauContext& ctx) { trace(ctx, "# trace search depth=0_or_deadline\n"); }

using ull = unsigned long long;

std::uint64_t node_limit(const TableauContext& ctx) {
  const std::uint64_t limit = ctx.options.max_nodes;
  return limit == 0 ? UINT64_MAX : limit;
}

// The rule order of a pass; the checks before each rule come from the caller.
using NodeRule = bool (*)(TableauContext&, NodeId);
constexpr NodeRule kCheckedRules[] = {
    apply_global_rule,         apply_and_rule,         apply_unfold_rule,       apply_nominal_unfold_rule,
    apply_all_rule,            apply_absorbed_all_rule, apply_chain_state_rule, apply_role_chain_rule,
    apply_self_rule,           apply_role_disjointness_rule, apply_some_rule,
};
constexpr NodeRule kFinalRules[] = {apply_min_rule, apply_max_rule, apply_nominal_merge_rule};

enum class Bound { None, NodeLimit, Deadline };

// The clock is read on every 16th check only: a check runs before every rule
// at every node, and reading the clock would cost more than most rules.
bool deadline_due(TableauContext& ctx) {
  if (!ctx.deadline) return false;
  static thread_local std::uint32_t calls = 0;
  return (++calls & 15) == 0 && ctx.deadline_passed();
}

// The memory budget is asked on every 1024th check; it reads the kernel's
// figure at most once a millisecond.
bool memory_due() {
  static thread_local std::uint32_t calls = 0;
  return (++calls & 1023) == 0 && memory_budget_exceeded();
}

Bound check_bounds(TableauContext& ctx, std::uint64_t limit) {
  if (ctx.graph.size() > limit || memory_due() || ctx.budget_spent()) return Bound::NodeLimit;
  if (deadline_due(ctx)) return Bound::Deadline;
  return Bound::None;
}

SaturateOutcome bound_outcome(Bound b) {
  return {b == Bound::NodeLimit ? SaturateOutcome::Tag::NodeLimit : SaturateOutcome::Tag::Exhausted, 0, {}};
}

// One pass over the dirty nodes below the count taken at its start. A node
// left on a bound stays dirty: its rules did not all run.
Bound dirty_pass(TableauContext& ctx, std::uint64_t limit, bool& changed) {
  const std::size_t count = ctx.graph.size();
  const IdSet& dirty = ctx.graph.dirty_nodes;
  for (std::size_t next = dirty.next(0); next < count; next = dirty.next(next + 1)) {
    const auto x = static_cast<NodeId>(next);
    if (deadline_due(ctx)) return Bound::Deadline;
    const std::uint8_t bits = ctx.graph.dirty[x] & (kDirtyRules | kDirtyEdges);
    if (!bits) continue;
    ctx.clear_dirty(x, bits);
    // A merged node's labels and edges live on in its survivor; expanding it
    // again would grow successors from a node without edges.
    if (ctx.node(x).merged_into) continue;
    // A rule at x reads x's edges: its step costs one plus x's degree, so the
    // work budget ends a search over large cliques as soon as one over many
    // small nodes.
    const std::uint64_t step = 1 + ctx.node(x).edges.size() + ctx.node(x).in_edges.size();
    for (NodeRule rule : kCheckedRules) {
      if (Bound b = check_bounds(ctx, limit); b != Bound::None) {
        ctx.mark_dirty(x);
        return b;
      }
      // Only a changed edge nearby gives the role-chain rule work; only a
      // changed label (or edge) gives the others work.
      if (!(bits & (rule == apply_role_chain_rule ? kDirtyEdges : kDirtyRules))) continue;
      ctx.work += step;
      changed |= rule(ctx, x);
    }
    if (!(bits & kDirtyRules)) continue;
    if (Bound b = check_bounds(ctx, limit); b != Bound::None) {
      ctx.mark_dirty(x);
      return b;
    }
    ctx.work += step * std::size(kFinalRules);
    for (NodeRule rule : kFinalRules) changed |= rule(ctx, x);
  }
  return Bound::None;
}

// The disjunction rules read only the node's own labels: a node whose labels
// did not change since its last sweep has nothing to add.
Bound quiescent_sweep(TableauContext& ctx, std::uint64_t limit, bool& changed) {
  const std::size_t count = ctx.graph.size();
  const IdSet& dirty = ctx.graph.dirty_nodes;
  for (std::size_t next = dirty.next(0); next < count; next = dirty.next(next + 1)) {
    const auto x = static_cast<NodeId>(next);
    if (!(ctx.graph.dirty[x] & kDirtySweep)) continue;
    if (Bound b = check_bounds(ctx, limit); b != Bound::None) return b;
    ctx.clear_dirty(x, kDirtySweep);
    if (ctx.node(x).merged_into) continue;
    ctx.work += 2;
    changed |= apply_global_disjunction_rule(ctx, x);
    changed |= apply_deferred_disjunction_rule(ctx, x);
  }
  return Bound::None;
}

void mark_all_dirty(TableauContext& ctx) { ctx.mark_all_dirty(); }

// The clash check of the nodes changed since their last check; every other
// node was found clash-free and has not changed since.
std::optional<std::pair<NodeId, DepSet>> dirty_clash_scan(TableauContext& ctx) {
  const IdSet& dirty = ctx.graph.dirty_nodes;
  for (std::size_t next = dirty.next(0); next < ctx.graph.size(); next = dirty.next(next + 1)) {
    const auto x = static_cast<NodeId>(next);
    if (!(ctx.graph.dirty[x] & kDirtyClash)) continue;
    if (auto d = ctx.clash(x)) return std::pair{x, std::move(*d)};
    ctx.clear_dirty(x, kDirtyClash);
  }
  return std::nullopt;
}

// Applies rules until none applies to a dirty node. With `verify`, every node
// is rechecked first and the graph is complete only once a pass over every
// node found nothing to do: a rule may read a node another rule changed
// without marking it dirty (a blocker's labels, a distinct mark). `changed`
// tells whether any rule changed the graph.
SaturateOutcome saturate_graph(TableauContext& ctx, std::uint64_t max_iterations, bool verify, bool& changed_any) {
  if (verify) mark_all_dirty(ctx);
  const std::uint64_t limit = node_limit(ctx);
  // Only passes that neither created a node nor added a label count toward the
  // cap: a growing graph is bounded by the node limit and the deadline instead.
  std::uint64_t idle_passes = 0;
  // Whether every node was dirty at the start of the current pass.
  bool full_pass = verify;
  while (true) {
    if (idle_passes >= max_iterations) {
      ctx.bound_hit = true;
      return {SaturateOutcome::Tag::Exhausted, 0, {}};
    }
    if (ctx.deadline_passed()) return {SaturateOutcome::Tag::Exhausted, 0, {}};
    if (auto c = dirty_clash_scan(ctx)) return {SaturateOutcome::Tag::Clash, c->first, std::move(c->second)};
    const std::size_t nodes_before = ctx.graph.size();
    const std::uint64_t labels_before = ctx.labels_added;
    const bool this_pass_full = full_pass;
    full_pass = false;
    bool changed = false;
    if (Bound b = dirty_pass(ctx, limit, changed); b != Bound::None) return bound_outcome(b);
    if (!changed) {
      if (ctx.graph.size() == 0) break;
      if (Bound b = quiescent_sweep(ctx, limit, changed); b != Bound::None) return bound_outcome(b);
    }
    changed_any |= changed;
    if (!changed) {
      if (!verify || this_pass_full) break;
      mark_all_dirty(ctx);
      full_pass = true;
      continue;
    }
    if (ctx.graph.size() == nodes_before && ctx.labels_added == labels_before) ++idle_passes;
  }
  if (auto c = dirty_clash_scan(ctx)) return {SaturateOutcome::Tag::Clash, c->first, std::move(c->second)};
  // A rule that refused to expand past a budget leaves the graph short of a model.
  if (ctx.budget_spent()) return {SaturateOutcome::Tag::NodeLimit, 0, {}};
  return {SaturateOutcome::Tag::Complete, 0, {}};
}

}  // namespace

bool is_negative_literal(const ConceptPool& pool, ConceptId concept_id) {
  // Explicit stack: And operands may nest.
  std::vector<ConceptId> stack{concept_id};
  while (!stack.empty()) {
    const Concept& c = pool.get(stack.back());
    stack.pop_back();
    if (std::holds_alternative<Not>(c)) continue;
    const And* a = std::get_if<And>(&c);
    if (!a) return false;
    stack.insert(stack.end(), a->members.begin(), a->members.end());
  }
  return true;
}

std::optional<std::pair<NodeId, DepSet>> clash_scan(const TableauContext& ctx) {
  for (NodeId x = 0; x < ctx.graph.size(); ++x) {
    if (auto d = ctx.clash(x)) return std::pair{x, std::move(*d)};
  }
  return std::nullopt;
}

SaturateOutcome saturate(TableauContext& ctx, std::uint64_t max_iterations) {
  bool changed = false;
  return saturate_graph(ctx, max_iterations, true, changed);
}

namespace {

std::uint32_t open_branch(TableauContext& ctx) {
  const std::uint32_t id = ctx.branch_counter;
  invariant(id != UINT32_MAX, "TableauContext: branch id counter overflowed u32 — pathological search tree");
  ++ctx.branch_counter;
  ctx.branch_stack.push_back(id);
  return id;
}

// The option loop shared by disjunction and merge choices. `apply` adds
// option i under the option's DepSet; `learn` is told about a failed option.
// `whole` is what makes the options all there are, beyond `deps`: a clash in
// every option rests on it too.
template <class Apply, class Learn>
SearchOutcome run_options(TableauContext& ctx, std::uint64_t depth, std::uint32_t id, std::size_t count,
                          const DepSet& deps, const DepSet& whole, Apply apply, Learn learn) {
  DepSet acc = whole;
  bool saw_no_verdict = false;
  std::optional<SearchOutcome> decision;
  for (std::size_t i = 0; i < count && !decision; ++i) {
    const std::uint64_t cp = ctx.checkpoint();
    DepSet option_deps = deps;
    option_deps.insert(id);
    apply(i, option_deps);
    // Each nested choice recurses; past the thread's stack the search goes on
    // on fresh segments, so only the depth bound ends a deep search.
    SearchOutcome r = SearchOutcome::no_verdict();
    with_stack_guard([&] { r = search(ctx, depth - 1); });
    bool go_on = false;
    switch (r.tag) {
      case SearchOutcome::Tag::Sat:
        decision = r;
        break;
      case SearchOutcome::Tag::NoVerdict:
        ctx.rollback(cp);
        saw_no_verdict = true;
        go_on = true;
        break;
      case SearchOutcome::Tag::NodeLimit:
        ctx.rollback(cp);
        decision = r;
        break;
      case SearchOutcome::Tag::Clash:
        ctx.rollback(cp);
        if (r.deps.empty() || !r.deps.contains(id)) {
          decision = r;  // this choice played no part: jump back past it
        } else {
          for (std::uint32_t d : r.deps) {
            if (d != id) acc.insert(d);
          }
          learn(i);
          go_on = true;
        }
        break;
    }
    if (ctx.abandon_state != EarlyAbandon::Off) {
      ++ctx.trials;
      if (r.tag != SearchOutcome::Tag::NoVerdict) {
        ++ctx.definite;
        ctx.stall_run = 0;
      }
      if (go_on && ctx.abandon_state == EarlyAbandon::Abandoned) decision = SearchOutcome::no_verdict();
    }
    if (go_on && ctx.values_unsettled) decision = SearchOutcome::no_verdict();
  }
  ctx.branch_stack.pop_back();
  if (decision) return *decision;
  return saw_no_verdict ? SearchOutcome::no_verdict() : SearchOutcome::clash(std::move(acc));
}

struct DataBound {
  RoleId role;
  const DKeyValue* key;
  bool negated;  // ∀R.¬K
};

// ∀R.K or ∀R.¬K over a data range, as a bound on R's values.
std::optional<DataBound> data_bound(const TableauContext& ctx, const Concept& c) {
  const All* a = std::get_if<All>(&c);
  if (a == nullptr || a->role.inverse != 0) return std::nullopt;
  ConceptId filler = a->filler;
  bool negated = false;
  if (const Not* neg = std::get_if<Not>(&ctx.concept_of(filler))) filler = neg->operand, negated = true;
  const DKeyValue* key = ctx.data_range_of(filler);
  if (key == nullptr) return std::nullopt;
  return DataBound{a->role.id, key, negated};
}

// Whether adding the atom would leave one of the node's data roles fewer values
// than an at-least label of the node asks: the atom's told unfolding bounds the
// role's values (C ≡ P ⊓ ∀R.K) and the node's own all-values labels bound them
// too. Such an option clashes at once (Adult's ≥ 20 against Child's < 10 on a
// person's one age), so it goes last instead of being tried and undone.
bool leaves_too_few_values(const TableauContext& ctx, NodeId node, ConceptId atom) {
  if (ctx.data_ranges.empty() || ctx.absorbed == nullptr) return false;
  std::vector<DataBound> added;
  std::vector<ConceptId> stack{atom};
  std::vector<ConceptId> seen{atom};
  while (!stack.empty()) {
    const ConceptId c = stack.back();
    stack.pop_back();
    const Concept& k = ctx.concept_of(c);
    auto push = [&](ConceptId m) {
      if (std::find(seen.begin(), seen.end(), m) == seen.end()) seen.push_back(m), stack.push_back(m);
    };
    if (auto b = data_bound(ctx, k)) {
      added.push_back(*b);
    } else if (const And* a = std::get_if<And>(&k)) {
      for (ConceptId m : a->members) push(m);
    } else if (const Atomic* at = std::get_if<Atomic>(&k)) {
      ctx.absorbed->for_each_consequent(at->cls, push);
    }
  }
  if (added.empty()) return false;
  const GraphNode& n = ctx.node(node);
  std::vector<const DKeyValue*> inside, outside;
  for (const DataBound& extra : added) {
    // The node's bounds on the role, the atom's, and how many values it needs.
    inside.clear();
    outside.clear();
    std::uint32_t need = 0;
    for (ConceptId label : n.labels) {
      const Concept& k = ctx.concept_of(label);
      if (auto b = data_bound(ctx, k); b && b->role == extra.role) {
        (b->negated ? outside : inside).push_back(b->key);
        continue;
      }
      std::uint32_t count = 0;
      ConceptId filler;
      Role role;
      if (const Some* some = std::get_if<Some>(&k)) count = 1, filler = some->filler, role = some->role;
      else if (const Min* min = std::get_if<Min>(&k)) count = min->n, filler = min->filler, role = min->role;
      if (count == 0 || role.inverse != 0 || !std::holds_alternative<Top>(ctx.concept_of(filler))) continue;
      // A value reached through a sub-role is a value of the role too.
      bool counts = role.id == extra.role;
      if (!counts && ctx.role_hierarchy != nullptr && role.id.v < ctx.role_hierarchy->role_count()) {
        const auto supers = ctx.role_hierarchy->super_roles(role.id);
        counts = std::find(supers.begin(), supers.end(), extra.role) != supers.end();
      }
      if (counts) need = std::max(need, count);
    }
    if (need == 0) continue;
    for (const DataBound& b : added)
      if (b.role == extra.role) (b.negated ? outside : inside).push_back(b.key);
    if (fewer_key_values(inside, outside, need)) return true;
  }
  return false;
}

// Whether the atom's told unfolding puts a concept on every neighbour over a
// role: an at-most-0 restriction among its conjuncts and their unfoldings.
bool bounds_neighbours(const TableauContext& ctx, ConceptId atom) {
  if (ctx.absorbed == nullptr) return false;
  std::vector<ConceptId> stack{atom};
  std::vector<ConceptId> seen{atom};
  while (!stack.empty()) {
    const Concept& k = ctx.concept_of(stack.back());
    stack.pop_back();
    if (const Max* m = std::get_if<Max>(&k); m && m->n == 0) return true;
    auto push = [&](ConceptId m) {
      if (std::find(seen.begin(), seen.end(), m) == seen.end()) seen.push_back(m), stack.push_back(m);
    };
    if (const And* a = std::get_if<And>(&k)) {
      for (ConceptId m : a->members) push(m);
    } else if (const Atomic* at = std::get_if<Atomic>(&k)) {
      ctx.absorbed->for_each_consequent(at->cls, push);
    }
  }
  return false;
}

// Lower first: negative literals, atoms, other concepts, then options that
// grow successors (an atom defined by an at-least restriction as well: trying
// it first builds a tree of fresh nodes where the other option adds none;
// among those an atom whose unfolding also bounds the node's neighbours goes
// after the rest, since that bound reaches the successors and the parent
// alike), last the options that clash at once.
int option_rank(const TableauContext& ctx, NodeId node, ConceptId c) {
  const Concept& concept_id = ctx.concept_of(c);
  const GraphNode& n = ctx.node(node);
  int rank = 2;
  if (std::holds_alternative<Atomic>(concept_id) || std::holds_alternative<Nominal>(concept_id)) {
    auto it = ctx.complements.find(c);
    if (it != ctx.complements.end() && n.has_label(it->second)) return 5;
    if (std::holds_alternative<Atomic>(concept_id) && leaves_too_few_values(ctx, node, c)) return 5;
    rank = 1;
  } else if (const Not* neg = std::get_if<Not>(&concept_id)) {
    return n.has_label(neg->operand) ? 5 : 0;
  } else if (std::holds_alternative<And>(concept_id) && is_negative_literal(*ctx.pool, c)) {
    return 0;
  }
  if (!ctx.generates_successors(c)) return rank;
  return rank == 1 && bounds_neighbours(ctx, c) ? 4 : 3;
}

bool learnable(const Concept& c) {
  return std::holds_alternative<Atomic>(c) || std::holds_alternative<Nominal>(c) || std::holds_alternative<Self>(c) ||
         std::holds_alternative<Not>(c);
}

SearchOutcome branch_merge(TableauContext& ctx, std::uint64_t depth, const MergeChoice& choice) {
  const std::uint32_t id = open_branch(ctx);
  const std::size_t count = choice.options.size();
  return run_options(
      ctx, depth, id, count, DepSet{}, choice.whole,
      [&](std::size_t i, const DepSet& option_deps) {
        trace(ctx, "# trace branch depth=%llu my_id=%u pick=%zu/%zu disj=%u\n", ull(depth), id, i + 1, count,
              choice.label.v);
        const auto& option = choice.options[i];
        if (!ctx.merge_nodes(option.from, option.into, DepSet::union_of(option.deps, option_deps))) {
          // Marked distinct since the choice was found: this option is closed.
          const auto bottom = ctx.pool->bottom_id();
          DepSet why = DepSet::union_of(option.deps, option_deps);
          why.join(ctx.node(option.from).distinct_deps_with(option.into));
          if (bottom) ctx.add_label(choice.node, *bottom, why);
        }
      },
      [](std::size_t) {});
}

// The first disjunction of the node's labels that no label of it meets yet.
std::optional<ConceptId> open_disjunction_of(const TableauContext& ctx, const GraphNode& n) {
  for (ConceptId label : n.labels) {
    const Or* u = std::get_if<Or>(&ctx.concept_of(label));
    if (u && std::none_of(u->members.begin(), u->members.end(), [&](ConceptId m) { return n.has_label(m); }))
      return label;
  }
  return std::nullopt;
}

// The first pending disjunction, preferring one with a nominal operand when asked.
// Only the nodes on the open-disjunction worklist are looked at, in ascending
// order as a scan of every node would; a node found with none open leaves it.
std::optional<std::pair<NodeId, ConceptId>> find_disjunction(TableauContext& ctx) {
  invariant(ctx.graph.size() <= UINT32_MAX, "node count exceeds u32");
  const bool nominal_first = ctx.options.nominal_first;
  std::optional<std::pair<NodeId, ConceptId>> first;
  IdSet& open_nodes = ctx.graph.open_or_nodes;
  for (std::size_t next = open_nodes.next(0); next < ctx.graph.size(); next = open_nodes.next(next + 1)) {
    const auto x = static_cast<NodeId>(next);
    const GraphNode& n = ctx.node(x);
    if (n.merged_into) {
      open_nodes.erase(x);
      continue;
    }
    bool open = false;
    for (ConceptId label : n.labels) {
      const Or* u = std::get_if<Or>(&ctx.concept_of(label));
      if (!u) continue;
      if (std::any_of(u->members.begin(), u->members.end(), [&](ConceptId m) { return n.has_label(m); })) continue;
      open = true;
      if (ctx.indirectly_blocked(x)) break;
      if (!nominal_first) return std::pair{x, label};
      if (!first) first = std::pair{x, label};
      if (std::any_of(u->members.begin(), u->members.end(),
                      [&](ConceptId m) { return std::holds_alternative<Nominal>(ctx.concept_of(m)); }))
        return std::pair{x, label};
    }
    if (!open) open_nodes.erase(x);
  }
  return first;
}

// A pending disjunction of the node the last choice labelled.
std::optional<std::pair<NodeId, ConceptId>> find_focus_disjunction(TableauContext& ctx) {
  const NodeId x = ctx.focus_node;
  if (ctx.options.nominal_first || x >= ctx.graph.size() || !ctx.graph.open_or_nodes.contains(x)) return std::nullopt;
  const GraphNode& n = ctx.node(x);
  if (n.merged_into) return std::nullopt;
  const std::optional<ConceptId> label = open_disjunction_of(ctx, n);
  if (!label || ctx.indirectly_blocked(x)) return std::nullopt;
  return std::pair{x, *label};
}

struct ChooseChoice {
  NodeId node;
  ConceptId filler;
  ConceptId complement;
  // Under an at-most-0 label the filler clashes at once: the complement is
  // no choice, it holds for the reasons of the label and the edge.
  std::optional<DepSet> forced;
};

// The first open neighbour of an at-most label, or the first filler without a known complement.
// Only the nodes on the choose worklist are looked at, in ascending order as
// a scan of every holder would; a node found with nothing open leaves it.
std::optional<ChooseChoice> find_choose_known(TableauContext& ctx, std::optional<ConceptId>& unknown) {
  IdSet& holders = ctx.graph.choose_nodes;
  for (std::size_t next = holders.next(0); next < ctx.graph.size(); next = holders.next(next + 1)) {
    const auto x = static_cast<NodeId>(next);
    const GraphNode& n = ctx.node(x);
    // Only a node with an at-most label has a choice to make.
    if (n.merged_into || !ctx.graph.at_most_nodes.contains(x)) {
      holders.erase(x);
      continue;
    }
    ++ctx.choose_visits;
    // A blocked node stays: its block may go.
    bool kept = false;
    for (ConceptId label : n.labels) {
      const Max* m = std::get_if<Max>(&ctx.concept_of(label));
      // Every neighbour is a ⊤-neighbour: nothing to choose.
      if (!m || std::holds_alternative<Top>(ctx.concept_of(m->filler))) continue;
      auto k = ctx.complements.find(m->filler);
      if (k == ctx.complements.end()) {
        unknown = m->filler;
        return std::nullopt;
      }
      auto open = [&](NodeId y) { return !ctx.node(y).has_label(m->filler) && !ctx.node(y).has_label(k->second); };
      if (ctx.indirectly_blocked(x)) {
        kept = true;
        break;
      }
      auto choice = [&](NodeId y, const DepSet& edge_deps) {
        ChooseChoice c{y, m->filler, k->second, std::nullopt};
        if (m->n == 0) c.forced = DepSet::union_of(n.label_deps[*n.label_position(label)], edge_deps);
        return c;
      };
      for (std::size_t i = 0; i < n.edges.size(); ++i) {
        const Edge& e = n.edges[i];
        if (ctx.role_matches(0, e.role, m->role.inverse, m->role.id) && open(e.node))
          return choice(e.node, n.edge_deps[i]);
      }
      for (std::size_t i = 0; i < n.in_edges.size(); ++i) {
        const Edge& e = n.in_edges[i];
        if (ctx.role_matches(1, e.role, m->role.inverse, m->role.id) && open(e.node))
          return choice(e.node, n.in_edge_deps[i]);
      }
    }
    if (!kept) holders.erase(x);
  }
  return std::nullopt;
}

// A filler whose complement is not known yet (the query's own concepts or an
// asserted one came after the pool was read): its neighbours must still be
// split on it, so the complement is made here and the scan starts over (the
// pool may move as it grows).
std::optional<ChooseChoice> find_choose(TableauContext& ctx) {
  while (true) {
    std::optional<ConceptId> unknown;
    std::optional<ChooseChoice> found = find_choose_known(ctx, unknown);
    if (!unknown) return found;
    ctx.set_complement(*unknown, ctx.pool->nnf_not(*unknown));
  }
}

}  // namespace

SearchOutcome branch(TableauContext& ctx, std::uint64_t depth, NodeId node, const std::vector<ConceptId>& options,
                     const DepSet& deps) {
  const std::uint32_t id = open_branch(ctx);
  std::vector<std::size_t> order(options.size());
  std::vector<int> ranks(options.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    order[i] = i;
    ranks[i] = option_rank(ctx, node, options[i]);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
  std::vector<ConceptId> learned;
  return run_options(
      ctx, depth, id, order.size(), deps, DepSet{},
      [&](std::size_t i, const DepSet& option_deps) {
        const ConceptId c = options[order[i]];
        trace(ctx, "# trace branch depth=%llu my_id=%u pick=%zu/%zu disj=%u\n", ull(depth), id, i + 1, order.size(),
              c.v);
        for (ConceptId l : learned) ctx.add_label(node, l, option_deps);
        ctx.add_label(node, c, option_deps);
        ctx.focus_node = node;
      },
      [&](std::size_t i) {
        const ConceptId c = options[order[i]];
        auto k = ctx.complements.find(c);
        if (k != ctx.complements.end() && learnable(ctx.concept_of(k->second))) learned.push_back(k->second);
      });
}

namespace {

// A chain other than transitivity stores edges that reach past a blocked
// node into the copy of its blocker's subtree it stands for; a universal over
// a role above the chain is carried along those paths by its automaton's
// states (chain_state_rules.cpp). One whose role has no automaton (the
// inclusions are not regular there, or the test has none) is carried by
// nothing: a complete graph with a blocked node and such a universal then
// says nothing.
bool chain_edges_past_blocked(TableauContext& ctx) {
  std::vector<Role> implied;
  // A chain whose role lies below both its links is transitivity, which ∀⁺ carries.
  for (const RoleChain& c : ctx.role_chains)
    if (!ctx.role_matches(c.implied.inverse, c.implied.id, c.first.inverse, c.first.id) ||
        !ctx.role_matches(c.implied.inverse, c.implied.id, c.second.inverse, c.second.id))
      implied.push_back(c.implied);
  if (implied.empty()) return false;
  bool blocked = false;
  for (NodeId n = 0; n < ctx.graph.size() && !blocked; ++n) blocked = ctx.directly_blocked(n);
  if (!blocked) return false;
  // Read either way: a universal over r⁻ walks the same edges backwards.
  const auto uncarried = [&](Role r) {
    const bool reads = std::any_of(implied.begin(), implied.end(), [&](Role c) {
      return ctx.role_matches(0, c.id, r.inverse, r.id) || ctx.role_matches(1, c.id, r.inverse, r.id);
    });
    if (!reads) return false;
    const ChainAutomata::Entry* e = chain_entry(ctx, r);
    return e == nullptr || !e->chained || !e->automaton;
  };
  if (ctx.absorbed != nullptr)
    for (const RoleRule& record : ctx.absorbed->all_records)
      if (uncarried(record.role)) return true;
  for (NodeId n = 0; n < ctx.graph.size(); ++n)
    for (const ConceptId label : ctx.node(n).labels)
      if (const All* a = std::get_if<All>(&ctx.concept_of(label)); a != nullptr && uncarried(a->role)) return true;
  return false;
}

// An at-least over data values no key names (≥n R.⊤, ∃R.¬K) grows value
// successors the at-most keys ≤m S.K of their node (R ⊑ S) never count: the
// clash check weighs one such at-least against one at-most key on the labels.
// A complete graph settles the rest when each such at-least takes its values
// from keyed at-leasts' values that fit it, or else from values outside every
// K whose at-most the values could exceed, either
//  - fresh values: the model then holds the at-leasts' own values, which no
//    binding ≤m S.⊤ may cap (its merges counted the successors only); or
//  - its successors' values, each one a keyed at-least does not account for
//    lying outside those K: the model holds the graph's values, so long as
//    no ≤m S.⊤ is exceeded by them and the keyed at-leasts' other values.
// Otherwise its values may be ones the counts never added up, and the graph
// says nothing.
bool unkeyed_value_counts(const TableauContext& ctx) {
  if (ctx.data_ranges.empty() || ctx.data_roles == nullptr) return false;
  struct Count {
    RoleId role;
    const DKeyValue* key;  // null: ⊤ (at-most) or no key (at-least)
    std::uint32_t count;
    ConceptId filler;
  };
  std::vector<Count> at_most, keyed, unkeyed;
  std::vector<const DKeyValue*> inside, outside, probe;
  std::vector<bool> used;
  std::vector<NodeId> lent;
  for (NodeId x = 0; x < ctx.graph.size(); ++x) {
    const GraphNode& n = ctx.node(x);
    if (n.merged_into) continue;
    at_most.clear(), keyed.clear(), unkeyed.clear();
    for (const ConceptId label : n.labels) {
      const Concept& c = ctx.concept_of(label);
      std::optional<Role> role;
      ConceptId filler{};
      std::uint32_t count = 0;
      bool most = false;
      if (const Some* s = std::get_if<Some>(&c)) role = s->role, filler = s->filler, count = 1;
      if (const Min* m = std::get_if<Min>(&c)) role = m->role, filler = m->filler, count = m->n;
      if (const Max* m = std::get_if<Max>(&c)) role = m->role, filler = m->filler, count = m->n, most = true;
      if (!role || role->inverse != 0 || (count == 0 && !most)) continue;
      const DKeyValue* key = ctx.data_range_of(filler);
      if (most) {
        if (count != 0 && (key || std::holds_alternative<Top>(ctx.concept_of(filler))))
          at_most.push_back({role->id, key, count, filler});
      } else {
        (key ? keyed : unkeyed).push_back({role->id, key, count, filler});
      }
    }
    if (at_most.empty() || unkeyed.empty()) continue;
    // The values a model needs through a role at most: each at-least's own
    // (fresh values), or the graph's: one per value successor, and the rest
    // of each keyed at-least, whose first value has one.
    auto needed = [&](RoleId role) {
      std::uint64_t sum = 0;
      for (const std::vector<Count>* list : {&keyed, &unkeyed})
        for (const Count& c : *list) sum += ctx.role_matches(0, c.role, 0, role) ? c.count : 0;
      return sum;
    };
    auto needed_in_graph = [&](RoleId role) {
      std::uint64_t sum = 0;
      for (const Edge& e : n.edges)
        sum += !ctx.node(e.node).merged_into && ctx.is_data_value_node(e.node) && ctx.role_matches(0, e.role, 0, role);
      for (const Count& c : keyed) sum += ctx.role_matches(0, c.role, 0, role) ? c.count - 1 : 0;
      return sum;
    };
    for (const Count& least : unkeyed) {
      const bool any = std::holds_alternative<Top>(ctx.concept_of(least.filler));
      const Not* neg = std::get_if<Not>(&ctx.concept_of(least.filler));
      const DKeyValue* excluded = neg != nullptr ? ctx.data_range_of(neg->operand) : nullptr;
      auto witnesses = [&](const Edge& e) {
        const GraphNode& y = ctx.node(e.node);
        return !y.merged_into && y.parent == x && ctx.is_data_value_node(e.node) &&
               ctx.role_matches(0, e.role, 0, least.role) && (any || y.has_label(least.filler));
      };
      // A witness that carries a keyed at-least's filler may be that at-least's
      // value: it serves both. Each keyed at-least lends one witness at most.
      std::uint32_t shared = 0;
      used.assign(keyed.size(), false);
      lent.clear();
      bool witnessed = false;
      for (const Edge& e : n.edges) {
        if (!witnesses(e)) continue;
        witnessed = true;
        const GraphNode& y = ctx.node(e.node);
        for (std::size_t k = 0; k < keyed.size(); ++k) {
          if (used[k] || !ctx.role_matches(0, e.role, 0, keyed[k].role) || !y.has_label(keyed[k].filler)) continue;
          used[k] = true;
          lent.push_back(e.node);
          ++shared;
          break;
        }
      }
      if (!witnessed) continue;  // blocked: its blocker's values stand for its own
      // Or all the values of a keyed at-least below its role fit it.
      std::uint32_t fitting = 0;
      for (const Count& k : keyed) {
        if (k.count <= fitting || !ctx.role_matches(0, k.role, 0, least.role)) continue;
        if (excluded != nullptr) {
          probe.assign({k.key, excluded});
          if (!fewer_key_values(probe, {}, 1)) continue;
        } else if (!any) {
          continue;
        }
        fitting = k.count;
      }
      if (std::max(shared, fitting) >= least.count) continue;
      bool top_binds = false, top_binds_in_graph = false;
      for (const Count& most : at_most) {
        if (most.key != nullptr || !ctx.role_matches(0, least.role, 0, most.role)) continue;
        top_binds |= needed(most.role) > most.count;
        top_binds_in_graph |= needed_in_graph(most.role) > most.count;
      }
      bool some_apart = false, each_apart = !top_binds_in_graph;
      for (const Edge& e : n.edges) {
        if (!witnesses(e)) continue;
        const GraphNode& y = ctx.node(e.node);
        // The bounds the witness carries: the role's and its own filler's.
        inside.clear();
        outside.clear();
        for (const ConceptId l : y.labels) {
          if (const Not* no = std::get_if<Not>(&ctx.concept_of(l))) {
            if (const DKeyValue* k = ctx.data_range_of(no->operand)) outside.push_back(k);
          } else if (const DKeyValue* k = ctx.data_range_of(l)) {
            inside.push_back(k);
          }
        }
        const std::size_t own = outside.size();
        // Outside every K that may hold its values and whose at-most the
        // values counted one way or the other could exceed: n of them, apart
        // from each other and from what it shares.
        auto apart = [&](auto count_of) {
          outside.resize(own);
          for (const Count& most : at_most) {
            if (most.key == nullptr || !ctx.role_matches(0, e.role, 0, most.role) || count_of(most.role) <= most.count)
              continue;
            probe.assign(inside.begin(), inside.end());
            probe.push_back(most.key);
            if (fewer_key_values(probe, std::span(outside.data(), own), 1)) continue;  // none lies in K
            outside.push_back(most.key);
          }
          return outside.size() == own || enough_key_values(inside, outside, least.count);
        };
        some_apart = some_apart || (!top_binds && apart(needed));
        each_apart = each_apart && (apart(needed_in_graph) || std::find(lent.begin(), lent.end(), e.node) != lent.end());
      }
      if (!some_apart && !each_apart) return true;
    }
  }
  return false;
}

}  // namespace

SearchOutcome search(TableauContext& ctx, std::uint64_t depth) {
  if (depth == 0) {
    if (ctx.abandon_state != EarlyAbandon::Off) {
      ++ctx.stall_run;
      ++ctx.depth0_cuts;
      ctx.max_stall_run = std::max(ctx.max_stall_run, ctx.stall_run);
      if (ctx.abandon_limit - 1 < ctx.depth0_cuts) ctx.abandon_state = EarlyAbandon::Abandoned;
    }
    ctx.bound_hit = true;
    trace_cut(ctx);
    return SearchOutcome::no_verdict();
  }
  if (ctx.deadline_passed()) {
    trace_cut(ctx);
    return SearchOutcome::no_verdict();
  }
  if (ctx.abandon_state == EarlyAbandon::Abandoned || ctx.values_unsettled) {
    trace_cut(ctx);
    return SearchOutcome::no_verdict();
  }
  // Each step saturates only what changed since the last; the full recheck
  // of every node runs once, before the graph is reported complete.
  bool verify = false;
  while (true) {
    bool changed = false;
    SaturateOutcome s = saturate_graph(ctx, kSaturationIterations, verify, changed);
    switch (s.tag) {
      case SaturateOutcome::Tag::Clash:
        trace(ctx, "# trace search depth=%llu clash=immediate deps=%zu\n", ull(depth), s.deps.size());
        return SearchOutcome::clash(std::move(s.deps));
      case SaturateOutcome::Tag::Exhausted:
        return SearchOutcome::no_verdict();
      case SaturateOutcome::Tag::NodeLimit:
        return SearchOutcome::node_limit();
      case SaturateOutcome::Tag::Complete:
        break;
    }
    // Merges first: a merge choice settles which nodes are one before their
    // disjunctions are decided apart.
    if (auto m = find_merge_choice(ctx)) return branch_merge(ctx, depth, *m);
    // Then the at-most neighbours' splits: a node's label is whole only once
    // its neighbours' at-most labels have split it, and blocking compares
    // whole labels. Left until every disjunction is decided, the split never
    // comes while fresh nodes keep bringing new disjunctions, so no node
    // equals an older one and the tree grows on; and a split about an early
    // node that clashes late throws away every choice made after its own.
    //
    // Before those, the rest of the choices of the node the last choice
    // labelled: its successors wait until they are made, so a clash the last
    // choice leads to below it (a universal it brought meeting a successor an
    // at-least of the node makes) is met now, not after the choices of every
    // other node, which a jump back to it would throw away.
    std::optional<std::pair<NodeId, ConceptId>> d = find_focus_disjunction(ctx);
    if (!d) {
      if (auto c = find_choose(ctx)) {
        if (c->forced) {
          ctx.add_label(c->node, c->complement, *c->forced);
          continue;
        }
        trace(ctx, "# trace search depth=%llu choose node=%u graph_nodes=%zu\n", ull(depth), c->node,
              ctx.graph.size());
        return branch(ctx, depth, c->node, {c->filler, c->complement}, DepSet{});
      }
      d = find_disjunction(ctx);
    }
    if (d) {
      const auto [node, label] = *d;
      const std::vector<ConceptId> operands = std::get<Or>(ctx.concept_of(label)).members;
      trace(ctx, "# trace search depth=%llu disj node=%u options=%zu graph_nodes=%zu\n", ull(depth), node,
            operands.size(), ctx.graph.size());
      const DepSet deps = ctx.node(node).label_deps[*ctx.node(node).label_position(label)];
      return branch(ctx, depth, node, operands, deps);
    }
    if (verify) break;
    verify = true;
  }
  if (chain_edges_past_blocked(ctx)) {
    trace(ctx, "# trace search depth=%llu chain past blocked graph_nodes=%zu\n", ull(depth), ctx.graph.size());
    // Undecided. The other branches are still tried, since backjumping
    // past them may yet prove a clash, but only so many: each of them may
    // end the same way, and trying every one takes exponential time.
    constexpr std::uint64_t kChainUndecidedLeaves = 64;
    ctx.bound_hit = true;
    if (++ctx.chain_undecided_leaves >= kChainUndecidedLeaves) ctx.abandon_state = EarlyAbandon::Abandoned;
    return SearchOutcome::no_verdict();
  }
  if (unkeyed_value_counts(ctx)) {
    trace(ctx, "# trace search depth=%llu unkeyed value counts graph_nodes=%zu\n", ull(depth), ctx.graph.size());
    // Undecided, and the search ends here (a deepening pass: the next starts
    // anew): the other branches may each end the same way, and trying them
    // all takes exponential time.
    ctx.bound_hit = true;
    ctx.values_unsettled = true;
    return SearchOutcome::no_verdict();
  }
  trace(ctx, "# trace search depth=%llu sat graph_nodes=%zu\n", ull(depth), ctx.graph.size());
  return SearchOutcome::sat();
}

}  // namespace kelmon::completion
