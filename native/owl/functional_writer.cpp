/*
 * Writes single OWL axioms as OWL functional-style syntax strings. Each public entry point builds
 * a FunctionalEmitter over a local string and passes it one axiom. `axiom` dispatches to the
 * `component` overload for that axiom kind, which writes the outer keyword and hands nested parts
 * (class expressions, data ranges, annotations, atoms, arguments) to the base Emitter through
 * `add` as a tag plus pointer. `run` then has the base call back `write` for each such piece, and
 * `write` casts the pointer back according to the tag. Every pointer given to `add` points into
 * the axiom, which the caller holds for the whole call.
 */
#include "owl/functional_writer.h"

#include "common/overload.h"
#include "owl/facet.h"
#include "owl/internal/text_emitter.h"

namespace kelmon::owl {

// Writes the lexical form in double quotes, then "@" and the language for a language-tagged
// literal or "^^" and the datatype IRI for a typed one; any other form gets no suffix. For
// example, the lexical form `say "hi"` tagged en comes out as `"say \"hi\""@en`.
void append_literal(const Literal& l, std::string& out) {
  out.push_back('"');
  for (char c : l.lexical) {
    // Only the quote and the backslash are escaped; every other byte, newlines included, is copied
    // unchanged.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  if (l.form == LiteralForm::LanguageTagged) {
    out.push_back('@');
    out.append(l.language.str());
  } else if (l.form == LiteralForm::Typed) {
    out.append("^^");
    internal::append_iri(l.datatype.iri, out);
  }
}

namespace {

using internal::Piece;
using internal::Work;

// Emitter for functional syntax: per-axiom `component` overloads for the outer frame, and `write`
// for the pieces queued on the base class.
class FunctionalEmitter : public internal::Emitter {
 public:
  // The second argument is the functional-syntax keyword for an inverse object property, passed to
  // the shared Emitter base.
  explicit FunctionalEmitter(std::string& out) : Emitter(out, "ObjectInverseOf(") {}

  // `annotations` may be null, meaning the axiom carries none. `run` must follow the visit,
  // because `component` only queues the nested pieces and leaves their text unwritten.
  void axiom(const Axiom& ax, const AnnotationSet* annotations) {
    std::visit([&](const auto& a) { component(a, annotations); }, ax);
    run();
  }

 private:
  // Class expressions and data ranges are queued instead of written recursively, so their nesting
  // depth never adds to the call stack here.
  void ce(const ClassExpression& c) { add(Piece::ClassExpr, &c); }
  void dr(const DataRange& d) { add(Piece::DataRange, &d); }
  void sp() { t(" "); }

  // Writes `Name(` and then each annotation followed by one space, so the first real argument
  // comes straight after. For example, one annotation on SubClassOf gives
  // `SubClassOf(Annotation(...) A B)`. The caller must write the matching `close()`.
  void open(std::string_view name, const AnnotationSet* annotations) {
    t(name);
    t("(");
    if (annotations) {
      for (const Annotation& a : *annotations) {
        add(Piece::Annotation, &a);
        sp();
      }
    }
  }
  void close() { t(")"); }

  // Queues every element under the same tag, with single spaces between them.
  template <class T>
  void list(const std::vector<T>& v, Piece piece) { join(piece, v, " "); }

  // Writes `Declaration(` with the annotations, then `Kind(iri`, then closes both parentheses at
  // once.
  void entity(std::string_view kind, const Iri& i, const AnnotationSet* annotations) {
    open("Declaration", annotations);
    t(kind);
    t("(");
    iri(i);
    t("))");
  }

  // Header annotations are not written here. The version IRI is written only when an ontology IRI
  // is present, so an empty ontology IRI gives `Ontology()` even when a version IRI is set.
  void component(const OntologyHeader& a, const AnnotationSet*) {
    t("Ontology(");
    if (!a.ontology_iri.empty()) {
      iri(a.ontology_iri);
      if (!a.version_iri.empty()) {
        sp();
        iri(a.version_iri);
      }
    }
    close();
  }
  // Only the annotation itself is written, with no wrapping keyword, and any axiom-level
  // annotations are dropped.
  void component(const OntologyAnnotation& a, const AnnotationSet*) {
    add(Piece::Annotation, &a.annotation);
  }
  // An import takes no annotations, so the annotation argument is ignored.
  void component(const Import& a, const AnnotationSet*) {
    t("Import(");
    iri(a.iri);
    close();
  }
  void component(const DeclareClass& a, const AnnotationSet* an) { entity("Class", a.entity.iri, an); }
  void component(const DeclareObjectProperty& a, const AnnotationSet* an) { entity("ObjectProperty", a.entity.iri, an); }
  void component(const DeclareAnnotationProperty& a, const AnnotationSet* an) { entity("AnnotationProperty", a.entity.iri, an); }
  void component(const DeclareDataProperty& a, const AnnotationSet* an) { entity("DataProperty", a.entity.iri, an); }
  void component(const DeclareNamedIndividual& a, const AnnotationSet* an) { entity("NamedIndividual", a.entity.iri, an); }
  void component(const DeclareDatatype& a, const AnnotationSet* an) { entity("Datatype", a.entity.iri, an); }
  void component(const SubClassOf& a, const AnnotationSet* an) {
    open("SubClassOf", an); ce(a.sub); sp(); ce(a.sup); close();
  }
  void component(const EquivalentClasses& a, const AnnotationSet* an) {
    open("EquivalentClasses", an); list(a.members, Piece::ClassExpr); close();
  }
  void component(const DisjointClasses& a, const AnnotationSet* an) {
    open("DisjointClasses", an); list(a.members, Piece::ClassExpr); close();
  }
  void component(const DisjointUnion& a, const AnnotationSet* an) {
    open("DisjointUnion", an); iri(a.cls.iri); sp(); list(a.members, Piece::ClassExpr); close();
  }
  // The sub-property side is either one property expression or a chain, which is wrapped in
  // `ObjectPropertyChain(...)`.
  void component(const SubObjectPropertyOf& a, const AnnotationSet* an) {
    open("SubObjectPropertyOf", an);
    if (auto* p = std::get_if<ObjectPropertyExpression>(&a.sub)) {
      prop(*p);
    } else {
      t("ObjectPropertyChain(");
      list(std::get<ObjectPropertyChain>(a.sub).properties, Piece::ObjectProperty);
      close();
    }
    sp(); prop(a.sup); close();
  }
  void component(const EquivalentObjectProperties& a, const AnnotationSet* an) {
    open("EquivalentObjectProperties", an); list(a.members, Piece::ObjectProperty); close();
  }
  void component(const DisjointObjectProperties& a, const AnnotationSet* an) {
    open("DisjointObjectProperties", an); list(a.members, Piece::ObjectProperty); close();
  }
  void component(const InverseObjectProperties& a, const AnnotationSet* an) {
    open("InverseObjectProperties", an); prop(a.first); sp(); prop(a.second); close();
  }
  void component(const ObjectPropertyDomain& a, const AnnotationSet* an) {
    open("ObjectPropertyDomain", an); prop(a.property); sp(); ce(a.domain); close();
  }
  void component(const ObjectPropertyRange& a, const AnnotationSet* an) {
    open("ObjectPropertyRange", an); prop(a.property); sp(); ce(a.range); close();
  }
  // Shared by the seven object property characteristic axioms below, which differ only in keyword.
  void characteristic(std::string_view name, const ObjectPropertyExpression& p, const AnnotationSet* an) {
    open(name, an); prop(p); close();
  }
  void component(const FunctionalObjectProperty& a, const AnnotationSet* an) { characteristic("FunctionalObjectProperty", a.property, an); }
  void component(const InverseFunctionalObjectProperty& a, const AnnotationSet* an) { characteristic("InverseFunctionalObjectProperty", a.property, an); }
  void component(const ReflexiveObjectProperty& a, const AnnotationSet* an) { characteristic("ReflexiveObjectProperty", a.property, an); }
  void component(const IrreflexiveObjectProperty& a, const AnnotationSet* an) { characteristic("IrreflexiveObjectProperty", a.property, an); }
  void component(const SymmetricObjectProperty& a, const AnnotationSet* an) { characteristic("SymmetricObjectProperty", a.property, an); }
  void component(const AsymmetricObjectProperty& a, const AnnotationSet* an) { characteristic("AsymmetricObjectProperty", a.property, an); }
  void component(const TransitiveObjectProperty& a, const AnnotationSet* an) { characteristic("TransitiveObjectProperty", a.property, an); }
  void component(const SubDataPropertyOf& a, const AnnotationSet* an) {
    open("SubDataPropertyOf", an); iri(a.sub.iri); sp(); iri(a.sup.iri); close();
  }
  // Data properties are plain IRIs, so they are written at once, space-separated, without going
  // through the queue.
  void data_properties(const std::vector<DataProperty>& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (i > 0) sp();
      iri(v[i].iri);
    }
  }
  void component(const EquivalentDataProperties& a, const AnnotationSet* an) {
    open("EquivalentDataProperties", an); data_properties(a.members); close();
  }
  void component(const DisjointDataProperties& a, const AnnotationSet* an) {
    open("DisjointDataProperties", an); data_properties(a.members); close();
  }
  void component(const DataPropertyDomain& a, const AnnotationSet* an) {
    open("DataPropertyDomain", an); iri(a.property.iri); sp(); ce(a.domain); close();
  }
  void component(const DataPropertyRange& a, const AnnotationSet* an) {
    open("DataPropertyRange", an); iri(a.property.iri); sp(); dr(a.range); close();
  }
  void component(const FunctionalDataProperty& a, const AnnotationSet* an) {
    open("FunctionalDataProperty", an); iri(a.property.iri); close();
  }
  void component(const DatatypeDefinition& a, const AnnotationSet* an) {
    open("DatatypeDefinition", an); iri(a.datatype.iri); sp(); dr(a.range); close();
  }
  // Writes two parenthesised groups after the class expression: object properties first, then data
  // properties. An empty group still appears as `()`, as in `HasKey(C (p) ())`.
  void component(const HasKey& a, const AnnotationSet* an) {
    open("HasKey", an); ce(a.class_expression); t(" (");
    list(a.object_properties, Piece::ObjectProperty);
    t(") (");
    data_properties(a.data_properties);
    t("))");
  }
  void component(const SameIndividual& a, const AnnotationSet* an) {
    open("SameIndividual", an); list(a.members, Piece::Individual); close();
  }
  void component(const DifferentIndividuals& a, const AnnotationSet* an) {
    open("DifferentIndividuals", an); list(a.members, Piece::Individual); close();
  }
  void component(const ClassAssertion& a, const AnnotationSet* an) {
    open("ClassAssertion", an); ce(a.class_expression); sp(); ind(a.individual); close();
  }
  void component(const ObjectPropertyAssertion& a, const AnnotationSet* an) {
    open("ObjectPropertyAssertion", an); prop(a.property); sp(); ind(a.subject); sp(); ind(a.object); close();
  }
  void component(const NegativeObjectPropertyAssertion& a, const AnnotationSet* an) {
    open("NegativeObjectPropertyAssertion", an); prop(a.property); sp(); ind(a.subject); sp(); ind(a.object); close();
  }
  void component(const DataPropertyAssertion& a, const AnnotationSet* an) {
    open("DataPropertyAssertion", an); iri(a.property.iri); sp(); ind(a.subject); sp(); lit(a.value); close();
  }
  void component(const NegativeDataPropertyAssertion& a, const AnnotationSet* an) {
    open("NegativeDataPropertyAssertion", an); iri(a.property.iri); sp(); ind(a.subject); sp(); lit(a.value); close();
  }
  // The subject and value are variants, so they get their own tags, and `write` picks the
  // alternative.
  void component(const AnnotationAssertion& a, const AnnotationSet* an) {
    open("AnnotationAssertion", an); iri(a.property.iri); sp();
    add(Piece::AnnotationSubject, &a.subject); sp();
    add(Piece::AnnotationValue, &a.value); close();
  }
  void component(const SubAnnotationPropertyOf& a, const AnnotationSet* an) {
    open("SubAnnotationPropertyOf", an); iri(a.sub.iri); sp(); iri(a.sup.iri); close();
  }
  void component(const AnnotationPropertyDomain& a, const AnnotationSet* an) {
    open("AnnotationPropertyDomain", an); iri(a.property.iri); sp(); iri(a.domain); close();
  }
  void component(const AnnotationPropertyRange& a, const AnnotationSet* an) {
    open("AnnotationPropertyRange", an); iri(a.property.iri); sp(); iri(a.range); close();
  }
  // Atoms are queued under AtomItem, and `write` hands them to `atom`.
  void component(const Rule& a, const AnnotationSet* an) {
    open("DLSafeRule", an);
    t("Body(");
    list(a.body, Piece::AtomItem);
    t(") Head(");
    list(a.head, Piece::AtomItem);
    t("))");
  }

  // Reached from `write` for ClassExpr and ClassOperand pieces. Each alternative writes its
  // keyword and queues its nested parts. Cardinality restrictions put the number before the
  // property and filler, e.g. `ObjectMinCardinality(2 p C)`.
  void class_expression(const ClassExpression& c) {
    std::visit(
        Overload{
            [&](const Class& x) { iri(x.iri); },
            [&](const ObjectIntersectionOf& x) { t("ObjectIntersectionOf("); list(x.operands, Piece::ClassExpr); close(); },
            [&](const ObjectUnionOf& x) { t("ObjectUnionOf("); list(x.operands, Piece::ClassExpr); close(); },
            [&](const ObjectComplementOf& x) { t("ObjectComplementOf("); ce(x.operand); close(); },
            [&](const ObjectOneOf& x) { t("ObjectOneOf("); list(x.individuals, Piece::Individual); close(); },
            [&](const ObjectSomeValuesFrom& x) { t("ObjectSomeValuesFrom("); prop(x.property); sp(); ce(x.filler); close(); },
            [&](const ObjectAllValuesFrom& x) { t("ObjectAllValuesFrom("); prop(x.property); sp(); ce(x.filler); close(); },
            [&](const ObjectHasValue& x) { t("ObjectHasValue("); prop(x.property); sp(); ind(x.individual); close(); },
            [&](const ObjectHasSelf& x) { t("ObjectHasSelf("); prop(x.property); close(); },
            [&](const ObjectMinCardinality& x) { t("ObjectMinCardinality("); num(x.cardinality); sp(); prop(x.property); sp(); ce(x.filler); close(); },
            [&](const ObjectMaxCardinality& x) { t("ObjectMaxCardinality("); num(x.cardinality); sp(); prop(x.property); sp(); ce(x.filler); close(); },
            [&](const ObjectExactCardinality& x) { t("ObjectExactCardinality("); num(x.cardinality); sp(); prop(x.property); sp(); ce(x.filler); close(); },
            [&](const DataSomeValuesFrom& x) { t("DataSomeValuesFrom("); iri(x.property.iri); sp(); dr(x.filler); close(); },
            [&](const DataAllValuesFrom& x) { t("DataAllValuesFrom("); iri(x.property.iri); sp(); dr(x.filler); close(); },
            [&](const DataHasValue& x) { t("DataHasValue("); iri(x.property.iri); sp(); lit(x.value); close(); },
            [&](const DataMinCardinality& x) { t("DataMinCardinality("); num(x.cardinality); sp(); iri(x.property.iri); sp(); dr(x.filler); close(); },
            [&](const DataMaxCardinality& x) { t("DataMaxCardinality("); num(x.cardinality); sp(); iri(x.property.iri); sp(); dr(x.filler); close(); },
            [&](const DataExactCardinality& x) { t("DataExactCardinality("); num(x.cardinality); sp(); iri(x.property.iri); sp(); dr(x.filler); close(); },
        },
        c.data());
  }

  // Reached from `write` for DataRange and DataRangeOperand pieces. Nested ranges are queued the
  // same way as class expressions.
  void data_range(const DataRange& d) {
    std::visit(Overload{
                   [&](const Datatype& x) { iri(x.iri); },
                   [&](const DataIntersectionOf& x) { t("DataIntersectionOf("); list(x.operands, Piece::DataRange); close(); },
                   [&](const DataUnionOf& x) { t("DataUnionOf("); list(x.operands, Piece::DataRange); close(); },
                   [&](const DataComplementOf& x) { t("DataComplementOf("); dr(x.operand); close(); },
                   [&](const DataOneOf& x) { t("DataOneOf("); list(x.literals, Piece::Literal); close(); },
                   [&](const DatatypeRestriction& x) {
                     // Each facet is written as its IRI in angle brackets and then its value
                     // literal, so a restriction with two facets gives `DatatypeRestriction(dt
                     // <f1> v1 <f2> v2)`.
                     t("DatatypeRestriction(");
                     iri(x.datatype.iri);
                     for (const auto& f : x.restrictions) {
                       t(" <");
                       t(facet_iri(f.facet));
                       t("> ");
                       lit(f.value);
                     }
                     close();
                   },
               },
               d.data());
  }

  // Atom arguments may be variables, so they are queued as IndividualArg or DataArg and resolved
  // in `write`, not written directly.
  void atom(const Atom& a) {
    std::visit(Overload{
                   [&](const ClassAtom& x) { t("ClassAtom("); ce(x.class_expression); sp(); add(Piece::IndividualArg, &x.argument); close(); },
                   [&](const DataRangeAtom& x) { t("DataRangeAtom("); dr(x.data_range); sp(); add(Piece::DataArg, &x.argument); close(); },
                   [&](const ObjectPropertyAtom& x) {
                     t("ObjectPropertyAtom("); prop(x.property); sp();
                     add(Piece::IndividualArg, &x.first); sp(); add(Piece::IndividualArg, &x.second); close();
                   },
                   [&](const DataPropertyAtom& x) {
                     t("DataPropertyAtom("); iri(x.property.iri); sp();
                     add(Piece::IndividualArg, &x.first); sp(); add(Piece::DataArg, &x.second); close();
                   },
                   [&](const BuiltInAtom& x) {
                     t("BuiltInAtom("); iri(x.predicate);
                     for (const auto& arg : x.arguments) { sp(); add(Piece::DataArg, &arg); }
                     close();
                   },
                   [&](const SameIndividualAtom& x) {
                     t("SameIndividualAtom("); add(Piece::IndividualArg, &x.first); sp(); add(Piece::IndividualArg, &x.second); close();
                   },
                   [&](const DifferentIndividualsAtom& x) {
                     t("DifferentIndividualsAtom("); add(Piece::IndividualArg, &x.first); sp(); add(Piece::IndividualArg, &x.second); close();
                   },
               },
               a);
  }

  // Writes straight to the output, so it must only be called while `write` is handling the current
  // piece.
  void variable(const Variable& v) {
    out_.append("Variable(");
    internal::append_iri(v.iri, out_);
    out_.push_back(')');
  }

  // Called back by the base for each queued piece. The static_cast trusts the tag, so every `add`
  // call must pair a tag with a pointer of the matching type.
  void write(const Work& w) override {
    switch (w.piece) {
      case Piece::AnnotationSubject: {
        const auto& s = *static_cast<const AnnotationSubject*>(w.p);
        // An annotation subject is either an IRI or an anonymous individual.
        if (auto* i = std::get_if<Iri>(&s)) internal::append_iri(*i, out_);
        else internal::append_individual(std::get<AnonymousIndividual>(s), out_);
        break;
      }
      case Piece::AnnotationValue: {
        const auto& v = *static_cast<const AnnotationValue*>(w.p);
        std::visit(Overload{[&](const Iri& i) { internal::append_iri(i, out_); },
                            [&](const AnonymousIndividual& a) { internal::append_individual(a, out_); },
                            [&](const Literal& l) { append_literal(l, out_); }},
                   v);
        break;
      }
      case Piece::Annotation: {
        const auto& a = *static_cast<const Annotation*>(w.p);
        // An annotation can carry its own annotations, which `open` queues in turn. Nested
        // annotations therefore go through the queue instead of recursing.
        open("Annotation", &a.annotations);
        iri(a.property.iri);
        sp();
        add(Piece::AnnotationValue, &a.value);
        close();
        break;
      }
      case Piece::ClassExpr:
      // Operand and top-level class expressions are rendered identically in this syntax.
      case Piece::ClassOperand: class_expression(*static_cast<const ClassExpression*>(w.p)); break;
      case Piece::DataRange:
      case Piece::DataRangeOperand: data_range(*static_cast<const DataRange*>(w.p)); break;
      case Piece::IndividualArg: {
        const auto& a = *static_cast<const IndividualArgument*>(w.p);
        if (auto* i = std::get_if<Individual>(&a)) internal::append_individual(*i, out_);
        else variable(std::get<Variable>(a));
        break;
      }
      case Piece::DataArg: {
        const auto& a = *static_cast<const DataArgument*>(w.p);
        if (auto* l = std::get_if<Literal>(&a)) append_literal(*l, out_);
        else variable(std::get<Variable>(a));
        break;
      }
      case Piece::AtomItem: atom(*static_cast<const Atom*>(w.p)); break;
      // Any other tag, such as the Individual, ObjectProperty and Literal pieces queued above,
      // goes to the base's `write_plain`.
      default: write_plain(w); break;
    }
  }
};

}  // namespace

// The axiom's annotations go inside its outer parentheses, ahead of its arguments.
std::string write_functional_axiom(const AnnotatedAxiom& axiom) {
  std::string out;
  FunctionalEmitter(out).axiom(axiom.axiom, &axiom.annotations);
  return out;
}

// Passing null writes the axiom with no annotations.
std::string write_functional_axiom(const Axiom& axiom) {
  std::string out;
  FunctionalEmitter(out).axiom(axiom, nullptr);
  return out;
}

}  // namespace kelmon::owl
