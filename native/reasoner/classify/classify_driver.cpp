#include "reasoner/classify/classify_driver.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/invariant.h"
#include "common/switches.h"
#include "core/convert/convert.h"
#include "reasoner/classify/class_unsat_test.h"
#include "reasoner/classify/consistency_probe.h"
#include "reasoner/classify/inconsistency_precheck.h"
#include "reasoner/classify/kernel_queries.h"
#include "reasoner/classify/label_cache.h"
#include "reasoner/classify/pair_phases.h"
#include "reasoner/classify/precheck.h"
#include "reasoner/classify/resident_memory.h"
#include "reasoner/kernel/abox/abox_check.h"
#include "reasoner/kernel/fragment.h"
#include "reasoner/kernel/one_point_model.h"
#include "reasoner/kernel/ontology_profile.h"
#include "reasoner/kernel/ontology_scans.h"
#include "reasoner/kernel/runtime/parallel_loop.h"
#include "reasoner/kernel/runtime/worker_pool.h"
#include "reasoner/kernel/tableau_test.h"
#include "reasoner/kernel/tracing.h"

namespace kelmon::reasoner {

namespace {

std::uint64_t minus(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

constexpr Clock::duration kAboxBaseGrantFloor = std::chrono::seconds(2);
constexpr int kAboxBaseGrantTests = 20;

sat::ElResult saturate_fully(const InternalOntology& ir) {
  return sat::el_saturate_from_env(ir);
}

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

// One marker for a question the run could not settle (such as consistency):
// the result then never reads as complete.
void mark_unsettled(ClassifyStats& stats, std::uint64_t n) {
  stats.timed_out_pairs += 1;
  if (n > 0) stats.undecided_pairs.emplace_back(0, 0);
}

void report_clash(const AboxClash& clash) {
  if (tracing_on()) std::fprintf(stderr, "abox_check: inconsistent \u2014 %s\n", debug_text(clash).c_str());
}

// Rows below an unsatisfiable class in the saturation are unsatisfiable too.
void close_unsat_rows(const ReportableClasses& reportable, const sat::ElResult& saturation,
                      tsl::robin_set<std::uint64_t>& unsat_rows) {
  if (unsat_rows.empty()) return;
  std::vector<std::uint64_t> added;
  for (std::uint64_t r = 0; r < reportable.ids.size(); ++r) {
    if (unsat_rows.contains(r)) continue;
    for (std::uint32_t id : saturation.subsumers.row_sorted(reportable.ids[r].v)) {
      if (id < reportable.row_of.size() && reportable.row_of[id] && unsat_rows.contains(*reportable.row_of[id])) {
        added.push_back(r);
        break;
      }
    }
  }
  unsat_rows.insert(added.begin(), added.end());
}

// The rows equivalent to owl:Thing: those the saturation put there, and each
// row above every satisfiable row whose complement the tableau refutes. The
// complement is tried against the TBox alone first (a clash there holds with
// the facts too); the facts are added only when the TBox names individuals,
// since without nominals a consistent ABox cannot force ⊤ ⊑ c. A test that
// does not end leaves the classification incomplete.
tsl::robin_set<std::uint64_t> top_rows_of(const OntologyProfile& profile, const PreparedReasoner& prepared,
                                          const ReportableClasses& reportable, const sat::ElResult& saturation,
                                          const SubsumerStore& store, const tsl::robin_set<std::uint64_t>& unsat_rows,
                                          Deadline deadline, ClassifyStats& stats) {
  tsl::robin_set<std::uint64_t> top = saturation_top_rows(reportable, saturation, unsat_rows);
  const std::uint64_t n = reportable.ids.size();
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
  const bool nominals = profile.tbox_mentions_nominal();
  for (std::uint64_t c : candidates) {
    const ClassId cls = reportable.ids[c];
    TableauAnswer answer = tableau_top_subsumer_test(prepared, cls, false, deadline);
    if (nominals && answer && answer->has_value() && **answer)
      answer = tableau_top_subsumer_test(prepared, cls, true, deadline);
    if (!answer || !answer->has_value()) {
      stats.timed_out_pairs += 1;
      stats.undecided_pairs.emplace_back(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(c));
    } else if (!**answer) {
      top.insert(c);
    }
  }
  return top;
}

}  // namespace

std::pair<bool, bool> prep_deadline_pending(Instant start, Clock::duration global) {
  if (!switch_flag(SwitchId::PrepDeadline)) return {false, false};
  const bool pending = Clock::now() < *deadline_after(start, global);
  return {pending, !pending};
}

Classification trace_prep_deadline_expired(const ReportableClasses& reportable, const RowByIri& row_by_iri,
                                           const sat::ElResult& saturation, std::string_view phase) {
  if (tracing_on())
    std::fprintf(stderr, "classify: prep deadline expired in %.*s \u2014 partial EL closure returned\n",
                 static_cast<int>(phase.size()), phase.data());
  Classification result = taxonomy_from_saturation(reportable, saturation, row_by_iri, FragmentKind::General);
  ClassifyStats& stats = result.stats_mut();
  stats.partial_result = 1;
  mark_unsettled(stats, reportable.ids.size());
  return result;
}

namespace {

struct FullInput {
  const OntologyProfile& profile;
  const ReportableClasses& reportable;
  const RowByIri& row_by_iri;
  const sat::ElResult& saturation;
  Timeout per_pair_timeout;
  Deadline deadline;
  Deadline prep_deadline;
  Instant start;
  std::uint64_t saturation_ms;
  std::uint64_t precheck_ms;
  bool unsat_only = false;
};

// The classification after the pre-check: prepared reasoner, labels, per-class
// tests, pair phases and the subsumer store.
Result<Classification> classify_full(const FullInput& in, PendingPrecheck& precheck) {
  const InternalOntology& ir = in.profile.ontology();
  const ReportableClasses& reportable = in.reportable;
  const sat::ElResult& saturation = in.saturation;
  const Timeout per_pair_timeout = in.per_pair_timeout;
  const Deadline deadline = in.deadline;
  const Instant start = in.start;
  const std::uint64_t n = reportable.ids.size();
  auto inconsistent_result = [&](FragmentKind kind) {
    return inconsistent_classification(reportable.iris, in.row_by_iri, kind);
  };

  trace_rss("before_prepared");
  const Instant t_prep = Clock::now();
  auto outcome = from_internal_with_deadline(ir, in.prep_deadline, saturation);
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  if (outcome->aborted()) return trace_prep_deadline_expired(reportable, in.row_by_iri, saturation, "from_internal");
  const PreparedReasoner& prepared = *outcome->reasoner;
  trace_rss("after_prepared");
  // A pre-check that has proved inconsistency by a phase boundary ends the
  // work: the caller answers inconsistent whatever this returns.
  if (precheck.proved_inconsistent()) return inconsistent_result(in.profile.fragment());
  if (const auto& clash = prepared.abox_clash()) {
    report_clash(*clash);
    return inconsistent_result(in.profile.fragment());
  }

  // Every tableau test that carries the facts starts from one model of them,
  // searched once: it may take the time of many tests.
  if (!prepared.tbox_only) {
    Timeout grant;
    if (per_pair_timeout) grant = std::max<Clock::duration>(kAboxBaseGrantFloor, kAboxBaseGrantTests * *per_pair_timeout);
    grant_abox_base_time(prepared, grant, deadline);
  }

  ClassifyStats stats;
  stats.fragment_kind = in.profile.fragment();
  stats.saturation_ms = in.saturation_ms;
  stats.precheck_ms = in.precheck_ms;
  stats.prepare_ms = elapsed_ms(t_prep);

  const std::vector<ClassLabel> labels =
      label_cache_phase({prepared, reportable, saturation, per_pair_timeout, deadline, ir}, stats);
  trace_rss("after_label_cache");

  if (precheck.proved_inconsistent()) return inconsistent_result(stats.fragment_kind);
  const Instant t_unsat = Clock::now();
  // A one-element model in which every class holds: no class is unsatisfiable
  // and the ontology is consistent, which no test needs to find again.
  const bool one_point_model = everything_model_holds(ir);
  std::vector<ClassTestResult> tests(n);
  {
    const ClassTestEnv env{reportable, saturation, labels, prepared, deadline, per_pair_timeout};
    StopFlag stop;
    parallel_items(n, stop, [&](std::size_t row) {
      tests[row] = one_point_model ? ClassTestResult{row, ClassVerdict::Satisfiable, true} : class_unsat_test(row, env);
      return true;
    });
  }
  tsl::robin_set<std::uint64_t> unsat_rows;
  for (const ClassTestResult& t : tests) {
    (t.shortcut ? stats.class_test_shortcut : stats.class_test_tableau) += 1;
    if (t.verdict == ClassVerdict::Unsatisfiable) unsat_rows.insert(t.row);
    if (t.verdict == ClassVerdict::Undecided) {
      stats.timed_out_pairs += 1;
      const std::uint32_t r = static_cast<std::uint32_t>(t.row);
      stats.undecided_pairs.emplace_back(r, r);
    }
  }
  close_unsat_rows(reportable, saturation, unsat_rows);
  stats.unsat_ms = elapsed_ms(t_unsat);

  // Per-class tests that leave the asserted facts out cannot notice an
  // inconsistent ABox; when the pre-check could not rule one out, ask once.
  // With no named class, no per-class test can find owl:Thing unsatisfiable
  // either, so the same single question settles consistency.
  const bool untested = !one_point_model && ((in.profile.has_assertions() && prepared.tbox_only) || n == 0);
  // Asked once with the request's bounds: settled, or already flagged unsettled.
  bool consistency_asked = false;
  if (untested && precheck.verdict() == ConsistencyVerdict::Unknown) {
    consistency_asked = true;
    switch (consistency_probe_within(prepared, per_pair_timeout, deadline, stats)) {
      case ConsistencyVerdict::Inconsistent: return inconsistent_result(stats.fragment_kind);
      case ConsistencyVerdict::Unknown: mark_unsettled(stats, n); break;
      case ConsistencyVerdict::Consistent: break;
    }
  }

  std::uint64_t no_verdict = 0;
  for (const ClassLabel& l : labels) no_verdict += std::holds_alternative<LabelNoVerdict>(l) ? 1 : 0;
  if (!one_point_model && switch_flag(SwitchId::EarlyInconsistencyProbe) && n >= 1 && 4 * no_verdict >= n) {
    if (consistency_probe(ir, prepared, reportable.row_of, unsat_rows, n, stats, true) ==
        ConsistencyVerdict::Inconsistent)
      return inconsistent_result(stats.fragment_kind);
  }

  if (precheck.proved_inconsistent()) return inconsistent_result(stats.fragment_kind);
  // Asked only for the unsatisfiable classes: those are settled here, and
  // the subsumers are what saturation gives.
  const RowLists no_parents = in.unsat_only ? RowLists(n) : RowLists{};
  Result<PairPhaseOutput> phases = PairPhaseOutput{};
  if (!in.unsat_only)
    phases = run_pair_phases({ir, reportable, saturation, prepared, labels, unsat_rows, per_pair_timeout, deadline},
                             stats);
  if (!phases) return std::unexpected(std::move(phases.error()));
  const RowLists& parents = in.unsat_only ? no_parents : phases->parents;

  const Instant t_store = Clock::now();
  SubsumerStore store(n);
  std::vector<std::uint64_t> marks(n, 0);
  std::uint64_t stamp = 0;
  std::vector<std::uint32_t> row;
  for (std::uint64_t r = 0; r < n; ++r) {
    if (unsat_rows.contains(r)) continue;
    store.insert(r, r);
    saturation.subsumers.row_into(reportable.ids[r].v, row);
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
  stats.store_ms = elapsed_ms(t_store);

  stats.profile5_classes = prepared.profile_counts[0];
  stats.other_profile_classes = prepared.profile_counts[1];
  std::uint64_t other = elapsed_ms(start);
  for (std::uint64_t part : {stats.saturation_ms, stats.precheck_ms, stats.prepare_ms, stats.label_ms, stats.unsat_ms,
                             stats.search_ms, stats.sweep_ms, stats.store_ms})
    other = minus(other, part);
  stats.other_ms = other;

  const std::optional<ConsistencyVerdict> probed =
      one_point_model ? std::nullopt : consistency_probe(ir, prepared, reportable.row_of, unsat_rows, n, stats, false);
  switch (probed.value_or(ConsistencyVerdict::Consistent)) {
    case ConsistencyVerdict::Inconsistent: return inconsistent_result(stats.fragment_kind);
    case ConsistencyVerdict::Consistent: break;
    case ConsistencyVerdict::Unknown:
      // The probe's short bound ran out. The unsatisfiable classes may only say
      // that the facts clash, so unless consistency is known the request's own
      // bounds decide it, or the answer is left unsettled.
      if (consistency_asked || precheck.verdict() == ConsistencyVerdict::Consistent) break;
      switch (consistency_within_request(ir, per_pair_timeout, deadline)) {
        case ConsistencyVerdict::Inconsistent: return inconsistent_result(stats.fragment_kind);
        case ConsistencyVerdict::Unknown: mark_unsettled(stats, n); break;
        case ConsistencyVerdict::Consistent: break;
      }
      break;
  }
  tsl::robin_set<std::uint64_t> top_rows =
      top_rows_of(in.profile, prepared, reportable, saturation, store, unsat_rows, deadline, stats);
  Classification result(std::move(store), reportable.iris, std::move(stats), in.row_by_iri, std::move(unsat_rows));
  result.set_top_rows(std::move(top_rows));
  return result;
}

}  // namespace

Result<Classification> classify_main(const OntologyProfile& profile, Timeout per_pair_timeout, Deadline deadline,
                                     bool unsat_only) {
  const InternalOntology& ir = profile.ontology();
  const Instant start = Clock::now();
  trace_rss("entry");
  const ReportableClasses reportable = reportable_classes(ir.vocabulary.classes);
  const RowByIri row_by_iri = rows_by_iri(reportable);
  auto inconsistent_result = [&](FragmentKind kind) {
    return inconsistent_classification(reportable.iris, row_by_iri, kind);
  };

  if (!deadline && per_pair_timeout) {
    if (auto ms = switch_number_if_set(SwitchId::AggregateDeadlineMs); ms && *ms != 0)
      deadline = deadline_after(start, timeout_from_ms(*ms));
  }

  Deadline prep_deadline;
  bool cut = false;
  Instant t0 = Clock::now();
  sat::ElResult saturation;
  if (deadline && switch_flag(SwitchId::PrepDeadline) && !expired(deadline)) {
    prep_deadline = deadline;
    t0 = Clock::now();
    std::tie(saturation, cut) = sat::el_saturate_with_deadline(ir, deadline);
  } else {
    t0 = Clock::now();
    saturation = saturate_fully(ir);
  }
  const std::uint64_t saturation_ms = elapsed_ms(t0);
  trace_rss("after_saturate");
  if (cut) {
    if (partial_saturation_informative(reportable, saturation))
      return trace_prep_deadline_expired(reportable, row_by_iri, saturation, "saturate");
    saturation = saturate_fully(ir);
  }

  // An answer settled before the full classification: only saturation and
  // the pre-check spent time on it.
  auto early_answer = [&](Classification result, std::uint64_t precheck_ms) {
    ClassifyStats& stats = result.stats_mut();
    stats.saturation_ms = saturation_ms;
    stats.precheck_ms = precheck_ms;
    stats.saturation_cut = cut ? 1 : 0;
    stats.other_ms = minus(minus(elapsed_ms(start), saturation_ms), precheck_ms);
    return result;
  };

  // Asked only for the unsatisfiable classes and consistency: a one-element
  // model in which every class holds answers both without a single test.
  if (unsat_only && everything_model_holds(ir))
    return early_answer(taxonomy_from_saturation(reportable, saturation, row_by_iri, profile.fragment()), 0);

  const Instant t_pre = Clock::now();
  PrecheckOutcome pre = classification_precheck(profile, reportable, row_by_iri, saturation);
  const ConsistencyVerdict precheck = pre.precheck;
  if (pre.answer) return early_answer(std::move(*pre.answer), elapsed_ms(t_pre));

  PendingPrecheck kb_run(precheck);
  if (pre.kb_run_pending) kb_run.start(profile);
  const FullInput in{profile, reportable, row_by_iri, saturation, per_pair_timeout, deadline, prep_deadline, start,
                     saturation_ms, elapsed_ms(t_pre), unsat_only};
  auto result = classify_full(in, kb_run);
  // Whatever the classification found, a knowledge base the pre-check
  // proves inconsistent gets the inconsistent answer, as when it ran first.
  if (kb_run.verdict() == ConsistencyVerdict::Inconsistent)
    return early_answer(inconsistent_result(profile.fragment()), in.precheck_ms + kb_run.run_ms());
  if (result) result->stats_mut().precheck_ms += kb_run.run_ms();
  return result;
}

Result<Classification> classify_internal(const InternalOntology& ir, Timeout per_pair_timeout, Deadline deadline,
                                         bool unsat_only) {
  const OntologyProfile profile(ir);
  if (switch_flag(SwitchId::CbEliProbe)) std::fputs(profile.eli_report_line().c_str(), stderr);
  auto result = classify_main(profile, per_pair_timeout, deadline, unsat_only);
  if (!result) return result;
  result->stats_mut().dropped_axioms = ir.dropped;
  if (tracing_on()) {
    const ClassifyStats& st = result->stats_ref();
    std::fprintf(stderr,
                 "classify: ms saturation %llu precheck %llu unsat %llu labels %llu search %llu sweep %llu; "
                 "tableau decided %llu, undecided %llu\n",
                 static_cast<unsigned long long>(st.saturation_ms), static_cast<unsigned long long>(st.precheck_ms),
                 static_cast<unsigned long long>(st.unsat_ms), static_cast<unsigned long long>(st.label_ms),
                 static_cast<unsigned long long>(st.search_ms), static_cast<unsigned long long>(st.sweep_ms),
                 static_cast<unsigned long long>(st.tableau_decided),
                 static_cast<unsigned long long>(st.timed_out_pairs));
    const std::vector<std::string>& names = result->classes();
    for (const auto& [r, c] : result->stats_ref().undecided_pairs)
      if (r < names.size() && c < names.size())
        std::fprintf(stderr, "classify: undecided %s \u2291 %s\n", names[r].c_str(), names[c].c_str());
  }
  return result;
}

Result<Classification> run_classify(const owl::LoadedOntology& loaded, std::optional<std::uint64_t> per_pair_ms,
                                    std::optional<std::uint64_t> global_ms, bool saturation_only) {
  const Timeout per_pair = timeout_from_ms(per_pair_ms);
  const Timeout global = timeout_from_ms(global_ms);
  if (saturation_only) {
    InternalOntology ir = convert_ontology(loaded.axioms);
    Classification result = classify_saturation_only(ir);
    result.stats_mut().dropped_axioms = ir.dropped;
    return result;
  }
  init_global_pool();
  Instant start = Clock::now();
  InternalOntology ir = convert_ontology(loaded.axioms);
  Deadline deadline;
  bool expired_after_conversion = false;
  if (global) {
    auto [pending, expired_now] = prep_deadline_pending(start, *global);
    expired_after_conversion = expired_now;
    if (!pending) start = Clock::now();
    deadline = deadline_after(start, global);
  }
  auto result = classify_internal(ir, per_pair, deadline);
  if (!result) return result;
  result->stats_mut().prep_deadline_expired = expired_after_conversion ? 1 : 0;
  return result;
}

}  // namespace kelmon::reasoner
