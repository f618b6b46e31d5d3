// Hashes for the ABox passes' edge-keyed sets; id-pair keys use the packed
// pair tables of common/packed_pair.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/packed_pair.h"
#include "common/seeded_hash.h"
#include "reasoner/kernel/abox/abox_saturation.h"

namespace kelmon::reasoner::abox {

struct EdgeHash {
  std::size_t operator()(const AboxEdge& e) const noexcept {
    return hash_finish(hash_step(pack_pair(e.subject.v, e.object.v), e.role.v));
  }
};

}  // namespace kelmon::reasoner::abox
