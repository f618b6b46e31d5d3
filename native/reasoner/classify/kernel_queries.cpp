#include "reasoner/classify/kernel_queries.h"


#include "owl/vocabulary.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/subsumption.h"
#include "reasoner/kernel/tableau_test.h"

namespace kelmon::reasoner {


namespace {

// Tests that may leave the asserted facts out do so.
const AboxFacts& test_facts(const PreparedReasoner& prepared) {
  static const AboxFacts kNone;
  return prepared.tbox_only ? kNone : prepared.abox;
}

// A class's and a pair's tests block anywhere, as the single-pair query
// does: blocking on ancestors alone lets a tree that branches at every node
// grow until one of its paths repeats (four successors a node under
// inverses: seconds where anywhere blocking takes milliseconds).
bool blocks_anywhere(const PreparedReasoner& prepared) { return prepared.options.anywhere_blocking.value_or(true); }

}  // namespace

TableauAnswer tableau_class_test(const PreparedReasoner& prepared, ClassId c, Deadline deadline) {
  TableauTestRequest request;
  request.test_concept = [c](ConceptPool& pool) { return pool.intern(Atomic{c}); };
  request.deadline = deadline;
  request.anywhere_blocking = blocks_anywhere(prepared);
  return run_tableau_test_body(prepared, test_facts(prepared), request);
}

TableauAnswer tableau_top_subsumer_test(const PreparedReasoner& prepared, ClassId c, bool with_facts,
                                        Deadline deadline, bool* names_individual) {
  static const AboxFacts kNone;
  TableauTestRequest request;
  request.test_concept = [c](ConceptPool& pool) { return pool.nnf_not(pool.intern(Atomic{c})); };
  request.deadline = deadline;
  // As the single-pair query asks it: the complement of a class above every
  // other one opens many nodes, which anywhere blocking keeps few.
  request.anywhere_blocking = blocks_anywhere(prepared);
  request.deep_stack = true;
  request.model_names_individual = names_individual;
  return run_tableau_test_body(prepared, with_facts ? test_facts(prepared) : kNone, request);
}

TableauAnswer witnessed_top_subsumer_test(const OntologyProfile& profile, std::string_view iri, Deadline deadline) {
  Result<KernelAnswer> entailed = entails_subclass(InternalOntology(profile.ontology()), owl::vocab::kOwlThing, iri,
                                                   profile.options(), deadline);
  if (!entailed) return std::unexpected(std::move(entailed.error()));
  if (!entailed->decided) return std::optional<bool>();
  return std::optional<bool>(!entailed->answer);
}

TableauAnswer tableau_pair_verify_test(const PreparedReasoner& prepared, ClassId sub, ClassId sup, Deadline deadline) {
  return run_tableau_test_pair_verify(prepared, test_facts(prepared), sub, sup, deadline, blocks_anywhere(prepared));
}

TableauAnswer tableau_disjoint_pair_test(const PreparedReasoner& prepared, ClassId a, ClassId b, Deadline deadline) {
  return run_tableau_test_disjoint_pair(prepared, test_facts(prepared), a, b, deadline, blocks_anywhere(prepared));
}

bool hyper_models_may_count(const PreparedReasoner& prepared) {
  const HyperClauseSet* hyper = prepared.hyper_set();
  return hyper != nullptr && hyper->sat_exact;
}

HyperVerdict hyper_pair_verdict(const PreparedReasoner& prepared, ClassId sub, ClassId sup, Deadline deadline,
                                std::vector<std::uint32_t>* model_root) {
  if (model_root != nullptr) model_root->clear();
  const HyperClauseSet* hyper = prepared.hyper_set();
  if (hyper == nullptr) return HyperVerdict::NotRun;
  const HyperVerdict verdict = run_hyper_iterative(*hyper, sub.v, sup.v, deadline, model_root);
  // A model of clauses that leave part of the ontology out proves nothing:
  // the pair goes on to the tableau as if no run had taken place.
  if ((verdict == HyperVerdict::Model && !hyper->sat_exact) || verdict == HyperVerdict::Untrusted) {
    if (model_root != nullptr) model_root->clear();
    return HyperVerdict::NotRun;
  }
  return verdict;
}

}  // namespace kelmon::reasoner
