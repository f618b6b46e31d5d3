#include "reasoner/kernel/options.h"

#include "reasoner/kernel/engine_options.h"

namespace kelmon::reasoner {

Options read_options() {
  Options o;
  o.core = read_core_options();
  o.tableau = completion_options_from_switches();
  o.hyper = hyper_options_from_switches();
  o.kernel = read_kernel_options();
  return o;
}

}  // namespace kelmon::reasoner
