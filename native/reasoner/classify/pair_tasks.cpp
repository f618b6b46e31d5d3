/*
 * Runs the pair tests of classification on parallel workers. search_one walks one row's candidate
 * subsumers down the forest from its roots, in waves. It decides each candidate by saturation, by
 * forest links already known, by the row's label, or by verify_pair. subsumer_search_task runs
 * that walk for a batch of rows and stops at the first error. superclass_sweep_task and
 * pair_list_task send pairs through sweep_pair, and verify_ahead_task asks label-supported pairs
 * early. Each worker item writes only its own result or stats slot, and these are merged after the
 * loop.
 */
#include "reasoner/classify/pair_tasks.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include <oneapi/tbb/task_arena.h>

#include "common/invariant.h"
#include "reasoner/kernel/runtime/parallel_loop.h"

namespace kelmon::reasoner {

namespace {

// Undecided pairs store rows as u32, so a row above UINT32_MAX fails the invariant rather than
// being truncated.
std::uint32_t row_u32(std::uint64_t row) {
  invariant(row <= UINT32_MAX, "class index fits in u32");
  return static_cast<std::uint32_t>(row);
}

// Counts one timed-out pair; (r, r) is recorded when a whole row was left unsearched.
void record_row_undecided(ClassifyStats& stats, std::uint64_t r, std::uint64_t c) {
  stats.timed_out_pairs += 1;
  stats.undecided_pairs.emplace_back(row_u32(r), row_u32(c));
}

// Every row reachable from r over parents (r excluded unless on a cycle).
std::vector<bool> known_above(std::uint64_t r, const RowLists& parents) {
  // Iterative DFS; the seen check on pop and on push expands each row once, even when many paths
  // reach it.
  std::vector<bool> seen(parents.size(), false);
  std::vector<std::uint64_t> stack(parents[r].begin(), parents[r].end());
  while (!stack.empty()) {
    std::uint64_t x = stack.back();
    stack.pop_back();
    if (seen[x]) continue;
    seen[x] = true;
    for (std::uint64_t y : parents[x])
      if (!seen[y]) stack.push_back(y);
  }
  return seen;
}

// Accept makes the search descend into the candidate's children, and Reject prunes them.
enum class Step : std::uint8_t { Accept, Reject };

Result<Step> test_candidate(const ClassifyContext& ctx, std::uint64_t r, ClassId s, ClassId d, ClassifyStats& stats) {
  const ClassLabel* label = r < ctx.labels.size() ? &ctx.labels[r] : nullptr;
  bool hint = true;
  // An Unsat label means r is unsatisfiable, so every candidate holds and none is tested.
  if (label != nullptr && std::holds_alternative<LabelUnsat>(*label)) return Step::Accept;
  if (const auto* sat = label ? std::get_if<LabelSat>(label) : nullptr) {
    // A label holding d supports the pair without proving it: only label_entails accepts it at
    // once, otherwise verify_pair runs with the hint on.
    if (sat->label.contains(d.v)) {
      stats.label_supported += 1;
      if (label_entails(*label, d.v)) return Step::Accept;
    } else if (!ctx.verify_refutations) {
      stats.label_refuted += 1;
      return Step::Reject;
    } else {
      stats.label_refutation_verified += 1;
      hint = false;
    }
  } else {
    stats.label_missing += 1;
  }
  auto verdict = verify_pair(ctx, PairBound::Pair, s, d, hint, stats);
  if (!verdict) return std::unexpected(std::move(verdict.error()));
  // Undecided counts as Reject, so an unproved candidate is neither linked nor descended through.
  return *verdict == PairVerdict::Subsumed ? Step::Accept : Step::Reject;
}

Result<SearchResult> search_one(const ClassifyContext& ctx, const PairForest& forest, std::uint64_t r,
                                const std::vector<std::uint32_t>* tier_of) {
  const ReportableClasses& rep = ctx.reportable;
  const sat::SubsumerTable& saturation = ctx.saturation.subsumers;
  const Deadline deadline = ctx.bounds.deadline;
  const ClassId s = rep.ids[r];
  SearchResult out;
  out.row = r;
  // Expired before starting: the row returns with no direct subsumers and an (r, r) undecided
  // entry.
  if (expired(deadline)) {
    record_row_undecided(out.stats, r, r);
    return out;
  }
  const std::size_t n = rep.ids.size();
  std::vector<bool> known;
  // Only the second search passes tier_of; rows already above r in the finished forest are then
  // accepted without a test.
  if (tier_of != nullptr) known = known_above(r, forest.parents);
  std::vector<std::uint64_t> worklist(forest.roots.begin(), forest.roots.end());
  std::vector<bool> visited(n, false);
  std::vector<std::uint64_t> found;
  std::vector<std::uint64_t> wave;
  std::vector<Step> steps;
  std::vector<std::size_t> tests;
  // The search goes down in waves: every row the worklist holds is decided
  // before the children of the accepted ones are looked at. A row is tested
  // exactly when an accepted row (or a root) leads to it, whatever the order,
  // so the tests of one wave can run side by side on workers left idle by the
  // other rows of the batch.
  while (!worklist.empty()) {
    wave.clear();
    while (!worklist.empty()) {
      const std::uint64_t c = worklist.back();
      worklist.pop_back();
      // A row reached through several accepted parents is tested only once.
      if (visited[c]) continue;
      visited[c] = true;
      // The row itself holds trivially; the rows below it may still be
      // equivalent to it, so the search goes on through its children.
      if (c == r) {
        for (std::uint64_t child : forest.children[c])
          if (!visited[child]) worklist.push_back(child);
        continue;
      }
      wave.push_back(c);
    }
    // Nothing new was reached, so the search is done.
    if (wave.empty()) break;
    if (expired(deadline)) {
      // The rows found in earlier waves are kept; only the first row of the pending wave is
      // recorded as undecided.
      record_row_undecided(out.stats, r, wave.front());
      break;
    }
    steps.assign(wave.size(), Step::Reject);
    tests.clear();
    for (std::size_t k = 0; k < wave.size(); ++k) {
      const std::uint64_t c = wave[k];
      if (saturation.contains(s.v, rep.ids[c].v)) {
        out.stats.el_accepted += 1;
        steps[k] = Step::Accept;
      } else if (tier_of != nullptr && known[c]) {
        steps[k] = Step::Accept;
      } else if (tier_of == nullptr || (*tier_of)[c] >= (*tier_of)[r]) {
        tests.push_back(k);
      }  // else visible to the first search, which decided it
    }
    bool cut = false;
    // A lone test runs inline, with no parallel overhead.
    if (tests.size() == 1) {
      const std::uint64_t c = wave[tests[0]];
      auto tested = test_candidate(ctx, r, s, rep.ids[c], out.stats);
      if (!tested) return std::unexpected(std::move(tested.error()));
      steps[tests[0]] = *tested;
    } else if (!tests.empty()) {
      std::vector<ClassifyStats> item_stats(tests.size());
      std::atomic<bool> deadline_met{false};
      FirstErrorSlot slot;
      StopFlag stop;
      // Isolated: a worker waiting here takes no other row of the batch.
      oneapi::tbb::this_task_arena::isolate([&] {
        parallel_items(tests.size(), stop, [&](std::size_t i) {
          const std::size_t k = tests[i];
          if (expired(deadline)) {
            // The exchange lets only the first worker that sees the deadline record it; the rest
            // just return.
            if (!deadline_met.exchange(true)) record_row_undecided(item_stats[i], r, wave[k]);
            return true;
          }
          auto tested = record_first_error(slot, test_candidate(ctx, r, s, rep.ids[wave[k]], item_stats[i]));
          // A failed test leaves its step at Reject; the first error reaches the caller through
          // slot.take below.
          if (!tested) return false;
          steps[k] = *tested;
          return true;
        });
      });
      // On error the per-item stats are dropped together with the result.
      if (auto error = slot.take()) return std::unexpected(std::move(*error));
      for (ClassifyStats& st : item_stats) out.stats.merge(std::move(st));
      // After a deadline the accepted rows of this wave are still kept, but no further wave
      // starts.
      cut = deadline_met.load();
    }
    for (std::size_t k = 0; k < wave.size(); ++k) {
      if (steps[k] == Step::Reject) continue;
      const std::uint64_t c = wave[k];
      for (std::uint64_t child : forest.children[c])
        if (!visited[child]) worklist.push_back(child);
      found.push_back(c);
    }
    if (cut) break;
  }
  // found holds every accepted subsumer; only those that no other found row lies strictly below
  // are kept.
  out.direct = direct_among_found(found, rep, saturation, forest.parents);
  return out;
}

}  // namespace

std::vector<std::uint64_t> direct_among_found(const std::vector<std::uint64_t>& found, const ReportableClasses& reportable,
                                              const sat::SubsumerTable& saturation, const RowLists& parents) {
  // f is below e when saturation proves f ⊑ e or the forest already lists e as a parent of f. For
  // example, with found {A, B} and A ⊑ B only, B is hidden and A stays.
  auto below = [&](std::uint64_t f, std::uint64_t e) {
    return saturation.contains(reportable.ids[f].v, reportable.ids[e].v) ||
           std::find(parents[f].begin(), parents[f].end(), e) != parents[f].end();
  };
  std::vector<std::uint64_t> out;
  for (std::uint64_t e : found) {
    // Only a row strictly below e hides it: of two equivalent rows both stay.
    bool hidden = std::any_of(found.begin(), found.end(),
                              [&](std::uint64_t f) { return f != e && below(f, e) && !below(e, f); });
    if (!hidden) out.push_back(e);
  }
  return out;
}

Result<std::vector<SearchResult>> subsumer_search_task(const ClassifyContext& ctx, const PairForest& forest,
                                                       const std::vector<std::uint64_t>& batch,
                                                       const std::vector<std::uint32_t>* tier_of) {
  // Results go into slots by batch index, so the output keeps the batch order whatever order the
  // workers finish in.
  std::vector<std::optional<SearchResult>> slots(batch.size());
  StopFlag stop;
  auto error = parallel_first_error(
      batch.size(), stop, [&](std::size_t i) { return search_one(ctx, forest, batch[i], tier_of); },
      [&](std::size_t i, SearchResult&& v) { slots[i] = std::move(v); });
  if (error) return std::unexpected(std::move(*error));
  std::vector<SearchResult> out;
  out.reserve(batch.size());
  // With no error, every slot was filled, which the dereference relies on.
  for (auto& v : slots) out.push_back(std::move(*v));
  return out;
}

namespace {

// One pair as the sweeps ask it; when the bounds say so, an Undecided answer
// of the bounded first try is asked again without a stage bound, and only the
// counts of the answer kept are reported.
bool sweep_pair(const ClassifyContext& ctx, std::uint64_t r, std::uint64_t c, bool hint, ClassifyStats& stats) {
  const ClassId sub = ctx.reportable.ids[r], sup = ctx.reportable.ids[c];
  ClassifyStats first;
  auto verdict = verify_pair(ctx, PairBound::Sweep, sub, sup, hint, first);
  // The retry starts from fresh stats, so only the counts of the answer kept are merged.
  if (ctx.bounds.retry_unbounded && (!verdict || *verdict == PairVerdict::Undecided)) {
    first = ClassifyStats();
    verdict = verify_pair(ctx, PairBound::Unbounded, sub, sup, hint, first);
  }
  // An error is not passed on: it counts as a timed-out undecided pair and as not subsumed.
  if (!verdict) {
    first.timed_out_pairs += 1;
    first.undecided_pairs.emplace_back(row_u32(r), row_u32(c));
  }
  stats.merge(std::move(first));
  return verdict && *verdict == PairVerdict::Subsumed;
}

}  // namespace

std::vector<SweepResult> superclass_sweep_task(const ClassifyContext& ctx, const std::vector<std::uint64_t>& rows,
                                               ClassId candidate) {
  const auto& row_of = ctx.reportable.row_of;
  invariant(candidate.v < row_of.size() && row_of[candidate.v].has_value(), "index in range");
  const std::uint64_t c = *row_of[candidate.v];
  // Most rows are settled by their labels; only the rest go to the workers,
  // so that a sweep over every row costs no task and no stats per row.
  std::vector<SweepResult> out;
  std::vector<std::pair<std::uint64_t, bool>> tests;  // row, label hint
  for (std::uint64_t r : rows) {
    const ClassLabel* label = r < ctx.labels.size() ? &ctx.labels[r] : nullptr;
    const auto* sat = label ? std::get_if<LabelSat>(label) : nullptr;
    // defined_sweep sends every row to verify_pair without the label hint.
    if (ctx.options.defined_sweep) {
      tests.emplace_back(r, false);
    } else if (label != nullptr && std::holds_alternative<LabelUnsat>(*label)) {
      out.push_back({r, true, {}});
    } else if (sat == nullptr) {
      tests.emplace_back(r, true);
    } else if (!sat->label.contains(candidate.v)) {
      // A row whose label lacks the candidate is dropped, giving no result at all, unless
      // refutations are verified.
      if (ctx.verify_refutations) tests.emplace_back(r, false);
    } else if (label_entails(*label, candidate.v)) {
      out.push_back({r, true, {}});
    } else {
      tests.emplace_back(r, true);
    }
  }
  // Label-settled results come first; each test then owns slot first + i, sized before the loop so
  // that workers write distinct slots.
  const std::size_t first = out.size();
  out.resize(first + tests.size());
  StopFlag stop;
  parallel_items(tests.size(), stop, [&](std::size_t i) {
    const auto [r, hint] = tests[i];
    SweepResult& res = out[first + i];
    res.row = r;
    res.subsumed = sweep_pair(ctx, r, c, hint, res.stats);
    return true;
  });
  return out;
}

std::vector<PairResult> pair_list_task(const ClassifyContext& ctx,
                                       const std::vector<std::pair<std::uint64_t, std::uint64_t>>& pairs) {
  std::vector<PairResult> out(pairs.size());
  StopFlag stop;
  parallel_items(pairs.size(), stop, [&](std::size_t i) {
    auto [a, b] = pairs[i];
    invariant(a < ctx.rows() && b < ctx.rows(), "index in range");
    out[i].sub = a;
    out[i].sup = b;
    // Pairs here come from labels that hold the candidate, so the hint is always on.
    out[i].subsumed = sweep_pair(ctx, a, b, true, out[i].stats);
    return true;
  });
  return out;
}

ClassifyStats verify_ahead_task(const ClassifyContext& ctx,
                                const std::vector<std::pair<std::uint64_t, std::uint64_t>>& pairs) {
  invariant(ctx.memo != nullptr, "verify ahead needs a memo");
  std::vector<std::optional<ClassifyStats>> kept(pairs.size());
  StopFlag stop;
  parallel_items(pairs.size(), stop, [&](std::size_t i) {
    // Items reached after the deadline are skipped and report no stats.
    if (expired(ctx.bounds.deadline)) return true;
    auto [a, b] = pairs[i];
    invariant(a < ctx.rows() && b < ctx.rows(), "index in range");
    ClassifyStats stats;
    auto verdict = verify_pair(ctx, PairBound::Pair, ctx.reportable.ids[a], ctx.reportable.ids[b], true, stats);
    // Only definite answers keep their stats; Undecided and failed asks contribute nothing.
    if (verdict && *verdict != PairVerdict::Undecided) kept[i] = std::move(stats);
    return true;
  });
  ClassifyStats out;
  for (auto& s : kept)
    if (s) out.merge(std::move(*s));
  return out;
}

}  // namespace kelmon::reasoner
