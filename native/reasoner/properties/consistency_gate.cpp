#include "reasoner/properties/consistency_gate.h"

#include <optional>

#include "core/convert/convert.h"
#include "reasoner/kernel/abox/abox_saturation.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

Result<void> consistency_gate(const owl::LoadedOntology& loaded, const Options& options) {
  const InternalOntology ir = convert_ontology(loaded.axioms, options.core);
  if (saturate_abox(ir, options.kernel, std::nullopt).inconsistent) return std::unexpected(Inconsistent{});
  return {};
}

}  // namespace kelmon::reasoner
