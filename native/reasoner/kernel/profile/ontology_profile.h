// Every expressivity question the reasoner asks of a converted ontology, in
// one place: which fragment it lies in, whether it has assertions, nominals,
// inverse roles, a simple TBox. Made once per call over the call's ontology;
// each answer is computed on first ask and kept, so a question asked by
// several phases costs one scan. The answers follow the call's kernel
// options, which the profile keeps.
//
// A call hands its ontology to the prepared reasoner, which consumes it; the
// call's profile goes along, so the preparation asks the same profile. Answers
// computed before the ontology moved stay; a question first asked after it
// moved or changed is a bug, and fails instead of reading what is left of it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/once_cell.h"
#include "core/ir.h"
#include "reasoner/kernel/profile/fragment_kind.h"
#include "reasoner/kernel/kernel_options.h"
#include "tableau/completion/logic_profile.h"

namespace kelmon::reasoner {

class OntologyProfile {
 public:
  // The ontology must outlive the profile.
  OntologyProfile(const InternalOntology& ir, const KernelOptions& options);
  OntologyProfile(const OntologyProfile&) = delete;
  OntologyProfile& operator=(const OntologyProfile&) = delete;

  // Fails once the ontology has moved or changed since the profile was made.
  const InternalOntology& ontology() const;
  // Whether `ir` has the shape of this profile's ontology as it was made: the
  // profile itself, or a copy taken before it changed.
  bool describes(const InternalOntology& ir) const;
  // The call's kernel options, which the answers below follow.
  const KernelOptions& options() const { return options_; }

  // A class or property assertion, or a same or different individuals axiom.
  bool has_assertions() const;
  // A nominal in a class axiom or in a property domain or range.
  bool tbox_mentions_nominal() const;
  // tbox_mentions_nominal, or a nominal in a class assertion's concept.
  bool abox_touches_tbox() const;
  // Saturation alone decides subsumption and satisfiability.
  bool in_saturation_fragment() const;
  // The whole ontology is Horn.
  bool horn() const;
  // Saturation, Horn or general, as the classification's stats show it.
  FragmentKind fragment() const;
  // The ABox-aware saturation reads the assertions as they are meant.
  bool assertions_fit_saturation() const;
  // Saturation's answers are final: the ontology is in its fragment, or Horn
  // (horn_shortcircuit), or, with `assertions_shortcut`, a Horn TBox whose
  // assertions fit saturation (horn_shortcircuit_applies). The one place this
  // rule is written.
  bool saturation_answers_are_final(bool assertions_shortcut) const;
  // The most expensive construct: inverse roles, nominals, number restrictions or none.
  completion::LogicProfile logic() const;
  // Property values of named individuals come from ABox saturation alone.
  bool simple_tbox() const;
  // A one-element model in which every class holds satisfies every axiom.
  bool everything_model_holds() const;
  // A one-element model in which no class holds satisfies every axiom.
  bool nothing_model_holds() const;
  // Per class id: an axiom outside the Horn table mentions it (diagnostic:
  // the label dump shows it; not kept).
  std::vector<bool> classes_outside_horn() const;
  // The ELI report line (diagnostic), newline included.
  std::string eli_report_line() const;

  // How many profiles this process has made (tests count them per call).
  static std::uint64_t made() { return made_.load(std::memory_order_relaxed); }

 private:
  static inline std::atomic<std::uint64_t> made_{0};
  const InternalOntology& ir_;
  const KernelOptions options_;
  // The ontology's size when the profile was made: a moved-from ontology is
  // empty, and the preparation adds axioms and interns concepts.
  const std::size_t axioms_, concepts_;
  mutable OnceCell<bool> has_assertions_, tbox_nominal_, abox_touches_tbox_, saturation_fragment_, horn_,
      assertions_fit_, simple_tbox_, everything_model_, nothing_model_;
  mutable OnceCell<FragmentKind> fragment_;
  mutable OnceCell<completion::LogicProfile> logic_;
};

}  // namespace kelmon::reasoner
