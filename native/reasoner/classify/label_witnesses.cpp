#include "reasoner/classify/label_witnesses.h"

#include <thread>

namespace kelmon::reasoner {

LabelWitnesses::LabelWitnesses(const ReportableClasses& reportable, const sat::ElResult& saturation,
                               std::uint32_t probe)
    : reportable_(reportable),
      saturation_(saturation),
      probe_(probe),
      entailed_rows_(reportable.ids.size(), 0),
      state_(reportable.ids.size()),
      found_(reportable.ids.size()) {
  std::vector<std::uint32_t> row;
  for (std::size_t r = 0; r < reportable.ids.size(); ++r) {
    saturation.subsumers.row_into(reportable.ids[r].v, row);
    for (std::uint32_t id : row)
      if (id < reportable.row_of.size() && reportable.row_of[id]) ++entailed_rows_[r];
  }
}

void LabelWitnesses::offer(const std::vector<std::uint32_t>& labels) {
  const auto& row_of = reportable_.row_of;
  std::uint32_t rows = 0;
  for (std::uint32_t id : labels)
    if (id < row_of.size() && row_of[id]) ++rows;
  for (std::uint32_t c : labels) {
    if (c >= row_of.size() || !row_of[c]) continue;
    const std::uint32_t r = *row_of[c];
    // The saturation's subsumers are c's (it is sound) and the element's
    // label holds all of c's, so equal counts are the only candidates;
    // whether the label holds nothing else is checked, not assumed.
    if (entailed_rows_[r] != rows || state_[r].load(std::memory_order_relaxed) != kOpen) continue;
    const std::uint32_t cls = reportable_.ids[r].v;
    bool within = true;
    for (std::uint32_t id : labels)
      if (id < row_of.size() && row_of[id] && !saturation_.subsumers.contains(cls, id)) {
        within = false;
        break;
      }
    if (!within) continue;
    std::uint8_t open = kOpen;
    if (!state_[r].compare_exchange_strong(open, kWriting, std::memory_order_acq_rel)) continue;
    LabelSat sat;
    sat.label.insert(labels.begin(), labels.end());
    sat.label.insert(probe_);
    sat.entailed = true;
    found_[r] = std::move(sat);
    state_[r].store(kSettled, std::memory_order_release);
    settled_.fetch_add(1, std::memory_order_relaxed);
  }
}

std::optional<LabelSat> LabelWitnesses::take(std::size_t row) {
  std::uint8_t open = kOpen;
  if (state_[row].compare_exchange_strong(open, kClosed, std::memory_order_acq_rel)) return std::nullopt;
  // Another thread is writing the row's label: it is about to be there.
  while (state_[row].load(std::memory_order_acquire) != kSettled) std::this_thread::yield();
  return std::move(found_[row]);
}

}  // namespace kelmon::reasoner
