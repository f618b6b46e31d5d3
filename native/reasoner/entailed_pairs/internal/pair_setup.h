// The steps every pair service takes before its tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "owl/loaded_ontology.h"
#include "reasoner/individuals/service_options.h"
#include "reasoner/kernel/abox/abox_saturation.h"
#include "reasoner/kernel/options.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "reasoner/kernel/runtime/parallel_loop.h"
#include "reasoner/kernel/runtime/worker_pool.h"
#include "reasoner/entailed_pairs/pair_services.h"

namespace kelmon::reasoner {

struct GatedOntology {
  InternalOntology ir;
  AboxSaturation saturation;
  ServiceOptions services;  // the call's
};

// Converts and saturates the asserted facts under the call's options; Inconsistent on a clash.
Result<GatedOntology> convert_and_gate(const owl::LoadedOntology& loaded, const Options& options,
                                       const ServiceOptions& services);

// The prepared reasoner of `ir`, which `profile` (the call's) describes,
// without a deadline or an earlier saturation; tests that carry the facts may
// spend the time of many tests (never past `service`) on one model of them to
// start from.
Result<std::unique_ptr<PreparedReasoner>> prepare_for_pair_tests(InternalOntology&& ir, const OntologyProfile& profile,
                                                                  Deadline service, const PairBounds& bounds);

// The call's deadline under `bounds`, counted from now (taken when the call starts).
Deadline pair_service_deadline(const PairBounds& bounds);

// One test's deadline: now + the per-pair timeout, never past the call's.
Deadline pair_test_deadline(Deadline service, const PairBounds& bounds);

// The longer bounds a pair test left undecided is given again, as
// classification retries a label run cut short: each a multiple of the
// per-pair bound (capped), all within the call's deadline.
std::vector<Clock::duration> pair_retry_bounds(const PairBounds& bounds);

// Every pair i < j of the candidates, (id, IRI) each: a pair `told(a, b)`
// settles is kept at once, one `apart(a, b)` settles the other way is left out
// without a test; otherwise `test(a, b, deadline)` runs, true keeps
// it and undecided (or left untested once `service` has passed) makes the
// answer incomplete. A test left undecided is run again under each of
// pair_retry_bounds while the call has time. Kept pairs are (smaller IRI,
// larger IRI), sorted, without duplicates. The first error ends the loop.
//
// Tests run on the worker pool. Pairs are handed out in order from one
// cursor, and told and apart are asked as a pair is handed out (never two at
// once), so what earlier tests found still spares later pairs their test;
// test must be safe to call from several workers at once. `trace` prints the
// tests and the undecided pairs on standard error.
template <class Id, class Told, class Apart, class Test>
Result<void> decide_pairs(const std::vector<std::pair<Id, std::string_view>>& candidates, Told told, Apart apart,
                          Test test, Deadline service, const PairBounds& bounds, PairAnswer& answer, bool trace) {
  using Pair = std::pair<std::size_t, std::size_t>;
  const std::size_t n = candidates.size();
  std::mutex mutex;  // the cursors, the kept and undecided pairs and the flag
  std::vector<Pair> kept, undecided;
  bool cut = false;  // a pair left untested once the call's deadline passed
  std::size_t tests = 0;  // for the trace
  // Under the lock: whether a pair still needs a test, keeping or dropping it otherwise.
  auto needs_test = [&](const Pair& p) {
    const Id& a = candidates[p.first].first;
    const Id& b = candidates[p.second].first;
    if (told(a, b)) {
      kept.push_back(p);
      return false;
    }
    if (apart(a, b)) return false;
    if (expired(service)) {
      cut = true;
      return false;
    }
    return true;
  };
  FirstErrorSlot errors;
  StopFlag stop;
  const std::size_t workers = static_cast<std::size_t>(std::max(global_pool().max_concurrency(), 1));
  // Tests the pairs `next` hands out (under the lock) with `per_test` each.
  auto pass = [&](auto&& next, Timeout per_test) {
    oneapi::tbb::this_task_arena::isolate([&] {
      parallel_slots(workers, stop, [&](std::size_t) {
        while (!stop.is_set()) {
          std::optional<Pair> pair;
          {
            std::lock_guard lock(mutex);
            pair = next();
          }
          if (!pair) return true;
          const auto [x, y] = *pair;
          auto proven = record_first_error(
              errors, test(candidates[x].first, candidates[y].first, test_deadline(service, per_test)));
          if (!proven) return false;
          std::lock_guard lock(mutex);
          ++tests;
          if (!proven->has_value()) undecided.push_back(*pair);
          else if (**proven) kept.push_back(*pair);
        }
        return true;
      });
    });
  };
  std::size_t i = 0, j = 1;
  pass(
      [&]() -> std::optional<Pair> {
        while (i + 1 < n) {
          const Pair p{i, j};
          if (++j == n) {
            ++i;
            j = i + 1;
          }
          if (needs_test(p)) return p;
        }
        return std::nullopt;
      },
      bounds.per_pair);
  for (Clock::duration retry : pair_retry_bounds(bounds)) {
    if (undecided.empty() || expired(service) || stop.is_set()) break;
    std::vector<Pair> again = std::exchange(undecided, {});
    std::sort(again.begin(), again.end());
    std::size_t k = 0;
    pass(
        [&]() -> std::optional<Pair> {
          while (k < again.size())
            if (const Pair p = again[k++]; needs_test(p)) return p;
          return std::nullopt;
        },
        retry);
  }
  if (auto error = errors.take()) return std::unexpected(std::move(*error));
  if (trace) {
    std::fprintf(stderr, "pairs: %zu tests, %zu undecided%s\n", tests, undecided.size(),
                 cut ? ", the call's deadline passed" : "");
    for (const auto& [x, y] : undecided)
      std::fprintf(stderr, "pairs: undecided %.*s %.*s\n", static_cast<int>(candidates[x].second.size()),
                   candidates[x].second.data(), static_cast<int>(candidates[y].second.size()),
                   candidates[y].second.data());
  }
  if (cut || !undecided.empty()) answer.incomplete = true;
  for (const auto& [x, y] : kept) {
    const auto [low, high] = std::minmax(candidates[x].second, candidates[y].second);
    answer.pairs.emplace_back(std::string(low), std::string(high));
  }
  std::stable_sort(answer.pairs.begin(), answer.pairs.end());
  answer.pairs.erase(std::unique(answer.pairs.begin(), answer.pairs.end()), answer.pairs.end());
  return {};
}

}  // namespace kelmon::reasoner
