// What is known of the individuals before any test: the classes saturation
// puts each in, and the individuals the class axioms name.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ir.h"
#include "reasoner/kernel/profile/ontology_profile.h"

namespace kelmon::reasoner {

// Per individual id, the classes saturating the facts with the TBox puts it
// in (empty where it puts none, or when it finds a clash the gate missed).
std::vector<std::vector<ClassId>> saturated_types(const OntologyProfile& profile);

// The individuals (IndividualId values, sorted) that a class expression of
// a class or property axiom names, as in {a} or ∃R.{a}.
std::vector<std::uint32_t> individuals_named_by_classes(const InternalOntology& ir);

}  // namespace kelmon::reasoner
