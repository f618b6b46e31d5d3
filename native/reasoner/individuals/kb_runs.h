// Instance questions settled by further runs of the KB clause set (the
// hypertableau over every asserted individual): what a run derives before
// its first choice, a second model that takes every disjunction the other
// way round, and runs that keep individuals out of classes. A run that closes
// proves an instance on any KB clause set; a model refutes one only when
// the set is exact (its models are models of the ontology).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/deadline.h"
#include "reasoner/kernel/hyper_clause_set.h"

namespace kelmon::reasoner {

// Bounds a run of the KB engine by work that grows with the ABox: a run
// that reads the whole ABox once (the pseudo model, the deterministic
// labels) must end at the same point whatever the machine's load.
void bound_kb_run_by_work(HyperEngine& engine, const KbClauseSet& kb_clauses);

// The same clauses with the disjuncts of every head in reverse order, so a
// run meets a different model first.
KbClauseSet reversed_disjunctions(const KbClauseSet& kb_clauses);

// The labels of every individual (by IndividualId) that a KB run derives
// before its first choice: each is entailed. Bounded by work and by the
// deadline; what a run cut short has derived is entailed all the same.
std::vector<std::vector<std::uint32_t>> deterministic_labels(const KbClauseSet& kb_clauses, Deadline deadline);

// An individual (IndividualId) and a class (ClassId) it may belong to.
struct OpenPair {
  std::uint32_t individual = 0;
  std::uint32_t cls = 0;
  friend auto operator<=>(const OpenPair&, const OpenPair&) = default;
};

struct SettledPairs {
  std::vector<OpenPair> entailed;
  std::vector<OpenPair> open;  // left undecided by a stalled run or the deadline
  // Those of `open` whose own run stalled within the usual cap of nested
  // choices on a bound of the engine's (neither its work nor the deadline):
  // kb_instance_test runs the same clauses under that cap, so it stalls too.
  std::vector<OpenPair> stalled;
};

// Settles open pairs over an exact KB clause set. First one model with
// every disjunction taken in reverse order (the pseudo model took them in
// order): each pair whose class its individual's label lacks is refuted. Then
// runs keep a group of pairs apart at once ({a}(x) ∧ C(x) → ⊥ per pair), with
// the disjunctions in order again, as the model that made the pairs open was
// found: a model refutes every open pair it leaves out; a run that closes
// proves a single pair and splits a group in two, as does a group run that
// outlasts a few model runs. After a few single pairs have stalled the rest
// stay open. All runs together are bounded by the work of one bounded run
// (bound_kb_run_by_work), so the same pairs are left open however loaded the
// machine is; the call's own bound `call` also ends them.
SettledPairs settle_open_pairs(const KbClauseSet& kb_clauses, std::vector<OpenPair> open, Deadline call);

// The usual cap of nested choices of a KB run.
inline constexpr std::uint64_t kKbDepthCap = 256;

// How deep a KB run may search: within the usual cap of nested choices, or
// again past it when the cap stopped it (run_kb_engine), which costs a test
// that another engine would settle at once the time of the deeper run.
enum class KbDepth : std::uint8_t { Capped, PastCap };

// The work a test's run that keeps an individual out of a class gets, given
// what a run over the same ABox took to find a model: a few times as much. A
// run that finds a model needs about as much (the choices are the same but
// for the kept-out class), and one that goes on far longer thrashes, so it
// stops there and another engine decides, at the same point whatever the
// machine's load.
std::uint64_t kb_test_work(std::uint64_t model_work);

// Is the individual in the class? A run that keeps it out closes: yes; an
// exact set's run finds a model: no; none when the run stalls. `work` (when
// not 0) bounds the run's work as well as the deadline; without either the
// run is bounded by work that grows with the ABox.
std::optional<bool> kb_instance_test(const KbClauseSet& kb_clauses, std::uint32_t individual, std::uint32_t cls,
                                     Deadline deadline, KbDepth depth = KbDepth::Capped, std::uint64_t work = 0);

// kb_instance_test for a caller without a model of the ABox at hand: a run
// without the keep-out clause first (past the cap when the cap stops it,
// bounded by work that grows with the ABox and by the deadline). No model
// at all: yes; an exact set's model whose label of the individual lacks the
// class: no. Otherwise the run that keeps the individual out gets a few
// times that model's work (kb_test_work's factor), so that one that thrashes
// stops at the same point whatever the load; without a trusted model it runs
// past the cap within the deadline alone.
std::optional<bool> kb_instance_test_from_model(const KbClauseSet& kb_clauses, std::uint32_t individual,
                                                std::uint32_t cls, Deadline deadline);

}  // namespace kelmon::reasoner
