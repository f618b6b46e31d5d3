// is_consistent, is_subclass_of and is_class_satisfiable: load, convert, one
// kernel test, a bool. An answer a bound left undecided still comes back (as
// the documented default) but flagged "bound"; an answer that axioms dropped
// by conversion could overturn (consistent, not entailed, satisfiable: the
// dropped axioms might have said otherwise) is flagged "dropped".
#include <array>
#include <string>

#include "python/binding.h"
#include "python/builders.h"
#include "python/converted_arguments.h"
#include "python/errors.h"
#include "python/implementations.h"
#include "reasoner/call_options.h"
#include "reasoner/kernel/consistency.h"
#include "reasoner/kernel/subsumption.h"

namespace kelmon::py {

namespace {

// `weak`: the answer that more axioms could overturn.
PyObject* answer_to_py(Result<reasoner::KernelAnswer> result, bool dropped, bool weak) {
  if (!result) return reasoner_error_to_py(std::move(result.error()));
  IncompleteReasons why;
  why.bound = !result->decided;
  why.dropped = result->decided && dropped && result->answer == weak;
  return to_py_with_reasons(PyBool_FromLong(result->answer ? 1 : 0), why);
}

}  // namespace

PyObject* impl_is_consistent_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 1> kSpecs = {{{"path"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto in = load_arguments("is_consistent", kSpecs, args, nargs, kwnames, options);
  if (!in) return nullptr;
  const bool dropped = !in->first.dropped.empty();
  return answer_to_py(reasoner::check_consistency(std::move(in->first), options.kernel), dropped, true);
}

PyObject* impl_is_subclass_of_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 3> kSpecs = {{{"path"}, {"sub"}, {"sup"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto in = load_arguments("is_subclass_of", kSpecs, args, nargs, kwnames, options);
  if (!in) return nullptr;
  auto& [ir, text] = *in;
  const bool dropped = !ir.dropped.empty();
  return answer_to_py(reasoner::entails_subclass(std::move(ir), text[1], text[2], options.kernel), dropped, false);
}

PyObject* impl_is_class_satisfiable_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 2> kSpecs = {{{"path"}, {"class_iri"}}};
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto in = load_arguments("is_class_satisfiable", kSpecs, args, nargs, kwnames, options);
  if (!in) return nullptr;
  auto& [ir, text] = *in;
  const bool dropped = !ir.dropped.empty();
  return answer_to_py(reasoner::is_satisfiable(std::move(ir), text[1], options.kernel), dropped, true);
}

}  // namespace kelmon::py
