// What EL saturation is told by its caller: plain values, read once when a
// saturation starts. The defaults are the ones an unset environment gives.
#pragma once

namespace kelmon::sat {

struct SaturationOptions {
  // The proof store (provenance of every rule) is built.
  bool proof = false;
  // A conjunction holding ⊥ below an existential is a bottom filler.
  bool bot_filler = true;
  // Class assertions type their nominals, and a nominal's asserted classes
  // are the subsumers of the classes it is one of.
  bool nominal_typing = true;
  bool one_of_subsumer = true;
  // A pair is queued once even when derived twice.
  bool enqueue_dedup = false;

  bool operator==(const SaturationOptions&) const = default;
};

// The values the environment gives now; unset switches give the defaults above.
SaturationOptions read_saturation_options();

}  // namespace kelmon::sat
