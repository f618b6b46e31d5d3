// Universals over roles a chain lies below, walked along their automata
// state by state (chain_automata.h).
#include <algorithm>
#include <span>

#include "common/invariant.h"
#include "core/one_edge_clause.h"
#include "tableau/completion/internal/pending.h"
#include "tableau/completion/rules.h"

namespace kelmon::completion {

using internal::PendingLabel;

// Applies universals over roles that have an automaton by walking that automaton state by state
// along a node's edges. apply_chain_state_rule collects the walks that start or resume at a node:
// unguarded records, ∀ labels, guarded records keyed by the node's atomic labels, and atomic
// labels that stand for automaton states. walk then puts the next state's concept on each
// neighbour reached by a step, and puts the filler on the node itself at a final state.
// state_concept gives each (directed role, filler, state) one fresh atomic class in
// ctx.chain_states, so a later visit can resume from it. chain_entry caches each directed role's
// entry there.
const ChainAutomata::Entry* chain_entry(TableauContext& ctx, Role r) {
  if (ctx.chain_automata == nullptr) return nullptr;
  auto [it, fresh] = ctx.chain_states.entries.try_emplace(directed_key(r), nullptr);
  if (fresh) it.value() = &ctx.chain_automata->entry(r);
  return it->second;
}

namespace {

// The steps leaving q; they are sorted by their first state.
std::span<const RoleAutomaton::Step> steps_from(const RoleAutomaton& a, std::uint32_t q) {
  const auto by_from = [](const RoleAutomaton::Step& s, std::uint32_t p) { return s.from < p; };
  // Steps are sorted by from, so two lower bounds give the run for q: with froms 0,0,1,2 and q=1,
  // the range holds only the third step.
  const auto first = std::lower_bound(a.steps.begin(), a.steps.end(), q, by_from);
  const auto last = std::lower_bound(first, a.steps.end(), q + 1, by_from);
  return {first, last};
}

// State q of (r, filler): ∀r.filler at the start, the filler itself at an end
// no step leaves, else the state's own class.
ConceptId state_concept(TableauContext& ctx, Role r, ConceptId filler, const RoleAutomaton& a, std::uint32_t q) {
  if (q == 0) return ctx.pool->intern(All{filler, r});
  // A final state with no way out needs no class of its own, because the filler is all that
  // remains to place.
  if (a.final[q] && steps_from(a, q).empty()) return filler;
  ChainStates& states = ctx.chain_states;
  auto [it, fresh] = states.by_state.try_emplace({directed_key(r), filler.v, q}, ConceptId{});
  if (fresh) {
    // next_class starts high in ChainStates, and this check stops the counter from wrapping into
    // declared class ids.
    invariant(states.next_class != UINT32_MAX, "chain states: fresh class ids exhausted");
    const ClassId cls{states.next_class++};
    it->second = ctx.pool->intern(Atomic{cls});
    states.by_class.emplace(cls, ChainState{r, filler, q, &a});
  }
  return it->second;
}

struct Walk {
  Role role;
  ConceptId filler;
  const RoleAutomaton* automaton;
  std::uint32_t state;
  DepSet deps;
};

void walk(TableauContext& ctx, NodeId x, const Walk& w, std::vector<PendingLabel>& pending) {
  const RoleAutomaton& a = *w.automaton;
  for (const RoleAutomaton::Step& s : steps_from(a, w.state)) {
    std::optional<ConceptId> next;
    for_each_neighbour(ctx, x, s.label, [&](NodeId y, const DepSet& edge_deps) {
      // The concept is made only when a neighbour exists, so a step that matches no edge creates
      // no class.
      if (!next) next = state_concept(ctx, w.role, w.filler, a, s.to);
      // The label depends on both the walk's deps and the edge's deps, so a clash it causes leads
      // back to either.
      pending.push_back({y, *next, DepSet::union_of(w.deps, edge_deps)});
    });
  }
  // The filler goes on x only at a final state other than the start.
  if (w.state != 0 && a.final[w.state]) pending.push_back({x, w.filler, w.deps});
}

}  // namespace

bool apply_chain_state_rule(TableauContext& ctx, NodeId x) {
  if (ctx.chain_automata == nullptr) return false;
  std::vector<Walk> walks;
  const auto start = [&](Role r, ConceptId filler, const DepSet& deps) {
    const ChainAutomata::Entry* e = chain_entry(ctx, r);
    if (e->automaton) walks.push_back({r, filler, &*e->automaton, 0, deps});
  };
  for (const RoleRule& record : ctx.chain_automata->unguarded_records()) start(record.role, record.filler, DepSet{});
  const auto& guarded = ctx.chain_automata->guarded_records();
  {
    const GraphNode& n = ctx.node(x);
    for (std::size_t i = 0; i < n.labels.size(); ++i) {
      const Concept& c = ctx.concept_of(n.labels[i]);
      if (const All* u = std::get_if<All>(&c)) {
        start(u->role, u->filler, n.label_deps[i]);
        continue;
      }
      const Atomic* at = std::get_if<Atomic>(&c);
      if (at == nullptr) continue;
      // A chain-state class resumes its stored walk and is never looked up among the guarded
      // records.
      if (auto s = ctx.chain_states.by_class.find(at->cls); s != ctx.chain_states.by_class.end()) {
        const ChainState& q = s->second;
        walks.push_back({q.role, q.filler, q.automaton, q.state, n.label_deps[i]});
      } else if (auto g = guarded.find(at->cls); g != guarded.end()) {
        for (const RoleRule& record : g->second) start(record.role, record.filler, n.label_deps[i]);
      }
    }
  }
  if (walks.empty()) return false;
  std::vector<PendingLabel> pending;
  // Labels are gathered first and applied only after every walk is built, so the walks read x's
  // labels and edges unchanged.
  for (const Walk& w : walks) walk(ctx, x, w, pending);
  return internal::apply_labels(ctx, pending);
}

}  // namespace kelmon::completion
