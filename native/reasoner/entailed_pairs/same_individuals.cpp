// Entailed same-individual groups.
#include <utility>
#include <variant>

#include "common/packed_pair.h"
#include "reasoner/entailed_pairs/merge_runs.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/kernel/union_find.h"
#include "reasoner/entailed_pairs/internal/pair_setup.h"
#include "reasoner/entailed_pairs/named_individuals.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/properties/consistency_gate.h"
#include "reasoner/entailed_pairs/pair_services.h"

namespace kelmon::reasoner {

Result<GroupAnswer> same_individuals(const owl::LoadedOntology& loaded, const PairBounds& bounds, const Options& options,
                                     const ClassifyOptions& /*no classification*/, const ServiceOptions& services) {
  const Deadline service = pair_service_deadline(bounds);
  auto gated = convert_and_gate(loaded, options, services);
  if (!gated) return std::unexpected(std::move(gated.error()));
  // An axiom conversion dropped (a key, say) can make two individuals one
  // where no test sees it.
  const bool dropped = !gated->ir.dropped.empty();
  // Anonymous individuals take part too: they can link two named ones.
  UnionFind forest(gated->ir.vocabulary.individuals.size());
  for (const Axiom& axiom : gated->ir.axioms) {
    const auto* same = std::get_if<SameIndividual>(&axiom);
    if (same == nullptr) continue;
    for (std::size_t k = 0; k + 1 < same->individuals.size(); ++k) {
      forest.unite(same->individuals[k].v, same->individuals[k + 1].v);
    }
  }
  for (const auto& [a, b] : gated->saturation.same_pairs) forest.unite(a.v, b.v);

  const OntologyProfile profile(gated->ir, options.kernel);
  if (auto gate = consistency_gate(profile); !gate) return std::unexpected(std::move(gate.error()));
  auto prepared_or = prepare_for_pair_tests(std::move(gated->ir), profile, service, bounds);
  if (!prepared_or) return std::unexpected(std::move(prepared_or.error()));
  const PreparedReasoner& prepared = **prepared_or;
  const std::vector<NamedIndividual> named = named_individuals(prepared.vocabulary);

  // Runs of the KB clause set first: one model keeps most pairs apart, and a
  // run that keeps a pair apart and closes proves it the same. A pair is
  // asked as "is a an instance of {b}".
  // A pair is apart when the model has the two on different nodes, or a
  // later run kept them apart; only the few the model merged are stored.
  std::optional<std::vector<std::uint32_t>> nodes;
  PackedPairSet settled_apart;
  auto model_apart = [&](IndividualId a, IndividualId b) {
    return nodes && a.v < nodes->size() && b.v < nodes->size() && (*nodes)[a.v] != (*nodes)[b.v];
  };
  if (prepared.kb_clauses) {
    const std::uint32_t nominals = prepared.kb_clauses->class_count;
    nodes = kb_model_nodes(*prepared.kb_clauses, service);
    std::vector<OpenPair> open;
    for (std::size_t i = 0; i < named.size(); ++i)
      for (std::size_t j = i + 1; j < named.size(); ++j) {
        const IndividualId a = named[i].first, b = named[j].first;
        if (!forest.same(a.v, b.v) && !model_apart(a, b)) open.push_back({a.v, nominals + b.v});
      }
    const SettledPairs settled = settle_open_pairs(*prepared.kb_clauses, open, service);
    for (const OpenPair& p : settled.entailed) forest.unite(p.individual, p.cls - nominals);
    PackedPairSet undecided;
    for (const OpenPair& p : settled.open) undecided.insert(pack_unordered_pair(p.individual, p.cls - nominals));
    for (const OpenPair& p : open)
      if (!undecided.contains(pack_unordered_pair(p.individual, p.cls - nominals)))
        settled_apart.insert(pack_unordered_pair(p.individual, p.cls - nominals));
  }

  GroupAnswer answer;
  answer.incomplete = dropped;
  for (std::size_t i = 0; i < named.size(); ++i) {
    for (std::size_t j = i + 1; j < named.size(); ++j) {
      const IndividualId a = named[i].first, b = named[j].first;
      if (forest.same(a.v, b.v) || model_apart(a, b) || settled_apart.contains(pack_unordered_pair(a.v, b.v)))
        continue;
      if (expired(service)) {
        answer.incomplete = true;
        continue;
      }
      const std::pair<IndividualId, IndividualId> different[] = {{a, b}};
      TestAnswer distinct = prepared.tableau_test(different, {}, pair_test_deadline(service, bounds));
      if (!distinct) return std::unexpected(std::move(distinct.error()));
      // Only a test its bound stopped can leave a pair out wrongly.
      if (!*distinct) answer.incomplete = true;
      // No model keeps them apart: they are the same.
      if (*distinct == std::optional<bool>(false)) forest.unite(a.v, b.v);
    }
  }

  GroupMap groups;
  for (const auto& [id, iri] : named) groups[forest.find(id.v)].emplace_back(iri);
  answer.groups = same_individual_groups(std::move(groups));
  return answer;
}

}  // namespace kelmon::reasoner
