/*
 * Writes out the class assertions and existential successors that a realization of the converted
 * document yields. Both entry points go through realize_document, which converts and realizes and
 * fills the notes only when realization succeeds. The successor path first runs the consistency
 * gate. It then returns an empty list, without realizing, when nothing is told. Otherwise it joins
 * every type of each individual with the told successor map. most_specific_assertions and
 * successor_tuples work on a Realization already built.
 */
#include "reasoner/individuals/class_assertions.h"

#include <optional>
#include <set>
#include <tuple>

#include "core/convert/convert.h"
#include "reasoner/properties/consistency_gate.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

namespace {

// Converts the document and realizes it; the IR is dropped before returning.
Result<Realization> realize_document(const owl::LoadedOntology& loaded, const Options& options,
                                     const ClassifyOptions& classify, const ServiceOptions& services,
                                     ListNotes* notes) {
  const InternalOntology ir = convert_ontology(loaded.axioms, options.core);
  auto realization = realize_internal(ir, options.kernel, classify, services);
  // Notes are written only on success: `dropped` comes from the IR's dropped axioms, and `bound`
  // from whether any realization test timed out.
  if (realization && notes != nullptr) *notes = {.dropped = !ir.dropped.empty(), .bound = realization->any_timed_out};
  return realization;
}

}  // namespace

Result<std::vector<ClassAssertionPair>> materialize_inferred_class_assertions(const owl::LoadedOntology& loaded,
                                                                              const Options& options,
                                                                              const ClassifyOptions& classify,
                                                                              const ServiceOptions& services,
                                                                              ListNotes* notes) {
  auto realization = realize_document(loaded, options, classify, services, notes);
  if (!realization) return std::unexpected(std::move(realization.error()));
  return most_specific_assertions(*realization);
}

Result<std::vector<SuccessorTuple>> materialize_existential_successors(const owl::LoadedOntology& loaded,
                                                                         const Options& options,
                                                                         const ClassifyOptions& classify,
                                                                         const ServiceOptions& services,
                                                                         ListNotes* notes) {
  // The whole consistency test, not the asserted facts alone: a clash through
  // a case split makes every successor entailed, as the other materializations report.
  if (auto gate = consistency_gate(loaded, options, notes); !gate) return std::unexpected(std::move(gate.error()));
  // The map is built only after the gate passes, so an inconsistent ontology is still reported
  // even when it tells no successors.
  const ToldSuccessorMap told = told_successor_map(loaded.axioms);
  // An empty map can give no tuple, so the costly realization is skipped.
  if (told.empty()) return std::vector<SuccessorTuple>{};
  auto realization = realize_document(loaded, options, classify, services, notes);
  if (!realization) return std::unexpected(std::move(realization.error()));
  return successor_tuples(*realization, told);
}

std::vector<ClassAssertionPair> most_specific_assertions(const Realization& realization) {
  std::vector<ClassAssertionPair> pairs;
  for (const std::string& individual : realization.individuals) {
    // Each pair is stored class first, then individual, matching the ClassAssertionPair layout.
    for (const std::string& cls : realization.most_specific_types(individual)) pairs.emplace_back(cls, individual);
  }
  return pairs;
}

std::vector<SuccessorTuple> successor_tuples(const Realization& realization, const ToldSuccessorMap& told) {
  // (subject, property, filler), borrowed from the realization and the map.
  std::set<std::tuple<std::string_view, std::string_view, std::string_view>> triples;
  for (const std::string& subject : realization.individuals) {
    // All types are used, not only the most specific. A successor told on a superclass therefore
    // reaches the individuals of its subclasses.
    for (const std::string& type : realization.types_of(subject)) {
      auto it = told.find(type);
      if (it == told.end()) continue;
      // The set merges a triple reached through two types: if individual a has types A and B and
      // both tell (p, C), only one (a, p, C) remains.
      for (const auto& [property, filler] : it->second) triples.emplace(subject, property, filler);
    }
  }
  std::vector<SuccessorTuple> tuples;
  tuples.reserve(triples.size());
  // The views point into the realization and the map, which outlive this loop, and each one is
  // copied into a string here.
  for (const auto& [subject, property, filler] : triples) {
    // The witness number is the count pushed so far, so tuples in sorted order get _:b0, _:b1,
    // _:b2 and so on.
    tuples.push_back({std::string(subject), std::string(property), "_:b" + std::to_string(tuples.size()),
                      std::string(filler)});
  }
  return tuples;
}

}  // namespace kelmon::reasoner
