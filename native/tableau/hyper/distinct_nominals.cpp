/*
 * Flattens the groups into one list per position: `of` appends each group's index to the lists of
 * its members, then packs those lists into groups_, with start_ holding where each begins. Groups
 * are visited in ascending index, so every position's list comes out ascending, which the merge
 * walk in `apart` depends on. `renamed` repacks the same lists in a new position order, keeping
 * group indices as they are.
 */
#include "tableau/hyper/distinct_nominals.h"

#include <algorithm>

#include "common/invariant.h"

namespace kelmon {

DistinctNominals DistinctNominals::of(std::span<const std::vector<std::uint32_t>> groups, std::uint32_t count) {
  std::vector<std::vector<std::uint32_t>> by_position(count);
  bool any = false;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<std::uint32_t> members;
    for (std::uint32_t i : groups[g])
      if (i < count) members.push_back(i);
    // Sorting and removing repeats means a group such as {3, 3} shrinks to {3} and is skipped
    // below as a group of one, rather than keeping position 3 apart from itself.
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    // A group of one keeps nothing apart.
    if (members.size() < 2) continue;
    any = true;
    for (std::uint32_t i : members) by_position[i].push_back(static_cast<std::uint32_t>(g));
  }
  DistinctNominals out;
  // empty_ stays true only when no group kept two or more positions, which lets `apart` answer
  // false without reading the lists.
  out.empty_ = !any;
  out.start_.reserve(std::size_t{count} + 1);
  for (const std::vector<std::uint32_t>& list : by_position) {
    out.start_.push_back(static_cast<std::uint32_t>(out.groups_.size()));
    out.groups_.insert(out.groups_.end(), list.begin(), list.end());
  }
  out.start_.push_back(static_cast<std::uint32_t>(out.groups_.size()));
  return out;
}

std::span<const std::uint32_t> DistinctNominals::groups_of(std::uint32_t i) const {
  // A position at or past count gets an empty list, so `apart` is false for it.
  if (std::size_t{i} + 1 >= start_.size()) return {};
  return std::span<const std::uint32_t>(groups_).subspan(start_[i], start_[i + 1] - start_[i]);
}

bool DistinctNominals::apart(std::uint32_t i, std::uint32_t j) const {
  if (i == j || empty_) return false;
  const std::span<const std::uint32_t> a = groups_of(i), b = groups_of(j);
  auto x = a.begin(), y = b.begin();
  // Merge walk over two ascending lists, true on the first shared group: with a = {0, 2} and b =
  // {1, 2}, 0 < 1 steps x, 2 > 1 steps y, then 2 == 2 holds.
  while (x != a.end() && y != b.end()) {
    if (*x == *y) return true;
    if (*x < *y) ++x;
    else ++y;
  }
  return false;
}

DistinctNominals DistinctNominals::renamed(std::span<const std::uint32_t> to) const {
  const std::uint32_t n = count();
  invariant(to.size() == n, "distinct nominals: a renaming of every position");
  // from inverts the renaming (from[to[i]] = i), so new position k takes the groups of old
  // position from[k]; with to = {1, 0}, from is {1, 0}.
  std::vector<std::uint32_t> from(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    invariant(to[i] < n, "distinct nominals: a renaming within the range");
    from[to[i]] = i;
  }
  DistinctNominals out;
  out.empty_ = empty_;
  out.start_.reserve(start_.size());
  for (std::uint32_t k = 0; k < n; ++k) {
    out.start_.push_back(static_cast<std::uint32_t>(out.groups_.size()));
    const std::span<const std::uint32_t> list = groups_of(from[k]);
    out.groups_.insert(out.groups_.end(), list.begin(), list.end());
  }
  out.start_.push_back(static_cast<std::uint32_t>(out.groups_.size()));
  return out;
}

}  // namespace kelmon
