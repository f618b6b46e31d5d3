#include "core/convert/axiom_conversion.h"

#include <algorithm>

#include "common/overload.h"
#include "core/convert/class_expression.h"
#include "core/convert/data_axioms.h"
#include "core/convert/extreme_roles.h"
#include "core/convert/name_cache.h"
#include "core/data/lexical_space.h"

namespace kelmon {

namespace {

using Out = UnsupportedOr<ComponentAxioms>;

Out none() { return ComponentAxioms{}; }
Out one(Axiom a) { return ComponentAxioms{std::move(a), std::nullopt}; }

bool is_owl_thing_or_nothing(std::string_view iri) { return iri == kOwlThing || iri == kOwlNothing; }

Role data_role(const owl::DataProperty& p, InternalOntology& onto) {
  const Role r = Role::named(intern_role(p.iri, onto));
  onto.mark_data_role(r.id);
  return r;
}

bool names_only(const std::vector<ConceptId>& parts, const ConceptPool& pool) {
  return std::all_of(parts.begin(), parts.end(), [&](ConceptId c) {
    const Concept& k = pool.get(c);
    return std::holds_alternative<Atomic>(k) || std::holds_alternative<Nominal>(k);
  });
}

// DisjointUnion(A, C1 … Cn): A is interned, then the parts. The axiom is kept
// whole only over class names and nominals, the parts its clause form covers;
// otherwise (and for owl:Thing and owl:Nothing, which are never class names)
// it becomes the two axioms that state the same thing.
Out convert_disjoint_union(const owl::DisjointUnion& x, InternalOntology& onto) {
  std::string_view iri = x.cls.iri.str();
  std::optional<ClassId> cls;
  if (!is_owl_thing_or_nothing(iri)) cls = intern_class(x.cls.iri, onto);
  auto parts = convert_class_expression_list(x.members, onto);
  if (!parts) return std::unexpected(parts.error());
  if (cls && names_only(*parts, onto.concepts)) return one(DisjointUnion{*cls, std::move(*parts)});
  ConceptId whole = cls ? onto.concepts.intern(Atomic{*cls})
                        : (iri == kOwlThing ? onto.concepts.intern(Top{}) : onto.concepts.intern(Bottom{}));
  ConceptId united = onto.concepts.mk_or(*parts);
  ComponentAxioms out{EquivalentClasses{{whole, united}}, std::nullopt};
  if (parts->size() >= 2) out.second = DisjointClasses{std::move(*parts)};
  return out;
}

// ---- The universal and the empty property ----------------------------------
// owl:topObjectProperty (U) links every pair of elements, owl:bottomObjectProperty
// (E) none, and the same for the two data properties over data values. Axioms
// about them become the class axioms they amount to; the few that would make
// some other property universal are out of reach and dropped.

enum class Extreme : std::uint8_t { None, Top, Bottom };

Extreme extreme_of(const owl::ObjectPropertyExpression& p) {
  if (is_top_object_property(p)) return Extreme::Top;
  if (is_bottom_object_property(p)) return Extreme::Bottom;
  return Extreme::None;
}
Extreme extreme_of(const owl::DataProperty& p) {
  if (is_top_data_property(p)) return Extreme::Top;
  if (is_bottom_data_property(p)) return Extreme::Bottom;
  return Extreme::None;
}

std::unexpected<Unsupported> universal_role_axiom(std::string_view what) {
  return std::unexpected(Unsupported(UnsupportedAxiom{std::string(what)}));
}

// The domain is never empty, so an axiom that no pair (or every pair) can satisfy
// makes the ontology inconsistent.
Out inconsistent(InternalOntology& onto) {
  return one(SubClassOf{onto.concepts.intern(Top{}), onto.concepts.intern(Bottom{})});
}

// A role with an empty domain links no pair.
Axiom empty_role(Role r, InternalOntology& onto) {
  const ConceptId bottom = onto.concepts.intern(Bottom{});
  if (r.is_named()) return ObjectPropertyDomain{r, bottom};
  return ObjectPropertyRange{Role::named(r.id), bottom};
}

// Roles equivalent to the empty property: all empty, hence all equivalent.
Out all_empty(std::vector<Role> roles, InternalOntology& onto) {
  if (roles.empty()) return none();
  Axiom first = empty_role(roles.front(), onto);
  if (roles.size() == 1) return one(std::move(first));
  return ComponentAxioms{std::move(first), EquivalentObjectProperties{std::move(roles)}};
}

// EquivalentObjectProperties and EquivalentDataProperties: `kinds` says which
// member is universal or empty, `roles` holds the others.
Out equivalent_roles(std::size_t tops, std::size_t bottoms, std::vector<Role> roles, InternalOntology& onto,
                     std::string_view universal) {
  if (tops > 0 && bottoms > 0) return inconsistent(onto);
  if (bottoms > 0) return all_empty(std::move(roles), onto);
  if (tops > 0) {
    if (roles.empty()) return none();
    return universal_role_axiom(std::string("a property equivalent to ") + std::string(universal));
  }
  return one(EquivalentObjectProperties{std::move(roles)});
}

// The empty property is disjoint from every property; the universal one only
// from empty properties.
Out disjoint_roles(std::size_t tops, std::vector<Role> roles, InternalOntology& onto) {
  if (tops >= 2) return inconsistent(onto);
  if (tops == 1) return all_empty(std::move(roles), onto);
  if (roles.size() < 2) return none();
  return one(DisjointObjectProperties{std::move(roles)});
}

// sub ⊑ sup where either may be universal or empty.
Out sub_role(Extreme sub_kind, Role sub, Extreme sup_kind, Role sup, InternalOntology& onto,
             std::string_view universal) {
  if (sub_kind == Extreme::Bottom || sup_kind == Extreme::Top) return none();
  if (sup_kind == Extreme::Bottom) {
    if (sub_kind == Extreme::Top) return inconsistent(onto);
    return one(empty_role(sub, onto));
  }
  if (sub_kind == Extreme::Top) return universal_role_axiom(std::string("a property above ") + std::string(universal));
  return one(SubObjectPropertyOf{Single{sub}, sup});
}

// r1 ∘ … ∘ rn ⊑ sup. A chain through the empty property links nothing.
Out sub_chain(const std::vector<owl::ObjectPropertyExpression>& chain, const owl::ObjectPropertyExpression& sup_expr,
              InternalOntology& onto) {
  std::vector<Role> roles = object_property_ids(chain, onto);
  const Role sup = object_property_role(sup_expr, onto);
  bool through_top = false;
  for (const auto& p : chain) {
    if (extreme_of(p) == Extreme::Bottom) return none();
    through_top = through_top || extreme_of(p) == Extreme::Top;
  }
  switch (extreme_of(sup_expr)) {
    case Extreme::Top: return none();
    case Extreme::Bottom: {
      // No chain of such edges: ∃r1.∃r2.…∃rn.⊤ ⊑ ⊥ (U inside is encoded later).
      ConceptId walk = onto.concepts.intern(Top{});
      for (auto it = roles.rbegin(); it != roles.rend(); ++it) walk = onto.concepts.intern(Some{walk, *it});
      return one(SubClassOf{walk, onto.concepts.intern(Bottom{})});
    }
    case Extreme::None: break;
  }
  if (through_top) return universal_role_axiom("a chain through owl:topObjectProperty");
  return one(SubObjectPropertyOf{Chain{std::move(roles)}, sup});
}

// InverseObjectProperties(first, second) where one is U or E: first ≡ second.
Out inverse_extreme(Extreme a, Role first, Extreme b, Role second, InternalOntology& onto) {
  auto one_way = sub_role(a, first, b, second, onto, "owl:topObjectProperty");
  if (!one_way) return one_way;
  auto back = sub_role(b, second, a, first, onto, "owl:topObjectProperty");
  if (!back) return back;
  if (!one_way->first) return back;
  if (!back->first) return one_way;
  return ComponentAxioms{std::move(one_way->first), std::move(back->first)};
}

// Equivalent or disjoint properties, object or data alike: `role_of` converts
// one member, `top_name` names the universal property in messages.
template <class Member, class RoleOf>
Out role_list(const std::vector<Member>& members, InternalOntology& onto, bool equivalent, RoleOf role_of,
              const char* top_name) {
  std::size_t tops = 0, bottoms = 0;
  std::vector<Role> roles;
  for (const auto& p : members) {
    Role r = role_of(p, onto);
    switch (extreme_of(p)) {
      case Extreme::Top: ++tops; break;
      case Extreme::Bottom: ++bottoms; break;
      case Extreme::None: roles.push_back(r); break;
    }
  }
  if (tops == 0 && bottoms == 0) {
    if (equivalent) return one(EquivalentObjectProperties{std::move(roles)});
    return one(DisjointObjectProperties{std::move(roles)});
  }
  if (equivalent) return equivalent_roles(tops, bottoms, std::move(roles), onto, top_name);
  return disjoint_roles(tops, std::move(roles), onto);
}

Out object_role_list(const std::vector<owl::ObjectPropertyExpression>& members, InternalOntology& onto,
                     bool equivalent) {
  return role_list(
      members, onto, equivalent,
      [](const owl::ObjectPropertyExpression& p, InternalOntology& o) { return object_property_role(p, o); },
      "owl:topObjectProperty");
}

Out data_role_list(const std::vector<owl::DataProperty>& members, InternalOntology& onto, bool equivalent) {
  return role_list(
      members, onto, equivalent, [](const owl::DataProperty& p, InternalOntology& o) { return data_role(p, o); },
      "owl:topDataProperty");
}

// A characteristic of U or E: what it amounts to, or nullopt for any other property.
// `holds_for_top` / `holds_for_bottom`: whether the characteristic is true of
// the universal / the empty property.
std::optional<Out> extreme_characteristic(Extreme kind, bool holds_for_top, bool holds_for_bottom,
                                          InternalOntology& onto) {
  if (kind == Extreme::None) return std::nullopt;
  const bool holds = kind == Extreme::Top ? holds_for_top : holds_for_bottom;
  return holds ? none() : inconsistent(onto);
}

// Two individuals kept known to the ontology, with what is said of the first.
Out individuals_with(std::optional<Axiom> about_subject, IndividualId subject, IndividualId object) {
  Axiom first = about_subject ? std::move(*about_subject) : Axiom(DeclareNamedIndividual{subject});
  return ComponentAxioms{std::move(first), DeclareNamedIndividual{object}};
}

Out property_assertion(Extreme kind, bool negative, IndividualId subject, IndividualId object, InternalOntology& onto) {
  // A positive assertion over E, or a negative one over U, cannot hold.
  const bool fails = kind == (negative ? Extreme::Top : Extreme::Bottom);
  std::optional<Axiom> about;
  if (fails) about = ClassAssertion{onto.concepts.intern(Bottom{}), subject};
  return individuals_with(std::move(about), subject, object);
}

}  // namespace

bool is_data_gated(owl::AxiomKind kind) {
  using K = owl::AxiomKind;
  switch (kind) {
    case K::SubDataPropertyOf:
    case K::EquivalentDataProperties:
    case K::DisjointDataProperties:
    case K::DataPropertyDomain:
    case K::DataPropertyRange:
    case K::FunctionalDataProperty:
    case K::DataPropertyAssertion:
    case K::NegativeDataPropertyAssertion:
      return true;
    default:
      return false;
  }
}

UnsupportedOr<ComponentAxioms> convert_component(const owl::Axiom& component, InternalOntology& onto) {
  auto ce = [&](const owl::ClassExpression& e) { return convert_class_expression(e, onto); };
  return std::visit(
      Overload{
          // Declarations of owl:Thing and owl:Nothing name Top and Bottom, never classes.
          [&](const owl::DeclareClass& x) -> Out {
            if (is_owl_thing_or_nothing(x.entity.iri.str())) return none();
            return one(DeclareClass{intern_class(x.entity.iri, onto)});
          },
          [&](const owl::DeclareObjectProperty& x) -> Out {
            return one(DeclareObjectProperty{intern_role(x.entity.iri, onto)});
          },
          [&](const owl::DeclareNamedIndividual& x) -> Out {
            return one(DeclareNamedIndividual{intern_individual(x.entity.iri, onto)});
          },
          [&](const owl::SubClassOf& x) -> Out {
            auto sub = ce(x.sub);
            if (!sub) return std::unexpected(sub.error());
            auto sup = ce(x.sup);
            if (!sup) return std::unexpected(sup.error());
            return one(SubClassOf{*sub, *sup});
          },
          [&](const owl::EquivalentClasses& x) -> Out {
            auto members = convert_class_expression_list(x.members, onto);
            if (!members) return std::unexpected(members.error());
            return one(EquivalentClasses{std::move(*members)});
          },
          [&](const owl::DisjointClasses& x) -> Out {
            auto members = convert_class_expression_list(x.members, onto);
            if (!members) return std::unexpected(members.error());
            return one(DisjointClasses{std::move(*members)});
          },
          [&](const owl::DisjointUnion& x) -> Out { return convert_disjoint_union(x, onto); },
          // The sub side is interned before the super side, as the document reads.
          [&](const owl::SubObjectPropertyOf& x) -> Out {
            if (const auto* chain = std::get_if<owl::ObjectPropertyChain>(&x.sub)) {
              return sub_chain(chain->properties, x.sup, onto);
            }
            const auto& sub_expr = std::get<owl::ObjectPropertyExpression>(x.sub);
            Role sub = object_property_role(sub_expr, onto);
            Role sup = object_property_role(x.sup, onto);
            return sub_role(extreme_of(sub_expr), sub, extreme_of(x.sup), sup, onto, "owl:topObjectProperty");
          },
          [&](const owl::EquivalentObjectProperties& x) -> Out {
            return object_role_list(x.members, onto, /*equivalent=*/true);
          },
          [&](const owl::DisjointObjectProperties& x) -> Out {
            return object_role_list(x.members, onto, /*equivalent=*/false);
          },
          // An operand written as ObjectInverseOf keeps its inverse flag.
          [&](const owl::InverseObjectProperties& x) -> Out {
            Role first = object_property_role(x.first, onto);
            Role second = object_property_role(x.second, onto);
            const Extreme a = extreme_of(x.first), b = extreme_of(x.second);
            if (a == Extreme::None && b == Extreme::None) return one(InverseObjectProperties{first, second});
            // U and E are their own inverses: this says first ≡ second.
            return inverse_extreme(a, first, b, second, onto);
          },
          [&](const owl::ObjectPropertyDomain& x) -> Out {
            Role r = object_property_role(x.property, onto);
            auto c = ce(x.domain);
            if (!c) return std::unexpected(c.error());
            if (is_bottom_object_property(x.property)) return none();
            if (is_top_object_property(x.property)) return one(SubClassOf{onto.concepts.intern(Top{}), *c});
            return one(ObjectPropertyDomain{r, *c});
          },
          [&](const owl::ObjectPropertyRange& x) -> Out {
            Role r = object_property_role(x.property, onto);
            auto c = ce(x.range);
            if (!c) return std::unexpected(c.error());
            if (is_bottom_object_property(x.property)) return none();
            if (is_top_object_property(x.property)) return one(SubClassOf{onto.concepts.intern(Top{}), *c});
            return one(ObjectPropertyRange{r, *c});
          },
          [&](const owl::FunctionalObjectProperty& x) -> Out {
            Role r = object_property_role(x.property, onto);
            if (is_bottom_object_property(x.property)) return none();
            if (is_top_object_property(x.property)) return universal_role_axiom("a functional owl:topObjectProperty");
            return one(FunctionalRole{r});
          },
          // The inverse of an inverse-functional role is functional.
          [&](const owl::InverseFunctionalObjectProperty& x) -> Out {
            Role r = object_property_role(x.property, onto);
            if (is_bottom_object_property(x.property)) return none();
            if (is_top_object_property(x.property)) return universal_role_axiom("a functional owl:topObjectProperty");
            if (r.inverse == 1) return one(FunctionalRole{Role::named(r.id)});
            return one(InverseFunctionalRole{r});
          },
          [&](const owl::ReflexiveObjectProperty& x) -> Out {
            Role r = object_property_role(x.property, onto);
            if (auto e = extreme_characteristic(extreme_of(x.property), true, false, onto)) return std::move(*e);
            return one(ReflexiveRole{r});
          },
          [&](const owl::IrreflexiveObjectProperty& x) -> Out {
            Role r = object_property_role(x.property, onto);
            if (auto e = extreme_characteristic(extreme_of(x.property), false, true, onto)) return std::move(*e);
            return one(IrreflexiveRole{r});
          },
          [&](const owl::SymmetricObjectProperty& x) -> Out {
            Role r = object_property_role(x.property, onto);
            if (auto e = extreme_characteristic(extreme_of(x.property), true, true, onto)) return std::move(*e);
            return one(SymmetricRole{r});
          },
          [&](const owl::AsymmetricObjectProperty& x) -> Out {
            Role r = object_property_role(x.property, onto);
            if (auto e = extreme_characteristic(extreme_of(x.property), false, true, onto)) return std::move(*e);
            return one(AsymmetricRole{r});
          },
          [&](const owl::TransitiveObjectProperty& x) -> Out {
            Role r = object_property_role(x.property, onto);
            if (auto e = extreme_characteristic(extreme_of(x.property), true, true, onto)) return std::move(*e);
            return one(TransitiveRole{r});
          },
          [&](const owl::SubDataPropertyOf& x) -> Out {
            Role sub = data_role(x.sub, onto);
            Role sup = data_role(x.sup, onto);
            return sub_role(extreme_of(x.sub), sub, extreme_of(x.sup), sup, onto, "owl:topDataProperty");
          },
          [&](const owl::EquivalentDataProperties& x) -> Out {
            return data_role_list(x.members, onto, /*equivalent=*/true);
          },
          [&](const owl::DisjointDataProperties& x) -> Out {
            return data_role_list(x.members, onto, /*equivalent=*/false);
          },
          [&](const owl::DataPropertyDomain& x) -> Out {
            Role r = data_role(x.property, onto);
            auto c = ce(x.domain);
            if (!c) return std::unexpected(c.error());
            if (is_bottom_data_property(x.property)) return none();
            if (is_top_data_property(x.property)) return one(SubClassOf{onto.concepts.intern(Top{}), *c});
            return one(ObjectPropertyDomain{r, *c});
          },
          [&](const owl::DataPropertyRange& x) -> Out {
            if (is_bottom_data_property(x.property)) return none();
            if (is_top_data_property(x.property)) {
              // Every individual has every literal: only rdfs:Literal holds them all.
              const auto* d = x.range ? std::get_if<owl::Datatype>(&x.range.data()) : nullptr;
              if (d == nullptr) return universal_role_axiom("a data range of owl:topDataProperty");
              if (d->iri.str() == owl::vocab::kRdfsLiteral) return none();
              return inconsistent(onto);
            }
            auto axiom = convert_data_property_range(x, onto);
            if (!axiom) return std::unexpected(axiom.error());
            return one(std::move(*axiom));
          },
          [&](const owl::FunctionalDataProperty& x) -> Out {
            Role r = data_role(x.property, onto);
            // There are infinitely many literals.
            if (auto e = extreme_characteristic(extreme_of(x.property), false, true, onto)) return std::move(*e);
            return one(FunctionalRole{r});
          },
          [&](const owl::DatatypeDefinition&) -> Out { return std::unexpected(Unsupported(UnsupportedDataRange{})); },
          [&](const owl::HasKey&) -> Out { return std::unexpected(Unsupported(UnsupportedAxiom{"HasKey"})); },
          [&](const owl::SameIndividual& x) -> Out { return one(SameIndividual{individual_ids(x.members, onto)}); },
          [&](const owl::DifferentIndividuals& x) -> Out {
            return one(DifferentIndividuals{individual_ids(x.members, onto)});
          },
          [&](const owl::ClassAssertion& x) -> Out {
            auto c = ce(x.class_expression);
            if (!c) return std::unexpected(c.error());
            return one(ClassAssertion{*c, individual_id(x.individual, onto)});
          },
          [&](const owl::ObjectPropertyAssertion& x) -> Out {
            Role r = object_property_role(x.property, onto);
            IndividualId a = individual_id(x.subject, onto);
            IndividualId b = individual_id(x.object, onto);
            if (Extreme e = extreme_of(x.property); e != Extreme::None)
              return property_assertion(e, /*negative=*/false, a, b, onto);
            return one(ObjectPropertyAssertion{r, a, b});
          },
          [&](const owl::NegativeObjectPropertyAssertion& x) -> Out {
            Role r = object_property_role(x.property, onto);
            IndividualId a = individual_id(x.subject, onto);
            IndividualId b = individual_id(x.object, onto);
            if (Extreme e = extreme_of(x.property); e != Extreme::None)
              return property_assertion(e, /*negative=*/true, a, b, onto);
            return one(NegativeObjectPropertyAssertion{r, a, b});
          },
          [&](const owl::DataPropertyAssertion& x) -> Out {
            // No value has an ill-typed literal's form: no model holds the assertion.
            if (is_ill_typed_literal(x.value))
              return one(ClassAssertion{onto.concepts.intern(Bottom{}), individual_id(x.subject, onto)});
            if (Extreme e = extreme_of(x.property); e != Extreme::None) {
              IndividualId a = individual_id(x.subject, onto);
              if (e == Extreme::Bottom) return one(ClassAssertion{onto.concepts.intern(Bottom{}), a});
              return one(DeclareNamedIndividual{a});
            }
            auto k = data_value_assertion_concept(x.property, x.value, onto, /*negated=*/false);
            if (!k) return std::unexpected(k.error());
            return one(ClassAssertion{*k, individual_id(x.subject, onto)});
          },
          [&](const owl::NegativeDataPropertyAssertion& x) -> Out {
            // No value has an ill-typed literal's form, so no property links a
            // to it, the universal one included: every model holds the assertion.
            if (is_ill_typed_literal(x.value)) return one(DeclareNamedIndividual{individual_id(x.subject, onto)});
            if (Extreme e = extreme_of(x.property); e != Extreme::None) {
              IndividualId a = individual_id(x.subject, onto);
              if (e == Extreme::Top) return one(ClassAssertion{onto.concepts.intern(Bottom{}), a});
              return one(DeclareNamedIndividual{a});
            }
            auto k = data_value_assertion_concept(x.property, x.value, onto, /*negated=*/true);
            if (!k) return std::unexpected(k.error());
            return one(ClassAssertion{*k, individual_id(x.subject, onto)});
          },
          // Ontology-level items, other declarations, annotation axioms and rules carry no logic we read.
          [&](const auto&) -> Out { return none(); },
      },
      component);
}

}  // namespace kelmon
