#include "core/transitive_encoding.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <tsl/robin_map.h>

#include "common/invariant.h"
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
  explicit TransitiveRoles(const InternalOntology& ontology) : hierarchy_(build_directed_role_hierarchy(ontology)) {
    const std::size_t role_count = ontology.vocabulary.roles.size();
    for (const Axiom& axiom : ontology.axioms) {
      std::optional<Role> t;
      if (const auto* a = std::get_if<TransitiveRole>(&axiom)) t = a->role;
      // S1 ∘ S2 ⊑ R with R below S1 and S2 makes R transitive (R ∘ R ⊑ S1 ∘ S2 ⊑ R),
      // t ∘ t ⊑ t among them; such a role's closure edges reach past a blocked
      // node's parent as a declared one's do.
      if (const auto* a = std::get_if<SubObjectPropertyOf>(&axiom))
        if (const auto* chain = std::get_if<Chain>(&a->sub);
            chain != nullptr && chain->roles.size() == 2 && below(a->sup, chain->roles[0]) &&
            below(a->sup, chain->roles[1]))
          t = a->sup;
      if (!t) continue;
      // Every role is interned while converting: one outside the vocabulary is a fault, not a role to skip.
      invariant(t->id.v < role_count, "transitive role outside the vocabulary");
      roles_.push_back(*t);
    }
    std::sort(roles_.begin(), roles_.end());
    roles_.erase(std::unique(roles_.begin(), roles_.end()), roles_.end());
    encoded_.assign(roles_.size(), true);
  }

  // sub ⊑* sup.
  bool below(Role sub, Role sup) const { return hierarchy_.is_below(sub, sup); }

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

  // Keeps the closure of every transitive role that is its own inverse: a
  // path there and back makes a loop, which no one-edge clause walks (∃t.C ⊑ D
  // at a C with a t-successor must see the C itself).
  void keep_symmetric() {
    for (std::size_t i = 0; i < roles_.size(); ++i)
      if (below(inverse_role(roles_[i]), roles_[i])) encoded_[i] = false;
    cache_.clear();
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


// Splits off, from a clause with more than one body role atom, each edge to a
// leaf variable (one that meets no other role atom, no head atom and only
// class atoms) whose role has a transitive role below it:
//   Body ∧ R(u,v) ∧ C(v) → H   becomes   Body ∧ X(u) → H,  R(u,v) ∧ C(v) → X(u)
// with X fresh, shared by every leaf of the same role and classes. X read as
// ∃R.C makes both clauses hold wherever the old one did, and together they
// give what it gave, so answers stay; repeated, it peels a body shaped like a
// tree down to one-edge clauses, whose transitive roles can then propagate
// instead of keeping their closure edges. Variable 0 is never split off.
void split_leaf_edges(Clausifier& cl, TransitiveRoles& roles, std::uint32_t role_count) {
  std::map<std::vector<std::uint32_t>, std::uint32_t> leaf_classes;
  std::vector<DlClause> added;
  auto role_atom_count = [](const DlClause& c) {
    return std::count_if(c.body.begin(), c.body.end(),
                         [](const ClauseAtom& a) { return a.atom_kind() == ClauseAtomKind::RoleAtom; });
  };
  auto in_head = [](const DlClause& c, std::uint32_t v) {
    return std::any_of(c.head.begin(), c.head.end(), [&](const ClauseAtom& h) {
      return h.b == v || (h.atom_kind() == ClauseAtomKind::RoleAtom && h.a == v);
    });
  };
  // The body role atom whose far end is a leaf to split off, if any.
  auto leaf_edge = [&](const DlClause& c) -> std::optional<std::pair<std::size_t, std::uint32_t>> {
    for (std::size_t i = 0; i < c.body.size(); ++i) {
      const ClauseAtom& e = c.body[i];
      if (e.atom_kind() != ClauseAtomKind::RoleAtom || e.a == e.b || e.role.id.v >= role_count) continue;
      if (roles.greatest(e.role).empty()) continue;
      for (const std::uint32_t v : {e.a, e.b}) {
        if (v == 0 || in_head(c, v)) continue;
        const bool leaf = std::all_of(c.body.begin(), c.body.end(), [&](const ClauseAtom& a) {
          if (&a == &e) return true;
          if (a.atom_kind() == ClauseAtomKind::ConceptAtom) return true;
          return a.atom_kind() == ClauseAtomKind::RoleAtom && a.a != v && a.b != v;
        });
        if (leaf) return std::pair{i, v};
      }
    }
    return std::nullopt;
  };
  for (DlClause& c : cl.clauses) {
    if (is_transitivity(c)) continue;
    bool split = false;
    while (role_atom_count(c) > 1) {
      const auto found = leaf_edge(c);
      if (!found) break;
      const auto [i, v] = *found;
      const ClauseAtom e = c.body[i];
      const std::uint32_t u = e.a == v ? e.b : e.a;
      std::vector<std::uint32_t> key{directed_key(u == e.a ? e.role : inverse_role(e.role))};
      std::vector<ClauseAtom> rest;
      for (std::size_t k = 0; k < c.body.size(); ++k) {
        const ClauseAtom& a = c.body[k];
        if (k == i) continue;
        if (a.atom_kind() == ClauseAtomKind::ConceptAtom && a.b == v)
          key.push_back(a.a);
        else
          rest.push_back(a);
      }
      std::sort(key.begin() + 1, key.end());
      key.erase(std::unique(key.begin() + 1, key.end()), key.end());
      auto [it, fresh] = leaf_classes.try_emplace(key, 0);
      if (fresh) {
        it->second = cl.fresh_class();
        std::vector<ClauseAtom> body{u == e.a ? role_atom(0, 1, e.role) : role_atom(1, 0, e.role)};
        for (std::size_t k = 1; k < key.size(); ++k) body.push_back(concept_atom(key[k], 1));
        added.push_back({std::move(body), {concept_atom(it->second, 0)}});
      }
      rest.push_back(concept_atom(it->second, u));
      c.body = std::move(rest);
      split = true;
    }
    if (!split) continue;
    // Variables left without atoms are numbered anew, in their old order.
    std::vector<std::uint32_t> used;
    auto note = [&](std::uint32_t v) { used.push_back(v); };
    for (const ClauseAtom& a : c.body) {
      note(a.b);
      if (a.atom_kind() == ClauseAtomKind::RoleAtom) note(a.a);
    }
    for (const ClauseAtom& a : c.head) {
      note(a.b);
      if (a.atom_kind() == ClauseAtomKind::RoleAtom) note(a.a);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    if (!used.empty() && used.back() + 1 == used.size()) continue;
    auto renamed = [&](std::uint32_t v) {
      return static_cast<std::uint32_t>(std::lower_bound(used.begin(), used.end(), v) - used.begin());
    };
    for (std::vector<ClauseAtom>* atoms : {&c.body, &c.head})
      for (ClauseAtom& a : *atoms) {
        a.b = renamed(a.b);
        if (a.atom_kind() == ClauseAtomKind::RoleAtom) a.a = renamed(a.a);
      }
  }
  for (DlClause& c : added) cl.clauses.push_back(std::move(c));
}
}  // namespace

bool is_transitivity(const DlClause& c) {
  if (c.body.size() != 2 || c.head.size() != 1) return false;
  const ClauseAtom& p = c.body[0];
  const ClauseAtom& q = c.body[1];
  const ClauseAtom& h = c.head[0];
  for (const ClauseAtom* a : {&p, &q, &h})
    if (a->atom_kind() != ClauseAtomKind::RoleAtom || a->role != p.role) return false;
  return p.a == 0 && p.b == 1 && q.a == 1 && q.b == 2 && h.a == 0 && h.b == 2;
}

bool encode_transitive_roles(Clausifier& cl, const InternalOntology& ontology, std::vector<DlClause>& replaced) {
  const bool any = std::any_of(ontology.axioms.begin(), ontology.axioms.end(), [](const Axiom& a) {
    const auto* sub = std::get_if<SubObjectPropertyOf>(&a);
    return std::holds_alternative<TransitiveRole>(a) || (sub != nullptr && std::holds_alternative<Chain>(sub->sub));
  });
  if (!any) return false;
  TransitiveRoles roles(ontology);
  if (roles.size() == 0) return false;
  if (ontology.options.transitive_propagation == 1) roles.keep_asymmetric();
  roles.keep_symmetric();
  keep_for_axioms(ontology, roles);
  keep_for_pool(cl.pool, roles);
  split_leaf_edges(cl, roles, static_cast<std::uint32_t>(ontology.vocabulary.roles.size()));

  // By clause: the transitive role whose closure it makes, if any.
  std::vector<std::optional<std::size_t>> closure_of(cl.clauses.size());
  std::vector<std::pair<std::size_t, OneEdge>> one_edge_clauses;
  for (std::size_t i = 0; i < cl.clauses.size(); ++i) {
    const DlClause& c = cl.clauses[i];
    if (is_transitivity(c)) {
      const Role r = c.body[0].role;
      for (std::size_t k = 0; k < roles.size(); ++k)
        if (roles.below(r, roles.role(k)) && roles.below(roles.role(k), r)) closure_of[i] = k;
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
