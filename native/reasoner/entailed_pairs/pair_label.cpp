/*
 * Runs one hypertableau probe whose root carries the seed clauses of both classes. A closed run
 * gives Disjoint and a stalled one Open. A model gives Meet with the root's label only when the
 * model and both classes' labels pass the trust checks. Running out of memory also gives Open.
 */
#include "reasoner/entailed_pairs/pair_label.h"

#include <new>
#include <optional>

#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/label_trust.h"

namespace kelmon::reasoner {

namespace {

PairLabel pair_label_unguarded(const PreparedReasoner& prepared, const sat::ElResult& saturation, ClassId a,
                               ClassId b, Deadline deadline) {
  const HyperClauseSet* hyper = prepared.hyper_set();
  if (hyper == nullptr) return {};
  const HyperClauseSet& set = *hyper;
  std::vector<DlClause> extra = probe_seed_clauses(set, a.v);
  for (DlClause& c : probe_seed_clauses(set, b.v))
    if (c.body.size() == 1) extra.push_back(std::move(c));  // B's own seeds; the shared clauses are there already
  std::vector<DlClause> all;
  // Every engine is built over the same extra clauses and shares `all`; the flag only sets whether
  // individuals are configured in.
  auto fresh_engine = [&](bool individuals) {
    HyperEngine e = probe_engine(set, extra, true, all);
    configure_probe_engine(set, e, individuals);
    return e;
  };
  HyperEngine engine = fresh_engine(false);
  const HyperOutcome outcome = run_probe_rounds(set, extra, deadline, fresh_engine, engine);
  if (outcome == HyperOutcome::Unsat) return {PairLabel::Verdict::Disjoint, {}};
  if (outcome == HyperOutcome::Stalled) return {};
  // Any one failing check leaves the pair Open, even though the run found a model.
  if (!model_trusted(set, engine) || !hyper_label_trusted(prepared, saturation, a) ||
      !hyper_label_trusted(prepared, saturation, b))
    return {};
  std::optional<std::vector<std::uint32_t>> root = engine.root_labels_containing(set.probe_id);
  if (!root) return {};
  return {PairLabel::Verdict::Meet, std::move(*root)};
}

}  // namespace

PairLabel pair_label(const PreparedReasoner& prepared, const sat::ElResult& saturation, ClassId a, ClassId b,
                     Deadline deadline) {
  // Memory exhaustion during the probe counts as undecided rather than failing the caller.
  try {
    return pair_label_unguarded(prepared, saturation, a, b, deadline);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace kelmon::reasoner
