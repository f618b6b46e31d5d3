// What the kernel's preparation and tests are told by their caller: plain
// values, read once when a call starts. The prepared reasoner keeps a copy,
// so every test it runs (and the clause set it builds on first use) sees the
// values of the call that prepared it. The defaults are the ones an unset
// environment gives.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "reasoner/kernel/deepening_schedule.h"
#include "saturation/saturation_options.h"
#include "tableau/completion/completion_options.h"
#include "tableau/hyper/hyper_options.h"

namespace kelmon::reasoner {

struct KernelOptions {
  // --- the engines the kernel builds: each engine of a test starts from these
  HyperOptions hyper;
  completion::CompletionOptions tableau;
  // Anywhere blocking as the environment forces it: on, off, or (unset) each
  // caller's own choice. The callers' choices differ on purpose: a
  // classification test without a deadline, a single query and the model of
  // the facts block anywhere; a test with a deadline and a new context do not.
  std::optional<bool> anywhere_blocking;
  // The EL saturation every preparation and shortcut of the call runs.
  sat::SaturationOptions saturation;

  // --- preparation
  // The hypertableau clause set is built at all; off, every test is a tableau test.
  bool hypertableau = true;
  // A clause set of the whole knowledge base for the KB run, when there are assertions.
  bool kb_consistency = true;
  // The ABox saturation waits for its first use instead of running at preparation.
  bool lazy_abox_saturation = false;
  // Per-class tests may leave out facts that do not touch the TBox.
  bool tbox_only = true;
  // A snapshot of the converted ontology for the pair verifier's replay.
  bool snapshot_capture = false;
  // The tableau's iterative-deepening statistics line on standard error.
  bool tableau_id_stats = false;

  // --- the hypertableau clause set
  bool sat_lookahead = false;        // a SAT look-ahead engine beside the runs
  bool hyper_id_stats = false;       // its iterative-deepening statistics line
  bool sat_seed = true;              // runs start from what saturation found
  bool value_type_disjoint = true;   // value-type disjointness as clauses (needs sat_seed)
  bool tautology_skip = true;        // pairs told tautological are not run
  bool amortized_index = true;       // one clause index shared by every run
  bool role_hierarchy_in_index = true;
  // The role hierarchy goes into the index only while no role has more super-roles.
  std::uint64_t role_hierarchy_max_closure = 64;
  bool role_closure_probe = false;   // that choice on standard error

  // --- hypertableau pair tests
  bool hyper_iterative_deepening = true;
  std::vector<std::uint64_t> hyper_id_schedule{8, 32, 128, 512};
  std::uint64_t hyper_id_shallow_ms = 5;          // 0: shallow passes share the test deadline
  std::uint64_t hyper_id_waste_threshold_us = 1'000'000;  // 0: never skip shallow passes

  // --- tableau tests
  bool tableau_iterative_deepening = false;
  DeepeningSettings tableau_deepening{kDefaultIdSchedule};
  bool tableau_early_abandon = true;
  std::uint64_t tableau_early_abandon_hits = 32;
  bool tableau_early_abandon_stats = false;

  // --- class labels
  bool labels_amortized = true;      // one engine per worker instead of one per class
  bool label_mode_mark = false;      // the label mode line on standard error, once per process
  bool matched_definitions = true;   // a kept label matches told definitions
  bool nominal_counting_verify = false;
  bool complex_qualifier_verify = true;

  // --- the ABox
  bool abox_check = true;
  bool abox_saturation = true;
  bool abox_disjoint_brute = false;  // pairwise disjointness instead of the indexes
  bool abox_chain_brute = false;     // chains over every edge instead of the partner index
  bool abox_trace = false;           // its rule firings on standard error

  // --- fragments and consistency
  bool fragment_bare_decl = true;    // declared but unused roles leave the fragment unchanged
  bool horn_shortcircuit = true;     // saturation answers a Horn ontology
  std::uint64_t consistency_fallback_ms = 10'000;
  // Whether the fallback switch was given: it then bounds the KB run by its
  // clock too; otherwise that run is bounded by work (kb_run_work).
  bool consistency_fallback_set = false;
  std::uint64_t kb_run_work = 0;     // the KB run's items where work bounds it; 0: by the facts
  bool trace = false;                // the kernel's trace lines on standard error

  bool operator==(const KernelOptions&) const = default;
};

// The values the environment gives now; unset switches give the defaults above.
KernelOptions read_kernel_options();

}  // namespace kelmon::reasoner
