// The pseudo model of realization: the labels the individuals' nodes carry in
// one hypertableau model of the whole knowledge base. A class missing from an
// individual's label is refuted without a tableau test; a class the label
// holds without resting on any branching choice is entailed without one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/reasoner_error.h"
#include "core/ir.h"
#include "reasoner/individuals/instance_test.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/kernel/prepared_reasoner.h"

namespace kelmon::reasoner {

struct PseudoLabel {
  CandidateSet possible;  // the whole label
  CandidateSet certain;   // the part derived without a choice
  // Classes of `possible` whose run keeping the individual out stalled in
  // refine_pseudo_model where a test's run would stall the same way: the test
  // goes to the tableau at once.
  CandidateSet stalled;
};

struct PseudoModel {
  std::vector<PseudoLabel> labels;  // indexed by IndividualId
  std::uint64_t work = 0;           // what the run that found it did (HyperEngine::work_spent)
  // Whether it took more nested choices than the usual cap: then so may a
  // test's run over the same ABox.
  KbDepth depth = KbDepth::Capped;
};

// One KB run (run_kb_engine: past the cap of nested choices when the cap stops
// it, as a model of many individuals needs; bounded by work that grows with
// the ABox, and by the caller's deadline: a work item may cost as much as the individuals a
// transitive role joins) over the prepared reasoner's KB clause set. None when the pseudo_model
// option is off, there is no KB clause set (no assertion, or the KB run is off),
// the run finds no model, or the clause set leaves something out (its model
// need not be one of the ontology). A run that closes proves the ontology
// inconsistent: Inconsistent.
Result<std::optional<PseudoModel>> build_pseudo_model(const PreparedReasoner& prepared, Deadline deadline,
                                                      const ServiceOptions& options);

// Narrows every label of the model to what is left to test for `classes`:
// those proven by the ABox saturation or by KB runs join `certain`, those
// refuted by further KB run models leave `possible`. Classes the told types
// (`told`, by IndividualId) entail through `saturation` stay as they are: the
// test reads them off at once. Bounded like the model's own run, and by `call`.
void refine_pseudo_model(const InternalOntology& ir, const PreparedReasoner& prepared,
                         const sat::ElResult& saturation, const std::vector<std::vector<ClassId>>& told,
                         const std::vector<ClassId>& classes, Deadline call, PseudoModel& model);

}  // namespace kelmon::reasoner
