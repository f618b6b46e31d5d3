/*
 * Builds Classification results without a reasoner: the row lookup by IRI, a taxonomy read off an
 * EL saturation, and an all-unsatisfiable answer for an inconsistent ontology.
 * taxonomy_from_saturation first collects the unsatisfiable rows. It then fills a SubsumerStore
 * with each remaining row's own column and the saturation subsumers that map to satisfiable
 * reportable rows, and finally records the rows among the top subsumers. classify_saturation_only
 * wraps this: it profiles the IR, saturates within the memory budget, and marks a cut run as
 * partial.
 */
#include "reasoner/classify/taxonomy.h"

#include <utility>

#include "reasoner/kernel/profile/ontology_profile.h"

namespace kelmon::reasoner {

RowByIri rows_by_iri(const ReportableClasses& reportable) {
  RowByIri map;
  map.reserve(reportable.iris.size());
  // A repeated IRI keeps its first row, because emplace does not overwrite an existing key.
  for (std::uint64_t r = 0; r < reportable.iris.size(); ++r) map.emplace(reportable.iris[r], r);
  return map;
}

tsl::robin_set<std::uint64_t> saturation_top_rows(const ReportableClasses& reportable,
                                                  const sat::ElResult& saturation,
                                                  const tsl::robin_set<std::uint64_t>& unsat_rows) {
  tsl::robin_set<std::uint64_t> rows;
  for (std::uint32_t id : saturation.top_subsumers) {
    if (id >= reportable.row_of.size()) break;  // ascending: synthetic ids follow the classes
    const auto& r = reportable.row_of[id];
    if (r && !unsat_rows.contains(*r)) rows.insert(*r);
  }
  return rows;
}

Classification taxonomy_from_saturation(ReportableClasses reportable, const sat::ElResult& saturation,
                                        RowByIri row_by_iri, FragmentKind fragment_kind, std::uint64_t dense_max) {
  ClassifyStats stats;
  stats.fragment_kind = fragment_kind;
  // Either saturation flag marks the result inconsistent, yet the rows below are still filled from
  // the saturation.
  stats.inconsistent = (saturation.top_is_bottom || saturation.inconsistent) ? 1 : 0;

  const std::uint64_t n = reportable.ids.size();
  tsl::robin_set<std::uint64_t> unsat_rows;
  for (std::uint64_t j = 0; j < n; ++j) {
    if (saturation.unsat.test(reportable.ids[j].v)) unsat_rows.insert(j);
  }
  // The store has one row per reportable class, unsatisfiable ones included; dense_max alone
  // decides whether it keeps bit rows.
  SubsumerStore store(n, dense_max);
  std::vector<std::uint32_t> row;
  for (std::uint64_t j = 0; j < n; ++j) {
    if (unsat_rows.contains(j)) continue;
    // Each satisfiable row subsumes itself; unsatisfiable rows stay empty and show up only through
    // unsat_rows.
    store.insert(j, j);
    saturation.subsumers.row_into(reportable.ids[j].v, row);
    for (std::uint32_t id : row) {
      if (id >= reportable.row_of.size()) break;  // synthetic ids follow the classes
      const auto& other = reportable.row_of[id];
      // Skipped: ids without a reportable row, the row itself (already inserted above), and
      // unsatisfiable subsumers.
      if (!other || *other == j || unsat_rows.contains(*other)) continue;
      store.insert(j, *other);
    }
  }
  tsl::robin_set<std::uint64_t> top_rows = saturation_top_rows(reportable, saturation, unsat_rows);
  Classification result(std::move(store), std::move(reportable.iris), std::move(stats), std::move(row_by_iri),
                        std::move(unsat_rows));
  result.set_top_rows(std::move(top_rows));
  return result;
}

Classification inconsistent_classification(std::vector<std::string> classes, RowByIri row_by_iri,
                                           FragmentKind fragment_kind, std::uint64_t dense_max) {
  const std::uint64_t n = classes.size();
  ClassifyStats stats;
  stats.inconsistent = 1;
  stats.fragment_kind = fragment_kind;
  tsl::robin_set<std::uint64_t> unsat_rows;
  // Every row is marked unsatisfiable and the store stays empty, so no subsumer pair is reported.
  for (std::uint64_t r = 0; r < n; ++r) unsat_rows.insert(r);
  return Classification(SubsumerStore(n, dense_max), std::move(classes), std::move(stats), std::move(row_by_iri),
                        std::move(unsat_rows));
}

void mark_cut_short(Classification& result) {
  ClassifyStats& stats = result.stats_mut();
  stats.partial_result = 1;
  stats.timed_out_pairs += 1;
  // The (0, 0) undecided pair is added only when row 0 exists, so an empty taxonomy carries just
  // the partial flag and the count.
  if (!result.classes().empty()) stats.undecided_pairs.emplace_back(0, 0);
}

Classification classify_saturation_only(const InternalOntology& ir, const ClassifyOptions& options,
                                        const KernelOptions& kernel) {
  return classify_saturation_only(OntologyProfile(ir, kernel), options);
}

Classification classify_saturation_only(const OntologyProfile& profile, const ClassifyOptions& options) {
  const InternalOntology& ir = profile.ontology();
  ReportableClasses reportable = reportable_classes(ir.vocabulary.classes);
  RowByIri row_by_iri = rows_by_iri(reportable);
  sat::ElResult saturation = sat::el_saturate_within_budget(ir, profile.options().saturation);
  const FragmentKind kind = profile.fragment();
  Classification result = taxonomy_from_saturation(std::move(reportable), saturation, std::move(row_by_iri), kind, options.dense_max);
  result.stats_mut().saturation_only = 1;
  // Stopped by the memory budget: the rows hold only what was derived.
  if (saturation.budget_cut) mark_cut_short(result);
  return result;
}

}  // namespace kelmon::reasoner
