/*
 * Fills ServiceOptions from the current switch values, one field per switch, read once per call.
 */
#include "reasoner/individuals/service_options.h"

#include "common/switches.h"

namespace kelmon::reasoner {

ServiceOptions read_service_options() {
  ServiceOptions o;
  o.realize_saturation = switch_flag(SwitchId::RealizeSaturation);
  o.realize_pair_timeout_ms = switch_number(SwitchId::RealizePairTimeoutMs);
  o.realize_deadline_ms = switch_number(SwitchId::RealizeDeadlineMs);
  o.pseudo_model = switch_flag(SwitchId::PseudoModel);
  return o;
}

}  // namespace kelmon::reasoner
