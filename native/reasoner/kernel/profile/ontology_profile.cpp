/*
 * Answers the profile's questions lazily and keeps each answer. Each getter fills its own OnceCell
 * on its first call by running one scan over ontology(), and later calls return the stored value
 * without touching the ontology. ontology() is the single gate to the ontology: it compares the
 * current axiom and concept counts with the counts recorded at construction, so a first ask after
 * the ontology moved or grew fails. saturation_answers_are_final, classes_outside_horn and
 * eli_report_line are worked out again on every call.
 */
#include "reasoner/kernel/profile/ontology_profile.h"

#include "common/invariant.h"
#include "reasoner/kernel/profile/eli_probe.h"
#include "reasoner/kernel/profile/fragment.h"
#include "reasoner/kernel/profile/one_point_model.h"
#include "reasoner/kernel/profile/ontology_scans.h"
#include "reasoner/kernel/profile/simple_tbox.h"

namespace kelmon::reasoner {

OntologyProfile::OntologyProfile(const InternalOntology& ir, const KernelOptions& options)
    : ir_(ir), options_(options), axioms_(ir.axioms.size()), concepts_(ir.concepts.size()) {
  // Counts every profile built in the process. Relaxed ordering is enough because only the running
  // total is ever read.
  made_.fetch_add(1, std::memory_order_relaxed);
}

bool OntologyProfile::describes(const InternalOntology& ir) const {
  // Only the counts are compared, so a copy with the same number of axioms and concepts passes
  // even when its contents differ. An emptied ontology fails unless the profile was made over an
  // empty one.
  return ir.axioms.size() == axioms_ && ir.concepts.size() == concepts_;
}

const InternalOntology& OntologyProfile::ontology() const {
  invariant(describes(ir_), "an ontology profile is asked after its ontology moved or changed");
  return ir_;
}

bool OntologyProfile::has_assertions() const {
  // The lambda runs only on the first call and reads through ontology(), so the size check guards
  // that first computation; cached reads later skip it.
  return has_assertions_.get_or_init([&] { return has_assertion(ontology().axioms); });
}

bool OntologyProfile::tbox_mentions_nominal() const {
  return tbox_nominal_.get_or_init([&] { return reasoner::tbox_mentions_nominal(ontology()); });
}

bool OntologyProfile::abox_touches_tbox() const {
  return abox_touches_tbox_.get_or_init([&] { return reasoner::abox_touches_tbox(ontology()); });
}

bool OntologyProfile::in_saturation_fragment() const {
  return saturation_fragment_.get_or_init([&] { return reasoner::in_saturation_fragment(ontology(), options_, false); });
}

bool OntologyProfile::horn() const {
  return horn_.get_or_init([&] { return is_horn(ontology(), options_, false); });
}

FragmentKind OntologyProfile::fragment() const {
  return fragment_.get_or_init([&] { return fragment_kind(ontology(), options_); });
}

bool OntologyProfile::assertions_fit_saturation() const {
  return assertions_fit_.get_or_init([&] { return reasoner::assertions_fit_saturation(ontology()); });
}

// The two cached answers are checked first and the first yes returns. horn_shortcircuit_applies is
// consulted only when the caller passes assertions_shortcut, and its result is not stored.
bool OntologyProfile::saturation_answers_are_final(bool assertions_shortcut) const {
  if (in_saturation_fragment()) return true;
  if (options_.horn_shortcircuit && horn()) return true;
  return assertions_shortcut && horn_shortcircuit_applies(ontology(), options_);
}

completion::LogicProfile OntologyProfile::logic() const {
  return logic_.get_or_init([&] { return completion::logic_profile(ontology()); });
}

bool OntologyProfile::simple_tbox() const {
  return simple_tbox_.get_or_init([&] { return reasoner::simple_tbox(ontology()); });
}

bool OntologyProfile::everything_model_holds() const {
  return everything_model_.get_or_init([&] { return reasoner::everything_model_holds(ontology()); });
}

bool OntologyProfile::nothing_model_holds() const {
  return nothing_model_.get_or_init([&] { return reasoner::nothing_model_holds(ontology()); });
}

// Not stored in a cell, so each call rescans the ontology.
std::vector<bool> OntologyProfile::classes_outside_horn() const { return reasoner::classes_outside_horn(ontology(), options_); }

std::string OntologyProfile::eli_report_line() const { return reasoner::eli_report_line(ontology()); }

}  // namespace kelmon::reasoner
