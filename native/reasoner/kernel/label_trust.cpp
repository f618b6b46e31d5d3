#include "reasoner/kernel/label_trust.h"

#include "common/switches.h"

namespace kelmon::reasoner {

bool related_to(const sat::ElResult& saturation, ClassId c, const ClassSet& set) {
  if (set.empty()) return false;
  if (set.contains(c)) return true;
  for (std::uint32_t id : saturation.subsumers.row_sorted(c.v))
    if (set.contains(ClassId{id})) return true;
  return false;
}

bool sat_label_trusted(const PreparedReasoner& p, const sat::ElResult& saturation, ClassId c) {
  if (p.facts_count_doubtfully) return false;
  if (related_to(saturation, c, p.key_card_classes)) return false;
  if (switch_flag(SwitchId::NominalCountingVerify) && related_to(saturation, c, p.bounded_card_classes))
    return false;
  if (switch_flag(SwitchId::ComplexQualifierVerify) && related_to(saturation, c, p.complex_card_classes))
    return false;
  return true;
}

}  // namespace kelmon::reasoner
