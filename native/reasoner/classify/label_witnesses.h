// Labels found in other classes' models. A label run builds, below its root,
// elements for the fillers of the class's existentials; when such an element
// of class c holds no reportable class that the saturation does not already
// entail for c, the saturation's subsumers of c are all of c's subsumers (the
// element refutes every other one) and c needs no run of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "reasoner/classify/reportable.h"
#include "reasoner/kernel/class_label.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

class LabelWitnesses {
 public:
  // `probe` goes on every label handed out, as on a label run's root.
  LabelWitnesses(const ReportableClasses& reportable, const sat::ElResult& saturation, std::uint32_t probe);

  // The label of one element of a model of the ontology (several threads may
  // call this at once): it settles each row whose saturation row it matches.
  void offer(const std::vector<std::uint32_t>& labels);

  // The row's label when an element settled it, else none; the row is then
  // closed to later elements. Called once per row.
  std::optional<LabelSat> take(std::size_t row);

  std::uint64_t settled() const { return settled_.load(std::memory_order_relaxed); }

 private:
  enum State : std::uint8_t { kOpen, kWriting, kSettled, kClosed };

  const ReportableClasses& reportable_;
  const sat::ElResult& saturation_;
  std::uint32_t probe_;
  std::vector<std::uint32_t> entailed_rows_;  // by row: reportable classes the saturation puts above it, itself included
  std::vector<std::atomic<std::uint8_t>> state_;
  std::vector<LabelSat> found_;
  std::atomic<std::uint64_t> settled_{0};
};

}  // namespace kelmon::reasoner
