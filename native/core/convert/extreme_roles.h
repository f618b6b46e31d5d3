// The universal and the empty properties (owl:topObjectProperty and friends):
// tests on names, and the pass that gives the universal object property its
// meaning in the internal ontology.
#pragma once

#include <string_view>

#include "core/ir.h"
#include "owl/model.h"
#include "owl/vocabulary.h"

namespace kelmon {

inline bool is_top_object_property(const owl::ObjectPropertyExpression& p) {
  return owl::named_property(p).iri.str() == owl::vocab::kOwlTopObjectProperty;
}
inline bool is_bottom_object_property(const owl::ObjectPropertyExpression& p) {
  return owl::named_property(p).iri.str() == owl::vocab::kOwlBottomObjectProperty;
}
inline bool is_top_data_property(const owl::DataProperty& p) {
  return p.iri.str() == owl::vocab::kOwlTopDataProperty;
}
inline bool is_bottom_data_property(const owl::DataProperty& p) {
  return p.iri.str() == owl::vocab::kOwlBottomDataProperty;
}

// Rewrites every concept over owl:topObjectProperty into concepts over
// ordinary roles, so that no engine needs a role that links every pair:
//   ∃U.C where it must hold        -> ∃w.C with a fresh role w
//   ∃U.C where it may be assumed   -> ∃w.({o} ⊓ ∃f_C.⊤), with C ⊑ ∃w.({o} ⊓ ∃f_C.⊤)
// and ⊤ ⊑ ∃w.{o} for a fresh individual o that every element reaches; ∀U,
// ≥n U and ≤n U follow from these by negation. A model of the result is one of
// the ontology with U read as every pair, and every model of the ontology
// extends to one of the result (w every pair, f_C the loop at o when C is not
// empty), so both have the same consequences over the ontology's names.
// Counting uses that this cannot express (≤n U.C to hold with n ≥ 1, ≥n U.C
// to be assumed with n ≥ 2) drop their axiom into onto.dropped. Restrictions
// over owl:topDataProperty that conversion could not settle are encoded the
// same way where they must hold, and dropped where they would be assumed.
void encode_universal_object_property(InternalOntology& onto);

}  // namespace kelmon
