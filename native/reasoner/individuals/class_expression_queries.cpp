#include "reasoner/individuals/class_expression_queries.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/overload.h"
#include "core/convert/convert.h"
#include "owl/vocabulary.h"
#include "reasoner/individuals/ce_probe.h"
#include "reasoner/individuals/instance_retrieval.h"
#include "reasoner/kernel/subsumption.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

namespace {

struct Dropped {
  bool document = false;
  bool expression = false;
};

std::uint64_t count_of(const InternalOntology& ir) {
  std::uint64_t n = 0;
  for (const auto& [text, count] : ir.dropped) n += count;
  return n;
}

// Whose axioms conversion dropped from `ir` (the document's with the probe
// definitions): the document's are those it drops from the document alone, which
// dropped_axioms reports; any more were the probes'.
Dropped dropped_from(const InternalOntology& ir, const owl::LoadedOntology& loaded, const Options& options) {
  if (ir.dropped.empty()) return {};
  const std::uint64_t own = count_of(convert_ontology(loaded.axioms, options.core));
  return Dropped{own > 0, count_of(ir) > own};
}

// Whether the probe q of the enlarged axioms is satisfiable, with the flags.
Result<ExpressionAnswer> probe_satisfiable(const owl::AxiomSet& axioms, const owl::LoadedOntology& loaded,
                                           const Options& options) {
  InternalOntology ir = convert_ontology(axioms, options.core);
  const Dropped dropped = dropped_from(ir, loaded, options);
  auto tested = is_satisfiable(std::move(ir), kCeProbe, options.kernel);
  if (!tested) return std::unexpected(std::move(tested.error()));
  return ExpressionAnswer{tested->answer, !tested->decided, dropped.document, dropped.expression};
}

bool is_universal(const owl::ObjectPropertyExpression& p) {
  return owl::named_property(p).iri.str() == owl::vocab::kOwlTopObjectProperty;
}

// The part of `ce` whose satisfiability decides that of `ce`: the universal
// property links every pair of elements, so ∃U.C (and U min 1 C, U value a) has
// an instance in a model exactly when C (or {a}) has one. Asking about C spares
// the engines a universal edge from every node to the witness, which they
// explore at great cost.
owl::ClassExpression satisfiability_core(const owl::ClassExpression& ce) {
  owl::ClassExpression core = ce;
  for (;;) {
    std::optional<owl::ClassExpression> inner = std::visit(
        Overload{
            [](const owl::ObjectSomeValuesFrom& e) -> std::optional<owl::ClassExpression> {
              if (is_universal(e.property)) return e.filler;
              return std::nullopt;
            },
            [](const owl::ObjectMinCardinality& e) -> std::optional<owl::ClassExpression> {
              if (e.cardinality == 1 && is_universal(e.property)) return e.filler;
              return std::nullopt;
            },
            [](const owl::ObjectHasValue& e) -> std::optional<owl::ClassExpression> {
              if (is_universal(e.property)) return owl::ClassExpression(owl::ObjectOneOf{{e.individual}});
              return std::nullopt;
            },
            [](const auto&) -> std::optional<owl::ClassExpression> { return std::nullopt; },
        },
        core.data());
    if (!inner) return core;
    core = std::move(*inner);
  }
}

}  // namespace

Result<ExpressionAnswer> class_expression_satisfiable(const owl::LoadedOntology& loaded, const owl::ClassExpression& ce,
                                                      const Options& options) {
  const owl::ClassExpression core = satisfiability_core(ce);
  auto axioms = with_probes(loaded, {{kCeProbe, &core}});
  if (!axioms) return std::unexpected(std::move(axioms.error()));
  return probe_satisfiable(*axioms, loaded, options);
}

Result<ExpressionAnswer> class_expression_entailed_subclass(const owl::LoadedOntology& loaded,
                                                            const owl::ClassExpression& sub_ce,
                                                            const owl::ClassExpression& sup_ce, const Options& options) {
  auto axioms = with_probes(loaded, {{kCeProbe, &sub_ce}, {kCeProbe2, &sup_ce}});
  if (!axioms) return std::unexpected(std::move(axioms.error()));
  InternalOntology ir = convert_ontology(*axioms, options.core);
  const Dropped dropped = dropped_from(ir, loaded, options);
  auto tested = entails_subclass(std::move(ir), kCeProbe, kCeProbe2, options.kernel);
  if (!tested) return std::unexpected(std::move(tested.error()));
  return ExpressionAnswer{tested->answer, !tested->decided, dropped.document, dropped.expression};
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
  const Dropped dropped = dropped_from(ir, loaded, options);
  auto found = instances_of_internal(ir, kCeProbe, options.kernel, services);
  if (!found) return std::unexpected(std::move(found.error()));
  std::vector<std::string> individuals = std::move(found->instances);
  std::erase_if(individuals, [](const std::string& iri) { return iri.starts_with(kCeProbePrefix); });
  std::sort(individuals.begin(), individuals.end());
  individuals.erase(std::unique(individuals.begin(), individuals.end()), individuals.end());
  return ExpressionInstances{std::move(individuals), found->timed_out, dropped.document, dropped.expression};
}

}  // namespace kelmon::reasoner
