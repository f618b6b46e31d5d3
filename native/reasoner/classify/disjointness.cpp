#include "reasoner/classify/disjointness.h"

#include <algorithm>
#include <cstdio>

#include "common/invariant.h"
#include "common/switches.h"
#include "reasoner/classify/consistency_probe.h"
#include "reasoner/classify/kernel_queries.h"
#include "reasoner/classify/precheck.h"
#include "reasoner/classify/taxonomy.h"
#include "reasoner/kernel/abox/abox_check.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/consistency.h"
#include "reasoner/kernel/label_trust.h"
#include "reasoner/kernel/ontology_profile.h"
#include "reasoner/kernel/runtime/parallel_loop.h"
#include "reasoner/kernel/tableau_test.h"

namespace kelmon::reasoner {

Result<DisjointnessClassItem> disjointness_class_test(std::uint64_t row, const ReportableClasses& reportable,
                                                      const sat::ElResult& saturation, Timeout per_pair_timeout,
                                                      Deadline deadline, const PreparedReasoner& prepared) {
  invariant(row < reportable.ids.size(), "row indexes the reportable classes");
  const ClassId c = reportable.ids[row];
  if (saturation.unsat.test(c.v)) return DisjointnessClassItem{row, false, true, false};
  const Deadline test = test_deadline(deadline, unsat_probe_timeout(per_pair_timeout));
  if (expired(test)) return DisjointnessClassItem{row, true, false, true};
  // The class's label first, as classification reads it: a closed run, or a
  // model the ontology can trust, settles the class without a tableau test.
  if (switch_flag(SwitchId::UnsatViaLabels)) {
    const ClassLabel label = compute_class_label(prepared, c, test);
    if (std::holds_alternative<LabelUnsat>(label)) return DisjointnessClassItem{row, false, true, false};
    if (std::holds_alternative<LabelSat>(label) && sat_label_trusted(prepared, saturation, c))
      return DisjointnessClassItem{row, true, true, false};
  }
  TableauAnswer answer = tableau_class_test(prepared, c, test);
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (!answer->has_value()) return DisjointnessClassItem{row, true, false, true};
  return DisjointnessClassItem{row, **answer, false, false};
}

Result<Classification> classify_for_disjointness(const InternalOntology& ir, Timeout per_pair_timeout,
                                                 Deadline deadline) {
  const ReportableClasses reportable = reportable_classes(ir.vocabulary.classes);
  const std::uint64_t n = reportable.ids.size();
  const RowByIri row_by_iri = rows_by_iri(reportable);
  auto finish = [&](Classification result) {
    result.stats_mut().dropped_axioms = ir.dropped;
    return result;
  };
  auto inconsistent = [&](FragmentKind kind) {
    return finish(inconsistent_classification(reportable.iris, row_by_iri, kind));
  };
  const sat::ElResult saturation = sat::el_saturate_from_env(ir);
  const OntologyProfile profile(ir);
  PrecheckOutcome pre = classification_precheck(profile, reportable, row_by_iri, saturation);
  if (pre.answer) return finish(std::move(*pre.answer));
  const ConsistencyVerdict precheck = pre.precheck;

  auto prepared_or = prepare_without_deadline(ir, std::nullopt);
  if (!prepared_or) return std::unexpected(std::move(prepared_or.error()));
  const PreparedReasoner& prepared = **prepared_or;
  // Class tests that carry the facts start from one model of them, as the
  // classification's own tests do.
  if (!prepared.tbox_only) {
    Timeout grant;
    if (per_pair_timeout) grant = std::max<Clock::duration>(std::chrono::seconds(2), 20 * *per_pair_timeout);
    grant_abox_base_time(prepared, grant, deadline);
  }
  ClassifyStats stats;
  stats.fragment_kind = profile.fragment();

  auto pass1 = parallel_map<DisjointnessClassItem>(n, [&](std::size_t row) {
    return disjointness_class_test(row, reportable, saturation, per_pair_timeout, deadline, prepared);
  });
  if (!pass1) return std::unexpected(std::move(pass1.error()));
  tsl::robin_set<std::uint64_t> unsat_rows;
  for (const DisjointnessClassItem& item : *pass1) {
    (item.from_saturation ? stats.class_test_shortcut : stats.class_test_tableau) += 1;
    if (!item.satisfiable_or_open) unsat_rows.insert(item.row);
    if (item.undecided) {
      stats.timed_out_pairs += 1;
      stats.undecided_pairs.emplace_back(static_cast<std::uint32_t>(item.row), static_cast<std::uint32_t>(item.row));
    }
  }

  // Class tests that leave the asserted facts out cannot notice an
  // inconsistent ABox; when the pre-check could not rule one out, ask once.
  // Asked once with the request's bounds: settled, or already flagged unsettled.
  bool consistency_asked = false;
  if (profile.has_assertions() && prepared.tbox_only && precheck == ConsistencyVerdict::Unknown) {
    consistency_asked = true;
    switch (consistency_probe_within(prepared, per_pair_timeout, deadline, stats)) {
      case ConsistencyVerdict::Inconsistent: return inconsistent(stats.fragment_kind);
      case ConsistencyVerdict::Unknown:
        stats.timed_out_pairs += 1;
        if (n > 0) stats.undecided_pairs.emplace_back(0, 0);
        break;
      case ConsistencyVerdict::Consistent: break;
    }
  }

  // Subsumers are the saturation's only (see the header): no caller reads more.
  SubsumerStore store(n);
  std::vector<std::uint32_t> row;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (unsat_rows.contains(i)) continue;
    store.insert(i, i);
    saturation.subsumers.row_into(reportable.ids[i].v, row);
    for (std::uint32_t id : row)
      if (id < reportable.row_of.size() && reportable.row_of[id] && !unsat_rows.contains(*reportable.row_of[id]))
        store.insert(i, *reportable.row_of[id]);
  }

  switch (consistency_probe(ir, prepared, reportable.row_of, unsat_rows, n, stats, false)
              .value_or(ConsistencyVerdict::Consistent)) {
    case ConsistencyVerdict::Inconsistent: return inconsistent(stats.fragment_kind);
    case ConsistencyVerdict::Consistent: break;
    case ConsistencyVerdict::Unknown:
      // The probe's short bound ran out: as in classification, the request's
      // bound decides whether the facts clash, or the answer stays unsettled.
      if (precheck == ConsistencyVerdict::Consistent || consistency_asked) break;
      switch (consistency_within_request(ir, per_pair_timeout, deadline)) {
        case ConsistencyVerdict::Inconsistent: return inconsistent(stats.fragment_kind);
        case ConsistencyVerdict::Unknown:
          stats.timed_out_pairs += 1;
          if (n > 0) stats.undecided_pairs.emplace_back(0, 0);
          break;
        case ConsistencyVerdict::Consistent: break;
      }
      break;
  }
  return finish(Classification(std::move(store), reportable.iris, std::move(stats), row_by_iri, std::move(unsat_rows)));
}

}  // namespace kelmon::reasoner
