#include "reasoner/classify/classify_driver.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/interrupt.h"
#include "common/invariant.h"
#include "core/convert/convert.h"
#include "reasoner/classify/class_unsat_test.h"
#include "reasoner/classify/classify_context.h"
#include "reasoner/classify/consistency_probe.h"
#include "reasoner/classify/facts_model_labels.h"
#include "reasoner/classify/inconsistency_precheck.h"
#include "reasoner/classify/kernel_queries.h"
#include "reasoner/classify/label_cache.h"
#include "reasoner/classify/pair_phases.h"
#include "reasoner/classify/precheck.h"
#include "reasoner/classify/resident_memory.h"
#include "reasoner/classify/stage_runner.h"
#include "reasoner/kernel/abox/abox_check.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/runtime/parallel_loop.h"
#include "reasoner/kernel/runtime/worker_pool.h"
#include "reasoner/kernel/tableau_test.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

namespace {

std::uint64_t minus(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// A saturation cut short is kept only when it already says something about
// the reportable classes; an empty partial closure is recomputed instead.
bool partial_saturation_informative(const ReportableClasses& reportable, const sat::ElResult& saturation) {
  for (std::uint64_t r = 0; r < reportable.ids.size(); ++r) {
    const ClassId c = reportable.ids[r];
    if (saturation.unsat.test(c.v)) return true;
    for (std::uint32_t id : saturation.subsumers.row_sorted(c.v))
      if (id != c.v && id < reportable.row_of.size() && reportable.row_of[id]) return true;
  }
  return false;
}

void report_clash(const AboxClash& clash, bool trace) {
  if (trace) std::fprintf(stderr, "abox_check: inconsistent \u2014 %s\n", debug_text(clash).c_str());
}

Classification inconsistent_result(const ClassifyContext& ctx) {
  return inconsistent_classification(ctx.reportable.iris, ctx.row_by_iri, ctx.profile.fragment(), ctx.options.dense_max);
}

// An answer settled before the full classification: only saturation and
// the pre-check spent time on it.
Classification early_answer(const ClassifyContext& ctx, std::uint64_t saturation_ms, Classification result,
                            std::uint64_t precheck_ms) {
  ClassifyStats& stats = result.stats_mut();
  stats.saturation_ms = saturation_ms;
  stats.precheck_ms = precheck_ms;
  stats.saturation_cut = ctx.saturation_cut ? 1 : 0;
  stats.other_ms = minus(minus(elapsed_ms(ctx.start), stats.saturation_ms), precheck_ms);
  return result;
}

// The saturation, cut by the deadline when preparation counts against it;
// whether it was cut.
bool saturate(ClassifyContext& ctx) {
  const Deadline deadline = ctx.bounds.deadline;
  const sat::SaturationOptions& options = ctx.profile.options().saturation;
  const bool cutting = deadline && ctx.options.prep_deadline && !expired(deadline);
  if (cutting) ctx.prep_deadline = deadline;
  if (!options.proof) {
    // The clause set reads the links of this very run rather than saturating again.
    auto [run, cut] = sat::el_saturate_links_with_deadline(ctx.ir, cutting ? deadline : Deadline{}, options);
    ctx.saturation = std::move(run.result);
    ctx.saturation_links = std::move(static_cast<sat::ElLinks&>(run));
    // Without a deadline the run stops only at the memory budget, which the
    // caller reads from budget_cut, as after el_saturate_within_budget.
    return cutting && cut;
  }
  if (cutting) {
    bool cut = false;
    std::tie(ctx.saturation, cut) = sat::el_saturate_with_deadline(ctx.ir, deadline, options);
    return cut;
  }
  ctx.saturation = sat::el_saturate_within_budget(ctx.ir, options);
  return false;
}

// The prepared reasoner; false when the deadline aborted the preparation.
Result<bool> prepare(ClassifyContext& ctx) {
  auto outcome = from_internal_with_deadline(InternalOntology(ctx.ir), ctx.profile, ctx.prep_deadline, ctx.saturation,
                                             HyperBuild::Now, std::move(ctx.saturation_links));
  ctx.saturation_links.reset();
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  if (outcome->aborted()) return false;
  ctx.prepared = std::move(outcome->reasoner);
  return true;
}

// Every tableau test that carries the facts starts from one model of them,
// searched once: it may take the time of many tests.
void grant_abox_base(const ClassifyContext& ctx) {
  grant_abox_base_time(ctx.reasoner(), ctx.bounds.abox_base_grant, ctx.bounds.deadline);
}

// The individuals' model, which the class and pair tests that carry the
// individuals start from, is searched once before them under its own work
// bound. Searched by the first test that needed it, it ran under that test's
// clock, and on a busy machine it was cut and those tests left undecided.
// Whether it is wanted, and found trusted (a model of the ontology),
// untrusted, or not at all.
enum class IndividualsModel : std::uint8_t { NotWanted, Trusted, Untrusted, Missing };
IndividualsModel build_individuals_model(const ClassifyContext& ctx) {
  const HyperClauseSet* set = ctx.reasoner().hyper_set();
  if (set == nullptr || !individuals_model_wanted(*set)) return IndividualsModel::NotWanted;
  const std::shared_ptr<const HyperEngine> model = individuals_model(*set, ctx.bounds.deadline);
  if (model == nullptr) return IndividualsModel::Missing;
  return model_trusted(*set, *model) ? IndividualsModel::Trusted : IndividualsModel::Untrusted;
}

// Rows below an unsatisfiable class in the saturation are unsatisfiable too.
void close_unsat_rows(ClassifyContext& ctx) {
  tsl::robin_set<std::uint64_t>& unsat_rows = ctx.unsat_rows;
  const ReportableClasses& reportable = ctx.reportable;
  if (unsat_rows.empty()) return;
  std::vector<std::uint64_t> added;
  for (std::uint64_t r = 0; r < reportable.ids.size(); ++r) {
    if (unsat_rows.contains(r)) continue;
    for (std::uint32_t id : ctx.saturation.subsumers.row_sorted(reportable.ids[r].v)) {
      if (id < reportable.row_of.size() && reportable.row_of[id] && unsat_rows.contains(*reportable.row_of[id])) {
        added.push_back(r);
        break;
      }
    }
  }
  unsat_rows.insert(added.begin(), added.end());
}

// The unsatisfiable rows: each class from the saturation, a trusted label or
// one bounded test. A one-element model in which every class holds says that
// no class is unsatisfiable and the ontology is consistent, which no test
// needs to find again.
void class_tests(ClassifyContext& ctx, bool one_point_model) {
  const std::uint64_t n = ctx.rows();
  std::vector<ClassTestResult> tests(n);
  StopFlag stop;
  parallel_items(n, stop, [&](std::size_t row) {
    tests[row] = one_point_model ? ClassTestResult{row, ClassVerdict::Satisfiable, true} : class_unsat_test(ctx, row);
    return true;
  });
  for (const ClassTestResult& t : tests) {
    (t.shortcut ? ctx.stats.class_test_shortcut : ctx.stats.class_test_tableau) += 1;
    if (t.verdict == ClassVerdict::Unsatisfiable) ctx.unsat_rows.insert(t.row);
    if (t.verdict == ClassVerdict::Undecided) ctx.mark_undecided(t.row, t.row);
    if (t.verdict == ClassVerdict::Satisfiable) ctx.class_model_found = true;
  }
  close_unsat_rows(ctx);
}

// Each satisfiable row gets itself, the rows its saturation row names and
// everything above its parents in the forest.
SubsumerStore fill_store(const ClassifyContext& ctx, const RowLists& parents) {
  const std::uint64_t n = ctx.rows();
  const ReportableClasses& reportable = ctx.reportable;
  const tsl::robin_set<std::uint64_t>& unsat_rows = ctx.unsat_rows;
  SubsumerStore store(n, ctx.options.dense_max);
  std::vector<std::uint64_t> marks(n, 0);
  std::uint64_t stamp = 0;
  std::vector<std::uint32_t> row;
  for (std::uint64_t r = 0; r < n; ++r) {
    if (unsat_rows.contains(r)) continue;
    store.insert(r, r);
    ctx.saturation.subsumers.row_into(reportable.ids[r].v, row);
    for (std::uint32_t id : row)
      if (id < reportable.row_of.size() && reportable.row_of[id] && !unsat_rows.contains(*reportable.row_of[id]))
        store.insert(r, *reportable.row_of[id]);
    ++stamp;
    std::vector<std::uint64_t> stack(parents[r].begin(), parents[r].end());
    while (!stack.empty()) {
      const std::uint64_t x = stack.back();
      stack.pop_back();
      if (marks[x] == stamp) continue;
      marks[x] = stamp;
      store.insert(r, x);
      for (std::uint64_t y : parents[x])
        if (marks[y] != stamp) stack.push_back(y);
    }
  }
  return store;
}

// The rows equivalent to owl:Thing: those the saturation put there, and each
// row above every satisfiable row whose complement the tableau refutes. The
// complement is tried against the TBox alone first (a clash there holds with
// the facts too); the facts are added only when the TBox names individuals,
// since without nominals a consistent ABox cannot force ⊤ ⊑ c. A test that
// does not end leaves the classification incomplete.
// `facts_consistent`: the asserted facts are known to have a model.
tsl::robin_set<std::uint64_t> top_rows_of(ClassifyContext& ctx, const SubsumerStore& store, bool facts_consistent) {
  const ReportableClasses& reportable = ctx.reportable;
  const tsl::robin_set<std::uint64_t>& unsat_rows = ctx.unsat_rows;
  tsl::robin_set<std::uint64_t> top = saturation_top_rows(reportable, ctx.saturation, unsat_rows);
  const std::uint64_t n = ctx.rows();
  std::vector<std::uint64_t> candidates;
  bool first = true;
  for (std::uint64_t r = 0; r < n; ++r) {
    if (unsat_rows.contains(r)) continue;
    if (first) {
      for (std::uint64_t c : store.columns(r))
        if (!top.contains(c)) candidates.push_back(c);
      first = false;
    } else {
      std::erase_if(candidates, [&](std::uint64_t c) { return !store.contains(r, c); });
    }
    if (candidates.empty()) break;
  }
  if (candidates.empty()) return top;
  // Few classes lie above all others (none or one, a root), and with the facts
  // a test redoes much of a consistency check: it gets the request's deadline,
  // not one pair's bound.
  const bool nominals = ctx.profile.tbox_mentions_nominal();
  const Deadline deadline = ctx.bounds.deadline;
  for (std::uint64_t c : candidates) {
    const ClassId cls = reportable.ids[c];
    bool names_individual = true;
    // Where nominals reach the TBox, its test alone may search long for what
    // the facts settle at once: it gets one pair's bound, and what it leaves
    // open goes to the test with the facts.
    const Deadline tbox_deadline =
        nominals ? earlier(deadline_after(Clock::now(), ctx.bounds.per_pair), deadline) : deadline;
    TableauAnswer answer = tableau_top_subsumer_test(ctx.reasoner(), cls, false, tbox_deadline, &names_individual);
    // A model of ¬c that holds no nominal shares no element with a model of
    // the facts, and the two side by side are a model of both: searching the
    // facts again with ¬c would only find it once more.
    const bool beside_facts = facts_consistent && !names_individual;
    // With the facts, the complement is asked as one fresh individual in ¬c
    // beside them: a test that carries every fact through its own search may
    // not end where a model of the facts extends at once.
    if (nominals && answer && (!answer->has_value() || (**answer && !beside_facts)))
      answer = witnessed_top_subsumer_test(ctx.profile, reportable.iris[c], deadline);
    if (!answer || !answer->has_value()) {
      ctx.mark_undecided(c, c);
    } else if (!**answer) {
      top.insert(c);
    }
  }
  return top;
}

}  // namespace

std::pair<bool, bool> prep_deadline_pending(Instant start, Clock::duration global, bool prep_deadline) {
  if (!prep_deadline) return {false, false};
  const bool pending = Clock::now() < *deadline_after(start, global);
  return {pending, !pending};
}

Classification trace_prep_deadline_expired(const ReportableClasses& reportable, const RowByIri& row_by_iri,
                                           const sat::ElResult& saturation, std::string_view phase,
                                           std::uint64_t dense_max, bool trace) {
  if (trace)
    std::fprintf(stderr, "classify: prep deadline expired in %.*s \u2014 partial EL closure returned\n",
                 static_cast<int>(phase.size()), phase.data());
  Classification result = taxonomy_from_saturation(reportable, saturation, row_by_iri, FragmentKind::General, dense_max);
  mark_cut_short(result);
  return result;
}

namespace {

// Ctrl-C: the engines stop at their next deadline check, and the phases
// after them (each may build engines over the whole ontology first) do not
// start. The caller throws the answer away.
bool stop_requested() { return interrupt_requested(); }

Classification prep_expired(const ClassifyContext& ctx, std::string_view phase) {
  return trace_prep_deadline_expired(ctx.reportable, ctx.row_by_iri, ctx.saturation, phase, ctx.options.dense_max,
                                     ctx.profile.options().trace);
}

// The classification after the pre-check, phase by phase: the prepared
// reasoner, the labels, the class tests, the consistency questions they
// raise, the pair phases, the subsumer store and the rows equal to owl:Thing.
// A pre-check that has proved inconsistency by a phase boundary ends the
// work: the caller answers inconsistent whatever this returns.
Result<Classification> classify_full(ClassifyContext& ctx, PendingPrecheck& precheck, bool unsat_only) {
  ClassifyStats& stats = ctx.stats;
  const std::uint64_t n = ctx.rows();
  stats.fragment_kind = ctx.profile.fragment();

  const Stage preparation{.ms = &ClassifyStats::prepare_ms,
                          .before = "before_prepared",
                          .after = "after_prepared",
                          .trace_rss = ctx.options.trace_rss};
  const Result<bool> prepared = run_stage(stats, preparation, [&] { return prepare(ctx); });
  if (!prepared) return std::unexpected(prepared.error());
  if (!*prepared) return prep_expired(ctx, "from_internal");
  if (stop_requested()) return prep_expired(ctx, "interrupted");
  if (precheck.proved_inconsistent()) return inconsistent_result(ctx);
  if (const auto& clash = ctx.reasoner().abox_clash()) {
    report_clash(*clash, ctx.profile.options().trace);
    return inconsistent_result(ctx);
  }
  run_stage(stats, {.on = !ctx.reasoner().tbox_only, .ms = preparation.ms}, [&] { grant_abox_base(ctx); });
  const IndividualsModel individuals = run_stage(stats, {.on = ctx.options.label_heuristic, .ms = preparation.ms},
                                                 [&] { return build_individuals_model(ctx); });
  // A trusted one is a model of the ontology, which the pre-check's run over
  // the same facts then need not look for.
  if (individuals == IndividualsModel::Trusted) precheck.settle_consistent();
  // Without it each label run carries every individual from scratch, about
  // the work of the pre-check's run each: that run's model is waited for
  // (within its own bound), and gives the labels of the classes it holds.
  // With them, the labels of a fresh element of each class the individuals
  // hold, which the label runs give otherwise: of those classes only whose
  // pairs the model's own labels and the saturation leave open.
  if (individuals == IndividualsModel::Missing)
    ctx.facts_model_labels = run_stage(stats, {.ms = preparation.ms}, [&] {
      return precheck.wait_for_model([&](const std::vector<std::vector<std::uint32_t>>& labels) {
        return classes_with_open_pairs(ctx.reportable, labels, ctx.saturation);
      });
    });
  else
    precheck.drop_model();

  run_stage(stats, {.ms = &ClassifyStats::label_ms, .after = "after_label_cache", .trace_rss = ctx.options.trace_rss},
            [&] { label_cache_phase(ctx); });
  run_stage(stats, {.on = ctx.options.dump_labels.has_value()}, [&] { dump_labels(ctx); });
  if (stop_requested()) return prep_expired(ctx, "interrupted");
  if (precheck.proved_inconsistent()) return inconsistent_result(ctx);

  const bool one_point_model = run_stage(stats, {.ms = &ClassifyStats::unsat_ms}, [&] {
    const bool holds = ctx.profile.everything_model_holds();
    class_tests(ctx, holds);
    return holds;
  });
  if (stop_requested()) return prep_expired(ctx, "interrupted");

  // Per-class tests that leave the asserted facts out cannot notice an
  // inconsistent ABox; when the pre-check could not rule one out, ask once.
  // With no named class, no per-class test can find owl:Thing unsatisfiable
  // either, so the same single question settles consistency. Asked once with
  // the request's bounds: settled, or already flagged unsettled.
  const bool untested = !one_point_model && ((ctx.profile.has_assertions() && ctx.reasoner().tbox_only) || n == 0);
  const bool consistency_asked = untested && precheck.verdict() == ConsistencyVerdict::Unknown;
  const std::optional<ConsistencyVerdict> asked = run_stage(
      stats, {.on = consistency_asked}, [&] { return std::optional(consistency_probe_within(ctx)); });
  switch (asked.value_or(ConsistencyVerdict::Consistent)) {
    case ConsistencyVerdict::Inconsistent: return inconsistent_result(ctx);
    case ConsistencyVerdict::Unknown: ctx.mark_unsettled(); break;
    case ConsistencyVerdict::Consistent: break;
  }

  std::uint64_t no_verdict = 0;
  for (const ClassLabel& l : ctx.labels) no_verdict += std::holds_alternative<LabelNoVerdict>(l) ? 1 : 0;
  const bool few_verdicts = n >= 1 && 4 * no_verdict >= n;
  const Stage early_probe{.on = !one_point_model && ctx.options.early_inconsistency_probe && few_verdicts};
  if (run_stage(stats, early_probe, [&] { return consistency_probe(ctx, true); }) == ConsistencyVerdict::Inconsistent)
    return inconsistent_result(ctx);

  if (stop_requested()) return prep_expired(ctx, "interrupted");
  if (precheck.proved_inconsistent()) return inconsistent_result(ctx);
  // The pre-check's model of the facts, if its run has ended with one: the
  // pair phases read its individuals' labels as they read a model's root.
  if (ctx.facts_model_labels.empty()) ctx.facts_model_labels = precheck.model_labels_if_ended();
  // Asked only for the unsatisfiable classes: those are settled here, and
  // the subsumers are what saturation gives.
  Result<PairForest> forest = run_stage(stats, {.on = !unsat_only}, [&] { return run_pair_phases(ctx); });
  if (!forest) return std::unexpected(std::move(forest.error()));
  if (unsat_only) forest->parents.assign(n, {});

  SubsumerStore store =
      run_stage(stats, {.ms = &ClassifyStats::store_ms}, [&] { return fill_store(ctx, forest->parents); });

  stats.profile5_classes = ctx.reasoner().profile_counts[0];
  stats.other_profile_classes = ctx.reasoner().profile_counts[1];
  std::uint64_t other = elapsed_ms(ctx.start);
  for (std::uint64_t part : {stats.saturation_ms, stats.precheck_ms, stats.prepare_ms, stats.label_ms, stats.unsat_ms,
                             stats.search_ms, stats.sweep_ms, stats.store_ms})
    other = minus(other, part);
  stats.other_ms = other;
  if (stop_requested()) return prep_expired(ctx, "interrupted");

  const std::optional<ConsistencyVerdict> probed =
      run_stage(stats, {.on = !one_point_model}, [&] { return consistency_probe(ctx, false); });
  if (probed == ConsistencyVerdict::Inconsistent) return inconsistent_result(ctx);
  bool facts_consistent = precheck.verdict() == ConsistencyVerdict::Consistent ||
                          probed == ConsistencyVerdict::Consistent ||
                          (consistency_asked && asked == ConsistencyVerdict::Consistent);
  // The probe's short bound ran out, or it did not run because no class test
  // came out unsatisfiable. Those tests need not carry the facts (the KB run
  // that would have was cut short, or its model is not trusted), so asserted
  // facts, or unsatisfiable classes that may only say that the facts clash,
  // are settled within the request's own bounds, or the answer is left
  // unsettled.
  const bool facts_open = ctx.profile.has_assertions() ||
                          (probed == ConsistencyVerdict::Unknown &&
                           !(ctx.class_model_found && !ctx.profile.tbox_mentions_nominal()));
  if (!one_point_model && !facts_consistent && !consistency_asked && facts_open) {
    switch (consistency_within_request(ctx.profile, ctx.bounds.per_pair, ctx.bounds.deadline)) {
      case ConsistencyVerdict::Inconsistent: return inconsistent_result(ctx);
      case ConsistencyVerdict::Unknown: ctx.mark_unsettled(); break;
      case ConsistencyVerdict::Consistent: facts_consistent = true; break;
    }
  }
  tsl::robin_set<std::uint64_t> top_rows = top_rows_of(ctx, store, facts_consistent);
  Classification result(std::move(store), ctx.reportable.iris, std::move(stats), ctx.row_by_iri,
                        std::move(ctx.unsat_rows));
  result.set_top_rows(std::move(top_rows));
  return result;
}

}  // namespace

Result<Classification> classify_main(const OntologyProfile& profile, const ClassifyOptions& options,
                                     Timeout per_pair_timeout, Deadline deadline, bool unsat_only) {
  const Instant start = Clock::now();
  trace_rss(options.trace_rss, "entry");
  ClassifyContext ctx(profile, options, per_pair_timeout, deadline, start);

  ctx.saturation_cut = run_stage(ctx.stats, {.ms = &ClassifyStats::saturation_ms, .after = "after_saturate", .trace_rss = options.trace_rss},
                                 [&] { return saturate(ctx); });
  const std::uint64_t saturation_ms = ctx.stats.saturation_ms;
  if (ctx.saturation_cut) {
    if (partial_saturation_informative(ctx.reportable, ctx.saturation)) return prep_expired(ctx, "saturate");
    // The cut run's links are partial: the clause set saturates on its own.
    ctx.saturation_links.reset();
    ctx.saturation = sat::el_saturate_within_budget(ctx.ir, ctx.profile.options().saturation);
  }
  if (ctx.saturation.budget_cut) return prep_expired(ctx, "memory budget");

  // Asked only for the unsatisfiable classes and consistency: a one-element
  // model in which every class holds answers both without a single test.
  if (unsat_only && profile.everything_model_holds())
    return early_answer(ctx, saturation_ms,
                        taxonomy_from_saturation(ctx.reportable, ctx.saturation, ctx.row_by_iri, profile.fragment(),
                                                 ctx.options.dense_max),
                        0);

  if (stop_requested()) return prep_expired(ctx, "interrupted");
  PrecheckOutcome pre =
      run_stage(ctx.stats, {.ms = &ClassifyStats::precheck_ms}, [&] { return classification_precheck(ctx); });
  const std::uint64_t precheck_ms = ctx.stats.precheck_ms;
  if (pre.answer) return early_answer(ctx, saturation_ms, std::move(*pre.answer), precheck_ms);
  if (stop_requested()) return prep_expired(ctx, "interrupted");

  // The pre-check's KB run goes on beside the classification.
  PendingPrecheck kb_run(pre.precheck);
  if (pre.kb_run_pending) kb_run.start(profile, ctx.options, ctx.bounds.deadline);
  auto result = classify_full(ctx, kb_run, unsat_only);
  // Whatever the classification found, a knowledge base the pre-check
  // proves inconsistent gets the inconsistent answer, as when it ran first.
  if (kb_run.verdict() == ConsistencyVerdict::Inconsistent)
    return early_answer(ctx, saturation_ms, inconsistent_result(ctx), precheck_ms + kb_run.run_ms());
  if (result) result->stats_mut().precheck_ms += kb_run.run_ms();
  return result;
}

Result<Classification> classify_internal(const InternalOntology& ir, const ClassifyOptions& options,
                                         const KernelOptions& kernel, Timeout per_pair_timeout, Deadline deadline,
                                         bool unsat_only) {
  return classify_internal(OntologyProfile(ir, kernel), options, per_pair_timeout, deadline, unsat_only);
}

Result<Classification> classify_internal(const OntologyProfile& profile, const ClassifyOptions& options,
                                         Timeout per_pair_timeout, Deadline deadline, bool unsat_only) {
  if (options.eli_report) std::fputs(profile.eli_report_line().c_str(), stderr);
  auto result = classify_main(profile, options, per_pair_timeout, deadline, unsat_only);
  if (!result) return result;
  result->stats_mut().dropped_axioms = profile.ontology().dropped;
  if (profile.options().trace) {
    const ClassifyStats& st = result->stats_ref();
    std::fprintf(stderr,
                 "classify: ms saturation %llu precheck %llu unsat %llu labels %llu search %llu sweep %llu; "
                 "hypertableau pair runs %llu, closed %llu, retries %llu, decided %llu; tableau decided %llu, undecided %llu\n",
                 static_cast<unsigned long long>(st.saturation_ms), static_cast<unsigned long long>(st.precheck_ms),
                 static_cast<unsigned long long>(st.unsat_ms), static_cast<unsigned long long>(st.label_ms),
                 static_cast<unsigned long long>(st.search_ms), static_cast<unsigned long long>(st.sweep_ms),
                 static_cast<unsigned long long>(st.hyper_pair_runs), static_cast<unsigned long long>(st.hyper_unsat),
                 static_cast<unsigned long long>(st.hyper_retries),
                 static_cast<unsigned long long>(st.hyper_retry_decided),
                 static_cast<unsigned long long>(st.tableau_decided),
                 static_cast<unsigned long long>(st.timed_out_pairs));
    const std::vector<std::string>& names = result->classes();
    for (const auto& [r, c] : result->stats_ref().undecided_pairs)
      if (r < names.size() && c < names.size())
        std::fprintf(stderr, "classify: undecided %s \u2291 %s\n", names[r].c_str(), names[c].c_str());
  }
  return result;
}

Result<Classification> run_classify(const owl::LoadedOntology& loaded, const Options& options,
                                    const ClassifyOptions& classify, std::optional<std::uint64_t> per_pair_ms,
                                    std::optional<std::uint64_t> global_ms, bool saturation_only) {
  const Timeout per_pair = timeout_from_ms(per_pair_ms);
  const Timeout global = timeout_from_ms(global_ms);
  if (saturation_only) {
    InternalOntology ir = convert_ontology(loaded.axioms, options.core);
    Classification result = classify_saturation_only(ir, classify, options.kernel);
    result.stats_mut().dropped_axioms = ir.dropped;
    result.set_fast_direct(classify.fast_direct_subsumers);
    return result;
  }
  init_global_pool();
  Instant start = Clock::now();
  InternalOntology ir = convert_ontology(loaded.axioms, options.core);
  Deadline deadline;
  bool expired_after_conversion = false;
  if (global) {
    auto [pending, expired_now] = prep_deadline_pending(start, *global, classify.prep_deadline);
    expired_after_conversion = expired_now;
    if (!pending) start = Clock::now();
    deadline = deadline_after(start, global);
  }
  auto result = classify_internal(ir, classify, options.kernel, per_pair, deadline);
  if (!result) return result;
  result->set_fast_direct(classify.fast_direct_subsumers);
  result->stats_mut().prep_deadline_expired = expired_after_conversion ? 1 : 0;
  return result;
}

}  // namespace kelmon::reasoner
