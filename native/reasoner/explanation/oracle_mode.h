// The saturation-first oracle mode: while a search runs on an ontology that
// ABox saturation alone already finds inconsistent, a clash saturation finds in
// a candidate settles its inconsistency test, and only a candidate without one
// is tested in full (saturation misses clashes, so its "no clash" decides
// nothing). The mode is one byte per thread.
#pragma once

#include <cstdint>
#include <vector>

#include "owl/model.h"
#include "reasoner/explanation/oracle.h"
#include "reasoner/explanation/query.h"

namespace kelmon::explain {

// How inconsistency tests are answered: by full consistency tests, or by ABox
// saturation first. Unchanged is what enable_saturation_oracle returns when it
// changed nothing; it is never a thread's mode.
enum class OracleMode : std::uint8_t { FullTests = 0, SaturationOnly = 1, Unchanged = 2 };

// FullTests at thread start.
OracleMode saturation_oracle_mode();
void set_saturation_oracle_mode(OracleMode mode);

// For an Inconsistent query on an ontology that saturation alone finds
// inconsistent (and unless the oracle's options turn sat_oracle off): sets this
// thread's mode to SaturationOnly and returns the previous mode; otherwise
// returns Unchanged.
OracleMode enable_saturation_oracle(EntailmentOracle& oracle, const std::vector<owl::Axiom>& non_logical,
                                    const std::vector<owl::Axiom>& logical, const JustifyQuery& query);

// Puts the mode back when a search ends, on every way out.
class OracleModeRestore {
 public:
  explicit OracleModeRestore(OracleMode previous) : previous_(previous) {}
  OracleModeRestore(const OracleModeRestore&) = delete;
  OracleModeRestore& operator=(const OracleModeRestore&) = delete;
  ~OracleModeRestore() {
    if (previous_ != OracleMode::Unchanged) set_saturation_oracle_mode(previous_);
  }

 private:
  OracleMode previous_;
};

// The process-wide number of the next "[justify-trace]" inconsistency line
// (1 for the first); atomic, never reset.
std::uint64_t next_justify_trace_call();

}  // namespace kelmon::explain
