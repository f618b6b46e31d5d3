// Saturation variants for the individual services and the hypertableau:
// individuals saturated with the classes, and the derived links exported.
#include <algorithm>
#include <limits>

#include "common/invariant.h"
#include "common/memory_budget.h"
#include "core/ir.h"
#include "saturation/internal/build_rule_base.h"
#include "saturation/internal/engine.h"
#include "saturation/internal/normalise.h"
#include "saturation/internal/pipeline.h"
#include "saturation/saturation.h"

namespace kelmon::sat {

// Reads the saturation options from their usual source, then defers to the overload that takes
// them.
AboxElResult el_saturate_abox(const InternalOntology& ir) { return el_saturate_abox(ir, read_saturation_options()); }

AboxElResult el_saturate_abox(const InternalOntology& ir, const SaturationOptions& options) {
  const RoleClosure closure = build_role_closure(ir);
  BuiltRuleBase built = build_rule_base(ir, closure, options);
  RuleBase& rules = built.rules;
  SyntheticIds& ids = built.ids;
  propagate_transitive_roles(rules, ids, closure);

  // Each role's inherited ranges are collected once here. Roles without ranges get no entry, so
  // the lookup below skips them.
  IdMap<u32, std::vector<u32>> role_ranges;
  for (std::size_t r = 0; r < closure.size(); ++r) {
    auto list = inherited_ranges(rules, closure, static_cast<u32>(r));
    if (!list.empty()) role_ranges.emplace(static_cast<u32>(r), std::move(list));
  }

  const std::size_t individual_count = ir.vocabulary.individuals.size();
  // Ids are cast to u32, so the bound allows at most 2^32 individuals, numbered 0 through the u32
  // maximum.
  invariant(individual_count <= std::size_t{std::numeric_limits<u32>::max()} + 1, "fits u32");
  // Every individual is interned, including ones no assertion names, so the at lookups below find
  // each asserted subject and object.
  for (std::size_t i = 0; i < individual_count; ++i) ids.intern_individual(static_cast<u32>(i));

  const ConceptPool& pool = ir.concepts;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* ca = std::get_if<ClassAssertion>(&axiom)) {
      const u32 a = ids.individuals.at(ca->individual.v);
      for (u32 d : named_conjuncts(pool, ca->concept_id)) rules.told.emplace_back(a, d);
    } else if (const auto* pa = std::get_if<ObjectPropertyAssertion>(&axiom)) {
      // Assertions over a role that is not named contribute neither a link nor range facts.
      if (!pa->role.is_named()) continue;
      const u32 a = ids.individuals.at(pa->subject.v);
      const u32 b = ids.individuals.at(pa->object.v);
      rules.link_rules.push_back(LinkRule{a, pa->role.id.v, b});
      // A range becomes a told class of the object: p(a, b) with an inherited range D of p adds
      // the told fact (b, D).
      if (auto it = role_ranges.find(pa->role.id.v); it != role_ranges.end())
        for (u32 d : it->second) rules.told.emplace_back(b, d);
    }
  }

  AboxElResult out;
  // The individual ids are copied out here because ids is moved into the engine on the next line.
  for (const auto& [individual, id] : ids.individuals) out.individual_ids.emplace(individual, id);
  const u64 concept_count = ids.next_id;
  ElEngine engine(class_count_of(ir), concept_count, std::move(rules), std::move(ids), role_closure_lists(closure),
                  false, nullptr, options.enqueue_dedup);
  // The engine is seeded from the told facts and link rules before run derives anything.
  engine.seed();
  engine.run();
  out.result = std::move(engine.result);
  return out;
}

ElLinksResult el_saturate_links(const InternalOntology& ir) { return el_saturate_links(ir, read_saturation_options()); }

ElLinksResult el_saturate_links(const InternalOntology& ir, const SaturationOptions& options) {
  // No deadline is passed, so only the memory budget can stop this run early.
  ElLinksResult out = el_saturate_links_with_deadline(ir, std::nullopt, options).first;
  // Its callers read the links as complete: a run the budget stopped fails.
  if (out.result.budget_cut) throw MemoryBudgetSpent();
  return out;
}

// Unlike el_saturate_links, this keeps a budget cut inside result instead of throwing. The bool
// reports only whether the deadline stopped the run, and the links are partial in either case.
std::pair<ElLinksResult, bool> el_saturate_links_with_deadline(const InternalOntology& ir, Deadline deadline,
                                                               const SaturationOptions& options) {
  ElEngine engine = make_engine(ir, false, options);
  const bool timed_out = run_until(engine, deadline);
  ElLinksResult out;
  out.links = engine.links.to_vector();
  // Sorted so callers see the links in a fixed order, whatever order the engine's link store
  // gives.
  std::sort(out.links.begin(), out.links.end());
  for (const auto& [id, individual] : engine.rules.nominal_individuals) out.nominals.emplace(id, individual);
  out.result = std::move(engine.result);
  return {std::move(out), timed_out};
}

}  // namespace kelmon::sat
