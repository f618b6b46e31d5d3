// classify and classify_bytes.
#include <array>

#include "python/binding.h"
#include "python/builders.h"
#include "python/classification_type.h"
#include "python/errors.h"
#include "python/implementations.h"
#include "python/loading.h"
#include "reasoner/call_options.h"
#include "reasoner/classify/classify_driver.h"

namespace kelmon::py {

namespace {

// The keyword bounds of one classify call (the switches are reasoner::CallOptions).
struct CallBounds {
  // Defaults used when the keyword is absent: 100 ms per class pair and 60000 ms overall.
  std::optional<std::uint64_t> per_pair_timeout_ms = 100;
  std::optional<std::uint64_t> global_deadline_ms = 60000;
  bool saturation_only = false;
};

// The three keyword-only bounds, from bound[first..first+2]; absent ones keep their defaults.
bool read_bounds(PyObject* const* bound, CallBounds& out) {
  // A null slot means the keyword was not passed, so the default stays.
  if (bound[0] != nullptr) {
    auto v = to_optional_u64(bound[0], "per_pair_timeout_ms");
    if (!v) return false;
    out.per_pair_timeout_ms = *v;
  }
  if (bound[1] != nullptr) {
    auto v = to_optional_u64(bound[1], "global_deadline_ms");
    if (!v) return false;
    out.global_deadline_ms = *v;
  }
  if (bound[2] != nullptr) {
    auto v = to_bool(bound[2], "saturation_only");
    if (!v) return false;
    out.saturation_only = *v;
  }
  return true;
}

PyObject* classify_loaded(const owl::LoadedOntology& loaded, const reasoner::CallOptions& switches,
                          const CallBounds& bounds) {
  // The bounds go to the driver as given; a timeout is not turned into a reason here, since the
  // Classification's complete and timed_out_pairs report it.
  auto result = reasoner::run_classify(loaded, switches, switches.classify, bounds.per_pair_timeout_ms,
                                       bounds.global_deadline_ms, bounds.saturation_only);
  if (!result) return reasoner_error_to_py(std::move(result.error()));
  IncompleteReasons why;
  // Only dropped axioms become a reason; with none, the reasons tuple is empty.
  why.dropped = !result->stats_ref().dropped_axioms.empty();
  // If wrap_classification fails it returns nullptr with the error set, and to_py_with_reasons
  // passes that nullptr on.
  return to_py_with_reasons(wrap_classification(std::move(*result)), why);
}

}  // namespace

PyObject* impl_classify_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions switches = reasoner::read_call_options();
  static constexpr std::array<ArgSpec, 4> kSpecs = {{{"path"},
                                                     {"per_pair_timeout_ms", ArgKind::KeywordOnly, false},
                                                     {"global_deadline_ms", ArgKind::KeywordOnly, false},
                                                     {"saturation_only", ArgKind::KeywordOnly, false}}};
  std::array<PyObject*, 4> bound{};
  if (!bind_arguments("classify", kSpecs, args, nargs, kwnames, bound)) return nullptr;
  auto path = to_string(bound[0], "path");
  if (!path) return nullptr;
  CallBounds bounds;
  // The three bounds follow `path`, so read_bounds reads them from bound[1]; in classify_bytes,
  // `format` shifts them to bound[2].
  if (!read_bounds(&bound[1], bounds)) return nullptr;
  // The file is loaded only after every argument has been converted, so a bad bound fails before
  // any reading.
  auto loaded = load_or_raise(*path);
  if (!loaded) return nullptr;
  return classify_loaded(*loaded, switches, bounds);
}

PyObject* impl_classify_bytes_flagged(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const reasoner::CallOptions switches = reasoner::read_call_options();
  // `format` is keyword-only like the bounds, but it is converted unconditionally below, while an
  // absent bound keeps its default.
  static constexpr std::array<ArgSpec, 5> kSpecs = {{{"data"},
                                                     {"format", ArgKind::KeywordOnly, true},
                                                     {"per_pair_timeout_ms", ArgKind::KeywordOnly, false},
                                                     {"global_deadline_ms", ArgKind::KeywordOnly, false},
                                                     {"saturation_only", ArgKind::KeywordOnly, false}}};
  std::array<PyObject*, 5> bound{};
  if (!bind_arguments("classify_bytes", kSpecs, args, nargs, kwnames, bound)) return nullptr;
  auto data = to_bytes(bound[0], "data");
  if (!data) return nullptr;
  auto format = to_string(bound[1], "format");
  if (!format) return nullptr;
  CallBounds bounds;
  if (!read_bounds(&bound[2], bounds)) return nullptr;
  // The bytes are parsed only once every argument is checked, so a bad keyword is reported without
  // parsing the document.
  auto loaded = parse_bytes_or_raise(*data, *format);
  if (!loaded) return nullptr;
  return classify_loaded(*loaded, switches, bounds);
}

}  // namespace kelmon::py
