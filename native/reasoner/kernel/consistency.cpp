#include "reasoner/kernel/consistency.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <variant>

#include "reasoner/kernel/abox/abox_check.h"
#include "reasoner/kernel/abox/abox_saturation.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/extension_pruning.h"
#include "reasoner/kernel/hyper_clause_set.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/internal/clause_translation.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/profile/ontology_scans.h"
#include "reasoner/kernel/tableau_test.h"
#include "reasoner/kernel/kb_order.h"
#include "reasoner/kernel/label_trust.h"

namespace kelmon::reasoner {

namespace {

// ms milliseconds, capped far in the future instead of overflowing.
Clock::duration capped_ms(std::uint64_t ms) {
  constexpr std::uint64_t kCap = std::uint64_t{1} << 40;  // about 35 years
  return std::chrono::milliseconds(std::min(ms, kCap));
}

Instant in_ms(std::uint64_t ms) { return *deadline_after(Clock::now(), capped_ms(ms)); }

// What is left of a deadline: none for none, zero once it has passed.
Timeout time_left(Deadline deadline) {
  if (!deadline) return std::nullopt;
  const Instant now = Clock::now();
  return *deadline > now ? *deadline - now : Clock::duration::zero();
}

// The tableau search for a model of the facts. It blocks anywhere, as the
// model of the facts that tests start from does: with ancestor blocking alone,
// individuals whose every node needs new parents grow a tree of ancestors
// that is exponential in the depth at which each branch first repeats.
TestAnswer facts_model_test(const PreparedReasoner& prepared, Deadline deadline) {
  TableauTestRequest request;
  request.deadline = deadline;
  request.anywhere_blocking = prepared.options.anywhere_blocking.value_or(true);
  return run_tableau_test_body(prepared, prepared.abox, request);
}

// The road where no KB run decides: a tableau test bounded by the fall-through budget.
Result<KernelAnswer> bounded_fall_through(const PreparedReasoner& prepared, bool trace, Deadline request) {
  const std::uint64_t ms = prepared.options.consistency_fallback_ms;
  TestAnswer test = facts_model_test(prepared, earlier(in_ms(ms), request));
  if (!test) return std::unexpected(std::move(test.error()));
  if (*test) return KernelAnswer{**test, false, false, true};
  if (trace)
    std::fprintf(stderr,
                 "consistency: bounded tableau fall-through undecided (its %llu ms bound, or a node or pair budget) — reporting consistent (incomplete)\n",
                 static_cast<unsigned long long>(ms));
  return KernelAnswer{true, false, false, false};
}

// Without facts or nominals, a model of one class is a model of the ontology,
// so a trusted label run settles consistency as classification's labels do;
// the tableau alone may search long where every model needs a deep tree.
// Tries a few classes that saturation does not find empty.
bool some_class_has_a_model(const PreparedReasoner& prepared, Deadline deadline) {
  constexpr int kTries = 8;
  if (prepared.hyper_set() == nullptr || !prepared.saturation) return false;
  const sat::ElResult& saturation = *prepared.saturation;
  int tried = 0;
  for (std::uint32_t c = 0; c < prepared.vocabulary.classes.size() && tried < kTries; ++c) {
    if (saturation.unsat.test(c)) continue;
    ++tried;
    const ClassId cls{c};
    if (std::holds_alternative<LabelSat>(compute_class_label(prepared, cls, deadline)) &&
        hyper_label_trusted(prepared, saturation, cls))
      return true;
  }
  return false;
}


}  // namespace

// The classes a data-value key stands for keep their clauses:
// only the key axioms among them say which values exist.
void prepare_kb_clauses_for_verdict(const Vocabulary& vocabulary, KbClauseSet& kb_clauses, bool labels_read) {
  if (!kb_clauses.key_check && !labels_read) {
    const std::vector<bool> keys = dkey_class_flags(vocabulary);
    std::vector<std::uint32_t> kept;
    for (std::uint32_t c = 0; c < kb_clauses.class_count; ++c)
      if (c >= keys.size() || keys[c]) kept.push_back(c);  // classes the clause set added are kept too
    drop_extension_satisfied_clauses(kb_clauses.clauses, {kb_clauses.class_count, kb_clauses.individual_count, kept});
  }
  order_individuals_for_search(vocabulary, kb_clauses);
}

namespace {

// `owned`, when given, is the profile's own ontology, which the tests consume;
// otherwise they run on a copy of it.
Result<KernelAnswer> check_with_profile(const OntologyProfile& profile, InternalOntology* owned, Deadline request) {
  const KernelOptions& options = profile.options();
  const bool trace = options.trace;
  // Cut short, the saturation only finds no clash; the engines below still decide.
  if (abox_saturation_clash(profile, time_left(earlier(in_ms(options.consistency_fallback_ms), request)))) {
    if (trace) std::fputs("abox_saturation: inconsistent\n", stderr);
    return KernelAnswer{false, true, false, true};
  }
  // A one-element model settles it in one pass over the axioms (GALEN).
  if (profile.everything_model_holds() || profile.nothing_model_holds()) {
    if (trace) std::fputs("consistency: one-element model — consistent\n", stderr);
    return KernelAnswer{true, false, false, true};
  }
  // Read before the ontology moves into the prepared reasoner.
  const bool classes_alone = !profile.has_assertions() && !profile.tbox_mentions_nominal();
  auto prepared = owned != nullptr ? prepare_without_deadline(std::move(*owned), profile, std::nullopt)
                                   : prepare_without_deadline(InternalOntology(profile.ontology()), profile, std::nullopt);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  // This reasoner answers this one question: its KB run can be shaped for the verdict.
  if ((*prepared)->kb_clauses) prepare_kb_clauses_for_verdict((*prepared)->vocabulary, *(*prepared)->kb_clauses);
  const PreparedReasoner& p = **prepared;

  if (const std::optional<AboxClash>& clash = p.abox_clash()) {
    if (trace) std::fprintf(stderr, "abox_check: inconsistent — %s\n", debug_text(*clash).c_str());
    return KernelAnswer{false, false, false, true};
  }
  const Deadline deadline = earlier(in_ms(options.consistency_fallback_ms), request);

  const std::optional<KbClauseSet>& kb_clauses = p.kb_clauses;
  if (!kb_clauses) {
    if (classes_alone && some_class_has_a_model(p, deadline)) {
      if (trace) std::fputs("consistency: a class label's model — consistent\n", stderr);
      return KernelAnswer{true, false, false, true};
    }
    // No KB run to settle it: the tableau gets the same bound as after one,
    // since its cardinality and inverse choices can search far longer than a call waits.
    if (trace) std::fputs("consistency: no KB run — bounded tableau fall-through\n", stderr);
    return bounded_fall_through(p, trace, request);
  }

  HyperEngine engine = build_kb_engine(*kb_clauses);
  // Bounded by work unless the fallback switch asks for its clock, so that
  // whether the run ends with a model does not depend on how busy the machine
  // is; the request still stops it.
  Deadline kb_deadline = request;
  if (options.consistency_fallback_set) kb_deadline = deadline;
  else engine.work_limit = kb_run_work(*kb_clauses, options.kb_run_work);
  switch (run_kb_engine(engine, *kb_clauses, kb_deadline)) {
    case HyperOutcome::Sat:
      if (model_trusted(*kb_clauses, engine)) {
        if (trace) std::fputs("consistency: wedge Sat — consistent (trusted)\n", stderr);
        return KernelAnswer{true, false, false, true};
      }
      // Some axiom has no clause: the model may violate it.
      if (trace) std::fputs("consistency: wedge Sat from an inexact clause set — bounded tableau fall-through\n", stderr);
      return bounded_fall_through(p, trace, request);
    case HyperOutcome::Unsat:
      if (trace) std::fputs("consistency: wedge Unsat — inconsistent\n", stderr);
      return KernelAnswer{false, false, false, true};
    case HyperOutcome::Stalled: break;
  }
  if (trace) std::fputs("consistency: wedge Stalled — bounded tableau fall-through\n", stderr);
  return bounded_fall_through(p, trace, request);
}

}  // namespace

Result<KernelAnswer> check_consistency(InternalOntology ir, const KernelOptions& options, Deadline request) {
  const OntologyProfile profile(ir, options);
  return check_with_profile(profile, &ir, request);
}

Result<KernelAnswer> check_consistency(const OntologyProfile& profile, Deadline request) {
  return check_with_profile(profile, nullptr, request);
}

}  // namespace kelmon::reasoner
