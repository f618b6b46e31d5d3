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

// `undecided` when a bound stopped the deciding test (the answer is then only
// the default); `dropped` when conversion dropped axioms of the document, and
// `expression_dropped` when it dropped (part of) a probe's definition: the
// expression holds a construct the engines do not take there, such as a number
// restriction on the universal property. The kept axioms are a part of the
// ontology with the probe definitions, so what they entail still holds
// (unsatisfiable, entailed, an instance found); only the other answer may be one
// the dropped axioms would overturn. A decided answer over every axiom is exact.
struct ExpressionAnswer {
  bool answer = false;
  bool undecided = true;
  bool dropped = false;
  bool expression_dropped = false;
};

struct ExpressionInstances {
  std::vector<std::string> individuals;  // sorted by bytes, no duplicates
  bool undecided = true;  // an instance test its bound stopped may have left an instance out
  bool dropped = false;
  bool expression_dropped = false;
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
