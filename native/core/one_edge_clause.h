// Clauses that look across one edge: Src(s) ∧ R(s,t) ∧ Tgt(t) → H(t). The
// path encodings (transitive roles, role chains) carry a clause's source side
// along the paths that imply R, so they read clauses in this shape.
#pragma once

#include <cstdint>
#include <optional>

#include "core/clause.h"

namespace kelmon {

// The clause's edge, role the R from s to t.
struct OneEdge {
  std::uint32_t s = 0;
  std::uint32_t t = 0;
  Role role;
};

// One body role atom between two variables, every other body atom a class on
// one of them, every head atom a class, existential or number atom on one of
// them (t). With no head (⊥) s is the atom's first variable.
std::optional<OneEdge> one_edge(const DlClause& c);

// 2·id, +1 for an inverse: a key for a role with its direction.
inline std::uint32_t directed_key(Role r) { return 2 * r.id.v + (r.inverse != 0 ? 1u : 0u); }

}  // namespace kelmon
