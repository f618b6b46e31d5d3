// Satisfiability, subsumption and instances of class expressions that the
// ontology need not name: each expression gets a probe class, and the
// named-class services answer about the probe.
#pragma once

#include <string>
#include <vector>

#include "common/reasoner_error.h"
#include "owl/loaded_ontology.h"
#include "owl/model.h"
#include "reasoner/individuals/service_options.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

// `incomplete` when a bound stopped the deciding test (the answer is then only
// the default), and for every answer over axioms that conversion dropped: a
// dropped probe axiom leaves the probe an unconstrained class, and the question
// about the expression unasked. A decided saturation or tableau answer is exact.
struct ExpressionAnswer {
  bool answer = false;
  bool incomplete = true;
};

struct ExpressionInstances {
  std::vector<std::string> individuals;  // sorted by bytes, no duplicates
  bool incomplete = true;
};

Result<ExpressionAnswer> class_expression_satisfiable(const owl::LoadedOntology& loaded, const owl::ClassExpression& ce,
                                                      const Options& options);
Result<ExpressionAnswer> class_expression_entailed_subclass(const owl::LoadedOntology& loaded,
                                                            const owl::ClassExpression& sub_ce,
                                                            const owl::ClassExpression& sup_ce, const Options& options);
// Flagged as the probe's satisfiability test is, and when an instance test ran
// out of time.
Result<ExpressionInstances> class_expression_instances(const owl::LoadedOntology& loaded, const owl::ClassExpression& ce,
                                                       const Options& options, const ServiceOptions& services);

}  // namespace kelmon::reasoner
