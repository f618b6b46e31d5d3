// Every option one Python call reads, read once when the call starts. The
// kernel's part is the base, so a call's options pass wherever the kernel's
// are asked for; the floors above the kernel have their own parts, and each
// function takes only the parts of its own floor and those below. The header
// sits on the top floor of native/reasoner: only explanation and native/python
// see the whole value.
#pragma once

#include "reasoner/classify/classify_options.h"
#include "reasoner/explanation/explanation_options.h"
#include "reasoner/individuals/service_options.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

struct CallOptions : Options {
  ClassifyOptions classify;              // one classification: its phases, bounds and result form
  ServiceOptions services;               // realization, instance tests and the pair services
  explain::ExplanationOptions explanation;  // the justification searches and their oracle
};

// The values the environment gives now, by every part's reader.
CallOptions read_call_options();

}  // namespace kelmon::reasoner
