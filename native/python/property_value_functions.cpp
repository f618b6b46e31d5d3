// Object and data property values of named individuals.
#include "python/builders.h"
#include "python/implementations.h"
#include "python/path_call.h"
#include "reasoner/properties/data_values.h"
#include "reasoner/properties/property_values.h"

namespace kelmon::py {

namespace {

// Shared by both data-value module functions: same producer, same converter, and only the function
// name passed on differs.
PyObject* data_values(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return run_noted_on_path(function, reasoner::inferred_data_property_assertions, to_py_data_value_list, args, nargs,
                           kwnames);
}

}  // namespace

PyObject* impl_materialize_inferred_property_assertions_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs,
                                                                PyObject* kwnames) {
  // The overload over the loaded document.
  Result<std::vector<reasoner::PropertyTriple>> (*produce)(const owl::LoadedOntology&, const reasoner::Options&,
                                                           reasoner::ListNotes*) =
      reasoner::inferred_object_property_assertions;
  // The named pointer gives run_noted_on_path one concrete function, which its list notes and
  // to_py_triple_list then go with.
  return run_noted_on_path("materialize_inferred_property_assertions", produce, to_py_triple_list, args, nargs,
                           kwnames);
}

PyObject* impl_object_property_values(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // The bounded run yields the triples together with an incomplete flag, and nothing when the run
  // failed.
  auto values = run_bounded_on_path<reasoner::PropertyValues>("object_property_values", reasoner::object_property_values,
                                                              args, nargs, kwnames);
  // No values means the failure is passed on as nullptr, before any conversion.
  if (!values) return nullptr;
  // The flag travels beside the list, so a caller can tell a cut-short answer from a full one.
  return to_py_with_incomplete(to_py_triple_list(std::move(values->triples)), values->incomplete);
}

PyObject* impl_materialize_inferred_data_property_assertions_flagged(PyObject*, PyObject* const* args,
                                                                     Py_ssize_t nargs, PyObject* kwnames) {
  // Shares data_values with data_property_values; only the function name reported through
  // run_noted_on_path differs.
  return data_values("materialize_inferred_data_property_assertions", args, nargs, kwnames);
}

PyObject* impl_data_property_values_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // The producer's list is already sorted and free of duplicates.
  return data_values("data_property_values", args, nargs, kwnames);
}

}  // namespace kelmon::py
