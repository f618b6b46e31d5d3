// Hypertableau runs over the kernel's clause sets: one subsumption run of a
// probe root forced into sub and out of sup, the same with growing budgets
// (iterative deepening, shallow passes under a short deadline), and the
// whole-knowledge-base engine over a KB clause set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/deadline.h"
#include "reasoner/kernel/hyper_clause_set.h"
#include "tableau/hyper/hyper.h"

namespace kelmon::reasoner {

// The answer of run_hyper_iterative for (sub, sup).
enum class HyperVerdict : std::uint8_t {
  Closed = 0,     // sub ⊓ ¬sup has no model: the subsumption holds
  Model = 1,      // a model was found: it does not hold (trusted only when the set is sat_exact)
  Stalled = 2,    // budget, deadline or another stop
  NotRun = 3,     // no clause set: no run took place (callers' own code)
  Diverged = 4,   // stalled, the last run stopped by the adaptive-budget test
  Untrusted = 5,  // a model whose data-value nodes have no values, or that misses individuals: it proves nothing
};

// The clauses that force the probe root into class c: P → c, then the
// saturation's subsumers and links of c and the loose disjoint pairs.
std::vector<DlClause> probe_seed_clauses(const HyperClauseSet& set, std::uint32_t c);

// What every engine over one of the kernel's clause sets takes from it.
struct EngineInputs {
  NominalRange nominals;
  std::shared_ptr<const std::vector<bool>> data_roles;
  std::shared_ptr<const sat::LookaheadEngine> lookahead;
  const AboxSeed* individuals = nullptr;  // when set: a node for each individual first
  std::shared_ptr<const DistinctNominals> distinct_nominals;
};

// The inputs: the one place an engine is set up from a clause set.
void configure_engine(HyperEngine& engine, const EngineInputs& in);

// What the clause set says of every probe engine over it: configure_engine,
// then the set's pruning hints; with `individuals`, a node for each
// individual first, else a pass may end at a regress (regress_stop).
void configure_probe_engine(const HyperClauseSet& set, HyperEngine& engine, bool individuals);

// A probe engine over the set's clauses and `extra`, with the role hierarchy
// when the set's index expects it; not yet configured. With `shared_index`
// it reuses the set's index and borrows `extra`; otherwise `all` receives
// both lists and the engine borrows it. What it borrows must outlive it.
HyperEngine probe_engine(const HyperClauseSet& set, const std::vector<DlClause>& extra, bool shared_index,
                         std::vector<DlClause>& all);

// The model of the individuals alone: a graph with a node for every
// individual, run to a model of the set's clauses once per set and its
// choices folded into level 0. The search is bounded by the set's
// individuals_model_work_limit; one that runs out of it settles without a
// model, and callers then run with the individuals from scratch under their
// own bounds. The deadline only stops the caller: a search it cut is tried
// again by a caller with more time. A classification builds it before its
// tests, so that none of them waits on it under its own clock. None when the
// set needs no such model or none was found.
std::shared_ptr<const HyperEngine> individuals_model(const HyperClauseSet& set, Deadline deadline);

// Whether runs over the set start from the individuals' model.
bool individuals_model_wanted(const HyperClauseSet& set);

// model_covers_individuals, with the individuals' model searched first (under
// `deadline`, as a run from its copy would) when a model that holds some
// individuals but not all needs its parts.
bool model_covers_with_parts(const HyperClauseSet& set, const HyperEngine& engine, Deadline deadline);

// An engine for the set and `extra` (borrowed: it must outlive the engine)
// that starts from a copy of the individuals' model with the probe root
// forced into P, or none. Every extra clause must hold P at its centre, so
// that the model is a fixpoint of the rest. After an Unsat run, a clash that
// rests on the model's choices (clash_rests_on_start) proves nothing.
std::optional<HyperEngine> engine_from_individuals_model(const HyperClauseSet& set,
                                                         const std::vector<DlClause>& extra, Deadline deadline);

// A probe run as a label takes it. `engine` (made by fresh_engine(false)) runs
// first; a model that reached some individuals but not all says nothing of the
// ontology, so the run is made again with every individual in the graph, from
// the individuals' model when there is one (a clash that rests on its choices
// proves nothing, and the run is made from scratch by fresh_engine(true)).
// Returns the last run's outcome; `engine` holds that run.
HyperOutcome run_probe_rounds(const HyperClauseSet& set, const std::vector<DlClause>& extra, Deadline deadline,
                              const std::function<HyperEngine(bool individuals)>& fresh_engine, HyperEngine& engine);

struct HyperRun {
  HyperOutcome outcome = HyperOutcome::Stalled;
  HyperStats stats;
  bool values_fit = true;  // after Sat: the model's data-value nodes have values and it covers the individuals
  bool missed_individuals = false;  // after Sat: the model reached some individuals but not all
  // The outcome is a run from the individuals' model's copy under the
  // copy's own bounds: a deeper pass would end the same way.
  bool from_copy = false;
};

// The bounds of a run from the individuals' model's copy, and of a run
// holding parts of that model, when they are not the caller's: iterative
// deepening gives both its deepest pass at once, since their choices sit on
// the model's whole depth.
struct CopyBounds {
  std::uint64_t budget = 0;
  Deadline deadline;
};

// With model_root: after a Sat run whose data-value nodes have values, the
// label of the probe root (left empty otherwise).
HyperRun run_hyper(const HyperClauseSet& set, std::uint32_t sub, std::uint32_t sup, std::uint64_t budget,
                   Deadline deadline, std::vector<std::uint32_t>* model_root = nullptr,
                   std::optional<CopyBounds> copy_bounds = std::nullopt);

// Deepens by the schedule of the options the set was built under. Updates the
// set's shallow counters (atomically; many runs may share the set).
// model_root as for run_hyper, from the run that gave the verdict.
HyperVerdict run_hyper_iterative(const HyperClauseSet& set, std::uint32_t sub, std::uint32_t sup, Deadline deadline,
                                 std::vector<std::uint32_t>* model_root = nullptr);


// The engine over the asserted individuals, ready to run. It borrows the
// set's clauses: the set must outlive it.
HyperEngine build_kb_engine(const KbClauseSet& set);

// A model of many individuals may need a choice for each: the depth of its
// runs is bounded by their deadline only.
inline constexpr std::uint64_t kIndividualsDepth = std::uint64_t{1} << 20;

// Runs the engine with the usual cap of 256 nested choices; a run the cap
// stopped is run again from the start with kIndividualsDepth (the engine is
// rebuilt from the set, with `extra` as its extra clauses), within the
// caller's work limit and, when branches closed, within a few times the work
// of the capped run.
HyperOutcome run_kb_engine(HyperEngine& engine, const KbClauseSet& set, Deadline deadline,
                           std::span<const DlClause> extra = {});

}  // namespace kelmon::reasoner
