/*
 * Turns the labels of a model's elements into per-row labels. Each reportable class gets the
 * intersection of the labels of every element that holds it. classes_with_open_pairs then keeps
 * the classes whose intersection still holds a reportable class that the saturation does not
 * already make a subsumer.
 */
#include "reasoner/classify/facts_model_labels.h"

#include <algorithm>
#include <iterator>

namespace kelmon::reasoner {

std::vector<std::optional<LabelSat>> facts_model_row_labels(const ReportableClasses& reportable,
                                                            const std::vector<std::vector<std::uint32_t>>& individuals,
                                                            std::optional<std::uint32_t> probe) {
  const std::size_t n = reportable.ids.size();
  std::vector<std::optional<std::vector<std::uint32_t>>> bound(n);
  std::vector<std::uint32_t> both;
  for (const std::vector<std::uint32_t>& label : individuals) {
    for (std::uint32_t c : label) {
      // Ids without a reportable row are ignored.
      if (c >= reportable.row_of.size() || !reportable.row_of[c]) continue;
      std::optional<std::vector<std::uint32_t>>& b = bound[*reportable.row_of[c]];
      if (!b) {
        // The first element holding the class gives its label whole.
        b = label;
        continue;
      }
      both.clear();
      // Needs both labels sorted, and the result stays sorted. Worked example: {1,3,5} and {1,5,7}
      // leave {1,5}.
      std::set_intersection(b->begin(), b->end(), label.begin(), label.end(), std::back_inserter(both));
      // The swap reuses the old bound's storage as the next scratch buffer.
      b->swap(both);
    }
  }
  std::vector<std::optional<LabelSat>> out(n);
  for (std::size_t row = 0; row < n; ++row) {
    if (!bound[row]) continue;
    LabelSat sat;
    sat.label.insert(bound[row]->begin(), bound[row]->end());
    // `probe` is added after intersecting, so every present row carries it even if no element held
    // it.
    if (probe) sat.label.insert(*probe);
    out[row] = std::move(sat);
  }
  return out;
}

std::vector<std::uint32_t> classes_with_open_pairs(const ReportableClasses& reportable,
                                                   const std::vector<std::vector<std::uint32_t>>& labels,
                                                   const sat::ElResult& saturation) {
  const std::vector<std::optional<LabelSat>> rows = facts_model_row_labels(reportable, labels, std::nullopt);
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> known;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!rows[row]) continue;
    const std::uint32_t c = reportable.ids[row].v;
    saturation.subsumers.row_into(c, known);
    // A pair is open when some other class d with a row is neither a saturation subsumer nor a top
    // subsumer. Both binary searches rely on those lists being sorted.
    const bool open = std::ranges::any_of(rows[row]->label, [&](std::uint32_t d) {
      return d != c && d < reportable.row_of.size() && reportable.row_of[d] && !std::ranges::binary_search(known, d) &&
             !std::ranges::binary_search(saturation.top_subsumers, d);
    });
    if (open) out.push_back(c);
  }
  // Rows are visited in row order, not id order, so sorting gives ascending ids.
  std::ranges::sort(out);
  return out;
}

}  // namespace kelmon::reasoner
