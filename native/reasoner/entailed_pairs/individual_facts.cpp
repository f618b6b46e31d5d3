/*
 * Gathers facts about individuals before any test. saturated_types runs EL saturation over the
 * ABox and copies each individual's subsuming classes. individuals_named_by_classes walks the
 * concept expressions of class and property axioms depth-first and collects every individual a
 * nominal names.
 */
#include "reasoner/entailed_pairs/individual_facts.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "saturation/saturation.h"

namespace kelmon::reasoner {

std::vector<std::vector<ClassId>> saturated_types(const OntologyProfile& profile) {
  const InternalOntology& ir = profile.ontology();
  std::vector<std::vector<ClassId>> types(ir.vocabulary.individuals.size());
  // Without assertions there is nothing to saturate, and every list stays empty.
  if (!profile.has_assertions()) return types;
  const sat::AboxElResult abox = sat::el_saturate_abox(ir, profile.options().saturation);
  // On a clash every individual keeps an empty list, not the classes a contradiction would imply.
  if (abox.result.top_is_bottom || abox.result.inconsistent) return types;
  const std::size_t classes = ir.vocabulary.classes.size();
  std::vector<std::uint32_t> row;
  for (const auto& [individual, id] : abox.individual_ids) {
    // One unsatisfiable individual empties every list, including rows already filled, since the
    // facts as a whole clash.
    if (abox.result.unsat.test(id)) return std::vector<std::vector<ClassId>>(types.size());
    abox.result.subsumers.row_into(id, row);
    // Subsumer ids at or past the vocabulary's class count are dropped, as are individuals outside
    // the vocabulary.
    for (std::uint32_t c : row)
      if (c < classes && individual < types.size()) types[individual].push_back(ClassId{c});
  }
  return types;
}

std::vector<std::uint32_t> individuals_named_by_classes(const InternalOntology& ir) {
  std::vector<ConceptId> stack;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* s = std::get_if<SubClassOf>(&axiom)) stack.insert(stack.end(), {s->sub, s->sup});
    else if (const auto* e = std::get_if<EquivalentClasses>(&axiom)) stack.insert(stack.end(), e->members.begin(), e->members.end());
    else if (const auto* d = std::get_if<DisjointClasses>(&axiom)) stack.insert(stack.end(), d->members.begin(), d->members.end());
    else if (const auto* u = std::get_if<DisjointUnion>(&axiom)) stack.insert(stack.end(), u->parts.begin(), u->parts.end());
    else if (const auto* o = std::get_if<ObjectPropertyDomain>(&axiom)) stack.push_back(o->domain);
    else if (const auto* r = std::get_if<ObjectPropertyRange>(&axiom)) stack.push_back(r->range);
  }
  // Marking each visited concept means an expression shared by several axioms is walked only once.
  // Ids outside the concept pool are skipped.
  std::vector<bool> seen(ir.concepts.size());
  std::vector<std::uint32_t> named;
  while (!stack.empty()) {
    const ConceptId id = stack.back();
    stack.pop_back();
    if (id.v >= seen.size() || seen[id.v]) continue;
    seen[id.v] = true;
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          // Only a nominal adds an individual; the other branches push sub-expressions, and any
          // other kind of concept ends its branch.
          if constexpr (std::is_same_v<T, Nominal>) named.push_back(x.individual.v);
          else if constexpr (std::is_same_v<T, And> || std::is_same_v<T, Or>) stack.insert(stack.end(), x.members.begin(), x.members.end());
          else if constexpr (std::is_same_v<T, Not>) stack.push_back(x.operand);
          else if constexpr (std::is_same_v<T, Some> || std::is_same_v<T, All> || std::is_same_v<T, Min> ||
                             std::is_same_v<T, Max>)
            stack.push_back(x.filler);
        },
        ir.concepts.get(id));
  }
  // The same individual can be named by several axioms, so duplicates are removed after sorting.
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  return named;
}

}  // namespace kelmon::reasoner
