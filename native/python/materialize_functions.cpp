// The materialization of class facts: entailed subclass pairs, class
// assertions and existential successors of named individuals, each with the
// reasons its list may miss entries.
#include "python/builders.h"
#include "python/implementations.h"
#include "python/path_call.h"
#include "reasoner/call_options.h"
#include "reasoner/individuals/class_assertions.h"
#include "reasoner/individuals/inferred_subclasses.h"

namespace kelmon::py {

PyObject* impl_materialize_inferred_subclass_axioms_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs,
                                                            PyObject* kwnames) {
  auto produce = [](const owl::LoadedOntology& loaded, const reasoner::CallOptions& options,
                    reasoner::ListNotes* notes) {
    // Bounded as a whole as the other materializations are (by the realization's call bound).
    const std::uint64_t ms = options.services.realize_deadline_ms;
    const Deadline call = ms == 0 ? Deadline{} : deadline_after(Clock::now(), timeout_from_ms(ms));
    return reasoner::materialize_inferred_subclass_axioms(loaded, options, options.classify, call, notes);
  };
  return run_noted_on_path("materialize_inferred_subclass_axioms", produce, to_py_pair_list, args, nargs, kwnames);
}

namespace {

// The two lists read off a realization: the producer takes the call's options part by part.
template <class T, class Build>
PyObject* realized_list(const char* function,
                        Result<std::vector<T>> (*producer)(const owl::LoadedOntology&, const reasoner::Options&,
                                                           const reasoner::ClassifyOptions&,
                                                           const reasoner::ServiceOptions&, reasoner::ListNotes*),
                        Build build, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  auto produce = [producer](const owl::LoadedOntology& loaded, const reasoner::CallOptions& options,
                            reasoner::ListNotes* notes) {
    return producer(loaded, options, options.classify, options.services, notes);
  };
  return run_noted_on_path(function, produce, build, args, nargs, kwnames);
}

}  // namespace

PyObject* impl_materialize_inferred_class_assertions_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs,
                                                             PyObject* kwnames) {
  return realized_list("materialize_inferred_class_assertions", reasoner::materialize_inferred_class_assertions,
                       to_py_pair_list, args, nargs, kwnames);
}

PyObject* impl_materialize_existential_successors_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs,
                                                          PyObject* kwnames) {
  return realized_list("materialize_existential_successors", reasoner::materialize_existential_successors,
                       to_py_successor_list, args, nargs, kwnames);
}

}  // namespace kelmon::py
