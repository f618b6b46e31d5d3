// The two functions that report on the document itself: render_manchester and dropped_axioms.
#include <array>

#include "core/convert/convert.h"
#include "owl/manchester_writer.h"
#include "python/binding.h"
#include "python/builders.h"
#include "python/implementations.h"
#include "python/loading.h"
#include "python/pyref.h"
#include "reasoner/call_options.h"
#include "reasoner/kernel/options.h"

namespace kelmon::py {

namespace {

// The single-parameter spec shared by both functions below, so render_manchester and
// dropped_axioms bind `path` the same way.
constexpr std::array<ArgSpec, 1> kPathOnly = {{{"path"}}};

// Binds the one `path` argument and converts it to std::string. A nullopt from either step makes
// both callers return nullptr straight away, before any document is read.
std::optional<std::string> path_argument(const char* function, PyObject* const* args, Py_ssize_t nargs,
                                         PyObject* kwnames) {
  std::array<PyObject*, 1> bound{};
  if (!bind_arguments(function, kPathOnly, args, nargs, kwnames, bound)) return std::nullopt;
  return to_string(bound[0], "path");
}

// Keeps an axiom unless it is ontology-level, a declaration or an annotation assertion.
// render_manchester's output therefore leaves these kinds out entirely.
bool rendered(const owl::Axiom& axiom) {
  return !owl::is_ontology_level(axiom) && !owl::is_declaration(axiom) &&
         owl::kind_of(axiom) != owl::AxiomKind::AnnotationAssertion;
}

}  // namespace

PyObject* impl_render_manchester(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  auto path = path_argument("render_manchester", args, nargs, kwnames);
  if (!path) return nullptr;
  auto loaded = load_or_raise(*path);
  if (!loaded) return nullptr;
  std::vector<std::string> lines;
  for (const auto& annotated : loaded->axioms) {
    if (rendered(annotated.axiom)) lines.push_back(owl::render_manchester_axiom(annotated));
  }
  // The parsed document is freed here, once every line is rendered, so it and the Python list are
  // never held together.
  loaded.reset();
  return to_py_str_list(std::move(lines));
}

PyObject* impl_dropped_axioms(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // The options are read before the arguments are bound. The conversion below takes only their
  // core part.
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto path = path_argument("dropped_axioms", args, nargs, kwnames);
  if (!path) return nullptr;
  auto loaded = load_or_raise(*path);
  if (!loaded) return nullptr;
  // Only the `dropped` map of the conversion is kept; the converted ontology itself is discarded.
  std::map<std::string, std::uint64_t> dropped = convert_ontology(loaded->axioms, options.core).dropped;
  loaded.reset();
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  // std::map visits keys in sorted order and a Python dict keeps insertion order, so the returned
  // dict's keys come out sorted.
  for (const auto& [text, count] : dropped) {
    PyRef value(PyLong_FromUnsignedLongLong(count));
    if (!value) return nullptr;
    if (PyDict_SetItemString(dict.get(), text.c_str(), value.get()) < 0) return nullptr;
  }
  // The reference passes to the caller only after every entry has been set.
  return dict.release();
}

}  // namespace kelmon::py
