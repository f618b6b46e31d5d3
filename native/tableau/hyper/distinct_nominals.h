// Which nominals name individuals told to be pairwise different, as one table
// instead of a clause {a}(x) ∧ {b}(x) → ⊥ for every pair: a list of n
// individuals is one group, and two positions of the nominal range are apart
// when some group holds both.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelmon {

class DistinctNominals {
 public:
  // `groups` lists positions in a nominal range of `count` individuals;
  // positions past it are left out.
  static DistinctNominals of(std::span<const std::vector<std::uint32_t>> groups, std::uint32_t count);

  // Two different positions that share a group.
  bool apart(std::uint32_t i, std::uint32_t j) const;
  // Some position belongs to a group of two or more.
  bool empty() const { return empty_; }
  std::uint32_t count() const { return static_cast<std::uint32_t>(start_.empty() ? 0 : start_.size() - 1); }
  // The same table with position i renamed to to[i].
  DistinctNominals renamed(std::span<const std::uint32_t> to) const;

 private:
  std::span<const std::uint32_t> groups_of(std::uint32_t i) const;
  std::vector<std::uint32_t> start_;   // by position, into groups_; one past the last too
  std::vector<std::uint32_t> groups_;  // each position's groups, ascending
  bool empty_ = true;
};

}  // namespace kelmon
