// Data property questions the told hierarchy settles without asking about
// values: a sub-property by told sub-property and equivalence axioms, a
// disjointness by told disjoint super-properties, and either by a property
// that can hold no value at all. A `false` answer decides nothing.
#pragma once

#include <string_view>

#include "owl/axiom_set.h"

namespace kelmon::explain {

bool told_sub_data_property(const owl::AxiomSet& axioms, std::string_view p, std::string_view q);
bool told_disjoint_data_properties(const owl::AxiomSet& axioms, std::string_view p, std::string_view q);

}  // namespace kelmon::explain
