// Whether one reportable class is unsatisfiable: from the saturation, from a
// label that can be trusted, or from one bounded tableau test.
#pragma once

#include <cstdint>
#include <vector>

#include "reasoner/classify/classify_context.h"

namespace kelmon::reasoner {

// A test that ran out of time or could not run decides nothing: the class
// stays in the pair phases, and the classification is marked incomplete.
enum class ClassVerdict : std::uint8_t { Satisfiable, Unsatisfiable, Undecided };

struct ClassTestResult {
  std::uint64_t row = 0;
  ClassVerdict verdict = ClassVerdict::Undecided;
  bool shortcut = false;  // from the saturation or a label, without a tableau run
};

ClassTestResult class_unsat_test(const ClassifyContext& ctx, std::uint64_t row);

}  // namespace kelmon::reasoner
