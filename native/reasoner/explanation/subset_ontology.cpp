/*
 * Builds the axiom sets that the searches hand to the oracle, and the background that every
 * candidate of one search shares. Both overloads copy the non-logical axioms and then the logical
 * ones into a fresh set. The pointer overload lets a caller pass a filtered selection of axioms it
 * already holds, such as the logical axioms left after a repair removes some, without copying them
 * into a vector first. search_background starts from the non-logical axioms and appends
 * declarations for the query's names, converting the whole subset only for instance queries.
 */
#include "reasoner/explanation/subset_ontology.h"

#include <optional>

#include "core/convert/convert.h"
#include "owl/vocabulary.h"
#include "reasoner/explanation/locality.h"
#include "reasoner/explanation/signature.h"

namespace kelmon::explain {

owl::AxiomSet build_subset_ontology(std::span<const owl::Axiom> non_logical, std::span<const owl::Axiom> logical) {
  owl::AxiomSet set;
  set.reserve(non_logical.size() + logical.size());
  for (const owl::Axiom& a : non_logical) set.insert(a);
  for (const owl::Axiom& a : logical) set.insert(a);
  return set;
}

// Each pointer is dereferenced, so every entry must be non-null and point to an axiom that lives
// through the call.
owl::AxiomSet build_subset_ontology(std::span<const owl::Axiom> non_logical,
                                    std::span<const owl::Axiom* const> logical) {
  owl::AxiomSet set;
  set.reserve(non_logical.size() + logical.size());
  for (const owl::Axiom& a : non_logical) set.insert(a);
  for (const owl::Axiom* a : logical) set.insert(*a);
  return set;
}

std::vector<owl::Axiom> search_background(const std::vector<owl::Axiom>& non_logical,
                                          const std::vector<owl::Axiom>& logical, const JustifyQuery& query,
                                          const CoreOptions& conversion) {
  std::vector<owl::Axiom> background = non_logical;
  std::vector<std::string_view> classes;
  std::optional<std::string_view> individual;
  // Only the class-naming kinds and instance queries get declarations; every other kind returns
  // the non-logical axioms unchanged.
  switch (query.kind) {
    case QueryKind::Subclass:
    case QueryKind::Equivalent:
    case QueryKind::Unsat:
      classes.assign(query.names.begin(), query.names.end());
      break;
    case QueryKind::Instance:
      // An instance query lists the individual first and the class second: names {"a", "C"} give
      // individual "a" and classes {"C"}.
      individual = query.names[0];
      classes.push_back(query.names[1]);
      break;
    default:
      return background;
  }
  Signature used;
  // The used names come from the logical axioms only, so a name that appears only in some
  // non-logical axiom counts as unused and gets no declaration.
  for (const owl::Axiom& a : logical) add_module_names(a, used);
  auto is_used = [&](std::string_view name) { return used.contains(owl::Iri(name)); };
  // An instance query names an individual and a class: each must be one in the
  // ontology, or the names given the other way round would be declared here and
  // the query would quietly answer "not entailed" instead of naming the unknown one.
  std::optional<InternalOntology> kinds;
  // Converting is needed only to tell individuals from classes; for class queries `kinds` stays
  // empty and the class check below is skipped.
  if (individual) kinds = convert_ontology(build_subset_ontology(non_logical, logical), conversion);
  for (std::string_view c : classes) {
    if (c == owl::vocab::kOwlThing || c == owl::vocab::kOwlNothing || !is_used(c)) continue;
    // A name that the converted vocabulary does not know as a class, such as an individual given
    // in the class position, gets no declaration.
    if (kinds && !kinds->vocabulary.classes.get(c)) continue;
    background.emplace_back(owl::DeclareClass{owl::Class{owl::Iri(c)}});
  }
  // `kinds` is always set here, because a set `individual` is what triggered the conversion above.
  if (individual && is_used(*individual) && kinds->vocabulary.individuals.get(*individual))
    background.emplace_back(owl::DeclareNamedIndividual{owl::NamedIndividual{owl::Iri(*individual)}});
  return background;
}

}  // namespace kelmon::explain
