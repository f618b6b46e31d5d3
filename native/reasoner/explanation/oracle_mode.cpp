/*
 * Keeps each thread's oracle mode and a process-wide trace counter. enable_saturation_oracle
 * switches the calling thread to SaturationOnly when saturation alone finds the whole ontology
 * inconsistent, and returns the earlier mode for OracleModeRestore to put back.
 */
#include "reasoner/explanation/oracle_mode.h"

#include <atomic>
#include <cstdio>

#include "reasoner/explanation/subset_ontology.h"

namespace kelmon::explain {

namespace {
thread_local OracleMode tl_mode = OracleMode::FullTests;
std::atomic<std::uint64_t> g_trace_calls{0};
}  // namespace

OracleMode saturation_oracle_mode() { return tl_mode; }
void set_saturation_oracle_mode(OracleMode mode) { tl_mode = mode; }

std::uint64_t next_justify_trace_call() { return g_trace_calls.fetch_add(1, std::memory_order_relaxed) + 1; }

OracleMode enable_saturation_oracle(EntailmentOracle& oracle, const std::vector<owl::Axiom>& non_logical,
                                    const std::vector<owl::Axiom>& logical, const JustifyQuery& query) {
  if (!oracle.options().sat_oracle || query.kind != QueryKind::Inconsistent)
    return OracleMode::Unchanged;
  // The test runs once, on the whole ontology: every non-logical axiom plus every logical one.
  if (!oracle.saturation_finds_inconsistency(build_subset_ontology(non_logical, logical)))
    return OracleMode::Unchanged;
  if (oracle.options().trace)
    std::fputs("[justify-trace] saturation oracle ENABLED (full inconsistency is saturation-detected)\n", stderr);
  // The mode in force before is returned, not FullTests, so a restore puts back whatever an
  // enclosing scope had set.
  const OracleMode previous = tl_mode;
  tl_mode = OracleMode::SaturationOnly;
  return previous;
}

}  // namespace kelmon::explain
