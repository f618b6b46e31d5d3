#include <algorithm>

#include "common/invariant.h"
#include "tableau/hyper/hyper.h"
#include "tableau/hyper/internal/role_edge_walk.h"

namespace kelmon {

using hyper_internal::append_role_neighbours;
using hyper_internal::for_each_role_edge_any_order;
using hyper_internal::for_each_role_edge;
using hyper_internal::for_each_role_neighbour;

std::optional<std::uint32_t> HyperEngine::node_of(std::uint32_t var, std::uint32_t centre,
                                                  const Binding& binding) const {
  if (var == 0) return centre;
  for (const auto& [v, n] : binding)
    if (v == var) return n;
  return std::nullopt;
}

bool HyperEngine::role_atom_holds(std::uint32_t dir, std::uint32_t role, std::uint32_t p, std::uint32_t q) {
  // Looked up in p's edge index rather than walked: inside a clique p has
  // an edge to every member, and chain bodies check an atom per binding.
  // After merges an edge may still name a node merged into q: each node of
  // q's class is looked up too (a walk of p's edges per check made the
  // checks at a busy node quadratic), unless p has fewer such edges than
  // q absorbed nodes: then a walk of them is the shorter way.
  ++stats_.role_atom_checks;
  if (inverse_func_merge && find(q) != q) return false;
  const HyperNode& n = nodes[p];
  auto has_edge_to = [&](std::uint32_t far) {
    ++stats_.role_atom_reads;
    return hyper_internal::has_role_edge_to(*this, n.out_edges, n.out_index, dir, role, false, far) ||
           hyper_internal::has_role_edge_to(*this, n.in_edges, n.in_index, dir, role, true, far);
  };
  if (has_edge_to(q)) return true;
  if (!inverse_func_merge || !merged_any_) return false;
  const auto absorbed = merged_into.find(q);
  if (absorbed == merged_into.end()) return false;
  std::size_t edges = 0;
  auto count = [&](const EdgeRoleIndex::Group& g) { edges += g.positions.size(); };
  hyper_internal::for_each_matching_group(*this, n.out_edges, n.out_index, dir, role, false, count);
  hyper_internal::for_each_matching_group(*this, n.in_edges, n.in_index, dir, role, true, count);
  if (edges > absorbed->second.size()) return any_merged_into(q, has_edge_to);
  // Each far end is taken to its representative on the way.
  stats_.role_atom_walked += edges;
  bool found = false;
  auto see = [&](std::uint32_t far) { found = found || far == q; };
  for_each_role_edge_any_order(*this, n.out_edges, n.out_index, dir, role, false, see);
  if (!found) for_each_role_edge_any_order(*this, n.in_edges, n.in_index, dir, role, true, see);
  return found;
}

bool HyperEngine::count_match_step() {
  if (!match_deadline || !deadline) return true;
  ++match_steps;
  if (match_steps % 4096 == 0 && expired(deadline)) match_timed_out = true;
  return !match_timed_out;
}

void HyperEngine::match_compiled(std::uint32_t x, const CompiledBody& body, std::size_t step, Binding& binding,
                                 std::vector<Binding>& out, std::uint32_t pin_var, std::uint32_t pin_node,
                                 std::uint32_t pin_var2, std::uint32_t pin_node2) {
  if (step == body.binding_order.size()) {
    for (std::size_t i = 0; i < body.other_concepts.size(); ++i) {
      const auto node = node_of(body.other_concepts[i].var, x, binding);
      if (!node || !nodes[*node].has_label(body.other_concepts[i].cls)) return;
    }
    for (std::size_t i = 0; i < body.checks.size(); ++i) {
      const BodyRoleAtom& a = body.role_atoms[body.checks[i]];
      const auto p = node_of(a.x, x, binding);
      const auto q = node_of(a.y, x, binding);
      if (!p || !q || !role_atom_holds(a.dir, a.role, *p, *q)) return;
    }
    Binding sorted = binding;
    std::sort(sorted.begin(), sorted.end());
    out.push_back(std::move(sorted));
    return;
  }
  const BodyRoleAtom& a = body.role_atoms[body.binding_order[step]];
  const auto p = node_of(a.x, x, binding);
  if (!p) return;
  // The classes at the variable being bound are tested as it is bound: most
  // candidates lack them, and a test per candidate is cheaper than the role
  // lookups and deeper steps it spares.
  auto holds_classes = [&](std::uint32_t node) {
    for (std::size_t i = 0; i < body.other_concepts.size(); ++i)
      if (body.other_concepts[i].var == a.y && !nodes[node].has_label(body.other_concepts[i].cls)) return false;
    return true;
  };
  if ((a.y == pin_var && pin_var != 0) || (a.y == pin_var2 && pin_var2 != 0)) {
    const std::uint32_t fixed = a.y == pin_var && pin_var != 0 ? pin_node : pin_node2;
    if (!count_match_step() || !holds_classes(fixed) || !role_atom_holds(a.dir, a.role, *p, fixed)) return;
    binding.emplace_back(a.y, fixed);
    match_compiled(x, body, step + 1, binding, out, pin_var, pin_node, pin_var2, pin_node2);
    binding.pop_back();
    return;
  }
  if (match_candidates_.size() <= step) match_candidates_.resize(step + 1);
  // Indexed, never held by reference: deeper steps may grow the outer list.
  match_candidates_[step].clear();
  append_role_neighbours(*this, *p, a.dir, a.role, match_candidates_[step]);
  for (std::size_t i = 0; i < match_candidates_[step].size(); ++i) {
    if (!count_match_step()) return;
    if (!holds_classes(match_candidates_[step][i])) continue;
    binding.emplace_back(a.y, match_candidates_[step][i]);
    match_compiled(x, body, step + 1, binding, out, pin_var, pin_node, pin_var2, pin_node2);
    binding.pop_back();
  }
}

void HyperEngine::match_through_edge(std::uint32_t centre, const CompiledBody& body, const FactPin& pin,
                                     std::vector<Binding>& out) {
  const HyperEdge edge{pin.dir, pin.role, pin.node};
  // Each atom the edge can stand for, read from the centre to its far end or
  // back: the atom's two variables are then fixed, and the rest is walked.
  for (std::size_t k = 0; k < body.role_atoms.size(); ++k) {
    const BodyRoleAtom& a = body.role_atoms[k];
    for (const bool backwards : {false, true}) {
      if (!edge_matches(a.dir, a.role, edge, backwards)) continue;
      const std::uint32_t near = pin.near.value_or(centre);
      const std::uint32_t at_x = backwards ? pin.node : near, at_y = backwards ? near : pin.node;
      if (a.x == 0 && at_x != centre) continue;
      if (a.y == 0 && at_y != centre) continue;
      Binding binding;
      match_compiled(centre, body, 0, binding, out, a.x, at_x, a.y, at_y);
    }
  }
  // A binding that uses the edge in two atoms was found twice.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// The matcher for bodies without a plan: binds role atoms in any order that
// keeps them connected to a bound variable, walking them either way, with
// no cap on variables.
void HyperEngine::match_plain(std::uint32_t x, const DlClause& clause, std::vector<bool>& used, Binding& binding,
                              std::vector<Binding>& out) {
  const auto& body = clause.body;
  // A role atom with both ends bound is a check; do those first.
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (used[i] || body[i].atom_kind() != ClauseAtomKind::RoleAtom) continue;
    const auto p = node_of(body[i].a, x, binding), q = node_of(body[i].b, x, binding);
    if (!p || !q) continue;
    if (!role_atom_holds(body[i].role.inverse, body[i].role.id.v, *p, *q)) return;
    used[i] = true;
    match_plain(x, clause, used, binding, out);
    used[i] = false;
    return;
  }
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (used[i] || body[i].atom_kind() != ClauseAtomKind::RoleAtom) continue;
    const auto p = node_of(body[i].a, x, binding), q = node_of(body[i].b, x, binding);
    if (!p && !q) continue;
    // Walking y → x is walking the inverse role from y.
    const std::uint32_t from = p ? *p : *q;
    const std::uint32_t var = p ? body[i].b : body[i].a;
    const std::uint32_t dir = p ? body[i].role.inverse : 1 - body[i].role.inverse;
    std::vector<std::uint32_t> candidates;
    append_role_neighbours(*this, from, dir, body[i].role.id.v, candidates);
    used[i] = true;
    for (std::uint32_t candidate : candidates) {
      if (!count_match_step()) break;
      binding.emplace_back(var, candidate);
      match_plain(x, clause, used, binding, out);
      binding.pop_back();
    }
    used[i] = false;
    return;
  }
  // Role atoms left over reach variables no bound one connects to: any node may stand for them.
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (used[i] || body[i].atom_kind() != ClauseAtomKind::RoleAtom) continue;
    used[i] = true;
    for (std::uint64_t n = 0; n < nodes.size(); ++n) {
      const auto node = static_cast<std::uint32_t>(n);
      if (parent_of[node] != node) continue;
      if (!count_match_step()) break;
      binding.emplace_back(body[i].a, node);
      used[i] = false;
      match_plain(x, clause, used, binding, out);
      used[i] = true;
      binding.pop_back();
    }
    used[i] = false;
    return;
  }
  for (const ClauseAtom& atom : body) {
    if (atom.atom_kind() != ClauseAtomKind::ConceptAtom) continue;
    const auto node = node_of(atom.b, x, binding);
    if (!node || !nodes[*node].has_label(atom.a)) return;
  }
  Binding sorted = binding;
  std::sort(sorted.begin(), sorted.end());
  out.push_back(std::move(sorted));
}

std::uint32_t HyperEngine::pinned_var(const CompiledBody& body, const FactPin& pin) const {
  switch (pin.kind) {
    case FactPin::Kind::None: return 0;
    case FactPin::Kind::Label: {
      // With the class at two variables either may be the new one: no pin.
      std::uint32_t var = 0;
      std::size_t found = 0;
      for (std::size_t i = 0; i < body.other_concepts.size(); ++i)
        if (body.other_concepts[i].cls == pin.concept_) {
          var = body.other_concepts[i].var;
          ++found;
        }
      return found == 1 ? var : 0;
    }
    case FactPin::Kind::Edge: {
      // A body that can use the edge in more than one atom, or only away from
      // the centre, is matched whole.
      if (body.role_atoms.size() != 1) return 0;
      const BodyRoleAtom& a = body.role_atoms[0];
      if (pin.near || a.x != 0 || !edge_matches(a.dir, a.role, HyperEdge{pin.dir, pin.role, pin.node}, false))
        return 0;
      return a.y;
    }
  }
  return 0;
}

std::vector<Binding> HyperEngine::match_clause(std::uint64_t clause_id, std::uint32_t centre, FactPin pin) {
  std::vector<Binding> out;
  match_clause_into(clause_id, centre, pin, out);
  return out;
}

void HyperEngine::match_clause_into(std::uint64_t clause_id, std::uint32_t centre, FactPin pin,
                                    std::vector<Binding>& out) {
  out.clear();
  if (inverse_func_merge) centre = find(centre);
  Binding binding;
  const BodyCompilation& compiled = compilation(clause_id);
  if (compiled.body) {
    const CompiledBody& body = *compiled.body;
    for (std::size_t i = 0; i < body.centre_concepts.size(); ++i)
      if (!nodes[centre].has_label(body.centre_concepts[i])) return;
    // A new edge between two individuals of a clique completes few matches
    // of a body of several role atoms; matching the whole body again at the
    // centre walks every pair of its edges. An edge fired away from the
    // centre's own list (its near end given) likewise completes only the
    // matches through it, one atom or several.
    if (pin.kind == FactPin::Kind::Edge && (body.role_atoms.size() >= 2 || pin.near)) {
      match_through_edge(centre, body, pin, out);
      return;
    }
    match_compiled(centre, body, 0, binding, out, pinned_var(body, pin), pin.node);
    return;
  }
  const DlClause& c = clause(clause_id);
  for (const ClauseAtom& atom : c.body) {
    const auto kind = atom.atom_kind();
    if (kind != ClauseAtomKind::ConceptAtom && kind != ClauseAtomKind::RoleAtom) return;  // never holds
    if (kind == ClauseAtomKind::ConceptAtom && atom.b == 0 && !nodes[centre].has_label(atom.a)) return;
  }
  std::vector<bool> used(c.body.size(), false);
  match_plain(centre, c, used, binding, out);
}

bool HyperEngine::heads_open(std::uint64_t clause_id, std::uint32_t node, const Binding& binding) {
  const std::size_t n = clause(clause_id).head.size();
  for (std::size_t p = 0; p < n; ++p)
    if (head_atom_holds(clause_id, p, node, binding)) return false;
  return true;
}

bool HyperEngine::open_match_compiled(std::uint64_t clause_id, std::uint32_t node, std::uint32_t x,
                                      const CompiledBody& body, std::size_t step, Binding& binding,
                                      std::optional<Binding>& found) {
  if (step == body.binding_order.size()) {
    for (std::size_t i = 0; i < body.other_concepts.size(); ++i) {
      const auto at = node_of(body.other_concepts[i].var, x, binding);
      if (!at || !nodes[*at].has_label(body.other_concepts[i].cls)) return true;
    }
    for (std::size_t i = 0; i < body.checks.size(); ++i) {
      const BodyRoleAtom& a = body.role_atoms[body.checks[i]];
      const auto p = node_of(a.x, x, binding);
      const auto q = node_of(a.y, x, binding);
      if (!p || !q || !role_atom_holds(a.dir, a.role, *p, *q)) return true;
    }
    if (!heads_open(clause_id, node, binding)) return true;
    Binding sorted = binding;
    std::sort(sorted.begin(), sorted.end());
    found = std::move(sorted);
    return false;
  }
  const BodyRoleAtom& a = body.role_atoms[body.binding_order[step]];
  const auto p = node_of(a.x, x, binding);
  if (!p) return true;
  bool go_on = true;
  // Read-only walk: nothing below changes the graph, so the edges are
  // visited in place instead of being copied out first.
  for_each_role_neighbour(*this, *p, a.dir, a.role, [&](std::uint32_t candidate) {
    if (!count_match_step()) {
      go_on = false;
      return false;
    }
    binding.emplace_back(a.y, candidate);
    go_on = open_match_compiled(clause_id, node, x, body, step + 1, binding, found);
    binding.pop_back();
    return go_on;
  });
  return go_on;
}

std::optional<Binding> HyperEngine::open_match(std::uint64_t clause_id, std::uint32_t node) {
  std::optional<Binding> found;
  const BodyCompilation& compiled = compilation(clause_id);
  if (!compiled.body) {
    for (Binding& b : match_clause(clause_id, node))
      if (heads_open(clause_id, node, b)) return std::move(b);
    return found;
  }
  const std::uint32_t centre = inverse_func_merge ? find(node) : node;
  const CompiledBody& body = *compiled.body;
  for (std::size_t i = 0; i < body.centre_concepts.size(); ++i)
    if (!nodes[centre].has_label(body.centre_concepts[i])) return found;
  Binding binding;
  open_match_compiled(clause_id, node, centre, body, 0, binding, found);
  return found;
}

LevelMask HyperEngine::body_deps(std::uint64_t clause_id, std::uint32_t centre, const Binding& binding) const {
  LevelMask m = nodes[centre].node_deps;
  for (const auto& [var, node] : binding) m |= nodes[node].node_deps;
  for (const ClauseAtom& atom : clause(clause_id).body) {
    if (atom.atom_kind() != ClauseAtomKind::ConceptAtom) continue;
    const auto node = node_of(atom.b, centre, binding);
    if (!node) continue;
    if (const LevelMask* lm = nodes[*node].label_mask(atom.a)) m |= *lm;
  }
  return m;
}

ApplyResult HyperEngine::fire_clause(std::uint64_t clause_id, std::uint32_t x, FactPin pin) {
  const DlClause& c = clause(clause_id);
  if (c.head.size() >= 2) return ApplyResult::NothingNew;
  ++stats_.clause_fires;
  // Work at a merged-away node would be lost: its representative holds the class.
  if (inverse_func_merge) x = find(x);
  if (head_present_skip && c.head.size() == 1 && c.head[0].atom_kind() == ClauseAtomKind::ConceptAtom &&
      c.head[0].b == 0 && nodes[x].has_label(c.head[0].a)) {
    ++stats_.head_present_skips;
    return ApplyResult::NothingNew;
  }
  if (verifying && pin.kind == FactPin::Kind::None) {
    // A pass over the whole graph fires a clause at a node once for each of
    // its labels that triggers it; while the graph stays as it is, every
    // firing after the first matches what the first did.
    if (whole_fired_version_ != graph_version) {
      whole_fired_.clear();
      whole_fired_version_ = graph_version;
    }
    if (!whole_fired_.insert((clause_id << 32) | x).second) return ApplyResult::NothingNew;
  }
  // The engine's list, lent for this firing (a nested firing finds it empty
  // and fills its own) and handed back on every way out.
  struct LentBindings {
    HyperEngine& e;
    std::vector<Binding> list;
    explicit LentBindings(HyperEngine& engine) : e(engine), list(std::move(engine.bindings_scratch_)) {}
    ~LentBindings() { e.bindings_scratch_ = std::move(list); }
  } lent(*this);
  match_clause_into(clause_id, x, pin, lent.list);
  const std::vector<Binding>& bindings = lent.list;
  bool changed = false;
  for (const Binding& b : bindings) {
    const LevelMask d = body_deps(clause_id, x, b);
    if (c.head.size() == 1) {
      const ApplyResult r = apply_head_atom(c.head[0], x, b, d);
      if (r == ApplyResult::Clash) return r;
      changed = changed || r == ApplyResult::Changed;
      continue;
    }
    const std::uint32_t y = find(x);
    clash_deps = nodes[y].imprecise ? LevelMask::overflow_mask() : d;
    if (shadow_probe) record_clash(clash_deps, d | nodes[y].shadow_lost_deps, y);
    return ApplyResult::Clash;
  }
  return changed ? ApplyResult::Changed : ApplyResult::NothingNew;
}

std::uint32_t HyperEngine::create_successor(std::uint32_t parent, std::uint32_t dir, std::uint32_t role,
                                            const LevelMask& mask) {
  const std::uint32_t z = new_node();
  HyperNode& n = nodes.mut(z);
  n.node_deps = mask;
  if (shadow_probe) n.shadow_node_deps = mask;
  n.is_tree = 1;
  n.parent = parent;
  n.parent_dir = dir;
  n.parent_role = role;
  if (parent_role_buckets) (*parent_role_buckets)[pack_pair(dir, role)].push_back(z);
  nodes.mut(parent).out_edges.push_back({dir, role, z});
  nodes.mut(z).in_edges.push_back({dir, role, parent});
  queue.push_back(WorkItem::edge(dir, role, parent, z));
  return z;
}

ApplyResult HyperEngine::add_role_edge(std::uint32_t source, std::uint32_t target, std::uint32_t role,
                                       const LevelMask& mask) {
  const HyperEdge out{0, role, target};
  if (nodes[source].out_index.position_of(nodes[source].out_edges, out) >= 0) return ApplyResult::NothingNew;
  nodes.mut(source).out_edges.push_back(out);
  nodes.mut(target).in_edges.push_back({0, role, source});
  ++graph_version;
  for (std::uint32_t end : {source, target}) {
    HyperNode& n = nodes.mut(end);
    n.node_deps |= mask;
    if (shadow_probe) n.shadow_node_deps |= mask;
  }
  queue.push_back(WorkItem::edge(0, role, source, target));
  return ApplyResult::Changed;
}

void HyperEngine::close_transitive(std::uint32_t dir, std::uint32_t role, std::uint32_t t, std::uint32_t u) {
  const HyperEdge edge{dir, role, u};
  // The far ends are copied out before any edge is added, which may move the
  // lists walked. Repeats stay in: add_role_edge finds an edge present by its
  // index, cheaper than sorting the far ends of every new edge of a clique.
  auto far_ends = [&](std::uint32_t node, std::uint32_t want_dir, std::uint32_t r) {
    transitive_scratch_.clear();
    const HyperNode& n = nodes[node];
    auto take = [&](std::uint32_t far) { transitive_scratch_.push_back(far); };
    for_each_role_edge_any_order(*this, n.out_edges, n.out_index, want_dir, r, false, take);
    for_each_role_edge_any_order(*this, n.in_edges, n.in_index, want_dir, r, true, take);
    return std::span<const std::uint32_t>(transitive_scratch_);
  };
  for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)}) {
    for (std::uint64_t tr : idx->transitive_roles.get(role)) {
      const auto big = static_cast<std::uint32_t>(tr);
      if (in_closed_seed(t, edge, big)) continue;
      if ((edge_matches(0, big, edge, false) || edge_matches(1, big, edge, false)) && join_cliques(big, t, u)) continue;
      // The edge read as a T-edge a → b, forwards and (through a symmetric role) backwards.
      for (std::uint32_t orientation : {0u, 1u}) {
        if (!edge_matches(orientation, big, edge, false)) continue;
        const std::uint32_t a = find(orientation == 0 ? t : u), b = find(orientation == 0 ? u : t);
        const LevelMask ab = nodes[a].node_deps | nodes[b].node_deps;
        for (std::uint32_t x : far_ends(a, 1, big)) add_role_edge(find(x), b, big, ab | nodes[x].node_deps);
        for (std::uint32_t y : far_ends(b, 0, big)) add_role_edge(a, find(y), big, ab | nodes[y].node_deps);
      }
    }
  }
}

// A neighbour over the role satisfies an existential whichever end made the
// edge: an element's parent over the inverse role is as good a witness as a
// successor it made. Counting only made successors, each successor of a node
// that needs its parent as witness makes a parent of its own, and so on
// without end when blocking is held off. A tree node below a blocked node
// stands for nothing in the model, so its edge into an individual's node
// witnesses nothing there.
bool HyperEngine::has_role_neighbour_with(std::uint32_t y, std::uint32_t dir, std::uint32_t role,
                                          std::uint32_t concept_) {
  const HyperNode& n = nodes[y];
  if (!for_each_role_edge(*this, n.out_edges, n.out_index, dir, role, false,
                          [&](std::uint32_t t) { return !nodes[t].has_label(concept_); }))
    return true;
  // A tree node's in-edges come from its parent, which is below a blocked
  // node only when the node is too; the check is for an individual's node.
  const bool check_blocked = inverse_roles && n.is_tree == 0;
  return !for_each_role_edge(*this, n.in_edges, n.in_index, dir, role, true, [&](std::uint32_t t) {
    if (!nodes[t].has_label(concept_)) return true;
    const std::uint32_t r = find(t);
    return check_blocked && nodes[r].is_tree != 0 && indirectly_blocked(r);
  });
}

ApplyResult HyperEngine::apply_head_atom(const ClauseAtom& atom, std::uint32_t x, const Binding& binding,
                                         const LevelMask& mask) {
  switch (atom.atom_kind()) {
    case ClauseAtomKind::ConceptAtom: {
      const auto node = node_of(atom.b, x, binding);
      if (!node) return ApplyResult::NothingNew;
      return add_label(*node, atom.a, mask) ? ApplyResult::Changed : ApplyResult::NothingNew;
    }
    case ClauseAtomKind::RoleAtom: {
      const auto p = node_of(atom.a, x, binding), q = node_of(atom.b, x, binding);
      if (!p || !q) return ApplyResult::NothingNew;
      std::uint32_t source = find(*p), target = find(*q);
      if (atom.role.inverse != 0) std::swap(source, target);
      return add_role_edge(source, target, atom.role.id.v, mask);
    }
    case ClauseAtomKind::ExistsAtom: {
      const auto y = node_of(atom.b, x, binding);
      if (!y) return ApplyResult::NothingNew;
      const std::uint32_t dir = atom.role.inverse, role = atom.role.id.v;
      if (has_role_neighbour_with(*y, dir, role, atom.a)) return ApplyResult::NothingNew;
      if (defer(*y, atom, mask)) return ApplyResult::NothingNew;
      if (is_blocked(*y)) {
        // Repeats are dropped where the list is read: a search per push grows with the square of it.
        if (blocked_waiting.empty() || blocked_waiting.back() != *y) blocked_waiting.push_back(*y);
        return ApplyResult::NothingNew;
      }
      // A successor over a functional role that already has a neighbour would
      // be merged into it, after its labels were all handled once there: the
      // neighbour takes the edge and the class at once instead.
      if (mask.empty())
        if (const std::optional<std::uint32_t> w = functional_neighbour(*y, dir, role)) {
          const std::uint32_t from = find(*y);
          const HyperEdge out{dir, role, *w};
          if (nodes[from].out_index.position_of(nodes[from].out_edges, out) < 0) {
            nodes.mut(from).out_edges.push_back(out);
            nodes.mut(*w).in_edges.push_back({dir, role, from});
            ++graph_version;
            queue.push_back(WorkItem::edge(dir, role, from, *w));
          }
          add_label(*w, atom.a, mask);
          return ApplyResult::Changed;
        }
      const std::uint32_t z = create_successor(*y, dir, role, mask);
      add_label(z, atom.a, mask);
      return ApplyResult::Changed;
    }
    case ClauseAtomKind::AtMostAtom: {
      const auto y = node_of(atom.b, x, binding);
      if (!y) return ApplyResult::NothingNew;
      const CardRecord record{atom.role.inverse, atom.role.id.v, atom.flag, atom.filler, atom.a};
      if (has_record(nodes[*y].at_most, record)) return ApplyResult::NothingNew;
      HyperNode& yn = nodes.mut(*y);
      yn.at_most.push_back(record);
      ++graph_version;
      yn.card_deps |= mask;
      yn.shadow_card_deps |= mask;
      if (record.n == 1 && inverse_func_merge && !enforce_functional(*y, record)) return ApplyResult::Clash;
      return ApplyResult::Changed;
    }
    case ClauseAtomKind::AtLeastAtom: {
      // Over an inverse role the new nodes are predecessors, as for an existential.
      const auto v = node_of(atom.b, x, binding);
      if (!v || atom.a == 0) return ApplyResult::NothingNew;
      if (atom.a >= 2 && (!data_roles || (atom.role.id.v < data_roles->size() && (*data_roles)[atom.role.id.v])))
        values_counted_apart = true;
      const std::uint32_t r = find(*v);
      const CardRecord record{atom.role.inverse, atom.role.id.v, atom.flag, atom.filler, atom.a};
      if (successors(r, record.dir, record.role, record.qualified, record.concept_).size() >= record.n ||
          has_record(nodes[r].at_least, record))
        return ApplyResult::NothingNew;
      if (defer(r, atom, mask)) return ApplyResult::NothingNew;
      if (is_blocked(r)) {
        // Repeats are dropped where the list is read: a search per push grows with the square of it.
        if (blocked_waiting.empty() || blocked_waiting.back() != r) blocked_waiting.push_back(r);
        return ApplyResult::NothingNew;
      }
      if (node_limit != 0 && nodes.size() + record.n > node_limit) {
        count_bound_hit = true;
        return ApplyResult::NothingNew;
      }
      nodes.mut(r).at_least.push_back(record);
      std::vector<std::uint32_t> made;
      made.reserve(record.n);
      for (std::uint32_t i = 0; i < record.n; ++i) {
        const std::uint32_t z = create_successor(r, record.dir, record.role, mask);
        if (record.qualified != 0) add_label(z, record.concept_, mask);
        made.push_back(z);
      }
      make_apart(made);
      return ApplyResult::Changed;
    }
  }
  return ApplyResult::NothingNew;
}

bool HyperEngine::head_atom_holds(std::uint64_t clause_id, std::size_t position, std::uint32_t centre,
                                  const Binding& binding) {
  ++stats_.head_atoms_tested;
  const ClauseAtom& atom = clause(clause_id).head[position];
  auto node = node_of(atom.b, centre, binding);
  if (atom.atom_kind() == ClauseAtomKind::RoleAtom) return false;
  if (!node) return false;
  if (inverse_func_merge) node = find(*node);
  switch (atom.atom_kind()) {
    case ClauseAtomKind::ConceptAtom: return nodes[*node].has_label(atom.a);
    case ClauseAtomKind::ExistsAtom: {
      // A blocked node's successors are its blocker's.
      if (inverse_roles && is_blocked(*node)) return true;
      if (has_role_neighbour_with(*node, atom.role.inverse, atom.role.id.v, atom.a)) return true;
      // Without inverse roles a blocked node makes its own choices, but the
      // successor a chosen existential asks for is never made there: it holds
      // when the blocker has it. Left unheld, the same choice was offered
      // again at every level down to the depth cap.
      return !inverse_roles && is_blocked(*node) &&
             has_role_neighbour_with(last_blocker_, atom.role.inverse, atom.role.id.v, atom.a);
    }
    case ClauseAtomKind::AtMostAtom: {
      const CardRecord record{atom.role.inverse, atom.role.id.v, atom.flag, atom.filler, atom.a};
      // The count without the list first: it settles "at most n" without
      // an allocation, and an excess it finds is confirmed by the list.
      return has_record(nodes[*node].at_most, record) ||
             !more_successors_than(*node, record.dir, record.role, record.qualified, record.concept_, record.n) ||
             successors(*node, record.dir, record.role, record.qualified, record.concept_).size() <= record.n;
    }
    case ClauseAtomKind::AtLeastAtom: {
      // Counted as the application counts them; a disjunct that never held
      // would be offered again at every level.
      if (atom.a == 0) return true;
      if (inverse_roles && is_blocked(*node)) return true;
      auto enough = [&](std::uint32_t y) {
        return more_successors_than(y, atom.role.inverse, atom.role.id.v, atom.flag, atom.filler, atom.a - 1) &&
               successors(y, atom.role.inverse, atom.role.id.v, atom.flag, atom.filler).size() >= atom.a;
      };
      if (enough(*node)) return true;
      // As for an existential: a blocked node's successors are its blocker's.
      return !inverse_roles && is_blocked(*node) && enough(last_blocker_);
    }
    default: return false;
  }
}

}  // namespace kelmon
