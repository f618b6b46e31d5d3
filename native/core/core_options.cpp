/*
 * Reads every core option from its switch at the time of the call and returns them together as one
 * value. Most fields are on/off flags. transitive_propagation is read as a number, and
 * dkey_split_stats is read from text.
 */
#include "core/core_options.h"

#include "common/switches.h"
#include "core/data/internal/utf8.h"

namespace kelmon {

CoreOptions read_core_options() {
  CoreOptions o;
  // hash_order selects SipHash order in visiting_order instead of structural order.
  o.hash_order = switch_flag(SwitchId::ConvertHashSort);
  o.data_properties = switch_flag(SwitchId::DataProperties);
  o.dkey_one_of_seed = switch_flag(SwitchId::DkeyOneofSeed);
  o.bounded_dkey_disjoint = switch_flag(SwitchId::BoundedDkeyDisjoint);
  o.dkey_emit_order = switch_flag(SwitchId::DkeyEmitOrder);
  o.dkey_collapse_split = switch_flag(SwitchId::DkeyCollapseSplit);
  o.dkey_group_skip = switch_flag(SwitchId::DkeyGroupSkip);
  // On for any valid text but "0", the empty one included.
  const auto stats = switch_text(SwitchId::DkeySplitStats);
  // An unset switch gives false, as do invalid UTF-8 and exactly "0". Text such as "", "1" or "no"
  // gives true.
  o.dkey_split_stats = stats && is_valid_utf8(*stats) && *stats != "0";
  o.dkey_cross_bucket_disjoint = switch_flag(SwitchId::DkeyCrossBucketDisjoint);
  o.dkey_str_size_index = switch_flag(SwitchId::DkeyStrSizeIndex);
  o.dkey_post_nnf = switch_flag(SwitchId::DkeyPostNnf);
  o.dkey_merging_gate = switch_flag(SwitchId::DkeyMergingGate);
  o.domain_absorption = switch_flag(SwitchId::DomainAbsorption);
  o.role_absorption = switch_flag(SwitchId::RoleAbsorption);
  o.nominal_exists_absorption = switch_flag(SwitchId::NominalExistsAbsorption);
  o.card_disjunct_atoms = switch_flag(SwitchId::CardDisjunctAtoms);
  o.key_count_clauses = switch_flag(SwitchId::KeyCountClauses);
  // This is read with switch_number, so the field takes the switch's number rather than a flag.
  o.transitive_propagation = switch_number(SwitchId::TransitivePropagation);
  o.unread_closures = switch_flag(SwitchId::UnreadClosures);
  o.implied_chain_readers = switch_flag(SwitchId::ImpliedChainReaders);
  o.reduced_chain_automata = switch_flag(SwitchId::ReducedChainAutomata);
  o.negation_to_bottom = switch_flag(SwitchId::NegToBotGci);
  o.inverse_functional_max = switch_flag(SwitchId::InverseFuncMax);
  o.inverse_pair_functional = switch_flag(SwitchId::InversePairFunc);
  return o;
}

}  // namespace kelmon
