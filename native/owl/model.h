/*
 * Defines the value types that a reader builds and the rest of the program uses: named entities
 * wrapping an Iri, individuals, literals and property expressions, and the variants that group
 * them into data ranges, class expressions, rule atoms and axioms. Recursive parts go through
 * SharedExpression or AnnotationSet, which hold a NodeRef to a heap node instead of the value
 * itself, so each variant has a finite size. Each std::variant has a matching enum in the same
 * order, and kind_of turns the variant index into that enum by a plain cast. Adding, removing or
 * reordering an alternative therefore needs the same edit in its enum.
 */
#pragma once
// The OWL 2 structural model: entities, literals, property expressions, data ranges,
// class expressions, annotations and axioms. Nested parts (class expressions, data
// ranges, annotation sets) are shared immutable nodes, so copying an axiom is cheap
// and freeing a deeply nested one never recurses on the C stack.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "owl/iri.h"
#include "owl/node_ref.h"

namespace kelmon::owl {

// Node ids and language tags repeat across a document, so they are stored as the
// model's shared strings too.
using InternedString = Iri;

// ---- Entities -------------------------------------------------------------------
struct Class {
  // Each entity kind is its own struct around an Iri, so a Class and a Datatype with the same IRI
  // are different types and never compare equal by accident; equality compares only the IRI.
  Iri iri;
  friend bool operator==(const Class&, const Class&) = default;
};
struct Datatype {
  Iri iri;
  friend bool operator==(const Datatype&, const Datatype&) = default;
};
struct ObjectProperty {
  Iri iri;
  friend bool operator==(const ObjectProperty&, const ObjectProperty&) = default;
};
struct DataProperty {
  Iri iri;
  friend bool operator==(const DataProperty&, const DataProperty&) = default;
};
struct AnnotationProperty {
  Iri iri;
  friend bool operator==(const AnnotationProperty&, const AnnotationProperty&) = default;
};
struct NamedIndividual {
  Iri iri;
  friend bool operator==(const NamedIndividual&, const NamedIndividual&) = default;
};

// ---- Individuals ----------------------------------------------------------------
// The node id is kept without the "_:" of the documents.
struct AnonymousIndividual {
  // Two anonymous individuals are equal exactly when their node ids are, so one id used twice in a
  // document names one individual.
  InternedString node_id;
  friend bool operator==(const AnonymousIndividual&, const AnonymousIndividual&) = default;
};
using Individual = std::variant<NamedIndividual, AnonymousIndividual>;

// ---- Literals -------------------------------------------------------------------
enum class LiteralForm : uint8_t { Plain, LanguageTagged, Typed };

// "abc" (plain), "abc"@en (language-tagged) and "abc"^^xsd:string (typed) are three
// distinct literals of the model.
struct Literal {
  // operator== compares form, lexical, language and datatype together. The factories below leave
  // the members a form does not use default-constructed, so two plain("abc") literals compare
  // equal, and plain("abc") differs from typed("abc", ...) by form alone.
  LiteralForm form = LiteralForm::Plain;
  std::string lexical;
  InternedString language;  // LanguageTagged only
  Datatype datatype;        // Typed only

  static Literal plain(std::string lexical) {
    return Literal{LiteralForm::Plain, std::move(lexical), {}, {}};
  }
  static Literal language_tagged(std::string lexical, InternedString language) {
    return Literal{LiteralForm::LanguageTagged, std::move(lexical), std::move(language), {}};
  }
  // Converts the tag with InternedString's string_view constructor and forwards to the overload
  // above.
  static Literal language_tagged(std::string lexical, std::string_view language) {
    return language_tagged(std::move(lexical), InternedString(language));
  }
  static Literal typed(std::string lexical, Datatype datatype) {
    return Literal{LiteralForm::Typed, std::move(lexical), {}, std::move(datatype)};
  }
  friend bool operator==(const Literal&, const Literal&) = default;
};

// ---- Object property expressions ------------------------------------------------
struct ObjectInverseOf {
  ObjectProperty property;
  friend bool operator==(const ObjectInverseOf&, const ObjectInverseOf&) = default;
};
using ObjectPropertyExpression = std::variant<ObjectProperty, ObjectInverseOf>;

// Yields the named property under either form, e.g. the P of ObjectInverseOf(P); the reference
// points into p, so it must not outlive p.
inline const ObjectProperty& named_property(const ObjectPropertyExpression& p) {
  if (auto* inv = std::get_if<ObjectInverseOf>(&p)) return inv->property;
  return std::get<ObjectProperty>(p);
}
// Only tells whether an inverse wrapper is present; use named_property to get the property itself.
inline bool is_inverse(const ObjectPropertyExpression& p) {
  return std::holds_alternative<ObjectInverseOf>(p);
}

// Holds the links in document order, since composition order matters; the reader requires at least
// two links.
struct ObjectPropertyChain { std::vector<ObjectPropertyExpression> properties; };
using SubObjectPropertyExpression = std::variant<ObjectPropertyExpression, ObjectPropertyChain>;

// ---- Shared expressions ---------------------------------------------------------
// A shared immutable expression: a reference to a Node whose `data` is a
// variant of the expression's kinds; converts implicitly from any of them.
// The Node may still be incomplete where the alias is declared.
template <class Node>
class SharedExpression {
 public:
  // A default-constructed expression holds no node: operator bool is false, and data() and kind()
  // must not be called because they read through ref_.
  SharedExpression() = default;
  // The requires clause keeps this forwarding constructor from matching SharedExpression itself,
  // so copies and moves still use the implicit copy and move constructors. The kind is first
  // converted into the node's data variant, then a new Node is allocated from it and handed to
  // ref_.
  template <class Kind>
    requires(!std::is_same_v<std::remove_cvref_t<Kind>, SharedExpression>)
  SharedExpression(Kind&& kind)  // NOLINT: implicit from each kind
      : ref_(new Node(decltype(Node::data)(std::forward<Kind>(kind)))) {}
  const auto& data() const { return ref_->data; }
  // Returns the variant index; kind_of casts it to ClassExpressionKind or DataRangeKind, which is
  // only right while those enums list the kinds in variant order.
  size_t kind() const { return ref_->data.index(); }
  // Null for a default-constructed expression.
  const Node* node() const noexcept { return ref_.get(); }
  explicit operator bool() const noexcept { return bool(ref_); }

 private:
  NodeRef<Node> ref_;
};

// ---- Data ranges ----------------------------------------------------------------
// In the order in which Manchester syntax lists the facet symbols.
enum class Facet : uint8_t {
  Length, MinLength, MaxLength, Pattern, MinInclusive, MinExclusive, MaxInclusive,
  MaxExclusive, TotalDigits, FractionDigits, LangRange,
};

// One facet with its constraining value, e.g. MinInclusive with the literal 5; a
// DatatypeRestriction lists one or more of these.
struct FacetRestriction {
  Facet facet;
  Literal value;
};

struct DataRangeNode;
// A shared immutable data range; converts implicitly from any of its kinds.
using DataRange = SharedExpression<DataRangeNode>;

// Operand vectors keep document order; the reader requires at least two operands for intersection
// and union, and at least one literal for DataOneOf.
struct DataIntersectionOf { std::vector<DataRange> operands; };
struct DataUnionOf { std::vector<DataRange> operands; };
struct DataComplementOf { DataRange operand; };
struct DataOneOf { std::vector<Literal> literals; };
// A datatype narrowed by facets; the reader rejects one without any facet restriction.
struct DatatypeRestriction {
  Datatype datatype;
  std::vector<FacetRestriction> restrictions;
};

using DataRangeData = std::variant<Datatype, DataIntersectionOf, DataUnionOf, DataComplementOf,
                                   DataOneOf, DatatypeRestriction>;
// Must list the alternatives of DataRangeData in the same order, since kind_of casts the variant
// index straight to this enum.
enum class DataRangeKind : uint8_t {
  Datatype, DataIntersectionOf, DataUnionOf, DataComplementOf, DataOneOf, DatatypeRestriction,
};

// The heap node behind DataRange; data is set once by the constructor, and SharedExpression only
// exposes it as const.
struct DataRangeNode : NodeBase {
  explicit DataRangeNode(DataRangeData d) : data(std::move(d)) {}
  DataRangeData data;
};

// ---- Class expressions ----------------------------------------------------------
struct ClassExpressionNode;
// A shared immutable class expression; converts implicitly from any of its 18 kinds.
using ClassExpression = SharedExpression<ClassExpressionNode>;

// Each class expression holds its sub-expressions as ClassExpression references, which is what
// lets the variant below contain its own kinds recursively.
struct ObjectIntersectionOf { std::vector<ClassExpression> operands; };
struct ObjectUnionOf { std::vector<ClassExpression> operands; };
struct ObjectComplementOf { ClassExpression operand; };
// The listed individuals may mix named and anonymous ones; the reader requires at least one.
struct ObjectOneOf { std::vector<Individual> individuals; };
struct ObjectSomeValuesFrom { ObjectPropertyExpression property; ClassExpression filler; };
struct ObjectAllValuesFrom { ObjectPropertyExpression property; ClassExpression filler; };
struct ObjectHasValue { ObjectPropertyExpression property; Individual individual; };
struct ObjectHasSelf { ObjectPropertyExpression property; };
// An unqualified cardinality is read with the filler owl:Thing (rdfs:Literal for data).
struct ObjectMinCardinality { uint32_t cardinality; ObjectPropertyExpression property; ClassExpression filler; };
struct ObjectMaxCardinality { uint32_t cardinality; ObjectPropertyExpression property; ClassExpression filler; };
struct ObjectExactCardinality { uint32_t cardinality; ObjectPropertyExpression property; ClassExpression filler; };
// Data restrictions take a single DataProperty, not an expression, since this model has no inverse
// of a data property.
struct DataSomeValuesFrom { DataProperty property; DataRange filler; };
struct DataAllValuesFrom { DataProperty property; DataRange filler; };
struct DataHasValue { DataProperty property; Literal value; };
struct DataMinCardinality { uint32_t cardinality; DataProperty property; DataRange filler; };
struct DataMaxCardinality { uint32_t cardinality; DataProperty property; DataRange filler; };
struct DataExactCardinality { uint32_t cardinality; DataProperty property; DataRange filler; };

using ClassExpressionData = std::variant<
    Class, ObjectIntersectionOf, ObjectUnionOf, ObjectComplementOf, ObjectOneOf,
    ObjectSomeValuesFrom, ObjectAllValuesFrom, ObjectHasValue, ObjectHasSelf,
    ObjectMinCardinality, ObjectMaxCardinality, ObjectExactCardinality, DataSomeValuesFrom,
    DataAllValuesFrom, DataHasValue, DataMinCardinality, DataMaxCardinality, DataExactCardinality>;

// Same order as ClassExpressionData, which kind_of relies on: an ObjectSomeValuesFrom has variant
// index 5 and maps to the sixth enumerator, ObjectSomeValuesFrom.
enum class ClassExpressionKind : uint8_t {
  Class, ObjectIntersectionOf, ObjectUnionOf, ObjectComplementOf, ObjectOneOf,
  ObjectSomeValuesFrom, ObjectAllValuesFrom, ObjectHasValue, ObjectHasSelf,
  ObjectMinCardinality, ObjectMaxCardinality, ObjectExactCardinality, DataSomeValuesFrom,
  DataAllValuesFrom, DataHasValue, DataMinCardinality, DataMaxCardinality, DataExactCardinality,
};

struct ClassExpressionNode : NodeBase {
  explicit ClassExpressionNode(ClassExpressionData d) : data(std::move(d)) {}
  ClassExpressionData data;
};

// Needs a non-empty expression, because kind() reads the node.
inline ClassExpressionKind kind_of(const ClassExpression& c) {
  return static_cast<ClassExpressionKind>(c.kind());
}
inline DataRangeKind kind_of(const DataRange& d) { return static_cast<DataRangeKind>(d.kind()); }

// ---- Annotations ----------------------------------------------------------------
using AnnotationSubject = std::variant<Iri, AnonymousIndividual>;
using AnnotationValue = std::variant<Iri, AnonymousIndividual, Literal>;

// Declared ahead because Annotation and AnnotationSet refer to each other.
struct Annotation;
struct AnnotationSetNode;

// A set of annotations: sorted by the structural order and free of duplicates, so
// equal sets hold equal sequences. Build it with `AnnotationSet::from`.
class AnnotationSet {
 public:
  // The empty set allocates no node: size() is 0 and begin() and end() are both null, so a
  // range-for over it runs zero times.
  AnnotationSet() = default;
  // The reader builds every non-empty set through this.
  static AnnotationSet from(std::vector<Annotation> annotations);
  const Annotation* begin() const;
  const Annotation* end() const;
  size_t size() const;
  bool empty() const { return size() == 0; }

 private:
  NodeRef<AnnotationSetNode> ref_;
};

// An annotation may itself carry annotations, which is why AnnotationSet keeps its items behind a
// node and not inline.
struct Annotation {
  AnnotationProperty property;
  AnnotationValue value;
  AnnotationSet annotations;  // annotations of this annotation
};

// The vector that begin() and end() point into.
struct AnnotationSetNode : NodeBase {
  std::vector<Annotation> items;
};

inline const Annotation* AnnotationSet::begin() const {
  return ref_ ? ref_->items.data() : nullptr;
}
inline const Annotation* AnnotationSet::end() const {
  return ref_ ? ref_->items.data() + ref_->items.size() : nullptr;
}
inline size_t AnnotationSet::size() const { return ref_ ? ref_->items.size() : 0; }

// ---- DL-safe rules ----------------------------------------------------------------
struct Variable {
  // A rule variable named by an IRI; as a distinct type it never equals a NamedIndividual with the
  // same IRI.
  Iri iri;
  friend bool operator==(const Variable&, const Variable&) = default;
};
using IndividualArgument = std::variant<Individual, Variable>;
using DataArgument = std::variant<Literal, Variable>;

// Rule atoms take a variable or a constant in each argument position; ClassAtom and DataRangeAtom
// test one argument, and the property atoms relate first to second.
struct ClassAtom { ClassExpression class_expression; IndividualArgument argument; };
struct DataRangeAtom { DataRange data_range; DataArgument argument; };
struct ObjectPropertyAtom { ObjectPropertyExpression property; IndividualArgument first; IndividualArgument second; };
struct DataPropertyAtom { DataProperty property; IndividualArgument first; DataArgument second; };
// A built-in is named by its predicate IRI; the reader requires one or more data arguments.
struct BuiltInAtom { Iri predicate; std::vector<DataArgument> arguments; };
struct SameIndividualAtom { IndividualArgument first; IndividualArgument second; };
struct DifferentIndividualsAtom { IndividualArgument first; IndividualArgument second; };
using Atom = std::variant<ClassAtom, DataRangeAtom, ObjectPropertyAtom, DataPropertyAtom,
                          BuiltInAtom, SameIndividualAtom, DifferentIndividualsAtom>;

// ---- Axioms and ontology-level components ---------------------------------------
// The ontology's own IRI and version IRI (both optional).
struct OntologyHeader { Iri ontology_iri; Iri version_iri; };
// An annotation on the ontology itself, kept as an Axiom alternative so it is stored with the
// axioms; its own nested annotations live inside the Annotation.
struct OntologyAnnotation { Annotation annotation; };
// Imports are recorded and never fetched.
struct Import { Iri iri; };

// One declaration struct per entity kind, so the declared kind is carried by the axiom alternative
// and not by a field.
struct DeclareClass { Class entity; };
struct DeclareObjectProperty { ObjectProperty entity; };
struct DeclareAnnotationProperty { AnnotationProperty entity; };
struct DeclareDataProperty { DataProperty entity; };
struct DeclareNamedIndividual { NamedIndividual entity; };
struct DeclareDatatype { Datatype entity; };

// Axioms with a members vector keep document order; the reader requires at least two members for
// each of them.
struct SubClassOf { ClassExpression sub; ClassExpression sup; };
struct EquivalentClasses { std::vector<ClassExpression> members; };
struct DisjointClasses { std::vector<ClassExpression> members; };
// The named class is kept apart from the classes whose disjoint union it is said to be.
struct DisjointUnion { Class cls; std::vector<ClassExpression> members; };
// The sub side is either one property expression or a chain, e.g. hasParent followed by hasBrother
// under hasUncle.
struct SubObjectPropertyOf { SubObjectPropertyExpression sub; ObjectPropertyExpression sup; };
struct EquivalentObjectProperties { std::vector<ObjectPropertyExpression> members; };
struct DisjointObjectProperties { std::vector<ObjectPropertyExpression> members; };
struct InverseObjectProperties { ObjectPropertyExpression first; ObjectPropertyExpression second; };
struct ObjectPropertyDomain { ObjectPropertyExpression property; ClassExpression domain; };
struct ObjectPropertyRange { ObjectPropertyExpression property; ClassExpression range; };
struct FunctionalObjectProperty { ObjectPropertyExpression property; };
struct InverseFunctionalObjectProperty { ObjectPropertyExpression property; };
struct ReflexiveObjectProperty { ObjectPropertyExpression property; };
struct IrreflexiveObjectProperty { ObjectPropertyExpression property; };
struct SymmetricObjectProperty { ObjectPropertyExpression property; };
struct AsymmetricObjectProperty { ObjectPropertyExpression property; };
struct TransitiveObjectProperty { ObjectPropertyExpression property; };
struct SubDataPropertyOf { DataProperty sub; DataProperty sup; };
struct EquivalentDataProperties { std::vector<DataProperty> members; };
struct DisjointDataProperties { std::vector<DataProperty> members; };
struct DataPropertyDomain { DataProperty property; ClassExpression domain; };
struct DataPropertyRange { DataProperty property; DataRange range; };
struct FunctionalDataProperty { DataProperty property; };
struct DatatypeDefinition { Datatype datatype; DataRange range; };
// Object and data key properties are kept in two vectors, so their relative order in the document
// is not kept.
struct HasKey {
  ClassExpression class_expression;
  std::vector<ObjectPropertyExpression> object_properties;
  std::vector<DataProperty> data_properties;
};
struct SameIndividual { std::vector<Individual> members; };
struct DifferentIndividuals { std::vector<Individual> members; };
struct ClassAssertion { ClassExpression class_expression; Individual individual; };
struct ObjectPropertyAssertion { ObjectPropertyExpression property; Individual subject; Individual object; };
struct NegativeObjectPropertyAssertion { ObjectPropertyExpression property; Individual subject; Individual object; };
struct DataPropertyAssertion { DataProperty property; Individual subject; Literal value; };
struct NegativeDataPropertyAssertion { DataProperty property; Individual subject; Literal value; };
struct AnnotationAssertion { AnnotationProperty property; AnnotationSubject subject; AnnotationValue value; };
struct SubAnnotationPropertyOf { AnnotationProperty sub; AnnotationProperty sup; };
// The domain and range of an annotation property are bare IRIs, not class expressions or data
// ranges.
struct AnnotationPropertyDomain { AnnotationProperty property; Iri domain; };
struct AnnotationPropertyRange { AnnotationProperty property; Iri range; };
// Body atoms imply head atoms; both lists keep document order.
struct Rule { std::vector<Atom> body; std::vector<Atom> head; };

// Every component of an ontology, in the kind order of the structural order.
using Axiom = std::variant<
    OntologyHeader, OntologyAnnotation, Import,
    DeclareClass, DeclareObjectProperty, DeclareAnnotationProperty, DeclareDataProperty,
    DeclareNamedIndividual, DeclareDatatype,
    SubClassOf, EquivalentClasses, DisjointClasses, DisjointUnion, SubObjectPropertyOf,
    EquivalentObjectProperties, DisjointObjectProperties, InverseObjectProperties,
    ObjectPropertyDomain, ObjectPropertyRange, FunctionalObjectProperty,
    InverseFunctionalObjectProperty, ReflexiveObjectProperty, IrreflexiveObjectProperty,
    SymmetricObjectProperty, AsymmetricObjectProperty, TransitiveObjectProperty,
    SubDataPropertyOf, EquivalentDataProperties, DisjointDataProperties, DataPropertyDomain,
    DataPropertyRange, FunctionalDataProperty, DatatypeDefinition, HasKey, SameIndividual,
    DifferentIndividuals, ClassAssertion, ObjectPropertyAssertion,
    NegativeObjectPropertyAssertion, DataPropertyAssertion, NegativeDataPropertyAssertion,
    AnnotationAssertion, SubAnnotationPropertyOf, AnnotationPropertyDomain,
    AnnotationPropertyRange, Rule>;

// Same order as Axiom; kind_of, is_ontology_level and is_declaration all depend on it, e.g.
// DeclareClass is index 3 and DeclareDatatype index 8.
enum class AxiomKind : uint8_t {
  OntologyHeader, OntologyAnnotation, Import,
  DeclareClass, DeclareObjectProperty, DeclareAnnotationProperty, DeclareDataProperty,
  DeclareNamedIndividual, DeclareDatatype,
  SubClassOf, EquivalentClasses, DisjointClasses, DisjointUnion, SubObjectPropertyOf,
  EquivalentObjectProperties, DisjointObjectProperties, InverseObjectProperties,
  ObjectPropertyDomain, ObjectPropertyRange, FunctionalObjectProperty,
  InverseFunctionalObjectProperty, ReflexiveObjectProperty, IrreflexiveObjectProperty,
  SymmetricObjectProperty, AsymmetricObjectProperty, TransitiveObjectProperty,
  SubDataPropertyOf, EquivalentDataProperties, DisjointDataProperties, DataPropertyDomain,
  DataPropertyRange, FunctionalDataProperty, DatatypeDefinition, HasKey, SameIndividual,
  DifferentIndividuals, ClassAssertion, ObjectPropertyAssertion,
  NegativeObjectPropertyAssertion, DataPropertyAssertion, NegativeDataPropertyAssertion,
  AnnotationAssertion, SubAnnotationPropertyOf, AnnotationPropertyDomain,
  AnnotationPropertyRange, Rule,
};

// Example: a SubClassOf axiom has variant index 9 and maps to AxiomKind::SubClassOf.
inline AxiomKind kind_of(const Axiom& a) { return static_cast<AxiomKind>(a.index()); }

// True for the ontology header, ontology annotations and imports.
inline bool is_ontology_level(const Axiom& a) { return a.index() <= 2; }
// Indices 3 to 8 are the six Declare alternatives; inserting any alternative before them shifts
// this range.
inline bool is_declaration(const Axiom& a) { return a.index() >= 3 && a.index() <= 8; }

// The reader leaves this set empty for the header, import and ontology-annotation entries and
// fills it only for axioms.
struct AnnotatedAxiom {
  Axiom axiom;
  AnnotationSet annotations;
};

// The same axiom with an empty annotation set.
inline AnnotatedAxiom without_annotations(const AnnotatedAxiom& a) { return AnnotatedAxiom{a.axiom, {}}; }

}  // namespace kelmon::owl
