// The automaton states one test has made classes for (chain_automata.h).
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include <tsl/robin_map.h>

#include "core/absorption.h"
#include "tableau/completion/chain_automata.h"

namespace kelmon::completion {

struct ChainState {
  Role role;
  ConceptId filler;
  std::uint32_t state;
  const RoleAutomaton* automaton;
};

struct ChainStates {
  SeededIdMap<ClassId, ChainState> by_class;
  // (directed role, filler, state) -> its class's concept.
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, ConceptId> by_state;
  // Fresh class ids count up from here, far above any declared class.
  std::uint32_t next_class = 0xC0000000u;
  // The shared entries by directed role, read here without the lock.
  tsl::robin_map<std::uint32_t, const ChainAutomata::Entry*> entries;
};

}  // namespace kelmon::completion
