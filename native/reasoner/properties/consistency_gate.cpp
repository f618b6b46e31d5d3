/*
 * Runs the consistency test over a converted ontology or a profile and turns a decided
 * "inconsistent" into the Inconsistent error. All three overloads share refuse_inconsistent; the
 * overload taking the loaded document converts it first, reports dropped axioms through the notes,
 * and then calls the overload taking the converted ontology with no deadline.
 */
#include "reasoner/properties/consistency_gate.h"

#include "core/convert/convert.h"
#include "reasoner/kernel/consistency.h"

namespace kelmon::reasoner {

namespace {

// A failed test passes its error through; only a decided false becomes Inconsistent, and an
// undecided answer lets the call go on.
Result<void> refuse_inconsistent(Result<KernelAnswer> answer) {
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (answer->decided && !answer->answer) return std::unexpected(Inconsistent{});
  return {};
}

}  // namespace

Result<void> consistency_gate(InternalOntology ir, const KernelOptions& options, Deadline deadline) {
  return refuse_inconsistent(check_consistency(std::move(ir), options, deadline));
}

Result<void> consistency_gate(const OntologyProfile& profile) { return refuse_inconsistent(check_consistency(profile)); }

Result<void> consistency_gate(const owl::LoadedOntology& loaded, const Options& options, ListNotes* notes) {
  InternalOntology ir = convert_ontology(loaded.axioms, options.core);
  // Notes learn only whether any axiom was dropped, not which.
  if (notes != nullptr) notes->dropped = !ir.dropped.empty();
  return consistency_gate(std::move(ir), options.kernel);
}

}  // namespace kelmon::reasoner
