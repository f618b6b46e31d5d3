#include "reasoner/kernel/prepared_reasoner.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <tsl/robin_set.h>

#include "common/invariant.h"
#include "common/overload.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "tableau/completion/logic_profile.h"

namespace kelmon::reasoner {

namespace {

// Every Max filler and every plain member (atomic, nominal, self or negation)
// of a union: the concepts the tableau branches on and needs the complement of.
// A complement may itself hold an at-most concept new to the pool (the
// complement of ≥1 r.≥1 r.C is ≤0 r.≥1 r.C), so the scan runs on over what it adds.
std::vector<std::pair<ConceptId, ConceptId>> collect_complement_pairs(ConceptPool& pool) {
  std::vector<std::pair<ConceptId, ConceptId>> pairs;
  tsl::robin_set<ConceptId> seen;
  auto want = [&](ConceptId c) {
    if (seen.insert(c).second) pairs.emplace_back(c, pool.nnf_not(c));
  };
  for (std::size_t i = 0; i < pool.size(); ++i) {
    invariant(i <= std::numeric_limits<std::uint32_t>::max(), "pool size fits in u32");
    const ConceptId id{static_cast<std::uint32_t>(i)};
    if (const auto* m = std::get_if<Max>(&pool.get(id))) {
      want(m->filler);
      continue;
    }
    const auto* o = std::get_if<Or>(&pool.get(id));
    if (o == nullptr) continue;
    // Copied: interning a complement may move the pool's storage.
    const std::vector<ConceptId> members = o->members;
    for (ConceptId m : members) {
      const Concept& c = pool.get(m);
      if (std::holds_alternative<Atomic>(c) || std::holds_alternative<Nominal>(c) || std::holds_alternative<Self>(c) ||
          std::holds_alternative<Not>(c))
        want(m);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// Inverse roles in a concept, a role axiom or an assertion, with `logic` the
// ontology's logic profile. Erring towards true only costs the tableau
// blocking power; erring towards false costs soundness. Read before the
// role-characteristic axioms become concepts, so the characteristics that
// become concepts over an inverse role are read here.
bool uses_inverse_roles(const InternalOntology& ir, completion::LogicProfile logic) {
  if (logic == completion::LogicProfile::InverseRoles) return true;
  auto inverse = [](const Role& r) { return !r.is_named(); };
  for (const Axiom& axiom : ir.axioms) {
    bool found = std::visit(Overload{
                                [&](const SubObjectPropertyOf& a) {
                                  if (inverse(a.sup)) return true;
                                  if (const auto* s = std::get_if<Single>(&a.sub)) return inverse(s->role);
                                  const auto& chain = std::get<Chain>(a.sub).roles;
                                  return std::any_of(chain.begin(), chain.end(), inverse);
                                },
                                [&](const EquivalentObjectProperties& a) {
                                  return std::any_of(a.roles.begin(), a.roles.end(), inverse);
                                },
                                [&](const DisjointObjectProperties& a) {
                                  return std::any_of(a.roles.begin(), a.roles.end(), inverse);
                                },
                                [&](const ObjectPropertyDomain& a) { return inverse(a.role); },
                                [&](const ObjectPropertyRange& a) { return inverse(a.role); },
                                [&](const TransitiveRole& a) { return inverse(a.role); },
                                [&](const SymmetricRole&) { return true; },
                                [&](const AsymmetricRole& a) { return inverse(a.role); },
                                [&](const FunctionalRole& a) { return inverse(a.role); },
                                [&](const InverseFunctionalRole&) { return true; },
                                [&](const ReflexiveRole& a) { return inverse(a.role); },
                                [&](const IrreflexiveRole& a) { return inverse(a.role); },
                                [&](const ObjectPropertyAssertion& a) { return inverse(a.role); },
                                [&](const NegativeObjectPropertyAssertion& a) { return inverse(a.role); },
                                [](const auto&) { return false; },
                            },
                            axiom);
    if (found) return true;
  }
  return false;
}

}  // namespace

const HyperClauseSet* PreparedReasoner::hyper_set() const {
  std::call_once(hyper_once, [this] {
    if (!hyper_source) return;
    KnownSaturation known;
    if (saturation && saturation_links) known = {&*saturation, &*saturation_links};
    hyper = build_hyper_clause_set(std::move(*hyper_source), options, known);
    hyper_source.reset();
    saturation_links.reset();
  });
  return hyper.get();
}

PreparedReasoner::~PreparedReasoner() {
  hyper.reset();  // its own stats line comes first
  if (!options.tableau_id_stats) return;
  std::fprintf(stderr, "# tableau-id-stats: shallow_decided=%llu shallow_missed=%llu shallow_waste_ms=%llu\n",
               static_cast<unsigned long long>(id_stats.decided.load()),
               static_cast<unsigned long long>(id_stats.missed.load()),
               static_cast<unsigned long long>(id_stats.waste_us.load() / 1000));
}

Result<PrepareOutcome> from_internal_with_deadline(InternalOntology&& ir, const OntologyProfile& profile,
                                                   Deadline deadline, std::optional<sat::ElResult> saturation,
                                                   HyperBuild hyper_build, std::optional<sat::ElLinks> links) {
  invariant(profile.describes(ir), "a preparation is handed the profile of its ontology");
  const KernelOptions& options = profile.options();
  auto checkpoint = [&] { return expired(deadline); };
  const auto aborted = [] { return Result<PrepareOutcome>(PrepareOutcome{}); };
  if (checkpoint()) return aborted();

  auto r = std::make_unique<PreparedReasoner>();
  r->options = options;
  r->vocabulary = ir.vocabulary;
  // All the profile is asked, before anything below changes the ontology.
  const bool assertions = profile.has_assertions();
  r->tbox_only = options.tbox_only && assertions && !profile.abox_touches_tbox();
  const completion::LogicProfile logic = profile.logic();

  if (saturation) {
    r->saturation = std::move(saturation);
    r->saturation_links = std::move(links);
  } else if (!(options.lazy_abox_saturation && !assertions)) {
    if (!deadline) {
      r->saturation = sat::el_saturate_with_options(ir, options.saturation);
    } else {
      auto [result, timed_out] = sat::el_saturate_with_deadline(ir, deadline, options.saturation);
      if (timed_out) return aborted();
      r->saturation = std::move(result);
    }
  }

  r->told = ToldTables::build(ir);
  r->axioms = ir.axioms;
  r->dkeys = collect_dkeys(ir.vocabulary);
  r->data_roles = ir.data_roles;
  const ConceptPool& pool = ir.concepts;
  r->key_counts_as_clauses = ir.options.key_count_clauses;
  // Where the clauses translate ≥1 and ≤n over keys, only the counts they
  // leave out make a class's label doubtful.
  if (!r->dkeys.empty())
    r->key_card_classes = r->key_counts_as_clauses
                              ? classes_counting_key_values(ir, r->dkeys)
                              : classes_whose_definition(
                                    ir, [&](ConceptId c) { return mentions_key_cardinality(pool, c, r->dkeys); });
  {
    NominalBounds nominal_bound = collect_nominal_bounds(ir);
    if (!nominal_bound.empty())
      r->bounded_card_classes = classes_whose_definition(
          ir, [&](ConceptId c) { return mentions_bounded_cardinality(pool, c, nominal_bound); });
  }
  r->complex_card_classes =
      classes_whose_definition(ir, [&](ConceptId c) { return mentions_complex_cardinality(pool, c); });
  if (assertions && !r->tbox_only)
    for (const Axiom& axiom : ir.axioms) {
      const auto* a = std::get_if<ClassAssertion>(&axiom);
      if (a == nullptr) continue;
      const ConceptId c = a->concept_id;
      if ((!r->dkeys.empty() && mentions_key_cardinality(pool, c, r->dkeys)) || mentions_complex_cardinality(pool, c)) {
        r->facts_count_doubtfully = true;
        break;
      }
    }
  if (checkpoint()) return aborted();

  // Both clause sets come from the ontology as converted, before the
  // role-characteristic axioms are added below.
  if (options.hypertableau) {
    r->hyper_source = std::make_unique<InternalOntology>(ir);
    if (hyper_build == HyperBuild::Now) r->hyper_set();
  }
  if (checkpoint()) return aborted();
  if (options.kb_consistency && assertions) r->kb_clauses = build_kb_clause_set(ir, options);

  if (options.snapshot_capture) {
    r->snapshot = build_snapshot_capture(ir, logic);
    r->profile_counts = count_class_profiles(ir);
  }
  if (checkpoint()) return aborted();

  r->inverse_roles = uses_inverse_roles(ir, logic);
  add_role_characteristic_axioms(ir);
  r->role_hierarchy = build_directed_role_hierarchy(ir);
  RoleTables tables = collect_role_tables(ir.axioms);
  r->inverse_pairs = std::move(tables.inverse_pairs);
  r->asymmetric_roles = std::move(tables.asymmetric_roles);
  r->disjoint_role_pairs = std::move(tables.disjoint_role_pairs);
  r->role_chains = std::move(tables.role_chains);
  if (checkpoint()) return aborted();

  // No clock from here on: the rest is linear in the ontology.
  r->absorbed = absorb_tbox(nnf_axioms(ir.axioms, ir.concepts), ir.concepts, ir.options, ir.data_roles);
  // A rule that hands a predecessor something because of a class of its
  // successor is an inverse role at work: a blocked node then needs a blocker
  // with its own label, not a larger one.
  r->inverse_roles = r->inverse_roles || std::any_of(r->absorbed.all_records.begin(), r->absorbed.all_records.end(),
                                                     [](const RoleRule& rule) { return rule.guard() && rule.role.inverse; });
  r->chain_automata = completion::ChainAutomata::create(ir, r->absorbed);
  r->inverse_roles = r->inverse_roles || (r->chain_automata && r->chain_automata->walks_up());
  ir.concepts.intern(Bottom{});
  r->complement_pairs = collect_complement_pairs(ir.concepts);
  r->abox = collect_abox_facts(ir);
  r->pool = std::move(ir.concepts);
  return PrepareOutcome{std::move(r)};
}

Result<PrepareOutcome> from_internal_with_deadline(InternalOntology ir, const KernelOptions& options, Deadline deadline,
                                                   std::optional<sat::ElResult> saturation, HyperBuild hyper_build) {
  const OntologyProfile profile(ir, options);
  return from_internal_with_deadline(std::move(ir), profile, deadline, std::move(saturation), hyper_build);
}

Result<std::unique_ptr<PreparedReasoner>> prepare_without_deadline(InternalOntology&& ir, const OntologyProfile& profile,
                                                                   std::optional<sat::ElResult> saturation) {
  auto outcome =
      from_internal_with_deadline(std::move(ir), profile, std::nullopt, std::move(saturation), HyperBuild::OnFirstUse);
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  invariant(!outcome->aborted(), "from_internal_with_deadline(.., None) never aborts");
  return std::move(outcome->reasoner);
}

Result<std::unique_ptr<PreparedReasoner>> prepare_without_deadline(InternalOntology ir, const KernelOptions& options,
                                                                   std::optional<sat::ElResult> saturation) {
  const OntologyProfile profile(ir, options);
  return prepare_without_deadline(std::move(ir), profile, std::move(saturation));
}

}  // namespace kelmon::reasoner
