/*
 * Runs bounded consistency engines over the prepared reasoner. The KB hyper engine goes first when
 * KB clauses were prepared, and the tableau test over the asserted facts runs next.
 * consistency_probe gates that run on the options, on an inconsistency already counted, on
 * timed-out pairs, on assertions, and on the share of rows found unsatisfiable. It can also answer
 * Inconsistent at once when an individual is asserted into an unsatisfiable class.
 * consistency_probe_within skips the gates and uses the request's per-pair bound and deadline.
 */
#include "reasoner/classify/consistency_probe.h"

#include <algorithm>
#include <chrono>

#include "reasoner/kernel/hyper_clause_set.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/tableau_test.h"

namespace kelmon::reasoner {

namespace {

// The KB run when prepared, then the tableau on every asserted fact, each run
// bounded by the earlier of `request` and now + `per_run`. Unknown when
// neither decides.
ConsistencyVerdict consistency_engines_within(const PreparedReasoner& prepared, Timeout per_run, Deadline request) {
  if (const std::optional<KbClauseSet>& kb_clauses = prepared.kb_clauses) {
    HyperEngine engine = build_kb_engine(*kb_clauses);
    switch (run_kb_engine(engine, *kb_clauses, test_deadline(request, per_run))) {
      case HyperOutcome::Sat:
        // A Sat run whose model is not trusted proves nothing, so control falls through to the
        // tableau test.
        if (model_trusted(*kb_clauses, engine)) return ConsistencyVerdict::Consistent;
        break;
      case HyperOutcome::Unsat: return ConsistencyVerdict::Inconsistent;
      case HyperOutcome::Stalled: break;
    }
  }
  TestAnswer test = run_tableau_test(prepared, prepared.abox, {}, {}, test_deadline(request, per_run));
  // Both an error and a run that ended without an answer count as undecided.
  if (!test || !*test) return ConsistencyVerdict::Unknown;  // an error only means undecided here
  return **test ? ConsistencyVerdict::Consistent : ConsistencyVerdict::Inconsistent;
}

}  // namespace

std::optional<ConsistencyVerdict> consistency_probe(ClassifyContext& ctx, bool early) {
  const ClassifyOptions& options = ctx.options;
  ClassifyStats& stats = ctx.stats;
  const tsl::robin_set<std::uint64_t>& unsat_rows = ctx.unsat_rows;
  const auto& row_of = ctx.reportable.row_of;
  const std::uint64_t n = ctx.rows();
  if (!options.consistency_probe || stats.inconsistent != 0) return std::nullopt;
  bool has_abox = false;
  // With timed-out pairs and assertions present, the probe may run even without unsatisfiable rows
  // or `early`.
  if (options.probe_on_incomplete && stats.timed_out_pairs != 0) {
    has_abox = ctx.profile.has_assertions();
    if (unsat_rows.empty() && !early && !has_abox) return std::nullopt;
  } else if (unsat_rows.empty() && !early) {
    return std::nullopt;
  }
  if (!unsat_rows.empty()) {
    // An individual asserted into a class found unsatisfiable.
    for (const Axiom& axiom : ctx.ir.axioms) {
      const auto* a = std::get_if<ClassAssertion>(&axiom);
      if (a == nullptr) continue;
      const auto* c = std::get_if<Atomic>(&ctx.ir.concepts.get(a->concept_id));
      // Skips non-atomic concepts and classes that have no reportable row.
      if (c == nullptr || c->cls.v >= row_of.size() || !row_of[c->cls.v]) continue;
      if (unsat_rows.contains(*row_of[c->cls.v])) return ConsistencyVerdict::Inconsistent;
    }
  }
  if (!early && !has_abox) {
    // Worked example: with probe_min_frac_permille 50 and n 100, the threshold is 5000, so 4
    // unsatisfiable rows (4000) skip the probe and 5 rows (5000) run it. The max with 1 keeps the
    // threshold nonzero when n is 0.
    const std::uint64_t share = static_cast<std::uint64_t>(unsat_rows.size()) * 1000;
    if (share < options.probe_min_frac_permille * std::max<std::uint64_t>(n, 1)) return std::nullopt;
  }
  stats.probe_ran = 1;
  // A null request deadline leaves each run bounded only by the probe's own bound.
  return consistency_engines_within(ctx.reasoner(), ctx.bounds.consistency_probe, std::nullopt);
}

ConsistencyVerdict consistency_probe_within(ClassifyContext& ctx) {
  ctx.stats.probe_ran = 1;
  return consistency_engines_within(ctx.reasoner(), ctx.bounds.per_pair, ctx.bounds.deadline);
}

}  // namespace kelmon::reasoner
