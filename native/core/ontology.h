// The converted ontology every engine reads: names, concepts, axioms and the
// report of what conversion had to leave out.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/axiom.h"
#include "core/concept_pool.h"
#include "core/core_options.h"
#include "core/vocab.h"

namespace kelmon {

struct InternalOntology {
  Vocabulary vocabulary;
  ConceptPool concepts;
  std::vector<Axiom> axioms;  // sorted by axiom_less once conversion has finished
  // Dropped-axiom text ("SubClassOf: unsupported data range") -> count, in byte order.
  std::map<std::string, std::uint64_t> dropped;
  // For each dropped SubClassOf whose sub side is a class, that class's IRI:
  // the axiom holds in any model that leaves the class empty.
  std::vector<std::string> dropped_sub_classes;
  // By role id: the roles that stand for data properties. Their edges end at
  // data values, which are not elements of the object domain, so no class
  // axiom about every element holds of them.
  std::vector<bool> data_roles;
  // The options it was converted under; the passes over it read them here.
  CoreOptions options;

  void mark_data_role(RoleId r) {
    if (r.v >= data_roles.size()) data_roles.resize(r.v + 1, false);
    data_roles[r.v] = true;
  }
};

}  // namespace kelmon
