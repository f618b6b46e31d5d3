#include "tableau/completion/chain_automata.h"

#include <algorithm>

#include "core/one_edge_clause.h"

namespace kelmon::completion {

std::unique_ptr<ChainAutomata> ChainAutomata::create(const InternalOntology& ontology, const AbsorbedTbox& absorbed) {
  // Most ontologies declare no chain: they skip building a role hierarchy again.
  const bool chains = std::any_of(ontology.axioms.begin(), ontology.axioms.end(), [](const Axiom& a) {
    const auto* s = std::get_if<SubObjectPropertyOf>(&a);
    return s != nullptr && std::holds_alternative<Chain>(s->sub);
  });
  if (!chains) return nullptr;
  std::unique_ptr<ChainAutomata> out(new ChainAutomata(ontology));
  if (!out->automata_.any_chain()) return nullptr;
  for (const RoleRule& record : absorbed.all_records) {
    if (!out->automata_.chain_below(record.role)) continue;
    const std::optional<RoleAutomaton>& a = out->entry(record.role).automaton;
    out->walks_up_ = out->walks_up_ || record.role.inverse != 0 ||
                     (a && std::any_of(a->steps.begin(), a->steps.end(),
                                       [](const RoleAutomaton::Step& s) { return s.label.inverse != 0; }));
    if (auto key = record.guard()) out->guarded_[*key].push_back(record);
    else out->unguarded_.push_back(record);
  }
  return out;
}

const ChainAutomata::Entry& ChainAutomata::entry(Role r) const {
  std::lock_guard lock(mutex_);
  auto [it, fresh] = entries_.try_emplace(directed_key(r));
  if (fresh) {
    it->second = std::make_unique<Entry>();
    it->second->chained = automata_.chain_below(r);
    if (it->second->chained) it->second->automaton = automata_.automaton(r);
    if (it->second->automaton && reduce_) it->second->automaton = automata_.reduced(*it->second->automaton);
  }
  return *it->second;
}

}  // namespace kelmon::completion
