// What one classification works from and what its phases find, in the order
// they find it: the ontology's profile, the options and bounds read and
// derived once at the start, the reportable rows, the saturation, the
// prepared reasoner, the labels, the unsatisfiable rows and the statistics.
// Every phase takes the context whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <tsl/robin_set.h>

#include "common/deadline.h"
#include "common/retry_schedule.h"
#include "core/ir.h"
#include "reasoner/classify/classify_bounds.h"
#include "reasoner/classify/classify_options.h"
#include "reasoner/classify/classify_stats.h"
#include "reasoner/classify/pair_memo.h"
#include "reasoner/classify/reportable.h"
#include "reasoner/classify/taxonomy.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

struct ClassifyContext {
  // The profile (and its ontology) must outlive the context.
  ClassifyContext(const OntologyProfile& profile, const ClassifyOptions& options, Timeout per_pair, Deadline deadline,
                  Instant start = Clock::now());
  ClassifyContext(const ClassifyContext&) = delete;
  ClassifyContext& operator=(const ClassifyContext&) = delete;

  const OntologyProfile& profile;
  const InternalOntology& ir;
  const ClassifyOptions options;
  const ClassifyBounds bounds;
  const Instant start;
  ReportableClasses reportable;
  RowByIri row_by_iri;

  Deadline prep_deadline;       // the deadline saturation and preparation count against, when they do
  sat::ElResult saturation;
  // Its links, handed to the preparation's clause set (absent when proofs are on).
  std::optional<sat::ElLinks> saturation_links;
  bool saturation_cut = false;  // the deadline cut the saturation short (it was completed after)
  std::unique_ptr<PreparedReasoner> prepared;
  std::vector<ClassLabel> labels;                // by row; empty before the label phase
  std::vector<std::uint64_t> label_times_us;     // by row, only when the labels are dumped
  tsl::robin_set<std::uint64_t> unsat_rows;
  // By individual: its label in the model of the facts the pre-check's KB run
  // found, then the labels of that model's other elements, when that run
  // ended with a model of the ontology before the pair phases (empty otherwise).
  std::vector<std::vector<std::uint32_t>> facts_model_labels;
  ClassifyStats stats;

  // The pair phases': the classes whose models a counting check must confirm,
  // whether label refutations are verified, and the memo the phases share
  // (none: every pair is run).
  ClassSet counting_classes;
  // A class test found a model. Without facts and nominals it is a model of
  // the ontology: consistency needs no test of its own.
  bool class_model_found = false;
  bool verify_refutations = false;
  std::unique_ptr<PairMemo> memo;
  // What is left of the time pair runs cut by their bound may take again;
  // workers deciding pairs under a const context draw on it. The tableau's
  // retries have their own: hypertableau runs that no bound decides close
  // their allowance, and say nothing of the tableau's searches.
  mutable RetryAllowance pair_retry_allowance;
  mutable RetryAllowance tableau_retry_allowance;

  const PreparedReasoner& reasoner() const { return *prepared; }
  std::uint64_t rows() const { return reportable.ids.size(); }

  // One question the run could not settle (such as consistency): the result
  // then never reads as complete.
  void mark_unsettled();
  // A class (row, row) or a pair the bounds left open.
  void mark_undecided(std::uint64_t row, std::uint64_t column);
};

}  // namespace kelmon::reasoner
