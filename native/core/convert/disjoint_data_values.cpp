/*
 * Counts as dropped each DisjointDataProperties axiom whose properties might take values that the
 * engines do not compare. A first pass over the axioms collects the disjointness axioms and builds
 * a told hierarchy from sub- and equivalent-property axioms. If any disjointness axiom was found,
 * a second pass uses add_forcing to gather each data property whose restrictions could force such
 * a value. A disjointness axiom is then reported once when any property above or below its members
 * is forcing, or when owl:topDataProperty is. The axiom set is only read; the outcome is the count
 * in onto.dropped.
 */
#include "core/convert/disjoint_data_values.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/overload.h"
#include "core/convert/dropped.h"
#include "core/convert/nested_class_expressions.h"
#include "owl/vocabulary.h"

namespace kelmon {
namespace {

using Names = std::unordered_set<std::string_view>;

// Datatypes whose boolean combinations are empty or infinite: a restriction by
// them never leaves a property finitely many values to choose from.
bool infinite_datatype(const owl::DataRange& range) {
  static const Names kInfinite = {
      "http://www.w3.org/2000/01/rdf-schema#Literal",
      "http://www.w3.org/2001/XMLSchema#string",
      "http://www.w3.org/1999/02/22-rdf-syntax-ns#PlainLiteral",
      "http://www.w3.org/2001/XMLSchema#integer",
      "http://www.w3.org/2001/XMLSchema#decimal",
      "http://www.w3.org/2002/07/owl#real",
      "http://www.w3.org/2002/07/owl#rational",
  };
  // An empty range, or any range that is not a named datatype, returns false. A union or
  // restriction of these types is therefore not treated as infinite.
  const auto* d = range ? std::get_if<owl::Datatype>(&range.data()) : nullptr;
  return d != nullptr && kInfinite.contains(d->iri.str());
}

// A literal whose value the engines compare: plain, or of a datatype they key.
bool compared_literal(const owl::Literal& literal) {
  static const Names kKeyed = {
      "http://www.w3.org/2001/XMLSchema#string",  "http://www.w3.org/2001/XMLSchema#integer",
      "http://www.w3.org/2001/XMLSchema#decimal", "http://www.w3.org/2001/XMLSchema#double",
      "http://www.w3.org/2001/XMLSchema#float",   "http://www.w3.org/2001/XMLSchema#dateTime",
  };
  // Any other literal form returns false, so its values count as not compared.
  if (literal.form == owl::LiteralForm::Plain) return true;
  return literal.form == owl::LiteralForm::Typed && kKeyed.contains(literal.datatype.iri.str());
}

// A range of one value that the engines compare: one such literal, or a number
// range whose inclusive ends are the same literal.
bool one_given_value(const owl::DataRange& range) {
  if (!range) return false;
  if (const auto* one = std::get_if<owl::DataOneOf>(&range.data()))
    return one->literals.size() == 1 && compared_literal(one->literals[0]);
  static const Names kNumbers = {
      "http://www.w3.org/2001/XMLSchema#integer",
      "http://www.w3.org/2001/XMLSchema#decimal",
      "http://www.w3.org/2001/XMLSchema#double",
      "http://www.w3.org/2001/XMLSchema#float",
  };
  const auto* r = std::get_if<owl::DatatypeRestriction>(&range.data());
  // For example, integer with minInclusive 5 and maxInclusive 5 gives true. One facet, a third
  // facet, or unequal ends give false.
  if (r == nullptr || !kNumbers.contains(r->datatype.iri.str()) || r->restrictions.size() != 2) return false;
  const owl::FacetRestriction& a = r->restrictions[0];
  const owl::FacetRestriction& b = r->restrictions[1];
  const bool ends = (a.facet == owl::Facet::MinInclusive && b.facet == owl::Facet::MaxInclusive) ||
                    (a.facet == owl::Facet::MaxInclusive && b.facet == owl::Facet::MinInclusive);
  return ends && a.value == b.value;
}

// Every data property each one lies below by the told hierarchy, itself included.
class ToldDataHierarchy {
 public:
  void add(std::string_view sub, std::string_view sup) {
    // Only views are stored, so the strings must outlive this object. The caller passes views of
    // IRIs held in the axiom set it reads.
    up_[sub].push_back(sup);
    down_[sup].push_back(sub);
  }
  // `seeds` closed under sub-properties, then that set under super-properties.
  Names related(const std::vector<std::string_view>& seeds) const {
    // Example: with A ⊑ B, C ⊑ A and D ⊑ B, the seeds {A} close down to {A, C} and then up to {A,
    // B, C}. D is not reached, because siblings are never added.
    Names below = close(seeds, down_);
    return close({below.begin(), below.end()}, up_);
  }

 private:
  using Edges = std::unordered_map<std::string_view, std::vector<std::string_view>>;
  static Names close(std::vector<std::string_view> todo, const Edges& edges) {
    Names seen(todo.begin(), todo.end());
    while (!todo.empty()) {
      const std::string_view p = todo.back();
      todo.pop_back();
      const auto it = edges.find(p);
      if (it == edges.end()) continue;
      for (std::string_view q : it->second)
        if (seen.insert(q).second) todo.push_back(q);
    }
    return seen;
  }
  Edges up_, down_;
};

// Adds to `forcing` each data property that a restriction in `root` gives a
// range, universal or count able to force a value beyond those given alone.
void add_forcing(const owl::ClassExpression& root, Names& forcing) {
  // A filler that is one compared value adds nothing beyond what is given alone. An infinite
  // datatype never leaves a finite choice of values.
  auto given_or_infinite = [](const owl::DataRange& r) { return one_given_value(r) || infinite_datatype(r); };
  auto mark = [&](const owl::DataProperty& p, bool forces) {
    if (forces) forcing.insert(p.iri.str());
  };
  std::vector<const owl::ClassExpression*> stack{&root};
  while (!stack.empty()) {
    const owl::ClassExpression* e = stack.back();
    stack.pop_back();
    // Nested operands are pushed before this node's visit, so data restrictions buried inside
    // object constructors are still reached.
    if (!*e) continue;
    push_nested_class_expressions(*e, stack);
    std::visit(
        Overload{
            [&](const owl::DataHasValue& x) { mark(x.property, !compared_literal(x.value)); },
            // A universal narrows every value, a given one too (∀p.{1} with ∃p.⊤ gives 1).
            [&](const owl::DataAllValuesFrom& x) { mark(x.property, !infinite_datatype(x.filler)); },
            [&](const owl::DataSomeValuesFrom& x) { mark(x.property, !given_or_infinite(x.filler)); },
            [&](const owl::DataMinCardinality& x) { mark(x.property, !given_or_infinite(x.filler)); },
            [&](const owl::DataMaxCardinality& x) { mark(x.property, !given_or_infinite(x.filler)); },
            [&](const owl::DataExactCardinality& x) { mark(x.property, !given_or_infinite(x.filler)); },
            [](const auto&) {},
        },
        e->data());
  }
}

void add_forcing(const owl::Axiom& axiom, Names& forcing) {
  for_each_axiom_class_expression(axiom, [&](const owl::ClassExpression& x) { add_forcing(x, forcing); });
  // Beyond the restrictions inside its class expressions, an axiom also forces its property when
  // it is a range other than an infinite datatype, or an assertion whose literal is not compared.
  if (const auto* x = std::get_if<owl::DataPropertyRange>(&axiom)) {
    if (!infinite_datatype(x->range)) forcing.insert(x->property.iri.str());
  } else if (const auto* x = std::get_if<owl::DataPropertyAssertion>(&axiom)) {
    if (!compared_literal(x->value)) forcing.insert(x->property.iri.str());
  }
}

}  // namespace

void report_disjoint_data_beyond_given_values(const owl::AxiomSet& axioms, InternalOntology& onto) {
  std::vector<const owl::DisjointDataProperties*> disjoint;
  ToldDataHierarchy told;
  for (const auto& annotated : axioms) {
    const owl::Axiom& a = annotated.axiom;
    if (const auto* x = std::get_if<owl::DisjointDataProperties>(&a)) {
      disjoint.push_back(x);
    } else if (const auto* x = std::get_if<owl::SubDataPropertyOf>(&a)) {
      told.add(x->sub.iri.str(), x->sup.iri.str());
    } else if (const auto* x = std::get_if<owl::EquivalentDataProperties>(&a)) {
      // Every ordered pair of distinct members is linked, so each member lies both above and below
      // every other one.
      for (const auto& p : x->members)
        for (const auto& q : x->members)
          if (p.iri.str() != q.iri.str()) told.add(p.iri.str(), q.iri.str());
    }
  }
  // With no disjointness axioms, the second pass over the axioms is skipped.
  if (disjoint.empty()) return;
  Names forcing;
  for (const auto& annotated : axioms) add_forcing(annotated.axiom, forcing);
  // owl:topDataProperty lies above every data property.
  const bool top_forced = forcing.contains(owl::vocab::kOwlTopDataProperty);
  for (const owl::DisjointDataProperties* x : disjoint) {
    std::vector<std::string_view> members;
    for (const auto& p : x->members) members.push_back(p.iri.str());
    const Names related = told.related(members);
    bool forced = top_forced;
    // Any forcing property among the related ones is enough to mark the axiom.
    for (std::string_view p : related) forced = forced || forcing.contains(p);
    // The count is taken once per disjointness axiom, however many of its related properties
    // force.
    if (forced)
      count_dropped_axiom(onto.dropped, "DisjointDataProperties: values forced beyond the given ones are not compared");
  }
}

}  // namespace kelmon
