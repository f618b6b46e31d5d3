/*
 * Decides whether one reportable class is satisfiable, trying cheap evidence first: the
 * saturation's unsatisfiable set, then, when enabled, the row's stored label, and only then a
 * tableau test under a per-test deadline that run_tableau_again_if_cut may run again. The third
 * field is true exactly for verdicts taken from saturation or labels.
 */
#include "reasoner/classify/class_unsat_test.h"

#include "common/invariant.h"
#include "reasoner/classify/kernel_queries.h"
#include "reasoner/classify/tableau_retry.h"
#include "reasoner/kernel/label_trust.h"

namespace kelmon::reasoner {

ClassTestResult class_unsat_test(const ClassifyContext& ctx, std::uint64_t row) {
  invariant(row < ctx.rows(), "row indexes the reportable classes");
  const ClassId c = ctx.reportable.ids[row];
  if (ctx.saturation.unsat.test(c.v)) return {row, ClassVerdict::Unsatisfiable, true};
  // Labels may cover fewer rows than there are classes; a row past their end goes to the tableau.
  if (ctx.options.unsat_via_labels && row < ctx.labels.size()) {
    const ClassLabel& label = ctx.labels[row];
    if (std::holds_alternative<LabelUnsat>(label)) return {row, ClassVerdict::Unsatisfiable, true};
    // A satisfiable label counts only when hyper_label_trusted accepts it; otherwise the tableau
    // decides.
    if (std::holds_alternative<LabelSat>(label) && hyper_label_trusted(ctx.reasoner(), ctx.saturation, c))
      return {row, ClassVerdict::Satisfiable, true};
  }
  // The per-test limit is drawn from both the overall deadline and the class-test bound.
  const Deadline deadline = test_deadline(ctx.bounds.deadline, ctx.bounds.class_test);
  auto run = [&](Deadline d) { return tableau_class_test(ctx.reasoner(), c, d); };
  TableauAnswer answer = run_tableau_again_if_cut(ctx.tableau_retry_allowance, ctx.bounds.deadline,
                                                  ctx.bounds.class_test, run(deadline), deadline, run);
  // Only a model or a clash decides; a search that stopped for any reason does not.
  if (!answer || !answer->has_value()) return {row, ClassVerdict::Undecided, false};
  // The double dereference reads the model-or-clash answer: true means satisfiable.
  return {row, **answer ? ClassVerdict::Satisfiable : ClassVerdict::Unsatisfiable, false};
}

}  // namespace kelmon::reasoner
