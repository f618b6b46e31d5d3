// Small TBoxes turned into DL-clauses for the hypertableau tests.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/clause.h"
#include "saturation/tbox.h"
#include "tableau/hyper/hyper.h"
#include "plain_options.h"

namespace kelmon::hyper_testing {

struct HyperTbox : sat::testing::Tbox {
  std::vector<DlClause> clauses;

  const std::vector<DlClause>& clausified() {
    clauses = clausify(o).clauses;
    return clauses;
  }
  HyperEngine engine(std::string_view root) {
    clausified();
    return HyperEngine(clauses, id(root), plain_options());
  }
  // The run's outcome for one class at budget 256, after `setup`.
  template <typename Setup>
  HyperOutcome satisfiable(std::string_view root, Setup&& setup, std::uint64_t budget = 256) {
    HyperEngine e = engine(root);
    setup(e);
    return e.run(budget, std::nullopt);
  }
  HyperOutcome satisfiable(std::string_view root) {
    return satisfiable(root, [](HyperEngine&) {});
  }
  HyperOutcome within_budget(std::string_view root, std::uint64_t budget) {
    return satisfiable(root, [](HyperEngine&) {}, budget);
  }
};

// One of the 32 combinations of the search switches, by bit; every restore
// checked against a full copy of the graph.
inline void apply_search_switches(HyperEngine& e, int mask) {
  e.check_restores = true;
  e.semantic_branching = (mask & 1) != 0;
  e.mrv = (mask & 2) != 0;
  e.incremental_fixpoint = (mask & 4) != 0;
  e.precise_card_deps = (mask & 8) != 0;
  if ((mask & 16) != 0) e.enable_double_blocking();
}

inline ClauseAtom ca(std::uint32_t cls, std::uint32_t var) { return concept_atom(cls, var); }
inline ClauseAtom ra(std::uint32_t x, std::uint32_t y, std::uint32_t role, bool inverse = false) {
  return role_atom(x, y, inverse ? Role::inverse_of(RoleId{role}) : Role::named(RoleId{role}));
}
inline ClauseAtom ea(std::uint32_t filler, std::uint32_t var, std::uint32_t role, bool inverse = false) {
  return exists_atom(filler, var, inverse ? Role::inverse_of(RoleId{role}) : Role::named(RoleId{role}));
}
inline ClauseAtom at_most_one(std::uint32_t var, std::uint32_t role, bool inverse) {
  return at_most_atom(1, var, inverse ? Role::inverse_of(RoleId{role}) : Role::named(RoleId{role}), std::nullopt);
}

// Whether a node of the engine's graph holds the class.
inline bool labelled(const HyperEngine& e, std::uint32_t node, std::uint32_t cls) {
  const auto labels = e.labels_of(node);
  return labels && std::find(labels->begin(), labels->end(), cls) != labels->end();
}

// A forward role edge s → t, written straight into the graph as a test's starting state.
inline void link(HyperEngine& e, std::uint32_t role, std::uint32_t s, std::uint32_t t) {
  e.nodes.mut(s).out_edges.push_back({0, role, t});
  e.nodes.mut(t).in_edges.push_back({0, role, s});
}

}  // namespace kelmon::hyper_testing
