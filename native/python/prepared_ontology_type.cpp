// The Python class PreparedOntology. Objects are made only by prepare and
// prepare_bytes, never by calling the class. Each object is bound to the
// thread that made it.
#include <array>
#include <atomic>
#include <thread>

#include "common/invariant.h"
#include "python/binding.h"
#include "python/builders.h"
#include "python/call_guard.h"
#include "python/interrupt_scope.h"
#include "python/explain_calls.h"
#include "python/module_names.h"
#include "python/once_object.h"
#include "python/prepared_ontology_object.h"
#include "python/types.h"
#include "reasoner/explanation/subset_oracle.h"

namespace kelmon::py {

namespace {

// Raised as a RuntimeError when a method is called from any thread but the one that created the
// object.
constexpr const char* kSentToAnotherThread =
    "a PreparedOntology can only be used from the thread that created it";
// Reported through PyErr_WriteUnraisable when dealloc runs on a thread other than the owner.
constexpr const char* kDroppedOnAnotherThread =
    "kelmon::explain::PyPreparedOntology is unsendable, but is being dropped on another thread";

// Layout of an instance: PyObject_HEAD, then a heap-owned state, the creating thread and a borrow
// count. tp_alloc hands back raw memory, so owner and borrows are constructed in place by
// create_prepared_ontology_object and destroyed by hand in dealloc.
struct PyPreparedOntology {
  PyObject_HEAD
  explain::PreparedOntology* state;
  std::thread::id owner;
  // Number of live Borrow guards; the shown code only raises and lowers it.
  std::atomic<std::uint32_t> borrows;
};

// Valid only for objects of this type; the cast works because PyObject_HEAD is the struct's first
// member.
PyPreparedOntology* as_prepared(PyObject* self) { return reinterpret_cast<PyPreparedOntology*>(self); }

// Use from another thread is the caller's mistake, not a bug of ours: an ordinary
// RuntimeError. Sets it and returns false.
bool on_owner_thread_or_raise(PyObject* self) {
  if (as_prepared(self)->owner == std::this_thread::get_id()) return true;
  PyErr_SetString(PyExc_RuntimeError, kSentToAnotherThread);
  return false;
}

// A shared borrow for the duration of one method call, on the creating thread only
// (checked by on_owner_thread_or_raise first).
class Borrow {
 public:
  // The invariant repeats the owner check. Callers run on_owner_thread_or_raise first, so a call
  // from the wrong thread becomes a RuntimeError instead of tripping the invariant.
  explicit Borrow(PyObject* self) : self_(as_prepared(self)) {
    invariant(self_->owner == std::this_thread::get_id(), kSentToAnotherThread);
    self_->borrows.fetch_add(1, std::memory_order_acq_rel);
  }
  Borrow(const Borrow&) = delete;
  Borrow& operator=(const Borrow&) = delete;
  ~Borrow() { self_->borrows.fetch_sub(1, std::memory_order_acq_rel); }
  // state is non-null for any object used on its owner thread, since dealloc is the only place
  // that clears it.
  const explain::PreparedOntology& state() const { return *self_->state; }

 private:
  PyPreparedOntology* self_;
};

// Arguments are bound before the thread is checked, so a malformed call from another thread
// reports the binding error. The result is an empty list when find_justification finds nothing,
// otherwise the justification's axioms rendered as strings.
PyObject* justify(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  static constexpr std::array<ArgSpec, 1> kSpecs = {{{"query"}}};
  std::array<PyObject*, 1> bound{};
  if (!bind_arguments("justify", kSpecs, args, nargs, kwnames, bound)) return nullptr;
  if (!on_owner_thread_or_raise(self)) return nullptr;
  Borrow b(self);
  auto tokens = to_string_list(bound[0], "query");
  if (!tokens) return nullptr;
  auto query = parse_query_or_raise(*tokens);
  if (!query) return nullptr;
  // A kernel is built from this call's options; the oracle uses it, so the kernel is declared
  // first and outlives it.
  const auto kernel = explain::built_kernel(options);
  explain::SubsetOracle oracle(*kernel, options);
  auto found = explain::find_justification(oracle, b.state().non_logical, b.state().logical, *query);
  if (!found) return explain_error_to_py("justify", std::move(found.error()));
  if (!*found) return to_py_str_list({});
  return to_py_str_list(render_axioms(**found));
}

// (justifications, reasons): what the search found, with "bound" among the
// reasons when a test it needed stayed undecided, as the module's justify_all.
PyObject* justify_all_flagged(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  static constexpr std::array<ArgSpec, 2> kSpecs = {{{"query"}, {"max", ArgKind::PositionalOrKeyword, false}}};
  std::array<PyObject*, 2> bound{};
  if (!bind_arguments("justify_all", kSpecs, args, nargs, kwnames, bound)) return nullptr;
  if (!on_owner_thread_or_raise(self)) return nullptr;
  Borrow b(self);
  auto tokens = to_string_list(bound[0], "query");
  if (!tokens) return nullptr;
  // Default used when `max` is omitted, matching the method's docstring.
  std::uint64_t max = 10;
  if (bound[1] != nullptr) {
    auto m = to_u64(bound[1], "max");
    if (!m) return nullptr;
    max = *m;
  }
  auto query = parse_query_or_raise(*tokens);
  if (!query) return nullptr;
  const auto kernel = explain::built_kernel(options);
  explain::SubsetOracle oracle(*kernel, options);
  bool undecided = false;
  // The search sets undecided when a test it needed stayed undecided, and that becomes the "bound"
  // reason. "dropped" is always false on this path.
  auto found = b.state().find_all_justifications(oracle, *query, max, &undecided);
  if (!found) return explain_error_to_py("justify_all", std::move(found.error()));
  std::vector<std::vector<owl::Axiom>> justifications;
  justifications.reserve(found->size());
  // The kind paired with each justification is discarded; only the axiom lists reach Python.
  for (auto& [j, kind] : *found) justifications.push_back(std::move(j));
  return to_py_with_reasons(to_py_axiom_lists(justifications), {.bound = undecided, .dropped = false});
}

// Runs justify_all_flagged and passes its (answer, reasons) result to answer_of.
PyObject* justify_all(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return answer_of(justify_all_flagged(self, args, nargs, kwnames));
}

// Frees the state only on the owning thread. On any other thread the state is kept and a
// RuntimeError is reported as unraisable. The hand-constructed members are then destroyed, the
// memory goes back through the type's tp_free, and the type reference held by each instance of a
// heap type is released last.
void dealloc(PyObject* self) {
  auto* obj = as_prepared(self);
  if (obj->owner == std::this_thread::get_id()) {
    delete obj->state;
  } else {
    // The state may still be in use where it belongs; keeping it is the safe side.
    PyErr_SetString(PyExc_RuntimeError, kDroppedOnAnotherThread);
    PyErr_WriteUnraisable(nullptr);  // not self: a reference to a dying object would free it again
  }
  obj->state = nullptr;
  // Explicit destructor calls pair with the placement-new constructions in
  // create_prepared_ontology_object.
  obj->borrows.~atomic();
  obj->owner.~id();
  PyTypeObject* type = Py_TYPE(self);
  auto free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  free_fn(self);
  Py_DECREF(type);
}

// Wraps each method so that guarded (the common call wrapper) runs inside interruptible (the
// SIGINT hook). The cast goes through void(*)() because the fastcall signature differs from
// PyCFunction.
#define KELMON_METHOD(fn) \
  reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(interruptible<guarded<fn>>))

// The list ends with a null sentinel. Each docstring starts with a signature line and "--", the
// form the interpreter reads as the text signature.
PyMethodDef kMethods[] = {
    {"justify", KELMON_METHOD(justify), METH_FASTCALL | METH_KEYWORDS,
     "justify($self, query)\n--\n\nOne minimal justification for a query (the forms of `kelmon.justify`).\n"
     "Empty list if not entailed."},
    {"justify_all", KELMON_METHOD(justify_all), METH_FASTCALL | METH_KEYWORDS,
     "justify_all($self, query, max=10)\n--\n\nAll minimal justifications (capped by `max`)."},
    {"_justify_all_flagged", KELMON_METHOD(justify_all_flagged), METH_FASTCALL | METH_KEYWORDS,
     "_justify_all_flagged($self, query, max=10)\n--\n\n"
     "`justify_all` with the reasons its answer may be incomplete: (answer, reasons)."},
    {nullptr, nullptr, 0, nullptr},
};

#undef KELMON_METHOD

PyType_Slot kSlots[] = {
    {Py_tp_doc,
     const_cast<char*>("A loaded ontology with the per-ontology justification state precomputed once\n"
                       "(parse + logical-axiom split + fragment classification). Reuse it to justify\n"
                       "many queries without re-doing that full-ontology work each call — a large\n"
                       "win on big ontologies. Unsendable: use it from the thread that created it.")},
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};

// itemsize is 0 and basicsize covers the whole struct. Py_TPFLAGS_DISALLOW_INSTANTIATION makes
// calling the class raise TypeError, so instances come only from create_prepared_ontology_object.
PyType_Spec kSpec = {
    "kelmon.PreparedOntology",
    static_cast<int>(sizeof(PyPreparedOntology)),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    kSlots,
};

}  // namespace

// The type is created on the first call and the same object is returned after that; a creation
// failure reports the given message.
PyObject* prepared_ontology_type() {
  static OnceObject once;
  return once.get([] { return PyType_FromSpec(&kSpec); }, "Failed to initialize the PreparedOntology type.");
}

int register_prepared_ontology(PyObject* module) {
  return add_module_name(module, "PreparedOntology", prepared_ontology_type());
}

// Records the calling thread as owner, so the object may later be used only from that thread. When
// tp_alloc fails, the function returns nullptr with the allocator's exception set and leaves
// `state` unmoved.
PyObject* create_prepared_ontology_object(explain::PreparedOntology&& state) {
  auto* type = reinterpret_cast<PyTypeObject*>(prepared_ontology_type());
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
  PyObject* obj = alloc(type, 0);
  if (obj == nullptr) return nullptr;
  auto* self = as_prepared(obj);
  new (&self->borrows) std::atomic<std::uint32_t>(0);
  new (&self->owner) std::thread::id(std::this_thread::get_id());
  self->state = new explain::PreparedOntology(std::move(state));
  return obj;
}

}  // namespace kelmon::py
