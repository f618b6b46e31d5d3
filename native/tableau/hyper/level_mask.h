// The hypertableau's dependency set: which branching levels a derived fact
// rests on. kExactLevels levels are tracked exactly; anything deeper, or
// unknown, sets the overflow flag, which counts as depending on every level.
// A run that starts from a copy of a model keeps that model's choices as its
// lowest levels, so the range is wide enough for both.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kelmon {

inline constexpr std::uint32_t kExactLevels = 256;

struct LevelMask {
  std::array<std::uint64_t, kExactLevels / 64> words{};
  bool overflow = false;

  static LevelMask overflow_mask() {
    LevelMask m;
    m.overflow = true;
    return m;
  }
  static LevelMask of_level(std::uint32_t i) {
    LevelMask m;
    m.add_level(i);
    return m;
  }

  bool empty() const {
    if (overflow) return false;
    for (std::uint64_t w : words)
      if (w != 0) return false;
    return true;
  }
  bool has_level(std::uint32_t i) const { return i < kExactLevels && ((words[i / 64] >> (i % 64)) & 1) != 0; }
  // Levels past the tracked range can only be recorded as overflow.
  void add_level(std::uint32_t i) {
    if (i < kExactLevels) {
      words[i / 64] |= std::uint64_t{1} << (i % 64);
    } else {
      overflow = true;
    }
  }
  // Only an exactly known mask may lose a level.
  void remove_level(std::uint32_t i) {
    if (!overflow && i < kExactLevels) words[i / 64] &= ~(std::uint64_t{1} << (i % 64));
  }
  LevelMask& operator|=(const LevelMask& o) {
    for (std::size_t k = 0; k < words.size(); ++k) words[k] |= o.words[k];
    overflow = overflow || o.overflow;
    return *this;
  }
  friend LevelMask operator|(LevelMask a, const LevelMask& b) { return a |= b; }
  std::uint32_t popcount() const {
    std::uint32_t n = 0;
    for (std::uint64_t w : words) n += static_cast<std::uint32_t>(__builtin_popcountll(w));
    return n;
  }
  friend bool operator==(const LevelMask&, const LevelMask&) = default;
};

// A decoded mask, kept in clash records.
struct LevelSummary {
  std::vector<std::uint32_t> levels;
  bool nonempty = false;
  std::uint32_t max_level = kExactLevels - 1;
  std::uint16_t popcount = 0;

  static LevelSummary of(const LevelMask& m) {
    LevelSummary s;
    for (std::uint32_t i = 0; i < kExactLevels; ++i)
      if (m.has_level(i)) s.levels.push_back(i);
    s.nonempty = !m.empty();
    s.max_level = (m.overflow || s.levels.empty()) ? kExactLevels - 1 : s.levels.back();
    s.popcount = static_cast<std::uint16_t>(s.levels.size());
    return s;
  }
  friend bool operator==(const LevelSummary&, const LevelSummary&) = default;
};

}  // namespace kelmon
