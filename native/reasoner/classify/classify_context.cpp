/*
 * Builds a classification's shared context and records the questions its bounds leave open. The
 * constructor derives the bounds once, then the reportable rows and their IRI map, and starts both
 * retry allowances with the same total.
 */
#include "reasoner/classify/classify_context.h"

#include "common/invariant.h"

namespace kelmon::reasoner {

// Members initialise in declaration order: bounds precede both allowances, and reportable precedes
// row_by_iri.
ClassifyContext::ClassifyContext(const OntologyProfile& profile, const ClassifyOptions& options, Timeout per_pair,
                                 Deadline deadline, Instant start)
    : profile(profile),
      ir(profile.ontology()),
      options(options),
      bounds(classify_bounds(options, per_pair, deadline, start)),
      start(start),
      reportable(reportable_classes(ir.vocabulary.classes)),
      row_by_iri(rows_by_iri(reportable)),
      pair_retry_allowance(bounds.pair_retry_total),
      tableau_retry_allowance(bounds.pair_retry_total) {}

// Counting it as timed out keeps complete() false; the placeholder pair (0,0) is recorded only
// when row 0 exists.
void ClassifyContext::mark_unsettled() {
  stats.timed_out_pairs += 1;
  if (rows() > 0) stats.undecided_pairs.emplace_back(0, 0);
}

void ClassifyContext::mark_undecided(std::uint64_t row, std::uint64_t column) {
  // undecided_pairs stores u32 indices.
  invariant(row <= UINT32_MAX && column <= UINT32_MAX, "class index fits in u32");
  stats.timed_out_pairs += 1;
  stats.undecided_pairs.emplace_back(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
}

}  // namespace kelmon::reasoner
