#include "reasoner/classify/verify_pair.h"

#include <array>

#include "common/invariant.h"
#include "reasoner/classify/kernel_queries.h"
#include "reasoner/classify/tableau_retry.h"
#include "reasoner/kernel/snapshot_capture.h"

namespace kelmon::reasoner {

std::size_t hyper_ms_bucket(std::uint64_t ms) {
  static constexpr std::array<std::uint64_t, 8> kUpper = {0, 1, 4, 9, 19, 49, 99, 999};
  for (std::size_t i = 0; i < kUpper.size(); ++i)
    if (ms <= kUpper[i]) return i;
  return 8;
}

namespace {

struct TailFlags {
  bool too_fast = false;
  bool counting = false;
  bool tail = false;
  bool diverged = false;
};

// The stage's deadline: the earlier of the bound's deadline and now + its timeout.
Deadline stage_deadline(const ClassifyBounds& bounds, PairBound bound) {
  switch (bound) {
    case PairBound::Pair: return test_deadline(bounds.deadline, bounds.per_pair);
    case PairBound::Sweep: return test_deadline(bounds.deadline, bounds.sweep);
    case PairBound::Unbounded: break;
  }
  return std::nullopt;
}

// The bound a pair of this kind is first run under; none for an unbounded one.
Timeout first_bound(const ClassifyBounds& bounds, PairBound bound) {
  switch (bound) {
    case PairBound::Pair: return bounds.per_pair;
    case PairBound::Sweep: return bounds.sweep;
    case PairBound::Unbounded: break;
  }
  return std::nullopt;
}

PairVerdict record_undecided(const ClassifyContext& ctx, ClassId sub, ClassId sup, ClassifyStats& stats) {
  stats.timed_out_pairs += 1;
  const auto& row_of = ctx.reportable.row_of;
  invariant(sub.v < row_of.size() && row_of[sub.v].has_value(), "undecided sub is a reportable class");
  invariant(sup.v < row_of.size() && row_of[sup.v].has_value(), "undecided sup is a reportable class");
  stats.undecided_pairs.emplace_back(*row_of[sub.v], *row_of[sup.v]);
  return PairVerdict::Undecided;
}

// With `last` false, an undecided pair is returned unrecorded: a later stage may still decide it.
Result<PairVerdict> tableau_stage(const ClassifyContext& ctx, PairBound bound, ClassId sub, ClassId sup,
                                  TailFlags flags, ClassifyStats& stats, bool last = true) {
  Deadline stage = stage_deadline(ctx.bounds, bound);
  TableauAnswer answer = tableau_pair_verify_test(ctx.reasoner(), sub, sup, stage);
  answer = run_tableau_again_if_cut(ctx.tableau_retry_allowance, ctx.bounds.deadline, first_bound(ctx.bounds, bound),
                                    std::move(answer), stage,
                                    [&](Deadline d) { return tableau_pair_verify_test(ctx.reasoner(), sub, sup, d); });
  if (!answer && !(stage && std::holds_alternative<NoVerdict>(answer.error())))
    return std::unexpected(std::move(answer.error()));
  // Only a model or a clash decides: a search cut short by its deadline or by
  // a node limit says nothing about the pair.
  if (!answer || !answer->has_value()) {
    if (!last) return PairVerdict::Undecided;
    if (flags.tail) stats.tail_timed_out += 1;
    return record_undecided(ctx, sub, sup, stats);
  }
  const PairVerdict verdict = **answer ? PairVerdict::NotSubsumed : PairVerdict::Subsumed;
  stats.tableau_decided += 1;
  const bool subsumed = verdict == PairVerdict::Subsumed;
  if (flags.too_fast && subsumed) stats.hyper_sat_overturned += 1;
  if (flags.counting && subsumed) stats.counting_sat_overturned += 1;
  if (flags.tail && !subsumed) stats.tail_refuted += 1;
  if (flags.tail && subsumed) {
    stats.tail_subsumed += 1;
    if (flags.diverged) {
      stats.diverged_tail_subsumed += 1;
    } else {
      const_cast<PreparedReasoner&>(ctx.reasoner()).stall_counters[1].fetch_add(1, std::memory_order_relaxed);
    }
  }
  return verdict;
}

DlClause concept_clause(std::vector<std::uint32_t> body, std::vector<std::uint32_t> head) {
  DlClause clause;
  for (std::uint32_t c : body) clause.body.push_back(ClauseAtom{0, c, 0, Role{}, 0, 0});
  for (std::uint32_t c : head) clause.head.push_back(ClauseAtom{0, c, 0, Role{}, 0, 0});
  return clause;
}

}  // namespace

// After 64 tails, a success rate below 1 in 512 leaves every 32nd stalled pair to the tableau.
bool stalled_pair_gets_tail(const PreparedReasoner& p, bool bounded) {
  if (!bounded) return true;
  auto& counters = const_cast<PreparedReasoner&>(p).stall_counters;
  const std::uint64_t s = counters[0].load(std::memory_order_relaxed);
  const std::uint64_t d = counters[1].load(std::memory_order_relaxed);
  if (s < 64 || d >= (std::uint64_t{1} << 55) || s <= 512 * d) return true;
  return counters[2].fetch_add(1, std::memory_order_relaxed) % 32 == 0;
}

std::vector<DlClause> class_seed_clauses(const SnapshotCapture& capture, ClassId c) {
  std::vector<DlClause> clauses = capture.clauses;
  clauses.push_back(concept_clause({capture.id_bound}, {c.v}));
  return clauses;
}

namespace {

// A snapshot test gives no engine to check a model's data values or
// individuals with, and merges no nominals, so its models count only where the
// clause set needs none of that.
bool snapshot_models_trusted(const ClassifyContext& ctx, ClassId sub, ClassId sup) {
  if (ctx.counting_classes.contains(sub) || ctx.counting_classes.contains(sup)) return false;
  const HyperClauseSet* set = ctx.reasoner().hyper_set();
  return set != nullptr && set->sat_exact && !set->key_check && !set->has_nominals;
}

// A model of sub cached once per class; a pair then costs one run of the
// refutation clause of sup on that model.
// Its engines run without the search heuristics, as they always have.
std::optional<PairVerdict> snapshot_stage(const ClassifyOptions& options, const HyperOptions& engine_options,
                                          const SnapshotCapture& cap, ClassId sub, ClassId sup, bool model_trust,
                                          ClassifyStats& stats) {
  auto& capture = const_cast<SnapshotCapture&>(cap);
  const std::uint32_t t = capture.id_bound;
  std::shared_ptr<const HyperSnapshot> snapshot;
  {
    decltype(capture.snapshot_cache)::const_accessor found;
    if (capture.snapshot_cache.find(found, sub.v)) snapshot = found->second;
  }
  if (!snapshot) {
    const Instant start = Clock::now();
    const std::vector<DlClause> clauses = class_seed_clauses(capture, sub);
    HyperEngine engine(clauses, t, engine_options);
    const HyperOutcome outcome = engine.run(256, std::nullopt);
    std::optional<HyperSnapshot> root;
    if (outcome == HyperOutcome::Sat) root = engine.snapshot_root(t);
    if (outcome != HyperOutcome::Sat || root) capture.build_us.fetch_add(elapsed_us(start), std::memory_order_relaxed);
    if (!root) {
      stats.snapshot_fallthrough += 1;
      return std::nullopt;
    }
    snapshot = std::make_shared<const HyperSnapshot>(std::move(*root));
    decltype(capture.snapshot_cache)::accessor slot;
    capture.snapshot_cache.insert(slot, sub.v);
    slot->second = snapshot;
  }
  std::shared_ptr<const std::vector<DlClause>> refutation;
  {
    decltype(capture.snapshot_aux_cache)::accessor slot;
    if (capture.snapshot_aux_cache.insert(slot, sup.v))
      slot->second = std::make_shared<const std::vector<DlClause>>(std::vector<DlClause>{concept_clause({t, sup.v}, {})});
    refutation = slot->second;
  }
  const Instant start = Clock::now();
  const std::vector<DlClause> base = class_seed_clauses(capture, sub);
  const SnapshotOutcome outcome = options.snapshot_lazy
                                      ? hyper_test_lazy(base, *snapshot, *refutation, engine_options)
                                      : hyper_test_eager(base, *snapshot, *refutation, engine_options);
  capture.test_us.fetch_add(elapsed_us(start), std::memory_order_relaxed);
  stats.snapshot_tests += 1;
  switch (outcome) {
    case SnapshotOutcome::Unsat:
      stats.snapshot_unsat += 1;
      return PairVerdict::Subsumed;
    case SnapshotOutcome::Sat:
      if (model_trust && options.trust_sat) {
        stats.snapshot_sat_trusted += 1;
        return PairVerdict::NotSubsumed;
      }
      stats.snapshot_fallthrough += 1;
      return std::nullopt;
    case SnapshotOutcome::NotRun: stats.snapshot_not_run += 1; return std::nullopt;
    case SnapshotOutcome::Stalled: break;
  }
  stats.snapshot_fallthrough += 1;
  return std::nullopt;
}

}  // namespace

namespace {

// Whether a model's refutation may settle (sub, sup) here, as verify_pair
// trusts a model of its own run. With refutations verified, only a TBox with
// disjunctions distrusts models: the ontology's fragment says so, not the
// per-pair stats, which never carry one.
bool trusts_models(const ClassifyContext& ctx, bool label_hint) {
  if (!label_hint || !ctx.options.trust_sat) return false;
  return !ctx.options.verify_refutations || ctx.profile.fragment() != FragmentKind::General;
}

// A hypertableau run its bound cut is made again under the longer retry
// bounds while the classification's allowance lasts: many such runs need
// only a little more than the bound, and the tableau the pair would go on to
// rarely decides in the same time what they leave open.
HyperVerdict run_again_if_cut(const ClassifyContext& ctx, PairBound bound, ClassId sub, ClassId sup,
                              HyperVerdict verdict, Deadline stage, std::vector<std::uint32_t>* model_root,
                              ClassifyStats& stats) {
  const Timeout given = first_bound(ctx.bounds, bound);
  if (!given || verdict != HyperVerdict::Stalled || !expired(stage)) return verdict;
  struct Run {
    HyperVerdict verdict;
    bool cut;
  };
  auto again = [&](Clock::duration retry) {
    stats.hyper_retries += 1;
    const Deadline d = test_deadline(ctx.bounds.deadline, retry);
    const HyperVerdict v = hyper_pair_verdict(ctx.reasoner(), sub, sup, d, model_root);
    return Run{v, v == HyperVerdict::Stalled && expired(d)};
  };
  const Run last = run_longer_while_cut(Run{verdict, true}, *given, ctx.bounds.pair_retries, ctx.pair_retry_allowance,
                                        ctx.bounds.deadline, again, [](const Run& run) { return run.cut; });
  if (!last.cut) stats.hyper_retry_decided += 1;
  return last.verdict;
}

Result<PairVerdict> verify_pair_run(const ClassifyContext& ctx, PairBound bound, ClassId sub, ClassId sup,
                                    bool model_trust, ClassifyStats& stats) {
  const ClassifyOptions& options = ctx.options;
  PairMemo* memo = ctx.memo.get();
  if (ctx.reasoner().options.snapshot_capture) {
    const SnapshotCapture* capture = ctx.reasoner().snapshot.get();
    if (capture == nullptr || capture->logic_profile != completion::LogicProfile::Plain) {
      stats.snapshot_fallthrough += 1;
    } else if (auto answer = snapshot_stage(options, without_search_heuristics(ctx.reasoner().options.hyper), *capture,
                                            sub, sup, model_trust && snapshot_models_trusted(ctx, sub, sup), stats)) {
      return *answer;
    }
  }

  // Where no model of the clause set counts, a run can only answer by
  // closing: the tableau goes first, and a run is made only for a pair it
  // leaves open. Runs ending in a model thrown away took most of such a
  // classification's time; the closed ones decide pairs the tableau cannot.
  const bool tableau_first = !hyper_models_may_count(ctx.reasoner());
  if (tableau_first) {
    auto first = tableau_stage(ctx, bound, sub, sup, TailFlags{}, stats, false);
    if (!first || *first != PairVerdict::Undecided) return first;
  }
  const Instant start = Clock::now();
  const Deadline stage = stage_deadline(ctx.bounds, bound);
  std::vector<std::uint32_t> model_root;
  std::vector<std::uint32_t>* root = memo ? &model_root : nullptr;
  const HyperVerdict verdict =
      run_again_if_cut(ctx, bound, sub, sup, hyper_pair_verdict(ctx.reasoner(), sub, sup, stage, root), stage, root, stats);
  const std::uint64_t ms = elapsed_ms(start);
  if (ctx.reasoner().hyper_set() != nullptr) stats.hyper_pair_runs += 1;
  stats.hyper_runs_by_class[sub.v] += 1;
  stats.hyper_ms_histogram[hyper_ms_bucket(ms)] += 1;

  // The tableau has had its turn: only a closed run adds anything.
  if (tableau_first && verdict != HyperVerdict::Closed) return record_undecided(ctx, sub, sup, stats);
  TailFlags flags;
  switch (verdict) {
    case HyperVerdict::Closed:
      stats.hyper_unsat += 1;
      return PairVerdict::Subsumed;
    case HyperVerdict::Model: {
      if (!model_trust || !options.trust_sat) break;
      if (ctx.counting_classes.contains(sub) || ctx.counting_classes.contains(sup)) {
        flags.counting = true;
        break;
      }
      const std::uint64_t min_ms = options.trust_sat_min_ms;
      if (min_ms == 0 || min_ms <= ms) {
        stats.hyper_sat_trusted += 1;
        if (memo != nullptr && ctx.counting_classes.empty()) memo->add_model(std::move(model_root));
        return PairVerdict::NotSubsumed;
      }
      stats.hyper_sat_too_fast += 1;
      flags.too_fast = true;
      break;
    }
    case HyperVerdict::Stalled:
      if (!stalled_pair_gets_tail(ctx.reasoner(), options.bound_stall_tail)) {
        stats.stall_tail_skipped += 1;
        return record_undecided(ctx, sub, sup, stats);
      }
      stats.tail_runs += 1;
      const_cast<PreparedReasoner&>(ctx.reasoner()).stall_counters[0].fetch_add(1, std::memory_order_relaxed);
      flags.tail = true;
      break;
    case HyperVerdict::Diverged:
      if (options.bound_diverged_tail) {
        stats.diverged_bounded += 1;
        return record_undecided(ctx, sub, sup, stats);
      }
      stats.tail_runs += 1;
      stats.diverged_tail_runs += 1;
      flags.tail = true;
      flags.diverged = true;
      break;
    case HyperVerdict::NotRun:
    case HyperVerdict::Untrusted:
      break;
  }
  return tableau_stage(ctx, bound, sub, sup, flags, stats);
}

}  // namespace

Result<PairVerdict> verify_pair(const ClassifyContext& ctx, PairBound bound, ClassId sub, ClassId sup,
                                bool label_hint, ClassifyStats& stats) {
  const bool model_trust = trusts_models(ctx, label_hint);
  PairMemo* memo = ctx.memo.get();
  if (memo == nullptr) return verify_pair_run(ctx, bound, sub, sup, model_trust, stats);
  if (auto known = memo->verdict(sub, sup, model_trust)) return *known;
  // Classes under a counting check do not take a model's word (see verify_pair_run).
  if (model_trust && ctx.counting_classes.empty() && memo->model_refutes(sub, sup)) {
    stats.label_refuted += 1;
    return PairVerdict::NotSubsumed;
  }
  auto verdict = verify_pair_run(ctx, bound, sub, sup, model_trust, stats);
  if (verdict) memo->record(sub, sup, *verdict, model_trust);
  return verdict;
}

}  // namespace kelmon::reasoner
