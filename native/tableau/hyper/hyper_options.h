// What a hypertableau engine is told by its caller: plain values, kept by
// value in the engine and in the clause indexes it builds. The defaults are
// the ones an unset environment gives.
#pragma once

#include <cstdint>

namespace kelmon {

struct HyperOptions {
  // The most nodes a run may hold; 0 is no limit.
  std::uint64_t max_nodes = 1'000'000;
  // The most entries (edges both ways and labels, of the graph and of the
  // copies kept for going back) a run may hold; 0 is no limit.
  std::uint64_t max_entries = std::uint64_t{1} << 22;
  // The engine's starting values of its fields of the same names.
  bool reseed_verify = true;
  bool fixpoint_deadline = true;
  bool match_deadline = true;
  bool inverse_func_merge = true;
  bool head_present_skip = true;
  bool role_guards = true;
  bool functional_fill = true;
  bool seed_closure = true;
  bool clique_joining = true;
  bool incremental_fixpoint = true;
  bool semantic_branching = false;
  bool precise_card_deps = true;
  bool mrv = true;
  bool adaptive_budget = true;
  // Blocking compares a node's parent too.
  bool double_blocking = true;
  // Clause sets built under these options hand the engines DifferentIndividuals
  // as one table (HyperEngine::distinct_nominals), not a clause for each pair.
  bool distinct_nominals = true;
  // Probe runs keep a shadow record of branch dependencies; only the caller
  // that runs probes reads it.
  bool shadow_dep_probe = false;
  // A line on standard error when the verification pass repairs a drain.
  bool reseed_probe = false;
  // Counts the at-most partitions a run exhausts, printed when it ends.
  bool at_most_probe = false;
  // A clause body may bind 16 variables instead of 8.
  bool wide_body_vars = false;
  // A line on standard error for each refused or wide body.
  bool trace_body_vars = false;

  bool operator==(const HyperOptions&) const = default;
};

// The same options with the search heuristics (and the shadow probe) off, so
// that a run takes the engine's own steps only.
inline HyperOptions without_search_heuristics(HyperOptions o) {
  o.incremental_fixpoint = false;
  o.semantic_branching = false;
  o.precise_card_deps = false;
  o.mrv = false;
  o.adaptive_budget = false;
  o.double_blocking = false;
  o.shadow_dep_probe = false;
  return o;
}

}  // namespace kelmon
