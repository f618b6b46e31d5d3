#include "reasoner/kernel/deepening_schedule.h"

#include <limits>

#include "common/switches.h"

namespace kelmon::reasoner {

std::optional<std::uint64_t> parse_u64_list_next(U64ListReader& reader) {
  if (reader.at_end) return std::nullopt;
  const std::size_t comma = reader.rest.find(',');
  std::string_view element = reader.rest.substr(0, comma);
  if (comma == std::string_view::npos) {
    reader.at_end = true;
    reader.rest = {};
  } else {
    reader.rest.remove_prefix(comma + 1);
  }
  std::optional<std::uint64_t> value = parse_env_u64_trimmed(element);
  if (!value) {
    reader.error = true;
    reader.at_end = true;
  }
  return value;
}

std::vector<std::uint64_t> parse_deepening_schedule(const std::optional<std::string>& text,
                                                    const std::vector<std::uint64_t>& fallback) {
  if (!text) return fallback;
  U64ListReader reader{*text};
  std::vector<std::uint64_t> schedule;
  while (auto depth = parse_u64_list_next(reader)) {
    if (!schedule.empty() && *depth <= schedule.back()) return fallback;
    schedule.push_back(*depth);
  }
  if (reader.error || schedule.empty() || schedule.back() < 256) return fallback;
  return schedule;
}

std::uint64_t ms_to_us_saturating(std::uint64_t ms) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  return ms > kMax / 1000 ? kMax : ms * 1000;
}

DeepeningSettings deepening_settings() {
  DeepeningSettings s;
  s.schedule = parse_deepening_schedule(switch_text(SwitchId::TableauIdSchedule), kDefaultIdSchedule);
  s.shallow_ms = switch_number(SwitchId::TableauIdShallowMs);
  s.waste_threshold_us = ms_to_us_saturating(switch_number(SwitchId::TableauIdShallowWasteMs));
  return s;
}

}  // namespace kelmon::reasoner
