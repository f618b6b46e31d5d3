// class_expression_satisfiable, class_expression_entailed_subclass and
// class_expression_instances about Manchester class expressions: (answer,
// reasons) as for the named-class queries. An answer a bound left undecided is
// flagged "bound"; one that dropped axioms could overturn (satisfiable, not
// entailed, an instance missing) "dropped" for the document's axioms and
// "expression" for the expression's own definition; the others are exact.
#include <array>
#include <string>
#include <vector>

#include "core/convert/convert.h"
#include "python/binding.h"
#include "python/builders.h"
#include "python/errors.h"
#include "python/implementations.h"
#include "python/loading.h"
#include "reasoner/call_options.h"
#include "reasoner/individuals/class_expression_queries.h"
#include "reasoner/kernel/options.h"

namespace kelmon::py {

namespace {

// The prefixes every syntax's documents may leave undeclared, so that a query's
// "owl:Thing" or "xsd:integer" reads the same whatever syntax the document is in.
void with_standard_prefixes(owl::PrefixMapping& prefixes) {
  static constexpr std::pair<const char*, const char*> kStandard[] = {
      {"owl", "http://www.w3.org/2002/07/owl#"},
      {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
      {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
      {"xsd", "http://www.w3.org/2001/XMLSchema#"},
      {"xml", "http://www.w3.org/XML/1998/namespace"},
  };
  for (const auto& [name, iri] : kStandard) prefixes.emplace(name, iri);  // the document's own win
}

// The classes, properties and individuals the document declares or uses, each
// with its kind, as conversion names them.
void set_document_signature(owl::BuildContext& context, const owl::AxiomSet& axioms, const CoreOptions& options) {
  const InternalOntology ir = convert_ontology(axioms, options);
  std::vector<owl::SignatureName> names;
  const Vocabulary& v = ir.vocabulary;
  names.reserve(v.classes.size() + v.roles.size() + v.individuals.size());
  for (std::uint32_t i = 0; i < v.classes.size(); ++i) names.push_back({v.classes.name(ClassId{i}), owl::kClassName});
  for (std::uint32_t i = 0; i < v.roles.size(); ++i) names.push_back({v.roles.name(RoleId{i}), owl::kPropertyName});
  for (std::uint32_t i = 0; i < v.individuals.size(); ++i)
    names.push_back({v.individuals.name(IndividualId{i}), owl::kIndividualName});
  for (const auto& iri : context.object_properties) names.push_back({iri, owl::kPropertyName});
  for (const auto& iri : context.data_properties) names.push_back({iri, owl::kPropertyName});
  owl::set_signature(context, names);
}

struct ExpressionCall {
  owl::LoadedOntology loaded;
  std::vector<owl::ClassExpression> expressions;  // in argument order
};

// Binds `path` and the expression arguments, loads the document with its
// prefixes, then parses the expressions in order: a bad document is reported
// before a bad expression, and a bad expression before any reasoning.
template <std::size_t N>
std::optional<ExpressionCall> bind_expression_call(const char* function, const std::array<ArgSpec, N>& specs,
                                                   PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                                                   const reasoner::Options& options) {
  auto text = bind_strings(function, specs, args, nargs, kwnames);
  if (!text) return std::nullopt;
  auto loaded = load_with_prefixes_or_raise((*text)[0]);
  if (!loaded) return std::nullopt;
  with_standard_prefixes(loaded->prefixes);
  owl::BuildContext context = owl::build_context(loaded->axioms);
  set_document_signature(context, loaded->axioms, options.core);
  ExpressionCall call{std::move(*loaded), {}};
  for (std::size_t i = 1; i < N; ++i) {
    auto ce = parse_class_expression_arg((*text)[i], call.loaded, context);
    if (!ce) return std::nullopt;
    call.expressions.push_back(std::move(*ce));
  }
  return call;
}

// `weak`: the answer that more axioms could overturn.
PyObject* answer_to_py(Result<reasoner::ExpressionAnswer> result, bool weak) {
  if (!result) return reasoner_error_to_py(std::move(result.error()));
  IncompleteReasons why;
  why.bound = result->undecided;
  why.dropped = !result->undecided && result->dropped && result->answer == weak;
  why.expression = !result->undecided && result->expression_dropped && result->answer == weak;
  return to_py_with_reasons(PyBool_FromLong(result->answer ? 1 : 0), why);
}

}  // namespace

PyObject* impl_class_expression_satisfiable_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 2> kSpecs = {{{"path"}, {"ce"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto call = bind_expression_call("class_expression_satisfiable", kSpecs, args, nargs, kwnames, options);
  if (!call) return nullptr;
  return answer_to_py(reasoner::class_expression_satisfiable(call->loaded, call->expressions[0], options), true);
}

PyObject* impl_class_expression_entailed_subclass_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs,
                                                  PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 3> kSpecs = {{{"path"}, {"sub_ce"}, {"sup_ce"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto call = bind_expression_call("class_expression_entailed_subclass", kSpecs, args, nargs, kwnames, options);
  if (!call) return nullptr;
  return answer_to_py(
      reasoner::class_expression_entailed_subclass(call->loaded, call->expressions[0], call->expressions[1], options),
      false);
}

PyObject* impl_class_expression_instances_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 2> kSpecs = {{{"path"}, {"ce"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto call = bind_expression_call("class_expression_instances", kSpecs, args, nargs, kwnames, options);
  if (!call) return nullptr;
  auto found = reasoner::class_expression_instances(call->loaded, call->expressions[0], options, options.services);
  call.reset();
  if (!found) return reasoner_error_to_py(std::move(found.error()));
  return to_py_with_reasons(to_py_str_list(std::move(found->individuals)),
                            IncompleteReasons{.bound = found->undecided, .dropped = found->dropped,
                                              .expression = found->expression_dropped});
}

}  // namespace kelmon::py
