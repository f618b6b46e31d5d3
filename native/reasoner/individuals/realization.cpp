/*
 * Computes realization for an ontology: after early inconsistency checks, it either reads each
 * named individual's types off the ABox-aware saturation or runs one instance test per individual
 * and candidate class on the worker pool. The tableau route first builds and refines a pseudo
 * model, then classifies, then gives every task one read-only TableauShared. Each task fills its
 * own slot in a result vector, so the output keeps IndividualId order. Both routes end in
 * add_entry, with most_specific_filter picking the most specific types from the classification's
 * rows.
 */
#include "reasoner/individuals/realization.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "common/invariant.h"
#include "core/convert/class_expression.h"
#include "core/data/dkey_encode.h"
#include "reasoner/classify/classify_driver.h"
#include "reasoner/classify/taxonomy.h"
#include "reasoner/individuals/internal/saturation_inconsistency.h"
#include "reasoner/individuals/internal/told_types.h"
#include "reasoner/individuals/pseudo_model.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/kernel/abox/abox_saturation.h"
#include "reasoner/kernel/consistency.h"
#include "reasoner/kernel/runtime/parallel_loop.h"

namespace kelmon::reasoner {

namespace {

// 2^32. The invariants below keep class and individual counts under it, so every id fits the
// std::uint32_t loop counters and ClassId/IndividualId values.
constexpr std::uint64_t kU32Limit = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;

// Anonymous individuals are left out of the output of both routes, but the tableau route still
// runs their tasks.
bool is_anonymous(std::string_view iri) { return iri.starts_with(kAnonIndividualPrefix); }
bool is_dkey(std::string_view iri) { return iri.starts_with(dkey_prefix); }

// A class the classification has no row for counts as satisfiable here, so it stays reportable.
bool is_unsat_class(const Classification& classification, std::string_view iri) {
  auto row = classification.row_of(iri);
  return row && classification.is_unsat_row(*row);
}

// Catches only the literal axiom Top ⊑ Bottom, which makes any ontology inconsistent before any
// individual is looked at.
bool inconsistent_tbox(const InternalOntology& ir) {
  for (const Axiom& axiom : ir.axioms) {
    const auto* s = std::get_if<SubClassOf>(&axiom);
    if (s != nullptr && std::holds_alternative<Top>(ir.concepts.get(s->sub)) &&
        std::holds_alternative<Bottom>(ir.concepts.get(s->sup)))
      return true;
  }
  return false;
}

Result<Realization> inconsistent() { return std::unexpected(ReasonerError(Inconsistent{})); }

// The maps are keyed by IRI and overwritten on a repeat; the list keeps call order, which is the
// order readers walk.
void add_entry(Realization& out, std::string iri, std::vector<std::string> types, std::vector<std::string> specific) {
  out.types.insert_or_assign(iri, std::move(types));
  out.most_specific.insert_or_assign(iri, std::move(specific));
  out.individuals.push_back(std::move(iri));
}

// Classifies by saturation alone, stops on a classification or ABox saturation clash, then reads
// each individual's subsumer row and keeps only reportable classes. An individual the ABox
// saturation gave no id ends with empty type lists.
Result<Realization> realize_by_saturation(const OntologyProfile& profile, const ClassifyOptions& options) {
  const InternalOntology& ir = profile.ontology();
  const Classification classification = classify_saturation_only(profile, options);
  if (classification.stats_ref().inconsistent != 0) return inconsistent();
  const sat::AboxElResult abox = sat::el_saturate_abox(ir, profile.options().saturation);
  if (individuals::saturation_inconsistent(abox)) return inconsistent();

  const Namespace<ClassId>& classes = ir.vocabulary.classes;
  const Namespace<IndividualId>& individuals = ir.vocabulary.individuals;
  invariant(individuals.size() < kU32Limit, "individual count fits in u32");
  // Ids of classes that may be reported: neither data-value keys nor unsatisfiable.
  std::vector<bool> reportable(classes.size());
  // Built once so that the per-individual loop tests a flag rather than a row lookup per class.
  for (std::uint32_t c = 0; c < classes.size(); ++c) {
    const std::string_view iri = classes.name(ClassId{c});
    reportable[c] = !is_dkey(iri) && !is_unsat_class(classification, iri);
  }

  Realization out;
  std::vector<std::uint32_t> row;
  for (std::uint32_t k = 0; k < individuals.size(); ++k) {
    const std::string_view iri = individuals.name(IndividualId{k});
    auto id = abox.individual_ids.find(k);
    if (is_anonymous(iri)) continue;
    std::vector<std::string> types;
    if (id != abox.individual_ids.end()) {
      abox.result.subsumers.row_into(id->second, row);
      for (std::uint32_t c : row) {
        // The bound check skips saturation ids at or above the class count, which name no
        // vocabulary class.
        if (c < reportable.size() && reportable[c]) types.emplace_back(classes.name(ClassId{c}));
      }
    }
    std::vector<std::string> specific = most_specific_filter(types, classification);
    add_entry(out, std::string(iri), std::move(types), std::move(specific));
  }
  return out;
}

struct TaskResult {
  std::vector<std::string> positives;
  std::vector<std::string> most_specific;
  bool timed_out = false;
};

// What every tableau task reads; shared read-only by the workers.
struct TableauShared {
  const InternalOntology& ir;
  const sat::ElResult& saturation;
  const PreparedReasoner& prepared;
  const Classification& classification;
  const std::vector<std::pair<ClassId, std::string_view>>& candidates;
  const std::vector<std::vector<ClassId>>& told;
  const std::optional<PseudoModel>& pseudo_model;
  std::optional<std::uint64_t> timeout_ms;
  Deadline call;  // the bound of the whole call
  const StopFlag& stop;
};

// Answers every candidate class for individual i: a class in the label's certain set is a positive
// with no test; all others go to test_instance_told, narrowed by the label's possible set and
// bounded by the KB work bound when a pseudo model exists. Any test error ends the task with that
// error.
Result<TaskResult> realize_individual_task(const TableauShared& s, std::uint32_t i) {
  const PseudoLabel* label = nullptr;
  std::optional<individuals::KbWorkBound> kb;
  if (s.pseudo_model) {
    if (i < s.pseudo_model->labels.size()) label = &s.pseudo_model->labels[i];
    // The bound derives from the work the model's own run spent; the stalled set sends those
    // classes straight to the tableau.
    kb = individuals::KbWorkBound{kb_test_work(s.pseudo_model->work), s.timeout_ms, s.call, s.pseudo_model->depth,
                                  label != nullptr ? &label->stalled : nullptr};
  }
  const CandidateSet* candidate_set = label != nullptr ? &label->possible : nullptr;
  static const std::vector<ClassId> kNone;
  const std::vector<ClassId>& told = i < s.told.size() ? s.told[i] : kNone;
  TaskResult out;
  for (const auto& [cls, iri] : s.candidates) {
    // Another task failed: this result would be dropped anyway.
    if (s.stop.is_set()) return out;
    if (label != nullptr && label->certain.contains(cls.v)) {
      out.positives.emplace_back(iri);
      continue;
    }
    // Recomputed for each test so that every test gets its own per-pair timeout, cut to what is
    // left of the call's deadline.
    const Deadline deadline = individuals::instance_test_deadline(s.timeout_ms, s.call);
    auto answer = individuals::test_instance_told(told, s.saturation, s.prepared, cls, IndividualId{i}, deadline,
                                                  candidate_set, kb ? &*kb : nullptr);
    if (!answer) return std::unexpected(std::move(answer.error()));
    if (answer->is_instance) out.positives.emplace_back(iri);
    // One timed-out test marks the individual, which later marks the whole realization.
    out.timed_out = out.timed_out || answer->timed_out;
  }
  out.most_specific = most_specific_filter(out.positives, s.classification);
  return out;
}

Result<Realization> realize_by_tableau(const OntologyProfile& profile, const ClassifyOptions& options,
                                       const ServiceOptions& services, std::optional<std::uint64_t> timeout_ms,
                                       Deadline call) {
  const InternalOntology& ir = profile.ontology();
  const KernelOptions& kernel = profile.options();
  // The facts' model first: where it is trusted it proves the facts
  // consistent, so the classification need not run the same KB run again.
  auto prepared = prepare_without_deadline(InternalOntology(ir), profile, std::nullopt);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  // An Unsat KB run arrives here as an Inconsistent error and is returned as is; no model
  // (nullopt) is not an error.
  auto pseudo_model = build_pseudo_model(**prepared, call, services);
  if (!pseudo_model) return std::unexpected(std::move(pseudo_model.error()));
  ClassifyOptions classify_options = options;
  // With a model the facts are known consistent, which lets classification skip its own KB run.
  classify_options.facts_consistent = pseudo_model->has_value();
  auto classified = classify_internal(profile, classify_options, timeout_from_ms(timeout_ms), call);
  if (!classified) return std::unexpected(std::move(classified.error()));
  const Classification& classification = *classified;
  if (classification.stats_ref().inconsistent != 0) return inconsistent();

  const Namespace<ClassId>& classes = ir.vocabulary.classes;
  invariant(classes.size() < kU32Limit, "class count fits in u32");
  std::vector<std::pair<ClassId, std::string_view>> candidates;
  // Candidates use the same filter as realize_by_saturation's reportable mask: no data-value keys,
  // no unsatisfiable classes.
  for (std::uint32_t c = 0; c < classes.size(); ++c) {
    const std::string_view iri = classes.name(ClassId{c});
    if (!is_dkey(iri) && !is_unsat_class(classification, iri)) candidates.emplace_back(ClassId{c}, iri);
  }

  const sat::ElResult saturation = sat::el_saturate_with_options(ir, kernel.saturation);
  const std::vector<std::vector<ClassId>> told = individuals::told_type_table(ir);

  const Namespace<IndividualId>& individuals = ir.vocabulary.individuals;
  invariant(individuals.size() < kU32Limit, "individual count fits in u32");
  const std::size_t n = individuals.size();
  std::vector<std::optional<TaskResult>> results(n);
  StopFlag stop;
  const TableauShared shared{ir, saturation, **prepared, classification, candidates, told, *pseudo_model,
                             timeout_ms, call, stop};
  if (pseudo_model->has_value()) {
    std::vector<ClassId> candidate_ids;
    candidate_ids.reserve(candidates.size());
    for (const auto& [cls, iri] : candidates) candidate_ids.push_back(cls);
    // Must run before parallel_first_error, since tasks read pseudo_model's labels through shared
    // without locks.
    refine_pseudo_model(ir, **prepared, saturation, told, candidate_ids, call, **pseudo_model);
  }
  auto error = parallel_first_error(
      n, stop, [&](std::size_t i) { return realize_individual_task(shared, static_cast<std::uint32_t>(i)); },
      [&](std::size_t i, TaskResult&& r) { results[i] = std::move(r); });
  // On an error no partial realization is returned, so the invariant below holds whenever this
  // line is passed.
  if (error) return std::unexpected(std::move(*error));

  Realization out;
  // Classes the classification left unsatisfiable or unordered by a bound
  // change both lists: a type may be missing, or not the most specific.
  out.any_timed_out = classification.stats_ref().timed_out_pairs != 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::string_view iri = individuals.name(IndividualId{i});
    if (is_anonymous(iri)) continue;
    invariant(results[i].has_value(), "every realization task finished");
    TaskResult& r = *results[i];
    out.any_timed_out = out.any_timed_out || r.timed_out;
    add_entry(out, std::string(iri), std::move(r.positives), std::move(r.most_specific));
  }
  out.pseudo_model_used = pseudo_model->has_value();
  return out;
}

}  // namespace

// A static empty vector lets a missing IRI return a reference that stays valid.
const std::vector<std::string>& Realization::types_of(std::string_view iri) const {
  static const std::vector<std::string> kEmpty;
  auto it = types.find(std::string(iri));
  return it == types.end() ? kEmpty : it->second;
}

const std::vector<std::string>& Realization::most_specific_types(std::string_view iri) const {
  static const std::vector<std::string> kEmpty;
  auto it = most_specific.find(std::string(iri));
  return it == most_specific.end() ? kEmpty : it->second;
}

// Drops t when some other listed type u is a strict subclass of it, meaning u below t but not t
// below u. Example: [Animal, Dog] with Dog ⊑ Animal gives [Dog]; with Dog ≡ Animal both stay. A
// type without a row is never dropped and never drops another. Quadratic in the list length.
std::vector<std::string> most_specific_filter(const std::vector<std::string>& types,
                                              const Classification& classification) {
  std::vector<std::optional<std::uint64_t>> rows;
  rows.reserve(types.size());
  for (const std::string& t : types) rows.push_back(classification.row_of(t));
  std::vector<std::string> out;
  for (std::size_t t = 0; t < types.size(); ++t) {
    bool below = false;
    for (std::size_t u = 0; rows[t] && u < types.size() && !below; ++u) {
      below = rows[u] && types[u] != types[t] && classification.is_subclass_row(*rows[u], *rows[t]) &&
              !classification.is_subclass_row(*rows[t], *rows[u]);
    }
    if (!below) out.push_back(types[t]);
  }
  return out;
}

// Runs cheap inconsistency checks first (ABox saturation clash, literal Top ⊑ Bottom), then either
// answers an individual-free ontology by one consistency check or picks the saturation or tableau
// route.
Result<Realization> realize_internal(const InternalOntology& ir, const KernelOptions& kernel,
                                     const ClassifyOptions& options, const ServiceOptions& services) {
  const std::optional<std::uint64_t> timeout_ms = realize_pair_timeout_ms(services);
  const Deadline call = individuals::realize_call_deadline(timeout_ms, services);
  // A saturation the bound cuts finds no clash; the tests still answer.
  if (saturate_abox(ir, kernel, call).inconsistent) return inconsistent();
  if (inconsistent_tbox(ir)) return inconsistent();
  // The call's one profile, which the classification asks too.
  const OntologyProfile profile(ir, kernel);
  // Without individuals the answer is empty; all that is left to know is
  // whether the ontology is consistent, which classification would only learn
  // on the way.
  if (ir.vocabulary.individuals.size() == 0) {
    auto consistent = check_consistency(profile);
    if (!consistent) return std::unexpected(std::move(consistent.error()));
    // An undecided check counts as a time-out, not as inconsistency; the realization is then empty
    // with any_timed_out set.
    if (consistent->decided && !consistent->answer) return inconsistent();
    Realization out;
    out.any_timed_out = !consistent->decided;
    return out;
  }
  return use_saturation_for_realize(profile, services)
             ? realize_by_saturation(profile, options)
             : realize_by_tableau(profile, options, services, timeout_ms, call);
}

}  // namespace kelmon::reasoner
