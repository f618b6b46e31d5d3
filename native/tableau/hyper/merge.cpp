#include <algorithm>
#include <array>

#include "common/invariant.h"
#include "tableau/hyper/hyper.h"
#include "tableau/hyper/internal/role_edge_walk.h"

namespace kelmon {

namespace {

constexpr std::uint32_t kAdoptedSubtreeBound = 64;

bool is_subset(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  return std::includes(b.begin(), b.end(), a.begin(), a.end());
}

std::uint64_t fnv1a_u32(std::uint32_t v) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (int i = 0; i < 4; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 0x100000001b3ULL;
  }
  return h;
}

}  // namespace

bool HyperEngine::merge(std::uint32_t x, std::uint32_t y, const LevelMask& mask) {
  const std::uint32_t e = find(x), f = find(y);
  if (e == f) return true;
  if (is_distinct(e, f)) {
    // The two classes were made apart by an at-least expansion: the clash
    // rests on that expansion (the new nodes' own deps), on the merge and on
    // everything the two classes stand on.
    clash_deps = mask | nodes[e].node_deps | nodes[f].node_deps | distinct_deps(e, f);
    if (shadow_probe) {
      LevelMask shadow = mask;
      for (std::uint32_t n : {e, f}) shadow |= nodes[n].shadow_node_deps | nodes[n].shadow_lost_deps;
      record_clash(clash_deps, shadow, e);
    }
    return false;
  }
  const bool carries_subtree = nodes[f].is_tree != 0 && has_own_subtree(f);
  merged_any_ = true;
  set_parent(f, e);
  ++graph_version;
  if (!nodes[f].apart.empty()) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> apart = nodes[f].apart;
    auto& survivor = nodes.mut(e).apart;
    survivor.insert(survivor.end(), apart.begin(), apart.end());
  }
  // The survivor stands on what made the absorbed node too: f's edges move
  // over, and their deps sit in f's node_deps. Most callers' masks hold them
  // already; a merge with an empty mask (an equality between seeded or
  // snapshot nodes) would lose them.
  if (!nodes[f].node_deps.empty()) nodes.mut(e).node_deps |= nodes[f].node_deps;
  if (!mask.empty()) {
    HyperNode& en = nodes.mut(e);
    en.node_deps |= mask;
    if (shadow_probe) {
      en.shadow_node_deps |= mask;
      en.shadow_lost_deps |= mask;
    }
  }
  const std::vector<std::uint32_t> labels = nodes[f].labels;
  std::vector<LevelMask> label_deps = nodes[f].label_deps;
  label_deps.resize(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (add_label(e, labels[i], label_deps[i] | mask) || mask.empty()) continue;
    HyperNode& en = nodes.mut(e);
    const auto pos = static_cast<std::size_t>(std::lower_bound(en.labels.begin(), en.labels.end(), labels[i]) -
                                              en.labels.begin());
    en.deps_mut(pos) |= mask;
    if (pos < en.shadow_label_deps.size()) en.shadow_label_deps[pos] |= mask;
  }
  // The merged node's tree children move over with its edges. Merged into a
  // node naming an individual, they come back with every such merge: the
  // individual's restrictions grow the same subtree again, a node of it merges
  // back into the individual, and so on while blocking never catches up. Past
  // a bound the branch stops undecided: another pass tries other disjuncts
  // first, and when none finds a model, the completion tableau, which drops
  // such subtrees, decides instead.
  if (carries_subtree && names_individual(e) && ++adopted_subtrees > kAdoptedSubtreeBound && !adoption_bound_hit) {
    adoption_bound_hit = true;
    note_branch_bound();
  }
  const std::vector<HyperEdge> outs = nodes[f].out_edges;
  for (const HyperEdge& edge : outs) {
    // An edge the survivor already has (to the same class) was handled at
    // the survivor already; a copy would only be matched again by every
    // clause, and functional merges of GALEN's part-whole chains make many.
    const std::uint32_t far = find(edge.node);
    const auto& e_out = nodes[e].out_edges;
    if (const EdgeRoleIndex::Group* same = nodes[e].out_index.group_of(e_out, edge.dir, edge.role);
        same != nullptr && std::any_of(same->positions.begin(), same->positions.end(),
                                       [&](std::uint32_t p) { return find(e_out[p].node) == far; }))
      continue;
    nodes.mut(e).out_edges.push_back(edge);
    // The far end's representative: a merged-away end would keep the edge
    // from the restrictions that count the representative's in-edges.
    nodes.mut(find(edge.node)).in_edges.push_back({edge.dir, edge.role, e});
    queue.push_back(WorkItem::edge(edge.dir, edge.role, e, edge.node));
  }
  // The survivor takes the in-edges too: number restrictions count them,
  // a loop that the merge closes at the survivor included.
  {
    const std::vector<HyperEdge> ins = nodes[f].in_edges;
    for (const HyperEdge& edge : ins) {
      const std::uint32_t s = find(edge.node);
      const HyperEdge moved{edge.dir, edge.role, s};
      if (nodes[e].in_index.position_of(nodes[e].in_edges, moved) < 0) nodes.mut(e).in_edges.push_back(moved);
      queue.push_back(WorkItem::edge(edge.dir, edge.role, s, e));
    }
  }
  std::vector<CardRecord> functional;
  const std::vector<CardRecord> at_most = nodes[f].at_most;
  for (const CardRecord& r : at_most) {
    if (!has_record(nodes[e].at_most, r)) nodes.mut(e).at_most.push_back(r);
    if (r.n == 1) functional.push_back(r);
  }
  // Before the functional merges: they rest on the records f brought.
  if (!at_most.empty()) {
    HyperNode& en = nodes.mut(e);
    en.merged_card = true;
    en.card_deps |= nodes[f].card_deps;
    if (shadow_probe) {
      const LevelMask add = mask | nodes[f].shadow_card_deps;
      en.shadow_card_deps |= add;
      en.shadow_lost_deps |= add;
    }
  }
  for (const CardRecord& r : functional)
    if (!enforce_functional(e, r)) return false;
  if (nodes[f].imprecise) {
    HyperNode& en = nodes.mut(e);
    en.imprecise = true;
    if (shadow_probe) en.shadow_lost_deps |= nodes[f].shadow_lost_deps;
  }
  const std::vector<CardRecord> at_least = nodes[f].at_least;
  for (const CardRecord& r : at_least)
    if (!has_record(nodes[e].at_least, r)) nodes.mut(e).at_least.push_back(r);
  return true;
}

bool HyperEngine::has_own_subtree(std::uint32_t f) const {
  auto child = [&](const HyperEdge& edge) {
    const HyperNode& t = nodes[edge.node];
    return edge.node != f && t.is_tree != 0 && t.parent == f && parent_of[edge.node] == edge.node;
  };
  const HyperNode& n = nodes[f];
  return std::any_of(n.out_edges.begin(), n.out_edges.end(), child) ||
         std::any_of(n.in_edges.begin(), n.in_edges.end(), child);
}

void HyperEngine::make_apart(std::span<const std::uint32_t> made) {
  if (made.size() < 2) return;
  const std::uint32_t expansion = apart_expansions++;
  for (std::uint32_t z : made) nodes.mut(z).apart.emplace_back(expansion, z);
}

bool HyperEngine::is_distinct(std::uint32_t x, std::uint32_t y) const {
  const std::uint32_t e = find(x), f = find(y);
  if (e == f) return false;
  for (const auto& [g, p] : nodes[e].apart)
    for (const auto& [h, q] : nodes[f].apart)
      if (g == h) return true;
  return false;
}

LevelMask HyperEngine::distinct_deps(std::uint32_t x, std::uint32_t y) const {
  const std::uint32_t e = find(x), f = find(y);
  LevelMask m;
  if (e == f) return m;
  for (const auto& [g, p] : nodes[e].apart)
    for (const auto& [h, q] : nodes[f].apart)
      if (g == h) m |= nodes[p].node_deps | nodes[q].node_deps;
  return m;
}

bool HyperEngine::classes_disjoint(std::uint32_t a, std::uint32_t b) const {
  if (a == b) return false;
  if (disjoint->contains(a, b)) return true;
  const std::pair<std::uint32_t, std::uint32_t> p{std::min(a, b), std::max(a, b)};
  if (std::find(delta_disjoint.begin(), delta_disjoint.end(), p) != delta_disjoint.end()) return true;
  return distinct_nominals && is_nominal_class(a) && is_nominal_class(b) &&
         distinct_nominals->apart(a - nominal_range.first, b - nominal_range.first);
}

bool HyperEngine::labels_disjoint(std::uint32_t x, std::uint32_t y) const {
  if (disjoint->empty() && delta_disjoint.empty() && (!distinct_nominals || distinct_nominals->empty())) return false;
  const auto& la = nodes[find(x)].labels;
  const auto& lb = nodes[find(y)].labels;
  for (std::uint32_t a : la)
    for (std::uint32_t b : lb)
      if (classes_disjoint(a, b)) return true;
  return false;
}

bool HyperEngine::distinct_nominal_clash(std::uint32_t node, std::uint32_t t) {
  if (!distinct_nominals || distinct_nominals->empty() || !is_nominal_class(t)) return false;
  const HyperNode& n = nodes[node];
  const LevelMask* own = n.label_mask(t);
  if (own == nullptr) return false;
  // The node's nominals are one run of its sorted labels.
  const std::uint64_t end = std::uint64_t{nominal_range.first} + nominal_range.count;
  for (auto it = std::lower_bound(n.labels.begin(), n.labels.end(), nominal_range.first);
       it != n.labels.end() && *it < end; ++it) {
    if (*it == t || !distinct_nominals->apart(t - nominal_range.first, *it - nominal_range.first)) continue;
    // As the clause {a}(x) ∧ {b}(x) → ⊥ would: the node and both labels.
    const LevelMask d = n.node_deps | *own | n.deps_at(static_cast<std::size_t>(it - n.labels.begin()));
    const std::uint32_t y = find(node);
    clash_deps = nodes[y].imprecise ? LevelMask::overflow_mask() : d;
    if (shadow_probe) record_clash(clash_deps, d | nodes[y].shadow_lost_deps, y);
    return true;
  }
  return false;
}

std::vector<std::uint32_t> HyperEngine::successors(std::uint32_t x, std::uint32_t dir, std::uint32_t role,
                                                   std::uint32_t qualified, std::uint32_t concept_) const {
  std::vector<std::uint32_t> out;
  // A neighbour that reached x over an inverse edge counts as much as one x reached.
  hyper_internal::for_each_role_neighbour(*this, x, dir, role, [&](std::uint32_t raw) {
    const std::uint32_t s = find(raw);
    if (qualified == 1 && !nodes[s].has_label(concept_)) return true;
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    return true;
  });
  return out;
}

bool HyperEngine::more_successors_than(std::uint32_t x, std::uint32_t dir, std::uint32_t role,
                                       std::uint32_t qualified, std::uint32_t concept_, std::uint32_t n) const {
  // Its distinct successors are at most its edges: a node with no more edges
  // than n cannot exceed n, and its edges need no walk.
  const HyperNode& node = nodes[x];
  if (node.out_edges.size() + node.in_edges.size() <= n) return false;
  // Most nodes reach the same few successors over several sub-roles (a
  // parent over hasParent and hasFather): counted as successors counts them,
  // they rarely pass n, and the list is then never built. Past the inline
  // room the count falls back to edges, an upper bound.
  constexpr std::size_t kRoom = 16;
  std::array<std::uint32_t, kRoom> seen{};
  std::size_t distinct = 0;
  std::uint64_t edges = 0;
  const bool within = hyper_internal::for_each_role_neighbour(*this, x, dir, role, [&](std::uint32_t raw) {
    if (n >= kRoom) return ++edges <= n;
    const std::uint32_t s = find(raw);
    if (qualified == 1 && !nodes[s].has_label(concept_)) return true;
    if (std::find(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(distinct), s) !=
        seen.begin() + static_cast<std::ptrdiff_t>(distinct))
      return true;
    seen[distinct++] = s;
    return distinct <= n;
  });
  return !within;
}

bool HyperEngine::enforce_functional(std::uint32_t x, const CardRecord& record) {
  if (!inverse_func_merge) return true;
  const std::uint32_t r = find(x);
  const std::vector<std::uint32_t> s = successors(r, record.dir, record.role, record.qualified, record.concept_);
  if (s.size() <= 1) return true;
  const LevelMask m = card_clash_deps(r, s);
  const std::uint32_t smallest = *std::min_element(s.begin(), s.end());
  for (std::uint32_t t : s)
    if (t != smallest && !merge(smallest, t, m)) return false;
  return true;
}

std::vector<CardRecord> HyperEngine::edge_functional_restrictions(std::uint32_t x, std::uint32_t dir,
                                                                  std::uint32_t role) const {
  std::vector<CardRecord> out;
  for (const CardRecord& r : nodes[find(x)].at_most)
    if (r.n == 1 && falls_under(dir, role, r.dir, r.role)) out.push_back(r);
  return out;
}

bool HyperEngine::falls_under(std::uint32_t dir, std::uint32_t role, std::uint32_t rec_dir, std::uint32_t rec_role) const {
  if (!role_hierarchy) return rec_role == role && rec_dir == dir;
  return rec_dir == dir ? role_hierarchy->is_sub_role(RoleId{role}, RoleId{rec_role})
                        : role_hierarchy->is_reverse_sub_role(RoleId{role}, RoleId{rec_role});
}

const HyperEngine::EdgeRoleMemo& HyperEngine::edge_role_memo() const {
  EdgeRoleMemo& m = edge_role_memo_;
  if (m.index != index.get() || m.hierarchy != role_hierarchy.get() || m.extra_version != extra_version_) {
    m = EdgeRoleMemo{};
    m.index = index.get();
    m.hierarchy = role_hierarchy.get();
    m.extra_version = extra_version_;
  }
  return m;
}

const std::vector<std::uint64_t>& HyperEngine::implied_edges_of(std::uint64_t key) const {
  edge_role_memo();
  auto [it, fresh] = edge_role_memo_.implied.try_emplace(key);
  if (!fresh) return it->second;
  std::vector<std::uint64_t> out{key};
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)})
      for (std::uint64_t k : idx->edge_implies.get(out[i]))
        if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  // The table may have moved while the closure was read: looked up again.
  auto& slot = edge_role_memo_.implied[key];
  slot = std::move(out);
  return slot;
}

bool HyperEngine::edge_under(std::uint64_t key, std::uint64_t rec_key) const {
  edge_role_memo();
  invariant(key >> 32 == 0 && rec_key >> 32 == 0, "hyper: edge keys fit u32");
  const std::uint64_t both = pack_pair(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(rec_key));
  if (const auto it = edge_role_memo_.under.find(both); it != edge_role_memo_.under.end()) return it->second != 0;
  bool found = false;
  for (std::uint64_t k : implied_edges_of(key))
    if (!found && falls_under(static_cast<std::uint32_t>(k & 1), static_cast<std::uint32_t>(k >> 1),
                              static_cast<std::uint32_t>(rec_key & 1), static_cast<std::uint32_t>(rec_key >> 1)))
      found = true;
  edge_role_memo_.under[both] = found ? 1 : 0;
  return found;
}

const std::vector<std::uint64_t>& HyperEngine::edge_given_records(std::uint64_t key) const {
  edge_role_memo();
  if (const auto it = edge_role_memo_.given.find(key); it != edge_role_memo_.given.end()) return it->second;
  std::vector<std::uint64_t> out;
  const std::vector<std::uint64_t> implied = implied_edges_of(key);
  for (std::uint64_t k : implied) {
    const HyperEdge edge{static_cast<std::uint32_t>(k & 1), static_cast<std::uint32_t>(k >> 1), 0};
    for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)})
      for (const ClauseIndexes::EdgeFunctional& f : idx->edge_functional) {
        const std::uint64_t rec = ClauseIndexes::edge_key(f.dir, f.role);
        if (edge_matches(f.edge_dir, f.edge_role, edge, false) && edge_under(key, rec)) out.push_back(rec);
      }
  }
  auto& slot = edge_role_memo_.given[key];
  slot = std::move(out);
  return slot;
}

std::optional<std::uint32_t> HyperEngine::functional_neighbour(std::uint32_t x, std::uint32_t dir,
                                                             std::uint32_t role) const {
  if (!functional_fill || !inverse_func_merge) return std::nullopt;
  const std::uint32_t r = find(x);
  const std::uint64_t key = ClauseIndexes::edge_key(dir, role);
  // Whether an edge read from r over (d, ro), with the edges role clauses
  // give it, is one over the record's role; what only the clauses and the
  // role hierarchy decide is worked out once per engine (edge_role_memo).
  auto under = [&](std::uint32_t d, std::uint32_t ro, std::uint64_t rec) {
    return edge_under(ClauseIndexes::edge_key(d, ro), rec);
  };
  auto neighbour_for = [&](std::uint64_t rec) -> std::optional<std::uint32_t> {
    // A neighbour over an edge that is, or will be, one over the record's role.
    for (const HyperEdge& e : nodes[r].out_edges)
      if (under(e.dir, e.role, rec)) return find(e.node);
    for (const HyperEdge& e : nodes[r].in_edges)
      if (under(1 - e.dir, e.role, rec)) return find(e.node);
    return std::nullopt;
  };
  // The first record with a neighbour decides, as the records come: those on
  // r first, then those the new edge itself gives r once it is handled (a
  // successor made in the same batch as another is handled after both are made).
  std::optional<std::uint32_t> found;
  for (const CardRecord& rec : nodes[r].at_most) {
    if (rec.n != 1 || rec.qualified != 0) continue;
    const std::uint64_t rk = ClauseIndexes::edge_key(rec.dir, rec.role);
    if (!edge_under(key, rk)) continue;
    found = neighbour_for(rk);
    if (found && !is_data_value_node(*found)) break;
    found.reset();
  }
  if (!found)
    for (std::uint64_t rk : edge_given_records(key)) {
      found = neighbour_for(rk);
      if (found && !is_data_value_node(*found)) break;
      found.reset();
    }
  if (!found) return std::nullopt;
  // The deps the merge would carry: with a choice among them the merge's
  // own bookkeeping is kept.
  if (!card_clash_deps(r, {*found}).empty()) return std::nullopt;
  return found;
}

std::vector<std::uint64_t> HyperEngine::implied_edges(std::uint32_t dir, std::uint32_t role) const {
  return implied_edges_of(ClauseIndexes::edge_key(dir, role));
}

bool HyperEngine::names_individual(std::uint32_t x) const { return nodes[x].is_tree == 0 || holds_nominal(x); }

bool HyperEngine::is_nominal_class(std::uint32_t c) const {
  return nominal_range.enabled && c >= nominal_range.first &&
         std::uint64_t{c} < std::uint64_t{nominal_range.first} + nominal_range.count;
}

bool HyperEngine::holds_nominal(std::uint32_t x) const {
  if (!nominal_range.enabled) return false;
  const HyperNode& n = nodes[x];
  const std::uint64_t end = std::uint64_t{nominal_range.first} + nominal_range.count;
  auto it = std::lower_bound(n.labels.begin(), n.labels.end(), nominal_range.first);
  return it != n.labels.end() && *it < end;
}

// A blocked node stands for a fresh copy of its blocker, so the blocker must
// be an open tree node: a node merged away may hold a class whose choices its
// representative made (a nominal among them), and a node naming an
// individual has no copies, so the nodes it blocked would all collapse into
// that one individual and their number restrictions would count wrong.
bool HyperEngine::can_block(std::uint32_t c) const {
  return parent_of[c] == c && nodes[c].is_tree != 0 && !names_individual(c);
}

bool HyperEngine::indirectly_blocked(std::uint32_t x) {
  refresh_block_status();
  return block_status_at(x) == 2;
}

bool HyperEngine::is_blocked(std::uint32_t x) {
  ++stats_.blocking_tests;
  if (x == 0) return false;
  const HyperNode& xn = nodes[x];
  bool blocked = false;
  if (inverse_roles) {
    if (xn.is_tree == 0) return false;
    if (double_blocking) {
      invariant(xn.parent_dir != kNoParentDir, "non-root has parent_role");
      ++stats_.double_blocking_tests;
    }
    refresh_block_status();
    const std::uint32_t r = find(x);
    blocked = block_status_at(r) != 0;
  } else if (double_blocking) {
    if (xn.is_tree == 0) return false;
    invariant(xn.parent_dir != kNoParentDir, "non-root has parent_role");
    ++stats_.double_blocking_tests;
    if (!parent_role_buckets || parent_role_buckets->empty()) return false;
    auto it = parent_role_buckets->find(pack_pair(xn.parent_dir, xn.parent_role));
    if (it == parent_role_buckets->end() || it->second.empty()) return false;
    // The copy of the blocker that x stands for is counted where x is: where
    // the blocker holds a class x lacks and x's parent counts by it, that
    // count must have room for one more, or the copy breaks it.
    const std::uint32_t px = find(xn.parent);
    auto copy_fits_counts = [&](const HyperNode& cn) {
      for (const CardRecord& r : nodes[px].at_most)
        if (r.qualified != 0 && !xn.has_label(r.concept_) && cn.has_label(r.concept_) &&
            (r.n == 0 || more_successors_than(px, r.dir, r.role, r.qualified, r.concept_, r.n - 1)))
          return false;
      return true;
    };
    for (std::uint32_t c : it->second) {
      const HyperNode& cn = nodes[c];
      // As below: sizes and subsets before can_block's dearer nominal search.
      if (cn.id >= xn.id || cn.labels.size() < xn.labels.size()) continue;
      ++stats_.blocking_comparisons;
      if (is_subset(xn.labels, cn.labels) && is_subset(nodes[xn.parent].labels, nodes[cn.parent].labels) &&
          copy_fits_counts(cn) && can_block(c)) {
        blocked = true;
        last_blocker_ = c;
        break;
      }
    }
  } else {
    if (xn.is_tree == 0) return false;
    // The label count first: most nodes are too small to hold x's labels,
    // and can_block's nominal search is dearer than the subset test.
    const std::size_t wanted = xn.labels.size();
    for (std::uint32_t c = 0; c < x; ++c) {
      if (nodes[c].labels.size() < wanted) continue;
      ++stats_.blocking_comparisons;
      if (is_subset(xn.labels, nodes[c].labels) && can_block(c)) {
        blocked = true;
        last_blocker_ = c;
        break;
      }
    }
  }
  if (blocked) ++stats_.blocked;
  return blocked;
}

LevelMask HyperEngine::card_clash_deps(std::uint32_t x, const std::vector<std::uint32_t>& s) const {
  if (!precise_card_deps) return LevelMask::overflow_mask();
  const std::uint32_t r = find(x);
  // A successor need not be r's own child: every edge's deps sit in the
  // node_deps of its ends (merges carry the merged node's deps along), and
  // those of r and of every successor are in the mask. A restriction r took
  // over from a node merged into it rests on that node's card_deps, which
  // the merge added to r's, and on the merge, which is in r's node_deps: so
  // a class that absorbed at-most restrictions (merged_card) is no less
  // exact. With the overflow mask instead, a functional merge at such a
  // class (a person's second parent, an age) would make every fact that
  // follows rest on every level, and no clash after it would backjump.
  // Successors kept apart by an at-least expansion count as distinct
  // because of it: its deps join the mask. Read per expansion, not per pair
  // (thousands of successors): the nodes of every expansion that two of the
  // successors' classes hold, even where their labels alone keep them apart
  // (more deps than needed only backjump less far).
  LevelMask m = local_card_mask(r, s);
  tsl::robin_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> seen;  // expansion → (first class, classes)
  for (std::uint32_t t : s) {
    const std::uint32_t c = find(t);
    for (const auto& [g, p] : nodes[c].apart) {
      auto [it, fresh] = seen.try_emplace(g, c, 1);
      if (!fresh && it->second.first != c) ++it.value().second;
    }
  }
  for (std::uint32_t t : s)
    for (const auto& [g, p] : nodes[find(t)].apart)
      if (seen.at(g).second >= 2) m |= nodes[p].node_deps;
  return m;
}

LevelMask HyperEngine::local_card_mask(std::uint32_t r, const std::vector<std::uint32_t>& s) const {
  LevelMask m = nodes[r].card_deps;
  auto add_node = [&](std::uint32_t n) {
    m |= nodes[n].node_deps;
    for (const LevelMask& l : nodes[n].label_deps) m |= l;
  };
  add_node(r);
  for (std::uint32_t t : s) add_node(find(t));
  return m;
}

LevelMask HyperEngine::shadow_card_deps(std::uint32_t x, const std::vector<std::uint32_t>& s) const {
  const std::uint32_t r = find(x);
  LevelMask m = nodes[r].shadow_card_deps | nodes[r].shadow_lost_deps;
  auto add_node = [&](std::uint32_t n) {
    m |= nodes[n].shadow_node_deps | nodes[n].shadow_lost_deps;
    for (const LevelMask& l : nodes[n].shadow_label_deps) m |= l;
  };
  add_node(r);
  for (std::uint32_t t : s) add_node(find(t));
  return m;
}

void HyperEngine::record_clash(const LevelMask& clash, const LevelMask& shadow, std::uint32_t node) {
  const std::uint32_t r = find(node);
  std::uint64_t hash = 0;
  for (std::uint32_t c : nodes[r].labels) hash ^= fnv1a_u32(c);
  stats_.clash_records.push_back({LevelSummary::of(clash), LevelSummary::of(shadow), hash, level});
}

}  // namespace kelmon
