/*
 * Builds the module's function tables at compile time from the two expanded lists. Each
 * function_list.h entry becomes a name, a docstring and a body wrapped as
 * interruptible<guarded<impl_name>>. Each flagged_list.h entry becomes a private `_name_flagged`
 * twin wrapped in undecided_at_budget, and also defines impl_name to return that twin's answer
 * alone. Main and Prepare entries sit in one array, and the handed-out spans split it at
 * kMainCount.
 */
#include "python/functions.h"

#include <array>

#include "python/builders.h"
#include "python/call_guard.h"
#include "python/interrupt_scope.h"
#include "python/implementations.h"
#include "python/undecided_answer.h"

namespace kelmon::py {

namespace {

enum class Group { Main, Prepare };

struct ListedFunction {
  Group group;
  FunctionEntry entry;
};

constexpr ListedFunction kListed[] = {
#define KELMON_FUNCTION(group, name, parameters, description) \
  {Group::group, {#name, #name parameters "\n--\n\n" description, interruptible<guarded<impl_##name>>}},
#include "python/function_list.h"
#undef KELMON_FUNCTION
};

// The list keeps each group together, Main first; both spans are cut from one array.
constexpr std::size_t kMainCount = [] {
  std::size_t n = 0;
  while (n < std::size(kListed) && kListed[n].group == Group::Main) ++n;
  for (std::size_t i = n; i < std::size(kListed); ++i)
    if (kListed[i].group != Group::Prepare) throw "function_list.h: a Main function after a Prepare one";
  return n;
}();

// Copies only the FunctionEntry parts, so the spans below can be cut from one array.
constexpr auto kEntries = [] {
  std::array<FunctionEntry, std::size(kListed)> entries{};
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = kListed[i].entry;
  return entries;
}();

// A twin's doc names the function it serves; the signature is that function's.
constexpr FunctionEntry kFlagged[] = {
#define KELMON_FLAGGED(name, undecided)                                                                 \
  {"_" #name "_flagged", "`" #name "` with the reasons its answer may be incomplete: (answer, reasons).", \
   interruptible<guarded<undecided_at_budget<impl_##name##_flagged, Undecided::undecided>>>},
#include "python/flagged_list.h"
#undef KELMON_FLAGGED
};

}  // namespace

// Each flagged function is its twin's answer alone.
#define KELMON_FLAGGED(name, undecided)                                                                \
  PyObject* impl_##name(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {   \
    return answer_of(undecided_at_budget<impl_##name##_flagged, Undecided::undecided>(self, args, nargs, kwnames)); \
  }
#include "python/flagged_list.h"
#undef KELMON_FLAGGED

// Main functions are the first kMainCount entries; Prepare functions are all the rest.
std::span<const FunctionEntry> main_functions() { return std::span(kEntries).first(kMainCount); }
std::span<const FunctionEntry> prepare_functions() { return std::span(kEntries).subspan(kMainCount); }
std::span<const FunctionEntry> flagged_functions() { return kFlagged; }

}  // namespace kelmon::py
