/*
 * Turns role equalities that only a combination of told axioms implies into explicit axioms.
 * Single-role inclusions, equivalences, inverse and symmetry axioms become edges between
 * signed-role nodes, each with a mirrored edge between the inverses. The strong components of that
 * graph are the classes of equal roles. Each class of two or more nodes, together with its mirror,
 * is written out once against its lowest node, skipping axioms already told in that form. Told
 * inverse axioms inside self-inverse classes are then rewritten, and the new axioms are appended.
 */
#include "core/convert/role_classes.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <tsl/robin_set.h>

#include "common/overload.h"
#include "common/strong_components.h"

namespace kelmon {

namespace {

// Signed roles as nodes: 2·id for the role, 2·id + 1 for its inverse, so
// flipping a node is `node ^ 1`.
std::uint32_t node_of(Role r) { return 2 * r.id.v + (r.inverse != 0 ? 1u : 0u); }
Role role_of(std::uint32_t node) { return Role{node & 1u, RoleId{node / 2}}; }

// The smaller value goes in the high half, so (3, 5) and (5, 3) give the same key.
std::uint64_t unordered_pair(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t{a} << 32) | b;
}

}  // namespace

void make_role_classes_explicit(InternalOntology& onto) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
  std::uint32_t max_id = 0;
  // sub ⊑ sup implies sub⁻ ⊑ sup⁻. The mirror edge keeps the mirror of every class a class too.
  auto include = [&](Role sub, Role sup) {
    edges.emplace_back(node_of(sub), node_of(sup));
    edges.emplace_back(node_of(sub) ^ 1u, node_of(sup) ^ 1u);
    max_id = std::max({max_id, sub.id.v, sup.id.v});
  };
  tsl::robin_set<std::uint64_t> told_equal, told_inverse;
  tsl::robin_set<std::uint32_t> told_symmetric;
  for (const Axiom& axiom : onto.axioms) {
    std::visit(Overload{
                   [&](const SubObjectPropertyOf& a) {
                     if (const Single* single = std::get_if<Single>(&a.sub)) include(single->role, a.sup);
                   },
                   [&](const EquivalentObjectProperties& a) {
                     // A ring gives the same cycle as every ordered pair.
                     for (std::size_t i = 0; i < a.roles.size(); ++i)
                       include(a.roles[i], a.roles[(i + 1) % a.roles.size()]);
                     if (a.roles.size() == 2 && a.roles[0].inverse == a.roles[1].inverse)
                       told_equal.insert(unordered_pair(a.roles[0].id.v, a.roles[1].id.v));
                   },
                   [&](const InverseObjectProperties& a) {
                     // p inverse of q gives p ⊑ q⁻ and q⁻ ⊑ p, which puts p and q⁻ in one class.
                     include(a.first, inverse_role(a.second));
                     include(inverse_role(a.second), a.first);
                     if (a.first.inverse == a.second.inverse)
                       told_inverse.insert(unordered_pair(a.first.id.v, a.second.id.v));
                   },
                   [&](const SymmetricRole& a) {
                     // p ⊑ p⁻, together with its mirror p⁻ ⊑ p, puts both signs of p in one class.
                     include(a.role, inverse_role(a.role));
                     told_symmetric.insert(a.role.id.v);
                   },
                   [](const auto&) {},
               },
               axiom);
  }
  if (edges.empty()) return;

  // This covers both signs of every id up to max_id. Ids that appear in no axiom stay isolated as
  // one-node classes, which the loop below skips.
  const std::uint32_t nodes = 2 * (max_id + 1);
  std::vector<std::vector<std::uint32_t>> out(nodes);
  for (auto [from, to] : edges) out[from].push_back(to);
  edges = {};
  std::uint32_t comp_count = 0;
  const std::vector<std::uint32_t> comp = strong_components(
      nodes, [&](std::uint32_t v) { return std::span<const std::uint32_t>(out[v]); }, comp_count);
  out = {};
  std::vector<std::vector<std::uint32_t>> members(comp_count);
  for (std::uint32_t v = 0; v < nodes; ++v) members[comp[v]].push_back(v);  // ascending within each
  // A class holding a role and its inverse is its own mirror.
  std::vector<std::uint8_t> symmetric(comp_count, 0);
  for (std::uint32_t v = 0; v < nodes; v += 2)
    if (comp[v] == comp[v + 1]) symmetric[comp[v]] = 1;

  std::vector<Axiom> added;
  std::vector<std::uint8_t> done(comp_count, 0);
  for (std::uint32_t c = 0; c < comp_count; ++c) {
    const std::vector<std::uint32_t>& m = members[c];
    if (done[c] || m.size() < 2) continue;
    done[c] = 1;
    // Flipping every node of a class gives its mirror class. For a self-inverse class that mirror
    // is c itself.
    done[comp[m.front() ^ 1u]] = 1;  // the mirror class says the same
    // This is the lowest node, which may be an inverse. The axioms written below always name its
    // plain role.
    const Role first = role_of(m.front());
    const Role first_named = Role::named(first.id);
    if (symmetric[c]) {
      for (std::uint32_t v : m) {
        if ((v & 1u) != 0) continue;  // each role once, by its named node
        const RoleId id{v / 2};
        if (!told_symmetric.contains(id.v)) added.push_back(SymmetricRole{Role::named(id)});
        if (id != first.id && !told_equal.contains(unordered_pair(first.id.v, id.v)))
          added.push_back(EquivalentObjectProperties{{first_named, Role::named(id)}});
      }
      continue;
    }
    for (std::uint32_t v : m) {
      const Role r = role_of(v);
      // In a class that is not self-inverse, no other node shares first's id, so this skips only
      // first.
      if (r.id == first.id) continue;
      const std::uint64_t pair = unordered_pair(first.id.v, r.id.v);
      // Same sign as first means equal, and the other sign means inverse. The class {p, q⁻} yields
      // InverseObjectProperties(p, q), and the class {p⁻, q⁻} yields p ≡ q.
      if (r.inverse == first.inverse) {
        if (!told_equal.contains(pair)) added.push_back(EquivalentObjectProperties{{first_named, Role::named(r.id)}});
      } else if (!told_inverse.contains(pair)) {
        added.push_back(InverseObjectProperties{first_named, Role::named(r.id)});
      }
    }
  }

  // Inside a class that is its own inverse, "inverse of" says "equal to":
  // folding such a pair would otherwise tie a role to its own inverse.
  for (Axiom& axiom : onto.axioms) {
    const InverseObjectProperties* p = std::get_if<InverseObjectProperties>(&axiom);
    // Only told axioms are rewritten, since the added ones are appended afterwards.
    // node_of(p->first) is in range because its id counted toward max_id.
    if (p == nullptr || !symmetric[comp[node_of(p->first)]]) continue;
    const Role a = Role::named(p->first.id), b = Role::named(p->second.id);
    // Inverse(p, p) states that p is symmetric.
    if (a == b) axiom = SymmetricRole{a};
    else axiom = EquivalentObjectProperties{{a, b}};
  }
  for (Axiom& a : added) onto.axioms.push_back(std::move(a));
}

}  // namespace kelmon
