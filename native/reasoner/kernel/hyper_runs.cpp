#include "reasoner/kernel/hyper_runs.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

#include "common/invariant.h"


namespace kelmon::reasoner {

namespace {

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

std::vector<DlClause> subsumption_extra_clauses(const HyperClauseSet& set, std::uint32_t sub, std::uint32_t sup) {
  const std::uint32_t p = set.probe_id;
  std::vector<DlClause> extra = probe_seed_clauses(set, sub);
  if (auto it = set.negated_definitions.find(sup); it != set.negated_definitions.end())
    extra.push_back({{concept_atom(p, 0)}, it->second});
  else
    extra.push_back({{concept_atom(p, 0), concept_atom(sup, 0)}, {}});
  return extra;
}

std::uint64_t saturating_us(Clock::duration d) {
  if (d <= Clock::duration::zero()) return 0;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  return static_cast<std::uint64_t>(us);
}

}  // namespace

std::vector<DlClause> probe_seed_clauses(const HyperClauseSet& set, std::uint32_t c) {
  const std::uint32_t p = set.probe_id;
  std::vector<DlClause> extra;
  extra.push_back({{concept_atom(p, 0)}, {concept_atom(c, 0)}});
  if (set.seed_subsumers && c < set.seed_subsumers->size())
    for (std::uint32_t s : (*set.seed_subsumers)[c]) extra.push_back({{concept_atom(p, 0)}, {concept_atom(s, 0)}});
  if (set.seed_links && c < set.seed_links->size())
    for (const auto& [role, target] : (*set.seed_links)[c])
      extra.push_back({{concept_atom(p, 0)}, {exists_atom(target, 0, role)}});
  if (set.loose_disjoint_pairs)
    for (auto [x, y] : *set.loose_disjoint_pairs) extra.push_back({{concept_atom(x, 0), concept_atom(y, 0)}, {}});
  return extra;
}

void configure_engine(HyperEngine& engine, const EngineInputs& in) {
  engine.nominal_range = in.nominals;
  invariant(!in.distinct_nominals || (in.nominals.enabled && in.distinct_nominals->count() == in.nominals.count),
            "distinct nominals: a table of the engine's nominal range");
  engine.distinct_nominals = in.distinct_nominals;
  // Which clauses pass facts up from a successor depends on which classes are nominals.
  engine.update_inverse_roles();
  engine.data_roles = in.data_roles;
  if (in.individuals != nullptr) engine.add_individual_nodes(*in.individuals);
  if (in.lookahead) engine.lookahead = in.lookahead;
}

void configure_probe_engine(const HyperClauseSet& set, HyperEngine& engine, bool individuals) {
  configure_engine(engine, {set.nominals, set.data_roles, set.lookahead, individuals ? &set.individuals : nullptr,
                            set.distinct_nominals});
  if (set.tautology_pairs) engine.skip_disjunctions = *set.tautology_pairs;
  if (set.seed_subsumers) engine.implied_subsumers = *set.seed_subsumers;
  // A graph grown from one class (or pair) repeats a choice at ever new tree
  // nodes only in a regress; one over every individual may do so in a model.
  engine.regress_stop = !individuals;
}

HyperEngine probe_engine(const HyperClauseSet& set, const std::vector<DlClause>& extra, bool shared_index,
                         std::vector<DlClause>& all) {
  const HyperOptions& options = set.options.hyper;
  if (shared_index) {
    HyperEngine e = HyperEngine::new_shared(set.clauses, set.probe_id, set.indexes, set.disjoint_pairs, options);
    // Before the extra clauses, so that their index expands role triggers too.
    if (set.hierarchy_in_index) e.role_hierarchy = set.role_hierarchy;
    e.set_extra_clauses(extra);
    return e;
  }
  all = set.clauses;
  all.insert(all.end(), extra.begin(), extra.end());
  HyperEngine e(all, set.probe_id, options);
  if (set.hierarchy_in_index) e = HyperEngine::with_role_hierarchy(std::move(e), set.role_hierarchy);
  return e;
}

namespace {

// Runs a probe engine and reads what its outcome proves. With `held`: after a
// model that misses some individuals, the individuals of the parts it holds.
HyperRun finish_probe(const HyperClauseSet& set, HyperEngine& engine, std::uint64_t budget, Deadline deadline,
                      std::vector<std::uint32_t>* model_root, std::vector<std::uint32_t>* held = nullptr) {
  const HyperOutcome outcome = engine.run(budget, deadline);
  const bool values = outcome != HyperOutcome::Sat || !set.key_check || model_values_fit(*set.key_check, engine);
  const bool covered = outcome != HyperOutcome::Sat || model_covers_with_parts(set, engine, deadline);
  if (held != nullptr) {
    held->clear();
    if (!covered && values) *held = individuals_of_parts_held(set, engine);
  }
  if (model_root != nullptr) {
    model_root->clear();
    // A run that left a definition's "if" side out says nothing of whether
    // that class holds at the root, and the label is read both ways (a class
    // on it holds, one off it does not): none is given.
    if (outcome == HyperOutcome::Sat && values && covered && !engine.lazy_disjunctions)
      if (auto root = engine.root_labels_containing(set.probe_id)) *model_root = std::move(*root);
  }
  return {outcome, engine.stats(), values && covered, !covered};
}

// Every variable of each body is joined to the centre by role atoms, so a
// body matches only inside one part of a graph that no edge joins.
bool bodies_joined(const std::vector<DlClause>& clauses) {
  std::vector<std::uint32_t> vars;
  std::vector<bool> reached;
  for (const DlClause& c : clauses) {
    vars.clear();
    for (const ClauseAtom& a : c.body) {
      vars.push_back(a.b);
      if (a.atom_kind() == ClauseAtomKind::RoleAtom) vars.push_back(a.a);
    }
    if (vars.empty()) continue;
    const std::uint32_t top = *std::max_element(vars.begin(), vars.end());
    reached.assign(std::size_t{top} + 1, false);
    reached[vars.front()] = true;
    // Role atoms join two variables; a few passes settle any body.
    for (bool grew = true; grew;) {
      grew = false;
      for (const ClauseAtom& a : c.body)
        if (a.atom_kind() == ClauseAtomKind::RoleAtom && reached[a.a] != reached[a.b]) {
          reached[a.a] = reached[a.b] = true;
          grew = true;
        }
    }
    for (std::uint32_t v : vars)
      if (!reached[v]) return false;
  }
  return true;
}

// Each extra clause holds P at its centre: a graph with no P is a fixpoint
// of them.
bool extra_at_probe(const HyperClauseSet& set, const std::vector<DlClause>& extra) {
  return std::all_of(extra.begin(), extra.end(), [&](const DlClause& c) {
    return std::any_of(c.body.begin(), c.body.end(), [&](const ClauseAtom& a) {
      return a.atom_kind() == ClauseAtomKind::ConceptAtom && a.a == set.probe_id && a.b == 0;
    });
  });
}

// One run over the set and the extra clauses; with `individuals`, the graph
// starts with a node for each individual.
HyperRun run_probe(const HyperClauseSet& set, const std::vector<DlClause>& extra, bool individuals,
                   std::uint64_t budget, Deadline deadline, std::vector<std::uint32_t>* model_root,
                   std::vector<std::uint32_t>* held = nullptr) {
  // The engine borrows its clause lists; both live until the run ends.
  std::vector<DlClause> all;
  HyperEngine engine = probe_engine(set, extra, set.amortized, all);
  configure_probe_engine(set, engine, individuals);
  if (engine.options.shadow_dep_probe) engine = HyperEngine::with_shadow_dep_probe(std::move(engine), true);
  engine.lazy_disjunctions = set.lazy_disjunctions;
  return finish_probe(set, engine, budget, deadline, model_root, held);
}

// The same with the individuals of `only` in the graph from the start, with
// the asserted edges and equalities among them: facts of the knowledge base,
// so a clash closes the pair as one over every individual would.
HyperRun run_probe_holding(const HyperClauseSet& set, const std::vector<DlClause>& extra,
                           const std::vector<std::uint32_t>& only, std::uint64_t budget, Deadline deadline,
                           std::vector<std::uint32_t>* model_root, std::vector<std::uint32_t>* held) {
  std::vector<DlClause> all;
  HyperEngine engine = probe_engine(set, extra, set.amortized, all);
  configure_probe_engine(set, engine, false);
  engine.add_individual_nodes(set.individuals, only);
  engine.lazy_disjunctions = set.lazy_disjunctions;
  return finish_probe(set, engine, budget, deadline, model_root, held);
}

}  // namespace

bool model_covers_with_parts(const HyperClauseSet& set, const HyperEngine& engine, Deadline deadline) {
  if (model_covers_individuals(set, engine)) return true;
  // Its parts are known once the individuals' model is searched: the search
  // a run from its copy would make anyway.
  if (set.individuals_model_parts.load() || !individuals_model_wanted(set)) return false;
  individuals_model(set, deadline);
  return set.individuals_model_parts.load() && model_covers_individuals(set, engine);
}

std::shared_ptr<const HyperEngine> individuals_model(const HyperClauseSet& set, Deadline deadline) {
  if (!individuals_model_wanted(set)) return nullptr;
  const std::lock_guard<std::mutex> lock(set.individuals_model_mutex);
  if (set.individuals_model_settled) return set.individuals_model;
  const Instant start = Clock::now();
  // A caller with hardly more time than the last cut attempt had would be cut too.
  const Clock::duration cut = set.individuals_model_cut;
  if (deadline && cut != Clock::duration::zero() && *deadline - start <= 2 * cut) return nullptr;
  set.individuals_model_builds.fetch_add(1, std::memory_order_relaxed);
  static const std::vector<DlClause> kNoExtra;
  std::vector<DlClause> unused;
  HyperEngine e = probe_engine(set, kNoExtra, true, unused);
  // The probe root stays, empty, at node 0: a run from a copy puts P there.
  e.clear_root();
  e.root_inert = true;
  configure_probe_engine(set, e, true);
  e.keep_branch_points = true;
  // Bounded by work, so that whether a model is found does not depend on how
  // busy the machine is; the deadline only stops a caller that must return.
  e.work_limit = set.individuals_model_work_limit;
  e.fire_limit = set.individuals_model_fire_limit;
  const HyperOutcome outcome = e.run(kIndividualsDepth, deadline);
  if (outcome == HyperOutcome::Stalled && !e.work_exhausted() && expired(deadline)) {
    set.individuals_model_cut = Clock::now() - start;
    return nullptr;
  }
  set.individuals_model_settled = true;
  set.individuals_model_work_out = outcome == HyperOutcome::Stalled && e.work_exhausted();
  if (outcome != HyperOutcome::Sat || !model_covers_individuals(set, e)) return set.individuals_model;
  // The parts speak for the ontology even where copies cannot go back into
  // the model's choices.
  if (set.sat_exact && (!set.key_check || model_values_fit(*set.key_check, e)) && bodies_joined(set.clauses)) {
    const std::vector<std::uint32_t> parts = e.individual_parts();
    if (!parts.empty())
      set.individuals_model_parts.store(std::make_shared<const IndividualParts>(IndividualParts::of(parts)));
  }
  if (e.keep_choices_for_copies()) {
    // Each copy gets its caller's bound: the model's own does not go with it.
    e.work_limit = 0;
    e.fire_limit = 0;
    e.forget_whole_pass();
    // Most runs from a copy change a few of its nodes: the copies share the rest.
    e.nodes.share();
    set.individuals_model = std::make_shared<const HyperEngine>(std::move(e));
  }
  return set.individuals_model;
}

bool individuals_model_wanted(const HyperClauseSet& set) {
  // Only the shared index keeps every clause but the probe's out of the
  // extra list; the shadow probe rebuilds its engine.
  return set.has_nominals && set.amortized && set.nominals.enabled && set.nominals.count != 0 &&
         !set.options.hyper.shadow_dep_probe;
}

std::optional<HyperEngine> engine_from_individuals_model(const HyperClauseSet& set,
                                                         const std::vector<DlClause>& extra, Deadline deadline) {
  if (!extra_at_probe(set, extra)) return std::nullopt;
  const std::shared_ptr<const HyperEngine> model = individuals_model(set, deadline);
  if (!model) return std::nullopt;
  HyperEngine e = *model;
  // The model keeps the fields it was built with; what a run reads as it
  // starts comes from this run's options.
  e.options = set.options.hyper;
  e.set_extra_clauses(extra);
  // Once some clause walks a role backwards, blocking compares labels
  // otherwise, and the model's blocked nodes need not stay blocked.
  if (e.inverse_roles != model->inverse_roles) return std::nullopt;
  // The model holds everywhere but where the run changes it: the search
  // looks for open work there first, and a would-be model needs only what
  // the run changed checked again (its whole graph was checked when its run
  // ended Sat, and the extra clauses hold wherever P is not).
  e.mark_settled_base();
  e.wake_root();
  e.add_start_label(0, set.probe_id);
  e.resume_queue = true;
  // Every clash path sets the mask; one that did not would count as resting on the model.
  e.clash_deps = LevelMask::overflow_mask();
  return e;
}

namespace {

HyperRun run_hyper_unguarded(const HyperClauseSet& set, std::uint32_t sub, std::uint32_t sup, std::uint64_t budget,
                             Deadline deadline, std::vector<std::uint32_t>* model_root,
                             const std::optional<CopyBounds>& copy_bounds) {
  const std::vector<DlClause> extra = subsumption_extra_clauses(set, sub, sup);
  std::vector<std::uint32_t> held;
  HyperRun run = run_probe(set, extra, false, budget, deadline, model_root, &held);
  // A model that holds part of some parts of the individuals' model: the run
  // again with those parts whole in the graph, while that grows them. Each
  // run holds the parts it reaches and no more, however many others there are;
  // one that would hold most individuals from scratch costs more than a run
  // from the model's copy, which settles them all at once.
  // The parts' choices are the individuals' model's own: like a run from its
  // copy, a run holding them gets the deepest pass's bounds at once. Held to
  // a shallow pass's, it was cut and the copy took over, going back into all
  // the model's choices (primer: 3,000 branches where the deep run takes 20).
  const std::uint64_t held_budget = copy_bounds ? copy_bounds->budget : budget;
  const Deadline held_deadline = copy_bounds ? copy_bounds->deadline : deadline;
  while (run.outcome == HyperOutcome::Sat && run.missed_individuals && !held.empty() &&
         held.size() * 2 <= set.nominals.count) {
    std::vector<std::uint32_t> next;
    HyperRun again = run_probe_holding(set, extra, held, held_budget, held_deadline, model_root, &next);
    if (again.outcome == HyperOutcome::Stalled) break;
    run = std::move(again);
    if (next.size() <= held.size()) break;
    held = std::move(next);
  }
  // A model that reached some individuals but not all: the run again with
  // every individual in the graph gives one that speaks for the ontology,
  // from the individuals' model when there is one.
  if (run.outcome == HyperOutcome::Sat && run.missed_individuals) {
    if (std::optional<HyperEngine> from_model = engine_from_individuals_model(set, extra, deadline)) {
      from_model->lazy_disjunctions = set.lazy_disjunctions;
      HyperRun again = copy_bounds
                           ? finish_probe(set, *from_model, copy_bounds->budget, copy_bounds->deadline, model_root)
                           : finish_probe(set, *from_model, budget, deadline, model_root);
      again.from_copy = true;
      if (again.outcome != HyperOutcome::Unsat || !from_model->clash_rests_on_start()) return again;
    }
    run = run_probe(set, extra, true, budget, deadline, model_root);
  }
  return run;
}

}  // namespace

HyperRun run_hyper(const HyperClauseSet& set, std::uint32_t sub, std::uint32_t sup, std::uint64_t budget,
                   Deadline deadline, std::vector<std::uint32_t>* model_root, std::optional<CopyBounds> copy_bounds) {
  try {
    return run_hyper_unguarded(set, sub, sup, budget, deadline, model_root, copy_bounds);
  } catch (const std::bad_alloc&) {
    // The engines are gone with the stack; the run ends undecided.
    if (model_root != nullptr) model_root->clear();
    return {HyperOutcome::Stalled, HyperStats{}, true};
  }
}

HyperVerdict run_hyper_iterative(const HyperClauseSet& set, std::uint32_t sub, std::uint32_t sup, Deadline deadline,
                                 std::vector<std::uint32_t>* model_root) {
  auto verdict_of = [](const HyperRun& run) {
    switch (run.outcome) {
      case HyperOutcome::Unsat: return HyperVerdict::Closed;
      case HyperOutcome::Sat: return run.values_fit ? HyperVerdict::Model : HyperVerdict::Untrusted;
      case HyperOutcome::Stalled: break;
    }
    return run.stats.stalled ? HyperVerdict::Diverged : HyperVerdict::Stalled;
  };
  const KernelOptions& options = set.options;
  if (!options.hyper_iterative_deepening)
    return verdict_of(run_hyper(set, sub, sup, 256, deadline, model_root));

  const std::vector<std::uint64_t>& schedule = options.hyper_id_schedule;
  const std::size_t last = schedule.size() - 1;
  const Instant start = Clock::now();
  Deadline shallow = deadline;
  if (const std::uint64_t ms = options.hyper_id_shallow_ms; ms != 0) {
    Clock::duration budget_time = std::chrono::milliseconds(std::min<std::uint64_t>(ms, kU64Max / 1'000'000'000));
    if (deadline) {
      const Clock::duration remaining = *deadline > start ? *deadline - start : Clock::duration::zero();
      budget_time = std::min(budget_time, remaining / 4);
    }
    shallow = start + budget_time;
  }
  const std::uint64_t threshold = options.hyper_id_waste_threshold_us;
  // A shallow pass decides differently from the last only after its depth
  // cap cut a branch; one that decides without a cut is the last pass's own
  // run. Once some passes missed and none has decided past a cut, shallow
  // passes only add runs, on any machine: they are skipped.
  constexpr std::uint64_t kShallowTrials = 4;
  const bool skipped = threshold != 0 && (set.shallow_waste_us.load() >= threshold ||
                                          (set.shallow_missed.load() >= kShallowTrials && set.shallow_cut_decided.load() == 0));

  std::size_t i = skipped ? last : 0;
  HyperRun run;
  while (true) {
    // A run from the copy of the individuals' model goes on from the
    // model's whole depth of choices, and a shallow pass mostly stalls there
    // only to be run again deeper: it gets the deepest pass's bounds at once.
    run = run_hyper(set, sub, sup, schedule[i], i == last ? deadline : shallow, model_root,
                    CopyBounds{schedule[last], deadline});
    if (run.outcome != HyperOutcome::Stalled || i == last || run.from_copy) break;
    const Instant now = Clock::now();
    const bool shallow_passed = expired(shallow, now);
    // Stopped short of its budget, not by time nor by divergence: deeper budgets would stop the same way.
    if (run.stats.max_depth < schedule[i] && !shallow_passed && !run.stats.stalled) break;
    if (expired(deadline, now)) break;
    i = shallow_passed ? last : i + 1;
  }

  if (!skipped) {
    // A later shallow pass that decided without a cut ran the last pass's
    // search, so the passes before it were spent for nothing: the test counts
    // as missed, as when the last pass decided it (family: 9 of 23 tests
    // stalled at depth 8 and were decided uncut at 32, 60 % of the pair time).
    const bool decided = run.outcome != HyperOutcome::Stalled && i != last;
    if (decided && (i == 0 || run.stats.cap_cut)) {
      set.shallow_decided.fetch_add(1);
      if (run.stats.cap_cut) set.shallow_cut_decided.fetch_add(1);
    } else {
      set.shallow_missed.fetch_add(1);
      Clock::duration spent = Clock::now() - start;
      if (shallow) spent = std::min(spent, *shallow - start);
      set.shallow_waste_us.fetch_add(saturating_us(spent));
    }
  }
  return verdict_of(run);
}

HyperEngine build_kb_engine(const KbClauseSet& set) {
  HyperEngine engine = HyperEngine::new_with_abox(set.clauses, set.abox, set.hyper);
  engine = HyperEngine::with_role_hierarchy(std::move(engine), set.role_hierarchy);
  configure_engine(engine, {{true, set.class_count, set.individual_count}, set.data_roles, set.lookahead, nullptr,
                            set.distinct_nominals});
  return engine;
}

HyperOutcome run_kb_engine(HyperEngine& engine, const KbClauseSet& set, Deadline deadline,
                           std::span<const DlClause> extra) {
  constexpr std::uint64_t kCap = 256;
  // A deeper run after branches closed gets this many times the capped run's work, and at least the floor.
  constexpr std::uint64_t kDeepWorkFactor = 4;
  constexpr std::uint64_t kDeepWorkFloor = 100'000;
  const std::uint64_t caller_limit = engine.work_limit;
  // The work is counted (with no bound of our own) so that a deeper run can be bounded by it.
  if (caller_limit == 0) engine.work_limit = std::numeric_limits<std::uint64_t>::max();
  engine.stop_at_first_cut = true;
  const HyperOutcome outcome = engine.run(kCap, deadline);
  engine.stop_at_first_cut = false;
  const std::uint64_t spent = engine.work_spent();
  engine.work_limit = caller_limit;
  const HyperStats stats = engine.stats();
  // The cap stopped it: a model of many nodes needs a choice on each of them,
  // more than the cap allows, so it runs again without the cap. A cut before
  // any branch closed ends the capped run at once (stop_at_first_cut): going
  // on to the cut choices' other disjuncts took roberts-family's capped run
  // longer than the whole deeper run. After closed branches the search goes
  // on past a cut to the other disjuncts, which may close too, so closed
  // branches do not show that the search thrashes; they bound the
  // deeper run to a few times the capped run's work, so that one that does
  // thrash stops there instead of at the deadline.
  if (outcome != HyperOutcome::Stalled || !stats.cap_cut || expired(deadline)) return outcome;
  // Trees grown with blocking held off stopped it as well: a deeper run grows
  // them again, in every branch it tries, until the same bound stops it. So
  // with the entries held.
  if (engine.held_off_bound_stopped() || engine.entry_bound_stopped()) return outcome;
  engine = build_kb_engine(set);
  if (!extra.empty()) engine.set_extra_clauses(extra);
  engine.work_limit = caller_limit;
  if (stats.closed_branches != 0) {
    const std::uint64_t deep =
        std::max(kDeepWorkFloor, std::min(spent, std::numeric_limits<std::uint64_t>::max() / kDeepWorkFactor) * kDeepWorkFactor);
    engine.work_limit = caller_limit == 0 ? deep : std::min(caller_limit, deep);
  }
  return engine.run(kIndividualsDepth, deadline);
}

HyperOutcome run_probe_rounds(const HyperClauseSet& set, const std::vector<DlClause>& extra, Deadline deadline,
                              const std::function<HyperEngine(bool individuals)>& fresh_engine, HyperEngine& engine) {
  HyperOutcome outcome = HyperOutcome::Stalled;
  // Each round gets the caller's work bound; a copy counts on from its model's work.
  const std::uint64_t work = engine.work_limit;
  for (const bool individuals : {false, true}) {
    std::optional<HyperEngine> copy;
    if (individuals) copy = engine_from_individuals_model(set, extra, deadline);
    // The copy leaves out what the caller's run leaves out.
    if (copy) {
      copy->lazy_disjunctions = engine.lazy_disjunctions;
      copy->lazy_at_root = engine.lazy_at_root;
    }
    if (copy) {
      const std::uint64_t spent = copy->work_spent();
      copy->work_limit = work == 0 ? 0 : spent + std::min(work, kU64Max - spent);
      engine = std::move(*copy);
    } else if (individuals) {
      engine = fresh_engine(true);
    }
    outcome = engine.run(256, deadline);
    if (copy && outcome == HyperOutcome::Unsat && engine.clash_rests_on_start()) {
      engine = fresh_engine(true);
      outcome = engine.run(256, deadline);
    }
    if (outcome != HyperOutcome::Sat || model_covers_with_parts(set, engine, deadline)) break;
  }
  return outcome;
}

}  // namespace kelmon::reasoner
