/*
 * Creates the module's exception and warning classes lazily, each in its own function-local static
 * OnceObject, and turns reasoner errors and messages into a set Python exception. ParseError,
 * UnsupportedAxiomError, UnknownClassError and UnknownIndividualError each fetch the KelmonError
 * class first and derive from it. InternalFailure derives straight from BaseException, and the
 * warning class from UserWarning. raise_with is the shared tail: it makes the message a str, sets
 * it on the chosen class and returns nullptr, so callers can return its result directly.
 */
#include "python/errors.h"

#include <string>

#include "common/invariant.h"
#include "python/once_object.h"
#include "python/pyref.h"

namespace kelmon::py {

namespace {

// The null dict argument means the class gets no attributes beyond its name, docstring and base.
PyObject* new_exception(const char* name, const char* doc, PyObject* base) {
  return PyErr_NewExceptionWithDoc(name, doc, base, nullptr);
}

}  // namespace

PyObject* kelmon_error_class() {
  static OnceObject once;
  return once.get(
      [] { return new_exception("kelmon.KelmonError", "Base exception for all kelmon errors.", PyExc_Exception); });
}

PyObject* parse_error_class() {
  static OnceObject once;
  // The base is fetched outside the lambda and captured by value, so KelmonError exists before its
  // subclass is made.
  PyObject* base = kelmon_error_class();
  return once.get([base] { return new_exception("kelmon.ParseError", "OWL parser failure.", base); });
}

PyObject* unsupported_axiom_error_class() {
  static OnceObject once;
  PyObject* base = kelmon_error_class();
  return once.get([base] {
    return new_exception("kelmon.UnsupportedAxiomError", "Axiom or class expression kelmon can't represent.", base);
  });
}

PyObject* unknown_class_error_class() {
  static OnceObject once;
  PyObject* base = kelmon_error_class();
  return once.get(
      [base] { return new_exception("kelmon.UnknownClassError", "Class IRI not declared in the ontology.", base); });
}

PyObject* unknown_individual_error_class() {
  static OnceObject once;
  PyObject* base = kelmon_error_class();
  return once.get([base] {
    return new_exception("kelmon.UnknownIndividualError", "Individual IRI not in the ontology.", base);
  });
}

PyObject* internal_failure_class() {
  static OnceObject once;
  return once.get([] {
    // Since the base is BaseException, `except Exception` handlers in Python code do not catch
    // this class.
    return new_exception("kelmon.InternalFailure",
                         "A broken internal invariant of kelmon (a bug; please report it with its message).",
                         PyExc_BaseException);
  });
}

PyObject* incomplete_query_warning_class() {
  static OnceObject once;
  return once.get([] {
    return new_exception("kelmon.IncompleteQueryWarning", "A bounded query stopped early; its answer may miss entries.",
                         PyExc_UserWarning);
  });
}

namespace {
PyObject* raise_with(PyObject* cls, std::string_view message) {
  // The size is passed explicitly, so the string_view need not be null-terminated.
  PyObject* text = PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size()));
  // If the str cannot be made, the error from PyUnicode_FromStringAndSize stays set in place of
  // `cls`.
  if (text == nullptr) return nullptr;
  PyErr_SetObject(cls, text);
  // PyErr_SetObject takes its own reference to the value, so this one is dropped.
  Py_DECREF(text);
  return nullptr;
}
}  // namespace

PyObject* reasoner_error_to_py(ReasonerError error) {
  PyObject* cls = nullptr;
  switch (reasoner_error_class(error)) {
    case ErrorClass::KelmonError:
      cls = kelmon_error_class();
      break;
    case ErrorClass::UnsupportedAxiomError:
      cls = unsupported_axiom_error_class();
      break;
    case ErrorClass::UnknownClassError:
      cls = unknown_class_error_class();
      break;
    case ErrorClass::UnknownIndividualError:
      cls = unknown_individual_error_class();
      break;
  }
  return raise_with(cls, reasoner_error_message(error));
}

PyObject* raise_parse_error(std::string_view message) { return raise_with(parse_error_class(), message); }

PyObject* raise_internal_failure(std::string_view message) {
  PyObject* cls = nullptr;
  try {
    cls = internal_failure_class();
  } catch (const InvariantFailure&) {
    cls = PyExc_SystemError;  // the class itself could not be made; still never let C++ escape
  }
  return raise_with(cls, message);
}

}  // namespace kelmon::py
