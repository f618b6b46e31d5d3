// What every classification does before it prepares a reasoner: the
// inconsistency pre-check, and the taxonomy straight from saturation when the
// ontology lies in a fragment where saturation is complete.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "common/deadline.h"
#include "core/ir.h"
#include "reasoner/classify/classification.h"
#include "reasoner/classify/classify_context.h"
#include "reasoner/classify/inconsistency_precheck.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

struct PrecheckOutcome {
  std::optional<Classification> answer;  // inconsistent, or the taxonomy from saturation
  ConsistencyVerdict precheck = ConsistencyVerdict::Unknown;  // Unknown also when skipped
  // The pre-check has a KB run to make, left to the caller (see
  // PendingPrecheck): no shortcut answers the ontology, so the classification
  // can run beside it.
  bool kb_run_pending = false;
};

// Over the context's saturation.
PrecheckOutcome classification_precheck(const ClassifyContext& ctx);

// The pre-check's KB run on a thread of its own, so that the full
// classification, which needs its verdict only to report an inconsistent
// knowledge base instead, does not wait for it. Destroying a started one
// waits for the run; `profile` must outlive it.
class PendingPrecheck {
 public:
  // Nothing started: verdict() is `settled`.
  explicit PendingPrecheck(ConsistencyVerdict settled) : settled_(settled) {}
  // The run stops at its bound (kb_run_bound; a time bound stretched
  // kBesideStretch times) or at `request` (the call's deadline), whichever
  // comes first; verdict() waits at most its time bound, if it has one.
  void start(const OntologyProfile& profile, const ClassifyOptions& options, Deadline request = std::nullopt);
  // Waits for a started run, once; then its verdict.
  ConsistencyVerdict verdict();
  // Without waiting: whether the run has ended and proved inconsistency, so
  // that the work beside it can stop (its answer is replaced anyway).
  bool proved_inconsistent();
  // A model of the knowledge base was found beside the run: the run stops at
  // its next check, and a verdict it could not reach is Consistent.
  void settle_consistent();
  // The run's own duration (0 when none was started).
  std::uint64_t run_ms() const { return run_ms_; }
  // Without waiting: the label of each individual in the model the run found,
  // then those of its other elements (kb_run_precheck), once it has ended with one that proves consistency (empty before, or
  // when it ended otherwise). The model is a model of the ontology, so each
  // label refutes every pair of a class it holds and a class it lacks.
  const std::vector<std::vector<std::uint32_t>>& model_labels_if_ended();
  // As model_labels_if_ended, after waiting for the run no longer than its
  // own time bound (the run goes on past it), or to its end when work bounds it;
  // then, unless dropped, the labels of a fresh element of each class the
  // model's individuals hold after them (kb_class_element_labels), of those
  // classes only that `wanted` picks from the model's labels (ids, ascending).
  using ClassPick = std::function<std::vector<std::uint32_t>(const std::vector<std::vector<std::uint32_t>>&)>;
  std::vector<std::vector<std::uint32_t>> wait_for_model(const ClassPick& wanted);
  // The classification will not ask wait_for_model: the model kept for it
  // goes, now or when the run ends.
  void drop_model();

 private:
  // Beside the classification the run may go on past its own budget, to
  // this many times it: its model then still serves the pair phases. Whoever
  // waits for its verdict waits no longer than the budget.
  static constexpr std::uint32_t kBesideStretch = 3;
  ConsistencyVerdict settled_;
  std::optional<Instant> budget_end_;  // the start plus the run's own time bound, if it has one
  std::uint64_t run_ms_ = 0;
  bool trace_ = false;  // the started run's kernel options asked for the trace
  bool model_found_ = false;
  // Shared with the run's thread, which may outlive a moved-from owner's frame.
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  std::vector<std::vector<std::uint32_t>> model_labels_;
  std::shared_ptr<KbModel> model_;
  bool model_dropped_ = false;
  struct Ran {
    ConsistencyVerdict verdict = ConsistencyVerdict::Unknown;
    std::uint64_t ms = 0;
    std::vector<std::vector<std::uint32_t>> model_labels;
    std::shared_ptr<KbModel> model;
  };
  void take(Ran ran);
  std::future<Ran> pending_;
};

}  // namespace kelmon::reasoner
