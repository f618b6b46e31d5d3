// Two classes tested together the way classification labels one class: a
// hypertableau run whose root is forced into both. A closed run proves the
// two disjoint; a model the ontology can trust shows them meeting, and every
// two classes on its root's label meet as well.
#pragma once

#include <cstdint>
#include <vector>

#include "common/deadline.h"
#include "common/ids.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

struct PairLabel {
  enum class Verdict : std::uint8_t { Disjoint, Meet, Open };
  Verdict verdict = Verdict::Open;
  std::vector<std::uint32_t> root;  // after Meet: the root's label (class ids and others)
};

// Open without a hypertableau clause set, on a stalled run, or on a model that
// does not speak for the ontology (an inexact clause set, values that do not
// fit, or a label trust rules out for either class).
PairLabel pair_label(const PreparedReasoner& prepared, const sat::ElResult& saturation, ClassId a, ClassId b,
                     Deadline deadline);

}  // namespace kelmon::reasoner
