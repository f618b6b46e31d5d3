// Role chains as automata for the clauses that read their super roles. The
// chain clause S1(x,y) ∧ S2(y,z) → R(x,z) stores an edge that reaches past a
// node's parent, which pairwise blocking does not compare: a node blocked by
// one with the same labels stands for a copy of its blocker's subtree, and
// the long edges into that copy are never seen by a clause that reads R.
// With R ∘ S ⊑ R, R ⊑ T and B ⊑ ∀T.M, the elements a blocked node's copy
// holds below B's path could miss M.
//
// The words of roles whose paths imply R (through chains, transitivity and
// the role hierarchy) form a regular language when the inclusions are
// regular; its automaton A_R has a class Q_q per state q. For a clause
// Src(s) ∧ R(s,t) ∧ Tgt(t) → H(t) that reads such an R:
//   Src(x) ∧ S(x,y) → Q_q(y)       for a transition from the start, i -S-> q,
//   Q_p(x) ∧ S(x,y) → Q_q(y)       for every other transition p -S-> q,
//   Q_f(t) ∧ Tgt(t) → H(t)         for every final state f.
// Q_q reads "reached from Src by a word that leads to q", so every new clause
// follows from the old ones; the classes travel edge by edge and show in the
// labels blocking compares, so a blocked node's copy meets them too. The
// chain clauses stay (other readers see the long edges); the clause itself
// stays for the edges it reads directly.
//
// A reader needs no automaton when every step into a final state reads an
// edge that puts a class of H at its end wherever Tgt holds there (edge_ends.h:
// a range, a domain read backwards, or a role that its one chain alone makes,
// closed under the clauses over one node): every element the automaton would
// reach at t lies at the end of a word's last edge, an edge of the model (not a
// long one), where those clauses hold, so H(t) holds without it. Each reader
// in a domain or range that every role of a family ontology shares asks for
// hundreds of states otherwise, all carried to every relative.
//
// Each automaton is first reduced (RoleAutomata::reduced): copies of a chain's
// automaton embedded at several places, and steps a wider step beside them
// covers, otherwise give every relative classes that say the same thing, and
// nodes whose labels differ only there never block each other.
//
// Roles that only transitivity makes complex are left to
// transitive_encoding.h, and t ∘ t ⊑ t counts as transitivity.
#pragma once

#include "core/clausifier.h"
#include "core/ontology.h"

namespace kelmon {

// Adds the automaton clauses above to cl.clauses for every one-edge clause
// whose role has a chain below it; true when it added any. Fresh classes
// come from cl. Where the inclusions are not regular (an automaton would never
// end) the clause is counted as skipped, so that no model is trusted.
bool encode_role_chains(Clausifier& cl, const InternalOntology& ontology);

}  // namespace kelmon
