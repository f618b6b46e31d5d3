#include "core/chain_encoding.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/edge_ends.h"
#include "core/one_edge_clause.h"
#include "core/role_automata.h"

namespace kelmon {

namespace {

// Every word of the automaton ends with an edge that puts a class of the head
// at its end wherever the target side holds there.
bool ends_give_head(const RoleAutomaton& steps, EdgeEnds& ends, const std::vector<ClauseAtom>& target,
                    const std::vector<ClauseAtom>& head) {
  std::vector<std::uint32_t> at_end;
  for (const ClauseAtom& a : target) at_end.push_back(a.a);
  std::sort(at_end.begin(), at_end.end());
  at_end.erase(std::unique(at_end.begin(), at_end.end()), at_end.end());
  return std::all_of(steps.steps.begin(), steps.steps.end(), [&](const RoleAutomaton::Step& s) {
    return !steps.final[s.to] || ends.implies(s.label, at_end, head);
  });
}

}  // namespace

bool encode_role_chains(Clausifier& cl, const InternalOntology& ontology) {
  const RoleAutomata automata(ontology);
  if (!automata.any_chain()) return false;
  std::map<std::uint32_t, std::optional<RoleAutomaton>> by_role;
  // One class per state, source side and role, shared by every clause that
  // starts from the same classes; nullopt for the start, which Src stands for.
  std::map<std::vector<std::uint32_t>, std::vector<std::optional<std::uint32_t>>> state_classes;
  std::vector<DlClause> added;
  EdgeEnds ends(ontology, cl.clauses, automata);
  const std::size_t count = cl.clauses.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<OneEdge> e = one_edge(cl.clauses[i]);
    if (!e || !automata.chain_below(e->role)) continue;
    auto [at, missing] = by_role.try_emplace(directed_key(e->role));
    if (missing) {
      at->second = automata.automaton(e->role);
      if (at->second && ontology.options.reduced_chain_automata) at->second = automata.reduced(*at->second);
    }
    const std::optional<RoleAutomaton>& steps = at->second;
    if (!steps) {
      // A model may then miss what the clause gives past a blocked node.
      cl.skips.record("role-chain-automaton");
      continue;
    }
    const DlClause& c = cl.clauses[i];
    std::vector<ClauseAtom> source;
    std::vector<ClauseAtom> target;
    for (const ClauseAtom& a : c.body) {
      if (a.atom_kind() != ClauseAtomKind::ConceptAtom) continue;
      (a.b == e->s ? source : target).push_back(a);
    }
    if (ontology.options.implied_chain_readers && ends_give_head(*steps, ends, target, c.head)) continue;
    std::vector<std::uint32_t> key{directed_key(e->role)};
    for (const ClauseAtom& a : source) key.push_back(a.a);
    std::sort(key.begin() + 1, key.end());
    key.erase(std::unique(key.begin() + 1, key.end()), key.end());
    auto [it, fresh] = state_classes.try_emplace(std::move(key));
    std::vector<std::optional<std::uint32_t>>& q = it->second;
    if (fresh) {
      q.assign(steps->states, std::nullopt);
      for (std::uint32_t s = 1; s < steps->states; ++s) q[s] = cl.fresh_class();
      // The start needs a class of its own only when a step returns to it
      // and the source side is not every node.
      const bool start_reentered = std::any_of(steps->steps.begin(), steps->steps.end(),
                                               [](const RoleAutomaton::Step& s) { return s.to == 0; });
      if (start_reentered && !source.empty()) q[0] = cl.fresh_class();
      for (const RoleAutomaton::Step& s : steps->steps) {
        if (s.to == 0 && !q[0]) continue;
        const ClauseAtom edge = role_atom(e->s, e->t, cl.canonical_role(s.label));
        const ClauseAtom into = concept_atom(*q[s.to], e->t);
        if (s.from == 0) {
          std::vector<ClauseAtom> body = source;
          body.push_back(edge);
          added.push_back({std::move(body), {into}});
          if (q[0]) added.push_back({{concept_atom(*q[0], e->s), edge}, {into}});
        } else {
          added.push_back({{concept_atom(*q[s.from], e->s), edge}, {into}});
        }
      }
    }
    // Over t alone, renamed to the clause's first variable.
    std::vector<ClauseAtom> head = c.head;
    for (ClauseAtom& a : head) a.b = 0;
    for (ClauseAtom& a : target) a.b = 0;
    for (std::uint32_t s = 1; s < steps->states; ++s) {
      if (!steps->final[s]) continue;
      std::vector<ClauseAtom> body{concept_atom(*q[s], 0)};
      body.insert(body.end(), target.begin(), target.end());
      added.push_back({std::move(body), head});
    }
  }
  for (DlClause& c : added) cl.clauses.push_back(std::move(c));
  return !added.empty();
}

}  // namespace kelmon
