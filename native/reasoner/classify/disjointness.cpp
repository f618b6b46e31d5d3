#include "reasoner/classify/disjointness.h"

#include <algorithm>
#include <cstdio>

#include "common/invariant.h"
#include "reasoner/classify/consistency_probe.h"
#include "reasoner/classify/inconsistency_precheck.h"
#include "reasoner/classify/kernel_queries.h"
#include "reasoner/classify/precheck.h"
#include "reasoner/classify/taxonomy.h"
#include "reasoner/kernel/abox/abox_check.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/label_trust.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/runtime/parallel_loop.h"
#include "reasoner/kernel/tableau_test.h"

namespace kelmon::reasoner {

Result<DisjointnessClassItem> disjointness_class_test(const ClassifyContext& ctx, std::uint64_t row) {
  invariant(row < ctx.rows(), "row indexes the reportable classes");
  const ClassId c = ctx.reportable.ids[row];
  if (ctx.saturation.unsat.test(c.v)) return DisjointnessClassItem{row, false, true, false};
  const Deadline test = test_deadline(ctx.bounds.deadline, ctx.bounds.class_test);
  if (expired(test)) return DisjointnessClassItem{row, true, false, true};
  // The class's label first, as classification reads it: a closed run, or a
  // model the ontology can trust, settles the class without a tableau test.
  if (ctx.options.unsat_via_labels) {
    const ClassLabel label = compute_class_label(ctx.reasoner(), c, test);
    if (std::holds_alternative<LabelUnsat>(label)) return DisjointnessClassItem{row, false, true, false};
    if (std::holds_alternative<LabelSat>(label) && hyper_label_trusted(ctx.reasoner(), ctx.saturation, c))
      return DisjointnessClassItem{row, true, true, false};
  }
  TableauAnswer answer = tableau_class_test(ctx.reasoner(), c, test);
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (!answer->has_value()) return DisjointnessClassItem{row, true, false, true};
  return DisjointnessClassItem{row, **answer, false, false};
}

Result<Classification> classify_for_disjointness(const OntologyProfile& profile, const ClassifyOptions& classify,
                                                 Timeout per_pair_timeout, Deadline deadline) {
  const InternalOntology& ir = profile.ontology();
  // The aggregate bound is the full classification's: this one keeps the call's deadline.
  ClassifyOptions options = classify;
  options.aggregate_deadline_ms.reset();
  ClassifyContext ctx(profile, options, per_pair_timeout, deadline);
  const std::uint64_t n = ctx.rows();
  auto finish = [&](Classification result) {
    result.stats_mut().dropped_axioms = ir.dropped;
    return result;
  };
  auto inconsistent = [&] {
    return finish(inconsistent_classification(ctx.reportable.iris, ctx.row_by_iri, profile.fragment(), options.dense_max));
  };
  ctx.saturation = sat::el_saturate_with_options(ir, profile.options().saturation);
  PrecheckOutcome pre = classification_precheck(ctx);
  if (pre.answer) return finish(std::move(*pre.answer));
  const ConsistencyVerdict precheck = pre.precheck;

  auto prepared_or = prepare_without_deadline(InternalOntology(ir), profile, std::nullopt);
  if (!prepared_or) return std::unexpected(std::move(prepared_or.error()));
  ctx.prepared = std::move(*prepared_or);
  ClassifyStats& stats = ctx.stats;
  // Class tests that carry the facts start from one model of them, as the
  // classification's own tests do.
  if (!ctx.reasoner().tbox_only)
    grant_abox_base_time(ctx.reasoner(), ctx.bounds.abox_base_grant, ctx.bounds.deadline);
  stats.fragment_kind = profile.fragment();

  auto pass1 =
      parallel_map<DisjointnessClassItem>(n, [&](std::size_t row) { return disjointness_class_test(ctx, row); });
  if (!pass1) return std::unexpected(std::move(pass1.error()));
  for (const DisjointnessClassItem& item : *pass1) {
    (item.from_saturation ? stats.class_test_shortcut : stats.class_test_tableau) += 1;
    if (!item.satisfiable_or_open) ctx.unsat_rows.insert(item.row);
    if (item.undecided) ctx.mark_undecided(item.row, item.row);
  }

  // Class tests that leave the asserted facts out cannot notice an
  // inconsistent ABox; when the pre-check could not rule one out, ask once.
  // Asked once with the request's bounds: settled, or already flagged unsettled.
  bool consistency_asked = false;
  if (profile.has_assertions() && ctx.reasoner().tbox_only && precheck == ConsistencyVerdict::Unknown) {
    consistency_asked = true;
    switch (consistency_probe_within(ctx)) {
      case ConsistencyVerdict::Inconsistent: return inconsistent();
      case ConsistencyVerdict::Unknown: ctx.mark_unsettled(); break;
      case ConsistencyVerdict::Consistent: break;
    }
  }

  // Subsumers are the saturation's only (see the header): no caller reads more.
  SubsumerStore store(n, options.dense_max);
  std::vector<std::uint32_t> row;
  const ReportableClasses& reportable = ctx.reportable;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (ctx.unsat_rows.contains(i)) continue;
    store.insert(i, i);
    ctx.saturation.subsumers.row_into(reportable.ids[i].v, row);
    for (std::uint32_t id : row)
      if (id < reportable.row_of.size() && reportable.row_of[id] && !ctx.unsat_rows.contains(*reportable.row_of[id]))
        store.insert(i, *reportable.row_of[id]);
  }

  switch (consistency_probe(ctx, false).value_or(ConsistencyVerdict::Consistent)) {
    case ConsistencyVerdict::Inconsistent: return inconsistent();
    case ConsistencyVerdict::Consistent: break;
    case ConsistencyVerdict::Unknown:
      // The probe's short bound ran out: as in classification, the request's
      // bound decides whether the facts clash, or the answer stays unsettled.
      if (precheck == ConsistencyVerdict::Consistent || consistency_asked) break;
      switch (consistency_within_request(profile, ctx.bounds.per_pair, ctx.bounds.deadline)) {
        case ConsistencyVerdict::Inconsistent: return inconsistent();
        case ConsistencyVerdict::Unknown: ctx.mark_unsettled(); break;
        case ConsistencyVerdict::Consistent: break;
      }
      break;
  }
  return finish(Classification(std::move(store), reportable.iris, std::move(stats), ctx.row_by_iri,
                               std::move(ctx.unsat_rows)));
}

}  // namespace kelmon::reasoner
