#include "core/role_automata.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "core/one_edge_clause.h"

namespace kelmon {

// A nondeterministic automaton over directed roles; state 0 starts, state 1
// ends, an absent label is an empty move.
struct RoleAutomata::Nfa {
  struct Move {
    std::uint32_t from;
    std::optional<Role> label;
    std::uint32_t to;
  };
  std::uint32_t states = 2;
  std::vector<Move> moves;

  // A's states after ours, entered from p by an empty move and left to q.
  void embed(const Nfa& a, std::uint32_t p, std::uint32_t q) {
    const std::uint32_t base = states;
    states += a.states;
    for (const Move& m : a.moves) moves.push_back({m.from + base, m.label, m.to + base});
    moves.push_back({p, std::nullopt, base});
    moves.push_back({base + 1, std::nullopt, q});
  }
};

namespace {

// Beyond this many states an automaton is given up.
constexpr std::uint32_t kMaxStates = 4096;

template <class Nfa>
RoleAutomaton without_empty_moves(const Nfa& a) {
  std::vector<std::vector<std::uint32_t>> empty(a.states);
  for (const auto& m : a.moves)
    if (!m.label) empty[m.from].push_back(m.to);
  // closure[p]: the states p reaches by empty moves, p included.
  std::vector<std::vector<std::uint32_t>> closure(a.states);
  for (std::uint32_t p = 0; p < a.states; ++p) {
    std::vector<bool> seen(a.states, false);
    std::vector<std::uint32_t> stack{p};
    seen[p] = true;
    while (!stack.empty()) {
      const std::uint32_t q = stack.back();
      stack.pop_back();
      closure[p].push_back(q);
      for (std::uint32_t n : empty[q])
        if (!seen[n]) seen[n] = true, stack.push_back(n);
    }
  }
  std::vector<std::vector<std::pair<Role, std::uint32_t>>> labelled(a.states);
  for (const auto& m : a.moves)
    if (m.label) labelled[m.from].emplace_back(*m.label, m.to);
  // Renumbered in the order the start reaches them, the start first.
  std::vector<std::int64_t> number(a.states, -1);
  std::vector<std::uint32_t> order{0};
  number[0] = 0;
  std::set<std::tuple<std::uint32_t, Role, std::uint32_t>> steps;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::uint32_t p = order[k];
    for (std::uint32_t c : closure[p])
      for (const auto& [label, to] : labelled[c]) {
        if (number[to] < 0) {
          number[to] = static_cast<std::int64_t>(order.size());
          order.push_back(to);
        }
        steps.insert({static_cast<std::uint32_t>(number[p]), label, static_cast<std::uint32_t>(number[to])});
      }
  }
  RoleAutomaton out;
  out.states = static_cast<std::uint32_t>(order.size());
  out.final.assign(out.states, false);
  for (std::size_t k = 0; k < order.size(); ++k)
    out.final[k] = std::find(closure[order[k]].begin(), closure[order[k]].end(), 1u) != closure[order[k]].end();
  for (const auto& [from, label, to] : steps) out.steps.push_back({from, label, to});
  return out;
}

}  // namespace

RoleAutomata::RoleAutomata(const InternalOntology& ontology) : hierarchy_(build_directed_role_hierarchy(ontology)) {
  const std::size_t role_count = ontology.vocabulary.roles.size();
  auto add = [&](Role a, Role b, Role sup, bool chain) {
    if (a.id.v >= role_count || b.id.v >= role_count || sup.id.v >= role_count) return;
    inclusions_.push_back({a, b, sup});
    inclusions_.push_back({inverse_role(b), inverse_role(a), inverse_role(sup)});
    if (chain) {
      chain_sups_.push_back(sup);
      chain_sups_.push_back(inverse_role(sup));
    }
  };
  for (const Axiom& axiom : ontology.axioms) {
    if (const auto* t = std::get_if<TransitiveRole>(&axiom)) add(t->role, t->role, t->role, false);
    const auto* s = std::get_if<SubObjectPropertyOf>(&axiom);
    const Chain* chain = s != nullptr ? std::get_if<Chain>(&s->sub) : nullptr;
    if (chain == nullptr || chain->roles.size() != 2) continue;
    // A role below both links is made transitive by the chain: the transitive encoding carries it.
    add(chain->roles[0], chain->roles[1], s->sup, !(below(s->sup, chain->roles[0]) && below(s->sup, chain->roles[1])));
  }
}

bool RoleAutomata::below(Role sub, Role sup) const {
  if (sub.id.v >= hierarchy_.role_count() || sup.id.v >= hierarchy_.role_count()) return sub == sup;
  return hierarchy_.is_below(sub, sup);
}

bool RoleAutomata::chain_below(Role r) const {
  return std::any_of(chain_sups_.begin(), chain_sups_.end(), [&](Role c) { return below(c, r); });
}

bool RoleAutomata::complex(Role r) const {
  return std::any_of(inclusions_.begin(), inclusions_.end(), [&](const Inclusion& i) { return below(i.sup, r); });
}

std::optional<RoleAutomaton> RoleAutomata::automaton(Role r) const {
  std::vector<std::uint32_t> building;
  std::optional<Nfa> a = nfa(r, building);
  if (!a) return std::nullopt;
  return without_empty_moves(*a);
}

RoleAutomaton RoleAutomata::reduced(const RoleAutomaton& a) const {
  // Merging by future can give two states one past and merging by past one
  // future, and either can put a covered step beside a wider one: each pass
  // only removes states or steps, so this ends.
  RoleAutomaton out = a;
  for (;;) {
    out.steps = uncovered(std::move(out.steps));
    std::vector<std::uint32_t> block(out.states);
    for (std::uint32_t p = 0; p < out.states; ++p) block[p] = out.final[p] ? 1 : 0;
    RoleAutomaton by_future = quotient(out, block, refine(out, true, block));
    // The start keeps a class of its own: it alone is reached by the empty word.
    block.assign(by_future.states, 0);
    block[0] = 1;
    RoleAutomaton by_past = quotient(by_future, block, refine(by_future, false, block));
    if (by_past.states == out.states && by_past.steps.size() == out.steps.size()) return by_past;
    out = std::move(by_past);
  }
}

std::vector<RoleAutomaton::Step> RoleAutomata::uncovered(std::vector<RoleAutomaton::Step> sorted) const {
  // Sorted by their ends, so steps between the same states lie together.
  std::sort(sorted.begin(), sorted.end(), [](const RoleAutomaton::Step& x, const RoleAutomaton::Step& y) {
    return std::tie(x.from, x.to, x.label) < std::tie(y.from, y.to, y.label);
  });
  std::vector<RoleAutomaton::Step> steps;
  for (std::size_t begin = 0, end = 0; begin < sorted.size(); begin = end) {
    while (end < sorted.size() && sorted[end].from == sorted[begin].from && sorted[end].to == sorted[begin].to) ++end;
    for (std::size_t k = begin; k < end; ++k) {
      const Role label = sorted[k].label;
      // Of two roles each below the other, the smaller stays.
      const bool covered = std::any_of(sorted.begin() + begin, sorted.begin() + end, [&](const RoleAutomaton::Step& w) {
        return w.label != label && below(label, w.label) && (!below(w.label, label) || w.label < label);
      });
      if (!covered) steps.push_back(sorted[k]);
    }
  }
  return steps;
}

std::uint32_t RoleAutomata::refine(const RoleAutomaton& a, bool future, std::vector<std::uint32_t>& block) {
  std::size_t blocks = 0;
  for (;;) {
    // A state's steps out (future) or in (past): label and the other end's class.
    std::vector<std::vector<std::pair<Role, std::uint32_t>>> seen(a.states);
    for (const RoleAutomaton::Step& s : a.steps) {
      if (future) seen[s.from].emplace_back(s.label, block[s.to]);
      else seen[s.to].emplace_back(s.label, block[s.from]);
    }
    std::map<std::pair<std::uint32_t, std::vector<std::pair<Role, std::uint32_t>>>, std::uint32_t> ids;
    std::vector<std::uint32_t> next(a.states);
    for (std::uint32_t p = 0; p < a.states; ++p) {
      std::sort(seen[p].begin(), seen[p].end());
      seen[p].erase(std::unique(seen[p].begin(), seen[p].end()), seen[p].end());
      const auto [it, fresh] = ids.try_emplace({block[p], std::move(seen[p])}, static_cast<std::uint32_t>(ids.size()));
      next[p] = it->second;
    }
    block = std::move(next);
    if (ids.size() == blocks) return static_cast<std::uint32_t>(blocks);
    blocks = ids.size();
  }
}

RoleAutomaton RoleAutomata::quotient(const RoleAutomaton& a, const std::vector<std::uint32_t>& block,
                                     std::uint32_t blocks) {
  // Renumbered in the order the start reaches them, the start first.
  std::vector<std::int64_t> number(blocks, -1);
  std::vector<std::vector<const RoleAutomaton::Step*>> leaving(a.states);
  for (const RoleAutomaton::Step& s : a.steps) leaving[s.from].push_back(&s);
  std::vector<std::vector<std::uint32_t>> members(blocks);
  for (std::uint32_t p = 0; p < a.states; ++p) members[block[p]].push_back(p);
  std::vector<std::uint32_t> order{block[0]};
  number[block[0]] = 0;
  std::set<std::tuple<std::uint32_t, Role, std::uint32_t>> steps;
  for (std::size_t k = 0; k < order.size(); ++k)
    for (std::uint32_t p : members[order[k]])
      for (const RoleAutomaton::Step* s : leaving[p]) {
        const std::uint32_t to = block[s->to];
        if (number[to] < 0) {
          number[to] = static_cast<std::int64_t>(order.size());
          order.push_back(to);
        }
        steps.insert({static_cast<std::uint32_t>(k), s->label, static_cast<std::uint32_t>(number[to])});
      }
  RoleAutomaton out;
  out.states = static_cast<std::uint32_t>(order.size());
  out.final.assign(out.states, false);
  // States of one future agree on finality; of states of one past, a word
  // ending at any of them is accepted.
  for (std::size_t k = 0; k < order.size(); ++k)
    for (std::uint32_t p : members[order[k]]) out.final[k] = out.final[k] || a.final[p];
  for (const auto& [from, label, to] : steps) out.steps.push_back({from, label, to});
  return out;
}

// A_r: i -r-> f for the edges that match r, each complex role below r (not
// as great as r) embedded between i and f, and per inclusion with a super
// role as great as r: r ∘ r gives f → i, r ∘ s gives f -s-> f, s ∘ r gives
// i -s-> i, s1 ∘ s2 gives i -s1-> m -s2-> f; a complex s is its automaton.
std::optional<RoleAutomata::Nfa> RoleAutomata::nfa(Role r, std::vector<std::uint32_t>& building) const {
  const std::uint32_t key = directed_key(r);
  if (std::find(building.begin(), building.end(), key) != building.end()) return std::nullopt;
  building.push_back(key);
  Nfa out;
  bool ok = true;
  auto piece = [&](Role s, std::uint32_t p, std::uint32_t q) {
    if (!ok) return;
    if (!complex(s) || same(s, r)) {
      out.moves.push_back({p, s, q});
      return;
    }
    std::optional<Nfa> inner = nfa(s, building);
    if (!inner || out.states + inner->states > kMaxStates) {
      ok = false;
      return;
    }
    out.embed(*inner, p, q);
  };
  out.moves.push_back({0, r, 1});
  // The greatest complex roles strictly below r: a smaller one's words are a greater one's.
  std::vector<Role> under;
  for (const Inclusion& i : inclusions_)
    if (below(i.sup, r) && !same(i.sup, r)) under.push_back(i.sup);
  std::sort(under.begin(), under.end());
  under.erase(std::unique(under.begin(), under.end()), under.end());
  for (Role s : under) {
    const bool dominated = std::any_of(under.begin(), under.end(), [&](Role u) {
      if (u == s || !below(s, u) || same(u, r)) return false;
      return !below(u, s) || u < s;
    });
    if (!dominated) piece(s, 0, 1);
  }
  for (const Inclusion& i : inclusions_) {
    if (!same(i.sup, r)) continue;
    const bool left = same(i.a, r);
    const bool right = same(i.b, r);
    if (left && right) {
      out.moves.push_back({1, std::nullopt, 0});
    } else if (left) {
      piece(i.b, 1, 1);
    } else if (right) {
      piece(i.a, 0, 0);
    } else {
      const std::uint32_t m = out.states++;
      piece(i.a, 0, m);
      piece(i.b, m, 1);
    }
  }
  building.pop_back();
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace kelmon
