// Ctrl-C during a call: while a module function runs, SIGINT also asks the
// engines to stop (common/interrupt.h), and the call then raises
// KeyboardInterrupt instead of returning what the cut engines produced.
#pragma once

#include "python/binding.h"

namespace kelmon::py {

// Runs body with the SIGINT hook installed (when the interpreter handles SIGINT
// at all); returns its result, or nullptr with KeyboardInterrupt (or whatever
// the interpreter's handler raises) set when an interrupt came in.
PyObject* run_interruptible(PyObject* (*body)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*), PyObject* self,
                            PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept;

template <FastFn F>
PyObject* interruptible(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
  return run_interruptible(F, self, args, nargs, kwnames);
}

}  // namespace kelmon::py
