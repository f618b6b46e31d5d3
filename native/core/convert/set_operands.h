// The loaded axioms with the operands of class-level sets in structural order:
// the operands of intersections and unions, the individuals of an enumeration,
// the members of EquivalentClasses and DisjointClasses, key properties and the
// pair of an inverse axiom. Readers list a set in document order, which
// differs between syntaxes of one ontology; conversion gives ids in the order
// it meets things, and those ids steer the search. Visiting the sorted form,
// syntaxes that declare the same names convert to the same internal ontology.
// The members of (in)equality and property axioms and of a disjoint union keep
// the document's order: a clash found among them is reported as written.
#pragma once

#include <deque>
#include <unordered_set>
#include <vector>

#include "owl/axiom_set.h"

namespace kelmon {

struct SortedAxioms {
  // One per loaded axiom: the loaded axiom itself when it lists every set in
  // order, else its sorted copy.
  std::vector<const owl::AnnotatedAxiom*> items;
  std::deque<owl::AnnotatedAxiom> copies;  // stable addresses for `items`

  bool is_copy(const owl::AnnotatedAxiom* a) const { return copied.contains(a); }
  // Of each run of axioms equal but for their annotations, in structural order
  // (so such a run is adjacent), keeps the first where sorting made the run:
  // DisjointClasses(:A :B) and DisjointClasses(:B :A) convert once.
  void drop_sorted_repeats(std::vector<const owl::AnnotatedAxiom*>& order) const;

  std::unordered_set<const owl::AnnotatedAxiom*> copied;
};

// Data ranges keep their document order (the data passes read the loaded axioms).
// Iterative, so nesting depth is not limited by the stack.
SortedAxioms with_sorted_operands(const owl::AxiomSet& axioms);

}  // namespace kelmon
