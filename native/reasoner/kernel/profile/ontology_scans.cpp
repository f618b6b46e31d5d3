/*
 * Scans converted axioms and concepts for the features that shape a prepared reasoner: assertions,
 * nominals, cardinality restrictions over chosen classes, data-value key classes and nominal
 * bounds. Concept questions go through walk_reaches, an iterative depth-first walk over the
 * concept pool that keeps a visited set and applies a predicate to each concept it reaches.
 * counts_key_values runs its own walk that also tracks polarity. Axiom scans read each axiom once.
 * Class definitions come only from SubClassOf and EquivalentClasses, while nominals are sought in
 * class axioms, domains and ranges.
 */
#include "reasoner/kernel/profile/ontology_scans.h"

#include <algorithm>

#include "common/overload.h"

namespace kelmon::reasoner {

namespace {

// True when `hit` holds for a concept the walk from `root` reaches. Explicit
// stack: concept nesting follows the input; shared sub-concepts are walked once.
template <class Hit>
bool walk_reaches(const ConceptPool& pool, ConceptId root, Hit&& hit) {
  // Visited ids are keyed by their raw number, so a concept reached through several parents is
  // tested and expanded once.
  std::vector<ConceptId> stack{root};
  tsl::robin_set<std::uint32_t> seen;
  while (!stack.empty()) {
    ConceptId id = stack.back();
    stack.pop_back();
    if (!seen.insert(id.v).second) continue;
    const Concept& c = pool.get(id);
    // The predicate is tested before expansion, so the walk stops at the first hit. Kinds the
    // visitor does not list, such as Atomic, Nominal or Self, are leaves and push nothing.
    if (hit(c)) return true;
    std::visit(Overload{
                   [&](const Not& x) { stack.push_back(x.operand); },
                   [&](const Some& x) { stack.push_back(x.filler); },
                   [&](const All& x) { stack.push_back(x.filler); },
                   [&](const Min& x) { stack.push_back(x.filler); },
                   [&](const Max& x) { stack.push_back(x.filler); },
                   [&](const And& x) { stack.insert(stack.end(), x.members.begin(), x.members.end()); },
                   [&](const Or& x) { stack.insert(stack.end(), x.members.begin(), x.members.end()); },
                   [](const auto&) {},
               },
               c);
  }
  return false;
}

// The filler of a Min or Max, or nothing for any other concept.
std::optional<ConceptId> cardinality_filler(const Concept& c) {
  if (const auto* m = std::get_if<Min>(&c)) return m->filler;
  if (const auto* m = std::get_if<Max>(&c)) return m->filler;
  return std::nullopt;
}

template <class Set>
bool mentions_cardinality_over(const ConceptPool& pool, ConceptId concept_id, const Set& classes) {
  // With no classes to match, no walk can succeed, so the walk is skipped.
  if (classes.empty()) return false;
  return walk_reaches(pool, concept_id, [&](const Concept& c) {
    auto filler = cardinality_filler(c);
    if (!filler) return false;
    const auto* a = std::get_if<Atomic>(&pool.get(*filler));
    // Only a filler that is itself atomic counts. ≥2 r.(A ⊓ B) does not match A even when A is in
    // the set.
    return a != nullptr && classes.contains(a->cls);
  });
}

void lower_bound_to(NominalBounds& bounds, ClassId cls, std::uint32_t bound) {
  auto [it, inserted] = bounds.try_emplace(cls, bound);
  // Keeps the smallest bound seen for each class: bound 3 then 2 leaves 2, and 2 then 3 also
  // leaves 2. it.value() is used because robin_map iterators expose second as const.
  if (!inserted && bound < it->second) it.value() = bound;
}

}  // namespace

bool is_assertion(const Axiom& axiom) {
  switch (axiom_kind(axiom)) {
    case AxiomKind::ClassAssertion:
    case AxiomKind::ObjectPropertyAssertion:
    case AxiomKind::NegativeObjectPropertyAssertion:
    case AxiomKind::SameIndividual:
    case AxiomKind::DifferentIndividuals: return true;
    default: return false;
  }
}

bool has_assertion(const std::vector<Axiom>& axioms) { return std::any_of(axioms.begin(), axioms.end(), is_assertion); }

bool mentions_nominal(ConceptId concept_id, const ConceptPool& pool) {
  return walk_reaches(pool, concept_id, [](const Concept& c) { return std::holds_alternative<Nominal>(c); });
}

bool mentions_key_cardinality(const ConceptPool& pool, ConceptId concept_id, const DKeyMap& dkeys) {
  return mentions_cardinality_over(pool, concept_id, dkeys);
}

bool counts_key_values(const ConceptPool& pool, ConceptId concept_id, bool positive, const DKeyMap& dkeys) {
  if (dkeys.empty()) return false;
  auto key = [&](ConceptId filler) {
    const auto* a = std::get_if<Atomic>(&pool.get(filler));
    return a != nullptr && dkeys.contains(a->cls);
  };
  // Explicit stack of (concept, polarity); Not and the filler of a Max flip it.
  std::vector<std::pair<ConceptId, bool>> stack{{concept_id, positive}};
  // The visited key packs the id and the polarity into one value, with the id shifted left once
  // and the polarity in the low bit. Id 5 is 11 when positive and 10 when negative, so the same
  // concept is walked once per polarity.
  tsl::robin_set<std::uint64_t> seen;
  while (!stack.empty()) {
    const auto [id, pos] = stack.back();
    stack.pop_back();
    if (!seen.insert((std::uint64_t{id.v} << 1) | std::uint64_t{pos}).second) continue;
    const Concept& c = pool.get(id);
    // ≥n r.K with n ≥ 2 in positive position asks for two or more K values. ¬(≤n r.K) with n ≥ 1
    // asks for at least n+1 ≥ 2 of them, which is why Max is matched with negative polarity.
    if (const auto* m = std::get_if<Min>(&c); m != nullptr && key(m->filler) && pos && m->n >= 2) return true;
    if (const auto* m = std::get_if<Max>(&c); m != nullptr && key(m->filler) && !pos && m->n >= 1) return true;
    // A Max filler flips polarity because ≤n r.C bounds C-successors from above. Not also flips
    // it, while Some, All, Min, And and Or keep it.
    std::visit(Overload{
                   [&](const Not& x) { stack.emplace_back(x.operand, !pos); },
                   [&](const Some& x) { stack.emplace_back(x.filler, pos); },
                   [&](const All& x) { stack.emplace_back(x.filler, pos); },
                   [&](const Min& x) { stack.emplace_back(x.filler, pos); },
                   [&](const Max& x) { stack.emplace_back(x.filler, !pos); },
                   [&](const And& x) {
                     for (ConceptId m : x.members) stack.emplace_back(m, pos);
                   },
                   [&](const Or& x) {
                     for (ConceptId m : x.members) stack.emplace_back(m, pos);
                   },
                   [](const auto&) {},
               },
               c);
  }
  return false;
}

ClassSet classes_counting_key_values(const InternalOntology& ir, const DKeyMap& dkeys) {
  ClassSet out;
  const ConceptPool& pool = ir.concepts;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* s = std::get_if<SubClassOf>(&axiom)) {
      // Only the superclass is walked, and only with positive polarity, because A ⊑ C asserts C
      // wherever A holds.
      if (const auto* a = std::get_if<Atomic>(&pool.get(s->sub)); a != nullptr && counts_key_values(pool, s->sup, true, dkeys))
        out.insert(a->cls);
    } else if (const auto* e = std::get_if<EquivalentClasses>(&axiom)) {
      const bool any = std::any_of(e->members.begin(), e->members.end(), [&](ConceptId m) {
        // Equivalence runs both ways, so each member is tried with both polarities. One hit marks
        // every atomic member: A ≡ B ≡ ≥2 r.K marks A and B.
        return counts_key_values(pool, m, true, dkeys) || counts_key_values(pool, m, false, dkeys);
      });
      if (!any) continue;
      for (ConceptId m : e->members)
        if (const auto* a = std::get_if<Atomic>(&pool.get(m))) out.insert(a->cls);
    }
  }
  return out;
}

bool mentions_bounded_cardinality(const ConceptPool& pool, ConceptId concept_id, const NominalBounds& nominal_bound) {
  return mentions_cardinality_over(pool, concept_id, nominal_bound);
}

bool mentions_complex_cardinality(const ConceptPool& pool, ConceptId concept_id) {
  return walk_reaches(pool, concept_id, [&](const Concept& c) {
    auto filler = cardinality_filler(c);
    if (!filler) return false;
    const Concept& f = pool.get(*filler);
    // Top, Bottom and atomic fillers are treated as plain. Any other filler, such as A ⊓ B or a
    // nested restriction, makes the cardinality complex.
    return !(std::holds_alternative<Top>(f) || std::holds_alternative<Bottom>(f) || std::holds_alternative<Atomic>(f));
  });
}

bool tbox_mentions_nominal(const InternalOntology& ir) {
  const ConceptPool& pool = ir.concepts;
  auto nominal = [&](ConceptId c) { return mentions_nominal(c, pool); };
  auto any = [&](const std::vector<ConceptId>& list) { return std::any_of(list.begin(), list.end(), nominal); };
  for (const Axiom& axiom : ir.axioms) {
    // Assertions and the remaining axiom kinds never match here; abox_touches_tbox covers class
    // assertions separately.
    bool found = std::visit(Overload{
                                [&](const SubClassOf& x) { return nominal(x.sub) || nominal(x.sup); },
                                [&](const EquivalentClasses& x) { return any(x.members); },
                                [&](const DisjointClasses& x) { return any(x.members); },
                                [&](const DisjointUnion& x) { return any(x.parts); },
                                // A nominal range or domain ties the asserted individuals to every use of the role.
                                [&](const ObjectPropertyDomain& x) { return nominal(x.domain); },
                                [&](const ObjectPropertyRange& x) { return nominal(x.range); },
                                [](const auto&) { return false; },
                            },
                            axiom);
    if (found) return true;
  }
  return false;
}

bool abox_touches_tbox(const InternalOntology& ir) {
  // The TBox scan runs first, so when it finds a nominal the assertions are never scanned.
  if (tbox_mentions_nominal(ir)) return true;
  for (const Axiom& axiom : ir.axioms)
    if (const auto* a = std::get_if<ClassAssertion>(&axiom); a != nullptr && mentions_nominal(a->concept_id, ir.concepts))
      return true;
  return false;
}

NominalBounds collect_nominal_bounds(const InternalOntology& ir) {
  NominalBounds bounds;
  const ConceptPool& pool = ir.concepts;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* s = std::get_if<SubClassOf>(&axiom)) {
      const auto* a = std::get_if<Atomic>(&pool.get(s->sub));
      if (a == nullptr) continue;
      // Only SubClassOf with an atomic subclass records a bound. When nominal_count yields a
      // number for the superclass, A gets that number, and several such axioms for A keep the
      // smallest.
      if (auto n = nominal_count(pool, s->sup)) lower_bound_to(bounds, a->cls, *n);
    } else if (const auto* e = std::get_if<EquivalentClasses>(&axiom)) {
      std::optional<std::uint32_t> bound;
      for (ConceptId m : e->members)
        if (auto n = nominal_count(pool, m)) bound = bound ? std::min(*bound, *n) : *n;
      if (!bound) continue;
      for (ConceptId m : e->members)
        if (const auto* a = std::get_if<Atomic>(&pool.get(m))) lower_bound_to(bounds, a->cls, *bound);
    }
  }
  return bounds;
}

DKeyMap collect_dkeys(const Vocabulary& vocabulary) {
  DKeyMap out;
  const auto& names = vocabulary.classes.names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Class ids are positions in the vocabulary's name list. Names that decode_dkey_value does not
    // accept are left out.
    if (auto value = decode_dkey_value(*names[i])) out.emplace(ClassId{static_cast<std::uint32_t>(i)}, std::move(*value));
  }
  return out;
}

}  // namespace kelmon::reasoner
