// The label-cache phase: one ClassLabel per reportable row, computed in
// parallel under per-class and total budgets, with an optional probe that
// widens small budgets and an optional dump of the labels to a file.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/deadline.h"
#include "core/ir.h"
#include "reasoner/classify/classify_context.h"
#include "reasoner/classify/reportable.h"
#include "reasoner/kernel/class_label.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

// Where each row's label run starts: the row of an entailed subsumer
// (saturation's) whose kept model the run may go on from, and the row's depth
// in these links, one past its start row's (0 without one).
struct LabelStarts {
  std::vector<std::optional<std::size_t>> parent;  // by row
  std::vector<std::size_t> depth;                  // by row
  std::vector<bool> has_children;                  // by row: some row starts from it
};

// No start anywhere when the reuse is switched off.
LabelStarts label_starts(const ClassifyContext& ctx);

// The graphs of label runs cut by their deadline, by row, for the runs of the
// next round to go on from. Together they hold at most `node_budget` nodes: a
// graph past it is dropped, and its row starts over. put may be called from
// several threads, for different rows.
class CutGraphs {
 public:
  CutGraphs(std::size_t rows, std::size_t node_budget);
  void put(std::size_t row, std::shared_ptr<LabelModel> graph);
  // The row's graph, no longer held; null when there is none.
  std::shared_ptr<LabelModel> take(std::size_t row);
  std::size_t nodes_held() const { return held_.load(std::memory_order_relaxed); }

 private:
  std::vector<std::shared_ptr<LabelModel>> graphs_;
  std::size_t budget_;
  std::atomic<std::size_t> held_{0};
};

// Fills ctx.labels (and ctx.label_times_us when the labels are dumped). With
// the heuristic off every row gets a label without a verdict.
void label_cache_phase(ClassifyContext& ctx);

// Writes the labels to the file the options name; failures are reported and
// never stop the classification.
void dump_labels(const ClassifyContext& ctx);

// now + 2 s, or the global deadline when that is earlier.
Instant label_phase_deadline(Deadline global);

// The dump file's text.
std::string label_dump_text(const std::vector<ClassLabel>& labels, const sat::ElResult& saturation,
                            const std::vector<std::uint64_t>& times_us, const std::vector<bool>& tainted,
                            const ReportableClasses& reportable);

}  // namespace kelmon::reasoner
