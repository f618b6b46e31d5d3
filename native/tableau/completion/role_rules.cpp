// Rules that act along a node's edges: universal restrictions, absorbed
// universal records, role chains, local reflexivity and role disjointness.
#include <algorithm>
#include <map>
#include <optional>

#include <tsl/robin_map.h>

#include "common/packed_pair.h"
#include "tableau/completion/internal/pending.h"
#include "tableau/completion/rules.h"

namespace kelmon::completion {

using internal::PendingLabel;

std::vector<NeighbourEntry> neighbours_over_role(const TableauContext& ctx, NodeId x, Role r) {
  std::vector<NeighbourEntry> out;
  const GraphNode& n = ctx.node(x);
  for (std::size_t i = 0; i < n.edges.size(); ++i) {
    if (ctx.role_matches(0, n.edges[i].role, r.inverse, r.id)) out.push_back({n.edges[i].node, n.edge_deps[i], 0, n.edges[i].role});
  }
  for (std::size_t i = 0; i < n.in_edges.size(); ++i) {
    if (ctx.role_matches(1, n.in_edges[i].role, r.inverse, r.id))
      out.push_back({n.in_edges[i].node, n.in_edge_deps[i], 1, n.in_edges[i].role});
  }
  return out;
}

bool loop_role_matches(const TableauContext& ctx, const std::vector<RoleId>& loop_roles, Role r) {
  // A loop is an edge in both directions at once.
  for (RoleId l : loop_roles) {
    if (ctx.role_matches(0, l, r.inverse, r.id) || ctx.role_matches(1, l, r.inverse, r.id)) return true;
  }
  return false;
}

namespace {

// For a universal over r with `filler` that holds at x by `deps`: ∀t.filler
// across each edge of x over a transitive t ⊑ r. The concept is made in the
// test's pool when first needed.
void push_transitive_alls(TableauContext& ctx, NodeId x, Role r, ConceptId filler, const DepSet& deps,
                          std::vector<PendingLabel>& pending) {
  for (const Role t : ctx.transitive_roles()) {
    if (!ctx.role_matches(t.inverse, t.id, r.inverse, r.id)) continue;
    std::optional<ConceptId> all;
    for_each_neighbour(ctx, x, t, [&](NodeId y, const DepSet& edge_deps) {
      if (!all) all = ctx.pool->intern(All{filler, t});
      pending.push_back({y, *all, DepSet::union_of(deps, edge_deps)});
    });
  }
}

}  // namespace

bool apply_all_rule(TableauContext& ctx, NodeId x) {
  const GraphNode& n = ctx.node(x);
  const bool transitive = !ctx.transitive_roles().empty();
  std::vector<PendingLabel> pending;
  for (std::size_t i = 0; i < n.labels.size(); ++i) {
    const All* found = std::get_if<All>(&ctx.concept_of(n.labels[i]));
    if (!found) continue;
    // Copied: making a concept may move the pool's storage.
    const All a = *found;
    for_each_neighbour(ctx, x, a.role, [&](NodeId y, const DepSet& edge_deps) {
      pending.push_back({y, a.filler, DepSet::union_of(n.label_deps[i], edge_deps)});
    });
    if (transitive) push_transitive_alls(ctx, x, a.role, a.filler, n.label_deps[i], pending);
  }
  return internal::apply_labels(ctx, pending);
}

namespace {

// The unguarded records reached from each edge of x in edge order, from the
// first edge past x's record marks: through the edge role's super-roles in
// the edge's direction, through the roles its inverse lies below in the other.
void collect_global_records(const TableauContext& ctx, NodeId x, std::vector<PendingLabel>& pending) {
  const GlobalRecordIndex& index = ctx.global_record_index();
  if (index.by_role.empty()) return;
  const auto& records = ctx.absorbed->global_all_records;
  const GraphNode& n = ctx.node(x);
  auto take = [&](std::uint32_t flag, RoleId role, NodeId y, const DepSet& deps) {
    auto it = index.by_role.find(pack_pair(flag, role.v));
    if (it == index.by_role.end()) return;
    for (std::uint32_t i : it->second) pending.push_back({y, records[i].filler, deps});
  };
  auto visit = [&](std::uint32_t direction, const std::vector<Edge>& edges, const std::vector<DepSet>& deps,
                   std::size_t first) {
    for (std::size_t k = first; k < edges.size(); ++k) {
      const RoleId s = edges[k].role;
      if (ctx.role_hierarchy) {
        for (RoleId sup : ctx.role_hierarchy->super_roles(s)) take(direction, sup, edges[k].node, deps[k]);
      } else {
        take(direction, s, edges[k].node, deps[k]);
      }
      if (auto inv = index.reverse_supers.find(s.v); inv != index.reverse_supers.end()) {
        for (RoleId r : inv->second) take(1 - direction, r, edges[k].node, deps[k]);
      }
    }
  };
  visit(0, n.edges, n.edge_deps, n.records_out);
  visit(1, n.in_edges, n.in_edge_deps, n.records_in);
}

}  // namespace

bool apply_absorbed_all_rule(TableauContext& ctx, NodeId x) {
  const AbsorbedTbox* tbox = ctx.absorbed;
  if (!tbox || tbox->all_records.empty()) return false;
  const GraphNode& n = ctx.node(x);
  if (n.edges.empty() && n.in_edges.empty()) return false;
  std::vector<std::pair<ClassId, DepSet>> atoms;
  for (std::size_t i = 0; i < n.labels.size(); ++i) {
    if (const Atomic* a = std::get_if<Atomic>(&ctx.concept_of(n.labels[i]))) atoms.emplace_back(a->cls, n.label_deps[i]);
  }
  std::vector<PendingLabel> pending;
  // What an unguarded record adds along an edge depends on the edge alone:
  // edges it has been applied along are not read again. A neighbour's new
  // label makes this node dirty, and a clique member has an edge to every
  // member.
  const auto out_count = static_cast<std::uint32_t>(n.edges.size());
  const auto in_count = static_cast<std::uint32_t>(n.in_edges.size());
  bool marks = false;
  // A guarded record is a universal that holds at x alone, so it travels along
  // transitive sub-roles as a label does. An unguarded one holds at every
  // node, and with it every ∀t.filler for t below its role: nothing to carry.
  const bool transitive = !ctx.transitive_roles().empty();
  auto push_record = [&](const RoleRule& record, const DepSet* guard_deps) {
    for_each_neighbour(ctx, x, record.role, [&](NodeId y, const DepSet& edge_deps) {
      pending.push_back({y, record.filler, guard_deps ? DepSet::union_of(*guard_deps, edge_deps) : edge_deps});
    });
    if (guard_deps && transitive) push_transitive_alls(ctx, x, record.role, record.filler, *guard_deps, pending);
  };
  if (!tbox->all_index.empty() || !tbox->global_all_records.empty()) {
    collect_global_records(ctx, x, pending);
    marks = true;
    for (const auto& [cls, deps] : atoms) {
      if (auto it = tbox->all_index.find(cls); it != tbox->all_index.end()) {
        for (const RoleRule& record : it->second) push_record(record, &deps);
      }
    }
  } else {
    for (const RoleRule& record : tbox->all_records) {
      if (record.kind == RoleRule::kUnguarded) {
        push_record(record, nullptr);
        continue;
      }
      auto it = std::find_if(atoms.begin(), atoms.end(), [&](const auto& a) { return a.first == record.key; });
      if (it != atoms.end()) push_record(record, &it->second);
    }
  }
  const bool changed = internal::apply_labels(ctx, pending);
  if (marks) ctx.set_record_marks(x, out_count, in_count);
  return changed;
}

namespace {

// One edge at the middle node of a chain, seen from there.
struct ChainLink {
  NodeId far;  // the other end's representative
  const DepSet* deps;
  bool fresh;  // not yet joined by the rule
};

// The links of y over role r (y r far), through sub-roles and inverses as
// neighbours_over_role reads them.
void links_over_role(const TableauContext& ctx, NodeId y, Role r, std::vector<ChainLink>& out) {
  out.clear();
  const GraphNode& n = ctx.node(y);
  for (std::size_t i = 0; i < n.edges.size(); ++i) {
    if (ctx.role_matches(0, n.edges[i].role, r.inverse, r.id))
      out.push_back({ctx.representative(n.edges[i].node), &n.edge_deps[i], i >= n.chain_out});
  }
  for (std::size_t i = 0; i < n.in_edges.size(); ++i) {
    if (ctx.role_matches(1, n.in_edges[i].role, r.inverse, r.id))
      out.push_back({ctx.representative(n.in_edges[i].node), &n.in_edge_deps[i], i >= n.chain_in});
  }
}

// A node's edges as (role, far end's representative), out-edges and
// in-edges apart.
struct EdgeKeys {
  PackedPairSet out;
  PackedPairSet in;
};

}  // namespace

namespace {

// A clique's members as seen from one of them, n: n itself and its
// neighbours over the role that name the same leader, each with the edge
// that joins it to n (none for n itself).
struct Member {
  NodeId node;
  const DepSet* deps;
};

// Stamps a node's neighbours over a role, for set tests in O(1).
struct Stamps {
  std::vector<std::uint32_t> seen;
  std::uint32_t now = 0;
  void next(std::size_t size) {
    if (seen.size() < size) seen.resize(size, 0);
    if (++now == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      now = 1;
    }
  }
  bool mark(NodeId k) {
    if (seen[k] == now) return false;
    seen[k] = now;
    return true;
  }
  bool has(NodeId k) const { return seen[k] == now; }
};

// Calls f(far's representative, deps, loop) for every edge of n over role r,
// through sub-roles and both directions (r is symmetric).
template <typename F>
void for_each_symmetric_link(const TableauContext& ctx, NodeId n, RoleId r, F&& f) {
  const GraphNode& g = ctx.node(n);
  for (std::size_t i = 0; i < g.edges.size(); ++i)
    if (ctx.role_matches(0, g.edges[i].role, 0, r)) f(ctx.representative(g.edges[i].node), g.edge_deps[i]);
  for (std::size_t i = 0; i < g.in_edges.size(); ++i)
    if (ctx.role_matches(1, g.in_edges[i].role, 0, r)) f(ctx.representative(g.in_edges[i].node), g.in_edge_deps[i]);
}

void clique_members(const TableauContext& ctx, NodeId n, RoleId r, NodeId leader, Stamps& stamps,
                    std::vector<Member>& out) {
  out.clear();
  out.push_back({n, nullptr});
  if (leader == kNoClique) return;
  stamps.next(ctx.graph.size());
  stamps.mark(n);
  for_each_symmetric_link(ctx, n, r, [&](NodeId z, const DepSet& deps) {
    if (stamps.mark(z) && ctx.clique_leader(z, r) == leader) out.push_back({z, &deps});
  });
}

DepSet deps_of(const Member& m) { return m.deps ? *m.deps : DepSet{}; }

// The edge y–f over the symmetric transitive role r (or a sub-role) links
// the cliques of y and f: every member of one gets an edge to every member
// of the other, and a node that was in no clique its loop. The closure is
// then these cliques, and a node that joins one costs the size of the
// clique, where joining edges two by two costs its square at every member.
// The smaller clique takes the larger one's leader. Returns whether an edge
// was added.
bool join_cliques(TableauContext& ctx, RoleId r, NodeId y, NodeId f, const DepSet& link) {
  thread_local Stamps stamps;
  thread_local std::vector<Member> big, small;
  NodeId ly = ctx.clique_leader(y, r), lf = ctx.clique_leader(f, r);
  if (ly != kNoClique && ly == lf) return false;
  clique_members(ctx, y, r, ly, stamps, big);
  clique_members(ctx, f, r, lf, stamps, small);
  if (big.size() < small.size()) {
    std::swap(big, small);
    std::swap(y, f);
    std::swap(ly, lf);
  }
  ctx.spend_chain_pairs(big.size() * small.size());
  const NodeId leader = ly != kNoClique ? ly : y;
  // Copied first: the members' deps point into edge lists that grow below.
  std::vector<std::pair<NodeId, DepSet>> a, b;
  for (const Member& m : big) a.emplace_back(m.node, DepSet::union_of(deps_of(m), link));
  for (const Member& m : small) b.emplace_back(m.node, deps_of(m));
  bool added = false;
  // A node in no clique before reaches itself through the other end.
  if (ly == kNoClique) {
    stamps.next(ctx.graph.size());
    for_each_symmetric_link(ctx, y, r, [&](NodeId z, const DepSet&) { stamps.mark(z); });
    if (!stamps.has(y)) ctx.add_edge(y, r, y, link), added = true;
  }
  for (const auto& [x, xdeps] : b) {
    stamps.next(ctx.graph.size());
    for_each_symmetric_link(ctx, x, r, [&](NodeId z, const DepSet&) { stamps.mark(z); });
    // x reaches each member of the other clique through f and y.
    const DepSet to_y = DepSet::union_of(xdeps, link);
    if (lf == kNoClique && !stamps.has(x)) ctx.add_edge(x, r, x, to_y), added = true;
    for (const auto& [z, zdeps] : a) {
      if (stamps.has(z)) continue;
      ctx.add_edge(x, r, z, DepSet::union_of(xdeps, zdeps));
      added = true;
    }
  }
  if (ly == kNoClique) ctx.set_clique_leader(y, r, leader);
  for (const auto& [x, xdeps] : b) ctx.set_clique_leader(x, r, leader);
  return added;
}

// The fresh edges of y over each clique role, each joining two cliques.
bool join_fresh_cliques(TableauContext& ctx, NodeId y) {
  bool added = false;
  for (RoleId r : ctx.clique_roles()) {
    // By position: joins add edges at y as they go, and those link y to
    // its own clique only.
    const std::size_t out_end = ctx.node(y).edges.size(), in_end = ctx.node(y).in_edges.size();
    for (std::size_t i = ctx.node(y).chain_out; i < out_end; ++i) {
      const GraphNode& n = ctx.node(y);
      if (!ctx.role_matches(0, n.edges[i].role, 0, r)) continue;
      const NodeId f = ctx.representative(n.edges[i].node);
      if (f == y) continue;
      const DepSet link = n.edge_deps[i];
      added |= join_cliques(ctx, r, y, f, link);
    }
    for (std::size_t i = ctx.node(y).chain_in; i < in_end; ++i) {
      const GraphNode& n = ctx.node(y);
      if (!ctx.role_matches(1, n.in_edges[i].role, 0, r)) continue;
      const NodeId f = ctx.representative(n.in_edges[i].node);
      if (f == y) continue;
      const DepSet link = n.in_edge_deps[i];
      added |= join_cliques(ctx, r, y, f, link);
    }
  }
  return added;
}

bool is_clique_chain(const TableauContext& ctx, const RoleChain& c) {
  if (c.implied.inverse != 0 || c.first != c.implied || c.second != c.implied) return false;
  const auto& roles = ctx.clique_roles();
  return std::find(roles.begin(), roles.end(), c.implied.id) != roles.end();
}

}  // namespace

// Semi-naive: a chain instance x r y s z is joined at its middle y, once one
// of its two edges is new there. A new edge makes both its ends dirty, so
// each instance is joined when the later of its edges arrives, whichever
// nodes are blocked. Rescanning every instance at every neighbour of every
// changed edge was cubic per change where transitive roles join many nodes.
bool apply_role_chain_rule(TableauContext& ctx, NodeId y) {
  if (ctx.deadline_passed()) return false;
  if (ctx.role_chains.empty()) return false;
  if (ctx.node(y).edges.size() == ctx.node(y).chain_out && ctx.node(y).in_edges.size() == ctx.node(y).chain_in)
    return false;
  // Cliques first: the edges they add at y are fresh to the other chains below.
  const bool joined = join_fresh_cliques(ctx, y);
  if (ctx.budget_spent()) return joined;
  const GraphNode& n = ctx.node(y);
  const auto out_count = static_cast<std::uint32_t>(n.edges.size());
  const auto in_count = static_cast<std::uint32_t>(n.in_edges.size());
  // Keyed by the implied edge as stored (from, role, to): different paths give one edge.
  std::map<std::tuple<NodeId, std::uint32_t, NodeId>, DepSet> collected;
  // The edge sets of the ends held still, read once per rule call.
  tsl::robin_map<NodeId, EdgeKeys> keys;
  const auto keys_of = [&](NodeId a) -> const EdgeKeys& {
    auto [it, inserted] = keys.try_emplace(a);
    if (inserted) {
      const GraphNode& m = ctx.node(a);
      for (const Edge& e : m.edges) it.value().out.insert(pack_pair(e.role.v, ctx.representative(e.node)));
      for (const Edge& e : m.in_edges) it.value().in.insert(pack_pair(e.role.v, ctx.representative(e.node)));
    }
    return it->second;
  };
  std::vector<ChainLink> firsts, seconds;
  // Joins the fixed link with every link of `others` (the fresh ones too when
  // `with_fresh`); `fixed_first` tells which side of the chain it stands on.
  const auto join_all = [&](const RoleChain& chain, const ChainLink& fixed, bool fixed_first,
                            const std::vector<ChainLink>& others, bool with_fresh) {
    const Role t = chain.implied;
    // x t z is stored from x when t is named, from z when inverse. The fixed
    // end's set says whether it is there: its out-edges when it is `from`.
    const bool fixed_is_from = fixed_first == (t.inverse == 0);
    const EdgeKeys& fixed_keys = keys_of(fixed.far);
    const PackedPairSet& present = fixed_is_from ? fixed_keys.out : fixed_keys.in;
    for (const ChainLink& other : others) {
      if (!with_fresh && other.fresh) continue;
      ctx.spend_chain_pairs(1);
      if (present.contains(pack_pair(t.id.v, other.far))) continue;
      const NodeId from = fixed_is_from ? fixed.far : other.far;
      const NodeId to = fixed_is_from ? other.far : fixed.far;
      collected[{from, t.id.v, to}].join(DepSet::union_of(*fixed.deps, *other.deps));
    }
  };
  for (const RoleChain& chain : ctx.role_chains) {
    if (is_clique_chain(ctx, chain)) continue;
    links_over_role(ctx, y, inverse_role(chain.first), firsts);  // x first y
    if (firsts.empty()) continue;
    links_over_role(ctx, y, chain.second, seconds);  // y second z
    if (seconds.empty()) continue;
    // A new first link with every second link; a new second link with the
    // old first links (the pairs of two new links were joined just before).
    for (const ChainLink& f : firsts) {
      if (!f.fresh) continue;
      if (ctx.deadline_passed() || ctx.budget_spent()) return joined;
      join_all(chain, f, true, seconds, true);
    }
    for (const ChainLink& s : seconds) {
      if (!s.fresh) continue;
      if (ctx.deadline_passed() || ctx.budget_spent()) return joined;
      join_all(chain, s, false, firsts, false);
    }
  }
  ctx.set_chain_marks(y, out_count, in_count);
  for (const auto& [key, deps] : collected) {
    const auto [from, role, to] = key;
    ctx.add_edge(from, RoleId{role}, to, deps);
  }
  return joined || !collected.empty();
}

bool apply_self_rule(TableauContext& ctx, NodeId x) {
  if (ctx.is_blocked(x)) return false;
  const GraphNode& n = ctx.node(x);
  std::vector<std::pair<Role, DepSet>> selfs, negated;
  for (std::size_t i = 0; i < n.labels.size(); ++i) {
    const Concept& c = ctx.concept_of(n.labels[i]);
    if (const Self* s = std::get_if<Self>(&c)) selfs.emplace_back(s->role, n.label_deps[i]);
    if (const Not* neg = std::get_if<Not>(&c)) {
      if (const Self* s = std::get_if<Self>(&ctx.concept_of(neg->operand))) negated.emplace_back(s->role, n.label_deps[i]);
    }
  }
  if (selfs.empty() && negated.empty()) return false;
  std::vector<RoleId> loops;
  std::vector<DepSet> loop_deps;
  for (std::size_t k = 0; k < n.edges.size(); ++k) {
    if (n.edges[k].node != x) continue;
    loops.push_back(n.edges[k].role);
    loop_deps.push_back(n.edge_deps[k]);
  }
  bool changed = false;
  for (const auto& [role, deps] : negated) {
    // The clash rests on the loops that match as much as on the negation.
    DepSet why = deps;
    bool hit = false;
    for (std::size_t k = 0; k < loops.size(); ++k) {
      if (!loop_role_matches(ctx, {loops[k]}, role)) continue;
      why.join(loop_deps[k]);
      hit = true;
    }
    if (hit) changed |= internal::add_bottom(ctx, x, why);
  }
  for (const auto& [role, deps] : selfs) {
    if (!loop_role_matches(ctx, loops, role)) {
      ctx.add_edge(x, role.id, x, deps);
      changed = true;
    }
  }
  return changed;
}

bool apply_role_disjointness_rule(TableauContext& ctx, NodeId x) {
  if (ctx.is_blocked(x)) return false;
  if (ctx.asymmetric_roles.empty() && ctx.disjoint_role_pairs.empty()) return false;
  const auto bottom = ctx.pool->bottom_id();
  if (!bottom || ctx.node(x).has_label(*bottom)) return false;
  // Every neighbour over a role, through sub-roles and inverses as the other rules see them.
  auto targets = [&](Role r) {
    std::vector<NeighbourEntry> out = neighbours_over_role(ctx, x, r);
    std::sort(out.begin(), out.end(), [](const NeighbourEntry& a, const NeighbourEntry& b) { return a.node < b.node; });
    return out;
  };
  // The clash rests on the edges that join x to a shared neighbour over both
  // roles, not on every open choice: charging it to every choice would stop
  // backjumping from passing the choices that played no part.
  auto meet = [](const std::vector<NeighbourEntry>& p, const std::vector<NeighbourEntry>& q) -> std::optional<DepSet> {
    std::size_t i = 0, j = 0;
    while (i < p.size() && j < q.size()) {
      if (p[i].node < q[j].node) {
        ++i;
      } else if (q[j].node < p[i].node) {
        ++j;
      } else {
        const NodeId y = p[i].node;
        DepSet why;
        for (; i < p.size() && p[i].node == y; ++i) why.join(p[i].deps);
        for (; j < q.size() && q[j].node == y; ++j) why.join(q[j].deps);
        return why;
      }
    }
    return std::nullopt;
  };
  std::optional<DepSet> why;
  // An asymmetric role met both ways, a loop included.
  for (std::size_t i = 0; !why && i < ctx.asymmetric_roles.size(); ++i) {
    const RoleId a = ctx.asymmetric_roles[i];
    why = meet(targets(Role::named(a)), targets(Role::inverse_of(a)));
  }
  for (std::size_t i = 0; !why && i < ctx.disjoint_role_pairs.size(); ++i) {
    const auto [p, q] = ctx.disjoint_role_pairs[i];
    why = meet(targets(p), targets(q));
  }
  if (!why) return false;
  return ctx.add_label(x, *bottom, *why);
}

}  // namespace kelmon::completion
