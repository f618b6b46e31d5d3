// A set of small dense ids, walked in ascending order. The search loops of
// the tableaux keep the nodes with work pending in one of these, so a step
// visits those nodes, in the order a scan of every node would meet them,
// without touching the others: a bit per id, and a bit per 64-id word that
// tells the word is non-empty, so finding the next member skips 4096 empty
// ids per word read.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmon {

class IdSet {
 public:
  // No member from `n` on; room for ids below `n`.
  void resize(std::size_t n) {
    words_.resize((n + 63) / 64, 0);
    summary_.resize((words_.size() + 63) / 64, 0);
    limit_ = n;
    trim();
  }
  std::size_t limit() const { return limit_; }

  void insert(std::size_t id) {
    if (id >= limit_) resize(id + 1);
    const std::size_t w = id / 64;
    words_[w] |= std::uint64_t{1} << (id % 64);
    summary_[w / 64] |= std::uint64_t{1} << (w % 64);
  }
  void erase(std::size_t id) {
    if (id >= limit_) return;
    const std::size_t w = id / 64;
    words_[w] &= ~(std::uint64_t{1} << (id % 64));
    if (words_[w] == 0) summary_[w / 64] &= ~(std::uint64_t{1} << (w % 64));
  }
  bool contains(std::size_t id) const { return id < limit_ && ((words_[id / 64] >> (id % 64)) & 1) != 0; }
  // Every id below limit() a member.
  void fill() {
    std::fill(words_.begin(), words_.end(), ~std::uint64_t{0});
    std::fill(summary_.begin(), summary_.end(), ~std::uint64_t{0});
    trim();
  }
  void clear() {
    std::fill(words_.begin(), words_.end(), 0);
    std::fill(summary_.begin(), summary_.end(), 0);
  }
  bool empty() const {
    return std::all_of(summary_.begin(), summary_.end(), [](std::uint64_t s) { return s == 0; });
  }

  static constexpr std::size_t npos = ~std::size_t{0};

  // The least member at or above `from`, or npos when there is none.
  std::size_t next(std::size_t from) const {
    if (from >= limit_) return npos;
    std::size_t w = from / 64;
    const std::uint64_t here = words_[w] & (~std::uint64_t{0} << (from % 64));
    if (here != 0) return w * 64 + static_cast<std::size_t>(std::countr_zero(here));
    ++w;
    // The next non-empty word, through the summary.
    std::size_t s = w / 64;
    if (s >= summary_.size()) return npos;
    std::uint64_t bits = (w % 64 == 0) ? summary_[s] : summary_[s] & (~std::uint64_t{0} << (w % 64));
    while (bits == 0) {
      if (++s >= summary_.size()) return npos;
      bits = summary_[s];
    }
    const std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    return word * 64 + static_cast<std::size_t>(std::countr_zero(words_[word]));
  }

  std::vector<std::uint32_t> members() const {
    std::vector<std::uint32_t> out;
    for (std::size_t i = next(0); i != npos; i = next(i + 1)) out.push_back(static_cast<std::uint32_t>(i));
    return out;
  }

 private:
  // Clears the bits past limit() in the last word, and the summary bits past
  // the last word.
  void trim() {
    if (words_.empty()) return;
    if (limit_ % 64 != 0) words_.back() &= (std::uint64_t{1} << (limit_ % 64)) - 1;
    if (words_.size() % 64 != 0) summary_.back() &= (std::uint64_t{1} << (words_.size() % 64)) - 1;
    const std::size_t w = words_.size() - 1;
    if (words_[w] == 0) summary_[w / 64] &= ~(std::uint64_t{1} << (w % 64));
  }

  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
  std::size_t limit_ = 0;
};

}  // namespace kelmon
