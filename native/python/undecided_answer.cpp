/*
 * Builds the value a flagged function answers when a run stops at the memory budget: the plain
 * answer for the Undecided kind, wrapped with the reason "bound".
 */
#include "python/undecided_answer.h"

#include "common/invariant.h"
#include "python/builders.h"

namespace kelmon::py {

namespace {

PyObject* answer_of_kind(Undecided kind) {
  switch (kind) {
    case Undecided::TrueAnswer: return PyBool_FromLong(1);
    case Undecided::FalseAnswer: return PyBool_FromLong(0);
    case Undecided::EmptyList: return PyList_New(0);
    case Undecided::EmptyDict: return PyDict_New();
    // The tuple (True, [], []), with Py_True referenced through "O".
    case Undecided::EmptyDiagnosis: return Py_BuildValue("(O[][])", Py_True);
    case Undecided::Raise: break;
  }
  // Raise has no value, so asking for one here is an invariant failure.
  invariant(false, "an undecided answer is asked only of a kind that has one");
  return nullptr;
}

}  // namespace

PyObject* undecided_with_reasons(Undecided kind) {
  PyObject* answer = answer_of_kind(kind);
  // A failed allocation passes on as nullptr, before any wrapping.
  if (answer == nullptr) return nullptr;
  return to_py_with_reasons(answer, IncompleteReasons{.bound = true});
}

}  // namespace kelmon::py
