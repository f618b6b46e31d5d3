// The consistency checks a classification makes of the whole knowledge base
// before and beside its class tests. They only ever prove inconsistency, or
// consistency from a model that says everything; running out of their
// budgets says nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/deadline.h"
#include "core/ir.h"
#include "reasoner/classify/classify_options.h"
#include "reasoner/kernel/profile/ontology_profile.h"

namespace kelmon::reasoner {

// What a bounded consistency question found. Inconsistent and Consistent are
// proofs; Unknown means no engine decided within its bounds.
enum class ConsistencyVerdict : std::uint8_t { Inconsistent, Consistent, Unknown };

// A model of the knowledge base the KB run found, with the clause set it
// borrows, kept for more elements (kb_class_element_labels).
struct KbModel;

// Inconsistent when the two saturation flags, ABox saturation or the KB run
// prove it; Consistent only from a model of an exact KB clause set.
ConsistencyVerdict kb_inconsistency_precheck(const OntologyProfile& profile, const ClassifyOptions& options,
                                             bool top_is_bottom, bool inconsistent);
// Its two halves: the saturation flags and ABox saturation (Inconsistent or
// Unknown), then the KB run, which a caller may run beside other work.
ConsistencyVerdict saturation_inconsistency_precheck(const OntologyProfile& profile, const ClassifyOptions& options,
                                                     bool top_is_bottom, bool inconsistent);
// The KB run stops at its own bound (kb_run_bound) or at `request`,
// whichever comes first. With `model_labels`, a Consistent verdict also leaves there the label of
// each individual's node in the model that proved it, by individual, then the
// distinct labels of the model's other elements (HyperEngine::element_labels).
// A time bound is `stretch` times the pre-check's.
// With `kept` as well (and the options' kb_class_elements), that model is
// kept there for kb_class_element_labels.
ConsistencyVerdict kb_run_precheck(const OntologyProfile& profile, const ClassifyOptions& options,
                                   Deadline request = std::nullopt,
                                   std::vector<std::vector<std::uint32_t>>* model_labels = nullptr,
                                   std::uint32_t stretch = 1, std::shared_ptr<KbModel>* kept = nullptr);
// An individual of C that also holds D says nothing against C ⊑ D; a fresh
// element of C may. The labels of a fresh element of each class of `wanted`
// (ids, ascending) the kept model's individuals hold, and of the trees they
// need, each an element of one more model of the knowledge base
// (add_class_elements); none from a group whose run did not end with a
// trusted model. Bounded by a few times the work the model took and by the
// pre-check's own deadline. The model is spent.
std::vector<std::vector<std::uint32_t>> kb_class_element_labels(KbModel& model, std::span<const std::uint32_t> wanted,
                                                                bool trace);
// The pre-check's budget in ms: the switch (none when it is 0), else 3 s for
// big ABoxes with transitive roles or chains and 12 s otherwise.
std::optional<std::uint64_t> kb_run_budget_ms(const InternalOntology& ir, const ClassifyOptions& options);
// What bounds the pre-check's KB run: the switch's time when it is set (none
// when 0), 3 s for the big ABoxes above; otherwise work (`by_work`: the
// options' kb_run_work items, else kb_run_work of the facts) and no clock
// of its own, so that whether the classification gets its model of the
// facts does not depend on how busy the machine is.
struct KbRunBound {
  std::optional<std::uint64_t> ms;
  bool by_work = false;
};
KbRunBound kb_run_bound(const InternalOntology& ir, const ClassifyOptions& options);
// Whether kb_run_precheck runs at all (its options, and an assertion to check).
bool kb_precheck_runs(const OntologyProfile& profile, const ClassifyOptions& options);

// Consistency the way check_consistency settles it, bounded by the earlier of
// `request` and now + `per_run`: for a classification whose probe ran out of
// time while what it found may only say that the facts clash. The ontology
// and the kernel options are the profile's.
ConsistencyVerdict consistency_within_request(const OntologyProfile& profile, Timeout per_run, Deadline request);

}  // namespace kelmon::reasoner
