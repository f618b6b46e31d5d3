/*
 * Turns the environment switches into one KernelOptions value and parses the comma-separated
 * deepening schedules. parse_u64_list_next reads one element per call from a reader.
 * parse_deepening_schedule builds a strictly rising schedule from those elements, or returns the
 * fallback whole. ms_to_us_saturating converts millisecond switches to microseconds without
 * wrapping.
 */
#include "reasoner/kernel/kernel_options.h"

#include <limits>

#include "common/switches.h"
#include "reasoner/kernel/engine_options.h"
#include "saturation/saturation_options.h"

namespace kelmon::reasoner {

// The schedule switches' text parsers (declared in deepening_schedule.h).
std::optional<std::uint64_t> parse_u64_list_next(U64ListReader& reader) {
  // Once the last element or an error has been read, every later call gives nothing.
  if (reader.at_end) return std::nullopt;
  const std::size_t comma = reader.rest.find(',');
  std::string_view element = reader.rest.substr(0, comma);
  // With no comma this is the last element, so the reader is closed and the next call ends the
  // list.
  if (comma == std::string_view::npos) {
    reader.at_end = true;
    reader.rest = {};
  } else {
    reader.rest.remove_prefix(comma + 1);
  }
  std::optional<std::uint64_t> value = parse_env_u64_trimmed(element);
  // A bad element closes the reader and sets error, so the caller can tell a failed list from one
  // that simply ended.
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
    // Depths must rise strictly: "8,8" or "32,8" gives the fallback, not a trimmed list.
    if (!schedule.empty() && *depth <= schedule.back()) return fallback;
    schedule.push_back(*depth);
  }
  // An unreadable element, an empty list or a last depth below 256 also gives the fallback:
  // "8,32,128" falls back, while "8,32,256" is kept.
  if (reader.error || schedule.empty() || schedule.back() < 256) return fallback;
  return schedule;
}

std::uint64_t ms_to_us_saturating(std::uint64_t ms) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Above kMax/1000 the product would wrap, so the result sticks at the maximum instead.
  return ms > kMax / 1000 ? kMax : ms * 1000;
}

namespace {

// Each switch under its own rule, as listed in switch_list.h.
DeepeningSettings read_tableau_deepening() {
  DeepeningSettings s;
  // The tableau schedule falls back to kDefaultIdSchedule, not to the hypertableau default.
  s.schedule = parse_deepening_schedule(switch_text(SwitchId::TableauIdSchedule), kDefaultIdSchedule);
  s.shallow_ms = switch_number(SwitchId::TableauIdShallowMs);
  s.waste_threshold_us = ms_to_us_saturating(switch_number(SwitchId::TableauIdShallowWasteMs));
  return s;
}

}  // namespace

KernelOptions read_kernel_options() {
  // The fallback is the member default {8, 32, 128, 512}, copied once from a default-built
  // KernelOptions.
  static const std::vector<std::uint64_t> kHyperSchedule = KernelOptions{}.hyper_id_schedule;
  KernelOptions o;
  o.hyper = hyper_options_from_switches();
  o.tableau = completion_options_from_switches();
  o.anywhere_blocking = anywhere_blocking_from_switches();
  o.saturation = sat::read_saturation_options();
  o.hypertableau = switch_flag(SwitchId::Hypertableau);
  o.kb_consistency = switch_flag(SwitchId::KbConsistency);
  o.lazy_abox_saturation = switch_flag(SwitchId::LazyAboxSaturation);
  o.tbox_only = switch_flag(SwitchId::ClassifyTboxOnly);
  o.snapshot_capture = switch_flag(SwitchId::SnapshotCapture);
  o.tableau_id_stats = switch_flag(SwitchId::TableauIdStats);

  o.sat_lookahead = switch_flag(SwitchId::SatLookahead);
  o.hyper_id_stats = switch_flag(SwitchId::IdStats);
  o.sat_seed = switch_flag(SwitchId::SatSeed);
  o.value_type_disjoint = switch_flag(SwitchId::ValueTypeDisjoint);
  o.tautology_skip = switch_flag(SwitchId::TautologySkip);
  o.amortized_index = switch_flag(SwitchId::ClassifyAmortizeIdx);
  o.role_hierarchy_in_index = switch_flag(SwitchId::ClassifyRoleHierarchy);
  o.role_hierarchy_max_closure = switch_number(SwitchId::ClassifyRoleHierarchyMaxClosure);
  o.role_closure_probe = switch_flag(SwitchId::RoleClosureProbe);

  o.hyper_iterative_deepening = switch_flag(SwitchId::IterativeDeepening);
  o.hyper_id_schedule = parse_deepening_schedule(switch_text(SwitchId::IdSchedule), kHyperSchedule);
  o.hyper_id_shallow_ms = switch_number(SwitchId::IdShallowMs);
  o.hyper_id_waste_threshold_us = ms_to_us_saturating(switch_number(SwitchId::IdShallowWasteMs));

  o.tableau_iterative_deepening = switch_flag(SwitchId::TableauIterativeDeepening);
  o.tableau_deepening = read_tableau_deepening();
  o.tableau_early_abandon = switch_flag(SwitchId::TableauEarlyAbandon);
  o.tableau_early_abandon_hits = switch_number(SwitchId::TableauEarlyAbandonHits);
  o.tableau_early_abandon_stats = switch_flag(SwitchId::TableauEaStats);

  o.labels_amortized = switch_flag(SwitchId::ClassifyLabelsAmortize);
  o.label_mode_mark = switch_flag(SwitchId::LabelAmortizeMark);
  o.matched_definitions = switch_flag(SwitchId::ClassifyMatchedDefinitions);
  o.nominal_counting_verify = switch_flag(SwitchId::NominalCountingVerify);
  o.complex_qualifier_verify = switch_flag(SwitchId::ComplexQualifierVerify);

  o.abox_check = switch_flag(SwitchId::AboxCheck);
  o.abox_saturation = switch_flag(SwitchId::AboxSaturation);
  o.abox_disjoint_brute = switch_flag(SwitchId::AboxDisjointBrute);
  o.abox_chain_brute = switch_flag(SwitchId::AboxChainBrute);

  o.fragment_bare_decl = switch_flag(SwitchId::FragmentBareDecl);
  o.horn_shortcircuit = switch_flag(SwitchId::HornShortcircuit);
  o.consistency_fallback_ms = switch_number(SwitchId::ConsistencyFallbackMs);
  // The number is read either way; this flag alone records whether the switch was given, which
  // decides whether the KB run is also bounded by the clock.
  o.consistency_fallback_set = switch_number_if_set(SwitchId::ConsistencyFallbackMs).has_value();
  // Any value turns the trace on; the ABox rule firings only for exactly "1".
  const std::optional<std::string> trace = switch_text(SwitchId::Trace);
  o.trace = trace.has_value();
  o.abox_trace = trace == "1";
  return o;
}

}  // namespace kelmon::reasoner
