/*
 * Fills an ExplanationOptions from the current switches: four flags, then two millisecond bounds
 * and a call limit read as numbers.
 */
#include "reasoner/explanation/explanation_options.h"

#include "common/switches.h"

namespace kelmon::explain {

ExplanationOptions read_explanation_options() {
  ExplanationOptions o;
  o.sat_oracle = switch_flag(SwitchId::JustifySatOracle);
  o.trace = switch_flag(SwitchId::JustifyTrace);
  o.no_module = switch_flag(SwitchId::JustifyNoModule);
  o.debug = switch_flag(SwitchId::JustifyDebug);
  o.oracle_ms = switch_number(SwitchId::JustifyOracleMs);
  o.search_ms = switch_number(SwitchId::JustifySearchMs);
  o.search_calls = switch_number(SwitchId::JustifySearchCalls);
  return o;
}

}  // namespace kelmon::explain
