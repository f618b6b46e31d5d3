// The switches a classification reads, read once when it starts: every phase
// and every pair of one classification then sees the same values, and a
// test can give them directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelmon::reasoner {

struct ClassifyOptions {
  // Bounds (see classify_bounds).
  std::optional<std::uint64_t> aggregate_deadline_ms;  // with only a per-pair bound: a bound for the whole call
  std::optional<std::uint64_t> label_budget_ms;        // one label run; given, the probe and the retries are off
  std::optional<std::uint64_t> label_total_ms;         // the whole label phase
  std::optional<std::uint64_t> unsat_probe_ms;         // caps a per-class test
  std::uint64_t consistency_probe_ms = 200;            // each engine run of the consistency probe
  std::uint64_t probe_min_frac_permille = 2;           // the unsatisfiable share that makes the probe run
  std::optional<std::uint64_t> inconsistency_ms;       // the pre-check's budget; unset: by the ABox's size
  std::uint64_t kb_run_work = 0;  // the KB run's items where work bounds it (kb_run_bound); 0: by the facts

  // Phases and their heuristics.
  bool prep_deadline = true;         // the request's deadline bounds saturation and preparation too
  bool eli_report = false;           // print the ELI report line first
  bool inconsistency_precheck = true;
  bool kb_precheck = true;           // the pre-check runs the hypertableau over the facts (the KB run)
  bool kb_class_elements = true;     // a model read for labels gets a fresh element of each class the individuals hold
  bool facts_consistent = false;     // the caller holds a trusted model of the facts: no pre-check can find a clash
  bool kb_consistency = true;        // the KB clause set is built at all
  bool tbox_fragment_shortcut = true;  // a Horn TBox with assertions saturation reads is answered by saturation
  bool abox_check = true;
  bool label_heuristic = true;
  bool label_probe = false;          // small label budgets are widened when a sample needs it
  std::optional<std::string> dump_labels;  // a file the labels are written to
  bool unsat_via_labels = true;
  bool early_inconsistency_probe = false;
  bool consistency_probe = true;
  bool probe_on_incomplete = true;
  bool counting_pair_verify = true;
  bool verify_refutations = false;
  bool same_tier = true;
  bool defined_sweep = false;        // every row is tested against each defined class
  bool matched_definitions = true;
  bool label_reuse = true;           // a label run goes on from a subsumer's kept model
  bool label_forest = true;          // label runs without choices share a graph (LabelForest)
  bool label_witnesses = true;       // an element of that graph may settle another class (LabelWitnesses)

  // Pair verification.
  bool trust_sat = true;             // a hypertableau model refutes a pair
  std::uint64_t trust_sat_min_ms = 0;  // ... once its run took at least this long
  bool bound_stall_tail = false;
  bool bound_diverged_tail = false;
  bool snapshot_lazy = true;

  // The result and its diagnostics.
  std::uint64_t dense_max = 60000;    // a taxonomy of at most this many rows keeps a bit matrix
  bool fast_direct_subsumers = true;  // direct subsumers from a once-built cache; off: the slow reference form
  bool trace_rss = false;             // resident-memory lines around the phases and every trace_rss_every pairs
  std::uint64_t trace_rss_every = 100;  // 0 or invalid read as 100

  bool operator==(const ClassifyOptions&) const = default;
};

// The values the environment gives now; unset switches give the defaults above.
ClassifyOptions read_classify_options();

}  // namespace kelmon::reasoner
