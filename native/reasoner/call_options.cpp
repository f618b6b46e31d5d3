/*
 * Fills a CallOptions by reading the kernel's options into its base part and each higher floor's
 * options into its own field.
 */
#include "reasoner/call_options.h"

namespace kelmon::reasoner {

CallOptions read_call_options() {
  CallOptions o;
  static_cast<Options&>(o) = read_options();
  o.classify = read_classify_options();
  o.services = read_service_options();
  o.explanation = explain::read_explanation_options();
  return o;
}

}  // namespace kelmon::reasoner
