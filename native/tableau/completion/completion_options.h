// What a completion-graph tableau context is told by its caller: plain
// values, kept by value in the context. The defaults are the ones an unset
// environment gives.
#pragma once

#include <cstdint>

namespace kelmon::completion {

struct CompletionOptions {
  // The most nodes saturation may build; 0 is no limit.
  std::uint64_t max_nodes = 50'000;
  // The most edge pairs the role-chain rule may join: its work grows with
  // the cube of a clique that transitive roles make, where the node count
  // stays small. 0 is no limit.
  std::uint64_t max_chain_pairs = std::uint64_t{1} << 30;
  // The most work one search may do, in steps: every rule applied at a node
  // (one plus the node's degree, the edges the rule reads), every label and
  // edge added, every edge pair a chain or clique join looks at. A search
  // over large cliques can run long while it builds few nodes and joins few
  // chain pairs; this ends it whatever its rules spend. 0 is no limit.
  std::uint64_t max_work = std::uint64_t{1} << 32;
  // A symmetric transitive role's closure is made by joining whole cliques
  // when an edge links two of them, not by joining its edges two by two.
  // A long search over large cliques is ended by the work budget, which
  // counts the joins and every rule's steps.
  bool clique_joining = true;
  // The disjunction scan prefers a disjunction with a nominal operand, and
  // the generating rules wait for such disjunctions. A nominal choice made
  // after the choices of unrelated nodes sends every failed pick back over
  // them: on a fact graph with an "only {a, b, ...}" filler that doubles the
  // branches.
  bool nominal_first = true;
  // The at-most rule tries each merge and keeps one that does not clash.
  bool max_trial_merge = true;
  // The blocking a new context starts with (set_anywhere_blocking changes it).
  bool anywhere_blocking = false;
  // Trace lines of the search on standard error.
  bool trace = false;

  bool operator==(const CompletionOptions&) const = default;
};

}  // namespace kelmon::completion
