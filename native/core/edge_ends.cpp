/*
 * Works out which classes every edge of a role puts at its target node, and answers whether a head
 * class must hold there. The constructor sorts the clauses into one-node rules and edge rules
 * R(s,t) → C(t), and finds the roles that one chain alone makes. implies calls closed, which
 * gathers edge-rule classes through add_ends, runs the one-node rules to a fixpoint, and caches
 * the sorted result.
 */
#include "core/edge_ends.h"

#include <algorithm>
#include <optional>
#include <set>
#include <variant>

#include "common/overload.h"

#include "core/one_edge_clause.h"

namespace kelmon {

namespace {

// Body and head over one variable only, the head one class.
bool over_one_node(const DlClause& c) {
  // A rule whose head is not a single class atom cannot add a class at one node.
  if (c.head.size() != 1 || c.head[0].atom_kind() != ClauseAtomKind::ConceptAtom) return false;
  // An empty body passes, so closed adds such a rule's head to every closure.
  return std::all_of(c.body.begin(), c.body.end(), [&](const ClauseAtom& a) {
    return a.atom_kind() == ClauseAtomKind::ConceptAtom && a.b == c.head[0].b;
  });
}

// Roles that appear as the super role of exactly one chain and nowhere else
// but inside chains, by id, with that chain's first and last role.
std::map<std::uint32_t, std::pair<Role, Role>> roles_chained_only(const InternalOntology& ontology) {
  // Chain axioms per super role id. Two chains, or one chain plus any other use, disqualify the
  // role.
  std::map<std::uint32_t, std::uint32_t> chains;
  std::set<std::uint32_t> named;
  std::map<std::uint32_t, std::pair<Role, Role>> ends;
  auto name = [&](Role r) { named.insert(r.id.v); };
  for (const Axiom& axiom : ontology.axioms) {
    std::visit(Overload{
                   [&](const SubObjectPropertyOf& a) {
                     // A non-empty chain is recorded under its super role and names neither that
                     // role nor its parts.
                     if (const auto* chain = std::get_if<Chain>(&a.sub); chain != nullptr && !chain->roles.empty()) {
                       ++chains[a.sup.id.v];
                       // Read as the named role: an inverse super role turns the chain round.
                       ends[a.sup.id.v] = a.sup.inverse != 0
                                              ? std::pair{inverse_role(chain->roles.back()), inverse_role(chain->roles.front())}
                                              : std::pair{chain->roles.front(), chain->roles.back()};
                     } else {
                       // A plain sub-role axiom names both sides.
                       name(std::get<Single>(a.sub).role);
                       name(a.sup);
                     }
                   },
                   [&](const DeclareObjectProperty&) {},
                   [&](const auto& a) {
                     // Any other axiom names each role it carries, whether as one role, a list or
                     // a pair. Declarations name nothing, so a declared chain part still
                     // qualifies.
                     if constexpr (requires { a.role.id; }) name(a.role);
                     if constexpr (requires { a.roles.front().id; })
                       for (Role r : a.roles) name(r);
                     if constexpr (requires { a.first.id; }) {
                       name(a.first);
                       name(a.second);
                     }
                   },
               },
               axiom);
  }
  const ConceptPool& pool = ontology.concepts;
  for (std::size_t i = 0; i < pool.size(); ++i)
    std::visit([&](const auto& c) {
      // Any class expression over the role names it too.
      if constexpr (requires { c.role.id; }) name(c.role);
    }, pool.get(ConceptId{static_cast<std::uint32_t>(i)}));
  std::map<std::uint32_t, std::pair<Role, Role>> out;
  for (const auto& [role, count] : chains)
    if (count == 1 && !named.contains(role)) out.emplace(role, ends.at(role));
  return out;
}

}  // namespace

EdgeEnds::EdgeEnds(const InternalOntology& ontology, const std::vector<DlClause>& clauses, const RoleAutomata& automata)
    : automata_(&automata), chained_only_(roles_chained_only(ontology)) {
  for (const DlClause& c : clauses) {
    if (over_one_node(c)) {
      node_rules_.push_back(&c);
      continue;
    }
    if (c.head.size() != 1 || c.head[0].atom_kind() != ClauseAtomKind::ConceptAtom) continue;
    const std::optional<OneEdge> e = one_edge(c);
    // A class condition on either node would make the head conditional, so only bodies of role
    // atoms alone become ends.
    const bool edge_alone = std::all_of(c.body.begin(), c.body.end(), [](const ClauseAtom& a) {
      return a.atom_kind() == ClauseAtomKind::RoleAtom;
    });
    if (e && edge_alone) ends_.emplace_back(e->role, c.head[0].a);
  }
}

const std::vector<std::uint32_t>& EdgeEnds::closed(Role step, const std::vector<std::uint32_t>& at_end) {
  // The key holds at_end as given, so a different order is a separate entry. std::map keeps the
  // returned reference valid across later inserts.
  auto [it, fresh] = closed_.try_emplace({directed_key(step), at_end});
  std::vector<std::uint32_t>& out = it->second;
  if (!fresh) return out;
  out = at_end;
  add_ends(step, out, 0);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  auto holds = [&](std::uint32_t cls) { return std::binary_search(out.begin(), out.end(), cls); };
  // Passes repeat until none adds a class, since a rule may fire only after a later rule adds its
  // premise. Inserting at lower_bound keeps out sorted for holds.
  for (bool grew = true; grew;) {
    grew = false;
    for (const DlClause* c : node_rules_) {
      const std::uint32_t head = c->head[0].a;
      if (holds(head) || !std::all_of(c->body.begin(), c->body.end(), [&](const ClauseAtom& a) { return holds(a.a); }))
        continue;
      out.insert(std::lower_bound(out.begin(), out.end(), head), head);
      grew = true;
    }
  }
  return out;
}

void EdgeEnds::add_ends(Role step, std::vector<std::uint32_t>& out, std::uint32_t depth) const {
  // Every step edge is an R edge when step lies below R.
  for (const auto& [role, cls] : ends_)
    if (automata_->below(step, role)) out.push_back(cls);
  // A chain of chained-only roles is as long as the chain split: the bound only guards a cycle.
  const auto made = chained_only_.find(step.id.v);
  if (made == chained_only_.end() || depth > 64) return;
  const auto& [first, last] = made->second;
  // For S1 ∘ S2 ⊑ L, an L-edge ends where an S2-edge ends, so the step becomes S2. An L⁻-edge ends
  // where an S1-edge starts, so the step becomes S1⁻.
  add_ends(step.inverse != 0 ? inverse_role(first) : last, out, depth + 1);
}

bool EdgeEnds::implies(Role step, const std::vector<std::uint32_t>& at_end, const std::vector<ClauseAtom>& head) {
  const std::vector<std::uint32_t>& classes = closed(step, at_end);
  return std::any_of(head.begin(), head.end(), [&](const ClauseAtom& h) {
    return h.atom_kind() == ClauseAtomKind::ConceptAtom && std::binary_search(classes.begin(), classes.end(), h.a);
  });
}

}  // namespace kelmon
