/*
 * Builds an axiom set in which probe classes are defined as equivalent to given class expressions,
 * after refusing any probe IRI that the loaded axioms already use as a class. check_probe_iri
 * walks every annotated axiom. axiom_names_class picks the class-bearing parts of each axiom kind
 * and hands them to expression_names, which searches through nested class expressions. with_probes
 * checks all probes before it copies anything, so a collision ends the call with the error and no
 * set is built.
 */
#include "reasoner/individuals/ce_probe.h"

#include <string>
#include <vector>

#include "common/overload.h"
#include "core/convert/nested_class_expressions.h"

namespace kelmon::reasoner {

namespace {

// Whether the expression names the class, looking through the boolean
// connectives and the fillers of object restrictions only.
bool expression_names(const owl::ClassExpression& expression, std::string_view iri) {
  // An explicit stack rather than recursion keeps deep nesting off the call stack. Visiting order
  // does not matter, because the first match returns true.
  std::vector<const owl::ClassExpression*> stack{&expression};
  while (!stack.empty()) {
    const owl::ClassExpression& e = *stack.back();
    stack.pop_back();
    if (const auto* c = std::get_if<owl::Class>(&e.data()); c != nullptr && c->iri.str() == iri) return true;
    // One-of, has-value, has-self and data restrictions name no class.
    push_nested_class_expressions(e, stack);
  }
  return false;
}

bool any_names(const std::vector<owl::ClassExpression>& expressions, std::string_view iri) {
  for (const auto& e : expressions) {
    if (expression_names(e, iri)) return true;
  }
  return false;
}

bool axiom_names_class(const owl::Axiom& axiom, std::string_view iri) {
  // Axiom kinds not listed here, such as property axioms and annotations, reach the catch-all and
  // count as not naming the class.
  return std::visit(Overload{
                        [&](const owl::DeclareClass& a) { return a.entity.iri.str() == iri; },
                        [&](const owl::DisjointUnion& a) { return a.cls.iri.str() == iri || any_names(a.members, iri); },
                        [&](const owl::SubClassOf& a) {
                          return expression_names(a.sub, iri) || expression_names(a.sup, iri);
                        },
                        [&](const owl::EquivalentClasses& a) { return any_names(a.members, iri); },
                        [&](const owl::DisjointClasses& a) { return any_names(a.members, iri); },
                        [&](const owl::ObjectPropertyDomain& a) { return expression_names(a.domain, iri); },
                        [&](const owl::ObjectPropertyRange& a) { return expression_names(a.range, iri); },
                        [&](const owl::DataPropertyDomain& a) { return expression_names(a.domain, iri); },
                        [&](const owl::HasKey& a) { return expression_names(a.class_expression, iri); },
                        [&](const owl::ClassAssertion& a) { return expression_names(a.class_expression, iri); },
                        [](const auto&) { return false; },
                    },
                    axiom);
}

}  // namespace

Result<void> check_probe_iri(const owl::LoadedOntology& loaded, std::string_view probe) {
  for (const owl::AnnotatedAxiom& a : loaded.axioms) {
    if (axiom_names_class(a.axiom, probe)) {
      return std::unexpected(UnknownClass{"probe IRI " + std::string(probe) + " collides with a declared class"});
    }
  }
  return {};
}

owl::Axiom probe_equivalence_axiom(std::string_view probe, const owl::ClassExpression& expression) {
  // The probe is the first member and the expression the second, so the probe is equivalent to the
  // expression. A named-class service asked about the probe therefore answers about the
  // expression.
  return owl::EquivalentClasses{{owl::Class{owl::Iri(probe)}, expression}};
}

Result<owl::AxiomSet> with_probes(const owl::LoadedOntology& loaded, std::initializer_list<ProbeBinding> probes) {
  for (const auto& [probe, ce] : probes) {
    // Every probe is checked before any definition is inserted, so a failed check returns the
    // error while the document's axioms stay untouched.
    if (auto checked = check_probe_iri(loaded, probe); !checked) return std::unexpected(std::move(checked.error()));
  }
  // The probe definitions go into this copy, never into the loaded ontology's own axioms.
  owl::AxiomSet axioms = loaded.axioms;
  for (const auto& [probe, ce] : probes) axioms.insert(probe_equivalence_axiom(probe, *ce));
  return axioms;
}

}  // namespace kelmon::reasoner
