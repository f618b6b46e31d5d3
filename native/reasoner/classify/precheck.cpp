#include "reasoner/classify/precheck.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <tuple>
#include <utility>

#include "common/interrupt.h"
#include "reasoner/kernel/abox/abox_check.h"
#include "reasoner/kernel/profile/ontology_profile.h"

namespace kelmon::reasoner {

PrecheckOutcome classification_precheck(const ClassifyContext& ctx) {
  const OntologyProfile& profile = ctx.profile;
  const InternalOntology& ir = ctx.ir;
  const sat::ElResult& saturation = ctx.saturation;
  PrecheckOutcome out;
  auto inconsistent = [&] {
    out.answer = inconsistent_classification(ctx.reportable.iris, ctx.row_by_iri, profile.fragment(), ctx.options.dense_max);
    return std::move(out);
  };
  const bool shortcut = profile.saturation_answers_are_final(ctx.options.tbox_fragment_shortcut);
  if (ctx.options.facts_consistent) {
    // Proved by the caller's model: the KB run would only find that model again.
    out.precheck = ConsistencyVerdict::Consistent;
  } else if (ctx.options.inconsistency_precheck) {
    out.precheck =
        saturation_inconsistency_precheck(profile, ctx.options, saturation.top_is_bottom, saturation.inconsistent);
    if (out.precheck != ConsistencyVerdict::Inconsistent && !shortcut) {
      out.kb_run_pending = kb_precheck_runs(profile, ctx.options);
      return out;
    }
    if (out.precheck != ConsistencyVerdict::Inconsistent) out.precheck = kb_run_precheck(profile, ctx.options, ctx.bounds.deadline);
    if (out.precheck == ConsistencyVerdict::Inconsistent) {
      if (profile.options().trace) std::fprintf(stderr, "classify: KB inconsistent (pre-check)\n");
      return inconsistent();
    }
  }
  if (!shortcut) return out;
  // The taxonomy of a Horn TBox comes from saturation, but the clash check
  // below only finds what saturation derives: assertions beyond it (a
  // complement, an at-least over data values) need a model from a complete
  // engine, which the full classification asks for.
  if (profile.has_assertions() && out.precheck != ConsistencyVerdict::Consistent && !profile.assertions_fit_saturation())
    return out;
  if (ctx.options.abox_check && profile.has_assertions() && !ctx.options.facts_consistent) {
    AboxCheckData data = build_abox_check_input(ir);
    if (auto clash = abox_check(data.input(saturation))) {
      if (profile.options().trace)
        std::fprintf(stderr, "abox_check: inconsistent \u2014 %s\n", debug_text(*clash).c_str());
      return inconsistent();
    }
  }
  out.answer = taxonomy_from_saturation(ctx.reportable, saturation, ctx.row_by_iri, profile.fragment(),
                                        ctx.options.dense_max);
  return out;
}

void PendingPrecheck::start(const OntologyProfile& profile, const ClassifyOptions& options, Deadline request) {
  trace_ = profile.options().trace;
  auto run = [&profile, options, request, stop = stop_] {
    const ScopedStop scope(*stop);
    const Instant t = Clock::now();
    const ConsistencyVerdict v = kb_run_precheck(profile, options, request);
    return std::pair{v, elapsed_ms(t)};
  };
  try {
    pending_ = std::async(std::launch::async, run);
  } catch (const std::system_error&) {
    // No thread to be had: the run takes its turn on this one.
    std::tie(settled_, run_ms_) = run();
  }
}

ConsistencyVerdict PendingPrecheck::verdict() {
  if (pending_.valid()) {
    std::tie(settled_, run_ms_) = pending_.get();
    if (model_found_ && settled_ == ConsistencyVerdict::Unknown) settled_ = ConsistencyVerdict::Consistent;
    if (settled_ == ConsistencyVerdict::Inconsistent && trace_)
      std::fprintf(stderr, "classify: KB inconsistent (pre-check)\n");
  }
  return settled_;
}

void PendingPrecheck::settle_consistent() {
  model_found_ = true;
  stop_->store(true, std::memory_order_relaxed);
  if (!pending_.valid() && settled_ == ConsistencyVerdict::Unknown) settled_ = ConsistencyVerdict::Consistent;
}

bool PendingPrecheck::proved_inconsistent() {
  if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  return verdict() == ConsistencyVerdict::Inconsistent;
}

}  // namespace kelmon::reasoner
