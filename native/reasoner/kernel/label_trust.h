// When a satisfiable model stands for a model of its class: a run leaves out
// what counting over keys, nominals or complex qualifiers forces, so classes
// that reach such counting are not trusted unless the run's model was checked
// for it.
#pragma once

#include "common/ids.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

// c is in `set`, or some class of c's saturation row is.
bool related_to(const sat::ElResult& saturation, ClassId c, const ClassSet& set);

// A model of c found by a run that does not check data values (the knowledge
// base's consistency with an instance of c) may stand for a model of the
// ontology: nothing c leads to counts over keys, nominals or complex qualifiers.
bool sat_label_trusted(const PreparedReasoner& prepared, const sat::ElResult& saturation, ClassId c);

// Every hypertableau model the labels take had its data values checked (a run
// that told values apart gives none, and each value node's keys share a value
// outside the keys it lacks), so counts over keys leave nothing out of it.
bool label_values_checked(const PreparedReasoner& prepared);

// A Sat label of c (a trusted hypertableau model's root) may stand for a
// model of the ontology: as sat_label_trusted, but counts over keys are no
// doubt where label_values_checked.
bool hyper_label_trusted(const PreparedReasoner& prepared, const sat::ElResult& saturation, ClassId c);

}  // namespace kelmon::reasoner
