// Disjoint data properties, as far as the engines compare their values.
#pragma once

#include "core/ir.h"
#include "owl/axiom_set.h"

namespace kelmon {

// The engines find two disjoint data properties sharing a value only where each
// is given that value alone (an assertion, a DataHasValue, a one-literal
// DataOneOf) by a literal of a datatype they key. A value that a range, a
// universal or a count over a finite range forces, or a literal they do not
// key (a language-tagged one among them), is not compared, so each
// DisjointDataProperties axiom whose properties meet such a restriction is
// counted as dropped: it stays in use, but answers that rest on it not
// applying may be wrong and are flagged.
void report_disjoint_data_beyond_given_values(const owl::AxiomSet& axioms, InternalOntology& onto);

}  // namespace kelmon
