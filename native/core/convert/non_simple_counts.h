// Number restrictions on object properties that are not simple.
#pragma once

#include "core/ir.h"

namespace kelmon {

// A property is not simple when it is transitive, is implied by a chain, or
// has such a property below it. Counting its successors (an at-most or
// at-least restriction of two or more, a functional or inverse-functional
// property) lies outside OWL 2 DL, where no procedure decides every case; the
// engines still take such an axiom in, but each one is counted as dropped,
// so that answers resting on it are flagged rather than claimed complete.
void report_counts_on_non_simple_roles(InternalOntology& onto);

}  // namespace kelmon
