// The order in which conversion visits the loaded axioms; it fixes every id
// given in the main loop, so it must not depend on the document's axiom order.
#pragma once

#include <vector>

#include "owl/axiom_set.h"

namespace kelmon {

// Structural order, or with hash_order SipHash order (ties by structural
// order). Nothing is copied.
std::vector<const owl::AnnotatedAxiom*> visiting_order(const std::vector<const owl::AnnotatedAxiom*>& axioms,
                                                       bool hash_order);
// The same over every axiom of the set.
std::vector<const owl::AnnotatedAxiom*> visiting_order(const owl::AxiomSet& axioms, bool hash_order);

}  // namespace kelmon
