// Whether saturation's answer may be taken as final: pure tests of the
// converted ontology under the call's kernel options.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <tsl/robin_set.h>

#include "core/ir.h"
#include "reasoner/kernel/profile/fragment_kind.h"
#include "reasoner/kernel/kernel_options.h"
#include "reasoner/kernel/profile/ontology_scans.h"

namespace kelmon::reasoner {

// Saturation alone decides subsumption and satisfiability.
bool in_saturation_fragment(const InternalOntology& ir, const KernelOptions& options, bool skip_assertions);
// The TBox is Horn.
bool is_horn(const InternalOntology& ir, const KernelOptions& options, bool skip_assertions);
// The classification driver may take the taxonomy straight from saturation.
bool horn_shortcircuit_applies(const InternalOntology& ir, const KernelOptions& options);
// Assertions that the ABox-aware saturation reads as they are meant: its
// clash check then decides their consistency with a Horn TBox.
bool assertions_fit_saturation(const InternalOntology& ir);
// Per class id: an axiom outside the Horn table mentions it (each axiom judged
// beside the ontology's functional-role axioms).
std::vector<bool> classes_outside_horn(const InternalOntology& ir, const KernelOptions& options);
// Where the ontology lies: in the saturation fragment, Horn, or beyond.
FragmentKind fragment_kind(const InternalOntology& ir, const KernelOptions& options);
// Chains feeding chains whose super-roles reach a range: outside what saturation decides.
bool has_unsupported_feature(const InternalOntology& ir);
// Roles that take part in class-level reasoning (absent when fragment_bare_decl is off).
std::optional<tsl::robin_set<std::uint32_t>> used_roles(const InternalOntology& ir, const KernelOptions& options);

}  // namespace kelmon::reasoner
