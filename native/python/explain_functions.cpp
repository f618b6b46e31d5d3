// justify, justify_all, repair, diagnose, prepare and prepare_bytes.
#include <array>

#include "common/deadline.h"
#include "python/binding.h"
#include "python/builders.h"
#include "python/errors.h"
#include "python/explain_calls.h"
#include "python/implementations.h"
#include "python/loading.h"
#include "python/prepared_ontology_object.h"
#include "reasoner/explanation/diagnosis.h"
#include "reasoner/explanation/repairs.h"
#include "reasoner/explanation/subset_oracle.h"

namespace kelmon::py {

namespace {

// Bundles the loaded document, the parsed query and `max`. The default of 10 matches the `max=10`
// in the justify_all and repair signatures.
struct QueryCall {
  owl::LoadedOntology loaded;
  explain::JustifyQuery query;
  std::uint64_t max = 10;
};

// Binds (path, query[, max]), loads the document, then parses the query, so
// a bad path is reported before a bad query.
std::optional<QueryCall> bind_query_call(const char* function, bool takes_max, PyObject* const* args,
                                         Py_ssize_t nargs, PyObject* kwnames) {
  // `max` may be omitted; its slot in `bound` then stays nullptr.
  static constexpr std::array<ArgSpec, 3> kSpecs = {{{"path"}, {"query"}, {"max", ArgKind::PositionalOrKeyword, false}}};
  std::array<PyObject*, 3> bound{};
  // justify passes takes_max=false, so only `path` and `query` are bound. The `bound` span is cut
  // to the same length so specs and slots pair up.
  const std::span<const ArgSpec> specs = std::span(kSpecs).first(takes_max ? 3 : 2);
  if (!bind_arguments(function, specs, args, nargs, kwnames, std::span(bound).first(specs.size()))) return std::nullopt;
  auto path = to_string(bound[0], "path");
  if (!path) return std::nullopt;
  auto tokens = to_string_list(bound[1], "query");
  if (!tokens) return std::nullopt;
  std::uint64_t max = 10;
  // With `max` omitted the value stays 10; justify_all(p, q, 3) gives max = 3.
  if (takes_max && bound[2] != nullptr) {
    auto m = to_u64(bound[2], "max");
    if (!m) return std::nullopt;
    max = *m;
  }
  // Every argument is converted before the document is loaded, and the query is parsed only after
  // loading. A bad path is therefore reported before a malformed query.
  auto loaded = load_or_raise(*path);
  if (!loaded) return std::nullopt;
  auto query = parse_query_or_raise(*tokens);
  if (!query) return std::nullopt;
  return QueryCall{std::move(*loaded), std::move(*query), max};
}

}  // namespace

PyObject* impl_justify(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto call = bind_query_call("justify", false, args, nargs, kwnames);
  if (!call) return nullptr;
  // The non-logical axioms are passed apart from the logical ones, which are the axioms a
  // justification is made of.
  const explain::SplitAxioms split = explain::split_logical_axioms(call->loaded.axioms);
  const auto kernel = explain::built_kernel(options);
  explain::SubsetOracle oracle(*kernel, options);
  auto found = explain::find_justification(oracle, split.non_logical, split.logical, call->query);
  // `found` carries either an error or an optional justification. An error is raised as a Python
  // exception, an empty optional gives an empty list, and a value is rendered as Manchester
  // strings.
  if (!found) return explain_error_to_py("justify", std::move(found.error()));
  if (!*found) return to_py_str_list({});
  return to_py_str_list(render_axioms(**found));
}

PyObject* impl_justify_all_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto call = bind_query_call("justify_all", true, args, nargs, kwnames);
  if (!call) return nullptr;
  const explain::SplitAxioms split = explain::split_logical_axioms(call->loaded.axioms);
  const auto kernel = explain::built_kernel(options);
  explain::SubsetOracle oracle(*kernel, options);
  // Set by the search when a bound cuts it short. It becomes the `bound` reason; `dropped` is
  // always false for this call.
  bool undecided = false;
  auto found =
      explain::find_all_justifications(oracle, split.non_logical, split.logical, call->query, call->max, &undecided);
  if (!found) return explain_error_to_py("justify_all", std::move(found.error()));
  return to_py_with_reasons(to_py_axiom_lists(*found), {.bound = undecided, .dropped = false});
}

PyObject* impl_repair_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto call = bind_query_call("repair", true, args, nargs, kwnames);
  if (!call) return nullptr;
  // repair works from a PreparedOntology built from all the axioms, not from a split like the
  // justification calls.
  const explain::PreparedOntology state = explain::PreparedOntology::prepare(call->loaded.axioms, options);
  const auto kernel = explain::built_kernel(options);
  explain::SubsetOracle oracle(*kernel, options);
  auto found = explain::find_repairs(oracle, state, call->query, call->max, true);
  if (!found) return explain_error_to_py("repair", std::move(found.error()));
  return to_py_with_reasons(to_py_axiom_lists(found->repairs), {.bound = found->undecided, .dropped = false});
}

PyObject* impl_diagnose_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto loaded = bind_path_and_load("diagnose", args, nargs, kwnames);
  if (!loaded) return nullptr;
  // The call's one bound, the explanation searches' (search_ms).
  const Deadline end = deadline_after(Clock::now(), timeout_from_ms(options.explanation.search_ms));
  auto partition = explain::diagnose(loaded->axioms, options.core, *explain::built_kernel(options), end);
  // The document is freed once the partition is computed, before the Python result is built.
  loaded.reset();
  if (!partition) return explain_error_to_py("diagnose", std::move(partition.error()));
  return to_py_with_reasons(
      to_py_diagnosis(partition->consistent, std::move(partition->roots), std::move(partition->derived)),
      {.bound = partition->undecided, .dropped = false});
}

PyObject* impl_prepare(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto loaded = bind_path_and_load("prepare", args, nargs, kwnames);
  if (!loaded) return nullptr;
  // The prepared state is built from the loaded axioms with this call's options and handed to a
  // new Python object.
  return create_prepared_ontology_object(explain::PreparedOntology::prepare(loaded->axioms, options));
}

PyObject* impl_prepare_bytes(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // `data` is the document's bytes; `format` is keyword-only and picks the parser used by
  // parse_bytes_or_raise.
  static constexpr std::array<ArgSpec, 2> kSpecs = {{{"data"}, {"format", ArgKind::KeywordOnly, true}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  std::array<PyObject*, 2> bound{};
  if (!bind_arguments("prepare_bytes", kSpecs, args, nargs, kwnames, bound)) return nullptr;
  auto data = to_bytes(bound[0], "data");
  if (!data) return nullptr;
  auto format = to_string(bound[1], "format");
  if (!format) return nullptr;
  auto loaded = parse_bytes_or_raise(*data, *format);
  if (!loaded) return nullptr;
  return create_prepared_ontology_object(explain::PreparedOntology::prepare(loaded->axioms, options));
}

}  // namespace kelmon::py
