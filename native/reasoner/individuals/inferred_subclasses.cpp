/*
 * Classifies the converted document and lists the entailed subclass pairs from the
 * classification's subsumer rows. The IR lives in an inner scope, so it is released once the
 * classification holds its result. The classification sits in an optional because it can only be
 * built inside that scope.
 */
#include "reasoner/individuals/inferred_subclasses.h"

#include <optional>

#include "core/convert/convert.h"
#include "owl/vocabulary.h"
#include "reasoner/classify/classify_driver.h"
#include "reasoner/kernel/runtime/worker_pool.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

Result<std::vector<ClassPair>> materialize_inferred_subclass_axioms(const owl::LoadedOntology& loaded,
                                                                     const Options& options,
                                                                     const ClassifyOptions& classify, Deadline call,
                                                                     ListNotes* notes) {
  init_global_pool();
  std::optional<Classification> classification;
  {
    const InternalOntology ir = convert_ontology(loaded.axioms, options.core);
    auto classified = classify_internal(ir, classify, options.kernel, std::nullopt, call);
    if (!classified) return std::unexpected(std::move(classified.error()));
    classification.emplace(std::move(*classified));
  }
  // Every subsumption follows from an inconsistent ontology: no list says so.
  const ClassifyStats& stats = classification->stats_ref();
  // Inconsistency is checked before the notes are written, so a caller that gets Inconsistent
  // finds its notes untouched.
  if (stats.inconsistent != 0) return std::unexpected(Inconsistent{});
  if (notes != nullptr) *notes = {.dropped = !stats.dropped_axioms.empty(), .bound = stats.timed_out_pairs != 0};
  return inferred_subclass_pairs(*classification);
}

std::vector<ClassPair> inferred_subclass_pairs(const Classification& classification) {
  const auto& classes = classification.classes();
  auto reported = [](const std::string& iri) { return iri != owl::vocab::kOwlThing && iri != owl::vocab::kOwlNothing; };
  std::vector<ClassPair> pairs;
  for (std::uint64_t row = 0; row < classes.size(); ++row) {
    const std::string& sub = classes[row];
    if (classification.is_unsat_row(row) || !reported(sub)) continue;
    // A satisfiable row's store row lists exactly its subsumers, ascending.
    for (std::uint64_t column : classification.subsumers_of(row)) {
      // The subsumer columns index the same class list as the rows, so classes[column] names the
      // superclass.
      const std::string& sup = classes[column];
      if (sup != sub && reported(sup)) pairs.emplace_back(sub, sup);
    }
  }
  return pairs;
}

}  // namespace kelmon::reasoner
