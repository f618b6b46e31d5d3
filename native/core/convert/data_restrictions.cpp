/*
 * Converts data restrictions (some, all, has-value, cardinality) into concepts of the ontology's
 * pool. Each public convert_* runs its private worker first and then marks the property's role as
 * a data role, so a role the worker interned is found when it is marked. Most workers first ask
 * extreme_data_restriction for a fixed top or bottom answer over the top or bottom data property.
 * The some and all workers then, with the data_properties option on, key a range that the
 * value-range readers compute. Otherwise they fall back to data_range_concept, while cardinalities
 * can go to encode_data_restriction.
 */
#include "core/convert/data_restrictions.h"

#include "core/convert/extreme_roles.h"
#include "core/data/dkey_encode.h"
#include "core/data/range_readers.h"
#include "core/dkeys/key_concepts.h"

namespace kelmon {

namespace {

// The one error value these workers build themselves when a range gets no concept.
std::unexpected<Unsupported> unsupported() { return std::unexpected(Unsupported(UnsupportedDataRange{})); }

template <class Kind>
const Kind* as(const owl::DataRange& range) {
  // A null range yields nullptr instead of calling data() on it.
  return range ? std::get_if<Kind>(&range.data()) : nullptr;
}

// The key of a computed data intersection: the property first, then the key class.
KeyConcept value_range_key(std::string_view property, const ValueRange& range, InternalOntology& onto) {
  const Role role = Role::named(onto.vocabulary.roles.intern(property));
  const ClassId cls = onto.vocabulary.classes.intern(encode_value_range_key(range));
  return {role, onto.concepts.intern(Atomic{cls})};
}

enum class Restriction { Some, All, AtLeast, AtMost, Exact };

bool is_datatype(const owl::DataRange& range, std::string_view iri) {
  const auto* d = as<owl::Datatype>(range);
  return d != nullptr && d->iri.str() == iri;
}

// Whether the range holds a value: Datatype names and enumerations do; the
// value-range readers decide intersections and facets; nullopt: not known.
std::optional<bool> range_has_value(const owl::DataRange& range) {
  // Any named datatype counts as holding a value; an enumeration holds one only if it lists a
  // literal.
  if (as<owl::Datatype>(range) != nullptr) return true;
  if (const auto* one = as<owl::DataOneOf>(range)) return !one->literals.empty();
  const RangeOutcome outcome = data_range_value_range(range);
  if (std::holds_alternative<RangeOutcome::Empty>(outcome.outcome)) return false;
  // nullopt covers both a computed non-empty range and one the readers cannot decide.
  return std::nullopt;
}

// A restriction over owl:topDataProperty or owl:bottomDataProperty holds of
// every individual or of none: every individual has every data value over the
// first, and none over the second. nullopt for any other property, and for
// one over the first whose range is not known to be empty or not.
std::optional<UnsupportedOr<ConceptId>> extreme_data_restriction(const owl::DataProperty& property, Restriction kind,
                                                                 std::uint32_t n, const owl::DataRange& range,
                                                                 ConceptPool& pool) {
  // Both are interned up front so that holds can return either one.
  const ConceptId top = pool.intern(Top{}), bottom = pool.intern(Bottom{});
  auto holds = [&](bool b) -> UnsupportedOr<ConceptId> { return b ? top : bottom; };
  // No individual has a value over the bottom property, so Some never holds, All and AtMost hold
  // vacuously, and AtLeast or Exact hold only for n == 0: for example, ≥0 gives top and =2 gives
  // bottom.
  if (is_bottom_data_property(property)) {
    switch (kind) {
      case Restriction::Some: return holds(false);
      case Restriction::All:
      case Restriction::AtMost: return holds(true);
      case Restriction::AtLeast:
      case Restriction::Exact: return holds(n == 0);
    }
  }
  if (!is_top_data_property(property)) return std::nullopt;
  const std::optional<bool> nonempty = range_has_value(range);
  // There are infinitely many literals, so a count over all of them is never finite.
  const bool all_literals = is_datatype(range, owl::vocab::kRdfsLiteral);
  // n is read only by the counting kinds; Some and All ignore it. For example, over the top
  // property with an empty enumeration, AtMost 3 gives top, Exact 0 gives top and Exact 2 gives
  // bottom.
  switch (kind) {
    case Restriction::Some:
      if (nonempty) return holds(*nonempty);
      break;
    case Restriction::All:
      // Every datatype but rdfs:Literal leaves out some literal.
      if (as<owl::Datatype>(range) != nullptr) return holds(all_literals);
      break;
    case Restriction::AtLeast:
      if (n == 0 || all_literals) return holds(true);
      // With n == 1, a non-empty range gives the one value needed. An empty range fails for any n
      // ≥ 1. For n = 3 over a non-empty range of unknown size, it falls through to nullopt.
      if (nonempty && (n == 1 || !*nonempty)) return holds(*nonempty);
      break;
    case Restriction::AtMost:
      if (all_literals) return holds(false);
      if (nonempty && !*nonempty) return holds(true);
      break;
    case Restriction::Exact:
      if (all_literals) return holds(false);
      if (nonempty && !*nonempty) return holds(n == 0);
      break;
  }
  // Left to the universal-property pass, which reaches some of the rest.
  return std::nullopt;
}

}  // namespace

namespace {

UnsupportedOr<ConceptId> data_some(const owl::DataSomeValuesFrom& e, InternalOntology& onto) {
  const std::string_view p = e.property.iri.str();
  ConceptPool& pool = onto.concepts;
  if (auto extreme = extreme_data_restriction(e.property, Restriction::Some, 1, e.filler, pool)) return *extreme;
  if (onto.options.data_properties) {
    const RangeOutcome outcome = data_range_value_range(e.filler);
    // An empty filler makes the restriction unsatisfiable, hence Bottom; a computed range becomes
    // an existential over its key concept.
    if (std::holds_alternative<RangeOutcome::Empty>(outcome.outcome)) return pool.intern(Bottom{});
    if (const auto* r = std::get_if<RangeOutcome::Range>(&outcome.outcome)) {
      const KeyConcept k = value_range_key(p, r->range, onto);
      return pool.intern(Some{k.key, k.role});
    }
  }
  // ∃p.(A ⊔ B) equals ∃p.A ⊔ ∃p.B, so each operand gets its own existential and mk_or joins them.
  if (const auto* u = as<owl::DataUnionOf>(e.filler); u && onto.options.data_properties) {
    std::vector<ConceptId> members;
    for (const owl::DataRange& member : u->operands) {
      auto k = data_range_concept(p, member, onto.vocabulary, pool);
      if (!k) return std::unexpected(k.error());
      members.push_back(pool.intern(Some{k->key, k->role}));
    }
    return pool.mk_or(std::move(members));
  }
  // A complement filler becomes ∃p.¬K, with K the key of the operand.
  if (const auto* c = as<owl::DataComplementOf>(e.filler); c && onto.options.data_properties) {
    auto k = data_range_concept(p, c->operand, onto.vocabulary, pool);
    if (!k) return std::unexpected(k.error());
    const ConceptId negated = pool.intern(Not{k->key});
    return pool.intern(Some{negated, k->role});
  }
  auto k = data_range_concept(p, e.filler, onto.vocabulary, pool);
  if (!k) return std::unexpected(k.error());
  return pool.intern(Some{k->key, k->role});
}

UnsupportedOr<ConceptId> data_all(const owl::DataAllValuesFrom& e, InternalOntology& onto) {
  const std::string_view p = e.property.iri.str();
  ConceptPool& pool = onto.concepts;
  if (auto extreme = extreme_data_restriction(e.property, Restriction::All, 0, e.filler, pool)) return *extreme;
  if (onto.options.data_properties) {
    const RangeOutcome outcome = data_range_value_range(e.filler);
    // An empty filler is not encoded, and the restriction is returned as unsupported.
    if (std::holds_alternative<RangeOutcome::Empty>(outcome.outcome)) return unsupported();
    if (const auto* r = std::get_if<RangeOutcome::Range>(&outcome.outcome)) {
      const KeyConcept k = value_range_key(p, r->range, onto);
      return pool.intern(All{k.key, k.role});
    }
  }
  // A complement filler becomes ∀p.¬K over the operand's key.
  if (const auto* c = as<owl::DataComplementOf>(e.filler); c && onto.options.data_properties) {
    auto k = data_range_concept(p, c->operand, onto.vocabulary, pool);
    if (!k) return std::unexpected(k.error());
    const ConceptId negated = pool.intern(Not{k->key});
    return pool.intern(All{negated, k->role});
  }
  auto k = data_range_concept(p, e.filler, onto.vocabulary, pool);
  if (!k) return std::unexpected(k.error());
  return pool.intern(All{k->key, k->role});
}

UnsupportedOr<ConceptId> data_has_value(const owl::DataHasValue& e, InternalOntology& onto) {
  // A value over the bottom property never holds; over the top property every individual has every
  // value, so it always holds.
  if (is_bottom_data_property(e.property)) return onto.concepts.intern(Bottom{});
  if (is_top_data_property(e.property)) return onto.concepts.intern(Top{});
  // Whatever error data_value_concept reports is replaced by the generic unsupported-range error.
  auto c = data_value_concept(e.property.iri.str(), e.value, onto.vocabulary, onto.concepts);
  if (!c) return unsupported();
  return *c;
}

UnsupportedOr<ConceptId> data_cardinality(std::uint32_t n, const owl::DataProperty& property,
                                          const owl::DataRange& range, CardinalityMode mode, InternalOntology& onto) {
  const std::string_view p = property.iri.str();
  ConceptPool& pool = onto.concepts;
  // Where collect_enumeration_literals yields a range, that range is counted instead of the given
  // one.
  const owl::DataRange counted = collect_enumeration_literals(range).value_or(range);
  const bool at_least = mode != CardinalityMode::AtMost;
  const bool at_most = mode != CardinalityMode::AtLeast;
  // Exact is chosen when the mode excludes neither bound; for example, the AtMost mode gives
  // at_least false and at_most true, hence AtMost.
  const Restriction kind = at_least && at_most ? Restriction::Exact : at_least ? Restriction::AtLeast : Restriction::AtMost;
  if (auto extreme = extreme_data_restriction(property, kind, n, counted, pool)) return *extreme;
  // Ranges that int_range_of accepts are counted with qualified number restrictions over their
  // key. For example, exactly 2 becomes mk_min(2) ⊓ Max{2}, joined by mk_and_pair.
  if (int_range_of(counted)) {
    auto k = data_range_concept(p, counted, onto.vocabulary, pool);
    if (!k) return std::unexpected(k.error());
    if (!at_most) return pool.mk_min(n, k->role, k->key);
    if (!at_least) return pool.intern(Max{n, k->key, k->role});
    const ConceptId lower = pool.mk_min(n, k->role, k->key);
    return pool.mk_and_pair(lower, pool.intern(Max{n, k->key, k->role}));
  }
  // Every other range goes to the general encoder, which is told whether data properties are
  // enabled.
  return encode_data_restriction(n, p, counted, onto.vocabulary, pool, at_least, at_most,
                                 onto.options.data_properties);
}

}  // namespace

// Each restriction marks its property's role as a data role once converted
// (the role is interned where the conversion first needs it, never earlier).
UnsupportedOr<ConceptId> convert_data_some(const owl::DataSomeValuesFrom& e, InternalOntology& onto) {
  // The worker's result is returned unchanged; the property is marked even when conversion failed,
  // provided its role was interned.
  auto out = data_some(e, onto);
  mark_data_property(e.property, onto);
  return out;
}

UnsupportedOr<ConceptId> convert_data_all(const owl::DataAllValuesFrom& e, InternalOntology& onto) {
  auto out = data_all(e, onto);
  mark_data_property(e.property, onto);
  return out;
}

UnsupportedOr<ConceptId> convert_data_has_value(const owl::DataHasValue& e, InternalOntology& onto) {
  auto out = data_has_value(e, onto);
  mark_data_property(e.property, onto);
  return out;
}

UnsupportedOr<ConceptId> convert_data_cardinality(std::uint32_t n, const owl::DataProperty& property,
                                                  const owl::DataRange& range, CardinalityMode mode,
                                                  InternalOntology& onto) {
  auto out = data_cardinality(n, property, range, mode, onto);
  mark_data_property(property, onto);
  return out;
}

// get is used rather than intern, so a property whose role was never interned stays unmarked and
// adds no role.
void mark_data_property(const owl::DataProperty& property, InternalOntology& onto) {
  if (auto role = onto.vocabulary.roles.get(property.iri.str())) onto.mark_data_role(role->id);
}

}  // namespace kelmon
