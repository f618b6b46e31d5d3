// realize, instances_of and is_instance_of: load, convert, one individual
// service, plain Python values. A type or instance whose test ran out of time
// (or that a bound stopped) is missing, and the answer is flagged "bound"; an
// answer over axioms that conversion dropped is flagged "dropped", since those
// might entail more types or instances.
#include <array>
#include <string>
#include <utility>

#include "python/builders.h"
#include "python/converted_arguments.h"
#include "python/errors.h"
#include "python/implementations.h"
#include "python/pyref.h"
#include "reasoner/call_options.h"
#include "reasoner/individuals/instance_retrieval.h"
#include "reasoner/individuals/realization.h"

namespace kelmon::py {

namespace {

// individual IRI -> list of most specific type IRIs. The dict's key order
// follows a freshly seeded map and is not defined.
PyObject* realization_to_py(reasoner::Realization&& realization) {
  reasoner::TypeMap most_specific;
  for (const std::string& iri : realization.individuals)
    most_specific.insert_or_assign(iri, realization.most_specific_types(iri));
  realization = {};
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  for (auto it = most_specific.begin(); it != most_specific.end(); ++it) {
    PyRef key(to_py_str(std::string(it->first)));
    PyRef value(to_py_str_list(std::move(it.value())));
    if (PyDict_SetItem(dict.get(), key.get(), value.get()) != 0) return nullptr;
  }
  return dict.release();
}

}  // namespace

PyObject* impl_realize_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 1> kSpecs = {{{"path"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto in = load_arguments("realize", kSpecs, args, nargs, kwnames, options);
  if (!in) return nullptr;
  const bool dropped = !in->first.dropped.empty();
  auto realization = reasoner::realize_internal(in->first, options.kernel, options.classify, options.services);
  in.reset();
  if (!realization) return reasoner_error_to_py(std::move(realization.error()));
  const IncompleteReasons why{.bound = realization->any_timed_out, .dropped = dropped};
  return to_py_with_reasons(realization_to_py(std::move(*realization)), why);
}

PyObject* impl_instances_of_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 2> kSpecs = {{{"path"}, {"class_iri"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto in = load_arguments("instances_of", kSpecs, args, nargs, kwnames, options);
  if (!in) return nullptr;
  const bool dropped = !in->first.dropped.empty();
  auto list = reasoner::instances_of_internal(in->first, in->second[1], options.kernel, options.services);
  in.reset();
  if (!list) return reasoner_error_to_py(std::move(list.error()));
  const IncompleteReasons why{.bound = list->timed_out, .dropped = dropped};
  return to_py_with_reasons(to_py_str_list(std::move(list->instances)), why);
}

PyObject* impl_is_instance_of_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 3> kSpecs = {{{"path"}, {"class_iri"}, {"individual_iri"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto in = load_arguments("is_instance_of", kSpecs, args, nargs, kwnames, options);
  if (!in) return nullptr;
  const bool dropped = !in->first.dropped.empty();
  auto answer = reasoner::is_instance_of_internal(in->first, options.kernel, options.services, in->second[1],
                                                   in->second[2]);
  in.reset();
  if (!answer) return reasoner_error_to_py(std::move(answer.error()));
  // A dropped axiom can only add instances: a True stands, and a guess is flagged once.
  const IncompleteReasons why{.bound = answer->timed_out,
                              .dropped = dropped && !answer->timed_out && !answer->is_instance};
  return to_py_with_reasons(PyBool_FromLong(answer->is_instance ? 1 : 0), why);
}

}  // namespace kelmon::py
