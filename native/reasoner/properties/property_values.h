// Object property values of named individuals: the edges ABox saturation
// derives, and, for object_property_values, those bounded tableau tests prove
// between individuals the saturation already connects.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/reasoner_error.h"
#include "core/ir.h"
#include "owl/axiom_set.h"
#include "owl/loaded_ontology.h"
#include "reasoner/entailed_pairs/pair_services.h"
#include "reasoner/kernel/list_notes.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

// (subject IRI, property IRI, object IRI).
using PropertyTriple = std::array<std::string, 3>;

// role(subject, object) by ids of one converted ontology.
struct IdTriple {
  IndividualId subject;
  RoleId role;
  IndividualId object;
};

// The edges ABox saturation derives between named individuals, over named
// properties other than the top and bottom property and the internal roles
// that stand for links of long chains. Sorted, without duplicates; Inconsistent
// when the saturation finds a clash.
// Notes, when given, learn whether conversion dropped axioms. The saturation
// and the consistency check also end by `deadline`; a saturation it abandons
// lists no triple.
Result<std::vector<PropertyTriple>> inferred_object_property_assertions(const owl::AxiomSet& axioms,
                                                                        const CoreOptions& options,
                                                                        const KernelOptions& kernel,
                                                                        ListNotes* notes = nullptr,
                                                                        Deadline deadline = std::nullopt);
Result<std::vector<PropertyTriple>> inferred_object_property_assertions(const owl::LoadedOntology& loaded,
                                                                        const Options& options,
                                                                        ListNotes* notes = nullptr);

struct PropertyValues {
  std::vector<PropertyTriple> triples;  // sorted, without duplicates
  bool incomplete = false;
};

// The saturation's triples plus those that a bounded test proves, and the top
// property between any two individuals (each with itself too). The candidates
// are the declared properties between two individuals that one trusted model
// of the knowledge base may relate, its edges closed under the chains and
// inclusions (every entailed value holds there); without such a model, those
// between two individuals some triple connects, and a model that cannot be
// closed still rules out what it lacks. `incomplete` is set when a test stays
// undecided, when the call's bound leaves a candidate untested, when
// conversion dropped an axiom, and, without a closed model, when the ontology
// is not simple.
Result<PropertyValues> object_property_values(const owl::LoadedOntology& loaded, const PairBounds& bounds,
                                              const Options& options);

// Roles of the DeclareObjectProperty axioms, ascending, without duplicates.
std::vector<RoleId> declared_object_properties(const InternalOntology& ir);

// Per unordered pair {s, o} of the triples, at its first triple: (s, o), then
// (o, s) unless s = o.
std::vector<std::pair<IndividualId, IndividualId>> connected_individual_pairs(const std::vector<IdTriple>& triples);

}  // namespace kelmon::reasoner
