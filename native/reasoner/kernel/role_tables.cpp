/*
 * Rewrites role characteristics as ordinary axioms and gathers the role facts the kernel keeps in
 * tables. add_role_characteristic_axioms appends the derived axioms to the ontology it is given.
 * collect_role_tables reads inverse pairs, asymmetric roles, two-role chains, transitivity and
 * disjoint pairs from an axiom list. role_hierarchy_affordable compares the longest super-role row
 * of a hierarchy with the cap set in the options.
 */
#include "reasoner/kernel/role_tables.h"

#include <algorithm>
#include <cstdio>

#include "common/overload.h"

namespace kelmon::reasoner {

void add_role_characteristic_axioms(InternalOntology& ir) {
  ConceptPool& pool = ir.concepts;
  const ConceptId top = pool.intern(Top{});
  // Derived axioms are gathered apart and appended after the loop, because pushing onto ir.axioms
  // while iterating it would invalidate the loop's iterators.
  std::vector<Axiom> added;
  for (const Axiom& axiom : ir.axioms) {
    std::visit(Overload{
                   [&](const SymmetricRole& a) {
                     // Symmetry of r becomes "r is the inverse of r", built from the role's id as
                     // a named role.
                     Role r = Role::named(a.role.id);
                     added.push_back(InverseObjectProperties{r, r});
                   },
                   [&](const ReflexiveRole& a) { added.push_back(SubClassOf{top, pool.intern(Self{a.role})}); },
                   [&](const IrreflexiveRole& a) {
                     // Reflexivity and irreflexivity become ⊤ ⊑ Self(r) and ⊤ ⊑ ¬Self(r), for
                     // whatever role the axiom gives.
                     added.push_back(SubClassOf{top, pool.intern(Not{pool.intern(Self{a.role})})});
                   },
                   [&](const FunctionalRole& a) {
                     // Functional r becomes ⊤ ⊑ ≤1 r.⊤, and inverse functional r becomes ⊤ ⊑ ≤1
                     // r⁻.⊤. Both apply only to a named role, so such an axiom given on an inverse
                     // role adds nothing.
                     if (a.role.is_named()) added.push_back(SubClassOf{top, pool.intern(Max{1, top, a.role})});
                   },
                   [&](const InverseFunctionalRole& a) {
                     if (a.role.is_named())
                       added.push_back(SubClassOf{top, pool.intern(Max{1, top, inverse_role(a.role)})});
                   },
                   [](const auto&) {},
               },
               axiom);
  }
  ir.axioms.insert(ir.axioms.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

std::vector<DisjointRolePair> collect_disjoint_role_pairs(const std::vector<Axiom>& axioms) {
  std::vector<DisjointRolePair> out;
  for (const Axiom& axiom : axioms) {
    const auto* d = std::get_if<DisjointObjectProperties>(&axiom);
    if (d == nullptr) continue;
    for (std::size_t i = 0; i < d->roles.size(); ++i)
      for (std::size_t j = i + 1; j < d->roles.size(); ++j) {
        Role a = d->roles[i], b = d->roles[j];
        // A role listed twice in one axiom yields no pair with itself.
        if (a == b) continue;
        // Each pair is rewritten so its first role is named: (r⁻, s) becomes (r, s⁻). Inverting
        // both sides keeps the disjointness.
        if (!a.is_named()) a = inverse_role(a), b = inverse_role(b);
        out.emplace_back(a, b);
      }
  }
  return out;
}

RoleTables collect_role_tables(const std::vector<Axiom>& axioms) {
  RoleTables t;
  for (const Axiom& axiom : axioms) {
    std::visit(Overload{
                   [&](const InverseObjectProperties& a) {
                     // Only pairs whose inverse flags match are kept, recorded by id alone. A pair
                     // that mixes a named role with an inverse role is dropped.
                     if (a.first.inverse == a.second.inverse) t.inverse_pairs.emplace_back(a.first.id, a.second.id);
                   },
                   [&](const AsymmetricRole& a) { t.asymmetric_roles.push_back(a.role.id); },
                   [&](const SubObjectPropertyOf& a) {
                     const auto* chain = std::get_if<Chain>(&a.sub);
                     // Only two-role chains enter the table and longer chains are skipped.
                     // Transitivity of r enters as the chain r∘r ⊑ r.
                     if (chain != nullptr && chain->roles.size() == 2)
                       t.role_chains.push_back({chain->roles[0], chain->roles[1], a.sup});
                   },
                   [&](const TransitiveRole& a) { t.role_chains.push_back({a.role, a.role, a.role}); },
                   [](const auto&) {},
               },
               axiom);
  }
  t.disjoint_role_pairs = collect_disjoint_role_pairs(axioms);
  return t;
}

bool role_hierarchy_affordable(const RoleHierarchy& hierarchy, const KernelOptions& options) {
  const std::uint64_t cap = options.role_hierarchy_max_closure;
  // An edge is matched against its role's super-roles, so a long super-role
  // row costs on every edge. A long sub-role row (one wide role above many)
  // costs only index entries, once per clause atom, and all sub-role rows
  // together hold exactly as many entries as the super-role rows: the super
  // rows alone decide.
  const std::uint64_t m = hierarchy.supers.max_row_length();
  const bool affordable = m <= cap;
  // The line on stderr is printed only when role_closure_probe is set, and it does not change the
  // result.
  if (options.role_closure_probe)
    std::fprintf(stderr, "ROLECLOSURE\tnum_roles=%zu\tmax_closure=%llu\tcap=%llu\taffordable=%s\n",
                 hierarchy.role_count(), static_cast<unsigned long long>(m), static_cast<unsigned long long>(cap),
                 affordable ? "true" : "false");
  return affordable;
}

}  // namespace kelmon::reasoner
