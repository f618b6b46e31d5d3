#include "reasoner/kernel/hyper_clause_set.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

#include "reasoner/kernel/internal/clause_translation.h"
#include "reasoner/kernel/profile/ontology_scans.h"
#include "reasoner/kernel/role_tables.h"

namespace kelmon::reasoner {

namespace {

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

std::uint32_t capped_u32(std::uint64_t v) { return static_cast<std::uint32_t>(std::min(v, kU32Max)); }

std::shared_ptr<const sat::LookaheadEngine> lookahead_for(const InternalOntology& copy, const KernelOptions& options) {
  if (!options.sat_lookahead) return nullptr;
  return std::make_shared<const sat::LookaheadEngine>(sat::build_lookahead_engine(copy, options.saturation));
}

bool pool_has_nominal(const ConceptPool& pool) {
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (std::holds_alternative<Nominal>(pool.get(ConceptId{static_cast<std::uint32_t>(i)}))) return true;
  return false;
}

// Each assertion as an axiom about the individual's nominal: C(a) as {a} ⊑ C
// and, with role_assertions, r(a, b) as {a} ⊑ ∃r.{b}, ¬r(a, b) as {a} ⊑ ∀r.¬{b}
// and a = b as {a} ⊑ {b} both ways. A model of the result is one of the
// assertions too.
void add_assertions_as_nominal_axioms(InternalOntology& ir, bool role_assertions) {
  ConceptPool& pool = ir.concepts;
  auto nominal = [&](IndividualId a) { return pool.intern(Nominal{a}); };
  std::vector<Axiom> added;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* a = std::get_if<ClassAssertion>(&axiom)) {
      added.push_back(SubClassOf{nominal(a->individual), a->concept_id});
    } else if (!role_assertions) {
      continue;
    } else if (const auto* r = std::get_if<ObjectPropertyAssertion>(&axiom)) {
      added.push_back(SubClassOf{nominal(r->subject), pool.intern(Some{nominal(r->object), r->role})});
    } else if (const auto* n = std::get_if<NegativeObjectPropertyAssertion>(&axiom)) {
      const ConceptId not_object = pool.intern(Not{nominal(n->object)});
      added.push_back(SubClassOf{nominal(n->subject), pool.intern(All{not_object, n->role})});
    } else if (const auto* s = std::get_if<SameIndividual>(&axiom)) {
      for (std::size_t j = 1; j < s->individuals.size(); ++j) {
        added.push_back(SubClassOf{nominal(s->individuals[0]), nominal(s->individuals[j])});
        added.push_back(SubClassOf{nominal(s->individuals[j]), nominal(s->individuals[0])});
      }
    }
  }
  ir.axioms.insert(ir.axioms.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

// A defined class whose definition is a conjunction of atomic classes and
// existentials over atomic fillers, with at least one existential.
std::optional<DefinitionEntry> definition_entry(std::uint32_t cls, ConceptId definition, const ConceptPool& pool) {
  DefinitionEntry entry{cls, {}, {}};
  auto take = [&](ConceptId operand) {
    const Concept& c = pool.get(operand);
    if (const auto* a = std::get_if<Atomic>(&c)) {
      entry.conjuncts.push_back(a->cls.v);
      return true;
    }
    if (const auto* s = std::get_if<Some>(&c)) {
      if (const auto* b = std::get_if<Atomic>(&pool.get(s->filler))) {
        entry.existentials.emplace_back(s->role, b->cls.v);
        return true;
      }
    }
    return false;
  };
  const Concept& d = pool.get(definition);
  if (const auto* a = std::get_if<And>(&d)) {
    for (ConceptId m : a->members)
      if (!take(m)) return std::nullopt;
  } else if (std::holds_alternative<Some>(d)) {
    if (!take(definition)) return std::nullopt;
    entry.conjuncts.clear();
  } else {
    return std::nullopt;
  }
  if (entry.existentials.empty()) return std::nullopt;
  return entry;
}

// One more than the largest class id any concept, existential or number
// atom names, and at least the class and individual count.
std::uint32_t reserve_probe_id(const std::vector<DlClause>& clauses, std::uint64_t class_count,
                               std::uint64_t individual_count) {
  std::uint64_t p = std::min(class_count + individual_count, kU32Max);
  for (const DlClause& c : clauses)
    for (const auto* atoms : {&c.body, &c.head})
      for (const ClauseAtom& a : *atoms) {
        switch (a.atom_kind()) {
          case ClauseAtomKind::ConceptAtom:
          case ClauseAtomKind::ExistsAtom: p = std::max<std::uint64_t>(p, std::uint64_t{a.a} + 1); break;
          case ClauseAtomKind::AtMostAtom:
          case ClauseAtomKind::AtLeastAtom:
            if (a.flag != 0) p = std::max<std::uint64_t>(p, std::uint64_t{a.filler} + 1);
            break;
          default: break;
        }
      }
  return capped_u32(p);
}

// Classes C with a saturation link C ⊑ ∃R.{a} over a functional role R: two
// such classes over R with different a and b cannot share an instance.
std::vector<std::pair<std::uint32_t, std::uint32_t>> value_type_disjoint_pairs(
    const InternalOntology& ir, const std::vector<std::vector<std::pair<Role, std::uint32_t>>>& links, bool trace) {
  const std::uint32_t k = capped_u32(ir.vocabulary.classes.size());
  tsl::robin_set<std::uint32_t> functional;
  PackedPairSet different;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* f = std::get_if<FunctionalRole>(&axiom); f != nullptr && f->role.is_named()) {
      functional.insert(f->role.id.v);
    } else if (const auto* d = std::get_if<DifferentIndividuals>(&axiom)) {
      for (std::size_t i = 0; i < d->individuals.size(); ++i)
        for (std::size_t j = i + 1; j < d->individuals.size(); ++j) {
          different.insert(pack_unordered_pair(d->individuals[i].v, d->individuals[j].v));
        }
    }
  }
  // role -> individual -> classes, individuals kept in first-recorded order
  tsl::robin_map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>> by_role;
  std::vector<std::uint32_t> role_order;
  for (std::uint32_t c = 0; c < links.size(); ++c)
    for (const auto& [role, target] : links[c]) {
      if (!role.is_named() || !functional.contains(role.id.v) || target < k) continue;
      const std::uint32_t a = target - k;
      auto [it, fresh] = by_role.try_emplace(role.id.v);
      if (fresh) role_order.push_back(role.id.v);
      auto& slots = it.value();
      auto slot = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == a; });
      if (slot == slots.end()) slots.push_back({a, {c}});
      else slot->second.push_back(c);
    }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (std::uint32_t role : role_order) {
    const auto& slots = by_role.at(role);
    for (std::size_t i = 0; i < slots.size(); ++i)
      for (std::size_t j = i + 1; j < slots.size(); ++j) {
        if (!different.contains(pack_unordered_pair(slots[i].first, slots[j].first))) continue;
        for (std::uint32_t x : slots[i].second)
          for (std::uint32_t y : slots[j].second)
            if (x != y) pairs.emplace_back(std::min(x, y), std::max(x, y));
      }
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  if (trace)
    std::fprintf(stderr, "VALUE_TYPE_DISJOINT: %zu pairs from %zu functional roles\n", pairs.size(), by_role.size());
  return pairs;
}

// Classes A and B with A ≡ ¬B told: a disjunction over both is always true.
PackedPairSet collect_tautology_pairs(const InternalOntology& ir) {
  PackedPairSet out;
  const ConceptPool& pool = ir.concepts;
  for (const Axiom& axiom : ir.axioms) {
    const auto* e = std::get_if<EquivalentClasses>(&axiom);
    if (e == nullptr) continue;
    std::optional<std::uint32_t> a, b;
    for (ConceptId m : e->members) {
      const Concept& c = pool.get(m);
      if (const auto* x = std::get_if<Atomic>(&c); x != nullptr && !a) a = x->cls.v;
      if (const auto* n = std::get_if<Not>(&c))
        if (const auto* x = std::get_if<Atomic>(&pool.get(n->operand))) b = x->cls.v;
    }
    if (!a || !b) continue;
    out.insert(pack_pair(*b, *a));
    out.insert(pack_pair(*a, *b));
  }
  return out;
}

}  // namespace

HyperClauseSet::~HyperClauseSet() {
  if (!options.hyper_id_stats) return;
  std::fprintf(stderr, "# id-stats: shallow_decided=%llu shallow_missed=%llu shallow_waste_ms=%llu\n",
               static_cast<unsigned long long>(shallow_decided.load()),
               static_cast<unsigned long long>(shallow_missed.load()),
               static_cast<unsigned long long>(shallow_waste_us.load() / 1000));
}

std::uint32_t complement_id(std::uint32_t a, FreshIds& fresh, std::vector<DlClause>& clauses) {
  if (auto it = fresh.complements.find(a); it != fresh.complements.end()) return it->second;
  const std::uint32_t id = fresh.next++;
  fresh.complements.emplace(a, id);
  clauses.push_back({{concept_atom(a, 0), concept_atom(id, 0)}, {}});
  return id;
}

tsl::robin_map<std::uint32_t, std::vector<ClauseAtom>> clause_atoms_from_concepts(
    std::uint32_t class_count, const Definitions& definitions, ConceptPool& pool, const InverseRoleMap& inverses,
    const std::vector<bool>& dkey_classes, FreshIds& fresh, std::vector<DlClause>& clauses) {
  tsl::robin_map<std::uint32_t, std::vector<ClauseAtom>> out;
  auto atomic_class = [&](ConceptId id) -> std::optional<std::uint32_t> {
    if (const auto* a = std::get_if<Atomic>(&pool.get(id))) return a->cls.v;
    return std::nullopt;
  };
  auto negated_class = [&](ConceptId id) -> std::optional<std::uint32_t> {
    if (const auto* n = std::get_if<Not>(&pool.get(id))) return atomic_class(n->operand);
    return std::nullopt;
  };
  for (std::uint32_t c = 0; c < class_count && c < definitions.size(); ++c) {
    const std::optional<ConceptId>& d = definitions[ClassId{c}];
    if (!d) continue;
    const ConceptId negation = pool.nnf_not(*d);
    std::vector<ConceptId> disjuncts;
    if (const auto* o = std::get_if<Or>(&pool.get(negation))) disjuncts = o->members;
    else disjuncts.push_back(negation);
    // Clauses and ids of a class that fails part-way are kept: unused, harmless.
    std::vector<ClauseAtom> atoms;
    bool all = true;
    for (ConceptId disjunct : disjuncts) {
      const Concept& x = pool.get(disjunct);
      if (auto a = atomic_class(disjunct)) {
        atoms.push_back(concept_atom(*a, 0));
      } else if (auto a = negated_class(disjunct)) {
        atoms.push_back(concept_atom(complement_id(*a, fresh, clauses), 0));
      } else if (const auto* s = std::get_if<Some>(&x)) {
        const Role r = canonical_role_of(inverses, s->role);
        if (auto a = atomic_class(s->filler)) {
          atoms.push_back(exists_atom(*a, 0, r));
        } else if (auto a = negated_class(s->filler)) {
          atoms.push_back(exists_atom(complement_id(*a, fresh, clauses), 0, r));
        } else if (const auto* conj = std::get_if<And>(&pool.get(s->filler));
                   conj != nullptr && std::all_of(conj->members.begin(), conj->members.end(), [&](ConceptId m) {
                     return atomic_class(m) || negated_class(m);
                   })) {
          const std::uint32_t z = fresh.next++;
          for (ConceptId m : conj->members) {
            if (auto a = atomic_class(m)) clauses.push_back({{concept_atom(z, 0)}, {concept_atom(*a, 0)}});
            else clauses.push_back({{concept_atom(z, 0), concept_atom(*negated_class(m), 0)}, {}});
          }
          atoms.push_back(exists_atom(z, 0, r));
        } else {
          all = false;
        }
      } else if (const auto* m = std::get_if<Max>(&x)) {
        const Role r = canonical_role_of(inverses, m->role);
        if (std::holds_alternative<Top>(pool.get(m->filler))) {
          atoms.push_back(at_most_atom(m->n, 0, r, std::nullopt));
        } else if (auto a = atomic_class(m->filler); a && !(*a < dkey_classes.size() && dkey_classes[*a])) {
          atoms.push_back(at_most_atom(m->n, 0, r, *a));
        } else {
          all = false;
        }
      } else {
        all = false;
      }
      if (!all) break;
    }
    if (all) out.emplace(c, std::move(atoms));
  }
  return out;
}

void add_different_individual_clauses(const std::vector<Axiom>& axioms, std::uint32_t class_count,
                                      std::vector<DlClause>& clauses) {
  for (const Axiom& axiom : axioms) {
    const auto* d = std::get_if<DifferentIndividuals>(&axiom);
    if (d == nullptr) continue;
    for (std::size_t i = 0; i < d->individuals.size(); ++i)
      for (std::size_t j = i + 1; j < d->individuals.size(); ++j) {
        const std::uint32_t a = d->individuals[i].v, b = d->individuals[j].v;
        if (a == b) continue;
        clauses.push_back({{concept_atom(class_count + a, 0), concept_atom(class_count + b, 0)}, {}});
      }
  }
}

std::shared_ptr<const DistinctNominals> add_distinct_individuals(const std::vector<Axiom>& axioms,
                                                                 std::uint32_t class_count,
                                                                 std::uint32_t individual_count,
                                                                 const HyperOptions& options,
                                                                 std::vector<DlClause>& clauses) {
  if (!options.distinct_nominals) {
    add_different_individual_clauses(axioms, class_count, clauses);
    return nullptr;
  }
  std::vector<std::vector<std::uint32_t>> groups;
  for (const Axiom& axiom : axioms)
    if (const auto* d = std::get_if<DifferentIndividuals>(&axiom)) {
      std::vector<std::uint32_t>& group = groups.emplace_back();
      for (IndividualId a : d->individuals) group.push_back(a.v);
    }
  auto table = std::make_shared<const DistinctNominals>(DistinctNominals::of(groups, individual_count));
  if (table->empty()) return nullptr;
  return table;
}

namespace {

AboxSeed abox_seed_of(const InternalOntology& ir, const InverseRoleMap& inverses, std::uint32_t class_count,
                      std::uint32_t individual_count) {
  AboxSeed seed;
  for (const Axiom& axiom : ir.axioms) {
    if (const auto* a = std::get_if<ObjectPropertyAssertion>(&axiom)) {
      // Edges carry the role as the clauses write it.
      const Role r = canonical_role_of(inverses, a->role);
      if (r.is_named()) seed.role_assertions.push_back({0, r.id.v, a->subject.v, a->object.v});
      else seed.role_assertions.push_back({0, r.id.v, a->object.v, a->subject.v});
    } else if (const auto* s = std::get_if<SameIndividual>(&axiom)) {
      for (std::size_t i = 0; i < s->individuals.size(); ++i)
        for (std::size_t j = i + 1; j < s->individuals.size(); ++j)
          seed.equalities.emplace_back(s->individuals[i].v, s->individuals[j].v);
    }
  }
  seed.individual_count = individual_count;
  seed.first_nominal = class_count;
  return seed;
}

}  // namespace

namespace {

// Sets the set's lazy_definitions and lazy_disjunctions from its clauses (all
// of them built; the first `from_axioms` are the ontology's axioms' own) and
// the ontology they were built from.
void choose_lazy_definitions(const InternalOntology& copy, const Definitions& definitions, std::size_t from_axioms,
                             HyperClauseSet& set);

}  // namespace

std::unique_ptr<HyperClauseSet> build_hyper_clause_set(InternalOntology copy, const KernelOptions& options,
                                                       KnownSaturation known) {
  auto set = std::make_unique<HyperClauseSet>();
  set->options = options;
  const std::size_t given_axioms = copy.axioms.size();
  // Without a nominal no class reaches an individual, and the assertions have
  // nothing to say about subsumption (the knowledge base being consistent).
  set->has_nominals = pool_has_nominal(copy.concepts);
  if (set->has_nominals) add_assertions_as_nominal_axioms(copy, true);
  add_role_gcis(copy);
  DlClauseSet clausified = clausify(copy);
  set->clauses = std::move(clausified.clauses);
  const std::size_t from_axioms = set->clauses.size();
  const Definitions definitions = build_definitions(copy);
  const std::uint64_t k = copy.vocabulary.classes.size();
  const std::uint32_t k32 = capped_u32(k);

  for (std::uint32_t c = 0; c < k32 && c < definitions.size(); ++c) {
    const std::optional<ConceptId>& d = definitions[ClassId{c}];
    if (!d) continue;
    if (auto entry = definition_entry(c, *d, copy.concepts)) {
      const auto number = static_cast<std::uint32_t>(set->definition_entries.size());
      for (std::uint32_t conjunct : entry->conjuncts) {
        auto& list = set->entries_by_conjunct[conjunct];
        if (list.empty() || list.back() != number) list.push_back(number);
      }
      set->definition_entries.push_back(std::move(*entry));
    }
  }

  set->probe_id = reserve_probe_id(set->clauses, k, copy.vocabulary.individuals.size());
  set->nominals = {true, k32, capped_u32(copy.vocabulary.individuals.size())};
  FreshIds fresh{set->probe_id + 1, {}};
  set->distinct_nominals =
      add_distinct_individuals(copy.axioms, k32, set->nominals.count, options.hyper, set->clauses);

  std::vector<std::pair<std::uint32_t, std::uint32_t>> value_pairs;
  if (options.sat_seed) {
    // Saturation is only read on the axioms as given (the ones added above
    // are all it would differ by), so a saturation of those serves as well.
    const bool reuse = known.result != nullptr && known.links != nullptr && copy.axioms.size() == given_axioms;
    std::optional<sat::ElLinksResult> own;
    if (!reuse) own = sat::el_saturate_links(copy, options.saturation);
    const sat::ElResult& result = reuse ? *known.result : own->result;
    const sat::ElLinks& derived = reuse ? *known.links : *own;
    std::vector<std::vector<std::uint32_t>> subsumers(k32);
    std::vector<std::vector<std::pair<Role, std::uint32_t>>> links(k32);
    for (std::uint32_t c = 0; c < k32; ++c)
      for (std::uint32_t s : result.subsumers.row_sorted(c))
        if (s != c && s < k32) subsumers[c].push_back(s);
    for (const sat::ElLink& link : derived.links) {
      if (link.source >= k32) continue;
      const Role role = Role::named(RoleId{link.role});
      if (link.target < k32) {
        links[link.source].emplace_back(role, link.target);
      } else if (auto it = derived.nominals.find(link.target); it != derived.nominals.end()) {
        links[link.source].emplace_back(role, k32 + it->second);
      }
    }
    if (options.value_type_disjoint) value_pairs = value_type_disjoint_pairs(copy, links, options.trace);
    set->seed_subsumers = std::move(subsumers);
    set->seed_links = std::move(links);
  }
  if (options.tautology_skip) set->tautology_pairs = collect_tautology_pairs(copy);

  const InverseRoleMap inverses = collect_inverse_role_map(copy.axioms);
  set->negated_definitions = clause_atoms_from_concepts(k32, definitions, copy.concepts, inverses,
                                                        dkey_class_flags(copy), fresh, set->clauses);
  auto hierarchy = std::make_shared<const RoleHierarchy>(build_role_hierarchy(copy));
  append_role_clauses(copy, set->clauses);

  set->amortized = options.amortized_index;
  if (set->amortized) {
    for (auto [x, y] : value_pairs) set->clauses.push_back({{concept_atom(x, 0), concept_atom(y, 0)}, {}});
  } else {
    set->loose_disjoint_pairs = std::move(value_pairs);
  }

  if (auto check = build_model_key_check(copy, set->clauses)) append_key_cover_clauses(*check, set->clauses);
  set->hierarchy_in_index = options.role_hierarchy_in_index && role_hierarchy_affordable(*hierarchy, options);
  const RoleHierarchy* in_index = set->hierarchy_in_index ? hierarchy.get() : nullptr;
  auto indexes = std::make_shared<ClauseIndexes>(true, options.hyper);
  for (std::size_t i = 0; i < set->clauses.size(); ++i) indexes->add_clause(i, set->clauses[i], in_index);
  // The probe's own trigger: the first extra clause of every run (P(x) → …)
  // sits at this id, so runs that share the index need no delta for it.
  indexes->add_clause(set->clauses.size(), {{concept_atom(set->probe_id, 0)}, {concept_atom(set->probe_id, 0)}},
                      in_index);
  // Only its body stands for the run's clause: the head is the run's own, so
  // firings read it from the clause, never from the index's guard.
  indexes->head_at_centre.back() = ClauseIndexes::kNoClass;
  indexes->disjunctive_head.back() = 0;
  set->indexes = std::move(indexes);
  set->disjoint_pairs = std::make_shared<const DisjointPairs>(collect_disjoint_pairs(set->clauses));
  set->lookahead = lookahead_for(copy, options);

  set->sat_exact = clausified.skipped == 0 && !has_key_number_restriction(copy) && !has_key_beyond_pairs(copy) &&
                   inverses_folded(copy, inverses) && (set->hierarchy_in_index || hierarchy_is_trivial(*hierarchy));
  set->key_check = build_model_key_check(copy, set->clauses);
  set->role_hierarchy = std::move(hierarchy);
  set->data_roles = std::make_shared<const std::vector<bool>>(copy.data_roles);
  if (set->has_nominals) set->individuals = abox_seed_of(copy, inverses, k32, set->nominals.count);
  set->individuals_model_work_limit = individuals_model_work(set->individuals, set->nominals.count);
  set->individuals_model_fire_limit = individuals_model_fires(set->individuals, set->nominals.count);
  choose_lazy_definitions(copy, definitions, from_axioms, *set);
  return set;
}

namespace {

// Lazy unfolding of a definition C ≡ D in subsumption runs. The clauses of
// D ⊑ C put a disjunction (C, or one way of missing D) on every node that may
// meet D; a run leaves the disjunctive ones out when C occurs in no axiom but
// its definition, D does not mention C, and no clause but those of C ⊑ D has C
// in its body or under an at-most. Every model stays a model: a run's model M
// of the other clauses is read as the interpretation that agrees with M on
// every name of the ontology but C and takes C to be D's extension. No other
// axiom mentions C, so each holds as in M; C ≡ D holds by construction; C only
// grows, since M keeps C ⊑ D. The probe root stays in sub (grown, if it is
// such a C) and out of sup, which the run forces through sup's negated
// definition over names that keep their meaning; a clash found with fewer
// clauses is one with all of them. M says nothing of whether C holds (C off
// a node's label may hold in the model M stands for), and a root label is
// read both ways, so such a run hands on no root label. The condition also
// keeps lazy classes out of one another's definitions.
// A label run leaves those clauses out everywhere but at its root, where it
// reads the label: there they hold, so the root is in C or outside D (C's
// clauses put it there through atoms over names that keep their meaning),
// and C is on the root's label exactly when the root is in C's extension in
// the model M stands for. The label is then read both ways as with every clause.
void choose_lazy_definitions(const InternalOntology& copy, const Definitions& definitions, std::size_t from_axioms,
                             HyperClauseSet& set) {
  set.lazy_definitions.clear();
  set.lazy_disjunctions.reset();
  // Look-ahead reads the whole ontology, the clauses' definitions among it.
  if (set.lookahead) return;
  const std::size_t k = std::min(copy.vocabulary.classes.size(), definitions.size());
  std::vector<std::uint32_t> uses(k, 0);
  std::vector<ClassId> signature;
  for (const Axiom& axiom : copy.axioms) {
    signature.clear();
    axiom_class_signature(axiom, copy.concepts, signature);
    for (ClassId c : signature)
      if (c.v < k) ++uses[c.v];
  }
  const std::vector<bool> dkey = dkey_class_flags(copy);
  std::vector<bool> lazy(k, false);
  bool any = false;
  for (std::uint32_t c = 0; c < k; ++c) {
    const std::optional<ConceptId>& d = definitions[ClassId{c}];
    if (!d || uses[c] != 1 || (c < dkey.size() && dkey[c]) || !set.negated_definitions.contains(c)) continue;
    std::vector<ClassId> in_definition;
    concept_class_signature(*d, copy.concepts, in_definition);
    if (std::find(in_definition.begin(), in_definition.end(), ClassId{c}) != in_definition.end()) continue;
    lazy[c] = true;
    any = true;
  }
  if (!any) return;
  auto is_lazy = [&](std::uint32_t c) { return c < k && lazy[c]; };
  // Among the axioms' clauses only C ⊑ D's read C (no other axiom mentions
  // it); a clause added beside them that reads C, or any clause that counts
  // C's instances, rules C out.
  for (std::size_t i = 0; i < set.clauses.size(); ++i) {
    const DlClause& clause = set.clauses[i];
    if (i >= from_axioms)
      for (const ClauseAtom& atom : clause.body)
        if (atom.atom_kind() == ClauseAtomKind::ConceptAtom && is_lazy(atom.a)) lazy[atom.a] = false;
    for (const ClauseAtom& atom : clause.head)
      if (atom.atom_kind() == ClauseAtomKind::AtMostAtom && atom.flag == 1 && is_lazy(atom.filler))
        lazy[atom.filler] = false;
  }
  if (set.loose_disjoint_pairs)
    for (auto [x, y] : *set.loose_disjoint_pairs) {
      if (x < k) lazy[x] = false;
      if (y < k) lazy[y] = false;
    }
  auto left_out = std::make_shared<std::vector<bool>>(set.clauses.size(), false);
  std::vector<bool> used(k, false);
  for (std::size_t i = 0; i < from_axioms; ++i) {
    const DlClause& clause = set.clauses[i];
    if (clause.head.size() < 2) continue;
    for (const ClauseAtom& atom : clause.head)
      if (atom.atom_kind() == ClauseAtomKind::ConceptAtom && atom.b == 0 && is_lazy(atom.a) &&
          std::find(clause.body.begin(), clause.body.end(), atom) == clause.body.end()) {
        (*left_out)[i] = true;
        used[atom.a] = true;
      }
  }
  for (std::uint32_t c = 0; c < k; ++c)
    if (used[c]) set.lazy_definitions.push_back(c);
  if (!set.lazy_definitions.empty()) set.lazy_disjunctions = std::move(left_out);
}

}  // namespace

KbClauseSet build_kb_clause_set(const InternalOntology& ir, const KernelOptions& options) {
  KbClauseSet set;
  set.hyper = options.hyper;
  InternalOntology copy = ir;
  // Role assertions and equalities go into the seed graph instead.
  add_assertions_as_nominal_axioms(copy, false);
  add_role_gcis(copy);
  DlClauseSet clausified = clausify(copy);
  set.clauses = std::move(clausified.clauses);
  set.closure_clauses = std::move(clausified.closure_clauses);
  set.class_count = capped_u32(copy.vocabulary.classes.size());
  set.individual_count = capped_u32(copy.vocabulary.individuals.size());
  set.distinct_nominals =
      add_distinct_individuals(copy.axioms, set.class_count, set.individual_count, options.hyper, set.clauses);
  append_role_clauses(copy, set.clauses);
  set.role_hierarchy = std::make_shared<const RoleHierarchy>(build_role_hierarchy(copy));
  set.data_roles = std::make_shared<const std::vector<bool>>(copy.data_roles);
  if (auto check = build_model_key_check(copy, set.clauses)) append_key_cover_clauses(*check, set.clauses);

  const InverseRoleMap inverses = collect_inverse_role_map(copy.axioms);
  set.abox = abox_seed_of(copy, inverses, set.class_count, set.individual_count);
  set.lookahead = lookahead_for(copy, options);
  set.exact = clausified.skipped == 0 && !has_key_number_restriction(copy) && !has_key_beyond_pairs(copy) &&
              inverses_folded(copy, inverses);
  set.key_check = build_model_key_check(copy, set.clauses);
  return set;
}

namespace {

std::uint64_t facts_of(const AboxSeed& seed, std::uint32_t individuals) {
  return std::uint64_t{individuals} + seed.role_assertions.size() + seed.equalities.size();
}

}  // namespace

std::uint64_t individuals_model_work(const AboxSeed& seed, std::uint32_t individuals) {
  // About twenty times what the largest ABox of the corpus needs per fact.
  constexpr std::uint64_t kFloor = 250'000;
  constexpr std::uint64_t kPerFact = 4'096;
  return kFloor + kPerFact * facts_of(seed, individuals);
}

std::uint64_t individuals_model_fires(const AboxSeed& seed, std::uint32_t individuals) {
  // The corpus's models make at most ~900 fires per fact (mecheng) and finish
  // far below the floor; roberts-family's search, which finds none, makes
  // ~1.5 M a second.
  constexpr std::uint64_t kFloor = 1'000'000;
  constexpr std::uint64_t kPerFact = 4'096;
  return kFloor + kPerFact * facts_of(seed, individuals);
}

std::uint64_t kb_run_work(const AboxSeed& seed, std::uint32_t individuals) {
  // roberts-family's run, the corpus's largest, handles ~1,800 items per
  // fact (2.6 M for 1,494 facts: ~9 s alone); a run may make the capped
  // run and the deeper run, each to this bound. The cap keeps a large ABox
  // whose search thrashes from holding the classification far longer than
  // the clock bound did (about 30 s at roberts-family's rate).
  constexpr std::uint64_t kFloor = 250'000;
  constexpr std::uint64_t kPerFact = 4'096;
  constexpr std::uint64_t kCap = 8'000'000;
  return std::min(kCap, kFloor + kPerFact * facts_of(seed, individuals));
}

std::uint64_t kb_run_work(const KbClauseSet& set, std::uint64_t pinned) {
  return pinned != 0 ? pinned : kb_run_work(set.abox, set.individual_count);
}

IndividualParts IndividualParts::of(const std::vector<std::uint32_t>& raw) {
  IndividualParts parts;
  tsl::robin_map<std::uint32_t, std::uint32_t> dense;
  parts.part_of.reserve(raw.size());
  for (std::uint32_t p : raw) {
    auto [it, fresh] = dense.emplace(p, static_cast<std::uint32_t>(parts.size.size()));
    if (fresh) parts.size.push_back(0), parts.members.emplace_back();
    parts.size[it->second] += 1;
    parts.members[it->second].push_back(static_cast<std::uint32_t>(parts.part_of.size()));
    parts.part_of.push_back(it->second);
  }
  return parts;
}

namespace {

// The union of the probe model and the individuals' model's other parts is a
// model of the ontology: each clause's body is joined by edges, so it matches
// inside one of them, where it holds; the probe model holds the facts of its
// individuals (they are clauses at their nodes) and the parts it leaves those
// of the others, and no edge of the individuals' model joins the two sides.
bool holds_whole_parts(const HyperClauseSet& set, const HyperEngine& engine) {
  const std::shared_ptr<const IndividualParts> parts = set.individuals_model_parts.load();
  if (!parts || parts->part_of.size() != set.nominals.count) return false;
  tsl::robin_map<std::uint32_t, std::uint32_t> held;
  for (std::uint32_t k : engine.individuals_named()) {
    if (k >= parts->part_of.size()) return false;
    held[parts->part_of[k]] += 1;
  }
  for (const auto& [part, count] : held)
    if (count != parts->size[part]) return false;
  return true;
}

}  // namespace

std::vector<std::uint32_t> individuals_of_parts_held(const HyperClauseSet& set, const HyperEngine& engine) {
  const std::shared_ptr<const IndividualParts> parts = set.individuals_model_parts.load();
  std::vector<std::uint32_t> out;
  if (!parts || parts->part_of.size() != set.nominals.count) return out;
  tsl::robin_set<std::uint32_t> seen;
  for (std::uint32_t k : engine.individuals_named()) {
    if (k >= parts->part_of.size()) return {};
    const std::uint32_t part = parts->part_of[k];
    if (seen.insert(part).second) out.insert(out.end(), parts->members[part].begin(), parts->members[part].end());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool model_covers_individuals(const HyperClauseSet& set, const HyperEngine& engine) {
  if (!set.has_nominals || !set.nominals.enabled || set.nominals.count == 0) return true;
  const std::uint32_t named = engine.individuals_in_graph();
  return named == 0 || named == set.nominals.count || holds_whole_parts(set, engine);
}

bool model_trusted(const HyperClauseSet& set, const HyperEngine& engine) {
  return set.sat_exact && (!set.key_check || model_values_fit(*set.key_check, engine)) &&
         model_covers_individuals(set, engine);
}

bool model_trusted(const KbClauseSet& set, const HyperEngine& engine) {
  return set.exact && (!set.key_check || model_values_fit(*set.key_check, engine));
}

}  // namespace kelmon::reasoner
