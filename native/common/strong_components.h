#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kelmon {

// Strongly connected components by Tarjan's method, iterative so that a long
// chain cannot exhaust the stack. Nodes are 0..n-1 and successors(v) gives v's
// successors as a span. Returns comp[v] for every node and sets count; the
// components are numbered in the order they close, so a component reachable
// from another one has the smaller number.
template <class Successors>
std::vector<std::uint32_t> strong_components(std::uint32_t n, const Successors& successors, std::uint32_t& count) {
  constexpr std::uint32_t kUnseen = ~std::uint32_t{0};
  std::vector<std::uint32_t> index(n, kUnseen), low(n, 0), comp(n, kUnseen), stack;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;  // node, position of its next successor
  std::uint32_t next_index = 0;
  count = 0;
  for (std::uint32_t root = 0; root < n; ++root) {
    if (index[root] != kUnseen) continue;
    calls.emplace_back(root, 0);
    index[root] = low[root] = next_index++;
    stack.push_back(root);
    while (!calls.empty()) {
      auto& [v, pos] = calls.back();
      const std::span<const std::uint32_t> out = successors(v);
      if (pos < out.size()) {
        const std::uint32_t w = out[pos++];
        if (index[w] == kUnseen) {
          index[w] = low[w] = next_index++;
          stack.push_back(w);
          calls.emplace_back(w, 0);
        } else if (comp[w] == kUnseen) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      const std::uint32_t done = v;
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      if (low[done] != index[done]) continue;
      std::uint32_t w;
      do {
        w = stack.back();
        stack.pop_back();
        comp[w] = count;
      } while (w != done);
      ++count;
    }
  }
  return comp;
}

}  // namespace kelmon
