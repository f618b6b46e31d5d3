#include "reasoner/kernel/profile/ontology_profile.h"

#include "reasoner/kernel/profile/eli_probe.h"
#include "reasoner/kernel/profile/fragment.h"
#include "reasoner/kernel/profile/one_point_model.h"
#include "reasoner/kernel/profile/ontology_scans.h"
#include "reasoner/kernel/profile/simple_tbox.h"

namespace kelmon::reasoner {

bool OntologyProfile::has_assertions() const {
  return has_assertions_.get_or_init([&] { return has_assertion(ir_.axioms); });
}

bool OntologyProfile::tbox_mentions_nominal() const {
  return tbox_nominal_.get_or_init([&] { return reasoner::tbox_mentions_nominal(ir_); });
}

bool OntologyProfile::abox_touches_tbox() const {
  return abox_touches_tbox_.get_or_init([&] { return reasoner::abox_touches_tbox(ir_); });
}

bool OntologyProfile::in_saturation_fragment() const {
  return saturation_fragment_.get_or_init([&] { return reasoner::in_saturation_fragment(ir_, options_, false); });
}

bool OntologyProfile::horn() const {
  return horn_.get_or_init([&] { return is_horn(ir_, options_, false); });
}

FragmentKind OntologyProfile::fragment() const {
  return fragment_.get_or_init([&] { return fragment_kind(ir_, options_); });
}

bool OntologyProfile::assertions_fit_saturation() const {
  return assertions_fit_.get_or_init([&] { return reasoner::assertions_fit_saturation(ir_); });
}

bool OntologyProfile::saturation_answers_are_final(bool assertions_shortcut) const {
  if (in_saturation_fragment()) return true;
  if (options_.horn_shortcircuit && horn()) return true;
  return assertions_shortcut && horn_shortcircuit_applies(ir_, options_);
}

completion::LogicProfile OntologyProfile::logic() const {
  return logic_.get_or_init([&] { return completion::logic_profile(ir_); });
}

bool OntologyProfile::simple_tbox() const {
  return simple_tbox_.get_or_init([&] { return reasoner::simple_tbox(ir_); });
}

bool OntologyProfile::everything_model_holds() const {
  return everything_model_.get_or_init([&] { return reasoner::everything_model_holds(ir_); });
}

bool OntologyProfile::nothing_model_holds() const {
  return nothing_model_.get_or_init([&] { return reasoner::nothing_model_holds(ir_); });
}

std::vector<bool> OntologyProfile::classes_outside_horn() const { return reasoner::classes_outside_horn(ir_, options_); }

std::string OntologyProfile::eli_report_line() const { return reasoner::eli_report_line(ir_); }

}  // namespace kelmon::reasoner
