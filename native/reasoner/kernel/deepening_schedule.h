// The settings of iterative deepening (the kernel options hold them): the
// schedule of branching depths, the shallow passes' time budget, and the
// waste threshold after which a prepared reasoner skips shallow passes, and
// the parsers of their switches' text, which the kernel options reader
// (kernel_options.cpp) uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/deadline.h"

namespace kelmon::reasoner {

// Reads a comma-separated list of numbers one element at a time.
struct U64ListReader {
  std::string_view rest;
  bool at_end = false;
  bool error = false;  // an element did not parse; the list ended there
};

// The next element (trimmed, decimal, optional "+"), or none at the end or
// after an element that does not parse (which sets the error mark).
std::optional<std::uint64_t> parse_u64_list_next(U64ListReader& reader);

// A schedule of growing depths or budgets read from a switch's text: a
// strictly increasing list ending at 256 or more, else `fallback` (also when
// the switch is unset).
std::vector<std::uint64_t> parse_deepening_schedule(const std::optional<std::string>& text,
                                                    const std::vector<std::uint64_t>& fallback);

// Milliseconds as microseconds, saturating.
std::uint64_t ms_to_us_saturating(std::uint64_t ms);

inline const std::vector<std::uint64_t> kDefaultIdSchedule{8, 32, 256};

struct DeepeningSettings {
  std::vector<std::uint64_t> schedule;  // strictly increasing, last at least 256
  std::uint64_t shallow_ms = 20;        // 0: shallow passes share the test deadline
  std::uint64_t waste_threshold_us = 1'000'000;  // 0: never skip

  bool operator==(const DeepeningSettings&) const = default;
};

}  // namespace kelmon::reasoner
