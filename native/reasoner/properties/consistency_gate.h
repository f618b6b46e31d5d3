// The check that the property and pair services run before answering: an
// ontology the consistency test finds inconsistent is refused.
#pragma once

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/ir.h"
#include "owl/loaded_ontology.h"
#include "reasoner/kernel/kernel_options.h"
#include "reasoner/kernel/list_notes.h"
#include "reasoner/kernel/options.h"
#include "reasoner/kernel/profile/ontology_profile.h"

namespace kelmon::reasoner {

// Runs the consistency test (bounded as is_consistent is, and by `deadline`);
// Inconsistent when it decides so. Asserted facts alone miss clashes that the
// class axioms bring about, after which told or saturated answers are no
// answers. An undecided test lets the call answer.
Result<void> consistency_gate(InternalOntology ir, const KernelOptions& options, Deadline deadline = std::nullopt);

// The same over the call's profile, which stays the caller's: a call builds one profile.
Result<void> consistency_gate(const OntologyProfile& profile);

// The same over the converted document; notes, when given, learn whether conversion dropped axioms.
Result<void> consistency_gate(const owl::LoadedOntology& loaded, const Options& options, ListNotes* notes = nullptr);

}  // namespace kelmon::reasoner
