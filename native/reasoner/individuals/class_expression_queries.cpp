#include "reasoner/individuals/class_expression_queries.h"

#include <algorithm>
#include <utility>

#include "core/convert/convert.h"
#include "reasoner/individuals/ce_probe.h"
#include "reasoner/individuals/instance_retrieval.h"
#include "reasoner/kernel/subsumption.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

namespace {

// Whether the probe q of the enlarged axioms is satisfiable, with the flag.
Result<ExpressionAnswer> probe_satisfiable(const owl::AxiomSet& axioms, const Options& options) {
  InternalOntology ir = convert_ontology(axioms, options.core);
  const bool dropped = !ir.dropped.empty();
  auto tested = is_satisfiable(std::move(ir), kCeProbe, options.kernel);
  if (!tested) return std::unexpected(std::move(tested.error()));
  return ExpressionAnswer{tested->answer, !tested->decided, dropped};
}

}  // namespace

Result<ExpressionAnswer> class_expression_satisfiable(const owl::LoadedOntology& loaded, const owl::ClassExpression& ce,
                                                      const Options& options) {
  auto axioms = with_probes(loaded, {{kCeProbe, &ce}});
  if (!axioms) return std::unexpected(std::move(axioms.error()));
  return probe_satisfiable(*axioms, options);
}

Result<ExpressionAnswer> class_expression_entailed_subclass(const owl::LoadedOntology& loaded,
                                                            const owl::ClassExpression& sub_ce,
                                                            const owl::ClassExpression& sup_ce, const Options& options) {
  auto axioms = with_probes(loaded, {{kCeProbe, &sub_ce}, {kCeProbe2, &sup_ce}});
  if (!axioms) return std::unexpected(std::move(axioms.error()));
  InternalOntology ir = convert_ontology(*axioms, options.core);
  const bool dropped = !ir.dropped.empty();
  auto tested = entails_subclass(std::move(ir), kCeProbe, kCeProbe2, options.kernel);
  if (!tested) return std::unexpected(std::move(tested.error()));
  return ExpressionAnswer{tested->answer, !tested->decided, dropped};
}

Result<ExpressionInstances> class_expression_instances(const owl::LoadedOntology& loaded, const owl::ClassExpression& ce,
                                                       const Options& options, const ServiceOptions& services) {
  auto axioms = with_probes(loaded, {{kCeProbe, &ce}});
  if (!axioms) return std::unexpected(std::move(axioms.error()));
  // The instance tests decide each individual themselves (an unsatisfiable
  // expression has none) and flag what a bound cut; a separate satisfiability
  // test of the expression would only cost time, as much as the retrieval
  // itself on a hard TBox.
  InternalOntology ir = convert_ontology(*axioms, options.core);
  const bool dropped = !ir.dropped.empty();
  auto found = instances_of_internal(ir, kCeProbe, options.kernel, services);
  if (!found) return std::unexpected(std::move(found.error()));
  std::vector<std::string> individuals = std::move(found->instances);
  std::erase_if(individuals, [](const std::string& iri) { return iri.starts_with(kCeProbePrefix); });
  std::sort(individuals.begin(), individuals.end());
  individuals.erase(std::unique(individuals.begin(), individuals.end()), individuals.end());
  return ExpressionInstances{std::move(individuals), found->timed_out, dropped};
}

}  // namespace kelmon::reasoner
