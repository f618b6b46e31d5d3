#include "reasoner/explanation/candidates.h"

#include <cstdio>
#include <string>
#include <variant>

#include "core/convert/convert.h"
#include "owl/vocabulary.h"

#include "reasoner/explanation/axiom_order.h"
#include "reasoner/explanation/locality.h"
#include "reasoner/explanation/signature.h"
#include "reasoner/explanation/subset_ontology.h"

namespace kelmon::explain {

namespace {

// A disjointness query probes with a class equivalent to the two classes' intersection,
// which declares them: a class the ontology does not have would be taken as a fresh one
// and answered about. The other class queries raise for such a class; this one does too.
std::optional<std::string> unknown_disjoint_class(const std::vector<owl::Axiom>& background,
                                                  const std::vector<owl::Axiom>& logical, const JustifyQuery& query) {
  if (query.kind != QueryKind::Disjoint) return std::nullopt;
  Signature known;
  for (const owl::Axiom& a : background)
    if (const auto* d = std::get_if<owl::DeclareClass>(&a)) known.insert(d->entity.iri);
  for (const owl::Axiom& a : logical) add_module_names(a, known);
  for (const std::string& name : query.names)
    if (name != owl::vocab::kOwlThing && name != owl::vocab::kOwlNothing && !known.contains(owl::Iri(name))) return name;
  return std::nullopt;
}

}  // namespace

Result<std::optional<std::vector<owl::Axiom>>> justification_candidates(EntailmentOracle& oracle,
                                                                        const std::vector<owl::Axiom>& background,
                                                                        const std::vector<owl::Axiom>& logical,
                                                                        const JustifyQuery& query) {
  using Candidates = std::optional<std::vector<owl::Axiom>>;
  if (auto unknown = unknown_disjoint_class(background, logical, query))
    return std::unexpected(ReasonerError(UnknownClass{std::move(*unknown)}));
  std::optional<Signature> seed = query_signature(query);
  const ExplanationOptions& options = oracle.options();
  if (!options.no_module && seed) {
    std::vector<owl::Axiom> module = bottom_locality_module(logical, std::move(*seed));
    if (options.debug)
      std::fprintf(stderr, "# justify ⊥-module: %zu of %zu logical axioms\n", module.size(), logical.size());
    auto in_module = oracle.entails(build_subset_ontology(background, module), query);
    if (!in_module) return std::unexpected(in_module.error());
    if (*in_module) return Candidates(sort_axioms(std::move(module)));
  }
  auto in_all = oracle.entails(build_subset_ontology(background, logical), query);
  if (!in_all) return std::unexpected(in_all.error());
  if (!*in_all) {
    // What conversion dropped may entail the query: "not entailed" would be a guess.
    if (conversion_drops_axioms(oracle, background, logical)) return std::unexpected(ReasonerError(NoVerdict{}));
    return Candidates();
  }
  return Candidates(sort_axioms(logical));
}

bool conversion_drops_axioms(EntailmentOracle& oracle, const std::vector<owl::Axiom>& background,
                             const std::vector<owl::Axiom>& logical) {
  return !convert_ontology(build_subset_ontology(background, logical), oracle.conversion()).dropped.empty();
}

}  // namespace kelmon::explain
