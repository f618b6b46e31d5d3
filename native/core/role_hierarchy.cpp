/*
 * Builds role hierarchies from axioms. RoleHierarchyBuilder gathers sub-to-super edges and
 * symmetric marks, then build() closes them by breadth-first search into per-role super rows,
 * their transposes as sub rows, and reverse rows for roles reached through a symmetric super.
 * collect_inverse_role_map folds roles declared inverse into one representative per union-find
 * class, which build_role_hierarchy applies before adding edges. build_directed_role_hierarchy
 * instead keeps a role and its inverse as separate nodes and folds nothing. Both finish with
 * index_densely, which needs both tables complete.
 */
#include "core/role_hierarchy.h"

#include <algorithm>
#include <array>
#include <limits>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "common/invariant.h"
#include "common/overload.h"

namespace kelmon {

namespace {

constexpr const char* kRoleOutOfRange = "RoleHierarchy: role id out of range";

// Row r of the result lists every row that holds r, ascending.
RowTable<RoleId> transposed(const RowTable<RoleId>& rows, std::size_t n) {
  // Rows are walked in ascending i, so each output row comes out ascending without a sort; every
  // entry must be below n to index out.
  std::vector<std::vector<RoleId>> out(n);
  for (std::size_t i = 0; i < n; ++i)
    for (RoleId r : rows.at(i)) out[r.v].push_back(RoleId{static_cast<std::uint32_t>(i)});
  RowTable<RoleId> t(kRoleOutOfRange);
  for (const auto& row : out) t.push_row(row);
  t.shrink_to_fit();
  return t;
}

}  // namespace

// The linear scan keeps the list free of duplicates; the first kInline entries stay inline and
// later ones go to spill_.
void RoleEdgeList::add(RoleId sup) {
  for (std::size_t i = 0; i < size(); ++i)
    if ((*this)[i] == sup) return;
  if (inline_count_ < kInline) inline_[inline_count_++] = sup;
  else spill_.push_back(sup);
}

bool RoleHierarchy::has_reversed_sub_role(RoleId role) const {
  invariant(role.v < reversed_below.size(), kRoleOutOfRange);
  return reversed_below[role.v] != 0;
}

void RoleHierarchy::index_densely() {
  // 4096 roles make two rows tables of 2 MiB each; beyond that the binary
  // searches stay.
  constexpr std::size_t kMaxDense = 4096;
  const std::size_t n = supers.size();
  dense_n = 0;
  dense_supers.clear();
  dense_reverse_supers.clear();
  // dense_n stays 0 when there are no roles, more than kMaxDense, or the two tables differ in row
  // count.
  if (n == 0 || n > kMaxDense || reverse_supers.size() != n) return;
  // One bit row per role, each of ceil(n/64) words. For example, n = 100 gives 2 words, and role
  // 70 sets bit 6 of word 1.
  const std::size_t words = (n + 63) / 64;
  auto fill = [&](const RowTable<RoleId>& rows, std::vector<std::uint64_t>& bits) {
    bits.assign(n * words, 0);
    for (std::size_t i = 0; i < n; ++i)
      for (RoleId r : rows.at(i))
        if (r.v < n) bits[i * words + r.v / 64] |= std::uint64_t{1} << (r.v % 64);
  };
  fill(supers, dense_supers);
  fill(reverse_supers, dense_reverse_supers);
  dense_n = static_cast<std::uint32_t>(n);
}

bool RoleHierarchy::is_symmetric(RoleId role) const {
  invariant(role.v < symmetric.size(), kRoleOutOfRange);
  return (symmetric[role.v] & 1) != 0;
}

void RoleHierarchyBuilder::add_edge(RoleId sub, RoleId sup) {
  invariant(sub.v < edges.size(), kRoleOutOfRange);
  edges[sub.v].add(sup);
}

void RoleHierarchyBuilder::mark_symmetric(RoleId role) {
  invariant(role.v < symmetric.size(), kRoleOutOfRange);
  symmetric[role.v] = 1;
}

// The builder is rvalue-qualified so symmetric can be moved into the result.
RoleHierarchy RoleHierarchyBuilder::build() && {
  const std::size_t n = edges.size();
  invariant(n <= std::numeric_limits<std::uint32_t>::max(), "RoleHierarchyBuilder: too many roles");
  RoleHierarchy h;
  // visited is shared across all starts and cleared only for the roles reached, so each search
  // costs what it reaches rather than n.
  std::vector<std::uint8_t> visited(n, 0);
  std::vector<RoleId> queue;
  std::vector<RoleId> reached;
  for (std::size_t i = 0; i < n; ++i) {
    queue.assign(1, RoleId{static_cast<std::uint32_t>(i)});
    reached.clear();
    // The start is its own first entry, so every supers row includes the role itself. For example,
    // edges 0→1 and 1→2 give row 0 = {0,1,2}. Duplicates may be queued and are skipped when
    // popped.
    for (std::size_t head = 0; head < queue.size(); ++head) {
      RoleId b = queue[head];
      // add_edge checks only the sub side, so edge targets are checked here.
      invariant(b.v < n, kRoleOutOfRange);
      if (visited[b.v]) continue;
      visited[b.v] = 1;
      reached.push_back(b);
      const RoleEdgeList& out = edges[b.v];
      for (std::size_t k = 0; k < out.size(); ++k) queue.push_back(out[k]);
    }
    for (RoleId b : reached) visited[b.v] = 0;
    std::sort(reached.begin(), reached.end());
    h.supers.push_row(reached);
  }
  h.supers.shrink_to_fit();
  h.subs = transposed(h.supers, n);
  h.reversed_below.assign(n, 0);
  std::vector<RoleId> reversed;
  // Row i lists the roles u with i ⊑ u⁻. Through a symmetric super t, i ⊑ t ⊑ t⁻, and t ⊑ u gives
  // t⁻ ⊑ u⁻.
  for (std::size_t i = 0; i < n; ++i) {
    reversed.clear();
    for (RoleId t : h.supers.at(i))
      if (symmetric[t.v]) reversed.insert(reversed.end(), h.supers[t].begin(), h.supers[t].end());
    std::sort(reversed.begin(), reversed.end());
    reversed.erase(std::unique(reversed.begin(), reversed.end()), reversed.end());
    for (RoleId r : reversed) h.reversed_below[r.v] = 1;
    h.reverse_supers.push_row(reversed);
  }
  h.reverse_supers.shrink_to_fit();
  h.reverse_subs = transposed(h.reverse_supers, n);
  symmetric.shrink_to_fit();
  h.symmetric = std::move(symmetric);
  // This runs last because index_densely compares the sizes of both tables.
  h.index_densely();
  return h;
}

namespace {

// Signed roles as nodes: 2·id for the role, 2·id + 1 for its inverse.
std::uint64_t signed_node(Role r) { return 2 * std::uint64_t{r.id.v} + (r.inverse != 0 ? 1 : 0); }

// A sparse union-find over signed nodes: a node absent from the map is treated as its own root.
struct SignedRoleSets {
  tsl::robin_map<std::uint64_t, std::uint64_t> parent;
  std::uint64_t find(std::uint64_t x) {
    std::uint64_t root = x;
    // The loop follows parents until it reaches a node that is its own parent or has no entry.
    for (auto it = parent.find(root); it != parent.end() && it->second != root; it = parent.find(root))
      root = it->second;
    // Path halving is not needed for the few inverse axioms an ontology has.
    return root;
  }
  // The first root kept: roles met first stay the representatives.
  void unite(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t ra = find(a), rb = find(b);
    if (ra != rb) parent[rb] = ra;
  }
};

}  // namespace

InverseRoleMap collect_inverse_role_map(const std::vector<Axiom>& axioms) {
  // P = inv(Q) for every axiom; a role inverse to two roles makes those two
  // one role, so the roles fold by the classes of these equations.
  SignedRoleSets sets;
  // order keeps roles in first-met order, so representatives follow axiom order.
  std::vector<RoleId> order;
  tsl::robin_set<std::uint32_t> seen;
  auto meet = [&](Role r) {
    // emplace leaves existing entries alone, so a node met again keeps its parent.
    for (std::uint64_t n : {signed_node(r), signed_node(inverse_role(r))}) sets.parent.emplace(n, n);
    if (seen.insert(r.id.v).second) order.push_back(r.id);
  };
  for (const Axiom& axiom : axioms) {
    const InverseObjectProperties* p = std::get_if<InverseObjectProperties>(&axiom);
    // A role inverse to itself is symmetric, which the hierarchy carries.
    if (p == nullptr || p->first.id == p->second.id) continue;
    meet(p->first);
    meet(p->second);
    // P = Q⁻, and by inverting both sides P⁻ = Q.
    sets.unite(signed_node(p->first), signed_node(inverse_role(p->second)));
    sets.unite(signed_node(inverse_role(p->first)), signed_node(p->second));
  }
  InverseRoleMap map;
  tsl::robin_map<std::uint64_t, Role> rep_of_root;
  // Example: InverseObjectProperties(P,Q) and (Q,R) put P, Q⁻ and R in one class. P becomes the
  // representative, Q maps to P⁻ through its inverse's class, and R maps to P.
  for (RoleId id : order) {
    const Role named = Role::named(id);
    const std::uint64_t root = sets.find(signed_node(named));
    // A class holding a role and its inverse makes the role symmetric: no fold expresses that.
    if (root == sets.find(signed_node(inverse_role(named)))) continue;
    if (auto it = rep_of_root.find(root); it != rep_of_root.end()) {
      map.emplace(id.v, it->second);
    } else if (auto inv = rep_of_root.find(sets.find(signed_node(inverse_role(named)))); inv != rep_of_root.end()) {
      map.emplace(id.v, inverse_role(inv->second));
    } else {
      rep_of_root.emplace(root, named);
    }
  }
  return map;
}

// The map holds the fold of the named role only, so an inverse role takes the inverse of that
// fold. For example, with Q → P⁻, Q⁻ becomes P.
Role canonical_role_of(const InverseRoleMap& inverses, Role role) {
  auto it = inverses.find(role.id.v);
  if (it == inverses.end()) return role;
  return role.is_named() ? it->second : inverse_role(it->second);
}

// Rows hold plain ids and cannot say sub ⊑ sup⁻, so an edge is added only when both sides keep the
// same direction after folding.
RoleHierarchy build_role_hierarchy(const InternalOntology& ontology) {
  const std::size_t role_count = ontology.vocabulary.roles.size();
  invariant(role_count <= std::numeric_limits<std::uint32_t>::max(), "vocabulary role count fits in u32");
  RoleHierarchyBuilder builder(static_cast<std::uint32_t>(role_count));
  const InverseRoleMap inverses = collect_inverse_role_map(ontology.axioms);
  for (const Axiom& axiom : ontology.axioms) {
    std::visit(Overload{
                   [&](const SubObjectPropertyOf& a) {
                     const Single* single = std::get_if<Single>(&a.sub);
                     if (single == nullptr) return;  // chains give no edge
                     Role sub = single->role;
                     Role s = canonical_role_of(inverses, sub);
                     Role p = canonical_role_of(inverses, a.sup);
                     // Example: with Q → P⁻, SubObjectPropertyOf(Q, S) gives s = P⁻ and p = S, so
                     // no folded edge is added; the written Q ⊑ S edge is added below instead.
                     if (s.inverse == p.inverse) builder.add_edge(s.id, p.id);
                     // Keep the written edge too when folding moved only the sub-role.
                     if (sub.inverse == a.sup.inverse && s != sub) builder.add_edge(sub.id, a.sup.id);
                   },
                   [&](const EquivalentObjectProperties& a) {
                     std::vector<Role> canonical;
                     canonical.reserve(a.roles.size());
                     for (Role r : a.roles) canonical.push_back(canonical_role_of(inverses, r));
                     for (Role x : canonical)
                       for (Role y : canonical)
                         if (x.inverse == y.inverse && x != y) builder.add_edge(x.id, y.id);
                   },
                   [&](const InverseObjectProperties& a) {
                     // Self-inverse axioms are skipped by the fold and recorded here as symmetry.
                     if (a.first == a.second) builder.mark_symmetric(a.first.id);
                   },
                   [&](const SymmetricRole& a) { builder.mark_symmetric(a.role.id); },
                   [](const auto&) {},
               },
               axiom);
  }
  return std::move(builder).build();
}

// Works on 2n signed nodes so inverse inclusions stay exact. Each role gets one search from its
// named node, giving named u with r ⊑ u, and one from its inverse node, giving named u with r⁻ ⊑
// u.
RoleHierarchy build_directed_role_hierarchy(const InternalOntology& ontology) {
  const std::size_t n = ontology.vocabulary.roles.size();
  // The strict bound keeps node 2·id + 1 within u32.
  invariant(n < std::numeric_limits<std::uint32_t>::max() / 2, "vocabulary role count fits in u32");
  // Node 2·id is the role, 2·id + 1 its inverse; every inclusion also holds between the inverses.
  std::vector<std::vector<std::uint32_t>> out(2 * n);
  auto node = [&](Role r) {
    invariant(r.id.v < n, kRoleOutOfRange);
    return 2 * r.id.v + (r.inverse != 0 ? 1u : 0u);
  };
  auto include = [&](Role sub, Role sup) {
    out[node(sub)].push_back(node(sup));
    out[node(inverse_role(sub))].push_back(node(inverse_role(sup)));
  };
  for (const Axiom& axiom : ontology.axioms) {
    std::visit(Overload{
                   [&](const SubObjectPropertyOf& a) {
                     if (const Single* single = std::get_if<Single>(&a.sub)) include(single->role, a.sup);
                   },
                   [&](const EquivalentObjectProperties& a) {
                     for (Role x : a.roles)
                       for (Role y : a.roles)
                         if (x != y) include(x, y);
                   },
                   [&](const InverseObjectProperties& a) {
                     // These two inclusions express P ≡ Q⁻; include also adds the mirrored edges
                     // P⁻ ⊑ Q and Q ⊑ P⁻.
                     include(a.first, inverse_role(a.second));
                     include(inverse_role(a.second), a.first);
                   },
                   [&](const SymmetricRole& a) { include(a.role, inverse_role(a.role)); },
                   [](const auto&) {},
               },
               axiom);
  }
  RoleHierarchy h;
  h.symmetric.assign(n, 0);
  h.reversed_below.assign(n, 0);
  std::vector<std::uint8_t> visited(2 * n, 0);
  std::vector<std::uint32_t> queue;
  std::array<std::vector<RoleId>, 2> rows;  // named and inverse start
  for (std::uint32_t i = 0; i < n; ++i) {
    for (std::uint32_t flip = 0; flip < 2; ++flip) {
      queue.assign(1, 2 * i + flip);
      // Nodes are marked when pushed, unlike build(), so each node enters the queue once.
      visited[2 * i + flip] = 1;
      for (std::size_t head = 0; head < queue.size(); ++head)
        for (std::uint32_t next : out[queue[head]])
          if (!visited[next]) visited[next] = 1, queue.push_back(next);
      std::vector<RoleId>& row = rows[flip];
      row.clear();
      for (std::uint32_t v : queue) {
        visited[v] = 0;
        // Only even (named) nodes enter a row; reached inverse nodes only carry the search on. For
        // example, R ⊑ S⁻ puts S in R's reverse_supers row but not in its supers row.
        if (v % 2 == 0) row.push_back(RoleId{v / 2});
      }
      std::sort(row.begin(), row.end());
    }
    h.supers.push_row(rows[0]);
    h.reverse_supers.push_row(rows[1]);
    for (RoleId r : rows[1]) h.reversed_below[r.v] = 1;
    // The role is symmetric when its inverse node reaches the role itself. SymmetricRole(r) adds
    // both r ⊑ r⁻ and r⁻ ⊑ r.
    h.symmetric[i] = std::binary_search(rows[1].begin(), rows[1].end(), RoleId{i}) ? 1 : 0;
  }
  h.supers.shrink_to_fit();
  h.reverse_supers.shrink_to_fit();
  h.subs = transposed(h.supers, n);
  h.reverse_subs = transposed(h.reverse_supers, n);
  // Both tables now have n rows, which index_densely requires.
  h.index_densely();
  return h;
}

}  // namespace kelmon
