#include "reasoner/individuals/pseudo_model.h"

#include <algorithm>

#include "reasoner/individuals/internal/told_types.h"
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

void refine_pseudo_model(const InternalOntology& ir, const PreparedReasoner& prepared,
                         const sat::ElResult& saturation, const std::vector<std::vector<ClassId>>& told,
                         const std::vector<ClassId>& classes, Deadline call, PseudoModel& pseudo_model) {
  std::vector<PseudoLabel>& model = pseudo_model.labels;
  if (!prepared.kb_clauses) return;
  // A model whose every label rests on no choice leaves nothing to narrow.
  if (std::all_of(model.begin(), model.end(), [](const PseudoLabel& l) { return l.possible.size() == l.certain.size(); }))
    return;
  const KbClauseSet& kb_clauses = *prepared.kb_clauses;
  const std::vector<std::vector<std::uint32_t>> fixed = deterministic_labels(kb_clauses, call);
  // Sound on every ontology: a class the saturation puts on an individual is entailed.
  const sat::AboxElResult abox = sat::el_saturate_abox(ir, prepared.options.saturation);
  static const std::vector<ClassId> kNone;
  std::vector<OpenPair> open;
  for (std::uint32_t i = 0; i < model.size(); ++i) {
    PseudoLabel& label = model[i];
    const auto id = abox.individual_ids.find(i);
    const std::vector<ClassId>& told_i = i < told.size() ? told[i] : kNone;
    for (const ClassId cls : classes) {
      if (!label.possible.contains(cls.v) || label.certain.contains(cls.v)) continue;
      if ((i < fixed.size() && std::binary_search(fixed[i].begin(), fixed[i].end(), cls.v)) ||
          (id != abox.individual_ids.end() && abox.result.subsumers.contains(id->second, cls.v)))
        label.certain.insert(cls.v);
      else if (!individuals::told_entails(told_i, saturation, cls))
        open.push_back({i, cls.v});
    }
  }
  const SettledPairs settled = settle_open_pairs(kb_clauses, open, call);
  for (const OpenPair& p : open) model[p.individual].possible.erase(p.cls);
  for (const OpenPair& p : settled.entailed) {
    model[p.individual].possible.insert(p.cls);
    model[p.individual].certain.insert(p.cls);
  }
  for (const OpenPair& p : settled.open) model[p.individual].possible.insert(p.cls);
  // A test's run past the cap (a model that went past it) is not the settler's run.
  if (pseudo_model.depth == KbDepth::Capped)
    for (const OpenPair& p : settled.stalled) model[p.individual].stalled.insert(p.cls);
}

}  // namespace kelmon::reasoner
