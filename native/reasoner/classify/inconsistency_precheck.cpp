#include "reasoner/classify/inconsistency_precheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>

#include "reasoner/kernel/abox/abox_saturation.h"
#include "reasoner/kernel/consistency.h"
#include "reasoner/kernel/hyper_clause_set.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/kb_class_elements.h"

namespace kelmon::reasoner {

namespace {

// ms milliseconds, capped far in the future instead of overflowing.
Clock::duration capped_ms(std::uint64_t ms) {
  constexpr std::uint64_t kCap = std::uint64_t{1} << 40;  // about 35 years
  return std::chrono::milliseconds(std::min(ms, kCap));
}

// Big ABoxes with transitive roles or chains: a run over them costs more
// than linear time in the facts, so a clock bounds it.
constexpr std::uint64_t kBigAboxMs = 3000;
// The run that adds an element of each class the individuals hold: this many
// times the items the model took, and at least the floor.
constexpr std::uint64_t kClassElementsWorkFactor = 2;
constexpr std::uint64_t kClassElementsWorkFloor = 250'000;

}  // namespace

std::optional<std::uint64_t> kb_run_budget_ms(const InternalOntology& ir, const ClassifyOptions& options) {
  if (const auto& ms = options.inconsistency_ms) {
    if (*ms == 0) return std::nullopt;
    return *ms;
  }
  std::uint64_t p = 0, k = 0;
  for (const Axiom& axiom : ir.axioms) {
    if (std::holds_alternative<ObjectPropertyAssertion>(axiom)) ++p;
    else if (std::holds_alternative<TransitiveRole>(axiom)) ++k;
    else if (const auto* s = std::get_if<SubObjectPropertyOf>(&axiom); s && std::holds_alternative<Chain>(s->sub)) ++k;
  }
  const std::uint64_t factor = std::max<std::uint64_t>(k, 1);
  const bool big = p != 0 && (p > 300000 / factor || p * factor > 300000);
  return big ? kBigAboxMs : 12000;
}

KbRunBound kb_run_bound(const InternalOntology& ir, const ClassifyOptions& options) {
  const std::optional<std::uint64_t> ms = kb_run_budget_ms(ir, options);
  if (options.inconsistency_ms || ms == kBigAboxMs) return {ms, false};
  return {std::nullopt, true};
}

namespace {

Deadline deadline_for(std::optional<std::uint64_t> ms) {
  if (!ms) return std::nullopt;
  return *deadline_after(Clock::now(), capped_ms(*ms));
}

}  // namespace

ConsistencyVerdict saturation_inconsistency_precheck(const OntologyProfile& profile, const ClassifyOptions& options,
                                                     bool top_is_bottom, bool inconsistent) {
  if (top_is_bottom || inconsistent) return ConsistencyVerdict::Inconsistent;
  const InternalOntology& ir = profile.ontology();
  std::optional<std::uint64_t> budget = kb_run_budget_ms(ir, options);
  Timeout timeout;
  if (budget) timeout = capped_ms(*budget);
  if (abox_saturation_clash(profile, timeout)) return ConsistencyVerdict::Inconsistent;
  return ConsistencyVerdict::Unknown;
}

bool kb_precheck_runs(const OntologyProfile& profile, const ClassifyOptions& options) {
  return options.kb_precheck && options.kb_consistency && profile.has_assertions();
}

struct KbModel {
  KbClauseSet clauses;
  std::optional<HyperEngine> engine;  // borrows the clause lists
  Deadline deadline;                  // the pre-check's own, which bounds the elements' run too
  std::uint32_t named = 0;            // the ontology's classes: ids below this
};

ConsistencyVerdict kb_run_precheck(const OntologyProfile& profile, const ClassifyOptions& options, Deadline request,
                                   std::vector<std::vector<std::uint32_t>>* model_labels, std::uint32_t stretch,
                                   std::shared_ptr<KbModel>* kept) {
  if (!kb_precheck_runs(profile, options)) return ConsistencyVerdict::Unknown;
  const InternalOntology& ir = profile.ontology();
  const KbRunBound bound = kb_run_bound(ir, options);
  std::optional<std::uint64_t> budget = bound.ms;
  if (budget) budget = *budget > UINT64_MAX / stretch ? UINT64_MAX : *budget * stretch;
  const Deadline deadline = earlier(deadline_for(budget), request);
  // On the heap, so that a caller can keep the model with the clauses it borrows.
  auto model = std::make_shared<KbModel>();
  KbClauseSet& kb_clauses = model->clauses;
  kb_clauses = build_kb_clause_set(ir, profile.options());
  // A caller that reads the model's labels needs every class's clauses: a
  // class dropped as extendable would be missing from labels where it holds.
  prepare_kb_clauses_for_verdict(ir.vocabulary, kb_clauses, model_labels != nullptr);
  HyperEngine& engine = model->engine.emplace(build_kb_engine(kb_clauses));
  if (bound.by_work) engine.work_limit = kb_run_work(kb_clauses, options.kb_run_work);
  switch (run_kb_engine(engine, kb_clauses, deadline)) {
    case HyperOutcome::Unsat:
      if (profile.options().trace) std::fputs("classify: KB inconsistent (wedge Unsat)\n", stderr);
      return ConsistencyVerdict::Inconsistent;
    // A model proves consistency only when the clause set says everything.
    case HyperOutcome::Sat:
      if (!model_trusted(kb_clauses, engine)) return ConsistencyVerdict::Unknown;
      if (model_labels != nullptr) {
        model_labels->assign(kb_clauses.individual_count, {});
        for (std::uint32_t i = 0; i < kb_clauses.individual_count; ++i)
          if (auto labels = engine.labels_of(i)) (*model_labels)[i] = std::move(*labels);
        // The elements the individuals' existentials made are elements of
        // the same model: each refutes pairs as an individual does.
        for (std::vector<std::uint32_t>& labels : engine.element_labels(kb_clauses.individual_count))
          model_labels->push_back(std::move(labels));
        if (kept != nullptr && options.kb_class_elements) {
          model->deadline = deadline;
          model->named =
              static_cast<std::uint32_t>(std::min<std::size_t>(ir.vocabulary.classes.size(), kb_clauses.class_count));
          *kept = std::move(model);
        }
      }
      return ConsistencyVerdict::Consistent;
    case HyperOutcome::Stalled: break;
  }
  return ConsistencyVerdict::Unknown;
}

std::vector<std::vector<std::uint32_t>> kb_class_element_labels(KbModel& model, std::span<const std::uint32_t> wanted,
                                                                bool trace) {
  std::vector<std::vector<std::uint32_t>> out;
  if (!model.engine) return out;
  HyperEngine& engine = *model.engine;
  std::vector<std::uint32_t> classes;
  std::ranges::set_intersection(classes_of_individuals(engine, model.clauses.individual_count, model.named), wanted,
                                std::back_inserter(classes));
  const std::uint64_t work = std::max(kClassElementsWorkFloor, kClassElementsWorkFactor * engine.work_spent());
  const Instant start = Clock::now();
  const std::uint64_t models = add_class_elements(engine, model.clauses, classes, work, model.deadline, out);
  if (trace)
    std::fprintf(stderr, "classify: KB class elements: %zu classes, %llu of %zu groups with a model, %llu ms\n",
                 classes.size(), static_cast<unsigned long long>(models), std::min(kClassElementGroups, classes.size()),
                 static_cast<unsigned long long>(elapsed_ms(start)));
  model.engine.reset();
  return out;
}

ConsistencyVerdict kb_inconsistency_precheck(const OntologyProfile& profile, const ClassifyOptions& options,
                                             bool top_is_bottom, bool inconsistent) {
  const ConsistencyVerdict first =
      saturation_inconsistency_precheck(profile, options, top_is_bottom, inconsistent);
  return first == ConsistencyVerdict::Inconsistent ? first : kb_run_precheck(profile, options);
}

ConsistencyVerdict consistency_within_request(const OntologyProfile& profile, Timeout per_run, Deadline request) {
  Result<KernelAnswer> checked = check_consistency(profile, test_deadline(request, per_run));
  // An error only means undecided here, as in the probe.
  if (!checked || !checked->decided) return ConsistencyVerdict::Unknown;
  return checked->answer ? ConsistencyVerdict::Consistent : ConsistencyVerdict::Inconsistent;
}

}  // namespace kelmon::reasoner
