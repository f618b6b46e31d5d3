// A one-byte summary of the most expensive construct an ontology, or the
// axioms that mention one class, use. Syntactic: definitions are not followed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/axiom.h"
#include "core/ontology.h"

namespace kelmon::completion {

// In order of precedence: inverse roles win over nominals, nominals over
// number restrictions.
enum class LogicProfile : std::uint8_t { InverseRoles = 0, Nominals = 1, NumberRestrictions = 2, Plain = 5 };

LogicProfile logic_profile(const InternalOntology& ontology);
LogicProfile logic_profile_of_class(ClassId cls, const InternalOntology& ontology);
// Number restriction in bit 16, nominal in bit 8, inverse role in bit 0.
std::uint32_t concept_profile_flags(ConceptId concept_id, const InternalOntology& ontology);
std::vector<ConceptId> axiom_concepts(const Axiom& axiom);

}  // namespace kelmon::completion
