#include "saturation/saturation_options.h"

#include "common/switches.h"

namespace kelmon::sat {

SaturationOptions read_saturation_options() {
  SaturationOptions o;
  o.proof = switch_flag(SwitchId::Proof);
  o.bot_filler = switch_flag(SwitchId::ElBotFiller);
  o.nominal_typing = switch_flag(SwitchId::NominalTyping);
  o.one_of_subsumer = switch_flag(SwitchId::OneofSubsumer);
  o.enqueue_dedup = switch_flag(SwitchId::SatEnqueueDedup);
  return o;
}

}  // namespace kelmon::sat
