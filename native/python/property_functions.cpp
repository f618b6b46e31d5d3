// The property functions: hierarchies, entailed sub-property pairs and
// told-disjoint property pairs.
#include "python/builders.h"
#include "python/implementations.h"
#include "python/path_call.h"
#include "reasoner/properties/property_classify.h"
#include "reasoner/properties/told_disjoint.h"

namespace kelmon::py {

namespace {

using Producer = PathProducer<reasoner::PropertyPairs>;

// An empty optional from run_on_path goes back unchanged, so pair_list and hierarchy below can
// answer nullptr, which CPython reads as a raised error.
std::optional<reasoner::PropertyPairs> produce(const char* function, Producer producer, PyObject* const* args,
                                               Py_ssize_t nargs, PyObject* kwnames) {
  return run_on_path(function, producer, args, nargs, kwnames);
}

// Moves the pairs into a Python list of pairs without any classification; an empty optional gives
// nullptr.
PyObject* pair_list(std::optional<reasoner::PropertyPairs> pairs) {
  return pairs ? to_py_pair_list(std::move(*pairs)) : nullptr;
}

PyObject* hierarchy(std::optional<reasoner::PropertyPairs> pairs) {
  if (!pairs) return nullptr;
  // classify_properties turns the raw sub-property pairs into groups and the pairs between them,
  // and both go into the Python hierarchy.
  reasoner::PropertyHierarchy h = reasoner::classify_properties(std::move(*pairs));
  return to_py_hierarchy(std::move(h.groups), std::move(h.pairs));
}

// Gives produce a single function of the Producer shape for object properties; data_pairs below
// does the same for data properties.
Result<reasoner::PropertyPairs> object_pairs(const owl::LoadedOntology& loaded, const reasoner::Options& options) {
  return reasoner::inferred_subobjectproperty_pairs(loaded, options);
}

Result<reasoner::PropertyPairs> data_pairs(const owl::LoadedOntology& loaded, const reasoner::Options& options) {
  return reasoner::inferred_subdataproperty_pairs(loaded, options);
}

}  // namespace

// The two hierarchy functions differ only in their name and in the pair producer they pass.
PyObject* impl_object_property_hierarchy(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return hierarchy(produce("object_property_hierarchy", object_pairs, args, nargs, kwnames));
}

PyObject* impl_data_property_hierarchy(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return hierarchy(produce("data_property_hierarchy", data_pairs, args, nargs, kwnames));
}

PyObject* impl_materialize_inferred_subobjectproperty_axioms_flagged(PyObject*, PyObject* const* args,
                                                                     Py_ssize_t nargs, PyObject* kwnames) {
  // These materialize functions skip classification: the producer's pairs go straight to a pair
  // list through run_noted_on_path, which also takes the notes the producer writes.
  return run_noted_on_path("materialize_inferred_subobjectproperty_axioms", reasoner::inferred_subobjectproperty_pairs,
                           to_py_pair_list, args, nargs, kwnames);
}

PyObject* impl_materialize_inferred_subdataproperty_axioms_flagged(PyObject*, PyObject* const* args,
                                                                   Py_ssize_t nargs, PyObject* kwnames) {
  return run_noted_on_path("materialize_inferred_subdataproperty_axioms", reasoner::inferred_subdataproperty_pairs,
                           to_py_pair_list, args, nargs, kwnames);
}

PyObject* impl_disjoint_object_properties(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // Told-disjoint pairs leave as a flat pair list, with no hierarchy built over them.
  return pair_list(produce("disjoint_object_properties", reasoner::disjoint_object_properties, args, nargs, kwnames));
}

PyObject* impl_disjoint_data_properties(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return pair_list(produce("disjoint_data_properties", reasoner::disjoint_data_properties, args, nargs, kwnames));
}

}  // namespace kelmon::py
