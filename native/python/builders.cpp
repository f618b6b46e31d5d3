/*
 * Turns C++ strings and containers of strings into new Python str, list, tuple and bool objects
 * for the module's return values, consuming each input as it goes. The list and tuple helpers pass
 * each element through `make` or to_py_str and let PyList_SetItem or PyTuple_SetItem steal it,
 * while PyRef holds each half-built container until release() hands it to the caller. A null from
 * a Python allocation goes through checked, which turns it into an invariant failure rather than a
 * returned error. The last wrappers pair an answer with its incompleteness flag or reasons, and
 * answer_of takes such a pair apart again.
 */
#include "python/builders.h"

#include "common/invariant.h"
#include "python/pyref.h"

namespace kelmon::py {

namespace {

constexpr const char* kCreateFailed = "Python object creation failed while building a result";

// Clears the pending Python exception before invariant_failure takes over, so no creation error is
// left set alongside it.
PyObject* checked(PyObject* obj) {
  if (obj == nullptr) {
    PyErr_Clear();
    invariant_failure(kCreateFailed);
  }
  return obj;
}

// Builds a list of exactly items.size() elements, in order, each made by `make`.
template <class T, class Make>
PyObject* build_list(std::vector<T>&& items, Make make) {
  // The list is created at its final length and filled slot by slot; PyList_New leaves the slots
  // empty until then.
  PyRef list(checked(PyList_New(static_cast<Py_ssize_t>(items.size()))));
  Py_ssize_t i = 0;
  for (auto& item : items) {
    PyObject* element = make(std::move(item));  // throws on failure; `list` is released
    PyList_SetItem(list.get(), i++, element);   // steals element
    // Swapping with a fresh T frees whatever the moved-from item still holds, so input memory
    // shrinks as the output grows.
    T().swap(item);                             // free each input as soon as its value exists
  }
  invariant(i == static_cast<Py_ssize_t>(items.size()), "list built short");
  return list.release();
}

template <size_t N>
PyObject* build_tuple(std::array<std::string, N>&& fields) {
  PyRef tuple(checked(PyTuple_New(N)));
  // PyTuple_SetItem steals each to_py_str result; a failed conversion is an invariant failure, so
  // no slot is left empty.
  for (size_t i = 0; i < N; ++i) PyTuple_SetItem(tuple.get(), static_cast<Py_ssize_t>(i), to_py_str(std::move(fields[i])));
  return tuple.release();
}

}  // namespace

PyObject* to_py_str(std::string&& s) {
  // The explicit size is used, so embedded NUL bytes are kept; bytes that are not valid UTF-8 make
  // this return null, which checked turns into an invariant failure.
  PyObject* obj = PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
  // The buffer is freed only after Python holds its own copy of the text.
  std::string().swap(s);
  return checked(obj);
}

PyObject* to_py_str_list(std::vector<std::string>&& items) {
  return build_list(std::move(items), [](std::string&& s) { return to_py_str(std::move(s)); });
}

PyObject* to_py_pair(std::string&& a, std::string&& b) {
  return build_tuple<2>({std::move(a), std::move(b)});
}

PyObject* to_py_pair_list(std::vector<StrPair>&& items) {
  return build_list(std::move(items), [](StrPair&& p) { return to_py_pair(std::move(p.first), std::move(p.second)); });
}

PyObject* to_py_str_list_list(std::vector<std::vector<std::string>>&& items) {
  return build_list(std::move(items), [](std::vector<std::string>&& l) { return to_py_str_list(std::move(l)); });
}

PyObject* to_py_hierarchy(std::vector<std::vector<std::string>>&& groups, std::vector<StrPair>&& edges) {
  // Both parts are built before the tuple, and PyRef owns each until PyTuple_SetItem steals it.
  PyRef first(to_py_str_list_list(std::move(groups)));
  PyRef second(to_py_pair_list(std::move(edges)));
  PyRef tuple(checked(PyTuple_New(2)));
  PyTuple_SetItem(tuple.get(), 0, first.release());
  PyTuple_SetItem(tuple.get(), 1, second.release());
  return tuple.release();
}

PyObject* to_py_triple(StrTriple&& t) { return build_tuple<3>(std::move(t)); }

PyObject* to_py_triple_list(std::vector<StrTriple>&& items) {
  return build_list(std::move(items), [](StrTriple&& t) { return to_py_triple(std::move(t)); });
}

PyObject* to_py_data_value_tuple(DataValue&& v) { return build_tuple<5>(std::move(v)); }

PyObject* to_py_data_value_list(std::vector<DataValue>&& items) {
  return build_list(std::move(items), [](DataValue&& v) { return to_py_data_value_tuple(std::move(v)); });
}

PyObject* to_py_successor_tuple(Successor&& s) { return build_tuple<4>(std::move(s)); }

PyObject* to_py_successor_list(std::vector<Successor>&& items) {
  return build_list(std::move(items), [](Successor&& s) { return to_py_successor_tuple(std::move(s)); });
}

PyObject* to_py_derived_entry(std::string&& cls, std::vector<std::string>&& roots) {
  PyRef name(to_py_str(std::move(cls)));
  PyRef list(to_py_str_list(std::move(roots)));
  PyRef tuple(checked(PyTuple_New(2)));
  PyTuple_SetItem(tuple.get(), 0, name.release());
  PyTuple_SetItem(tuple.get(), 1, list.release());
  return tuple.release();
}

PyObject* to_py_diagnosis(bool consistent, std::vector<std::string>&& roots,
                          std::vector<std::pair<std::string, std::vector<std::string>>>&& derived) {
  PyRef root_list(to_py_str_list(std::move(roots)));
  PyRef derived_list(build_list(std::move(derived), [](std::pair<std::string, std::vector<std::string>>&& e) {
    return to_py_derived_entry(std::move(e.first), std::move(e.second));
  }));
  PyRef tuple(checked(PyTuple_New(3)));
  PyTuple_SetItem(tuple.get(), 0, PyBool_FromLong(consistent));
  PyTuple_SetItem(tuple.get(), 1, root_list.release());
  PyTuple_SetItem(tuple.get(), 2, derived_list.release());
  return tuple.release();
}

PyObject* to_py_with_incomplete(PyObject* answer, bool incomplete) {
  PyRef value(answer);
  PyRef tuple(checked(PyTuple_New(2)));
  PyTuple_SetItem(tuple.get(), 0, value.release());
  PyTuple_SetItem(tuple.get(), 1, PyBool_FromLong(incomplete ? 1 : 0));
  return tuple.release();
}

PyObject* to_py_with_reasons(PyObject* answer, IncompleteReasons why) {
  PyRef value(answer);
  // A null answer means its builder already failed with a Python exception set; returning nullptr
  // passes that exception on.
  if (!value) return nullptr;
  std::vector<const char*> names;
  if (why.bound) names.push_back("bound");
  if (why.dropped) names.push_back("dropped");
  if (why.expression) names.push_back("expression");
  // Example: bound and expression set but not dropped give names {"bound", "expression"} and the
  // tuple ("bound", "expression"); no reason at all gives the empty tuple.
  PyRef reasons(checked(PyTuple_New(static_cast<Py_ssize_t>(names.size()))));
  for (std::size_t i = 0; i < names.size(); ++i)
    PyTuple_SetItem(reasons.get(), static_cast<Py_ssize_t>(i), checked(PyUnicode_FromString(names[i])));
  PyRef tuple(checked(PyTuple_New(2)));
  PyTuple_SetItem(tuple.get(), 0, value.release());
  PyTuple_SetItem(tuple.get(), 1, reasons.release());
  return tuple.release();
}

PyObject* answer_of(PyObject* pair) {
  PyRef owned(pair);
  if (!owned) return nullptr;
  PyObject* answer = PyTuple_GetItem(owned.get(), 0);  // borrowed
  // A pair that is not a tuple, or is empty, makes PyTuple_GetItem return null with an exception
  // set.
  if (answer == nullptr) return nullptr;
  // The pair's reference to the answer goes away when `owned` drops the pair on return, so the
  // answer needs its own reference first.
  Py_INCREF(answer);
  return answer;
}

}  // namespace kelmon::py
