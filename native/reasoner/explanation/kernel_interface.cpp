#include "reasoner/explanation/kernel_interface.h"

#include <optional>
#include <utility>
#include <variant>

#include "owl/vocabulary.h"
#include "reasoner/classify/classify_driver.h"
#include "reasoner/individuals/instance_retrieval.h"
#include "reasoner/individuals/instance_test.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/kernel/abox/abox_saturation.h"
#include "reasoner/kernel/consistency.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "reasoner/kernel/runtime/worker_pool.h"
#include "reasoner/kernel/subsumption.h"
#include "reasoner/kernel/tableau_test.h"
#include "reasoner/properties/property_values.h"

namespace kelmon::explain {

namespace {

// The concept a class IRI names; owl:Thing and owl:Nothing need no entry.
Result<ConceptId> class_concept(InternalOntology& ir, std::string_view iri) {
  if (iri == owl::vocab::kOwlThing) return ir.concepts.intern(Top{});
  if (iri == owl::vocab::kOwlNothing) return ir.concepts.intern(Bottom{});
  auto entry = ir.vocabulary.classes.get(iri);
  if (!entry) return std::unexpected(ReasonerError(UnknownClass{std::string(iri)}));
  return ir.concepts.intern(Atomic{entry->id});
}

class BuiltKernel final : public KernelTests {
 public:
  explicit BuiltKernel(const reasoner::CallOptions& options) : options_(options) {}

  Result<bool> entails_subclass(InternalOntology ir, std::string_view sub, std::string_view sup) override {
    InternalOntology kept = ir;
    auto answer = decided_answer(reasoner::entails_subclass(std::move(ir), sub, sup, options_.kernel, oracle_deadline()));
    if (answer || !std::holds_alternative<NoVerdict>(answer.error())) return answer;
    return by_classification(kept, [&](const reasoner::Classification& c) { return c.is_subclass(sub, sup); });
  }
  Result<bool> is_satisfiable(InternalOntology ir, std::string_view class_iri) override {
    InternalOntology kept = ir;
    auto answer = decided_answer(reasoner::is_satisfiable(std::move(ir), class_iri, options_.kernel, oracle_deadline()));
    if (answer || !std::holds_alternative<NoVerdict>(answer.error())) return answer;
    return by_classification(kept, [&](const reasoner::Classification& c) {
      return !c.is_subclass(class_iri, owl::vocab::kOwlNothing);
    });
  }
  Result<ConsistencyAnswer> check_consistency(InternalOntology ir) override {
    auto answer = reasoner::check_consistency(std::move(ir), options_.kernel, oracle_deadline());
    if (!answer) return std::unexpected(answer.error());
    if (!answer->decided) return std::unexpected(ReasonerError(NoVerdict{}));
    return ConsistencyAnswer{answer->answer, answer->answered_by_saturation};
  }
  // A named class is first tried with the consistency check of the candidate
  // and ¬C(a), under the bound of one instance test: it is exact, and on
  // subsets whose KB runs thrash over merges of nominals (wine's) it decides
  // in tens of milliseconds where they stall at their bound. What it leaves
  // open goes to one KB run that keeps the individual out of the class, then
  // to the instance service. It answers for named classes. owl:Thing and
  // owl:Nothing, which it does not look up, and its tests that ran out of
  // time go to the complement check under the oracle's own bound: a
  // timed-out "no" is no verdict. Its saturation route reads types off the
  // saturation, which says "no" on an inconsistent candidate that entails
  // every assertion, so there a "no" stands only for a consistent candidate.
  // The class is looked up before the individual.
  Result<bool> is_instance_of(InternalOntology ir, std::string_view class_iri,
                              std::string_view individual_iri) override {
    if (class_iri != owl::vocab::kOwlThing && class_iri != owl::vocab::kOwlNothing) {
      auto first = complement_makes_inconsistent(ir, class_iri, individual_iri, earlier(instance_test_deadline(), oracle_deadline()));
      if (first || !std::holds_alternative<NoVerdict>(first.error())) return first;
      // The candidate's one profile, which the run, the instance test and the route ask.
      const reasoner::OntologyProfile profile(ir, options_.kernel);
      const KeptOut kept = kept_out_run(profile, class_iri, individual_iri);
      if (kept.decided) return *kept.decided;
      auto answer =
          reasoner::is_instance_of_internal(profile, options_.services, class_iri, individual_iri, oracle_deadline());
      // An inconsistent candidate entails every assertion.
      if (!answer && std::holds_alternative<Inconsistent>(answer.error())) return true;
      if (!answer) return std::unexpected(answer.error());
      if (answer->is_instance) return true;
      if (!answer->timed_out) {
        if (!reasoner::use_saturation_for_realize(profile, options_.services)) return false;
        return inconsistent(std::move(ir), oracle_deadline());
      }
    }
    return complement_makes_inconsistent(std::move(ir), class_iri, individual_iri, oracle_deadline());
  }
  Result<std::vector<PropertyTriple>> inferred_object_property_assertions(const owl::AxiomSet& candidate) override {
    return reasoner::inferred_object_property_assertions(candidate, options_.core, options_.kernel, nullptr,
                                                         oracle_deadline());
  }
  bool abox_saturation_inconsistent(const InternalOntology& ir) override {
    // A saturation the search's end abandons finds nothing, which proves nothing.
    return reasoner::saturate_abox(ir, options_.kernel, tests_end).inconsistent;
  }
  bool abox_saturation_clash(const InternalOntology& ir) override {
    return reasoner::abox_saturation_clash(reasoner::OntologyProfile(ir, options_.kernel), std::nullopt);
  }
  Result<reasoner::Classification> classify_unsat(InternalOntology ir) override {
    reasoner::init_global_pool();
    return reasoner::classify_internal(ir, options_.classify, options_.kernel, std::nullopt, tests_end, true);
  }

 private:
  // Each entailment test gets its own bound, oracle_ms from its start (0:
  // none), ended earlier by the search's end: a test that cannot decide in it
  // answers NoVerdict, which ends the search with an error instead of leaving
  // it running for ever.
  Deadline oracle_deadline() const {
    return earlier(deadline_after(Clock::now(), timeout_from_ms(options_.explanation.oracle_ms)), tests_end);
  }
  // Runs over all the individuals, as realization's tests start with: a model
  // of the candidate, then one run with this individual kept out of the
  // class, bounded by a few times that model's work. No model means the
  // assertion follows (an ontology without any model entails it too), a model
  // of an exact clause set means it does not. Not run when the names are not
  // there (the instance service then reports them) or there is no clause set.
  struct KeptOut {
    bool ran = false;
    std::optional<bool> decided;
  };
  KeptOut kept_out_run(const reasoner::OntologyProfile& profile, std::string_view class_iri,
                       std::string_view individual_iri) {
    const InternalOntology& ir = profile.ontology();
    auto cls = ir.vocabulary.classes.get(class_iri);
    auto individual = ir.vocabulary.individuals.get(individual_iri);
    if (!cls || !individual) return {};
    // The preparation is bounded as the test is: one it cuts leaves the question to the tests below.
    auto prepared = reasoner::from_internal_with_deadline(InternalOntology(ir), profile, oracle_deadline(),
                                                          std::nullopt, reasoner::HyperBuild::OnFirstUse);
    if (!prepared || prepared->aborted() || !prepared->reasoner->kb_clauses) return {};
    // Bounded as one instance test is: a run that cannot finish leaves the question to the tests below.
    const Deadline deadline = instance_test_deadline();
    const reasoner::PreparedReasoner& reasoner = *prepared->reasoner;
    if (auto decided =
            reasoner::kb_instance_test_from_model(*reasoner.kb_clauses, individual->id.v, cls->id.v, deadline))
      return {true, decided};
    // A run over many individuals can stall where the clash sits at the
    // individual itself (its one data value against a range): the tableau
    // test {a} ⊓ ¬C that realization falls back to finds it at once, under
    // the bound of one instance test of its own, blocking anywhere as the
    // consistency check below does.
    const Deadline test = instance_test_deadline();
    const reasoner::TestAnswer answer =
        reasoner::run_tableau_test_realize(reasoner, reasoner.abox, cls->id, individual->id, test,
                                           reasoner.options.anywhere_blocking.value_or(true));
    // {a} ⊓ ¬C with a model: not an instance; without one: an instance.
    if (answer && answer->has_value()) return {true, !**answer};
    return {true, std::nullopt};
  }
  // The bound of one instance test, from now (none when instance tests are
  // unbounded), ended earlier by the search's end.
  Deadline instance_test_deadline() const {
    const std::optional<std::uint64_t> ms = reasoner::realize_pair_timeout_ms(options_.services);
    return earlier(ms ? deadline_after(Clock::now(), timeout_from_ms(*ms)) : Deadline{}, tests_end);
  }
  // The individual is an instance of C exactly when asserting ¬C of it leaves
  // no model.
  Result<bool> complement_makes_inconsistent(InternalOntology ir, std::string_view class_iri,
                                             std::string_view individual_iri, Deadline deadline) {
    auto c = class_concept(ir, class_iri);
    if (!c) return std::unexpected(c.error());
    auto individual = ir.vocabulary.individuals.get(individual_iri);
    if (!individual) return std::unexpected(ReasonerError(UnknownIndividual{std::string(individual_iri)}));
    ir.axioms.push_back(ClassAssertion{ir.concepts.nnf_not(*c), individual->id});
    sort_axioms(ir.axioms);
    return inconsistent(std::move(ir), deadline);
  }
  // Whether the candidate has no model, within the deadline.
  Result<bool> inconsistent(InternalOntology ir, Deadline deadline) {
    auto consistent = decided_answer(reasoner::check_consistency(std::move(ir), options_.kernel, deadline));
    if (!consistent) return consistent;
    return !*consistent;
  }
  // A single test the bound cut short may still be settled by the
  // classification's labels, pseudo models and pair tests, under the same
  // bound; only a complete classification counts as a verdict.
  template <class Read>
  Result<bool> by_classification(const InternalOntology& ir, Read read) {
    reasoner::init_global_pool();
    auto classification =
        reasoner::classify_internal(ir, options_.classify, options_.kernel, std::nullopt, oracle_deadline());
    if (!classification) return std::unexpected(classification.error());
    if (!classification->complete()) return std::unexpected(ReasonerError(NoVerdict{}));
    return read(*classification);
  }
  // A test cut short answers only its default, which the searches must not
  // take for a verdict.
  static Result<bool> decided_answer(Result<reasoner::KernelAnswer> answer) {
    if (!answer) return std::unexpected(answer.error());
    if (!answer->decided) return std::unexpected(ReasonerError(NoVerdict{}));
    return answer->answer;
  }

  const reasoner::CallOptions options_;
};

}  // namespace

std::unique_ptr<KernelTests> built_kernel(const reasoner::CallOptions& options) {
  return std::make_unique<BuiltKernel>(options);
}

}  // namespace kelmon::explain
