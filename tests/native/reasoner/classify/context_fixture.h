// A classification context over a converted ontology, with its saturation and
// prepared reasoner made, for the tests of the phases that read them.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// One line per row's label: its verdict and, for a model, whether it is
// entailed and its ids in order (with `rows_only`, the reportable classes').
inline std::vector<std::string> label_lines(const ClassifyContext& ctx, bool rows_only) {
  std::vector<std::string> out;
  for (const ClassLabel& l : ctx.labels) {
    std::string line(label_name(l));
    if (const auto* sat = std::get_if<LabelSat>(&l)) {
      line += sat->entailed ? " entailed" : " bound";
      std::vector<std::uint32_t> ids;
      for (std::uint32_t id : sat->label)
        if (!rows_only || (id < ctx.reportable.row_of.size() && ctx.reportable.row_of[id])) ids.push_back(id);
      std::sort(ids.begin(), ids.end());
      for (std::uint32_t id : ids) line += " " + std::to_string(id);
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace kelmon::reasoner::testing
