// The edges between individuals' nodes closed under the transitive roles
// before a run, in one pass: closing them edge by edge, as the run does for
// the edges it adds, costs a walk over both ends' neighbours per edge, and a
// transitive role that joins a few hundred related individuals into one
// clique makes that cubic in their number, in every run that carries them.
#include <algorithm>
#include <vector>

#include "tableau/hyper/hyper.h"

namespace kelmon {

void HyperEngine::close_seed_edges() {
  seed_closure_pending_ = false;
  closed_out_prefix_.clear();
  closed_roles_.clear();
  const std::size_t count = nodes.size();
  // The edges of the seed rest on nothing; a graph with facts that rest on
  // choices is left to the run's own closing.
  for (std::size_t i = 0; i < count; ++i)
    if (!nodes[i].node_deps.empty() || nodes[i].is_tree != 0) return;

  // The transitive roles the run would close some edge of the graph under.
  std::vector<std::uint32_t> roles;
  for (std::size_t i = 0; i < count; ++i)
    for (const HyperEdge& e : nodes[i].out_edges)
      for (const ClauseIndexes* idx : {index.get(), static_cast<const ClauseIndexes*>(&delta_index)})
        for (std::uint64_t tr : idx->transitive_roles.get(e.role)) roles.push_back(static_cast<std::uint32_t>(tr));
  std::sort(roles.begin(), roles.end());
  roles.erase(std::unique(roles.begin(), roles.end()), roles.end());
  // Those kept as cliques are joined as the run handles the edges, each at a cost of the edges it adds.
  std::erase_if(roles, [&](std::uint32_t r) { return keeps_cliques(r); });

  std::vector<std::vector<std::uint32_t>> succ(count);
  std::vector<std::uint32_t> seen(count, 0), stack;
  std::uint32_t stamp = 0;
  for (const std::uint32_t big : roles) {
    // The role's arcs between classes of nodes, read as close_transitive
    // reads an edge: forwards, and backwards through a symmetric role.
    for (auto& s : succ) s.clear();
    for (std::size_t i = 0; i < count; ++i) {
      const auto a = static_cast<std::uint32_t>(i);
      if (parent_of[a] != a) continue;
      for (const HyperEdge& e : nodes[a].out_edges) {
        const std::uint32_t b = find(e.node);
        if (edge_matches(0, big, e, false)) succ[a].push_back(b);
        if (edge_matches(1, big, e, false)) succ[b].push_back(a);
      }
    }
    // Everything reachable from each node over two or more arcs: what
    // closing edge by edge adds, each such pair once. A few hundred nodes
    // with about as many arcs each make this quadratic.
    for (std::size_t i = 0; i < count; ++i) {
      const auto x = static_cast<std::uint32_t>(i);
      if (parent_of[x] != x || succ[x].empty()) continue;
      ++stamp;
      stack.clear();
      for (std::uint32_t z : succ[x]) stack.insert(stack.end(), succ[z].begin(), succ[z].end());
      while (!stack.empty()) {
        const std::uint32_t y = stack.back();
        stack.pop_back();
        if (seen[y] == stamp) continue;
        seen[y] = stamp;
        const HyperEdge out{0, big, y};
        if (nodes[x].out_index.position_of(nodes[x].out_edges, out) < 0) {
          nodes.mut(x).out_edges.push_back(out);
          nodes.mut(y).in_edges.push_back({0, big, x});
          ++graph_version;
        }
        for (std::uint32_t z : succ[y])
          if (seen[z] != stamp) stack.push_back(z);
      }
    }
  }
  closed_roles_ = std::move(roles);
  closed_out_prefix_.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    closed_out_prefix_[i] = static_cast<std::uint32_t>(nodes[i].out_edges.size());
}

bool HyperEngine::in_closed_seed(std::uint32_t source, const HyperEdge& edge, std::uint32_t transitive) const {
  if (source >= closed_out_prefix_.size() || closed_out_prefix_[source] == 0) return false;
  if (!std::binary_search(closed_roles_.begin(), closed_roles_.end(), transitive)) return false;
  const HyperNode& n = nodes[source];
  const std::int64_t p = n.out_index.position_of(n.out_edges, edge);
  return p >= 0 && p < std::int64_t{closed_out_prefix_[source]};
}

}  // namespace kelmon
