// One bounded hypertableau run per class, whose root is forced into the class
// and nothing else: a closed run proves the class unsatisfiable, an open one
// leaves the root's label as a cheap over-approximation of its subsumers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <tsl/robin_set.h>

#include "common/deadline.h"
#include "common/ids.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "tableau/hyper/hyper.h"

namespace kelmon::reasoner {

struct LabelSat {
  std::vector<std::uint32_t> matched_definitions;  // defined classes whose definition the root satisfies
  tsl::robin_set<std::uint32_t> label;   // the root's label, the probe id included
  // The run never branched, so every label follows from the class alone: the
  // label is then exactly the class's subsumers, not just a bound on them.
  bool entailed = false;
  // Otherwise the labels that rest on no choice, sorted: these follow too.
  std::vector<std::uint32_t> proven;
};
struct LabelUnsat {};
struct LabelNoVerdict {
  bool out_of_time = false;  // the run stalled on its deadline: a longer one may decide it
};

using ClassLabel = std::variant<LabelSat, LabelUnsat, LabelNoVerdict>;

// The label proves the class under d without a test.
bool label_entails(const ClassLabel& label, std::uint32_t d);

// "sat", "unsat" or "noverdict".
std::string_view label_name(const ClassLabel& label);

// The definitions whose conjuncts the label holds, in entry order; the
// engine then checks their existentials against the root's edges.
std::vector<DefinitionPattern> definition_patterns(const HyperClauseSet& set,
                                                   const tsl::robin_set<std::uint32_t>& label);

// NoVerdict without a hypertableau clause set, on a stalled run (budget 256 or
// the deadline), or when the root's label lost the probe.
ClassLabel compute_class_label(const PreparedReasoner& prepared, ClassId c, Deadline deadline);

// The finished graph of a label run that never branched, kept so that the run
// of a subclass can go on from it instead of building the same part again.
struct LabelModel {
  ClassId cls;
  std::vector<DlClause> extra;        // the clauses the engine borrows besides the set's
  std::optional<HyperEngine> engine;  // the model, its queue drained
  std::size_t node_count() const { return engine ? engine->nodes.size() : 0; }
};

// Whether label runs over `prepared` can keep their models at all: they need
// the shared clause index and a set without individuals.
bool label_models_kept(const PreparedReasoner& prepared);

// As compute_class_label. With `start`, the run may begin from a copy of its
// graph: `start` must be the kept model of a class that c is entailed to be
// subsumed by (c itself or an equivalent class included). With `keep`, it
// receives this run's model when another run can start from it (the run found
// a trusted model without branching and the set has no individuals), else null.
// With `cut`, it receives the graph of a run its deadline cut, when the run
// made no choice and lost nothing on the way out, for resume_class_label.
// With `work` (not 0), each engine run also stops after handling that many
// items; that stop counts as a cut like the deadline's (out_of_time, and a
// graph in `cut` under the same conditions).
ClassLabel compute_class_label(const PreparedReasoner& prepared, ClassId c, Deadline deadline,
                               const LabelModel* start, std::shared_ptr<const LabelModel>* keep,
                               std::shared_ptr<LabelModel>* cut = nullptr, std::uint64_t work = 0);

// The run whose graph `from` holds (a `cut` of compute_class_label over the
// same `prepared`) goes on under a new deadline and no work bound: the
// verdict is the one a single run with the later bounds reaches. `cut` as above.
ClassLabel resume_class_label(const PreparedReasoner& prepared, std::shared_ptr<LabelModel> from, Deadline deadline,
                              std::shared_ptr<LabelModel>* cut = nullptr);

}  // namespace kelmon::reasoner
