/*
 * Builds HyperEngine instances from an ABox seed, from shared prebuilt indexes, or from a saved
 * HyperSnapshot, and reads results back out of a run. snapshot_root compacts the union-find
 * classes into a densely numbered node list with remapped edges. from_snapshot and
 * from_snapshot_lazy rebuild an engine from such a list, so one_shot can rerun it with extra
 * clauses appended to the base ones. The lazy variant also records each node's seed labels and the
 * concepts that the extra clause bodies mention. The query methods resolve a node through find
 * before reading labels, so a merged node reports its representative's labels.
 */
#include <algorithm>

#include "common/invariant.h"
#include "tableau/hyper/hyper.h"

namespace kelmon {

HyperEngine HyperEngine::new_with_abox(std::span<const DlClause> clauses, const AboxSeed& seed,
                                       const HyperOptions& options) {
  // With no individuals the ordinary constructor is used, with root concept 0.
  if (seed.individual_count == 0) return HyperEngine(clauses, 0, options);
  HyperEngine e;
  e.init_common(clauses, options);
  // init_common leaves nodes in place (new_shared writes to its last one); clearing them lets node
  // ids equal individual indexes 0..n-1.
  e.nodes.clear();
  e.parent_of.clear();
  e.merged_into.clear();
  for (std::uint32_t i = 0; i < seed.individual_count; ++i) {
    HyperNode n;
    n.id = i;
    // Individual i carries nominal first_nominal + i, with an empty LevelMask as its dependency.
    n.insert_label(seed.first_nominal + i, LevelMask{});
    e.nodes.push_back(std::move(n));
    // Each node starts as its own union-find parent.
    e.parent_of.push_back(i);
  }
  e.seeded_nominals = {true, seed.first_nominal, seed.individual_count};
  e.disjoint = std::make_shared<const DisjointPairs>(collect_disjoint_pairs(clauses));
  e.index = build_base_index(clauses, nullptr, options);
  const std::uint32_t n = seed.individual_count;
  for (const AboxRoleAssertion& a : seed.role_assertions) {
    // An assertion naming an individual outside 0..n-1 is skipped rather than indexing past nodes.
    if (a.subject >= n || a.object >= n) continue;
    // Each edge is stored at both ends: an out-edge on the subject and a matching in-edge on the
    // object that points back.
    e.nodes.mut(a.subject).out_edges.push_back({a.dir, a.role, a.object});
    e.nodes.mut(a.object).in_edges.push_back({a.dir, a.role, a.subject});
  }
  // Equalities are merged with an empty mask; pairs with an out-of-range side are skipped.
  for (const auto& [a, b] : seed.equalities)
    if (a < n && b < n) e.merge(a, b, LevelMask{});
  // Merges queue work; the run seeds the queue itself.
  e.queue.clear();
  // Set because the queue was just emptied, so the run must seed its own closure.
  e.seed_closure_pending_ = true;
  return e;
}

HyperEngine HyperEngine::new_shared(std::span<const DlClause> clauses, std::uint32_t root_concept,
                                    std::shared_ptr<const ClauseIndexes> index,
                                    std::shared_ptr<const DisjointPairs> disjoint, const HyperOptions& options) {
  HyperEngine e;
  e.init_common(clauses, options);
  e.index = std::move(index);
  e.disjoint = std::move(disjoint);
  // The index and disjoint pairs are shared pointers reused as given, not rebuilt; the root
  // concept goes on the last node init_common created.
  e.nodes.mut(e.nodes.size() - 1).insert_label(root_concept, LevelMask{});
  return e;
}

HyperEngine HyperEngine::from_snapshot(std::span<const DlClause> clauses, const HyperSnapshot& snapshot,
                                       const HyperOptions& options) {
  // Constructed normally to set up clauses, options and indexes; its node state is then discarded
  // and replaced from the snapshot.
  HyperEngine e(clauses, snapshot.root_concept, options);
  e.nodes.clear();
  e.parent_of.clear();
  e.merged_into.clear();
  e.queue.clear();
  // parent_role_buckets is optional and is cleared only when present.
  if (e.parent_role_buckets) e.parent_role_buckets->clear();
  e.clash_deps = LevelMask{};
  for (std::size_t i = 0; i < snapshot.nodes.size(); ++i) {
    // Node ids are u32, so the invariant throws before the cast below could truncate.
    invariant(i < (std::uint64_t{1} << 32), "node count fits u32");
    const SnapshotNode& s = snapshot.nodes[i];
    HyperNode n;
    n.id = static_cast<std::uint32_t>(i);
    n.node_deps = s.deps;
    n.labels = s.labels;
    // Each label gets the node's deps as its label deps; when the node deps are empty, label_deps
    // stays empty.
    if (!s.deps.empty()) n.label_deps.assign(s.labels.size(), s.deps);
    e.nodes.push_back(std::move(n));
    e.parent_of.push_back(static_cast<std::uint32_t>(i));
  }
  // Cleared here so an eager engine keeps no seed-label record; from_snapshot_lazy fills it in
  // afterwards.
  e.snapshot_labels.reset();
  // Edge lists are indexed by source node, and only the shorter of the two lists is walked. Edges
  // aimed past the last node are dropped.
  for (std::size_t i = 0; i < snapshot.nodes.size() && i < snapshot.edges.size(); ++i) {
    for (const HyperEdge& edge : snapshot.edges[i]) {
      if (edge.node >= e.nodes.size()) continue;
      e.nodes.mut(i).out_edges.push_back(edge);
      e.nodes.mut(edge.node).in_edges.push_back({edge.dir, edge.role, static_cast<std::uint32_t>(i)});
    }
  }
  return e;
}

HyperEngine HyperEngine::from_snapshot_lazy(std::span<const DlClause> clauses, const HyperSnapshot& snapshot,
                                            tsl::robin_set<std::uint32_t> triggers, const HyperOptions& options) {
  HyperEngine e = from_snapshot(clauses, snapshot, options);
  // Seed labels are kept in node order, so snapshot_labels[i] belongs to node i.
  std::vector<std::vector<std::uint32_t>> seen;
  seen.reserve(snapshot.nodes.size());
  for (const SnapshotNode& n : snapshot.nodes) seen.push_back(n.seed_labels);
  e.snapshot_labels = std::move(seen);
  e.trigger_concepts = std::move(triggers);
  return e;
}

HyperEngine HyperEngine::with_role_hierarchy(HyperEngine engine, std::shared_ptr<const RoleHierarchy> hierarchy) {
  // The index is rebuilt against the new hierarchy before the hierarchy is stored; inverse roles
  // are then updated from it.
  engine.index = build_base_index(engine.clauses, hierarchy.get(), engine.options);
  engine.role_hierarchy = std::move(hierarchy);
  engine.update_inverse_roles();
  return engine;
}

// Turning the probe on copies each node's current deps into its shadow fields; turning it off
// leaves the shadows untouched.
HyperEngine HyperEngine::with_shadow_dep_probe(HyperEngine engine, bool on) {
  engine.shadow_probe = on;
  if (!on) return engine;
  for (std::size_t i = 0; i < engine.nodes.size(); ++i) {
    HyperNode& n = engine.nodes.mut(i);
    // shadow_label_deps is recopied only when its length differs from labels. It is then padded
    // with empty entries, e.g. 3 labels with empty label_deps give 3 empty entries.
    if (n.shadow_label_deps.size() != n.labels.size()) {
      n.shadow_label_deps = n.label_deps;
      n.shadow_label_deps.resize(n.labels.size());
    }
    n.shadow_card_deps = n.card_deps;
    n.shadow_node_deps = n.node_deps;
  }
  return engine;
}

std::optional<HyperSnapshot> HyperEngine::snapshot_root(std::uint32_t concept_) const {
  // A model found by choosing among disjuncts would hand its choices on as
  // facts (every label of a snapshot rests on the node's mask alone).
  if (!run_decided()) return std::nullopt;
  // The root is the representative of node 0.
  const std::uint32_t root = find(0);
  if (!nodes[root].has_label(concept_)) return std::nullopt;
  constexpr std::uint32_t kUnmapped = 0xFFFFFFFFu;
  // position maps every node to its slot in the snapshot, and kept lists the representatives in id
  // order. Example: parent_of {0,0,2} gives kept {0,2} and position {0,0,1}; node 1 takes its
  // representative's slot in the second pass.
  std::vector<std::uint32_t> position(nodes.size(), kUnmapped);
  std::vector<std::uint32_t> kept;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (parent_of[i] != i) continue;
    invariant(kept.size() < kUnmapped, "snap node count fits u32");
    position[i] = static_cast<std::uint32_t>(kept.size());
    kept.push_back(static_cast<std::uint32_t>(i));
  }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (parent_of[i] != i) position[i] = position[find(static_cast<std::uint32_t>(i))];
  invariant(position[root] != kUnmapped, "root mapped");
  HyperSnapshot snap;
  snap.root_concept = concept_;
  snap.finished = true;
  for (std::uint32_t id : kept) {
    const HyperNode& n = nodes[id];
    // Labels fill both the labels and seed_labels fields; node_deps is copied as is.
    snap.nodes.push_back({n.node_deps, n.labels, n.labels});
    std::vector<HyperEdge> edges;
    // Targets go through find and then position, so an edge to a merged node points at its
    // representative's slot.
    for (const HyperEdge& e : n.out_edges) edges.push_back({e.dir, e.role, position[find(e.node)]});
    snap.edges.push_back(std::move(edges));
  }
  return snap;
}

std::optional<std::vector<std::uint32_t>> HyperEngine::root_labels_containing(std::uint32_t concept_) const {
  invariant(!nodes.empty(), "hyper: root_labels_containing on an engine without nodes");
  // Reads the root representative's labels; the invariant rejects an engine with no nodes.
  const auto& labels = nodes[find(0)].labels;
  // Linear search, so this check does not rely on label order.
  if (std::find(labels.begin(), labels.end(), concept_) == labels.end()) return std::nullopt;
  return labels;
}

std::optional<std::vector<std::uint32_t>> HyperEngine::labels_of(std::uint32_t node) const {
  if (node >= nodes.size()) return std::nullopt;
  // An out-of-range node gives nullopt; otherwise the representative's labels are returned.
  return nodes[find(node)].labels;
}

// Collects the label sets of representatives from first on, skipping data value nodes and tree
// nodes that are blocked directly or indirectly. Sorting and dedup make each distinct set appear
// once.
std::vector<std::vector<std::uint32_t>> HyperEngine::element_labels(std::uint32_t first) {
  std::vector<std::vector<std::uint32_t>> out;
  for (std::uint32_t node = first; node < nodes.size(); ++node) {
    if (find(node) != node || is_data_value_node(node)) continue;
    if (nodes[node].is_tree != 0 && (is_blocked(node) || indirectly_blocked(node))) continue;
    out.push_back(nodes[node].labels);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::uint32_t HyperEngine::individuals_in_graph() const {
  if (!nominal_range.enabled || nominal_range.count == 0) return 0;
  // Summed in 64 bits so first + count cannot wrap.
  const std::uint64_t end = std::uint64_t{nominal_range.first} + nominal_range.count;
  std::vector<bool> seen(nominal_range.count, false);
  std::uint32_t count = 0;
  for (std::uint64_t i = 0; i < nodes.size(); ++i) {
    if (parent_of[i] != i) continue;
    const auto& labels = nodes[i].labels;
    // lower_bound assumes ascending labels and scans only the nominal range; seen counts each
    // nominal once across all nodes. Example: first 10, count 3, labels {4,10,12,20} count 10 and
    // 12, at k 0 and 2.
    for (auto it = std::lower_bound(labels.begin(), labels.end(), nominal_range.first);
         it != labels.end() && *it < end; ++it) {
      const std::uint32_t k = *it - nominal_range.first;
      if (!seen[k]) seen[k] = true, ++count;
    }
  }
  return count;
}

std::vector<std::uint32_t> HyperEngine::certain_labels_of(std::uint32_t node) const {
  std::vector<std::uint32_t> out;
  if (node >= nodes.size()) return out;
  const HyperNode& n = nodes[find(node)];
  // An imprecise node or one with node-level deps yields nothing; otherwise only labels whose own
  // deps are empty are returned.
  if (n.imprecise || !n.node_deps.empty()) return out;
  for (std::size_t k = 0; k < n.labels.size(); ++k)
    if (n.deps_at(k).empty()) out.push_back(n.labels[k]);
  return out;
}

std::vector<std::uint32_t> HyperEngine::matching_definitions(std::uint32_t node,
                                                             const std::vector<DefinitionPattern>& patterns) const {
  std::vector<std::uint32_t> out;
  // Empty unless the run is decided and the node exists.
  if (!run_decided() || node >= nodes.size()) return out;
  const std::uint32_t x = find(node);
  const auto& labels = nodes[x].labels;
  for (const DefinitionPattern& p : patterns) {
    // Relies on ascending labels: the scan stops at the first label above c. Example: labels
    // {2,5,9} and c 6 return false at 9.
    bool ok = std::all_of(p.concepts.begin(), p.concepts.end(), [&](std::uint32_t c) {
      for (std::uint32_t l : labels) {
        if (l == c) return true;
        if (l > c) return false;
      }
      return false;
    });
    for (std::size_t k = 0; ok && k < p.edges.size(); ++k)
      ok = !successors(x, p.edges[k].dir, p.edges[k].role, 1, p.edges[k].concept_).empty();
    if (ok) out.push_back(p.id);
  }
  return out;
}

namespace {

SnapshotOutcome one_shot(std::span<const DlClause> base, const HyperSnapshot& snapshot, std::vector<DlClause> extra,
                         bool lazy, const HyperOptions& options) {
  // Only a finished snapshot, as snapshot_root produces, is rerun.
  if (!snapshot.finished) return SnapshotOutcome::NotRun;
  tsl::robin_set<std::uint32_t> triggers;
  // In lazy mode the triggers are the concept atoms in the bodies of the extra clauses.
  if (lazy)
    for (const DlClause& c : extra)
      for (const ClauseAtom& a : c.body)
        if (a.atom_kind() == ClauseAtomKind::ConceptAtom) triggers.insert(a.a);
  // Extra clauses go after the base ones, so base clauses keep their positions.
  std::vector<DlClause> all(base.begin(), base.end());
  for (DlClause& c : extra) all.push_back(std::move(c));
  HyperEngine engine = lazy ? HyperEngine::from_snapshot_lazy(all, snapshot, std::move(triggers), options)
                            : HyperEngine::from_snapshot(all, snapshot, options);
  // Each engine outcome maps to the same-named result; the return after the switch covers a value
  // outside the enum.
  switch (engine.run(256, std::nullopt)) {
    case HyperOutcome::Unsat: return SnapshotOutcome::Unsat;
    case HyperOutcome::Sat: return SnapshotOutcome::Sat;
    case HyperOutcome::Stalled: return SnapshotOutcome::Stalled;
  }
  return SnapshotOutcome::Stalled;
}

}  // namespace

// Lazy and eager entry points differ only in the flag passed to one_shot.
SnapshotOutcome hyper_test_lazy(std::span<const DlClause> base, const HyperSnapshot& snapshot,
                                std::vector<DlClause> extra, const HyperOptions& options) {
  return one_shot(base, snapshot, std::move(extra), true, options);
}

SnapshotOutcome hyper_test_eager(std::span<const DlClause> base, const HyperSnapshot& snapshot,
                                 std::vector<DlClause> extra, const HyperOptions& options) {
  return one_shot(base, snapshot, std::move(extra), false, options);
}

}  // namespace kelmon
