#include "reasoner/kernel/class_label.h"

#include <new>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>

#include "common/invariant.h"
#include "reasoner/kernel/hyper_runs.h"

namespace kelmon::reasoner {

bool label_entails(const ClassLabel& label, std::uint32_t d) {
  const auto* sat = std::get_if<LabelSat>(&label);
  if (sat == nullptr) return false;
  return sat->entailed ? sat->label.contains(d) : std::binary_search(sat->proven.begin(), sat->proven.end(), d);
}

std::string_view label_name(const ClassLabel& label) {
  if (std::holds_alternative<LabelSat>(label)) return "sat";
  if (std::holds_alternative<LabelUnsat>(label)) return "unsat";
  return "noverdict";
}

namespace {

std::atomic<bool> full_rebuild_marked{false};
std::atomic<bool> engaged_marked{false};

// Prints the mode line once per process, however many workers get here.
void mark_mode_once(const KernelOptions& options, std::atomic<bool>& flag, const char* line) {
  if (!options.label_mode_mark) return;
  bool expected = false;
  if (flag.compare_exchange_strong(expected, true)) std::fputs(line, stderr);
}

}  // namespace

std::vector<DefinitionPattern> definition_patterns(const HyperClauseSet& set,
                                                   const tsl::robin_set<std::uint32_t>& label) {
  std::vector<DefinitionPattern> patterns;
  for (const DefinitionEntry& e : set.definition_entries) {
    if (!std::all_of(e.conjuncts.begin(), e.conjuncts.end(), [&](std::uint32_t a) { return label.contains(a); }))
      continue;
    DefinitionPattern p;
    p.concepts = e.conjuncts;
    for (const auto& [role, filler] : e.existentials) p.edges.push_back({role.inverse, role.id.v, filler});
    p.id = e.cls;
    patterns.push_back(std::move(p));
  }
  return patterns;
}

namespace {

// Engines borrow their clause lists: `all` and `extra` must outlive the run.
HyperEngine label_engine(const HyperClauseSet& set, const std::vector<DlClause>& extra, std::vector<DlClause>& all) {
  if (!set.options.labels_amortized) {
    mark_mode_once(set.options, full_rebuild_marked, "# label-amortize: full-rebuild (per-class HyperEngine::new)\n");
    if (!set.seed_subsumers && !set.seed_links && !set.loose_disjoint_pairs) {
      all = set.clauses;
      all.insert(all.end(), extra.begin(), extra.end());
      // The only extra clause P → C sits where the reserved probe trigger points.
      HyperEngine e =
          HyperEngine::new_shared(all, set.probe_id, set.indexes, set.disjoint_pairs, set.options.hyper);
      if (set.hierarchy_in_index) e.role_hierarchy = set.role_hierarchy;
      return e;
    }
    return probe_engine(set, extra, false, all);
  }
  mark_mode_once(set.options, engaged_marked, "# label-amortize: engaged (per-class ClauseIndexes delta)\n");
  return probe_engine(set, extra, true, all);
}

// The clauses with the probe at their centre: the only ones that hold
// nowhere until the probe is at the root. The rest of a probe's seed clauses
// (the loose disjoint pairs) are the same for every class.
bool probe_at_centre(const DlClause& clause, std::uint32_t probe) {
  return std::any_of(clause.body.begin(), clause.body.end(), [&](const ClauseAtom& a) {
    return a.atom_kind() == ClauseAtomKind::ConceptAtom && a.a == probe && a.b == 0;
  });
}

// A copy of the kept graph of a subsumer D of c, ready to go on as c's run.
// D's graph is a fixpoint of the set and D's seed clauses, reached without a
// choice; every fact in it follows from the probe being D, hence from its
// being c. Its seed clauses stay (c entails them, and the ids in the graph's
// records keep their meaning), and c's own clauses with the probe at their
// centre follow. Those fire once the probe's label at the root is taken up
// again; every later fact is queued as in any run, and the run ends with the
// usual check of a would-be model. None when a guard fails.
std::optional<HyperEngine> engine_from_label_model(const HyperClauseSet& set, const LabelModel& start,
                                                   const std::vector<DlClause>& own, LabelModel& model) {
  if (!start.engine || set.has_nominals) return std::nullopt;
  model.extra = start.extra;
  for (const DlClause& clause : own)
    if (probe_at_centre(clause, set.probe_id)) model.extra.push_back(clause);
  HyperEngine e = *start.engine;
  e.options = set.options.hyper;
  e.set_extra_clauses(model.extra);
  // Blocking compares labels otherwise once some clause walks a role
  // backwards: the kept graph's blocked nodes need not stay blocked.
  if (e.inverse_roles != start.engine->inverse_roles) return std::nullopt;
  e.queue.push_back(WorkItem::label(e.find(0), set.probe_id));
  e.resume_queue = true;
  return e;
}

bool never_branched(const HyperEngine& engine) {
  const HyperStats stats = engine.stats();
  return stats.branches == 0 && stats.disjunct_branches == 0 && stats.merge_branches == 0 &&
         !engine.inherited_choices;
}

// The verdict of a finished label run whose graph lives in `model`.
ClassLabel label_of_run(const PreparedReasoner& prepared, const HyperClauseSet& set, HyperOutcome outcome,
                        Deadline deadline, std::shared_ptr<LabelModel> model, std::optional<HyperEngine>& engine,
                        std::shared_ptr<const LabelModel>* keep, std::shared_ptr<LabelModel>* cut) {
  switch (outcome) {
    case HyperOutcome::Unsat: return LabelUnsat{};
    case HyperOutcome::Stalled:
    {
      // Cut by its deadline or its work bound with nothing lost and no choice
      // made: a later run can go on from this graph instead of building it again.
      const bool bound_cut = expired(deadline) || engine->work_exhausted();
      if (cut != nullptr && bound_cut && engine->cut_resumable() && never_branched(*engine) &&
          label_models_kept(prepared)) {
        model->engine = std::move(engine);
        *cut = std::move(model);
      }
      return LabelNoVerdict{bound_cut};
    }
    case HyperOutcome::Sat: break;
  }
  // A model of clauses that leave part of the ontology out need not be a
  // model of the ontology: its root label would refute true subsumers.
  if (!model_trusted(set, *engine)) return LabelNoVerdict{};
  std::optional<std::vector<std::uint32_t>> root = engine->root_labels_containing(set.probe_id);
  if (!root) return LabelNoVerdict{};
  LabelSat sat;
  sat.label.insert(root->begin(), root->end());
  // A definition met in one model is entailed only when the run never
  // branched: then every label and edge of the root follows from C alone.
  const bool deterministic = never_branched(*engine);
  sat.entailed = deterministic;
  if (!deterministic) {
    sat.proven = engine->certain_labels_of(0);
    std::sort(sat.proven.begin(), sat.proven.end());
  }
  if (set.options.matched_definitions && deterministic && !set.definition_entries.empty())
    sat.matched_definitions = engine->matching_definitions(0, definition_patterns(set, sat.label));
  // Only a graph that rests on no choice holds for every subclass: a copy
  // could not go back into a choice the kept run made.
  if (keep != nullptr && deterministic && label_models_kept(prepared) && engine->queue.empty()) {
    model->engine = std::move(engine);
    *keep = std::move(model);
  }
  return sat;
}

ClassLabel compute_class_label_unguarded(const PreparedReasoner& prepared, ClassId c, Deadline deadline,
                                         const LabelModel* start, std::shared_ptr<const LabelModel>* keep,
                                         std::shared_ptr<LabelModel>* cut, std::uint64_t work) {
  if (keep != nullptr) keep->reset();
  if (cut != nullptr) cut->reset();
  const HyperClauseSet* hyper = prepared.hyper_set();
  if (hyper == nullptr) return LabelNoVerdict{};
  const HyperClauseSet& set = *hyper;
  // The engine borrows the extra clauses: they live in the model it may be kept in.
  auto model = std::make_shared<LabelModel>();
  model->cls = c;
  const std::vector<DlClause> own = probe_seed_clauses(set, c.v);
  std::vector<DlClause> all;
  auto fresh_engine = [&](bool individuals) {
    HyperEngine e = label_engine(set, model->extra, all);
    configure_probe_engine(set, e, individuals);
    // The "if" side of the lazy definitions at the root alone: the root's
    // label then says of every class whether it holds (see
    // choose_lazy_definitions).
    e.lazy_disjunctions = set.lazy_disjunctions;
    e.lazy_at_root = true;
    e.work_limit = work;
    return e;
  };
  std::optional<HyperEngine> copy;
  if (start != nullptr) copy = engine_from_label_model(set, *start, own, *model);
  HyperOutcome outcome = HyperOutcome::Stalled;
  std::optional<HyperEngine> engine;
  if (copy) {
    engine = std::move(*copy);
    // The copy counts on from its start's work; the start's own bound goes with it.
    const std::uint64_t spent = engine->work_spent();
    engine->work_limit = work == 0 ? 0 : spent + std::min(work, std::numeric_limits<std::uint64_t>::max() - spent);
    outcome = engine->run(256, deadline);
  } else {
    model->extra = own;
    engine = fresh_engine(false);
    outcome = run_probe_rounds(set, model->extra, deadline, fresh_engine, *engine);
  }
  return label_of_run(prepared, set, outcome, deadline, std::move(model), engine, keep, cut);
}

ClassLabel resume_class_label_unguarded(const PreparedReasoner& prepared, std::shared_ptr<LabelModel> from,
                                        Deadline deadline, std::shared_ptr<LabelModel>* cut) {
  if (cut != nullptr) cut->reset();
  const HyperClauseSet* hyper = prepared.hyper_set();
  invariant(hyper != nullptr && from && from->engine && from->engine->cut_resumable(),
            "label: a run goes on only from a graph cut cleanly");
  const HyperClauseSet& set = *hyper;
  const ClassId c = from->cls;
  std::optional<HyperEngine> engine = std::move(from->engine);
  engine->resume_after_cut();
  engine->work_limit = 0;
  const HyperOutcome outcome = engine->run(256, deadline);
  // A set with individuals needs the probe's second round, which starts over.
  if (outcome == HyperOutcome::Sat && !model_covers_individuals(set, *engine))
    return compute_class_label_unguarded(prepared, c, deadline, nullptr, nullptr, cut, 0);
  return label_of_run(prepared, set, outcome, deadline, std::move(from), engine, nullptr, cut);
}

}  // namespace

bool label_models_kept(const PreparedReasoner& prepared) {
  const HyperClauseSet* set = prepared.hyper_set();
  // Only the amortized engine borrows its clauses from the model alone.
  return set != nullptr && !set->has_nominals && set->options.labels_amortized;
}

ClassLabel compute_class_label(const PreparedReasoner& prepared, ClassId c, Deadline deadline) {
  return compute_class_label(prepared, c, deadline, nullptr, nullptr, nullptr);
}

ClassLabel compute_class_label(const PreparedReasoner& prepared, ClassId c, Deadline deadline,
                               const LabelModel* start, std::shared_ptr<const LabelModel>* keep,
                               std::shared_ptr<LabelModel>* cut, std::uint64_t work) {
  try {
    return compute_class_label_unguarded(prepared, c, deadline, start, keep, cut, work);
  } catch (const std::bad_alloc&) {
    // The engine is gone with the stack; the class is left to the pair tests.
    if (cut != nullptr) cut->reset();
    return LabelNoVerdict{};
  }
}

ClassLabel resume_class_label(const PreparedReasoner& prepared, std::shared_ptr<LabelModel> from, Deadline deadline,
                              std::shared_ptr<LabelModel>* cut) {
  try {
    return resume_class_label_unguarded(prepared, std::move(from), deadline, cut);
  } catch (const std::bad_alloc&) {
    if (cut != nullptr) cut->reset();
    return LabelNoVerdict{};
  }
}

}  // namespace kelmon::reasoner
