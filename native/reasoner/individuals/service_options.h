// The switches the services over individuals and pairs read (realization,
// instance tests, the pair services), read once when a call starts.
#pragma once

#include <cstdint>

namespace kelmon::reasoner {

struct ServiceOptions {
  bool realize_saturation = true;              // read types off saturation where it is complete
  std::uint64_t realize_pair_timeout_ms = 750;  // each instance test; 0: no bound
  std::uint64_t realize_deadline_ms = 60000;    // a realize or instances_of call with bounded tests; 0: no bound
  bool pseudo_model = true;                    // instance tests first read a model of the assertions

  bool operator==(const ServiceOptions&) const = default;
};

// The values the environment gives now; unset switches give the defaults above.
ServiceOptions read_service_options();

}  // namespace kelmon::reasoner
