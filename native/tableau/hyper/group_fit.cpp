#include "tableau/hyper/group_fit.h"

#include <algorithm>

namespace kelmon {
namespace {

class GroupSearch {
 public:
  GroupSearch(const std::vector<std::vector<std::uint32_t>>& apart, std::uint32_t n,
              const std::function<bool(std::uint64_t)>& go_on)
      : apart_(apart), n_(n), go_on_(go_on), group_(apart.size(), kNone) {}

  // Groups for `order`, one connected part of the core: each node after the
  // first is apart from an earlier one, so a wrong choice shows soon.
  GroupFit place(const std::vector<std::uint32_t>& order) {
    order_ = &order;
    stopped_ = false;
    const bool fits = place_from(0, 0);
    if (stopped_) return GroupFit::Unknown;
    return fits ? GroupFit::Fits : GroupFit::NoFit;
  }

 private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  bool step() {
    if (++steps_ < kGroupFitStepsPerCall) return true;
    steps_ = 0;
    if (!go_on_(kGroupFitStepsPerCall)) stopped_ = true;
    return !stopped_;
  }

  // Groups 0..used-1 are open; a new group is opened only as the next one,
  // so no two searches differ by the groups' names alone.
  bool place_from(std::size_t k, std::uint32_t used) {
    const std::vector<std::uint32_t>& order = *order_;
    if (k == order.size()) return true;
    const std::uint32_t x = order[k];
    const std::uint32_t open = std::min(n_, used + 1);
    for (std::uint32_t g = 0; g < open; ++g) {
      if (!step()) return false;
      bool free = true;
      for (std::uint32_t y : apart_[x])
        if (group_[y] == g) {
          free = false;
          break;
        }
      if (!free) continue;
      group_[x] = g;
      const bool fits = place_from(k + 1, std::max(used, g + 1));
      group_[x] = kNone;
      if (fits || stopped_) return fits;
    }
    return false;
  }

  const std::vector<std::vector<std::uint32_t>>& apart_;
  std::uint32_t n_;
  const std::function<bool(std::uint64_t)>& go_on_;
  std::vector<std::uint32_t> group_;
  const std::vector<std::uint32_t>* order_ = nullptr;
  std::uint64_t steps_ = 0;
  bool stopped_ = false;
};

}  // namespace

GroupFit fit_into_groups(const std::vector<std::vector<std::uint32_t>>& apart, std::uint32_t n,
                         const std::function<bool(std::uint64_t)>& go_on) {
  const std::size_t count = apart.size();
  if (count == 0) return GroupFit::Fits;
  if (n == 0) return GroupFit::NoFit;
  // A node apart from fewer than n others finds a group whatever the others
  // do, so it is set aside, and the nodes it held back after it: what is left
  // (the n-core) decides. Most successors are apart from none.
  std::vector<std::uint32_t> degree(count);
  std::vector<char> left_out(count, 0);
  std::vector<std::uint32_t> pending;
  for (std::size_t i = 0; i < count; ++i) {
    degree[i] = static_cast<std::uint32_t>(apart[i].size());
    if (degree[i] < n) {
      left_out[i] = 1;
      pending.push_back(static_cast<std::uint32_t>(i));
    }
  }
  while (!pending.empty()) {
    const std::uint32_t x = pending.back();
    pending.pop_back();
    for (std::uint32_t y : apart[x])
      if (!left_out[y] && --degree[y] < n) {
        left_out[y] = 1;
        pending.push_back(y);
      }
  }
  // Every node left is apart from n or more: one group cannot hold them.
  const bool core_empty = std::all_of(left_out.begin(), left_out.end(), [](char c) { return c != 0; });
  if (core_empty) return GroupFit::Fits;
  if (n == 1) return GroupFit::NoFit;
  // Each connected part of the core is placed on its own, in breadth-first
  // order from its node of most pairs apart; two groups are a two-colouring,
  // which that order settles without search.
  std::vector<char> seen(count, 0);
  std::vector<std::uint32_t> roots;
  for (std::size_t i = 0; i < count; ++i)
    if (!left_out[i]) roots.push_back(static_cast<std::uint32_t>(i));
  std::stable_sort(roots.begin(), roots.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return degree[a] > degree[b]; });
  GroupSearch search(apart, n, go_on);
  std::vector<std::uint32_t> side(count, 0);
  for (std::uint32_t root : roots) {
    if (seen[root]) continue;
    std::vector<std::uint32_t> order{root};
    seen[root] = 1;
    for (std::size_t k = 0; k < order.size(); ++k)
      for (std::uint32_t y : apart[order[k]]) {
        if (left_out[y]) continue;
        if (n == 2 && seen[y] && side[y] == side[order[k]]) return GroupFit::NoFit;
        if (seen[y]) continue;
        seen[y] = 1;
        side[y] = 1 - side[order[k]];
        order.push_back(y);
      }
    if (n == 2) continue;
    const GroupFit part = search.place(order);
    if (part != GroupFit::Fits) return part;
  }
  return GroupFit::Fits;
}

}  // namespace kelmon
