// Transitive roles as propagation instead of closure edges. The clause
// T(x,y) ∧ T(y,z) → T(x,z) makes an engine store every edge of T's closure,
// which on a family tree of made-up ancestors is an edge between every two
// relatives, anonymous ones included. When every clause that reads a role R
// with a transitive sub-role T through a body role atom looks across one edge
// (atoms on its two ends, its head on one of them), a fresh class P carries
// the clause's source side along T-paths instead: for
// Src(s) ∧ R(s,t) ∧ Tgt(t) → H(t)
//   Src(s) ∧ T(s,t) → P(t),  P(s) ∧ T(s,t) → P(t),  P(s) ∧ T(s,t) ∧ Tgt(t) → H(t),
// and the transitivity clause goes. Each new clause follows from the old ones
// with P read as "reached from Src by a T-path", so a clash stays a clash; and
// a model of the new clauses, with each transitive role's edges closed (and
// the role hierarchy over them), is a model of the old ones: closing adds
// edges only to roles with a transitive sub-role, and every clause that reads
// such a role meets the added edges as paths its P clauses walked.
// A body of several role atoms first has each edge to a leaf (a variable
// with class atoms only) over such a role split off into a one-edge clause
// of its own, R(u,v) ∧ C(v) → X(u) with X fresh, so that a definition like
// B ⊓ ∃t.C ⊓ ∃u.D ⊑ A reads t across one edge too.
// Counting, self, asymmetric and disjoint restrictions on a role would see
// the added edges, and a body of two role atoms that stays (a chain) would
// need paths joined: every transitive role below such a role keeps its
// closure clause, and so does every transitive role below one that keeps it (that clause
// reads two edges too). The others are encoded. A kept role still gets the
// propagation clauses beside its closure clause: its closure edges reach
// past a node's parent, which pairwise blocking does not compare, so without
// P a blocked node's copy could miss what a universal gives along the role;
// with P the classes travel edge by edge and show in the labels compared.
// A role is transitive when declared so or when a chain S1 ∘ S2 ⊑ R has R
// below S1 and S2 (t ∘ t ⊑ t written as a chain among them).
// A role that is its own inverse keeps its closure: a path there and back is
// a loop, which ∃t.C ⊑ D at a C with a t-neighbour must see.
#pragma once

#include <vector>

#include "core/clause.h"
#include "core/clausifier.h"
#include "core/ontology.h"

namespace kelmon {

// Rewrites cl.clauses as above for the transitive roles the clauses allow,
// moving their transitivity clauses to `replaced`; true when it added or
// moved any clause.
// Fresh classes come from cl.
bool encode_transitive_roles(Clausifier& cl, const InternalOntology& ontology, std::vector<DlClause>& replaced);

// T(x,y) ∧ T(y,z) → T(x,z) for one role T, as the translation writes it.
bool is_transitivity(const DlClause& c);

}  // namespace kelmon
