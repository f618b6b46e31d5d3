#include "core/transitive_encoding.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <tsl/robin_map.h>

#include "common/overload.h"
#include "core/one_edge_clause.h"
#include "core/role_hierarchy.h"

namespace kelmon {

namespace {

// The transitive roles of the ontology and the roles above them: over the
// roles as written, with inverse-role axioms, inclusions of either direction
// and symmetric roles, so that it also covers inclusions the folding of
// inverses turns into clauses of their own. Each transitive role is encoded
// (its paths propagate classes) or kept (its closure edges stay).
class TransitiveRoles {
 public:
  TransitiveRoles(const InternalOntology& ontology, std::vector<Role> roles)
      : hierarchy_(build_directed_role_hierarchy(ontology)), roles_(std::move(roles)), encoded_(roles_.size(), true) {}

  // sub ⊑* sup.
  bool below(Role sub, Role sup) const {
    return sub.inverse == sup.inverse ? hierarchy_.is_sub_role(sub.id, sup.id)
                                      : hierarchy_.is_reverse_sub_role(sub.id, sup.id);
  }

  std::size_t size() const { return roles_.size(); }
  Role role(std::size_t i) const { return roles_[i]; }
  bool encoded(std::size_t i) const { return encoded_[i]; }

  // Keeps the closure of every transitive role at or below `role`, either
  // way round: a reader that is no one-edge clause sees that role's edges.
  // True when that changed anything.
  bool keep_below(Role role) {
    bool changed = false;
    const bool known = role.id.v < hierarchy_.role_count();
    for (std::size_t i = 0; i < roles_.size(); ++i)
      if (encoded_[i] && (!known || below(roles_[i], role) || below(inverse_role(roles_[i]), role))) {
        encoded_[i] = false;
        changed = true;
      }
    if (changed) cache_.clear();
    return changed;
  }

  // Keeps the closure of every transitive role that is not its own inverse.
  void keep_asymmetric() {
    for (std::size_t i = 0; i < roles_.size(); ++i)
      if (!below(roles_[i], inverse_role(roles_[i]))) encoded_[i] = false;
    cache_.clear();
  }

  // The greatest transitive roles at or below `role`, in either direction
  // (one of each pair that include each other): a path of a smaller one is a
  // path of a greater one. Kept roles count too: their closure edges reach
  // past a blocked node's parent, which blocking does not compare, so their
  // paths carry classes as well and labels tell such nodes apart.
  const std::vector<Role>& greatest(Role role) {
    auto [it, fresh] = cache_.try_emplace(directed_key(role));
    if (!fresh) return it->second;
    std::vector<Role> under;
    for (std::size_t i = 0; i < roles_.size(); ++i)
      for (Role t : {roles_[i], inverse_role(roles_[i])})
        if (below(t, role)) under.push_back(t);
    std::sort(under.begin(), under.end());
    under.erase(std::unique(under.begin(), under.end()), under.end());
    std::vector<Role> out;
    for (Role t : under) {
      const bool dominated = std::any_of(under.begin(), under.end(), [&](Role u) {
        if (u == t || !below(t, u)) return false;
        // Of two that include each other the first in sorted order stays.
        return !below(u, t) || u < t;
      });
      if (!dominated) out.push_back(t);
    }
    it.value() = std::move(out);
    return it->second;
  }

 private:
  RoleHierarchy hierarchy_;
  std::vector<Role> roles_;  // named, as axioms write them
  std::vector<bool> encoded_;
  tsl::robin_map<std::uint32_t, std::vector<Role>> cache_;
};

bool is_transitivity(const DlClause& c) {
  if (c.body.size() != 2 || c.head.size() != 1) return false;
  const ClauseAtom& p = c.body[0];
  const ClauseAtom& q = c.body[1];
  const ClauseAtom& h = c.head[0];
  for (const ClauseAtom* a : {&p, &q, &h})
    if (a->atom_kind() != ClauseAtomKind::RoleAtom || a->role != p.role) return false;
  return p.a == 0 && p.b == 1 && q.a == 1 && q.b == 2 && h.a == 0 && h.b == 2;
}

// Role axioms whose meaning added closure edges would change keep the closure below their roles.
void keep_for_axioms(const InternalOntology& ontology, TransitiveRoles& roles) {
  for (const Axiom& axiom : ontology.axioms) {
    std::visit(Overload{
                   [&](const AsymmetricRole& a) { roles.keep_below(a.role); },
                   [&](const IrreflexiveRole& a) { roles.keep_below(a.role); },
                   [&](const FunctionalRole& a) { roles.keep_below(a.role); },
                   [&](const InverseFunctionalRole& a) { roles.keep_below(a.role); },
                   [&](const DisjointObjectProperties& a) {
                     for (Role r : a.roles) roles.keep_below(r);
                   },
                   [](const auto&) {},
               },
               axiom);
  }
}

// Likewise counting and self restrictions anywhere in the pool (a negation
// may still turn an at-least into an at-most).
void keep_for_pool(const ConceptPool& pool, TransitiveRoles& roles) {
  for (std::size_t i = 0; i < pool.size(); ++i) {
    const Concept& c = pool.get(ConceptId{static_cast<std::uint32_t>(i)});
    if (const auto* m = std::get_if<Max>(&c)) roles.keep_below(m->role);
    if (const auto* m = std::get_if<Min>(&c); m != nullptr && m->n > 0) roles.keep_below(m->role);
    if (const auto* s = std::get_if<Self>(&c)) roles.keep_below(s->role);
  }
}

}  // namespace

std::optional<Role> transitivity_as_chain(const Axiom& axiom) {
  const auto* sub = std::get_if<SubObjectPropertyOf>(&axiom);
  const Chain* chain = sub != nullptr ? std::get_if<Chain>(&sub->sub) : nullptr;
  if (chain == nullptr || chain->roles.size() != 2) return std::nullopt;
  if (chain->roles[0] != sub->sup || chain->roles[1] != sub->sup) return std::nullopt;
  return Role::named(sub->sup.id);  // t⁻ ∘ t⁻ ⊑ t⁻ makes t transitive as well
}

bool encode_transitive_roles(Clausifier& cl, const InternalOntology& ontology, std::vector<DlClause>& replaced) {
  std::vector<Role> named;
  for (const Axiom& axiom : ontology.axioms) {
    if (const auto* t = std::get_if<TransitiveRole>(&axiom)) named.push_back(t->role);
    if (const std::optional<Role> t = transitivity_as_chain(axiom)) named.push_back(*t);
  }
  if (named.empty()) return false;
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  const std::size_t role_count = ontology.vocabulary.roles.size();
  if (std::any_of(named.begin(), named.end(), [&](Role r) { return r.id.v >= role_count; })) return false;
  TransitiveRoles roles(ontology, std::move(named));
  if (ontology.options.transitive_propagation == 1) roles.keep_asymmetric();
  keep_for_axioms(ontology, roles);
  keep_for_pool(cl.pool, roles);

  // By clause: the transitive role whose closure it makes, if any.
  std::vector<std::optional<std::size_t>> closure_of(cl.clauses.size());
  std::vector<std::pair<std::size_t, OneEdge>> one_edge_clauses;
  for (std::size_t i = 0; i < cl.clauses.size(); ++i) {
    const DlClause& c = cl.clauses[i];
    if (is_transitivity(c)) {
      const Role r = c.body[0].role;
      for (std::size_t k = 0; k < roles.size(); ++k)
        if (r.id.v < role_count && roles.below(r, roles.role(k)) && roles.below(roles.role(k), r)) closure_of[i] = k;
      if (closure_of[i]) continue;
    }
    for (const ClauseAtom& h : c.head)
      if (h.atom_kind() == ClauseAtomKind::AtMostAtom) roles.keep_below(h.role);
    if (const std::optional<OneEdge> edge = one_edge(c)) {
      one_edge_clauses.emplace_back(i, *edge);
      continue;
    }
    for (const ClauseAtom& a : c.body)
      if (a.atom_kind() == ClauseAtomKind::RoleAtom) roles.keep_below(a.role);
  }
  // A kept closure clause reads the edges of every role below its own.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < cl.clauses.size(); ++i)
      if (closure_of[i] && !roles.encoded(*closure_of[i])) changed = roles.keep_below(cl.clauses[i].body[0].role) || changed;
  }

  // One propagating class per source side and transitive role, shared by
  // every clause that starts from the same classes.
  std::map<std::vector<std::uint32_t>, std::uint32_t> propagators;
  std::vector<DlClause> added;
  for (const auto& [i, e] : one_edge_clauses) {
    const DlClause& c = cl.clauses[i];
    const std::vector<Role>& greatest = roles.greatest(e.role);
    if (greatest.empty()) continue;
    std::vector<ClauseAtom> source;
    std::vector<ClauseAtom> target;
    for (const ClauseAtom& a : c.body) {
      if (a.atom_kind() != ClauseAtomKind::ConceptAtom) continue;
      (a.b == e.s ? source : target).push_back(a);
    }
    // A path into t ends with an edge into t, which the clause reads itself.
    if (source.empty()) continue;
    std::vector<std::uint32_t> classes;
    for (const ClauseAtom& a : source) classes.push_back(a.a);
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    for (Role t : greatest) {
      const ClauseAtom step = role_atom(e.s, e.t, cl.canonical_role(t));
      std::vector<std::uint32_t> key{directed_key(t)};
      key.insert(key.end(), classes.begin(), classes.end());
      auto [it, fresh] = propagators.try_emplace(std::move(key), 0);
      if (fresh) {
        it->second = cl.fresh_class();
        std::vector<ClauseAtom> start = source;
        start.push_back(step);
        added.push_back({std::move(start), {concept_atom(it->second, e.t)}});
        added.push_back({{concept_atom(it->second, e.s), step}, {concept_atom(it->second, e.t)}});
      }
      std::vector<ClauseAtom> body{concept_atom(it->second, e.s), step};
      body.insert(body.end(), target.begin(), target.end());
      added.push_back({std::move(body), c.head});
    }
  }

  std::vector<DlClause> kept;
  kept.reserve(cl.clauses.size() + added.size());
  for (std::size_t i = 0; i < cl.clauses.size(); ++i)
    (closure_of[i] && roles.encoded(*closure_of[i]) ? replaced : kept).push_back(std::move(cl.clauses[i]));
  for (DlClause& c : added) kept.push_back(std::move(c));
  cl.clauses = std::move(kept);
  return true;
}

}  // namespace kelmon
