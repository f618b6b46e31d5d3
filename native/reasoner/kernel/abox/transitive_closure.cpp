#include "reasoner/kernel/abox/transitive_closure.h"

#include <algorithm>
#include <vector>

#include "common/strong_components.h"

namespace kelmon::reasoner::abox {

namespace {

constexpr std::uint32_t kNone = ~std::uint32_t{0};

// The graph on the ids that occur, renumbered densely, as adjacency lists.
struct Graph {
  std::vector<std::uint32_t> id;     // by node: the individual
  std::vector<std::uint32_t> start;  // by node, one past the end: where its successors begin in succ
  std::vector<std::uint32_t> succ;
};

Graph build_graph(std::span<const std::pair<std::uint32_t, std::uint32_t>> edges, std::uint32_t id_bound) {
  Graph g;
  std::vector<std::uint32_t> node_of(id_bound, kNone);
  auto node = [&](std::uint32_t i) {
    if (node_of[i] == kNone) {
      node_of[i] = static_cast<std::uint32_t>(g.id.size());
      g.id.push_back(i);
    }
    return node_of[i];
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> arcs;
  arcs.reserve(edges.size());
  for (const auto& [x, y] : edges) {
    const std::uint32_t a = node(x);
    arcs.emplace_back(a, node(y));
  }
  g.start.assign(g.id.size() + 1, 0);
  for (const auto& a : arcs) ++g.start[a.first + 1];
  for (std::size_t v = 0; v < g.id.size(); ++v) g.start[v + 1] += g.start[v];
  g.succ.resize(arcs.size());
  std::vector<std::uint32_t> fill(g.start.begin(), g.start.end() - 1);
  for (const auto& [a, b] : arcs) g.succ[fill[a]++] = b;
  return g;
}

}  // namespace

bool for_each_transitive_pair(std::span<const std::pair<std::uint32_t, std::uint32_t>> edges,
                              std::uint32_t id_bound,
                              const std::function<bool(std::uint32_t, std::uint32_t)>& visit) {
  const Graph g = build_graph(edges, id_bound);
  std::uint32_t count = 0;
  const std::vector<std::uint32_t> comp = strong_components(
      static_cast<std::uint32_t>(g.id.size()),
      [&](std::uint32_t v) {
        return std::span<const std::uint32_t>(g.succ).subspan(g.start[v], g.start[v + 1] - g.start[v]);
      },
      count);
  std::vector<std::vector<std::uint32_t>> members(count);
  for (std::uint32_t v = 0; v < g.id.size(); ++v) members[comp[v]].push_back(v);
  // A component lies on a cycle when it has two members or a loop.
  std::vector<char> cyclic(count, 0);
  for (std::uint32_t v = 0; v < g.id.size(); ++v)
    for (std::uint32_t p = g.start[v]; p < g.start[v + 1]; ++p)
      if (g.succ[p] == v || members[comp[v]].size() > 1) cyclic[comp[v]] = 1;
  // reach[c]: the components reachable from c by one or more edges, c itself
  // only when cyclic. Successors are read from the highest number down: one
  // that another successor reaches is then already in, with all below it.
  std::vector<std::vector<std::uint32_t>> reach(count);
  std::vector<std::uint32_t> mark(count, kNone), next;
  for (std::uint32_t c = 0; c < count; ++c) {
    next.clear();
    for (std::uint32_t v : members[c])
      for (std::uint32_t p = g.start[v]; p < g.start[v + 1]; ++p)
        if (comp[g.succ[p]] != c) next.push_back(comp[g.succ[p]]);
    std::sort(next.begin(), next.end(), std::greater<>());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    std::vector<std::uint32_t>& r = reach[c];
    if (cyclic[c]) {
      mark[c] = c;
      r.push_back(c);
    }
    for (std::uint32_t d : next) {
      if (mark[d] == c) continue;
      mark[d] = c;
      r.push_back(d);
      for (std::uint32_t e : reach[d])
        if (mark[e] != c) {
          mark[e] = c;
          r.push_back(e);
        }
    }
    for (std::uint32_t v : members[c])
      for (std::uint32_t d : r)
        for (std::uint32_t w : members[d])
          if (!visit(g.id[v], g.id[w])) return false;
  }
  return true;
}

}  // namespace kelmon::reasoner::abox
