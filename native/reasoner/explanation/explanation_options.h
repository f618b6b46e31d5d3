// The switches an explanation call reads, read once when the call starts; the
// searches read them from the oracle they run on, which carries its call's.
#pragma once

#include <cstdint>

namespace kelmon::explain {

struct ExplanationOptions {
  bool sat_oracle = true;   // an inconsistency saturation alone finds asks saturation first in its search
  bool trace = false;       // a "[justify-trace]" line per inconsistency test
  bool no_module = false;   // no ⊥-module first: search the whole ontology
  bool debug = false;       // print the module's size
  std::uint64_t oracle_ms = 10000;   // each entailment test; 0: no bound
  std::uint64_t search_ms = 60000;   // one whole search; 0: no bound
  std::uint64_t search_calls = 0;    // the tests of one whole search; 0: no limit

  bool operator==(const ExplanationOptions&) const = default;
};

// The values the environment gives now; unset switches give the defaults above.
ExplanationOptions read_explanation_options();

}  // namespace kelmon::explain
