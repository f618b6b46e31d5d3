// Which individuals a model links: the parts of its graph that no edge,
// merge or blocked copy joins, told apart by the individuals they hold.
#include <numeric>

#include "tableau/hyper/hyper.h"

namespace kelmon {

namespace {

constexpr std::uint32_t kNoPart = ~std::uint32_t{0};

struct Parts {
  std::vector<std::uint32_t> up;
  explicit Parts(std::size_t n) : up(n) { std::iota(up.begin(), up.end(), 0u); }
  std::uint32_t root(std::uint32_t x) {
    while (up[x] != x) x = up[x] = up[up[x]];
    return x;
  }
  void join(std::uint32_t a, std::uint32_t b) { up[root(a)] = root(b); }
};

}  // namespace

std::vector<std::uint32_t> HyperEngine::individuals_named() const {
  std::vector<std::uint32_t> out;
  if (!nominal_range.enabled || nominal_range.count == 0) return out;
  const std::uint64_t end = std::uint64_t{nominal_range.first} + nominal_range.count;
  for (std::uint64_t i = 0; i < nodes.size(); ++i) {
    if (parent_of[i] != i) continue;
    const auto& labels = nodes[i].labels;
    for (auto it = std::lower_bound(labels.begin(), labels.end(), nominal_range.first); it != labels.end() && *it < end;
         ++it)
      out.push_back(*it - nominal_range.first);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::uint32_t> HyperEngine::individual_parts() const {
  if (!nominal_range.enabled || nominal_range.count == 0 || nodes.size() == 0) return {};
  const std::size_t n = nodes.size();
  // The root stands for an element only when clauses fired there: one in use
  // belongs to no part of the individuals alone.
  if (!root_inert || parent_of[0] != 0 || !nodes[0].labels.empty() || !nodes[0].out_edges.empty() ||
      !nodes[0].in_edges.empty())
    return {};
  Parts parts(n);
  for (std::uint32_t i = 1; i < n; ++i) {
    if (parent_of[i] != i) parts.join(i, parent_of[i]);
    for (const std::vector<HyperEdge>* edges : {&nodes[i].out_edges, &nodes[i].in_edges})
      for (const HyperEdge& e : *edges) {
        if (e.node == 0 || e.node >= n) return {};
        parts.join(i, e.node);
      }
  }
  // A blocked tree node stands for a copy of its blocker's subtree, which
  // links the individuals that subtree reaches. Which node blocks which is
  // not kept, so every part with a tree node is joined to every part whose
  // tree nodes reach an individual other than their parent.
  std::uint32_t reaching = kNoPart;
  bool any_tree = false;
  for (std::uint32_t i = 1; i < n; ++i) {
    const std::uint32_t s = find(i);
    if (nodes[s].is_tree == 0 || holds_nominal(s)) continue;
    any_tree = true;
    const std::uint32_t parent = find(nodes[s].parent);
    for (const std::vector<HyperEdge>* edges : {&nodes[i].out_edges, &nodes[i].in_edges})
      for (const HyperEdge& e : *edges) {
        const std::uint32_t t = find(e.node);
        if (t == parent || !names_individual(t)) continue;
        if (reaching == kNoPart) reaching = i;
        parts.join(i, reaching);
      }
  }
  if (reaching != kNoPart && any_tree)
    for (std::uint32_t i = 1; i < n; ++i) {
      const std::uint32_t s = find(i);
      if (nodes[s].is_tree != 0 && !holds_nominal(s)) parts.join(i, reaching);
    }
  std::vector<std::uint32_t> part_of(nominal_range.count, kNoPart);
  const std::uint64_t end = std::uint64_t{nominal_range.first} + nominal_range.count;
  for (std::uint32_t i = 1; i < n; ++i) {
    if (parent_of[i] != i) continue;
    const auto& labels = nodes[i].labels;
    for (auto it = std::lower_bound(labels.begin(), labels.end(), nominal_range.first); it != labels.end() && *it < end;
         ++it)
      part_of[*it - nominal_range.first] = parts.root(i);
  }
  // An individual the graph does not hold: nothing is known of what it links.
  for (std::uint32_t p : part_of)
    if (p == kNoPart) return {};
  return part_of;
}

}  // namespace kelmon
