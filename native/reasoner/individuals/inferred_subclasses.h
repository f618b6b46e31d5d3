// The entailed subclass pairs between named classes, as materialization
// writes them out.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "owl/loaded_ontology.h"
#include "reasoner/classify/classification.h"
#include "reasoner/classify/classify_options.h"
#include "reasoner/kernel/list_notes.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

// (sub IRI, sup IRI).
using ClassPair = std::pair<std::string, std::string>;

// Classifies with no bound on a pair test and `call` on the whole (setting up
// the worker pool first, as classify does) and lists the pairs of `inferred_subclass_pairs`; Inconsistent when the
// classification finds the ontology so, as every other materialization is
// (every pair would be entailed). Notes, when given, learn whether conversion
// dropped axioms and whether a pair test was cut.
Result<std::vector<ClassPair>> materialize_inferred_subclass_axioms(const owl::LoadedOntology& loaded,
                                                                     const Options& options,
                                                                     const ClassifyOptions& classify, Deadline call,
                                                                     ListNotes* notes = nullptr);

// Every (a, b) with a ⊑ b, a ≠ b, neither owl:Thing nor owl:Nothing, a
// satisfiable (an unsatisfiable class lies under every class); grouped by a
// in row order, b in row order within a group.
std::vector<ClassPair> inferred_subclass_pairs(const Classification& classification);

}  // namespace kelmon::reasoner
