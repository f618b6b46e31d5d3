// The shape of the module functions that take one `path` and answer from one
// reasoning operation over the loaded document, and of those that also take
// the pair services' two keyword-only bounds. The call's options are read once,
// before its arguments, and passed to the producers that take them.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "common/deadline.h"
#include "common/memory_budget.h"
#include "common/reasoner_error.h"
#include "owl/loaded_ontology.h"
#include "python/binding.h"
#include "python/builders.h"
#include "python/errors.h"
#include "python/loading.h"
#include "python/py.h"
#include "reasoner/call_options.h"
#include "reasoner/entailed_pairs/pair_services.h"
#include "reasoner/kernel/list_notes.h"
#include "reasoner/kernel/options.h"

namespace kelmon::py {

template <class T>
using PathProducer = Result<T> (*)(const owl::LoadedOntology&, const reasoner::Options&);

// Binds `path`, loads the document, runs the producer and releases the
// document; nullopt with the Python exception set.
template <class T>
std::optional<T> run_on_path(const char* function, PathProducer<T> producer, PyObject* const* args, Py_ssize_t nargs,
                             PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto loaded = bind_path_and_load(function, args, nargs, kwnames);
  if (!loaded) return std::nullopt;
  Result<T> answer = producer(*loaded, options);
  loaded.reset();
  if (!answer) {
    reasoner_error_to_py(std::move(answer.error()));
    return std::nullopt;
  }
  return std::move(*answer);
}

// Reads the call's options, binds `path`, loads the document, and runs
// `produce`(document, options, notes), which lists the answer and notes why it
// may miss entries; the document is dropped before the Python values are made
// with `build`. Returns (answer, reasons), as to_py_with_reasons makes it.
template <class Produce, class Build>
PyObject* run_noted_on_path(const char* function, Produce produce, Build build, PyObject* const* args,
                            Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  auto loaded = bind_path_and_load(function, args, nargs, kwnames);
  if (!loaded) return nullptr;
  reasoner::ListNotes notes;
  auto items = produce(*loaded, options, &notes);
  loaded.reset();
  if (!items) return reasoner_error_to_py(std::move(items.error()));
  return to_py_with_reasons(build(std::move(*items)), IncompleteReasons{.bound = notes.bound, .dropped = notes.dropped});
}

template <class T>
using BoundedOptionsProducer = Result<T> (*)(const owl::LoadedOntology&, const reasoner::PairBounds&,
                                             const reasoner::Options&);
template <class T>
using PairServiceProducer = Result<T> (*)(const owl::LoadedOntology&, const reasoner::PairBounds&,
                                          const reasoner::Options&, const reasoner::ClassifyOptions&,
                                          const reasoner::ServiceOptions&);

// Binds (path, *, per_pair_timeout_ms, global_deadline_ms) as classify binds
// its bounds (None or 0: unbounded; absent: 1 s and 60 s), then as run_on_path;
// `produce` is called with the loaded document and the bounds.
template <class T, class Produce>
std::optional<T> run_bounded(const char* function, Produce produce, PyObject* const* args, Py_ssize_t nargs,
                             PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 3> kSpecs = {{{"path"},
                                                     {"per_pair_timeout_ms", ArgKind::KeywordOnly, false},
                                                     {"global_deadline_ms", ArgKind::KeywordOnly, false}}};
  std::array<PyObject*, 3> bound{};
  if (!bind_arguments(function, kSpecs, args, nargs, kwnames, bound)) return std::nullopt;
  auto path = to_string(bound[0], "path");
  if (!path) return std::nullopt;
  reasoner::PairBounds bounds;
  const char* names[] = {"per_pair_timeout_ms", "global_deadline_ms"};
  Timeout* fields[] = {&bounds.per_pair, &bounds.global};
  for (std::size_t k = 0; k < 2; ++k) {
    if (bound[k + 1] == nullptr) continue;
    auto ms = to_optional_u64(bound[k + 1], names[k]);
    if (!ms) return std::nullopt;
    *fields[k] = timeout_from_ms(*ms);
  }
  auto loaded = load_or_raise(*path);
  if (!loaded) return std::nullopt;
  Result<T> answer = produce(*loaded, bounds);
  loaded.reset();
  if (!answer) {
    reasoner_error_to_py(std::move(answer.error()));
    return std::nullopt;
  }
  return std::move(*answer);
}

// A bounded service's answer when a run it needs stopped at the memory
// budget: nothing found, flagged incomplete, as when its bounds stop it.
template <class T, class Run>
Result<T> incomplete_at_memory_budget(Run run) {
  try {
    return run();
  } catch (const MemoryBudgetSpent&) {
    T nothing{};
    nothing.incomplete = true;
    return nothing;
  }
}

template <class T>
std::optional<T> run_bounded_on_path(const char* function, BoundedOptionsProducer<T> producer, PyObject* const* args,
                                     Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  return run_bounded<T>(
      function,
      [&](const owl::LoadedOntology& loaded, const reasoner::PairBounds& bounds) {
        return incomplete_at_memory_budget<T>([&] { return producer(loaded, bounds, options); });
      },
      args, nargs, kwnames);
}

template <class T>
std::optional<T> run_bounded_on_path(const char* function, PairServiceProducer<T> producer, PyObject* const* args,
                                     Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions options = reasoner::read_call_options();
  return run_bounded<T>(
      function,
      [&](const owl::LoadedOntology& loaded, const reasoner::PairBounds& bounds) {
        return incomplete_at_memory_budget<T>(
            [&] { return producer(loaded, bounds, options, options.classify, options.services); });
      },
      args, nargs, kwnames);
}

}  // namespace kelmon::py
