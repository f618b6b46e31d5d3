// What conversion and the Core IR passes are told by their caller: plain
// values, read once when a conversion starts and kept in the converted
// ontology, so that the later passes over it (absorption, DL-clauses) see the
// values it was built under. The defaults are the ones an unset environment
// gives.
#pragma once

#include <cstdint>

namespace kelmon {

struct CoreOptions {
  // Conversion visits the axioms in hash order instead of declared names first.
  bool hash_order = false;
  // Data-value keys and disjoint data property checks.
  bool data_properties = true;
  // Value-set keys (numbers, dates) take part in the key axioms.
  bool dkey_one_of_seed = true;
  // Key disjointness per bucket of keys that bounded roles meet, not over all keys.
  bool bounded_dkey_disjoint = true;
  // The split mode of key disjointness: a pair counts as decided once
  // emitted, pairs the collapse rule covers are not emitted, and only pairs
  // with a universal key are tried.
  bool dkey_emit_order = true;
  bool dkey_collapse_split = true;
  bool dkey_group_skip = true;
  // Statistics of the key disjointness split on standard error.
  bool dkey_split_stats = false;
  // Keys of different numeric and date value spaces are disjoint.
  bool dkey_cross_bucket_disjoint = true;
  // String key subsumption through an index by set size.
  bool dkey_str_size_index = true;
  // Restrictions under a negation also bound their roles for key buckets.
  bool dkey_post_nnf = true;
  // Only role groups with a bounded role put key fillers in buckets.
  bool dkey_merging_gate = true;
  // Absorption: of a global axiom over every r-predecessor into a rule on the
  // inverse role, of role restrictions, and of existentials to nominals.
  bool domain_absorption = true;
  bool role_absorption = true;
  bool nominal_exists_absorption = true;
  // DL-clauses: a number restriction in a head becomes a number atom, and
  // key counts become clauses.
  bool card_disjunct_atoms = true;
  bool key_count_clauses = true;
  // DL-clauses: transitive roles propagate classes along their paths (their
  // closure edges alone let a blocked node differ from its blocker unseen),
  // and drop their closure clause where every clause reading them allows it:
  // 0 neither (the plain closure translation, not sound with blocking),
  // 1 propagate all, keep every closure, 2 propagate all, drop every closure
  // allowed (fewer edges: faster than 1 on wine and galen). The encoding
  // keeps a symmetric transitive role's closure: its loops (there and back)
  // are edges only some readers' paths walk.
  std::uint64_t transitive_propagation = 2;
  // At 2, after the encoding: a transitivity clause whose closure edges every
  // clause reading them can do without is left out, a symmetric role's too
  // (unread_closures.h).
  bool unread_closures = true;
  // A reader of a chained role whose head every path's last edge gives gets
  // no automaton (chain_encoding.h).
  bool implied_chain_readers = true;
  // Chain automata lose covered steps and states with the same future
  // (role_automata.h: RoleAutomata::reduced).
  bool reduced_chain_automata = true;
  // The negation and functionality passes.
  bool negation_to_bottom = true;
  bool inverse_functional_max = true;
  bool inverse_pair_functional = false;

  bool operator==(const CoreOptions&) const = default;
};

// The values the environment gives now; unset switches give the defaults above.
CoreOptions read_core_options();

}  // namespace kelmon
