// Transitivity clauses whose closure edges no clause needs. A symmetric
// transitive role closes into a clique over every node its paths join, so on
// a family of relatives T(x,y) ∧ T(y,z) → T(x,z) stores an edge between every
// two of them; if each clause that reads T's edges (or those of a role above
// T) gets from T's paths what it would get from their closure edges, the
// closure clause can go and the edges with it.
//
// Let M be a model of the clauses without the closure clauses left out, and M'
// M with every such T closed (and the role hierarchy over it). Every pair M'
// adds to a role R joins the ends of a path of M whose edges are T-edges (or
// T⁻-edges), with T or T⁻ below R. Each clause holds in M'
//   - a closure clause of any transitive role above T: its own closure
//     already holds the paths of its sub-roles;
//   - a clause that reads one edge s → t (Src(s) ∧ R(s,t) ∧ Tgt(t) → H(t), or
//     → ⊥ read either way) where a path s = y0 → … → yk = z stands for the
//     pair: its last edge yk−1 → z matches the clause when every class of Src
//     holds at yk−1, since each T-edge puts it at its start (a clause
//     R'(x,y) → C(x) with T ⊑ R') or carries it along (C(x) ∧ R'(x,y) → C(y));
//     or its first edge s → y1 matches when every class of Tgt holds at y1 (put
//     at an edge's end, or carried back from z), and each class of H that
//     holds at y1 is carried on to z or put there by the last edge.
// Any other reader (a body of two role atoms such as a chain, a loop, an
// at-most over a role above T, a role axiom or restriction that counts or
// compares edges) keeps the closure clause. Clauses that derive a role atom
// from one edge read it as the role hierarchy does.
// Whoever reads a model's edges as role relations closes them under the
// clauses left out, as it does for the transitive roles that propagate.
#pragma once

#include <vector>

#include "core/clause.h"
#include "core/clausifier.h"
#include "core/ontology.h"

namespace kelmon {

// Moves from cl.clauses to `left_out` every transitivity clause whose closure
// no clause needs, as above; true when it moved any. Reads the clauses as
// they stand, so it comes after every other pass that adds clauses.
bool leave_out_unread_closures(Clausifier& cl, const InternalOntology& ontology, std::vector<DlClause>& left_out);

}  // namespace kelmon
