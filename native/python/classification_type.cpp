// The Python class Classification. Objects are made only by classify and
// classify_bytes, never by calling the class.
#include "python/classification_type.h"

#include <array>
#include <atomic>

#include "python/binding.h"
#include "python/builders.h"
#include "python/call_guard.h"
#include "python/errors.h"
#include "python/once_object.h"
#include "python/pyref.h"
#include "python/types.h"

namespace kelmon::py {

namespace {

// Instance layout of the Classification type: the Python header, an owned heap-allocated
// classification record, and a count of calls in progress. The C++ members are constructed and
// destroyed by hand in wrap_classification and dealloc, since the Python allocator hands out raw
// memory.
struct PyClassification {
  PyObject_HEAD
  reasoner::Classification* record;
  // Raised by one for each live Borrow and lowered when it ends; placement-constructed in
  // wrap_classification and destroyed explicitly in dealloc.
  std::atomic<std::uint32_t> borrows;
};

// A shared borrow for the duration of one getter or method call.
class Borrow {
 public:
  // The constructor increments and the destructor decrements on scope exit, so the count covers
  // exactly the span in which record() may be used, including when the body throws.
  explicit Borrow(PyObject* self) : self_(reinterpret_cast<PyClassification*>(self)) {
    self_->borrows.fetch_add(1, std::memory_order_acq_rel);
  }
  ~Borrow() { self_->borrows.fetch_sub(1, std::memory_order_acq_rel); }
  const reasoner::Classification& record() const { return *self_->record; }

 private:
  PyClassification* self_;
};

// Copies each view into an owned string, so the Python list no longer points into the record once
// the Borrow ends.
std::vector<std::string> strings_of(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

PyObject* get_classes(PyObject* self, void*) {
  return guard_call([&] {
    Borrow b(self);
    // to_py_str_list takes an rvalue and consumes it, so an explicit vector is built from
    // classes() rather than handing over the record's own list.
    return to_py_str_list(std::vector<std::string>(b.record().classes()));
  });
}

PyObject* get_unsatisfiable(PyObject* self, void*) {
  return guard_call([&] {
    Borrow b(self);
    return to_py_str_list(strings_of(b.record().unsatisfiable()));
  });
}

PyObject* get_inconsistent(PyObject* self, void*) {
  return guard_call([&] {
    Borrow b(self);
    // Compared to zero, so any nonzero value reads as True.
    return PyBool_FromLong(b.record().stats_ref().inconsistent != 0);
  });
}

PyObject* get_timed_out_pairs(PyObject* self, void*) {
  return guard_call([&] {
    Borrow b(self);
    return PyLong_FromUnsignedLongLong(b.record().stats_ref().timed_out_pairs);
  });
}

PyObject* get_complete(PyObject* self, void*) {
  return guard_call([&] {
    Borrow b(self);
    return PyBool_FromLong(b.record().complete());
  });
}

// An IRI that names no class of the classification is the caller's mistake: answering
// False or [] about it would read as a fact about the ontology.
bool known_or_raise(const reasoner::Classification& record, const std::string& iri) {
  // Example: an IRI the record does not know, such as a misspelled one, raises the unknown-class
  // error with the IRI itself as the message, and the caller returns nullptr.
  if (record.knows(iri)) return true;
  PyErr_SetString(unknown_class_error_class(), iri.c_str());
  return false;
}

// Both arguments are bound and converted before the Borrow is taken, so a bad argument returns
// without touching the record; sub is checked before sup, so when both are unknown the error names
// sub.
PyObject* is_subclass(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 2> kSpecs = {{{"sub"}, {"sup"}}};
  std::array<PyObject*, 2> bound{};
  if (!bind_arguments("is_subclass", kSpecs, args, nargs, kwnames, bound)) return nullptr;
  auto sub = to_string(bound[0], "sub");
  if (!sub) return nullptr;
  auto sup = to_string(bound[1], "sup");
  if (!sup) return nullptr;
  Borrow b(self);
  if (!known_or_raise(b.record(), *sub) || !known_or_raise(b.record(), *sup)) return nullptr;
  return PyBool_FromLong(b.record().is_subclass(*sub, *sup));
}

// One implementation for each query that maps a known class IRI to a list of class IRIs; Query
// selects the Classification member, and `name` is the Python method name used in argument errors.
template <std::vector<std::string_view> (reasoner::Classification::*Query)(std::string_view) const>
PyObject* class_query(const char* name, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 1> kSpecs = {{{"cls"}}};
  std::array<PyObject*, 1> bound{};
  if (!bind_arguments(name, kSpecs, args, nargs, kwnames, bound)) return nullptr;
  auto cls = to_string(bound[0], "cls");
  if (!cls) return nullptr;
  Borrow b(self);
  if (!known_or_raise(b.record(), *cls)) return nullptr;
  // The member returns string views into the record; strings_of copies them while the Borrow still
  // holds.
  return to_py_str_list(strings_of((b.record().*Query)(*cls)));
}

PyObject* equivalent_classes(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return class_query<&reasoner::Classification::equivalent_classes>("equivalent_classes", self, args, nargs, kwnames);
}

PyObject* direct_subsumers(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return class_query<&reasoner::Classification::direct_subsumers>("direct_subsumers", self, args, nargs, kwnames);
}

PyObject* repr(PyObject* self) {
  return guard_call([&]() -> PyObject* {
    Borrow b(self);
    const auto& r = b.record();
    // Example: 12 classes, none unsatisfiable, consistent and complete give
    // "Classification(classes=12, unsatisfiable=0, inconsistent=false, complete=true)".
    std::string text = "Classification(classes=" + std::to_string(r.classes().size()) +
                       ", unsatisfiable=" + std::to_string(r.unsatisfiable().size()) +
                       ", inconsistent=" + (r.stats_ref().inconsistent ? "true" : "false") +
                       ", complete=" + (r.complete() ? "true" : "false") + ")";
    return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
  });
}

// Undoes wrap_classification in reverse: the record is deleted, the atomic's destructor runs, the
// memory goes back through the type's tp_free slot, and the instance's reference to its heap type
// is dropped last, after the type is no longer needed.
void dealloc(PyObject* self) {
  auto* obj = reinterpret_cast<PyClassification*>(self);
  delete obj->record;
  obj->record = nullptr;
  obj->borrows.~atomic();
  PyTypeObject* type = Py_TYPE(self);
  auto free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  free_fn(self);
  Py_DECREF(type);
}

// Each entry has a getter and no setter, so all five attributes are read-only; the all-null entry
// ends the table.
PyGetSetDef kGetSet[] = {
    {"classes", get_classes, nullptr, "Every class IRI the ontology declares or uses. owl:Thing and owl:Nothing are not\nlisted, though every "
     "method takes them.", nullptr},
    {"unsatisfiable", get_unsatisfiable, nullptr, "IRIs proved unsatisfiable (\u2291 \u22a5). Sorted ascending.",
     nullptr},
    {"inconsistent", get_inconsistent, nullptr,
     "True iff the ontology was found inconsistent: then every class is unsatisfiable\nand every subsumption holds.", nullptr},
    {"timed_out_pairs", get_timed_out_pairs, nullptr,
     "Number of class pairs that exceeded the per-pair timeout and\nwere recorded as \"not subsumed\". `> 0` means the "
     "classification\nis a sound under-approximation \u2014 no false subsumptions, but real\nones may be missing. `0` "
     "when classification ran to completion\n(or no timeout was set).",
     nullptr},
    {"complete", get_complete, nullptr,
     "True iff classification ran to completion \u2014 no pair hit the\ntimeout. When `False`, the hierarchy may be "
     "missing real\nsubsumptions (see `timed_out_pairs`); re-classify with\n`per_pair_timeout_ms=0, "
     "global_deadline_ms=0` for the complete\n(unbounded) result. Also `False` for a `saturation_only=True`\n"
     "answer on an ontology outside the fragment where saturation is\ncomplete (unions, negations, ...), and "
     "whenever conversion\ndropped axioms (see `dropped_axioms`; `classify` then issues an\n"
     "`IncompleteQueryWarning`): what they entail may be missing.",
     nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// guarded<fn> has the fast-call-with-keywords signature, not PyCFunction's; the cast through a
// plain function pointer type fits it into the method table, and METH_FASTCALL | METH_KEYWORDS
// tells CPython how to call it.
#define KELMON_METHOD(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(guarded<fn>))

PyMethodDef kMethods[] = {
    {"is_subclass", KELMON_METHOD(is_subclass), METH_FASTCALL | METH_KEYWORDS,
     "is_subclass($self, sub, sup)\n--\n\nTrue iff `sub \u2291 sup` is entailed."},
    {"equivalent_classes", KELMON_METHOD(equivalent_classes), METH_FASTCALL | METH_KEYWORDS,
     "equivalent_classes($self, cls)\n--\n\nThe classes of `classes` equivalent to `cls`, `cls` itself included (owl:Thing "
     "and\nowl:Nothing, which `classes` leaves out, are never listed)."},
    {"direct_subsumers", KELMON_METHOD(direct_subsumers), METH_FASTCALL | METH_KEYWORDS,
     "direct_subsumers($self, cls)\n--\n\nThe direct super-classes of `cls` among `classes` (direct, not transitive).\n"
     "owl:Thing is never listed, so a class right below it has none; owl:Nothing's,\nas an unsatisfiable "
     "class's, are the most specific satisfiable classes."},
    {nullptr, nullptr, 0, nullptr},
};

#undef KELMON_METHOD

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>("Wraps a classification result for use from Python.")},
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(repr)},
    {Py_tp_getset, kGetSet},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};

// DISALLOW_INSTANTIATION makes calling the class from Python fail, so objects come only from
// wrap_classification; itemsize 0 gives every instance the fixed size of PyClassification.
PyType_Spec kSpec = {
    "kelmon.Classification",
    static_cast<int>(sizeof(PyClassification)),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    kSlots,
};

}  // namespace

PyObject* classification_type() {
  static OnceObject once;
  // The type is built from kSpec on first use and the same object returned afterwards; a failed
  // build reports the given message.
  return once.get([] { return PyType_FromSpec(&kSpec); }, "Failed to initialize the Classification type.");
}

PyObject* wrap_classification(reasoner::Classification&& record) {
  auto* type = reinterpret_cast<PyTypeObject*>(classification_type());
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
  // Allocation goes through the type's own tp_alloc slot; on failure nullptr is returned with the
  // Python error set and `record` is left unmoved.
  PyObject* obj = alloc(type, 0);
  if (obj == nullptr) return nullptr;
  auto* self = reinterpret_cast<PyClassification*>(obj);
  // The raw memory from tp_alloc holds no C++ object yet, so the atomic is constructed in place
  // before any Borrow can touch it.
  new (&self->borrows) std::atomic<std::uint32_t>(0);
  // The record moves to the heap and is owned by this object until dealloc deletes it.
  self->record = new reasoner::Classification(std::move(record));
  return obj;
}

}  // namespace kelmon::py
