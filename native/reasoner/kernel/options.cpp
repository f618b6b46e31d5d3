/*
 * Builds one Options value by asking each layer's own reader for its part.
 */
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner {

Options read_options() {
  Options o;
  o.core = read_core_options();
  o.kernel = read_kernel_options();
  return o;
}

}  // namespace kelmon::reasoner
