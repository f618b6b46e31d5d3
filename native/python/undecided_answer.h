// What a flagged module function answers when a run it needs stopped at the
// memory budget (MemoryBudgetSpent): the answer an undecided test gives,
// flagged "bound", in place of a MemoryError.
#pragma once

#include "common/memory_budget.h"
#include "python/binding.h"
#include "python/py.h"

namespace kelmon::py {

enum class Undecided {
  Raise,          // no answer can say "undecided": the MemoryError stands
  TrueAnswer,     // consistent, satisfiable
  FalseAnswer,    // not entailed, not an instance
  EmptyList,      // nothing found
  EmptyDict,      // no individual's types
  EmptyDiagnosis  // (True, [], []): no class proved unsatisfiable
};

// (answer, ("bound",)) for `kind`, which is not Raise.
PyObject* undecided_with_reasons(Undecided kind);

template <FastFn F, Undecided K>
PyObject* undecided_at_budget(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  if constexpr (K == Undecided::Raise) {
    return F(self, args, nargs, kwnames);
  } else {
    try {
      return F(self, args, nargs, kwnames);
    } catch (const MemoryBudgetSpent&) {
      return undecided_with_reasons(K);
    }
  }
}

}  // namespace kelmon::py
