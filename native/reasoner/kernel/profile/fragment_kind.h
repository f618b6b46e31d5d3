// How much of the ontology saturation decides; the numbers are those the
// classification's stats have always shown.
#pragma once

#include <cstdint>

namespace kelmon::reasoner {

// Saturation: saturation alone decides subsumption and satisfiability.
// Horn: the clauses are Horn. General: disjunctive clauses, or axioms the
// clausifier skipped (also the value before anything is known).
enum class FragmentKind : std::uint8_t { Saturation = 0, Horn = 1, General = 2 };

}  // namespace kelmon::reasoner
