// Roles that the told role axioms make equal, made equal in so many words.
#pragma once

#include "core/ir.h"

namespace kelmon {

// Roles (and inverses) that single-role inclusions, equivalences, inverse and
// symmetry axioms tie into a cycle are one role. The engines read those
// axioms separately (inverse pairs folded, symmetry as a flag on one name),
// so an equality that only the combination shows (q ≡ p⁻ with p symmetric
// gives q ≡ p) was lost. Each class gets, against its first role: an
// equivalence for every member of the same direction, an inverse pair for
// every member of the other; a class holding a role together with its inverse
// makes every member symmetric and equivalent to the first, and its inverse
// pairs become equivalences.
void make_role_classes_explicit(InternalOntology& onto);

}  // namespace kelmon
