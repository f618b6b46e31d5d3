/*
 * Renders one axiom as a single line of Manchester syntax, or in functional syntax for axiom kinds
 * with no line here. Each supported axiom has a line overload that pushes the line's pieces. run
 * then pops the pieces one at a time, and write expands class expressions, operands and data
 * ranges into further pieces, adding parentheses where nesting needs them. Pieces hold pointers
 * into the axiom, so the axiom must stay alive until run returns.
 */
#include "owl/manchester_writer.h"

#include "common/overload.h"
#include "owl/facet.h"
#include "owl/functional_writer.h"
#include "owl/internal/text_emitter.h"

namespace kelmon::owl {

namespace {

using internal::Piece;
using internal::Work;

// Where a data range stands decides its brackets.
enum DataContext : uint8_t { kBare = 0, kInIntersection = 1, kInComplement = 2 };

class ManchesterEmitter : public internal::Emitter {
 public:
  // The base class writes an inverse object property as this opening, the property and a closing
  // parenthesis.
  explicit ManchesterEmitter(std::string& out) : Emitter(out, "inverse (") {}

  // False for the components that have no Manchester line.
  bool axiom(const Axiom& ax) {
    // Only the overloads for supported axioms push pieces. The catch-all pushes nothing and
    // returns false, so no partial line reaches the output.
    bool handled = std::visit([&](const auto& a) { return line(a); }, ax);
    if (handled) run();
    return handled;
  }

 private:
  // A top-level expression is written bare. An operand is bare only when it is a named class;
  // otherwise it is bracketed (see write).
  void top(const ClassExpression& c) { add(Piece::ClassExpr, &c); }
  void operand(const ClassExpression& c) { add(Piece::ClassOperand, &c); }
  void range(const DataRange& d, uint8_t context = kBare) { add(Piece::DataRange, &d, context); }

  // The first member, then `sep` before each further one (" EquivalentTo " repeated)
  // or the rest joined by ", " after one `sep` (" DisjointWith a, b").
  template <class T>
  void repeated(const std::vector<T>& v, Piece piece, std::string_view sep) {
    // For members A, B, C and " EquivalentTo " this gives "A EquivalentTo B EquivalentTo C". One
    // member gives just "A"; none gives nothing.
    for (size_t i = 0; i < v.size(); ++i) {
      if (i > 0) t(sep);
      add(piece, &v[i]);
    }
  }
  template <class T>
  void first_then_rest(const std::vector<T>& v, Piece piece, std::string_view sep) {
    // For A, B, C and " DisjointWith " this gives "A DisjointWith B, C": the separator is written
    // once, before the second member.
    for (size_t i = 0; i < v.size(); ++i) {
      if (i == 1) t(sep);
      else if (i > 1) t(", ");
      add(piece, &v[i]);
    }
  }
  // With repeat this behaves like repeated; without it, like first_then_rest. Data properties are
  // plain IRIs, so they are written as IRI pieces.
  void data_properties(const std::vector<DataProperty>& v, std::string_view sep, bool repeat) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (i == 1 || (i > 1 && repeat)) t(sep);
      else if (i > 1) t(", ");
      iri(v[i].iri);
    }
  }

  // Both sides are top-level, so a complex side is not bracketed, e.g. "A and B SubClassOf C".
  bool line(const SubClassOf& a) { top(a.sub); t(" SubClassOf "); top(a.sup); return true; }
  bool line(const EquivalentClasses& a) { repeated(a.members, Piece::ClassExpr, " EquivalentTo "); return true; }
  bool line(const EquivalentObjectProperties& a) { repeated(a.members, Piece::ObjectProperty, " EquivalentTo "); return true; }
  bool line(const EquivalentDataProperties& a) { data_properties(a.members, " EquivalentTo ", true); return true; }
  bool line(const DisjointClasses& a) { first_then_rest(a.members, Piece::ClassExpr, " DisjointWith "); return true; }
  bool line(const DisjointObjectProperties& a) { first_then_rest(a.members, Piece::ObjectProperty, " DisjointWith "); return true; }
  bool line(const DisjointDataProperties& a) { data_properties(a.members, " DisjointWith ", false); return true; }
  bool line(const DisjointUnion& a) {
    iri(a.cls.iri);
    t(" DisjointUnionOf ");
    join(Piece::ClassExpr, a.members, ", ");
    return true;
  }
  bool line(const SubObjectPropertyOf& a) {
    // The subproperty is either one property expression or a chain whose members are joined by " o
    // ".
    if (auto* p = std::get_if<ObjectPropertyExpression>(&a.sub)) prop(*p);
    else join(Piece::ObjectProperty, std::get<ObjectPropertyChain>(a.sub).properties, " o ");
    t(" SubPropertyOf ");
    prop(a.sup);
    return true;
  }
  bool line(const SubDataPropertyOf& a) { iri(a.sub.iri); t(" SubPropertyOf "); iri(a.sup.iri); return true; }
  bool line(const InverseObjectProperties& a) { prop(a.first); t(" InverseOf "); prop(a.second); return true; }
  bool line(const ObjectPropertyDomain& a) { prop(a.property); t(" Domain "); top(a.domain); return true; }
  bool line(const DataPropertyDomain& a) { iri(a.property.iri); t(" Domain "); top(a.domain); return true; }
  bool line(const ObjectPropertyRange& a) { prop(a.property); t(" Range "); top(a.range); return true; }
  bool line(const DataPropertyRange& a) { iri(a.property.iri); t(" Range "); range(a.range); return true; }
  bool characteristic(const ObjectPropertyExpression& p, std::string_view name) {
    prop(p);
    t(" Characteristics: ");
    t(name);
    return true;
  }
  bool line(const FunctionalObjectProperty& a) { return characteristic(a.property, "Functional"); }
  // A data property is a plain IRI, so it cannot go through characteristic, which takes an object
  // property expression.
  bool line(const FunctionalDataProperty& a) {
    iri(a.property.iri);
    t(" Characteristics: Functional");
    return true;
  }
  bool line(const InverseFunctionalObjectProperty& a) { return characteristic(a.property, "InverseFunctional"); }
  bool line(const ReflexiveObjectProperty& a) { return characteristic(a.property, "Reflexive"); }
  bool line(const IrreflexiveObjectProperty& a) { return characteristic(a.property, "Irreflexive"); }
  bool line(const SymmetricObjectProperty& a) { return characteristic(a.property, "Symmetric"); }
  bool line(const AsymmetricObjectProperty& a) { return characteristic(a.property, "Asymmetric"); }
  bool line(const TransitiveObjectProperty& a) { return characteristic(a.property, "Transitive"); }
  bool line(const SameIndividual& a) { repeated(a.members, Piece::Individual, " SameAs "); return true; }
  bool line(const DifferentIndividuals& a) { first_then_rest(a.members, Piece::Individual, " DifferentFrom "); return true; }
  bool line(const ClassAssertion& a) { ind(a.individual); t(" Type "); top(a.class_expression); return true; }
  // Subject, property and object are separated by single spaces; the negative forms put "not"
  // before the property.
  bool line(const ObjectPropertyAssertion& a) { ind(a.subject); t(" "); prop(a.property); t(" "); ind(a.object); return true; }
  bool line(const NegativeObjectPropertyAssertion& a) {
    ind(a.subject); t(" not "); prop(a.property); t(" "); ind(a.object);
    return true;
  }
  bool line(const DataPropertyAssertion& a) { ind(a.subject); t(" "); iri(a.property.iri); t(" "); lit(a.value); return true; }
  bool line(const NegativeDataPropertyAssertion& a) {
    ind(a.subject); t(" not "); iri(a.property.iri); t(" "); lit(a.value);
    return true;
  }
  // Any axiom alternative without an overload above lands here, and render_manchester_axiom then
  // writes it in functional syntax.
  template <class Other>
  bool line(const Other&) { return false; }

  // Fillers and the operands of intersection, union and complement go through ClassOperand, so
  // nesting is bracketed: ObjectSomeValuesFrom(p, ObjectUnionOf(A, B)) becomes "p some (A or B)",
  // while a named filler stays "p some A".
  void class_expression(const ClassExpression& c) {
    std::visit(
        Overload{
            [&](const Class& x) { iri(x.iri); },
            [&](const ObjectIntersectionOf& x) { join(Piece::ClassOperand, x.operands, " and "); },
            [&](const ObjectUnionOf& x) { join(Piece::ClassOperand, x.operands, " or "); },
            [&](const ObjectComplementOf& x) { t("not "); operand(x.operand); },
            [&](const ObjectOneOf& x) { t("{"); join(Piece::Individual, x.individuals, ", "); t("}"); },
            [&](const ObjectSomeValuesFrom& x) { prop(x.property); t(" some "); operand(x.filler); },
            [&](const ObjectAllValuesFrom& x) { prop(x.property); t(" only "); operand(x.filler); },
            [&](const ObjectHasValue& x) { prop(x.property); t(" value "); ind(x.individual); },
            [&](const ObjectHasSelf& x) { prop(x.property); t(" Self"); },
            [&](const ObjectMinCardinality& x) { prop(x.property); t(" min "); num(x.cardinality); t(" "); operand(x.filler); },
            [&](const ObjectMaxCardinality& x) { prop(x.property); t(" max "); num(x.cardinality); t(" "); operand(x.filler); },
            [&](const ObjectExactCardinality& x) { prop(x.property); t(" exactly "); num(x.cardinality); t(" "); operand(x.filler); },
            [&](const DataSomeValuesFrom& x) { iri(x.property.iri); t(" some "); range(x.filler); },
            [&](const DataAllValuesFrom& x) { iri(x.property.iri); t(" only "); range(x.filler); },
            [&](const DataHasValue& x) { iri(x.property.iri); t(" value "); lit(x.value); },
            [&](const DataMinCardinality& x) { iri(x.property.iri); t(" min "); num(x.cardinality); t(" "); range(x.filler); },
            [&](const DataMaxCardinality& x) { iri(x.property.iri); t(" max "); num(x.cardinality); t(" "); range(x.filler); },
            [&](const DataExactCardinality& x) { iri(x.property.iri); t(" exactly "); num(x.cardinality); t(" "); range(x.filler); },
        },
        c.data());
  }

  void data_range(const DataRange& d, uint8_t context) {
    auto kind = kind_of(d);
    // A union inside an intersection is bracketed, and so is a union or intersection inside a
    // complement: the complement of the union of int and string reads "not (int or string)". Union
    // operands carry no context, so an operand of a union is never bracketed here.
    bool paren = (context == kInIntersection && kind == DataRangeKind::DataUnionOf) ||
                 (context == kInComplement &&
                  (kind == DataRangeKind::DataUnionOf || kind == DataRangeKind::DataIntersectionOf));
    if (paren) t("(");
    std::visit(Overload{
                   [&](const Datatype& x) { iri(x.iri); },
                   [&](const DataIntersectionOf& x) { join(Piece::DataRange, x.operands, " and ", kInIntersection); },
                   [&](const DataUnionOf& x) { join(Piece::DataRange, x.operands, " or ", kBare); },
                   [&](const DataComplementOf& x) { t("not "); range(x.operand, kInComplement); },
                   [&](const DataOneOf& x) { t("{ "); join(Piece::Literal, x.literals, ", "); t(" }"); },
                   [&](const DatatypeRestriction& x) {
                     iri(x.datatype.iri);
                     t("[");
                     // Each facet becomes its symbol, a space and its literal. Facets are
                     // separated by ", ", and all of them sit in square brackets after the
                     // datatype.
                     for (size_t i = 0; i < x.restrictions.size(); ++i) {
                       if (i > 0) t(", ");
                       t(facet_symbol(x.restrictions[i].facet));
                       t(" ");
                       lit(x.restrictions[i].value);
                     }
                     t("]");
                   },
               },
               d.data());
    if (paren) t(")");
  }

  // run calls this for each popped piece and then moves whatever it pushed onto the top of the
  // stack. An expansion is therefore written completely before the pieces already waiting.
  void write(const Work& w) override {
    switch (w.piece) {
      case Piece::ClassExpr: class_expression(*static_cast<const ClassExpression*>(w.p)); break;
      case Piece::ClassOperand: {
        const auto& c = *static_cast<const ClassExpression*>(w.p);
        // A named class needs no brackets. Any other operand becomes "(", a ClassExpr piece for
        // the same expression and ")", and that piece is expanded on a later step instead of by
        // recursion.
        if (kind_of(c) == ClassExpressionKind::Class) {
          class_expression(c);
        } else {
          t("(");
          add(Piece::ClassExpr, &c);
          t(")");
        }
        break;
      }
      case Piece::DataRange:
      // Both data range pieces are handled alike, and the bracketing context travels in the piece.
      case Piece::DataRangeOperand: data_range(*static_cast<const DataRange*>(w.p), w.context); break;
      default: write_plain(w); break;  // no other piece occurs in Manchester lines
    }
  }
};

}  // namespace

std::string render_manchester_axiom(const Axiom& axiom) {
  std::string out;
  // When the axiom has no Manchester line, nothing was written to out, and the functional-syntax
  // rendering is returned instead.
  if (!ManchesterEmitter(out).axiom(axiom)) return write_functional_axiom(axiom);
  return out;
}

std::string render_manchester_axiom(const AnnotatedAxiom& axiom) {
  // Annotations are dropped; only the inner axiom is rendered.
  return render_manchester_axiom(axiom.axiom);
}

}  // namespace kelmon::owl
