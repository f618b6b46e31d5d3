/*
 * Decides whether an ontology is simple enough for ABox saturation alone, in two passes over its
 * axioms. The first pass requires every axiom to pass simple_axiom. That check accepts certain
 * shapes of subclass, equivalence, role inclusion, domain, range and class-assertion axioms,
 * rejects five other kinds outright, and lets every remaining kind through. The second pass runs
 * only when a transitive role or a role chain is present. It then rejects any subclass axiom or
 * class assertion whose concept holds ∃r.A with a class filler.
 */
#include "reasoner/kernel/profile/simple_tbox.h"

#include <algorithm>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelmon::reasoner {

namespace {

bool is_atomic(const ConceptPool& pool, ConceptId id) { return std::holds_alternative<Atomic>(pool.get(id)); }

// A class, or a conjunction of classes.
bool atomic_or_conjunction(const ConceptPool& pool, ConceptId id) {
  if (is_atomic(pool, id)) return true;
  const auto* conjunction = std::get_if<And>(&pool.get(id));
  // An empty conjunction passes, since all_of holds over no members.
  return conjunction != nullptr && std::ranges::all_of(conjunction->members, [&](ConceptId m) {
           return is_atomic(pool, m);
         });
}

// ∃r.A, directly or as a member of a conjunction.
bool holds_some_with_class_filler(const ConceptPool& pool, ConceptId id) {
  auto some_with_class = [&](ConceptId c) {
    const auto* some = std::get_if<Some>(&pool.get(c));
    return some != nullptr && is_atomic(pool, some->filler);
  };
  if (some_with_class(id)) return true;
  const auto* conjunction = std::get_if<And>(&pool.get(id));
  // Only one level of conjunction is searched; an existential nested deeper is not found here.
  return conjunction != nullptr && std::ranges::any_of(conjunction->members, some_with_class);
}

bool composes_roles(const Axiom& axiom) {
  if (std::holds_alternative<TransitiveRole>(axiom)) return true;
  const auto* sub = std::get_if<SubObjectPropertyOf>(&axiom);
  // A single-role inclusion does not compose roles; only a Chain does.
  return sub != nullptr && std::holds_alternative<Chain>(sub->sub);
}

bool simple_axiom(const ConceptPool& pool, const Axiom& axiom) {
  return std::visit(
      [&]<class A>(const A& a) {
        if constexpr (std::is_same_v<A, SubClassOf>) {
          return is_atomic(pool, a.sub) && simple_concept(pool, a.sup);
        } else if constexpr (std::is_same_v<A, EquivalentClasses>) {
          return std::ranges::all_of(a.members, [&](ConceptId m) { return is_atomic(pool, m); });
        } else if constexpr (std::is_same_v<A, SubObjectPropertyOf>) {
          // An inclusion whose sub-role is an inverse is rejected; the super-role is not checked.
          if (const auto* single = std::get_if<Single>(&a.sub)) return single->role.is_named();
          // A sub that is not Single is read as a Chain. Chains of two or three roles pass, and
          // any other length makes the TBox not simple.
          const std::size_t length = std::get<Chain>(a.sub).roles.size();
          return length == 2 || length == 3;
        } else if constexpr (std::is_same_v<A, ObjectPropertyDomain>) {
          return a.role.is_named() && atomic_or_conjunction(pool, a.domain);
        } else if constexpr (std::is_same_v<A, ObjectPropertyRange>) {
          return a.role.is_named() && atomic_or_conjunction(pool, a.range);
        } else if constexpr (std::is_same_v<A, ClassAssertion>) {
          return simple_concept(pool, a.concept_id);
        } else if constexpr (std::is_same_v<A, DisjointUnion> || std::is_same_v<A, EquivalentObjectProperties> ||
                             std::is_same_v<A, ReflexiveRole> || std::is_same_v<A, FunctionalRole> ||
                             std::is_same_v<A, InverseFunctionalRole>) {
          return false;
        } else {
          // Every kind not named above, such as property assertions, TransitiveRole or
          // DisjointClasses, counts as simple.
          return true;
        }
      },
      axiom);
}

}  // namespace

bool simple_concept(const ConceptPool& pool, ConceptId concept_id) {
  // Conjunctions are flat (the pool's builders), so one level of members suffices,
  // but nothing forbids nesting, so walk with a stack.
  std::vector<ConceptId> stack = {concept_id};
  while (!stack.empty()) {
    // Unlike walk_reaches, this walk keeps no visited set, so a member shared by several
    // conjunctions is checked again.
    const Concept& c = pool.get(stack.back());
    stack.pop_back();
    if (std::holds_alternative<Top>(c) || std::holds_alternative<Bottom>(c) || std::holds_alternative<Atomic>(c)) {
      continue;
    }
    if (const auto* conjunction = std::get_if<And>(&c)) {
      stack.insert(stack.end(), conjunction->members.begin(), conjunction->members.end());
      continue;
    }
    const auto* some = std::get_if<Some>(&c);
    if (some == nullptr) return false;
    const Concept& filler = pool.get(some->filler);
    // ∃r.A needs a named role, while ∃R.{a} accepts any role, including an inverse. The filler is
    // never descended into, so ∃r.(A ⊓ B) fails.
    const bool class_filler = std::holds_alternative<Atomic>(filler) && some->role.is_named();
    if (!class_filler && !std::holds_alternative<Nominal>(filler)) return false;
  }
  return true;
}

bool simple_tbox(const InternalOntology& ir) {
  const ConceptPool& pool = ir.concepts;
  // One non-simple axiom ends the check, and an empty axiom list passes it.
  if (!std::ranges::all_of(ir.axioms, [&](const Axiom& a) { return simple_axiom(pool, a); })) return false;
  // A transitive role or a chain can compose the edge to an anonymous witness
  // of ∃r.A with edges out of that witness, reaching named individuals no
  // saturation edge connects (A ⊑ ∃r.B, B ⊑ ∃r.{c}, r transitive: r(a, c)).
  if (!std::ranges::any_of(ir.axioms, composes_roles)) return true;
  // With composition present, one axiom holding ∃r.A, at the top or inside a conjunction, is
  // enough to fail. ∃r.{c} alone is still allowed.
  return std::ranges::none_of(ir.axioms, [&](const Axiom& a) {
    if (const auto* sub = std::get_if<SubClassOf>(&a)) return holds_some_with_class_filler(pool, sub->sup);
    if (const auto* assertion = std::get_if<ClassAssertion>(&a)) {
      return holds_some_with_class_filler(pool, assertion->concept_id);
    }
    return false;
  });
}

}  // namespace kelmon::reasoner
