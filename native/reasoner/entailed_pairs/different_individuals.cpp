// Entailed different-individual pairs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <variant>
#include <vector>

#include "common/packed_pair.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/properties/consistency_gate.h"
#include "reasoner/entailed_pairs/internal/pair_setup.h"
#include "reasoner/entailed_pairs/functional_apart.h"
#include "reasoner/entailed_pairs/individual_facts.h"
#include "reasoner/entailed_pairs/merge_runs.h"
#include "reasoner/entailed_pairs/named_individuals.h"
#include "reasoner/entailed_pairs/pair_services.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

namespace {

unsigned long long ul(std::uint64_t v) { return static_cast<unsigned long long>(v); }

}  // namespace

Result<PairAnswer> different_individuals(const owl::LoadedOntology& loaded, const PairBounds& bounds,
                                         const Options& options, const ClassifyOptions& /*no classification*/,
                                         const ServiceOptions& services) {
  const Deadline service = pair_service_deadline(bounds);
  const Instant start = Clock::now();
  auto gated = convert_and_gate(loaded, options, services);
  if (!gated) return std::unexpected(std::move(gated.error()));
  // A one-element model lets all individuals be one: none must differ; so
  // does an ontology in which nothing can close once individuals are one.
  const OntologyProfile profile(gated->ir, options.kernel);
  if (auto gate = consistency_gate(profile); !gate) return std::unexpected(std::move(gate.error()));
  // An axiom conversion dropped can set two individuals apart where no test sees it.
  const bool dropped = !gated->ir.dropped.empty();
  if (profile.everything_model_holds() || profile.nothing_model_holds() || merges_cannot_clash(gated->ir))
    return PairAnswer{{}, dropped};
  PackedPairSet told_different;
  for (const Axiom& axiom : gated->ir.axioms) {
    const auto* different = std::get_if<DifferentIndividuals>(&axiom);
    if (different == nullptr) continue;
    const auto& members = different->individuals;
    for (std::size_t i = 0; i < members.size(); ++i) {
      for (std::size_t j = i + 1; j < members.size(); ++j) told_different.insert(pack_unordered_pair(members[i].v, members[j].v));
    }
  }

  const std::vector<std::vector<ClassId>> types = saturated_types(profile);
  const std::vector<FunctionalEdge> edges = functional_edges(gated->ir);
  // Saturation's merge check reads the ontology as converted, and its profile:
  // where there is a pair to ask about, the preparation gets a copy and the
  // call keeps its own.
  const bool pairs_to_merge = named_individuals(gated->ir.vocabulary).size() >= 2;
  auto prepared_or = pairs_to_merge ? prepare_for_pair_tests(InternalOntology(gated->ir), profile, service, bounds)
                                    : prepare_for_pair_tests(std::move(gated->ir), profile, service, bounds);
  if (!prepared_or) return std::unexpected(std::move(prepared_or.error()));
  const PreparedReasoner& prepared = **prepared_or;

  // Told different, in two classes told disjoint, or led by a functional
  // property to individuals that differ: no test is needed.
  auto told_or_typed = [&](std::uint32_t a, std::uint32_t b) {
    if (told_different.contains(pack_unordered_pair(a, b))) return true;
    if (a >= types.size() || b >= types.size()) return false;
    for (ClassId x : types[a])
      for (ClassId y : types[b])
        if (prepared.told.are_disjoint(x, y)) return true;
    return false;
  };
  const PackedPairSet led_apart = functional_apart(edges, told_or_typed);
  auto told = [&](IndividualId a, IndividualId b) {
    return told_or_typed(a.v, b.v) || led_apart.contains(pack_unordered_pair(a.v, b.v));
  };
  const std::vector<NamedIndividual> named = named_individuals(prepared.vocabulary);
  // Checks that make whole groups one settle most pairs before any test.
  std::optional<MergeCheck> check;
  if (pairs_to_merge) check = saturation_merge_check(profile, gated->services, service);
  PackedPairSet likely_apart;
  if (!check && prepared.hyper_set() != nullptr) {
    check = copy_merge_check(*prepared.hyper_set(), service);
    if (check) likely_apart = likely_apart_in_model(*prepared.hyper_set(), service);
    // So do individuals with the same asserted and saturated classes.
    if (check)
      for (std::size_t i = 0; i < types.size(); ++i)
        for (std::size_t j = i + 1; j < types.size(); ++j)
          if (!types[i].empty() && types[i] == types[j])
            likely_apart.insert(pack_unordered_pair(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)));
  }
  if (!check && prepared.kb_clauses) check = kb_merge_check(*prepared.kb_clauses, service);
  MergeFindings found;
  if (check) {
    // Grouping keeps apart what differs or likely does; only the first kind is settled.
    PackedPairSet apart = likely_apart;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> open;
    for (std::size_t i = 0; i < named.size(); ++i)
      for (std::size_t j = i + 1; j < named.size(); ++j) {
        const IndividualId a = named[i].first, b = named[j].first;
        if (told(a, b)) apart.insert(pack_unordered_pair(a.v, b.v));
        else open.emplace_back(a.v, b.v);
      }
    if (prepared.options.trace) std::fprintf(stderr, "different_individuals: %zu open pairs at %llu ms\n", open.size(), ul(elapsed_ms(start)));
    found = settle_merges(open, apart, *check, prepared.options.trace);
    if (prepared.options.trace)
      std::fprintf(stderr, "different_individuals: merges %zu different, %zu mergeable at %llu ms\n",
                   found.different.size(), found.mergeable.size(), ul(elapsed_ms(start)));
  }

  // What is proven to differ holds in every model: a test that marks it
  // distinct need not prove it again (two grapes a merge check kept apart,
  // say, which the test would otherwise have to rebuild from the facts).
  std::vector<std::pair<IndividualId, IndividualId>> known_different;
  for (const PackedPairSet* proven : std::initializer_list<const PackedPairSet*>{&told_different, &led_apart, &found.different})
    for (std::uint64_t key : *proven) known_different.emplace_back(IndividualId{packed_high(key)}, IndividualId{packed_low(key)});
  std::sort(known_different.begin(), known_different.end());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> known_ids;
  for (const auto& [x, y] : known_different) known_ids.emplace_back(x.v, y.v);
  PairAnswer answer;
  answer.incomplete = dropped;
  auto decided = decide_pairs(
      named,
      [&](IndividualId a, IndividualId b) { return told(a, b) || found.different.contains(pack_unordered_pair(a.v, b.v)); },
      // A model in which the two are one.
      [&](IndividualId a, IndividualId b) { return found.mergeable.contains(pack_unordered_pair(a.v, b.v)); },
      [&](IndividualId a, IndividualId b, Deadline deadline) -> TestAnswer {
        // First a short run over the facts the two reach, the proven pairs
        // kept apart: it closes where the clash rests on those facts alone.
        // Then a run over all of them that keeps the proven pairs apart, in
        // half the time; the tableau, told them too, after.
        const Instant test_start = Clock::now();
        if (const HyperClauseSet* set = prepared.hyper_set();
            set != nullptr && merge_check_reached(*set, known_ids, {a.v, b.v}, kReachedRunWork, deadline) == MergeOutcome::Clash) {
          if (prepared.options.trace)
            std::fprintf(stderr, "different_individuals: %u %u differ on the facts they reach (%llu ms)\n", a.v, b.v,
                         ul(elapsed_ms(test_start)));
          return std::optional<bool>(true);
        }
        if (const HyperClauseSet* set = prepared.hyper_set(); set != nullptr && set->sat_exact) {
          const Instant now = Clock::now();
          const Deadline half = deadline && *deadline > now ? Deadline(now + (*deadline - now) / 2) : deadline;
          const MergeOutcome outcome = merge_check_knowing(*set, known_ids, {a.v, b.v}, kKnowingRunWork, half);
          if (outcome == MergeOutcome::Clash) return std::optional<bool>(true);
          if (outcome == MergeOutcome::Model) return std::optional<bool>(false);
        }
        return prepared.individuals_different(a, b, deadline, known_different);
      },
      service, bounds, answer, prepared.options.trace);
  if (!decided) return std::unexpected(std::move(decided.error()));
  if (prepared.options.trace)
    std::fprintf(stderr, "different_individuals: %zu pairs%s at %llu ms\n", answer.pairs.size(),
                 answer.incomplete ? ", incomplete" : "", ul(elapsed_ms(start)));
  return answer;
}

}  // namespace kelmon::reasoner
