// The state of one completion-graph tableau test and every operation that
// changes its graph. Changes go on the trail, so a branch point costs only
// what its option adds and is undone by rolling back to a checkpoint.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "common/deadline.h"
#include "common/ids.h"
#include "common/packed_pair.h"
#include "core/absorption.h"
#include "core/concept_pool.h"
#include "core/data/dkey_value.h"
#include "core/role_hierarchy.h"
#include "tableau/completion/chain_automata.h"
#include "tableau/completion/chain_states.h"
#include "tableau/completion/completion_options.h"
#include "tableau/completion/dep_set.h"
#include "tableau/completion/graph.h"

namespace kelmon::completion {

struct RolePairHash {
  std::size_t operator()(std::pair<RoleId, RoleId> p) const noexcept {
    return PackedPairHash{}(pack_pair(p.first.v, p.second.v));
  }
};

// The unguarded universal records by role, and per role S every R with S⁻ ⊑ R,
// so a node's edges find their records without trying every record.
struct GlobalRecordIndex {
  PackedPairMap<std::vector<std::uint32_t>> by_role;  // pack_pair(flag, role) -> record positions
  tsl::robin_map<std::uint32_t, std::vector<RoleId>> reverse_supers;
};

// Early abandonment of a search that keeps cutting at depth 0: counting cuts
// (On), given up (Abandoned), or not asked for (Off).
enum class EarlyAbandon : std::uint8_t { On = 0, Abandoned = 1, Off = 2 };

class TableauContext {
 public:
  // Borrows the pool, the absorbed TBox and the role hierarchy for its whole life;
  // the last two may be null.
  TableauContext(ConceptPool& pool, const AbsorbedTbox* absorbed, const RoleHierarchy* role_hierarchy,
                 const CompletionOptions& options);

  CompletionOptions options;

  std::vector<std::pair<RoleId, RoleId>> inverse_pairs;
  std::vector<RoleChain> role_chains;
  // Universals over roles a chain lies below walk these automata
  // (chain_state_rules.cpp); null: none to walk.
  const ChainAutomata* chain_automata = nullptr;
  ChainStates chain_states;
  std::vector<RoleId> asymmetric_roles;
  // The first of each pair is named; the second may be an inverse.
  std::vector<std::pair<Role, Role>> disjoint_role_pairs;
  CompletionGraph graph;
  std::vector<TrailEntry> trail;
  std::vector<std::uint32_t> branch_stack;
  Deadline deadline;
  std::uint64_t abandon_limit = 0;
  std::uint64_t stall_run = 0;
  std::uint64_t max_stall_run = 0;
  std::uint64_t depth0_cuts = 0;
  std::uint64_t trials = 0;
  std::uint64_t definite = 0;
  EarlyAbandon abandon_state = EarlyAbandon::Off;
  // Open leaves left undecided by a chain past a blocked node (search.cpp).
  std::uint64_t chain_undecided_leaves = 0;
  // A complete graph left value counts unsettled (search.cpp): the search ends
  // undecided. Each deepening pass starts anew.
  bool values_unsettled = false;
  ConceptPool* pool;
  tsl::robin_set<std::pair<RoleId, RoleId>, RolePairHash> inverse_pair_set;
  // Row S holds, ascending, every R with S⁻ ⊑ R through an inverse pair and the
  // role hierarchy: S ⊑ P, P⁻ = Q, Q ⊑ R. The hierarchy's own reverse rows
  // count as well (role_matches reads both). Rows by role id: role matching
  // runs per edge per rule.
  std::vector<std::vector<RoleId>> reverse_super_rows;
  tsl::robin_map<ConceptId, ConceptId> complements;
  SeededIdMap<ClassId, DKeyValue> data_ranges;
  // By role id: the roles of data properties (null: none known).
  const std::vector<bool>* data_roles = nullptr;
  const AbsorbedTbox* absorbed;
  const RoleHierarchy* role_hierarchy;
  std::uint32_t branch_counter = 0;
  // The node the last disjunction or split labelled; the search decides its
  // other disjunctions next. Only an order: after a jump back it may name a
  // node gone or made anew.
  NodeId focus_node = UINT32_MAX;
  bool timed_out = false;
  bool anywhere_blocking = false;
  // Set by the kernel when the knowledge base uses inverse roles: blocking then
  // needs equal labels, since a blocked node's predecessor can be changed from below.
  bool inverse_roles = false;
  // Set when the search ran out of its depth budget or its iteration cap, so a
  // NoVerdict is an undecided answer rather than a fault.
  bool bound_hit = false;
  // Labels added over the context's life; saturation tells growth from churn by it.
  std::uint64_t labels_added = 0;
  // Holders the at-most split rule looked at over the context's life: with
  // its worklist, a step looks at the nodes that changed, not at every holder.
  std::uint64_t choose_visits = 0;
  // Edge pairs the role-chain rule joined over the context's life, against
  // options.max_chain_pairs.
  std::uint64_t chain_pairs = 0;
  // Steps taken over the context's life, against options.max_work.
  std::uint64_t work = 0;
  bool chain_budget_spent() const { return options.max_chain_pairs != 0 && chain_pairs > options.max_chain_pairs; }
  bool work_spent() const { return options.max_work != 0 && work > options.max_work; }
  // Either budget gone: the search ends undecided.
  bool budget_spent() const { return chain_budget_spent() || work_spent() || distinct_marks_spent(); }
  // Pairs of nodes the at-least rule marked distinct over the context's life:
  // n fresh successors take n² marks, so a count in the thousands would fill
  // memory before any other bound is read. Past the bound the search ends
  // undecided.
  static constexpr std::uint64_t kMaxDistinctMarks = std::uint64_t{1} << 20;
  std::uint64_t distinct_marks = 0;
  bool distinct_marks_spent() const { return distinct_marks > kMaxDistinctMarks; }
  void spend_chain_pairs(std::uint64_t pairs) {
    chain_pairs += pairs;
    work += pairs;
  }
  // Bumped by every change to the graph (and every undo): the blocking memo
  // is valid while it stands still.
  std::uint64_t graph_version = 1;

  // --- graph changes (all trailed unless stated)
  void set_anywhere_blocking(bool on);
  void add_inverse_pair(RoleId r, RoleId s);
  void set_complement(ConceptId concept_id, ConceptId complement);  // not trailed
  // Not trailed: the caller pushes NodesAdded with the old count right after.
  NodeId add_node(std::optional<NodeId> parent, std::optional<Role> parent_role);
  // add_node and its NodesAdded entry.
  NodeId add_trailed_node(std::optional<NodeId> parent, std::optional<Role> parent_role);
  bool add_label(NodeId node, ConceptId concept_id, std::span<const std::uint32_t> deps);
  bool add_label(NodeId node, ConceptId concept_id, const DepSet& deps) { return add_label(node, concept_id, deps.ids()); }
  void add_edge(NodeId from, RoleId role, NodeId to, std::span<const std::uint32_t> deps);
  void add_edge(NodeId from, RoleId role, NodeId to, const DepSet& deps) { add_edge(from, role, to, deps.ids()); }
  void remove_edge(NodeId from, RoleId role, NodeId to, std::size_t out_position, std::size_t in_position);
  // `deps`: the branch ids the two nodes' distinctness rests on (none when asserted).
  void mark_distinct(NodeId a, NodeId b, const DepSet& deps = DepSet{});
  // mark_distinct for a pair known unmarked (b is a fresh node): no search of a's marks.
  void mark_fresh_distinct(NodeId a, NodeId b, const DepSet& deps);
  void mark_edge_ends_dirty(NodeId from, NodeId to);
  // Moves a node's role-chain marks (GraphNode::chain_out / chain_in).
  void set_chain_marks(NodeId node, std::uint32_t out, std::uint32_t in);
  // Moves a node's universal-record marks (GraphNode::records_out / records_in).
  void set_record_marks(NodeId node, std::uint32_t out, std::uint32_t in);
  // The leader of the node's clique under the role, or kNoClique.
  NodeId clique_leader(NodeId node, RoleId role) const;
  void set_clique_leader(NodeId node, RoleId role, NodeId leader);
  // The named roles that are both symmetric and transitive, whose closure
  // the chain rule keeps clique by clique (none when options.clique_joining
  // is off). Read again when chains or inverse pairs were added since.
  const std::vector<RoleId>& clique_roles() const;
  // The transitive roles (r ∘ r ⊑ r), each as named and as inverse. A
  // universal over R holds all along a path of a transitive T ⊑ R, so the
  // rules carry ∀T.C across each T-edge: the closure edges alone let a
  // blocked node look like its blocker while the elements it stands for are
  // T-reached from above, where the blocker's are not. Read again when chains
  // were added since.
  const std::vector<Role>& transitive_roles() const;
  bool merge_nodes(NodeId from, NodeId into, const DepSet& deps);
  void prune_below(NodeId from, NodeId into);
  void set_nominal_node(std::uint32_t key, NodeId node);
  std::uint64_t checkpoint();
  void rollback(std::uint64_t checkpoint);
  // Forgets the undo history: the graph as it stands becomes the start that
  // no rollback goes behind (a finished model kept to start further searches from).
  void commit();
  // Follows merged_into links to the node that stands for `node` now.
  NodeId representative(NodeId node) const;
  void mark_dirty(NodeId node, std::uint8_t bits = kDirtyAll) {
    graph.dirty[node] |= bits;
    if (bits) graph.dirty_nodes.insert(node);
    ++graph_version;
  }
  // Every node dirty, as before the full recheck.
  void mark_all_dirty();
  // Trailed, so a rollback finds the node dirty again.
  void clear_dirty(NodeId node, std::uint8_t bits);
  // True once the deadline has passed, which also sets timed_out.
  bool deadline_passed();

  // --- queries (blocking_queries.cpp)
  bool is_blocked(NodeId node) const;
  // Blocked by a node of its own, not through an ancestor.
  bool directly_blocked(NodeId node) const;
  // Below a directly blocked node: no model reads it, so no rule and no
  // choice needs to touch it.
  bool indirectly_blocked(NodeId node) const;
  // The same, walked up x's whole line without the memo.
  bool blocked_on_line(NodeId node) const;
  // Ancestors the two walks above stepped to over the context's life.
  mutable std::uint64_t line_steps = 0;
  // Inline: the rules ask it once per edge they scan, and a clique member
  // has an edge to every other member. A known answer is read from the memo;
  // the first ask fills it.
  bool role_matches(std::uint32_t direction, RoleId edge_role, std::uint32_t wanted_inverse, RoleId wanted) const {
    const auto& rows = match_rows_[direction == wanted_inverse ? 0 : 1];
    if (wanted.v < rows.size()) {
      const auto& row = rows[wanted.v];
      if (edge_role.v < row.size() && row[edge_role.v] != 0) return row[edge_role.v] == 2;
    }
    return role_matches_memo(direction, edge_role, wanted_inverse, wanted);
  }
  bool has_label_or_told(NodeId node, ConceptId concept_id) const;
  // Whether adding the concept to a node makes the node grow successors:
  // an existential or at-least restriction in it, through conjunctions and the
  // unfoldings of its atoms. Cached per concept.
  bool generates_successors(ConceptId concept_id) const;
  bool has_pending_nominal_disjunction(NodeId node) const;
  const DKeyValue* data_range_of(ConceptId concept_id) const;
  // A node made for a data property's value: a data value, not an element of
  // the object domain, so the axioms about every element do not reach it.
  bool is_data_value_node(NodeId x) const;

  // --- clash check (clash.cpp)
  std::optional<DepSet> clash(NodeId node) const;

  GraphNode& node(NodeId id) { return graph.nodes.at(id); }
  const GraphNode& node(NodeId id) const { return graph.nodes.at(id); }
  const Concept& concept_of(ConceptId id) const { return pool->get(id); }
  DepSet branch_deps() const { return DepSet::from_slice(branch_stack); }

 private:
  // An at-least and an at-most label of the node that no neighbours can meet both.
  std::optional<DepSet> count_clash(NodeId node) const;
  void build_told_closure() const;
  void undo(TrailEntry& entry);

  mutable std::optional<tsl::robin_map<ClassId, std::vector<ConceptId>>> told_closure_;
  // directly_blocked by node, as of graph_version: every rule asks it again.
  mutable std::vector<std::uint64_t> blocked_version_;
  mutable std::vector<std::uint8_t> blocked_value_;
  // indirectly_blocked by node, under the same key: the choice scans ask it
  // of every node at every step, and each answer extends its parent's.
  mutable std::vector<std::uint64_t> below_version_;
  mutable std::vector<std::uint8_t> below_value_;
  mutable std::vector<NodeId> below_line_;
  std::uint64_t blocking_key() const;
  // The node that last blocked each node anywhere, tried first when asked
  // again: a blocker usually stays one while the graph grows elsewhere.
  mutable std::vector<NodeId> last_blocker_;
  // Trail positions of the open checkpoints, ascending, and of each node's last
  // DirtyCleared entry plus one: a clear joins the node's entry when no
  // checkpoint lies between, so the trail grows by at most one clear per node
  // per checkpoint.
  std::vector<std::uint64_t> checkpoints_;
  std::vector<std::uint64_t> last_clear_;
  bool directly_blocked_uncached(NodeId node) const;
  // Whether x is a tree node that a nominal node's at-most label counts (one
  // not its own child) or an ancestor of one. A blocked node stands for
  // copies of its blocker's subtree, and a copy joined to that nominal would
  // be a neighbour the label never counted; so such a node neither blocks nor
  // is blocked, and each counted node stays one element (as of graph_version).
  bool on_counted_line(NodeId x) const;
  mutable std::uint64_t counted_line_version_ = 0;
  mutable std::vector<std::uint8_t> counted_line_;
  mutable std::vector<NodeId> counted_marks_;
  // Whether a nominal node's at-most label counts a tree node that is not
  // its own child at all: when none does, no node is on a counted line.
  bool blocking_held_off() const;
  // Whether an at-most label of the nominal node m counts the node at the
  // far end of its edge e (read from m in `direction`) as a tree node that
  // is not m's child.
  bool counts_foreign_tree_node(NodeId m, const Edge& e, int direction) const;
  bool counts_foreign_tree_node(NodeId m) const;
  // Keeps blocking_held_off's answer through the changes that can only turn
  // it on (a new edge, a new label); the others (a removed edge, a rollback,
  // a merge, a parent or nominal node moved, a nominal label) bump
  // structure_version_, and the next question scans every nominal node.
  void held_off_after_edge(NodeId from, RoleId role, NodeId to);
  void held_off_after_label(NodeId node, ConceptId concept_id);
  bool held_off_kept() const { return held_off_scan_version_ == structure_version_ && !held_off_; }
  bool role_matches_memo(std::uint32_t direction, RoleId edge_role, std::uint32_t wanted_inverse, RoleId wanted) const;
  bool role_matches_uncached(std::uint32_t direction, RoleId edge_role, std::uint32_t wanted_inverse,
                             RoleId wanted) const;
  mutable bool held_off_ = false;
  std::uint64_t structure_version_ = 1;
  mutable std::uint64_t held_off_scan_version_ = 0;
  // By node, as of the last scan: whether it stands for a nominal.
  mutable std::vector<std::uint8_t> nominal_node_flags_;
  // The fillers of the pool's at-most concepts, as of a pool size: a new
  // label elsewhere makes no node counted.
  bool is_at_most_filler(ConceptId c) const;
  mutable tsl::robin_set<ConceptId> at_most_fillers_;
  mutable std::size_t at_most_fillers_pool_size_ = SIZE_MAX;
  // role_matches by (same direction or not, wanted role), one entry per edge
  // role, each filled when first asked: rules ask it per edge, and in a
  // clique a node has an edge to every member.
  mutable std::vector<std::vector<std::uint8_t>> match_rows_[2];
  mutable std::optional<GlobalRecordIndex> global_record_index_;
  mutable std::vector<RoleId> clique_roles_;
  mutable std::size_t clique_roles_chains_ = SIZE_MAX;
  mutable std::size_t clique_roles_pairs_ = SIZE_MAX;
  mutable std::vector<Role> transitive_roles_;
  mutable std::size_t transitive_roles_chains_ = SIZE_MAX;
  mutable bool told_closure_building_ = false;
  mutable tsl::robin_map<ConceptId, bool> generates_successors_;

 public:
  // Built on first use; read-only afterwards.
  const tsl::robin_map<ClassId, std::vector<ConceptId>>& told_closure() const;
  // Built on first use after the inverse pairs are in.
  const GlobalRecordIndex& global_record_index() const;
};

// True when the concept_id is an Or, none of its operands is among the sorted
// labels, and one operand is a Nominal.
bool pending_nominal_disjunction(const ConceptPool& pool, ConceptId concept_id, std::span<const ConceptId> labels);

}  // namespace kelmon::completion
