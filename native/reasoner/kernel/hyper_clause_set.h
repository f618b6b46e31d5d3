// The DL-clause inputs of the hypertableau, built once per request from a
// private copy of the ontology and then shared read-only by every engine:
// HyperClauseSet for class tests (a probe root forced into classes) and
// KbClauseSet for the whole-knowledge-base engine over the asserted
// individuals. Only the three shallow counters change after the build.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "core/clause.h"
#include "core/ir.h"
#include "core/role_hierarchy.h"
#include "reasoner/kernel/kernel_options.h"
#include "reasoner/kernel/model_key_check.h"
#include "saturation/saturation.h"
#include "tableau/hyper/hyper.h"

namespace kelmon::reasoner {

// A told definition C ≡ A1 ⊓ … ⊓ ∃R1.B1 ⊓ … with atomic conjuncts and
// atomic existential fillers, at least one existential.
struct DefinitionEntry {
  std::uint32_t cls = 0;
  std::vector<std::uint32_t> conjuncts;
  std::vector<std::pair<Role, std::uint32_t>> existentials;
};

// The individuals of the nominal range by part of a model, and how many
// individuals each part holds.
struct IndividualParts {
  std::vector<std::uint32_t> part_of;
  std::vector<std::uint32_t> size;
  std::vector<std::vector<std::uint32_t>> members;  // ascending

  static IndividualParts of(const std::vector<std::uint32_t>& raw);
};

struct HyperClauseSet {
  HyperClauseSet() = default;
  HyperClauseSet(const HyperClauseSet&) = delete;
  HyperClauseSet& operator=(const HyperClauseSet&) = delete;
  // Prints the id-stats line when the options ask for it.
  ~HyperClauseSet();

  // Those it was built under; the runs over it read theirs here.
  KernelOptions options;

  std::vector<DlClause> clauses;
  std::shared_ptr<const RoleHierarchy> role_hierarchy;
  // By role id: the roles of data properties, whose successors are data values.
  std::shared_ptr<const std::vector<bool>> data_roles;
  std::vector<DefinitionEntry> definition_entries;
  tsl::robin_map<std::uint32_t, std::vector<std::uint32_t>> entries_by_conjunct;
  // Per class: strict class subsumers and existential links found by saturation.
  std::optional<std::vector<std::vector<std::uint32_t>>> seed_subsumers;
  std::optional<std::vector<std::vector<std::pair<Role, std::uint32_t>>>> seed_links;
  // Value-type disjoint pairs when they are not among the clauses.
  std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> loose_disjoint_pairs;
  // Defined class -> head atoms whose disjunction is the negation of its definition.
  tsl::robin_map<std::uint32_t, std::vector<ClauseAtom>> negated_definitions;
  // Defined classes whose definition subsumption runs unfold lazily (sorted),
  // and by clause id the disjunctive clauses of their "if" side, which those
  // runs leave out (choose_lazy_definitions). A run's model says nothing of
  // whether such a class holds: such a run hands on no root label. Label
  // runs leave them out too but at the root, whose label stays exact.
  std::vector<std::uint32_t> lazy_definitions;
  std::shared_ptr<const std::vector<bool>> lazy_disjunctions;
  std::shared_ptr<const ClauseIndexes> indexes;  // `clauses`, then the reserved probe trigger
  std::shared_ptr<const DisjointPairs> disjoint_pairs;
  mutable std::atomic<std::uint64_t> shallow_waste_us{0};
  mutable std::atomic<std::uint64_t> shallow_decided{0};
  mutable std::atomic<std::uint64_t> shallow_missed{0};
  // Shallow passes that decided after their depth cap cut a branch.
  mutable std::atomic<std::uint64_t> shallow_cut_decided{0};
  std::shared_ptr<const sat::LookaheadEngine> lookahead;
  // (A << 32) | B for classes told to be complements, both orders.
  std::optional<PackedPairSet> tautology_pairs;
  std::uint32_t probe_id = 0;
  // The nominal {a} of each individual a: one element, so engines merge the nodes that hold it.
  NominalRange nominals;
  // The individuals told different, by position in `nominals`, when they are
  // not among the clauses (add_distinct_individuals).
  std::shared_ptr<const DistinctNominals> distinct_nominals;
  // Some class names an individual; the assertions are then among the clauses.
  bool has_nominals = false;
  // The asserted edges and equalities between individuals, for runs that
  // start with every individual in the graph.
  AboxSeed individuals;
  // A model of the clauses with every individual in the graph, found once
  // (individuals_model) and copied by each run that must hold them all.
  mutable std::mutex individuals_model_mutex;
  mutable std::shared_ptr<const HyperEngine> individuals_model;
  // The parts of that model (HyperEngine::individual_parts), stored with it
  // when it is a model of the ontology: a probe model that holds some
  // individuals but not all speaks for the ontology when it holds every
  // individual of each part it touches (model_covers_individuals).
  mutable std::atomic<std::shared_ptr<const IndividualParts>> individuals_model_parts;
  // Found, or no later attempt can find it.
  mutable bool individuals_model_settled = false;
  // How long the last attempt ran before its caller's deadline cut it.
  mutable Clock::duration individuals_model_cut{};
  // The items its search may handle (individuals_model_work), set with the
  // individuals; a search that needs more ends settled without a model.
  std::uint64_t individuals_model_work_limit = 0;
  // The clause fires it may make (individuals_model_fires), likewise.
  std::uint64_t individuals_model_fire_limit = 0;
  // Searches for it started, and whether the last one ran out of work.
  mutable std::atomic<std::uint32_t> individuals_model_builds{0};
  mutable bool individuals_model_work_out = false;
  bool amortized = false;
  bool hierarchy_in_index = false;
  // A model of these clauses is a model of the ontology: nothing was left
  // out of the translation, no number restriction over data-value keys,
  // nominal nodes are merged (engines carry `nominals`), and the role
  // hierarchy travels with every engine (or has nothing to say). Closed runs
  // are sound either way.
  bool sat_exact = false;
  // Set when a model must also give its data-value nodes values (see
  // model_trusted).
  std::shared_ptr<const ModelKeyCheck> key_check;
};

struct KbClauseSet {
  // The options of the call that built it, which its engines start from.
  HyperOptions hyper;
  std::vector<DlClause> clauses;
  // Transitivity clauses left out of `clauses` (DlClauseSet::closure_clauses):
  // a model's edges read as role relations are closed under them.
  std::vector<DlClause> closure_clauses;
  AboxSeed abox;
  // As HyperClauseSet's, by individual.
  std::shared_ptr<const DistinctNominals> distinct_nominals;
  std::shared_ptr<const RoleHierarchy> role_hierarchy;
  // By role id: the roles of data properties, whose successors are data values.
  std::shared_ptr<const std::vector<bool>> data_roles;
  std::shared_ptr<const sat::LookaheadEngine> lookahead;
  std::uint32_t class_count = 0;
  std::uint32_t individual_count = 0;
  // A model of these clauses and the seed is a model of the knowledge base:
  // nothing was left out of the translation and no number restriction has a
  // data-value key filler.
  bool exact = false;
  std::shared_ptr<const ModelKeyCheck> key_check;
};

// A probe model speaks for the ontology only if it holds every individual (the
// assertions are clauses that fire at their nodes, so it is then a model of
// them all) or none: a graph that never reaches an individual can stand beside
// any model of the knowledge base, which the classification checks for
// consistency on its own. One that reaches some individuals but not all may
// miss what the absent ones force on them, unless the individuals' model is
// known and splits into parts no edge joins: a probe model that holds every
// individual of each part it touches stands beside the other parts of it.
bool model_covers_individuals(const HyperClauseSet& set, const HyperEngine& engine);

// The individuals of every part of the individuals' model that holds an
// individual of the engine's graph, ascending; empty when its parts are not known.
std::vector<std::uint32_t> individuals_of_parts_held(const HyperClauseSet& set, const HyperEngine& engine);

// A model the engine found over the set's clauses is a model of the ontology:
// the set is exact, the model's data-value nodes have values, and it covers
// the individuals.
bool model_trusted(const HyperClauseSet& set, const HyperEngine& engine);
bool model_trusted(const KbClauseSet& set, const HyperEngine& engine);

// The items a search for the individuals' model may handle: a floor, and a
// share for each individual and each asserted edge or equality, so that the
// bound grows with the facts and ends the search at the same point on a busy
// machine as on an idle one.
std::uint64_t individuals_model_work(const AboxSeed& seed, std::uint32_t individuals);

// The clause fires the same search may make, by the same shares. Where the
// role chains give each node hundreds of labels, one item fires a hundred
// clauses: the item bound let the search run through most of a
// classification's time before its tests began, and still end without a model.
std::uint64_t individuals_model_fires(const AboxSeed& seed, std::uint32_t individuals);

// The items a classification's KB run over the facts may handle when it is
// bounded by work (kb_run_bound): a floor and a share per fact, up to a cap,
// so that it ends at the same point on a busy machine as on an idle one.
std::uint64_t kb_run_work(const AboxSeed& seed, std::uint32_t individuals);
// The bound itself: `pinned` items when it is not 0 (tests pin it), else
// kb_run_work of the set's facts.
std::uint64_t kb_run_work(const KbClauseSet& set, std::uint64_t pinned);

// A finished saturation of exactly the axioms a build is handed, made with
// the same options, and its links: the build reads its seeds there instead of
// saturating its copy again, unless the copy gains axioms first.
struct KnownSaturation {
  const sat::ElResult* result = nullptr;
  const sat::ElLinks* links = nullptr;
};

std::unique_ptr<HyperClauseSet> build_hyper_clause_set(InternalOntology copy, const KernelOptions& options,
                                                       KnownSaturation known = {});
KbClauseSet build_kb_clause_set(const InternalOntology& ir, const KernelOptions& options);

// Fresh ids handed out by the clause-set builders, and the complement class
// Ā of each class A already given one.
struct FreshIds {
  std::uint32_t next = 0;
  tsl::robin_map<std::uint32_t, std::uint32_t> complements;
};

// Ā for class A: the id given before, or a fresh one with A(x) ∧ Ā(x) → ⊥ appended.
std::uint32_t complement_id(std::uint32_t a, FreshIds& fresh, std::vector<DlClause>& clauses);

// For each defined class whose negated definition translates disjunct by
// disjunct, the head atoms of that disjunction (roles folded as the
// translation folds them; no number atom over a data-value key class);
// appends helper clauses.
tsl::robin_map<std::uint32_t, std::vector<ClauseAtom>> clause_atoms_from_concepts(
    std::uint32_t class_count, const Definitions& definitions, ConceptPool& pool, const InverseRoleMap& inverses,
    const std::vector<bool>& dkey_classes, FreshIds& fresh, std::vector<DlClause>& clauses);

// {a}(x) ∧ {b}(x) → ⊥ for every pair of different individuals of each DifferentIndividuals list.
void add_different_individual_clauses(const std::vector<Axiom>& axioms, std::uint32_t class_count,
                                      std::vector<DlClause>& clauses);

// The DifferentIndividuals lists as one table the engines check (with
// options.distinct_nominals), else as add_different_individual_clauses;
// null when no list keeps two individuals apart.
std::shared_ptr<const DistinctNominals> add_distinct_individuals(const std::vector<Axiom>& axioms,
                                                                 std::uint32_t class_count,
                                                                 std::uint32_t individual_count,
                                                                 const HyperOptions& options,
                                                                 std::vector<DlClause>& clauses);

}  // namespace kelmon::reasoner
