// The hypertableau: decides whether DL-clauses have a model in which a root
// concept (or a set of individuals) holds, by firing Horn clauses to a
// fixpoint over a node graph, branching on disjunctive clauses with
// backjumping over level masks, merging nodes for number restrictions and
// nominals, and blocking to stop the graph from growing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "common/deadline.h"
#include "common/invariant.h"
#include "common/packed_pair.h"
#include "common/seeded_hash.h"
#include "core/clause.h"
#include "core/role_hierarchy.h"
#include "saturation/saturation.h"
#include "tableau/hyper/clause_index.h"
#include "tableau/hyper/distinct_nominals.h"
#include "tableau/hyper/group_fit.h"
#include "tableau/hyper/hyper_options.h"
#include "tableau/hyper/level_mask.h"
#include "tableau/hyper/node.h"
#include "tableau/hyper/node_store.h"

namespace kelmon {

enum class HyperOutcome : std::uint8_t { Sat, Unsat, Stalled };
enum class ApplyResult : std::uint8_t { Changed, NothingNew, Clash };

struct ClashRecord {
  LevelSummary clash;
  LevelSummary shadow;
  std::uint64_t label_hash = 0;
  std::uint32_t level = 0;
};

struct HyperStats {
  std::vector<ClashRecord> clash_records;
  std::uint64_t branches = 0;
  std::uint64_t reseed_repairs = 0;
  std::uint64_t disjunct_branches = 0;
  std::uint64_t merge_branches = 0;
  std::uint64_t closed_branches = 0;  // branches whose search ended in a clash
  std::uint64_t restores = 0;
  std::uint64_t clause_fires = 0;
  std::uint64_t checkpoints = 0;
  std::uint64_t fixpoint_calls = 0;
  std::uint64_t blocking_tests = 0;
  std::uint64_t blocked = 0;
  std::uint64_t double_blocking_tests = 0;
  std::uint64_t blocking_comparisons = 0;
  std::uint64_t blocking_passes = 0;  // computations of the block status
  std::uint64_t held_off_passes = 0;  // ... that found blocking held off
  std::uint64_t counting_walks = 0;   // individuals whose at-most restrictions the held-off test walked
  std::uint64_t lookahead_probes = 0;
  std::uint64_t lookahead_pruned = 0;
  std::uint64_t lookahead_forced = 0;
  std::uint64_t semantic_pruned = 0;
  std::uint64_t forced_disjuncts = 0;
  std::uint64_t head_present_skips = 0;
  std::uint64_t head_atoms_tested = 0;  // head_atom_holds calls: the work of testing disjunctive heads
  std::uint64_t role_atom_checks = 0;  // role_atom_holds calls
  std::uint64_t role_triggers_checked = 0;  // role-trigger clauses whose guards an edge looked at
  std::uint64_t role_atom_reads = 0;   // the edge-index lookups they made
  std::uint64_t role_atom_walked = 0;  // the edges they walked instead
  std::uint64_t refutations_recorded = 0;
  std::uint64_t probe_total = 0;
  std::uint64_t probe_local_bounded = 0;
  std::uint64_t probe_bounded = 0;
  std::uint64_t probe_popcount_sum = 0;
  std::uint64_t probe_guard_taint = 0;
  std::uint64_t probe_guard_ownsucc = 0;
  std::uint64_t probe_guard_neq = 0;
  std::uint64_t probe_guard_over = 0;
  std::uint64_t probe_opt_bounded = 0;
  std::uint64_t probe_opt_popsum = 0;
  std::uint64_t probe_opt_level_sum = 0;
  std::uint32_t max_depth = 0;
  bool stalled = false;
  // Whether the depth cap cut a branch, and how many branches had closed
  // before it first did (later ones may be the other disjuncts of cut ones).
  bool cap_cut = false;
};

struct AboxRoleAssertion {
  std::uint32_t dir = 0;
  std::uint32_t role = 0;
  std::uint32_t subject = 0;
  std::uint32_t object = 0;
};

struct AboxSeed {
  std::vector<AboxRoleAssertion> role_assertions;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> equalities;
  std::uint32_t individual_count = 0;
  std::uint32_t first_nominal = 0;
};

struct SnapshotNode {
  LevelMask deps;
  std::vector<std::uint32_t> labels;
  std::vector<std::uint32_t> seed_labels;
};

struct HyperSnapshot {
  std::vector<SnapshotNode> nodes;
  std::vector<std::vector<HyperEdge>> edges;  // targets are positions in nodes
  std::uint32_t root_concept = 0;
  bool finished = false;  // a model found by a run that made no choices
};

struct DefinitionEdge {
  std::uint32_t dir = 0;
  std::uint32_t role = 0;
  std::uint32_t concept_ = 0;
};

struct DefinitionPattern {
  std::vector<std::uint32_t> concepts;
  std::vector<DefinitionEdge> edges;
  std::uint32_t id = 0;
};

struct NominalRange {
  bool enabled = false;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

using Binding = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // (variable, node)

struct RestoreCheck;

// The new fact a clause is fired for, when it is one that only bindings
// through one node can use. A label `concept_` at `node`, fired at a
// neighbour: the new instances of a body holding `concept_` at one variable
// other than the centre bind that variable to `node`. An edge (dir, role)
// from the centre to `node`: the new instances of a body with one role atom,
// at the centre, that the edge matches bind its other end to `node`.
struct FactPin {
  enum class Kind : std::uint8_t { None, Label, Edge };
  Kind kind = Kind::None;
  std::uint32_t concept_ = 0;
  std::uint32_t dir = 0;
  std::uint32_t role = 0;
  std::uint32_t node = 0;
  // An edge's near end, when it is not the centre the clause is fired at.
  std::optional<std::uint32_t> near;
  static FactPin label(std::uint32_t concept_, std::uint32_t node) { return {Kind::Label, concept_, 0, 0, node, {}}; }
  static FactPin edge(std::uint32_t dir, std::uint32_t role, std::uint32_t node) {
    return {Kind::Edge, 0, dir, role, node, {}};
  }
  // The edge (dir, role) from `near` to `node`, for clauses fired at another centre.
  static FactPin edge_between(std::uint32_t dir, std::uint32_t role, std::uint32_t near, std::uint32_t node) {
    return {Kind::Edge, 0, dir, role, node, near};
  }
};

// A successor creation that waits for the graph to settle (pending_generation).
struct PendingGeneration {
  std::uint32_t node = 0;
  ClauseAtom atom;  // at variable 0, standing for `node`
  LevelMask mask;
  friend bool operator==(const PendingGeneration&, const PendingGeneration&) = default;
};

// What a branch point keeps to go back to: the node trail's mark, the sizes
// of the lists that only grow meanwhile, and copies of the short ones a
// branch rewrites. `check`, when set, holds the whole state to compare a
// restore against.
struct Checkpoint {
  NodeStore::Mark nodes;
  std::size_t parents = 0;
  std::size_t parent_changes = 0;
  std::vector<WorkItem> queue;
  std::vector<std::uint32_t> blocked_waiting;
  // Successor creations held back for choices still open at the branch point.
  std::vector<PendingGeneration> pending_generation;
  std::shared_ptr<const RestoreCheck> check;
  bool values_counted_apart = false;
};

#ifdef NDEBUG
inline constexpr bool kCheckRestoresByDefault = false;
#else
inline constexpr bool kCheckRestoresByDefault = true;
#endif

class HyperEngine {
 public:
  HyperEngine(std::span<const DlClause> clauses, std::uint32_t root_concept, const HyperOptions& options);

  static HyperEngine new_with_abox(std::span<const DlClause> clauses, const AboxSeed& seed,
                                   const HyperOptions& options);
  static HyperEngine new_shared(std::span<const DlClause> clauses, std::uint32_t root_concept,
                                std::shared_ptr<const ClauseIndexes> index,
                                std::shared_ptr<const DisjointPairs> disjoint, const HyperOptions& options);
  static HyperEngine from_snapshot(std::span<const DlClause> clauses, const HyperSnapshot& snapshot,
                                   const HyperOptions& options);
  static HyperEngine from_snapshot_lazy(std::span<const DlClause> clauses, const HyperSnapshot& snapshot,
                                        tsl::robin_set<std::uint32_t> triggers, const HyperOptions& options);
  static HyperEngine with_role_hierarchy(HyperEngine engine, std::shared_ptr<const RoleHierarchy> hierarchy);
  static HyperEngine with_shadow_dep_probe(HyperEngine engine, bool on);
  // Extra clauses continue the base ids; the engine borrows them.
  void set_extra_clauses(std::span<const DlClause> extra);
  // Sets inverse_roles from the clauses and the role hierarchy.
  void update_inverse_roles();
  // Switches pairwise blocking on, with a fresh bucket map.
  void enable_double_blocking();

  // Before a run: one node for each individual of the nominal range, with the
  // seed's edges and equalities between them, as in a run over the whole
  // knowledge base, so that a model interprets them all.
  void add_individual_nodes(const AboxSeed& seed);
  // The same for some individuals only (positions in the nominal range), with
  // the seed's edges and equalities among them: a run over part of the
  // knowledge base, so only a closed run says anything of the whole of it.
  // The others appear only where a clause names them.
  void add_individual_nodes(const AboxSeed& seed, std::span<const std::uint32_t> only);

  HyperOutcome run(std::uint64_t budget, Deadline deadline);
  // After a run stalled by its deadline or its work limit: it made no choice
  // and nothing derived was lost on the way out (the item being handled went
  // back on the queue, no match was cut short), so a later run goes on with
  // the same derivation, as if the bound had been later (resume_after_cut).
  bool cut_resumable() const { return cut_resumable_; }
  // Readies a graph whose run cut_resumable() for the next run to go on from it.
  void resume_after_cut();

  // After a run that found a model, for later runs that start from a copy of
  // the graph: every fact that rests on a choice of that run now rests on
  // level 0 alone, and later runs open their levels from 1, so a clash they
  // owe to those choices shows level 0 in clash_deps (clash_rests_on_start).
  // A merge made for an at-most restriction is a choice like a disjunct:
  // what follows from it carries its level. True: the masks always tell.
  bool fold_choices_into_level_zero();
  // Before a run: a run that finds a model keeps its branch points open, so
  // that runs from a copy of its graph can go back into its choices.
  bool keep_branch_points = false;
  // Before a run: the depth cap cutting a branch before any branch closed
  // ends the run, Stalled. The search so far was one straight line of
  // choices, so the model down it needs more levels than the cap; the cut
  // choices' siblings would only be cut again further on, and the caller
  // runs again deeper instead.
  bool stop_at_first_cut = false;
  // After such a run, for the copies: the model's choices keep their own
  // levels, below those of later runs. A later run whose clash rests on one
  // of them goes back to it and tries its other disjuncts (or, for a merge
  // search, its other partitions), as the run that made it would have. When
  // the levels do not fit, the choices are folded into level zero instead;
  // false when neither can be done.
  bool keep_choices_for_copies();
  // A fact a run from a copy adds before it starts; put back each time the
  // run goes back into the copied model's choices.
  void add_start_label(std::uint32_t node, std::uint32_t concept_);
  // After an Unsat run: the clash may rest on a choice made before the run
  // started (level 0, or a mask that depends on every level). Never so when
  // those choices were kept: the run went back into them itself.
  bool clash_rests_on_start() const {
    if (kept_top_ != 0) return false;
    return clash_deps.overflow || (first_level != 0 && clash_deps.has_level(0));
  }
  // Empties node 0, the root: a run then builds it only from the clauses
  // that hold at every node.
  void clear_root();
  // No clause fires at node 0 and no choice is made there: a model of the
  // individuals alone leaves the root empty for the runs from its copies,
  // which would otherwise have to go back into a choice made for nothing at
  // the root (and make every later choice again) whenever it does not suit them.
  bool root_inert = false;
  // Before a run from a copy of a graph built with an inert root: the root
  // takes part again, the clauses about every element fire there first
  // (again whenever the run goes back into the copied model's choices).
  void wake_root();
  // The next run goes on from the queue as it stands instead of requeueing
  // the whole graph: the graph is at a fixpoint of the clauses but for the
  // facts queued since.
  bool resume_queue = false;
  // A copy of a model whose whole graph was checked against the clauses
  // (a run ends Sat only so) starts from here: its changes are tracked from
  // now on and the block status is kept, so that a would-be model needs
  // only what changed since checked again (requeue_near_changes).
  void mark_settled_base();
  // The nodes below this id form finished models that no later node reaches:
  // every root added since (add_root) starts a tree of its own, and a node's
  // block status reads older nodes only. The passes over the whole graph
  // (the check of a would-be model, blocking held off) skip them.
  std::uint32_t settled_below = 0;
  // After a run that found a model: the graph so far is finished (see
  // settled_below), and its blocked nodes stay blocked for good. False, with
  // nothing settled, while blocking is held off: later trees would then be
  // built out in full.
  bool settle_graph();
  // A new root outside every tree, holding the given facts (atoms at
  // variable 0): the start of one more model in the same graph. Its facts are
  // queued; a run with resume_queue goes on from them.
  std::uint32_t add_root(std::span<const ClauseAtom> facts);

  // Drops what the last whole-graph pass remembers of the clauses it fired:
  // a model kept for copies would hand it to every copy, and a copy's run
  // changes the graph before a pass could use it.
  void forget_whole_pass() {
    whole_fired_ = PackedPairSet{};
    whole_fired_version_ = ~std::uint64_t{0};
  }

  std::optional<HyperSnapshot> snapshot_root(std::uint32_t concept_) const;
  std::optional<std::vector<std::uint32_t>> root_labels_containing(std::uint32_t concept_) const;
  std::optional<std::vector<std::uint32_t>> labels_of(std::uint32_t node) const;
  // After a run that found a model: the distinct labels of the nodes from
  // `first` on that stand for elements of it (representatives, no data
  // values, no blocked tree node: a blocked one stands for a copy of its
  // blocker), sorted.
  std::vector<std::vector<std::uint32_t>> element_labels(std::uint32_t first);
  // How many individuals of the nominal range some node of the graph stands for.
  std::uint32_t individuals_in_graph() const;
  // The positions in the nominal range of the individuals the graph holds, ascending.
  std::vector<std::uint32_t> individuals_named() const;
  // After a run from an inert root that found a model: for each individual
  // of the nominal range, a part; the model the graph stands for links no
  // two individuals of different parts by any chain of edges (blocked copies
  // included), so the elements of one part's individuals and their trees are
  // a model of the clauses on their own. Parts are over-approximated, never
  // split. Empty when the graph cannot tell (the root in use, an individual
  // missing).
  std::vector<std::uint32_t> individual_parts() const;
  // The labels of `node` that rest on no branching choice: after a run that
  // found a model, every model of the clauses has them. Empty when the node
  // itself came from a choice (a merge) or its masks are not exact.
  std::vector<std::uint32_t> certain_labels_of(std::uint32_t node) const;
  std::vector<std::uint32_t> matching_definitions(std::uint32_t node,
                                                  const std::vector<DefinitionPattern>& patterns) const;
  HyperStats stats() const { return stats_; }

  // Primitive operations.
  std::uint32_t find(std::uint32_t node) const;
  std::uint32_t new_node();
  bool add_label(std::uint32_t node, std::uint32_t concept_, const LevelMask& deps);
  const DlClause& clause(std::uint64_t id) const;
  Checkpoint checkpoint();
  void restore(Checkpoint cp);

  // Search.
  HyperOutcome solve(std::uint64_t depth_left);
  HyperOutcome merge_search(std::uint32_t node, const std::vector<std::uint32_t>& successors, std::uint32_t n,
                            std::uint64_t depth_left);

  // Fixpoint and matching.
  HyperOutcome fixpoint();
  // After an incremental drain, at a would-be model: one pass over the whole
  // graph; Changed when it derived something the triggers had missed.
  enum class Settled : std::uint8_t { Model, Changed, Clash, Stalled };
  Settled settle_model();
  void reseed();
  // The check of a would-be model of a copy of a checked model
  // (mark_settled_base), drain-style as where the triggers reach every
  // centre: every fact of every node changed since, and of the nodes next
  // to one whose block status changed, is queued. False, with nothing
  // queued, where that would not stand for the whole-graph pass.
  bool requeue_near_changes();
  ApplyResult fire_clause(std::uint64_t clause_id, std::uint32_t node, FactPin pin = {});
  ApplyResult apply_head_atom(const ClauseAtom& atom, std::uint32_t centre, const Binding& binding,
                              const LevelMask& mask);
  // Not const: asking whether a generating atom holds asks for blocking.
  bool head_atom_holds(std::uint64_t clause_id, std::size_t position, std::uint32_t centre,
                       const Binding& binding);
  std::vector<Binding> match_clause(std::uint64_t clause_id, std::uint32_t centre, FactPin pin = {});
  // match_clause into `out`, which it clears first.
  void match_clause_into(std::uint64_t clause_id, std::uint32_t centre, FactPin pin, std::vector<Binding>& out);
  LevelMask body_deps(std::uint64_t clause_id, std::uint32_t centre, const Binding& binding) const;
  // The sources of node's in-edges (their classes under functional
  // merging), each once, in the order of the edges: a clause fired at a
  // source for one of its edges has seen every other edge from it too.
  // `with_targets` adds the targets of its out-edges after them.
  std::vector<std::uint32_t> in_sources(std::uint32_t node, bool with_targets = false);
  void in_sources_into(std::uint32_t node, bool with_targets, std::vector<std::uint32_t>& out);
  // in_sources into the engine's buffer, lent for the caller's walk (a nested
  // walk finds it empty and fills its own) and handed back after it.
  struct LentSources {
    LentSources(HyperEngine& e, std::uint32_t node, bool with_targets);
    ~LentSources();
    LentSources(const LentSources&) = delete;
    LentSources& operator=(const LentSources&) = delete;
    HyperEngine& engine;
    std::vector<std::uint32_t> list;
  };
  bool edge_matches(std::uint32_t req_dir, std::uint32_t req_role, const HyperEdge& edge, bool backwards) const {
    const bool dir_ok = backwards ? edge.dir != req_dir : edge.dir == req_dir;
    if (edge.role == req_role && dir_ok) return true;
    if (!role_hierarchy) return false;
    // Walked against its direction, an edge matches through a symmetric role between the two.
    if (!dir_ok) return role_hierarchy->is_reverse_sub_role(RoleId{edge.role}, RoleId{req_role});
    return role_hierarchy->is_sub_role(RoleId{edge.role}, RoleId{req_role});
  }

  // Merging, functional restrictions, blocking.
  bool merge(std::uint32_t x, std::uint32_t y, const LevelMask& mask);  // false on a clash
  bool is_distinct(std::uint32_t x, std::uint32_t y) const;
  // Makes the given nodes (fresh successors of one at-least expansion) pairwise distinct.
  void make_apart(std::span<const std::uint32_t> made);
  // What keeps two distinct classes apart: the deps of the nodes an at-least
  // expansion made distinct.
  LevelMask distinct_deps(std::uint32_t x, std::uint32_t y) const;
  bool labels_disjoint(std::uint32_t x, std::uint32_t y) const;
  // The classes never share a node: a clause A(x) ∧ B(x) → ⊥ or two nominals
  // of different individuals.
  bool classes_disjoint(std::uint32_t a, std::uint32_t b) const;
  // With the nominal `t` at `node`: another nominal there names an individual
  // different from t's; sets clash_deps (the node and both labels) when so.
  bool distinct_nominal_clash(std::uint32_t node, std::uint32_t t);
  std::vector<std::uint32_t> successors(std::uint32_t node, std::uint32_t dir, std::uint32_t role,
                                        std::uint32_t qualified, std::uint32_t concept_) const;
  // Whether successors(x, dir, role, qualified, concept_) would hold more
  // than n nodes, found without building the list: the walk stops at the
  // (n+1)-th distinct one.
  bool more_successors_than(std::uint32_t x, std::uint32_t dir, std::uint32_t role, std::uint32_t qualified,
                            std::uint32_t concept_, std::uint32_t n) const;
  bool enforce_functional(std::uint32_t node, const CardRecord& record);  // false on a clash
  std::vector<CardRecord> edge_functional_restrictions(std::uint32_t node, std::uint32_t dir,
                                                       std::uint32_t role) const;
  // The neighbour that an at-most-one restriction of node would merge a new
  // successor over (dir, role) into, when that merge would rest on no choice;
  // none otherwise (functional_fill off, or no such restriction or neighbour).
  std::optional<std::uint32_t> functional_neighbour(std::uint32_t node, std::uint32_t dir, std::uint32_t role) const;
  // The edge keys (ClauseIndexes::edge_key) of an edge over (dir, role) and
  // of the edges clauses r(x,y) → s(x,y) give it, read from the same end.
  std::vector<std::uint64_t> implied_edges(std::uint32_t dir, std::uint32_t role) const;
  // Whether an edge over (dir, role) is one over (rec_dir, rec_role), read from the same end.
  bool falls_under(std::uint32_t dir, std::uint32_t role, std::uint32_t rec_dir, std::uint32_t rec_role) const;
  bool is_blocked(std::uint32_t node);
  // With inverse roles: blocked only through a blocked ancestor. Such nodes
  // stand for nothing in the model; a directly blocked node still must
  // satisfy its disjunctions, since they can reach back to its parent.
  bool indirectly_blocked(std::uint32_t node);
  LevelMask card_clash_deps(std::uint32_t node, const std::vector<std::uint32_t>& successors) const;
  LevelMask shadow_card_deps(std::uint32_t node, const std::vector<std::uint32_t>& successors) const;
  void record_clash(const LevelMask& clash, const LevelMask& shadow, std::uint32_t node);

  // Fields.
  // As built; a run reads max_nodes and at_most_probe when it starts.
  HyperOptions options;
  HyperStats stats_;
  std::shared_ptr<const RoleHierarchy> role_hierarchy;
  // By role id: the roles of data properties. A tree node made over one is a
  // data value, not an element of the object domain, so the clauses about
  // every element (empty bodies) do not fire at it.
  std::shared_ptr<const std::vector<bool>> data_roles;
  // An at-least of two or more over a data role (any role, without
  // data_roles) was met on the current branch: its value nodes must hold
  // different values, which no clause says, so such a model is not taken.
  bool values_counted_apart = false;
  bool is_data_value_node(std::uint32_t node) const {
    if (!data_roles) return false;
    const HyperNode& n = nodes[node];
    return n.is_tree && n.parent_role < data_roles->size() && (*data_roles)[n.parent_role];
  }
  Deadline deadline;
  LevelMask clash_deps;
  std::span<const DlClause> clauses;
  std::optional<PackedPairSet> skip_disjunctions;  // pack_pair(A, B)
  // By clause id: disjunctive clauses this run never branches on (the "if"
  // side of definitions the caller unfolds lazily and reads back itself).
  std::shared_ptr<const std::vector<bool>> lazy_disjunctions;
  // The root still takes them: its label then decides the lazy classes too.
  bool lazy_at_root = false;
  // A pass that another may follow ends at a regress (see regress_on_path).
  // Set by callers whose graph starts from one class alone: a model of many
  // individuals may legitimately repeat one choice at many tree nodes.
  bool regress_stop = false;
  std::optional<PackedPairMap<std::vector<std::uint32_t>>> parent_role_buckets;
  NodeStore nodes;
  std::vector<WorkItem> queue;
  std::vector<std::uint32_t> parent_of;
  // (node, earlier representative) for each merge under an open branch point.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> parent_changes;
  // By representative: the nodes merged straight into it, latest last, kept
  // with parent_of and rewound with it. A role check whose far end absorbed
  // others looks each of them up instead of walking every edge.
  tsl::robin_map<std::uint32_t, std::vector<std::uint32_t>> merged_into;
  // Numbers the at-least expansions for HyperNode::apart; never rewound, so a
  // number is never given twice.
  std::uint32_t apart_expansions = 0;
  std::shared_ptr<const DisjointPairs> disjoint;
  std::shared_ptr<const ClauseIndexes> index;
  std::uint64_t budget = 0;
  // Items the whole run may handle (0: no bound); past it the run stalls.
  // A bound on work, unlike a deadline, ends a run at the same point on a
  // busy machine as on an idle one.
  std::uint64_t work_limit = 0;
  // Clause fires the whole run may make (0: no bound); past it the run stalls
  // as at work_limit. Where a node carries hundreds of labels one item fires
  // hundreds of clauses, and items alone do not track the work.
  std::uint64_t fire_limit = 0;
  // Items handled so far, counted against work_limit.
  std::uint64_t work_spent() const { return work_done; }
  // The last run stopped at work_limit or fire_limit.
  bool work_exhausted() const {
    return (work_limit != 0 && work_done > work_limit) || (fire_limit != 0 && stats_.clause_fires > fire_limit);
  }
  // The last run stopped because trees grown with blocking held off passed their bound.
  bool held_off_bound_stopped() const { return held_off_bound_hit; }
  // The last run stopped because its graph and copies passed entry_limit.
  bool entry_bound_stopped() const { return entry_bound_hit; }
  // The most nodes a run may hold (options.max_nodes; 0 is no limit),
  // set at each run; past it, or past the process's memory budget, the run
  // stops undecided.
  std::uint64_t node_limit = 0;
  // The same for the graph's entries (options.max_entries, NodeStore::held_entries).
  std::uint64_t entry_limit = 0;
  std::shared_ptr<const sat::LookaheadEngine> lookahead;
  NominalRange nominal_range;
  // Nominals of the range that name different individuals (by position in
  // it): a node that holds two of them clashes. Set with the range.
  std::shared_ptr<const DistinctNominals> distinct_nominals;
  std::uint32_t level = 0;
  // The level of the run's first branch point; the ones below belong to the
  // run that built the graph this one started from.
  std::uint32_t first_level = 0;
  // That earlier run made choices, so not every fact of the graph follows
  // from the clauses alone (run_decided).
  bool inherited_choices = false;
  bool double_blocking = false;
  bool incremental_fixpoint = false;
  bool reseed_verify = false;
  bool semantic_branching = false;
  bool precise_card_deps = false;
  bool fixpoint_deadline = false;
  bool match_deadline = false;
  bool inverse_func_merge = false;
  bool head_present_skip = false;
  // An edge's role triggers pass over the clauses whose guard class is
  // missing (fire_guarded); off, every clause of the lists is matched.
  bool role_guards = true;
  // An existential at a node whose functional restriction already has a
  // neighbour adds its class to that neighbour (functional_neighbour)
  // instead of making a successor that the restriction merges into it.
  bool functional_fill = false;
  // Individuals' nodes added from assertions get their edges closed under
  // the transitive roles before the next run (close_seed_edges).
  bool seed_closure = true;
  // A symmetric transitive role's edges are closed clique by clique (join_cliques).
  bool clique_joining = true;
  bool mrv = false;
  bool adaptive_budget = false;
  bool match_timed_out = false;
  // Some clause uses an inverse role: blocking then compares labels for
  // equality, node and parent alike, since a blocked node's predecessors
  // can still be constrained through it.
  bool inverse_roles = false;
  // Nodes whose successor creation was refused because they were blocked;
  // re-examined whenever the queue runs dry, since a blocker may change.
  std::vector<std::uint32_t> blocked_waiting;
  // Successor creation waits until the graph is otherwise saturated, one
  // request at a time, so that blocking compares settled labels.
  using PendingGeneration = kelmon::PendingGeneration;
  std::vector<PendingGeneration> pending_generation;
  // The search's drain holds back successor creation at a tree node caught
  // up in blocking (it blocks others, or came out from under a block) while
  // the node still has a choice open (generation_waits). Off by default:
  // where an individual's count holds blocking off, the held-back trees no
  // longer reach their bound before the search is hundreds of choices deep.
  bool hold_back_generation = false;
  // By class id: classes that every instance of it belongs to in every model
  // (saturation subsumers; borrowed). A node gets them with the class, not
  // only once successors built for them send them back, so its labels are
  // close to final when blocking first compares them.
  std::span<const std::vector<std::uint32_t>> implied_subsumers;
  // Every restore compares the state it brings back with a full copy taken
  // at the branch point; an invariant failure when they differ. On in builds
  // with assertions, and in the tests that search.
  bool check_restores = kCheckRestoresByDefault;
  // The search skips nodes whose one-edge disjunctions it found closed in
  // the same local state (clean_key). Off: every scan matches every node,
  // which the tests compare against.
  bool skip_clean_nodes = true;

 private:
  // What functional_neighbour asks of roles alone, for every new successor:
  // kept once worked out, for as long as the clause lists and the role
  // hierarchy it was read from stay (edge_role_memo starts afresh otherwise).
  struct EdgeRoleMemo {
    const ClauseIndexes* index = nullptr;
    const RoleHierarchy* hierarchy = nullptr;
    std::uint64_t extra_version = 0;
    PackedPairMap<std::vector<std::uint64_t>> implied;  // by edge key: implied_edges
    PackedPairMap<std::uint8_t> under;                  // by (edge key, record's key)
    PackedPairMap<std::vector<std::uint64_t>> given;    // by edge key: the records edge clauses give
  };
  const EdgeRoleMemo& edge_role_memo() const;
  const std::vector<std::uint64_t>& implied_edges_of(std::uint64_t key) const;
  // Whether an edge over `key`, with the edges it implies, is one over the role of `rec_key`.
  bool edge_under(std::uint64_t key, std::uint64_t rec_key) const;
  // The keys of the at-most-one records that clauses r(x,y) → ≤1 s(x) give
  // the near end of an edge over `key`, whose role the edge falls under.
  const std::vector<std::uint64_t>& edge_given_records(std::uint64_t key) const;
  mutable EdgeRoleMemo edge_role_memo_;
  std::uint64_t extra_version_ = 0;  // bumped by set_extra_clauses
  bool cut_resumable_ = false;  // see cut_resumable()
  HyperEngine() = default;
  // State that only the engine itself reads or writes.
  std::span<const DlClause> extra_clauses;
  // Empty until set_extra_clauses builds it from the engine's options.
  ClauseIndexes delta_index{false, HyperOptions{}};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> delta_disjoint;
  std::optional<std::vector<std::vector<std::uint32_t>>> snapshot_labels;
  tsl::robin_set<std::uint32_t> trigger_concepts;
  std::uint64_t work_done = 0;
  std::uint64_t match_steps = 0;
  std::uint64_t adaptive_branches_mark = 0;
  std::uint64_t adaptive_restores_mark = 0;
  // The nominals an ABox seed put on its individuals' nodes: {first + i} on node i.
  NominalRange seeded_nominals;
  // Nodes add_individual_nodes made, one per individual.
  std::uint32_t individual_nodes_added = 0;
  bool verifying = false;
  bool at_most_probe = false;
  bool shadow_probe = false;
  // Merges this pass that carried a tree node's own subtree over to a node
  // naming an individual; past a bound the pass stops undecided (see merge).
  std::uint32_t adopted_subtrees = 0;
  bool adoption_bound_hit = false;
  // Clause ids of the disjunctions chosen on the branch being searched,
  // outermost first; a disjunct forced by its siblings' clashes is no choice.
  std::vector<std::uint64_t> choice_path_;
  // The node each of choice_path_'s choices was made at, as it was then.
  std::vector<std::uint32_t> choice_nodes_;
  // choice_path_ when a bound on one branch's growth (adoptions, blind
  // backtracking, a regress) first stopped the current pass; empty while none has.
  std::vector<std::uint64_t> stuck_path_;
  // By clause id: the disjunct a branch on it tries first (see search_passes).
  std::vector<std::uint8_t> first_disjunct_;
  // Set while another pass may follow this one: a branch that chose one
  // disjunction at many tree nodes with no clash in the pass (a regress:
  // each new node repeats the choice and makes more) ends the pass
  // (regress_bound_hit), as the growth bounds do, so that the next pass
  // turns that disjunction.
  bool regress_stop_armed_ = false;
  bool regress_bound_hit = false;
  std::uint64_t pass_closed_mark_ = 0;  // closed branches when the pass began
  bool regress_on_path(std::uint64_t clause_id, std::uint32_t node) const;
  // An at-least expansion would have grown the graph past the node limit in
  // one step (≥1000000 r): it is not made, and the run stops undecided.
  bool count_bound_hit = false;
  bool first_cut_bound_hit = false;  // see stop_at_first_cut
  // Set by refresh_block_status: no node is blocked while an individual's
  // at-most restriction counts tree nodes, so nothing stops the trees from
  // growing but a bound on their size (see over_size_bounds).
  bool blocking_held_off = false;
  // The most nodes a run may hold while blocking is held off.
  std::uint64_t held_off_node_limit = 0;
  bool held_off_bound_hit = false;
  bool entry_bound_hit = false;  // see over_entry_limit
  bool defer_generation = false;
  // Set by solve around its drain: the one place generation_waits applies.
  bool holding_generation_ = false;
  // By node: it came out from under a block (recheck_blocked) on this
  // branch. Its choice will likely put it back under the block, and a
  // subtree grown before would be thrown away with it.
  std::vector<std::uint8_t> came_unblocked_;
  std::vector<std::uint32_t> pending_nodes_scratch_;   // generate_next's, by node ascending
  std::vector<std::uint8_t> pending_verdict_scratch_;  // ... 0 unknown, 1 waits, 2 goes ahead
  // Whether a successor creation asked at `node` waits, in the search's
  // drain, for a choice: its parent may still merge it (parent_may_merge),
  // or, with hold_back_generation and inverse roles, the node is a tree
  // node, not blocked, blocks another or came out from under a block, and
  // has an open disjunction or an at-most restriction over too many successors.
  bool generation_waits(std::uint32_t node);
  // The node is the open member of a blocking group that has others.
  bool blocks_others(std::uint32_t node);
  // The node's parent counts its successors over some role with an at-most
  // restriction, has more of them than it allows, and it or one of them
  // has a choice open: the merges that follow may merge the node into a
  // sibling, which then adopts the subtree the node built meanwhile. The
  // adopted successors are counted there in turn, merged, and hand their
  // own subtrees on, one level deeper each time, without end.
  bool parent_may_merge(std::uint32_t node);
  bool has_open_choice(std::uint32_t node);
  // Merges f into e, as the branch points see it.
  void set_parent(std::uint32_t f, std::uint32_t e);
  // Closes every branch point past the first `open`, keeping what changed under them.
  void close_branch_points(std::size_t open);
  void init_common(std::span<const DlClause> clauses, const HyperOptions& given);
  bool any_empty_body() const;
  // add_label without the implied subsumers.
  bool add_one_label(std::uint32_t node, std::uint32_t concept_, const LevelMask& deps);
  std::size_t base_count() const { return clauses.size(); }
  const BodyCompilation& compilation(std::uint64_t clause_id) const;
  HyperOutcome handle_item(const WorkItem& item);
  // The edge source → target over `role` unless present; its ends' deps gain the mask.
  ApplyResult add_role_edge(std::uint32_t source, std::uint32_t target, std::uint32_t role, const LevelMask& mask);
  // For the new edge (dir, role) from t to u and every transitive role T it
  // falls under: T-edges for the T-paths of two edges through it.
  void close_transitive(std::uint32_t dir, std::uint32_t role, std::uint32_t t, std::uint32_t u);
  // Before a run over individuals' nodes: adds every edge the transitive
  // roles imply between them, at once, and remembers the graph so closed.
  void close_seed_edges();
  // Under a symmetric transitive role, whose closure is a set of cliques:
  // joins the cliques of an edge's ends by the edges between them, and
  // true; false when the role is not one the cliques are kept for, and the
  // edge is closed as any other.
  bool join_cliques(std::uint32_t role, std::uint32_t a, std::uint32_t b);
  bool keeps_cliques(std::uint32_t role) const;
  std::uint32_t clique_leader(std::uint32_t node, std::uint32_t role) const;
  // Whether the out-edge (dir, role, target) of `source` was in the graph
  // when close_seed_edges closed it under `transitive`.
  bool in_closed_seed(std::uint32_t source, const HyperEdge& edge, std::uint32_t transitive) const;
  bool recheck_blocked();
  // Fires each clause of `lists` under `key` at every centre from which its
  // body reaches the far variable of the entry at node a or b; false on a clash.
  bool fire_far(const TriggerLists& lists, std::uint64_t key, std::uint32_t a, std::uint32_t b,
                FactPin pin = {});
  // Every fact reached the clauses it can complete through the triggers, so a
  // drained graph needs only what a later change of blocking can undo checked.
  bool triggers_reach_every_centre() const;
  // Queues the labels and edges of the nodes that are not tree nodes.
  void requeue_non_tree_nodes();
  bool generate_next();
  bool defer(std::uint32_t node, const ClauseAtom& atom, const LevelMask& mask);
  // (clause << 32) | node fired in a whole-graph pass at graph_version whole_fired_version_.
  PackedPairSet whole_fired_;
  std::uint64_t whole_fired_version_ = ~std::uint64_t{0};
  std::vector<std::uint32_t> source_marks_;  // by node: the stamp of the in_sources call that took it
  std::uint32_t source_stamp_ = 0;
  ApplyResult fire_list(std::span<const std::uint64_t> ids, std::uint32_t node, FactPin pin = {});
  // Whether firing the clause at node would end before matching (a
  // disjunction, the head there already, a class of the centre missing), as
  // the index's guards tell; such a firing is counted as fire_clause counts it.
  bool fires_in_vain(std::uint64_t id, std::uint32_t node);
  // fire_list for the role triggers of an edge: a clause whose guard class is
  // missing where the firing fixes it is passed over, since no match of it
  // can hold (TriggerGuard).
  // With the list split by far guard (split), only the clauses whose class
  // the far end holds are looked at.
  ApplyResult fire_guarded(std::span<const std::uint64_t> ids, const FarGuardedList* split, std::uint32_t node,
                           const FactPin& pin);
  ApplyResult fire_guarded_at(std::span<const std::uint64_t> ids, std::uint32_t centre, std::uint32_t node,
                              const FactPin& pin);
  const TriggerGuard& guard(std::uint64_t clause_id) const;
  // The node a body of one role atom, read from `centre` over (dir, role),
  // must bind its other variable to when fired for `pin`; none when the
  // match is not so fixed.
  std::optional<std::uint32_t> pinned_far_node(std::uint32_t centre, std::uint32_t dir, std::uint32_t role,
                                               const FactPin& pin) const;
  // The variable `pin` binds in `body`; 0 when every binding can be new.
  std::uint32_t pinned_var(const CompiledBody& body, const FactPin& pin) const;
  // `pin_var` (0: none) may only be bound to `pin_node`, and `pin_var2`
  // (0: none) only to `pin_node2`.
  void match_compiled(std::uint32_t x, const CompiledBody& body, std::size_t step, Binding& binding,
                      std::vector<Binding>& out, std::uint32_t pin_var, std::uint32_t pin_node,
                      std::uint32_t pin_var2 = 0, std::uint32_t pin_node2 = 0);
  // The bindings at `centre` whose role atoms use the edge `pin` (from the
  // centre, or from its near end) in at least one atom, either way round;
  // each once.
  void match_through_edge(std::uint32_t centre, const CompiledBody& body, const FactPin& pin,
                          std::vector<Binding>& out);
  void match_plain(std::uint32_t x, const DlClause& clause, std::vector<bool>& used, Binding& binding,
                   std::vector<Binding>& out);
  bool count_match_step();
  // No head atom of the clause holds at `node` under `binding`.
  bool heads_open(std::uint64_t clause_id, std::uint32_t node, const Binding& binding);
  // The first match of the clause's body at `node` (in match_clause's order)
  // under which no head atom holds, found without listing every match.
  std::optional<Binding> open_match(std::uint64_t clause_id, std::uint32_t node);
  bool open_match_compiled(std::uint64_t clause_id, std::uint32_t node, std::uint32_t x, const CompiledBody& body,
                           std::size_t step, Binding& binding, std::optional<Binding>& found);
  std::optional<std::uint32_t> node_of(std::uint32_t var, std::uint32_t centre, const Binding& binding) const;
  bool role_atom_holds(std::uint32_t dir, std::uint32_t role, std::uint32_t p, std::uint32_t q);
  // Whether f holds for some node merged into `node`, straight or through others.
  template <typename F>
  bool any_merged_into(std::uint32_t node, F&& f) const {
    const auto it = merged_into.find(node);
    if (it == merged_into.end()) return false;
    for (std::uint32_t m : it->second)
      if (f(m) || any_merged_into(m, f)) return true;
    return false;
  }
  // Some neighbour of y over (dir, role), either end's edge, holds concept_;
  // over an in-edge, only one that is not below a blocked node.
  bool has_role_neighbour_with(std::uint32_t y, std::uint32_t dir, std::uint32_t role, std::uint32_t concept_);
  std::uint32_t create_successor(std::uint32_t parent, std::uint32_t dir, std::uint32_t role, const LevelMask& mask);
  // The block status, brought up to date from the nodes changed since it was
  // last computed (block_status.cpp).
  void refresh_block_status();
  void update_block_keys();
  // Drops every record of the upkeep: the next update looks at every node.
  void reset_block_keys();
  std::uint32_t block_labels_id(const std::vector<std::uint32_t>& labels);
  // The edges between tree node x and its parent's class fp, each as
  // role * 2 + dir seen from the parent, ascending and once each.
  void parent_edges(std::uint32_t x, std::uint32_t fp, std::vector<std::uint32_t>& out) const;
  // Their id: 0 for the edge x was made over alone, the most common case.
  std::uint32_t block_parent_edges_id(std::uint32_t x, std::uint32_t fp);
  void block_group_leave(std::uint32_t node);
  void block_group_join(std::uint32_t node);
  // Marks for another look the tree nodes whose parent is `node` or a node merged into it, past `above`.
  void dirty_children_of_class(std::uint32_t node, std::uint32_t above);
  // The block status by one pass over the whole graph in id order, as it is
  // defined; true when blocking is held off (and `out` all open).
  bool block_status_by_scan(std::vector<std::uint8_t>& out) const;
  // An invariant failure unless the kept status, and the kept condition of
  // the held-off test, agree with a pass over the whole graph.
  void check_kept_block_status() const;
  // A root or ABox node, or one carrying a nominal of the nominal range.
  bool names_individual(std::uint32_t node) const;
  // Carries a nominal of the nominal range.
  bool holds_nominal(std::uint32_t node) const;
  // The class is one of the nominals that name individuals.
  bool is_nominal_class(std::uint32_t c) const;
  bool can_block(std::uint32_t node) const;
  // Some live tree node has `node` as its parent.
  bool has_own_subtree(std::uint32_t node) const;
  // Some node naming an individual has an at-most restriction over a tree
  // node that is not its child: a pass over every node.
  bool individual_counts_tree_nodes() const;
  bool counts_tree_node(std::uint32_t individual) const;
  // The same among the nodes kept in block_counting_, from each one's answer
  // as of its last walk: walked again only where update_block_keys marked it.
  bool kept_counts_tree_nodes();
  // Marks the individuals whose counts_tree_node may read touched node x:
  // its class before and after (a tree node's parent is read through its
  // representative) and, unless x was and is an individual's
  // representative (whose labels the walk never reads), the far ends of
  // its edges (counting_far_, walked by the next kept_counts_tree_nodes).
  // Edges are kept at both ends and a merge copies the absorbed node's to
  // the survivor, so x's lists reach every such individual; an edge a
  // restore takes away touches the far end too.
  void note_counting_reads(std::uint32_t x, std::uint32_t old_up);
  // A necessary condition of individual_counts_tree_nodes, cheaper to test:
  // over every node, or for one node (its edges; its representative's state).
  bool tree_node_meets_counting_individual() const;
  bool meets_counting_individual(std::uint32_t node) const;
  // What meets_counting_individual reads of a representative: bit 0, an open
  // tree node holding no nominal; bit 1, an individual with an at-most record.
  std::uint8_t meets_kind(std::uint32_t node) const;
  // The at-most restrictions of r and everything r and the successors rest on.
  LevelMask local_card_mask(std::uint32_t r, const std::vector<std::uint32_t>& s) const;
  std::uint64_t graph_version = 0;  // bumped by every change blocking can see
  std::uint64_t block_status_version = ~std::uint64_t{0};
  bool settled_base_ = false;
  std::vector<std::uint8_t> settled_base_blocks_;  // block_status_at at mark_settled_base
  std::vector<std::uint32_t> settled_base_parents_;  // parent_of at mark_settled_base
  bool block_status_frozen = false;
  // The block status of a node as of the last computation: 0 open, 1
  // blocked, 2 below a blocked node (all open while blocking is held off).
  std::uint8_t block_status_at(std::uint32_t x) const {
    return blocking_held_off || x >= block_status_kept_.size() ? 0 : block_status_kept_[x];
  }
  // The upkeep of the block status. A node's status reads its own labels,
  // parent edge and representative, its parent's representative and that
  // one's labels, every edge between the two, the status of both (when
  // older), and which older open nodes share its key: the nodes changed
  // since the last update are looked at again, and from them, in id order,
  // the younger nodes whose inputs their new status or key changed.
  struct LabelsHash {
    std::size_t operator()(const std::vector<std::uint32_t>& v) const {
      std::uint64_t h = v.size();
      for (std::uint32_t l : v) h = hash_step(h, l);
      return static_cast<std::size_t>(hash_finish(h));
    }
  };
  // (parent dir, parent role, labels' id, parent's labels' id, parent edges' id)
  using BlockKey = std::array<std::uint32_t, 5>;
  struct BlockKeyHash {
    std::size_t operator()(const BlockKey& k) const {
      std::uint64_t h = 0;
      for (std::uint32_t w : k) h = hash_step(h, w);
      return static_cast<std::size_t>(hash_finish(h));
    }
  };
  // Label sets by exact value: equal ids mean equal labels.
  tsl::robin_map<std::vector<std::uint32_t>, std::uint32_t, LabelsHash> block_label_ids_;
  // The same for sets of parent edges past the one a node was made over (ids from 1).
  tsl::robin_map<std::vector<std::uint32_t>, std::uint32_t, LabelsHash> block_edge_ids_;
  std::vector<std::uint32_t> block_edges_scratch_;
  // By key: the nodes that may block with it (open tree nodes below no
  // blocked node), ascending; the first is open, the others blocked.
  tsl::robin_map<BlockKey, std::vector<std::uint32_t>, BlockKeyHash> block_groups_;
  // By node, as of the last update.
  std::vector<BlockKey> block_key_;           // where block_member_
  std::vector<std::uint8_t> block_member_;    // in the group of its key
  std::vector<std::uint8_t> block_status_kept_;  // the status, blocking not held off
  std::vector<std::uint32_t> block_lid_;      // its labels' id
  std::vector<std::uint32_t> block_parent_;   // the tree parent it is listed under (~0: none)
  std::vector<std::uint32_t> block_up_;       // the parent_of it is listed under
  std::vector<std::vector<std::uint32_t>> block_children_;  // tree nodes whose parent it is
  std::vector<std::vector<std::uint32_t>> block_merged_;    // nodes whose parent_of it is
  IdSet block_counting_;  // representatives naming an individual with an at-most record
  IdSet block_dirty_;
  std::vector<std::uint32_t> block_moved_;  // scratch: nodes whose labels or representative changed
  std::vector<std::uint32_t> block_walk_;   // scratch of dirty_children_of_class
  std::size_t block_size_ = 0;              // nodes at the last update
  bool block_keys_built_ = false;
  NominalRange block_nominals_;             // nominal_range at the last update
  // The held-off test's necessary condition, kept the same way, by class.
  // A representative's flag reads its own kind and parent and the edges of
  // its class, and through each edge the kind of the far end's
  // representative: a changed node looks at its class again, a changed
  // counting bit at the classes at the far ends of its class's edges, and
  // a changed representative at the classes on both sides as a changed
  // counting bit does, and at their nodes' tree children.
  std::vector<std::uint8_t> meets_;       // by representative: class_meets_counting_individual
  std::vector<std::uint8_t> meets_kind_;  // by node: meets_kind as of the last update
  std::uint64_t meets_count_ = 0;         // flags set
  bool meets_whole_ = true;               // every flag to be computed again
  IdSet meets_dirty_;
  std::vector<std::uint32_t> meets_counting_changed_;  // scratch: counting bit changed
  std::vector<std::uint32_t> meets_rep_changed_;  // scratch: nodes whose representative changed, and their old parent_of
  std::uint64_t meets_walked_ = 0;  // edges walked by update_meets not yet counted as work
  // counts_tree_node by individual as of its last walk (0 off block_counting_),
  // the number set, the individuals to walk again, and by node whether it
  // was an individual's representative at the last update.
  std::vector<std::uint8_t> counting_kept_;
  std::uint64_t counting_set_ = 0;
  IdSet counting_dirty_;
  IdSet counting_far_;
  std::vector<std::uint8_t> counting_as_individual_;
  bool counting_whole_ = true;           // every answer to be walked again
  std::uint32_t counting_settled_ = 0;   // settled_below at the last walks
  bool class_meets_counting_individual(std::uint32_t representative);
  // Keeps meets_ from the touched nodes (after update_block_keys' lists).
  void update_meets();
  // f on the node and every node merged into it, as block_merged_ lists them.
  template <typename F>
  void for_each_of_class(std::uint32_t node, F&& f) {
    block_walk_.clear();
    block_walk_.push_back(node);
    while (!block_walk_.empty()) {
      const std::uint32_t m = block_walk_.back();
      block_walk_.pop_back();
      f(m);
      for (std::uint32_t g : block_merged_[m]) block_walk_.push_back(g);
    }
  }
  // The nodes whose block status as others read it (block_status_at)
  // changed since the worklists last caught up; ids may be past the nodes.
  IdSet status_changed_;
  // Every node whose kept status is not open, into status_changed_.
  void note_every_status();
  // Under check_block_status: an invariant failure unless every node whose
  // status changed since the last sync (`fresh`: none before) is listed or
  // touched; the status as of this sync is kept for the next.
  void check_status_log(bool fresh);
  std::vector<std::uint8_t> status_checked_;
 public:
  // Every computation of the block status is compared with a pass over the
  // whole graph (block_status_by_scan): an invariant failure when they differ.
  // For the tests; each computation then costs the whole graph again.
  bool check_block_status = false;

 private:
  struct Candidate {
    std::uint64_t clause = 0;
    std::uint32_t node = 0;
    Binding binding;
  };
  // With `only`: among those nodes alone, and no disjunction put off.
  std::optional<Candidate> select_candidate(const std::vector<std::uint32_t>* only = nullptr);
  // Without inverse roles a node is blocked by a superset of its classes and
  // its disjunctions wait for the block to go. A qualified at-most of its
  // parent counts it with the classes it holds, so with a disjunction still
  // open there two siblings can pass for one: such a graph is no model. Nor
  // is one with any choice left open at a node blocked singly (by its own
  // classes alone), which its parent may forbid every way out of.
  bool blocked_choice_left_open();
  // Whether the node's parent has an at-most restriction qualified by a class.
  bool parent_counts_by_class(std::uint32_t node) const;

 public:
  // Whether the worklists agree with a scan of every node: the at-most list
  // exactly, and every node off the unsettled list found clean with nothing
  // left to look at. Checked on every restore under check_restores.
  bool worklists_match_scan();

 private:
  // Whether a head atom that does not depend on the body's binding (a class at the centre) holds at `node`.
  bool centre_head_holds(std::uint64_t clause_id, std::uint32_t node);
  // The centre classes of a wide disjunctive head (ClauseIndexes::wide_centre_heads); null for others.
  const std::vector<std::uint32_t>* wide_centre_heads(std::uint64_t clause_id) const;
  // After a copy of a model (nodes.tracking()): the nodes changed since and
  // their neighbours, ascending. Only they can have lost what the model had;
  // the search looks there first and at the whole graph once they hold.
  std::vector<std::uint32_t> focus_nodes();
  std::vector<std::uint32_t> focus_marks_;
  std::vector<std::uint32_t> disjunctive_scratch_;
  // Nodes at which select_candidate found every one-edge disjunction closed,
  // by node: the node's local state then (clean_key). A node whose local
  // state is the same has them all closed still, and the scan skips them.
  // A one-edge disjunction (local_disjunctions_) reads no further than the
  // centre's own edges; a deeper one reads state the key leaves out and is
  // looked at every time.
  std::vector<std::vector<std::uint64_t>> clean_memo_;
  std::vector<std::uint64_t> clean_key_scratch_;
  // The worklists of a scan of the whole graph, so that a search step costs
  // what is pending and not the graph's size. unsettled_: every node whose
  // clean key may differ from its record, or that has a disjunction the
  // record does not cover (a node leaves when the scan finds it clean with
  // nothing else to look at). at_most_holders_: exactly the nodes with an
  // at-most record. Both catch up with the nodes touched since the last scan
  // (sync_worklists), and are rebuilt whole in a new clean epoch.
  IdSet unsettled_;
  IdSet at_most_holders_;
  std::uint64_t worklist_epoch_ = 0;
  // A representative changed (a merge, or one undone) since the last sync:
  // the keys of the merged nodes' neighbours read it.
  bool parents_changed_ = false;
  bool merges_seen_ = false;
  // Blocked nodes taken off unsettled_, by their blocker (without inverse
  // roles): the block holds while neither node, nor a parent of either, nor
  // any representative changes. With inverse roles the block status is in
  // the key, and its change puts the node back.
  std::vector<std::vector<std::uint32_t>> parked_on_;
  std::uint32_t last_blocker_ = 0;  // set by is_blocked when it finds a blocker
  void unpark(std::uint32_t blocker);
  void unpark_all();
  void sync_worklists();
  IdSet reps_looked_at_;  // scratch of sync_worklists
  // Bumped by every run and every change of the clause lists: a record
  // made under other clauses or switches is stale.
  std::uint64_t clean_epoch_ = 1;
  std::uint64_t local_checked_epoch_ = 0;
  // The least choice_weight of any disjunctive record, as of the epoch.
  std::size_t min_disjunctive_head_ = 0;
  // How a disjunction ranks when the fewest-options order picks one: its head
  // size, but 1 for a guess of which named individual the node is (every head
  // a nominal). Put off behind two-way choices, such a guess waits while the
  // nodes below make theirs, and each of its failures rests on all of them.
  std::size_t choice_weight(const DlClause& c) const;
  // By position in the index's disjunctive records, for the base index and the extra clauses' one.
  std::array<std::vector<std::uint8_t>, 2> local_disjunctions_;
  void mark_local_disjunctions();
  // The engine's clause epoch, node x's version, and for each edge of x in
  // order the far end's version, its class's representative and that one's
  // version; with inverse roles the block status of x and of each
  // representative too. Equal keys mean the same labels, edges and
  // at-most lists at x and at every node a one-edge body or head can read.
  void clean_key(std::uint32_t x, std::vector<std::uint64_t>& out) { local_key(x, inverse_roles, out); }
  // clean_key with or without the block statuses.
  void local_key(std::uint32_t x, bool block_status, std::vector<std::uint64_t>& out);
  // Nodes at which check_at_most found no at-most restriction exceeded, by
  // node: the node's local state then (local_key without the block
  // statuses, which the count does not read). The count reads the node's
  // edges and records and each neighbour's representative and labels, all
  // of which the key holds, so the same key means none is exceeded still.
  std::vector<std::vector<std::uint64_t>> at_most_memo_;
  std::vector<std::uint64_t> at_most_key_scratch_;
  // The at-most holders whose key may differ from their record: put back
  // by the same changes that put a node back on unsettled_, left when
  // check_at_most finds the node's record current.
  IdSet at_most_pending_;
  std::vector<std::uint32_t> transitive_scratch_;  // far ends read by close_transitive
  // Candidates of match_compiled, one list per step of its plan: a match
  // changes nothing in the graph, so each step's list is free again once the
  // step is done, and the matcher allocates only while the lists grow.
  std::vector<std::vector<std::uint32_t>> match_candidates_;
  // fire_far's two frontiers, lent out for a call and handed back after it.
  std::vector<std::uint32_t> far_frontier_, far_next_;
  std::vector<std::uint32_t> sources_scratch_;  // lent out by LentSources
  std::vector<Binding> bindings_scratch_;  // lent to fire_clause for its matches
  // Set where individuals' nodes are added from assertions: the next run
  // closes their edges first (close_seed_edges).
  bool seed_closure_pending_ = false;
  // By node: how many of its first out-edges were there when the seed was
  // closed. Such an edge needs no closing of its own under a role of
  // closed_roles_: every pair of them is joined already, and an edge added
  // later is joined with them when it is handled.
  std::vector<std::uint32_t> closed_out_prefix_;
  std::vector<std::uint32_t> closed_roles_;  // ascending
  // Some merge was made: cliques of merged nodes are not tracked, and every
  // edge is closed edge by edge from then on.
  bool merged_any_ = false;
  std::vector<std::uint32_t> clique_scratch_[2];
  std::vector<std::uint32_t> clique_seen_;
  std::uint32_t clique_stamp_ = 0;
  std::uint32_t focus_stamp_ = 0;
  bool skipped_by_set(const DlClause& clause) const;
  bool lazily_left_out(std::uint64_t clause_id) const;
  bool lazily_left_out_at(std::uint64_t clause_id, std::uint32_t node) const;
  // The run holds more nodes than node_limit or more entries than
  // entry_limit, or the process is over its memory budget.
  bool over_size_bounds();
  // Latched for the rest of the run, as held_off_trees_too_big: a restore
  // gives the copies back, and each sibling would grow them again.
  bool over_entry_limit() {
    if (!entry_bound_hit && entry_limit != 0 && nodes.held_entries() > entry_limit) entry_bound_hit = true;
    return entry_bound_hit;
  }
  // Blocking is held off and the run holds, or has held, more than
  // held_off_node_limit nodes.
  bool held_off_trees_too_big();
  // The search from a choice at the next level; nothing when every disjunct
  // but one failed and that one was added as a fact: the search then goes
  // on at this level (a loop, not a call, so that a long run of forced
  // choices does not deepen the stack).
  std::optional<HyperOutcome> branch(const Candidate& candidate, std::uint64_t depth_left);
  std::optional<HyperOutcome> apply_forced(const Candidate& cand, std::size_t position, const LevelMask& mask);
  // The last choice forced (its clause, centre's representative and
  // binding), and the graph's version just after.
  struct ForcedChoice {
    std::uint64_t clause = ~std::uint64_t{0};
    std::uint32_t node = 0;
    std::uint64_t version = ~std::uint64_t{0};
    Binding binding;
  };
  ForcedChoice forced_;
  // A branch point of the run that built the graph, left open by its model
  // (keep_branch_points): the state before the choice it made, and what it
  // had left to try. A disjunction's: the disjuncts after the chosen one. A
  // merge search's (`merge`): the partitions of `successors` after the first
  // `tried`, in the order partition_search makes them.
  struct KeptFrame {
    Checkpoint cp;
    Candidate cand;
    std::vector<std::size_t> disjuncts;
    std::size_t chosen = 0;  // index in disjuncts
    LevelMask acc;           // why the choices before it failed
    LevelMask body;          // what the disjunction itself rests on
    LevelMask with_level;    // body and the frame's level
    std::uint32_t level = 0;
    bool stalled = false;
    bool merge = false;
    std::uint32_t at_most_node = 0;
    std::vector<std::uint32_t> successors;
    std::uint32_t at_most = 0;
    std::uint64_t tried = 0;
  };
  // Outermost first, after keep_choices_for_copies.
  std::vector<KeptFrame> kept_;
  // The lowest level a run from a copy opens; 0 when no choices were kept.
  std::uint32_t kept_top_ = 0;
  std::uint64_t run_budget_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> start_labels_;
  bool root_woken_ = false;
  // While the clash rests on a kept branch point: back to the innermost one
  // it rests on, and on with its next disjunct.
  HyperOutcome back_into_kept(HyperOutcome outcome);
  // Restores a kept branch point and sets the levels and depth to go on from it.
  void restart_at_kept(KeptFrame& frame);
  HyperOutcome resume_kept(KeptFrame& frame);
  HyperOutcome resume_kept_merge(KeptFrame& frame);
  // Unsat when an at-most restriction's successors fit no merging (clash_deps
  // set), else the merge search of the first one exceeded, else nothing.
  std::optional<HyperOutcome> check_at_most(std::uint64_t depth_left,
                                            const std::vector<std::uint32_t>* only = nullptr);
  // n + 1 pairwise distinct successors found greedily; sets clash_deps.
  bool greedy_card_clash(std::uint32_t node, const std::vector<std::uint32_t>& s, std::uint32_t n);
  // Whether s fits into at most n groups of nodes that may be one; Unknown
  // when the run's work or deadline ran out on the way.
  GroupFit successors_fit(const std::vector<std::uint32_t>& s, std::uint32_t n);
  // Counts `steps` of a group search against the run's work; false once the
  // work or the deadline ran out.
  bool group_steps_go_on(std::uint64_t steps);
  // Group search steps not yet counted as work.
  std::uint64_t group_steps_ = 0;
  std::uint32_t enter_level(std::uint64_t depth_left);
  // A branch the depth cap stops: Stalled, noted in the stats.
  HyperOutcome cut_at_depth_cap();
  void at_most_exhaustion_probe(std::uint32_t x, const std::vector<std::uint32_t>& s, const LevelMask& acc);
  // Stopped: a latched bound ended the run, and no other partition is tried.
  // Closed: a partition closed on a clash that rests on none of the merges
  // (clash_deps set): no other partition can do better.
  enum class Partition : std::uint8_t { Sat, Exhausted, Stopped, Closed };
  // Whether a bound that stays passed for the rest of the run has stopped
  // it: every later step stalls at once, so no sibling choice is tried.
  bool stopped_for_good() const;
  // One merge search: at most `n` of `successors` of `node` may stay apart,
  // at branching level `level`. Every merge of a partition rests on the
  // level and on what the merged nodes rest on, as any other fact of the
  // choice does; `acc` gathers the closed partitions' clashes.
  struct MergeChoice {
    std::uint32_t node = 0;
    const std::vector<std::uint32_t>* successors = nullptr;
    std::uint32_t n = 0;
    std::uint32_t level = 0;
    LevelMask acc;
    bool stalled = false;
    std::uint64_t tried = 0;  // partitions tried, those skipped included
    std::uint64_t skip = 0;   // partitions to pass over untried
    std::uint64_t steps = 0;  // recursion steps not yet counted as work
  };
  Partition partition_search(MergeChoice& m, std::size_t k, std::uint64_t depth_left,
                             std::vector<std::vector<std::uint32_t>>& groups);
  // After every partition was tried: Stalled when one stalled, else Unsat
  // with the clashes of all of them but for the search's own level, and
  // what made the restriction and the successors' count.
  HyperOutcome merges_exhausted(MergeChoice& m);
  HyperOutcome guarded_solve(std::uint64_t depth_left);
  // guarded_solve, searched again from the start with other disjuncts first
  // while a bound on one branch's growth stopped the pass (see restarts.cpp).
  HyperOutcome search_passes(std::uint64_t depth_budget);
  // A bound on one branch's growth stopped the pass: the branch is undecided.
  void note_branch_bound();
  // The stops no other pass can get past: the run's deadline, work, size and memory bounds.
  bool stopped_for_the_run() const;
  // The disjunct indexes of `clause` in the order a branch tries them.
  std::vector<std::size_t> disjunct_order(std::uint64_t clause_id, std::size_t count) const;
  bool run_decided() const { return stats_.branches == 0 && stats_.forced_disjuncts == 0 && !inherited_choices; }
};

// What a one-shot test of extra clauses on a cached model found. NotRun: the
// snapshot is not a finished model.
enum class SnapshotOutcome : std::uint8_t { Unsat = 0, Sat = 1, NotRun = 2, Stalled = 3 };

// One-shot tests of extra clauses on a cached model.
SnapshotOutcome hyper_test_lazy(std::span<const DlClause> base, const HyperSnapshot& snapshot,
                                std::vector<DlClause> extra, const HyperOptions& options);
SnapshotOutcome hyper_test_eager(std::span<const DlClause> base, const HyperSnapshot& snapshot,
                                 std::vector<DlClause> extra, const HyperOptions& options);

// Inline: matching and firing look up a node's representative at every step.
inline std::uint32_t HyperEngine::find(std::uint32_t node) const {
  invariant(node < parent_of.size(), "hyper: node id past parent_of");
  while (parent_of[node] != node) {
    node = parent_of[node];
    invariant(node < parent_of.size(), "hyper: node id past parent_of");
  }
  return node;
}

}  // namespace kelmon
