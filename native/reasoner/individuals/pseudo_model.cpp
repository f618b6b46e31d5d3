#include "reasoner/individuals/pseudo_model.h"

#include "reasoner/individuals/kb_runs.h"
#include "reasoner/kernel/hyper_runs.h"

namespace kelmon::reasoner {

Result<std::optional<PseudoModel>> build_pseudo_model(const PreparedReasoner& prepared, Deadline deadline,
                                                      const ServiceOptions& options) {
  if (!options.pseudo_model) return std::nullopt;
  if (!prepared.kb_clauses) return std::nullopt;
  const KbClauseSet& kb_clauses = *prepared.kb_clauses;
  HyperEngine engine = build_kb_engine(kb_clauses);
  bound_kb_run_by_work(engine, kb_clauses);
  // A model of more individuals than the cap of nested choices needs a choice
  // on each: past the cap the run goes on, within the same work bound.
  switch (run_kb_engine(engine, kb_clauses, deadline)) {
    case HyperOutcome::Sat: break;
    case HyperOutcome::Unsat: return std::unexpected(ReasonerError(Inconsistent{}));
    case HyperOutcome::Stalled: return std::nullopt;
  }
  if (!model_trusted(kb_clauses, engine)) return std::nullopt;
  PseudoModel model;
  model.labels.resize(kb_clauses.individual_count);
  model.work = engine.work_spent();
  model.depth = engine.stats().max_depth > kKbDepthCap ? KbDepth::PastCap : KbDepth::Capped;
  for (std::uint32_t i = 0; i < kb_clauses.individual_count; ++i) {
    PseudoLabel& label = model.labels[i];
    if (auto labels = engine.labels_of(i)) label.possible.insert(labels->begin(), labels->end());
    const std::vector<std::uint32_t> certain = engine.certain_labels_of(i);
    label.certain.insert(certain.begin(), certain.end());
  }
  return model;
}

}  // namespace kelmon::reasoner
