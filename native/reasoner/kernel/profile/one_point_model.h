// Models with a single element: every class either holds of it or not, every
// role either links it to itself or is empty, and every individual names it.
// Checking one against the axioms costs one pass, yet for many ontologies
// (GALEN: no negation, no disjointness) it settles consistency, and the model
// in which every class holds shows every class satisfiable at once.
#pragma once

#include "core/ir.h"

namespace kelmon::reasoner {

// Every class holds and every role is {(d, d)}: when this is a model, the
// ontology is consistent and no named class is unsatisfiable.
bool everything_model_holds(const InternalOntology& ir);

// No class holds and every role is empty: when this is a model, the ontology
// is consistent.
bool nothing_model_holds(const InternalOntology& ir);

}  // namespace kelmon::reasoner
