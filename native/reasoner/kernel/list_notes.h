// Why a listed answer (a materialization, the data property values) may miss
// entries, for the caller to report.
#pragma once

namespace kelmon::reasoner {

struct ListNotes {
  bool dropped = false;  // conversion dropped axioms that may entail more entries
  bool bound = false;    // a bound cut a test the list rests on
};

}  // namespace kelmon::reasoner
