// A parallel loop over the nodes of a forest in which every node waits for its
// parent: a node is handed to the pool as soon as its parent's item returned,
// not when a whole level is done, so a few slow nodes hold back only their own
// subtrees while the other workers go on.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <optional>
#include <vector>

#include <oneapi/tbb/task_group.h>

#include "common/invariant.h"
#include "reasoner/kernel/runtime/parallel_loop.h"
#include "reasoner/kernel/runtime/worker_pool.h"

namespace kelmon::reasoner {

// Runs item(i) for every i below parent.size(), first on the calling thread
// and then on the process-wide pool (as parallel_items does), each after
// item(*parent[i]) has returned; everything item(p) wrote is visible to
// its children's items. The parent links must form a forest (no cycle). An
// exception leaving an item cancels the items not yet started and is rethrown
// here.
template <class Item>
void parallel_forest(const std::vector<std::optional<std::size_t>>& parent, Item&& item) {
  const std::size_t n = parent.size();
  if (n == 0) return;
  // The children of node i are kids[first[i] .. first[i + 1]), in index order.
  std::vector<std::size_t> first(n + 1, 0);
  for (const auto& p : parent) {
    if (!p) continue;
    invariant(*p < n, "parallel_forest: parent out of range");
    ++first[*p + 1];
  }
  for (std::size_t i = 0; i < n; ++i) first[i + 1] += first[i];
  std::vector<std::size_t> kids(first[n]);
  std::vector<std::size_t> fill(first.begin(), first.end() - 1);
  for (std::size_t i = 0; i < n; ++i)
    if (parent[i]) kids[fill[*parent[i]]++] = i;

  ExceptionSlot exceptions;
  StopFlag stop;
  std::atomic<std::size_t> done{0};
  // Runs item(i); an exception leaving it is kept and stops the loop.
  auto guarded = [&](std::size_t i) {
    try {
      item(i);
      return true;
    } catch (...) {
      exceptions.offer(std::current_exception());
      stop.set();
      return false;
    }
  };
  // The calling thread runs the ready nodes alone first (see kCallerAloneFor);
  // the nodes still ready when that time has passed go to the pool.
  std::vector<std::size_t> ready;
  for (std::size_t i = n; i-- > 0;)
    if (!parent[i]) ready.push_back(i);
  const auto alone_until = std::chrono::steady_clock::now() + kCallerAloneFor;
  while (!ready.empty() && std::chrono::steady_clock::now() < alone_until) {
    const std::size_t i = ready.back();
    ready.pop_back();
    if (!guarded(i)) break;
    done.fetch_add(1, std::memory_order_relaxed);
    for (std::size_t k = first[i + 1]; k-- > first[i];) ready.push_back(kids[k]);
  }
  if (!stop.is_set() && !ready.empty()) {
    global_pool().execute([&] {
      oneapi::tbb::task_group group;
      struct Runner {
        oneapi::tbb::task_group& group;
        const std::vector<std::size_t>& first;
        const std::vector<std::size_t>& kids;
        StopFlag& stop;
        std::atomic<std::size_t>& done;
        decltype(guarded)& run_item;
        void operator()(std::size_t i) const {
          if (stop.is_set() || !run_item(i)) return;
          done.fetch_add(1, std::memory_order_relaxed);
          // Spawning orders the item's writes before the children's items.
          for (std::size_t k = first[i]; k < first[i + 1]; ++k) group.run([this, c = kids[k]] { (*this)(c); });
        }
      };
      const Runner run{group, first, kids, stop, done, guarded};
      for (std::size_t i : ready) group.run([&run, i] { run(i); });
      group.wait();
    });
  }
  exceptions.rethrow_if_any();
  // A node on a cycle never runs: its parent never finishes.
  invariant(done.load() == n, "parallel_forest: the parent links hold a cycle");
}

}  // namespace kelmon::reasoner
