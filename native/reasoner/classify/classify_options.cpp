#include "reasoner/classify/classify_options.h"

#include "common/switches.h"

namespace kelmon::reasoner {

ClassifyOptions read_classify_options() {
  ClassifyOptions o;
  o.aggregate_deadline_ms = switch_number_if_set(SwitchId::AggregateDeadlineMs);
  o.label_budget_ms = switch_number_if_set(SwitchId::LabelCacheTimeoutMs);
  o.label_total_ms = switch_number_if_set(SwitchId::LabelCacheTotalMs);
  o.unsat_probe_ms = switch_number_if_set(SwitchId::UnsatProbeMs);
  o.consistency_probe_ms = switch_number(SwitchId::ClassifyConsistencyProbeMs);
  o.probe_min_frac_permille = switch_number(SwitchId::ClassifyProbeMinFracPermille);
  o.inconsistency_ms = switch_number_if_set(SwitchId::ClassifyInconsistencyMs);

  o.prep_deadline = switch_flag(SwitchId::PrepDeadline);
  o.eli_report = switch_flag(SwitchId::CbEliProbe);
  o.inconsistency_precheck = switch_flag(SwitchId::ClassifyInconsistency);
  o.kb_precheck = switch_flag(SwitchId::ClassifyKbInconsistency);
  o.kb_consistency = switch_flag(SwitchId::KbConsistency);
  o.tbox_fragment_shortcut = switch_flag(SwitchId::ClassifyTboxFragment);
  o.abox_check = switch_flag(SwitchId::AboxCheck);
  o.label_heuristic = switch_flag(SwitchId::LabelHeuristic);
  o.label_probe = switch_flag(SwitchId::LabelCacheProbe);
  o.dump_labels = switch_text(SwitchId::DumpLabels);
  o.unsat_via_labels = switch_flag(SwitchId::UnsatViaLabels);
  o.early_inconsistency_probe = switch_flag(SwitchId::EarlyInconsistencyProbe);
  o.consistency_probe = switch_flag(SwitchId::ClassifyConsistencyProbe);
  o.probe_on_incomplete = switch_flag(SwitchId::ClassifyProbeOnIncomplete);
  o.counting_pair_verify = switch_flag(SwitchId::CountingPairVerify);
  o.verify_refutations = switch_flag(SwitchId::ClassifyVerifyRefutations);
  o.same_tier = switch_flag(SwitchId::ClassifySameTier);
  o.defined_sweep = switch_flag(SwitchId::ClassifyDefinedSweep);
  o.matched_definitions = switch_flag(SwitchId::ClassifyMatchedDefinitions);
  o.label_reuse = switch_flag(SwitchId::LabelReuse);
  o.label_forest = switch_flag(SwitchId::LabelForest);
  o.label_witnesses = switch_flag(SwitchId::LabelWitnesses);

  o.trust_sat = switch_flag(SwitchId::HypertableauTrustSat);
  o.trust_sat_min_ms = switch_number(SwitchId::HyperTrustSatMinMs);
  o.bound_stall_tail = switch_flag(SwitchId::BoundStallTail);
  o.bound_diverged_tail = switch_flag(SwitchId::BoundDivergedTail);
  o.snapshot_lazy = switch_flag(SwitchId::SnapshotLazy);

  o.dense_max = switch_number(SwitchId::ClassifyDenseMax);
  o.fast_direct_subsumers = switch_flag(SwitchId::FastDirectSubsumers);
  o.trace_rss = switch_flag(SwitchId::TraceRss);
  const std::uint64_t every = switch_number(SwitchId::TraceRssEvery);
  o.trace_rss_every = every == 0 ? 100 : every;
  return o;
}

}  // namespace kelmon::reasoner
