#include "reasoner/classify/class_unsat_test.h"

#include "common/invariant.h"
#include "common/switches.h"
#include "reasoner/classify/kernel_queries.h"
#include "reasoner/kernel/label_trust.h"

namespace kelmon::reasoner {

ClassTestResult class_unsat_test(std::uint64_t row, const ClassTestEnv& env) {
  invariant(row < env.reportable.ids.size(), "row indexes the reportable classes");
  const ClassId c = env.reportable.ids[row];
  if (env.saturation.unsat.test(c.v)) return {row, ClassVerdict::Unsatisfiable, true};
  if (switch_flag(SwitchId::UnsatViaLabels) && row < env.labels.size()) {
    const ClassLabel& label = env.labels[row];
    if (std::holds_alternative<LabelUnsat>(label)) return {row, ClassVerdict::Unsatisfiable, true};
    if (std::holds_alternative<LabelSat>(label) && sat_label_trusted(env.prepared, env.saturation, c))
      return {row, ClassVerdict::Satisfiable, true};
  }
  Timeout timeout = unsat_probe_timeout(env.per_pair_timeout);
  Deadline deadline = test_deadline(env.deadline, timeout);
  TableauAnswer answer = tableau_class_test(env.prepared, c, deadline);
  // Only a model or a clash decides; a search that stopped for any reason does not.
  if (!answer || !answer->has_value()) return {row, ClassVerdict::Undecided, false};
  return {row, **answer ? ClassVerdict::Satisfiable : ClassVerdict::Unsatisfiable, false};
}

}  // namespace kelmon::reasoner
