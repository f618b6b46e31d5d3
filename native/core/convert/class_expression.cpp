/*
 * Converts OWL class expressions into concepts interned in the ontology's concept pool, and maps
 * individuals and object property expressions to their ids. Compound expressions are walked
 * without recursion: `child_at` lists a node's class-expression operands, `enter` interns a
 * restriction's role before any operand, and `finish` builds the concept once all operand results
 * sit on the shared operand stack. The two stacks are per-thread and emptied by `WalkReset` on
 * every exit. Names are therefore interned in document order: a restriction's property first, then
 * its filler, operands left to right.
 */
#include "core/convert/class_expression.h"

#include <span>

#include "common/overload.h"
#include "core/convert/data_restrictions.h"
#include "core/convert/extreme_roles.h"
#include "core/convert/name_cache.h"

namespace kelmon {

namespace {

using owl::ClassExpression;

// One pending class expression of the explicit walk. Its converted operands
// (or single filler), in document order, are the operand stack from `base` on.
struct Frame {
  // Points into the caller's expression tree, which must stay alive for the whole walk.
  const ClassExpression* expression;
  // The operand stack's size when this frame was pushed; this frame's children leave their results
  // at and above this index.
  std::uint32_t base = 0;
  // Index passed to `child_at` for the next operand to push; it stops advancing once `child_at`
  // returns null.
  std::uint32_t next_child = 0;
  // A frame is revisited after each child finishes, so this flag keeps `enter` to a single run per
  // frame.
  bool entered = false;
  // Set by `enter` only for the five object restrictions that have a class filler; `finish` reads
  // it there.
  Role role{};
};

// The walk's two stacks, kept per thread so that converting an expression
// allocates nothing but what the concepts themselves hold.
struct Walk {
  std::vector<Frame> frames;
  std::vector<ConceptId> operands;
};
thread_local Walk walk;

// Empties the stacks after a walk, and frees them after an unusually deep one.
struct WalkReset {
  // Capacity, in elements, above which a stack's memory is released rather than kept for the next
  // walk.
  static constexpr std::size_t kKeep = 1024;
  ~WalkReset() {
    walk.frames.clear();
    walk.operands.clear();
    // `clear` keeps capacity, so swapping with an empty vector is what frees the buffer.
    if (walk.frames.capacity() > kKeep) std::vector<Frame>().swap(walk.frames);
    if (walk.operands.capacity() > kKeep) std::vector<ConceptId>().swap(walk.operands);
  }
};

// The operands that are themselves class expressions, in conversion order.
const ClassExpression* child_at(const ClassExpression& e, size_t i) {
  // Returns null once `i` passes the last operand. Names, ObjectOneOf, HasValue, HasSelf and every
  // data restriction have no class-expression operands and are converted whole in `finish`.
  return std::visit(Overload{
                        [&](const owl::ObjectIntersectionOf& x) -> const ClassExpression* {
                          return i < x.operands.size() ? &x.operands[i] : nullptr;
                        },
                        [&](const owl::ObjectUnionOf& x) -> const ClassExpression* {
                          return i < x.operands.size() ? &x.operands[i] : nullptr;
                        },
                        [&](const owl::ObjectComplementOf& x) -> const ClassExpression* {
                          return i == 0 ? &x.operand : nullptr;
                        },
                        [&](const owl::ObjectSomeValuesFrom& x) -> const ClassExpression* {
                          return i == 0 ? &x.filler : nullptr;
                        },
                        [&](const owl::ObjectAllValuesFrom& x) -> const ClassExpression* {
                          return i == 0 ? &x.filler : nullptr;
                        },
                        [&](const owl::ObjectMinCardinality& x) -> const ClassExpression* {
                          return i == 0 ? &x.filler : nullptr;
                        },
                        [&](const owl::ObjectMaxCardinality& x) -> const ClassExpression* {
                          return i == 0 ? &x.filler : nullptr;
                        },
                        [&](const owl::ObjectExactCardinality& x) -> const ClassExpression* {
                          return i == 0 ? &x.filler : nullptr;
                        },
                        [](const auto&) -> const ClassExpression* { return nullptr; },
                    },
                    e.data());
}

// Work done before the operands: the role of a restriction is interned first.
void enter(Frame& f, InternalOntology& onto) {
  // Runs before any operand is converted, so the property's role id is interned ahead of any name
  // inside the filler.
  std::visit(Overload{
                 [&](const owl::ObjectSomeValuesFrom& x) { f.role = object_property_role(x.property, onto); },
                 [&](const owl::ObjectAllValuesFrom& x) { f.role = object_property_role(x.property, onto); },
                 [&](const owl::ObjectMinCardinality& x) { f.role = object_property_role(x.property, onto); },
                 [&](const owl::ObjectMaxCardinality& x) { f.role = object_property_role(x.property, onto); },
                 [&](const owl::ObjectExactCardinality& x) { f.role = object_property_role(x.property, onto); },
                 [](const auto&) {},
             },
             f.expression->data());
}

// Builds the concept once every operand is converted.
UnsupportedOr<ConceptId> finish(const Frame& f, std::span<const ConceptId> parts, InternalOntology& onto) {
  ConceptPool& pool = onto.concepts;
  return std::visit(
      Overload{
          [&](const owl::Class& x) -> UnsupportedOr<ConceptId> {
            std::string_view iri = x.iri.str();
            if (iri == kOwlThing) return pool.intern(Top{});
            if (iri == kOwlNothing) return pool.intern(Bottom{});
            return intern_atomic(x.iri, onto);
          },
          [&](const owl::ObjectIntersectionOf&) -> UnsupportedOr<ConceptId> {
            // An empty intersection is Top and an empty union Bottom, the identities of ⊓ and ⊔.
            if (parts.empty()) return pool.intern(Top{});
            return pool.mk_and(std::vector<ConceptId>(parts.begin(), parts.end()));
          },
          [&](const owl::ObjectUnionOf&) -> UnsupportedOr<ConceptId> {
            if (parts.empty()) return pool.intern(Bottom{});
            return pool.mk_or(std::vector<ConceptId>(parts.begin(), parts.end()));
          },
          [&](const owl::ObjectComplementOf&) -> UnsupportedOr<ConceptId> { return pool.intern(Not{parts[0]}); },
          [&](const owl::ObjectOneOf& x) -> UnsupportedOr<ConceptId> {
            // An empty ObjectOneOf has no members and so denotes Bottom. Otherwise, for example,
            // ObjectOneOf(a b) becomes Nominal(a) ⊔ Nominal(b).
            if (x.individuals.empty()) return pool.intern(Bottom{});
            std::vector<ConceptId> nominals;
            nominals.reserve(x.individuals.size());
            for (const auto& a : x.individuals) nominals.push_back(pool.intern(Nominal{individual_id(a, onto)}));
            return pool.mk_or(std::move(nominals));
          },
          // The empty property owl:bottomObjectProperty links no pair: every
          // restriction over it that needs a successor is Bottom, every other Top.
          [&](const owl::ObjectSomeValuesFrom& x) -> UnsupportedOr<ConceptId> {
            if (is_bottom_object_property(x.property)) return pool.intern(Bottom{});
            return pool.intern(Some{parts[0], f.role});
          },
          [&](const owl::ObjectAllValuesFrom& x) -> UnsupportedOr<ConceptId> {
            if (is_bottom_object_property(x.property)) return pool.intern(Top{});
            return pool.intern(All{parts[0], f.role});
          },
          [&](const owl::ObjectHasValue& x) -> UnsupportedOr<ConceptId> {
            // The role and the individual are interned before the checks for the extreme
            // properties, so both names stay registered even when the result is Top or Bottom.
            Role role = object_property_role(x.property, onto);
            IndividualId a = individual_id(x.individual, onto);
            if (is_bottom_object_property(x.property)) return pool.intern(Bottom{});
            // The universal property links every element to a.
            if (is_top_object_property(x.property)) return pool.intern(Top{});
            ConceptId nominal = pool.intern(Nominal{a});
            return pool.intern(Some{nominal, role});
          },
          [&](const owl::ObjectHasSelf& x) -> UnsupportedOr<ConceptId> {
            Role role = object_property_role(x.property, onto);
            if (is_bottom_object_property(x.property)) return pool.intern(Bottom{});
            if (is_top_object_property(x.property)) return pool.intern(Top{});
            return pool.intern(Self{role});
          },
          [&](const owl::ObjectMinCardinality& x) -> UnsupportedOr<ConceptId> {
            // Over the empty property every element has zero successors: ≥0 r.C holds, giving Top,
            // while ≥1 or more cannot, giving Bottom. The filler in parts[0] is converted either
            // way and then dropped.
            if (is_bottom_object_property(x.property))
              return x.cardinality == 0 ? pool.intern(Top{}) : pool.intern(Bottom{});
            return pool.mk_min(x.cardinality, f.role, parts[0]);
          },
          [&](const owl::ObjectMaxCardinality& x) -> UnsupportedOr<ConceptId> {
            // Zero successors satisfy any upper bound, so this is always Top.
            if (is_bottom_object_property(x.property)) return pool.intern(Top{});
            return pool.intern(Max{x.cardinality, parts[0], f.role});
          },
          [&](const owl::ObjectExactCardinality& x) -> UnsupportedOr<ConceptId> {
            if (is_bottom_object_property(x.property))
              return x.cardinality == 0 ? pool.intern(Top{}) : pool.intern(Bottom{});
            // An exact count becomes the pair of bounds, e.g. =2 r.C becomes (≥2 r.C) ⊓ (≤2 r.C).
            ConceptId at_least = pool.mk_min(x.cardinality, f.role, parts[0]);
            ConceptId at_most = pool.intern(Max{x.cardinality, parts[0], f.role});
            return pool.mk_and_pair(at_least, at_most);
          },
          [&](const owl::DataSomeValuesFrom& x) { return convert_data_some(x, onto); },
          [&](const owl::DataAllValuesFrom& x) { return convert_data_all(x, onto); },
          [&](const owl::DataHasValue& x) { return convert_data_has_value(x, onto); },
          [&](const owl::DataMinCardinality& x) {
            // Data restrictions take no entries from the operand stack; their property and filler
            // are converted whole by the shared data helper.
            return convert_data_cardinality(x.cardinality, x.property, x.filler, CardinalityMode::AtLeast, onto);
          },
          [&](const owl::DataMaxCardinality& x) {
            return convert_data_cardinality(x.cardinality, x.property, x.filler, CardinalityMode::AtMost, onto);
          },
          [&](const owl::DataExactCardinality& x) {
            return convert_data_cardinality(x.cardinality, x.property, x.filler, CardinalityMode::Exact, onto);
          },
      },
      f.expression->data());
}

}  // namespace

UnsupportedOr<ConceptId> convert_class_expression(const owl::ClassExpression& expression, InternalOntology& onto) {
  if (owl::kind_of(expression) == owl::ClassExpressionKind::Class) {
    return finish(Frame{&expression}, {}, onto);  // most operands are names: no walk needed
  }
  // Its destructor empties the stacks on every return, including the early return on failure, so
  // the next walk on this thread starts with both stacks empty.
  WalkReset reset;
  std::vector<Frame>& stack = walk.frames;
  std::vector<ConceptId>& operands = walk.operands;
  stack.push_back(Frame{&expression});
  for (;;) {
    // Taken afresh on each pass because `push_back` below may reallocate and invalidate any
    // earlier reference to the back frame.
    Frame& top = stack.back();
    if (!top.entered) {
      top.entered = true;
      enter(top, onto);
    }
    if (const ClassExpression* child = child_at(*top.expression, top.next_child)) {
      ++top.next_child;
      // The child's base is the operand count now, so its own operands will lie above every result
      // already produced by its earlier siblings.
      stack.push_back(Frame{child, static_cast<std::uint32_t>(operands.size())});
      continue;
    }
    // Reached once every operand is converted. For ObjectIntersectionOf(A B), for example, the
    // span holds exactly [A, B] from `top.base` on.
    auto done = finish(top, std::span<const ConceptId>(operands).subspan(top.base), onto);
    if (!done) return done;  // a failure fails every enclosing expression
    // Drops the children's results and pops the frame; the parent then receives this frame's
    // single result in their place.
    operands.resize(top.base);
    stack.pop_back();
    // The root has no parent, so its result is returned instead of being pushed.
    if (stack.empty()) return done;
    operands.push_back(*done);
  }
}

// Stops at the first member that fails. Members converted before it have already interned their
// concepts and names in `onto`.
UnsupportedOr<std::vector<ConceptId>> convert_class_expression_list(const std::vector<owl::ClassExpression>& list,
                                                                    InternalOntology& onto) {
  std::vector<ConceptId> out;
  out.reserve(list.size());
  for (const auto& e : list) {
    auto c = convert_class_expression(e, onto);
    if (!c) return std::unexpected(c.error());
    out.push_back(*c);
  }
  return out;
}

// Named individuals go through the name cache. An anonymous one is interned in the individuals
// vocabulary under `kAnonIndividualPrefix` followed by its node id, so the same node id gives the
// same name on every call.
IndividualId individual_id(const owl::Individual& individual, InternalOntology& onto) {
  if (const auto* named = std::get_if<owl::NamedIndividual>(&individual)) {
    return intern_individual(named->iri, onto);
  }
  const auto& anon = std::get<owl::AnonymousIndividual>(individual);
  std::string name(kAnonIndividualPrefix);
  name += anon.node_id.str();
  return onto.vocabulary.individuals.intern(name);
}

std::vector<IndividualId> individual_ids(const std::vector<owl::Individual>& individuals, InternalOntology& onto) {
  std::vector<IndividualId> out;
  out.reserve(individuals.size());
  for (const auto& a : individuals) out.push_back(individual_id(a, onto));
  return out;
}

// The flag is 1 when the expression is an ObjectInverseOf and 0 otherwise; the id is the named
// property underneath, e.g. ObjectInverseOf(p) becomes {1, id of p}.
Role object_property_role(const owl::ObjectPropertyExpression& property, InternalOntology& onto) {
  RoleId id = intern_role(owl::named_property(property).iri, onto);
  return Role{owl::is_inverse(property) ? 1u : 0u, id};
}

// Keeps document order, so a property chain's roles come out in the order they were written.
std::vector<Role> object_property_ids(const std::vector<owl::ObjectPropertyExpression>& properties,
                                      InternalOntology& onto) {
  std::vector<Role> out;
  out.reserve(properties.size());
  for (const auto& p : properties) out.push_back(object_property_role(p, onto));
  return out;
}

}  // namespace kelmon
