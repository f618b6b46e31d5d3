// A classification context over a converted ontology, with its saturation and
// prepared reasoner made, for the tests of the phases that read them.
#pragma once

#include <memory>
#include <utility>

#include "reasoner/classify/classify_context.h"
#include "saturation/proof_store.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner::testing {

struct ContextFixture {
  InternalOntology ir;
  std::unique_ptr<OntologyProfile> profile;
  std::unique_ptr<ClassifyContext> ctx;

  explicit ContextFixture(InternalOntology converted, const ClassifyOptions& options = {},
                          Timeout per_pair = std::nullopt, Deadline deadline = std::nullopt)
      : ir(std::move(converted)),
        profile(std::make_unique<OntologyProfile>(ir, read_kernel_options())),
        ctx(std::make_unique<ClassifyContext>(*profile, options, per_pair, deadline)) {
    ctx->saturation = sat::el_saturate(ir, false).first;
    ctx->prepared = std::move(*prepare_without_deadline(ir, read_kernel_options(), std::nullopt));
  }
};

}  // namespace kelmon::reasoner::testing
