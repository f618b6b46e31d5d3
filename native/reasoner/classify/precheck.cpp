#include "reasoner/classify/precheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>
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
  if (const auto ms = kb_run_bound(profile.ontology(), options).ms)
    budget_end_ = Clock::now() + std::chrono::milliseconds(std::min<std::uint64_t>(*ms, std::uint64_t{1} << 40));
  auto run = [&profile, options, request, stop = stop_] {
    const ScopedStop scope(*stop);
    const Instant t = Clock::now();
    Ran ran;
    ran.verdict = kb_run_precheck(profile, options, request, &ran.model_labels, kBesideStretch, &ran.model);
    ran.ms = elapsed_ms(t);
    return ran;
  };
  try {
    pending_ = std::async(std::launch::async, run);
  } catch (const std::system_error&) {
    // No thread to be had: the run takes its turn on this one.
    take(run());
  }
}

void PendingPrecheck::take(Ran ran) {
  settled_ = ran.verdict;
  run_ms_ = ran.ms;
  model_labels_ = std::move(ran.model_labels);
  if (!model_dropped_) model_ = std::move(ran.model);
}

const std::vector<std::vector<std::uint32_t>>& PendingPrecheck::model_labels_if_ended() {
  if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) verdict();
  return model_labels_;
}

std::vector<std::vector<std::uint32_t>> PendingPrecheck::wait_for_model(const ClassPick& wanted) {
  if (pending_.valid()) {
    // A run bounded by work is waited for to its end: how far it gets does
    // not depend on the clock.
    if (budget_end_) pending_.wait_until(*budget_end_);
    else pending_.wait();
  }
  model_labels_if_ended();
  if (model_) {
    for (std::vector<std::uint32_t>& labels : kb_class_element_labels(*model_, wanted(model_labels_), trace_))
      model_labels_.push_back(std::move(labels));
    model_.reset();
  }
  return model_labels_;
}

void PendingPrecheck::drop_model() {
  model_dropped_ = true;
  model_.reset();
}

ConsistencyVerdict PendingPrecheck::verdict() {
  if (pending_.valid()) {
    // Past its own budget the verdict is not waited for: the run stops.
    if (budget_end_ && pending_.wait_until(*budget_end_) != std::future_status::ready)
      stop_->store(true, std::memory_order_relaxed);
    take(pending_.get());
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
