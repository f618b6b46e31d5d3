// Entailed disjoint classes, same individuals and different individuals, each
// with its `incomplete` flag.
#include "python/builders.h"
#include "python/implementations.h"
#include "python/path_call.h"
#include "reasoner/entailed_pairs/pair_services.h"

namespace kelmon::py {

namespace {

// Turns a pair service's answer into (pairs, incomplete) through to_py_with_incomplete. An empty
// optional means run_bounded_on_path has already set the Python exception, so nullptr passes it on
// unchanged.
PyObject* pairs_with_flag(std::optional<reasoner::PairAnswer> answer) {
  if (!answer) return nullptr;
  return to_py_with_incomplete(to_py_pair_list(std::move(answer->pairs)), answer->incomplete);
}

}  // namespace

// Binds path and the two keyword-only bounds. A run stopped by the memory budget comes back as an
// empty list flagged incomplete, not as an error.
PyObject* impl_disjoint_classes(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return pairs_with_flag(run_bounded_on_path("disjoint_classes", reasoner::disjoint_classes, args, nargs, kwnames));
}

PyObject* impl_different_individuals(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return pairs_with_flag(run_bounded_on_path("different_individuals", reasoner::different_individuals, args, nargs, kwnames));
}

// Shaped like pairs_with_flag, but this answer holds groups of individual IRIs, built as a list of
// lists, so it cannot share that helper.
PyObject* impl_same_individuals(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  auto answer = run_bounded_on_path("same_individuals", reasoner::same_individuals, args, nargs, kwnames);
  if (!answer) return nullptr;
  return to_py_with_incomplete(to_py_str_list_list(std::move(answer->groups)), answer->incomplete);
}

}  // namespace kelmon::py
