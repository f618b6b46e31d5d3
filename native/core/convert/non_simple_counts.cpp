/*
 * Flags each axiom that counts successors over a role that is not simple, and keeps that axiom.
 * composite_roles gathers transitive roles and the super-roles of chains. When there are none, the
 * function returns before it builds the role hierarchy. Otherwise a role is non-simple when a
 * composite role or its inverse lies below it. Functional and inverse-functional axioms test their
 * own role, and for every other axiom counts_over searches each concept it holds. Each axiom that
 * hits adds one entry to onto.dropped.
 */
#include "core/convert/non_simple_counts.h"

#include <vector>

#include "common/overload.h"
#include "core/convert/dropped.h"
#include "core/role_hierarchy.h"

namespace kelmon {

namespace {

// The roles that make others non-simple: transitive ones and the targets of chains.
std::vector<Role> composite_roles(const InternalOntology& onto) {
  std::vector<Role> out;
  for (const Axiom& axiom : onto.axioms) {
    if (const auto* t = std::get_if<TransitiveRole>(&axiom)) out.push_back(t->role);
    if (const auto* s = std::get_if<SubObjectPropertyOf>(&axiom)) {
      const auto* chain = std::get_if<Chain>(&s->sub);
      // A one-role chain is a plain inclusion, so it makes nothing composite.
      if (chain != nullptr && chain->roles.size() >= 2) out.push_back(s->sup);
    }
  }
  return out;
}

// Whether a concept counts successors over a role `non_simple` holds for; an
// explicit stack, as concepts nest as deep as the document writes them.
template <class NonSimple>
bool counts_over(const ConceptPool& pool, ConceptId root, const NonSimple& non_simple) {
  std::vector<ConceptId> stack{root};
  while (!stack.empty()) {
    const Concept& c = pool.get(stack.back());
    stack.pop_back();
    // Each case pushes the operands to search later and returns whether this node itself counts.
    // An at-least of one or an at-most of zero needs no counting, so only n >= 2 and n >= 1
    // qualify.
    const bool found = std::visit(
        Overload{
            [&](const Not& x) { return stack.push_back(x.operand), false; },
            [&](const And& x) { return stack.insert(stack.end(), x.members.begin(), x.members.end()), false; },
            [&](const Or& x) { return stack.insert(stack.end(), x.members.begin(), x.members.end()), false; },
            [&](const Some& x) { return stack.push_back(x.filler), false; },
            [&](const All& x) { return stack.push_back(x.filler), false; },
            [&](const Min& x) { return stack.push_back(x.filler), x.n >= 2 && non_simple(x.role); },
            [&](const Max& x) { return stack.push_back(x.filler), x.n >= 1 && non_simple(x.role); },
            [](const auto&) { return false; },
        },
        c);
    if (found) return true;
  }
  return false;
}

// The concepts an axiom holds.
std::vector<ConceptId> concepts_of(const Axiom& axiom) {
  // Axiom kinds not listed yield an empty list, so none of their concepts are searched.
  return std::visit(Overload{
                        [](const SubClassOf& x) { return std::vector<ConceptId>{x.sub, x.sup}; },
                        [](const EquivalentClasses& x) { return x.members; },
                        [](const DisjointClasses& x) { return x.members; },
                        [](const DisjointUnion& x) { return x.parts; },
                        [](const ObjectPropertyDomain& x) { return std::vector<ConceptId>{x.domain}; },
                        [](const ObjectPropertyRange& x) { return std::vector<ConceptId>{x.range}; },
                        [](const ClassAssertion& x) { return std::vector<ConceptId>{x.concept_id}; },
                        [](const auto&) { return std::vector<ConceptId>{}; },
                    },
                    axiom);
}

}  // namespace

void report_counts_on_non_simple_roles(InternalOntology& onto) {
  const std::vector<Role> composite = composite_roles(onto);
  if (composite.empty()) return;
  const RoleHierarchy hierarchy = build_directed_role_hierarchy(onto);
  // With p transitive and p below q, q is non-simple. Testing inverse_role(c) as well catches a
  // hierarchy that places p⁻ below q.
  auto non_simple = [&](Role r) {
    for (Role c : composite)
      if (hierarchy.is_below(c, r) || hierarchy.is_below(inverse_role(c), r)) return true;
    return false;
  };
  for (const Axiom& axiom : onto.axioms) {
    bool counts = false;
    if (const auto* f = std::get_if<FunctionalRole>(&axiom)) counts = non_simple(f->role);
    else if (const auto* f = std::get_if<InverseFunctionalRole>(&axiom)) counts = non_simple(f->role);
    else
      for (ConceptId c : concepts_of(axiom)) counts = counts || counts_over(onto.concepts, c, non_simple);
    // Each axiom adds one entry, however many restrictions it holds, and it stays in onto.axioms.
    if (counts)
      count_dropped_axiom(onto.dropped, "number restriction on an object property that is not simple: "
                                        "kept, but outside OWL 2 DL");
  }
}

}  // namespace kelmon
