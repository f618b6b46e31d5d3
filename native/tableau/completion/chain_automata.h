// The role automata the completion tableau carries universals along. A
// chain other than transitivity stores edges that reach past a blocked node
// into the copy of its blocker's subtree, where no rule reads them; so a
// universal ∀R.C over a role R a chain lies below also walks A_R
// (core/role_automata.h) edge by edge. State q of (R, C) is a fresh class
// reading "every element a word from q to an end of A_R reaches from here
// is a C", state 0 is ∀R.C itself; the states show in the labels blocking
// compares, so a blocked node's copy meets them too.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/absorption.h"
#include "core/ontology.h"
#include "core/role_automata.h"

namespace kelmon::completion {

// Shared by every test of one knowledge base; an automaton is built on the
// first ask for its role, under a lock, and only read from then on.
class ChainAutomata {
 public:
  struct Entry {
    bool chained = false;  // a chain lies below the role
    // Absent for a chained role where the inclusions are not regular.
    std::optional<RoleAutomaton> automaton;
  };

  // Null when no chain other than transitivity is declared.
  static std::unique_ptr<ChainAutomata> create(const InternalOntology& ontology, const AbsorbedTbox& absorbed);

  // Stable for the object's life.
  const Entry& entry(Role r) const;
  // The absorbed records over chained roles: every node holds the unguarded
  // ones, a node with the key class the guarded ones.
  const std::vector<RoleRule>& unguarded_records() const { return unguarded_; }
  const SeededIdMap<ClassId, std::vector<RoleRule>>& guarded_records() const { return guarded_; }
  // A record whose automaton steps over an inverse role walks towards the
  // root: a blocked node then needs a blocker with its own label.
  bool walks_up() const { return walks_up_; }

 private:
  explicit ChainAutomata(const InternalOntology& ontology)
      : automata_(ontology), reduce_(ontology.options.reduced_chain_automata) {}

  RoleAutomata automata_;
  // Fewer states, fewer classes for blocking to tell apart (RoleAutomata::reduced).
  bool reduce_;
  std::vector<RoleRule> unguarded_;
  SeededIdMap<ClassId, std::vector<RoleRule>> guarded_;
  bool walks_up_ = false;
  mutable std::mutex mutex_;
  mutable std::map<std::uint32_t, std::unique_ptr<Entry>> entries_;
};

}  // namespace kelmon::completion
