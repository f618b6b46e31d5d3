// One walk over an internal ontology that fills a rule base and its interner.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ir.h"
#include "saturation/internal/hash.h"
#include "saturation/internal/rule_base.h"
#include "saturation/internal/synthetic_ids.h"
#include "saturation/saturation_options.h"

namespace kelmon::sat {

struct BuiltRuleBase {
  RuleBase rules;
  SyntheticIds ids;
  u64 concept_count;
};

// The working maps of the build: role → inherited range classes, and
// (r1, r2) → range classes of the chains' super-roles.
struct RangeMaps {
  IdMap<u32, std::vector<u32>> role_ranges;
  IdMap<PairKey, std::vector<u32>> chain_ranges;
};

BuiltRuleBase build_rule_base(const InternalOntology& ontology, const RoleClosure& closure,
                              const SaturationOptions& options);

// The role-axiom walk (disjoint pairs, chains, domains, ranges, empty roles).
void collect_role_axioms(const InternalOntology& ontology, RuleBase& rules);
// role_ranges from the closure and `ranges`; chain_ranges from role_chains.
RangeMaps build_range_maps(const RuleBase& rules, const RoleClosure& closure);
// The classes of `ranges` over the role closure of `role`, sorted, unique.
std::vector<u32> inherited_ranges(const RuleBase& rules, const RoleClosure& closure, u32 role);

void one_of_subsumers(const ConceptPool& pool, const IdMap<u32, std::vector<u32>>& asserted, ConceptId sub,
                      ConceptId sup, RuleBase& rules);

u32 class_count_of(const InternalOntology& ontology);

// Replaces the chain r ∘ r ⊑ r of each transitive role r that no other chain
// and no functional role involves by propagation through existentials: for
// every ∃s.D on the left with r ⊑ s, an id X for ∃r.D with ∃r.D ⊑ X,
// ∃r.X ⊑ X and X ⊑ ∃s.D. Subsumptions between ids stay the same, but links
// are no longer closed under r, which made their number grow with the square
// of the r-paths. Not for proofs: their steps name the chain.
void propagate_transitive_roles(RuleBase& rules, SyntheticIds& ids, const RoleClosure& closure);

}  // namespace kelmon::sat
