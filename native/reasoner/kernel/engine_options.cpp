#include "reasoner/kernel/engine_options.h"

#include "common/switches.h"

namespace kelmon::reasoner {

HyperOptions hyper_options_from_switches() {
  HyperOptions o;
  o.max_nodes = switch_number(SwitchId::HyperMaxNodes);
  o.max_entries = switch_number(SwitchId::HyperMaxEntries);
  o.reseed_verify = switch_flag(SwitchId::ReseedVerify);
  o.fixpoint_deadline = switch_flag(SwitchId::FixpointDeadline);
  o.match_deadline = switch_flag(SwitchId::HyperMatchDeadline);
  o.inverse_func_merge = switch_flag(SwitchId::InverseFuncMerge);
  o.head_present_skip = switch_flag(SwitchId::HeadPresentSkip);
  o.role_guards = switch_flag(SwitchId::RoleTriggerGuards);
  o.functional_fill = switch_flag(SwitchId::FunctionalFill);
  o.seed_closure = switch_flag(SwitchId::HyperSeedClosure);
  o.clique_joining = switch_flag(SwitchId::HyperCliques);
  o.distinct_nominals = switch_flag(SwitchId::DistinctNominals);
  o.incremental_fixpoint = switch_flag(SwitchId::HyperIncrementalFixpoint);
  o.semantic_branching = switch_flag(SwitchId::SemanticBranching);
  o.precise_card_deps = switch_flag(SwitchId::PreciseCardDeps);
  o.mrv = switch_flag(SwitchId::MrvOrdering);
  o.adaptive_budget = switch_flag(SwitchId::AdaptiveBudget);
  o.double_blocking = switch_flag(SwitchId::HyperDoubleBlock);
  o.shadow_dep_probe = switch_flag(SwitchId::ShadowDepProbe);
  o.reseed_probe = switch_flag(SwitchId::ReseedProbe);
  o.at_most_probe = switch_flag(SwitchId::AtMostExhaustProbe);
  o.wide_body_vars = switch_flag(SwitchId::WideBodyVars);
  o.trace_body_vars = switch_flag(SwitchId::TraceBodyVars);
  return o;
}

HyperOptions hyper_options_without_heuristics() { return without_search_heuristics(hyper_options_from_switches()); }

completion::CompletionOptions completion_options_from_switches() {
  // The tableau decides tracing once for the process, by its own rule: on
  // only for exactly "1" (other readers of the variable have other rules).
  static const bool trace = switch_text(SwitchId::Trace) == "1";
  completion::CompletionOptions o;
  o.max_nodes = switch_number(SwitchId::MaxNodes);
  o.max_chain_pairs = switch_number(SwitchId::MaxChainPairs);
  o.max_work = switch_number(SwitchId::MaxTableauWork);
  o.nominal_first = switch_flag(SwitchId::NominalFirst);
  o.max_trial_merge = switch_flag(SwitchId::MaxTrialMerge);
  o.clique_joining = switch_flag(SwitchId::TableauCliques);
  // A new context starts without it unless forced; a tableau test sets its own.
  o.anywhere_blocking = anywhere_blocking_from_switches().value_or(false);
  o.trace = trace;
  return o;
}

std::optional<bool> anywhere_blocking_from_switches() {
  const std::optional<std::string> v = switch_text(SwitchId::AnywhereBlocking);
  if (v == "1") return true;
  if (v == "0") return false;
  return std::nullopt;
}

}  // namespace kelmon::reasoner
