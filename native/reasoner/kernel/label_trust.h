// When a satisfiable hypertableau label stands for a model of its class: the
// label's run leaves out what counting over keys, nominals or complex
// qualifiers forces, so classes that reach such counting are not trusted.
#pragma once

#include "common/ids.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

// c is in `set`, or some class of c's saturation row is.
bool related_to(const sat::ElResult& saturation, ClassId c, const ClassSet& set);

// A Sat label of c (a trusted model's root) may stand for a model of the
// ontology: nothing c leads to counts over keys, nominals or complex qualifiers.
bool sat_label_trusted(const PreparedReasoner& prepared, const sat::ElResult& saturation, ClassId c);

}  // namespace kelmon::reasoner
