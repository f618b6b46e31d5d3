/*
 * Splits an axiom set into non-logical and logical axioms and records the fragment kind of the
 * whole converted ontology. It then runs the justification search over that kept split and tags
 * each result with the kind. prepare is done once, and each query reuses its lists.
 */
#include "reasoner/explanation/prepared_ontology.h"

#include "core/convert/convert.h"
#include "reasoner/kernel/profile/ontology_profile.h"

namespace kelmon::explain {

bool is_non_logical(const owl::Axiom& axiom) {
  // Annotation-axiom kinds are non-logical outright; any other kind counts only when it is
  // ontology-level or a declaration.
  switch (owl::kind_of(axiom)) {
    case owl::AxiomKind::AnnotationAssertion:
    case owl::AxiomKind::SubAnnotationPropertyOf:
    case owl::AxiomKind::AnnotationPropertyDomain:
    case owl::AxiomKind::AnnotationPropertyRange:
      return true;
    default:
      return owl::is_ontology_level(axiom) || owl::is_declaration(axiom);
  }
}

SplitAxioms split_logical_axioms(const owl::AxiomSet& axioms) {
  SplitAxioms split;
  // Only the bare axiom is kept, so justifications list axioms without their annotations.
  for (const owl::AnnotatedAxiom& a : axioms) (is_non_logical(a.axiom) ? split.non_logical : split.logical).push_back(a.axiom);
  return split;
}

PreparedOntology PreparedOntology::prepare(const owl::AxiomSet& axioms, const reasoner::Options& options) {
  SplitAxioms split = split_logical_axioms(axioms);
  // Conversion records what it cannot represent instead of failing, so the
  // kind always comes from the converted ontology.
  const InternalOntology ir = convert_ontology(axioms, options.core);
  const reasoner::FragmentKind kind = reasoner::OntologyProfile(ir, options.kernel).fragment();
  return PreparedOntology{std::move(split.non_logical), std::move(split.logical), kind};
}

Result<std::vector<std::pair<Justification, reasoner::FragmentKind>>> PreparedOntology::find_all_justifications(
    EntailmentOracle& oracle, const JustifyQuery& query, std::uint64_t max, bool* undecided) const {
  auto found = explain::find_all_justifications(oracle, non_logical, logical, query, max, undecided);
  if (!found) return std::unexpected(found.error());
  std::vector<std::pair<Justification, reasoner::FragmentKind>> paired;
  paired.reserve(found->size());
  // Each justification is moved out of the search result and paired with the single kind of the
  // whole ontology, so every pair carries the same kind.
  for (Justification& j : *found) paired.emplace_back(std::move(j), fragment_kind);
  return paired;
}

}  // namespace kelmon::explain
