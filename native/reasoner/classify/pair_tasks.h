// The parallel tasks that put candidate pairs to verify_pair: the top-down
// search of the subsumers of each class of a tier, one candidate superclass
// against a list of classes, an explicit list of pairs, and the pairs the
// search is expected to ask, ahead of it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/reasoner_error.h"
#include "reasoner/classify/classify_context.h"
#include "reasoner/classify/classify_stats.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/classify/verify_pair.h"
#include "saturation/saturation.h"

namespace kelmon::reasoner {

using RowLists = std::vector<std::vector<std::uint64_t>>;

struct SearchResult {
  std::vector<std::uint64_t> direct;
  std::uint64_t row = 0;
  ClassifyStats stats;
};
struct SweepResult {
  std::uint64_t row = 0;
  bool subsumed = false;
  ClassifyStats stats;
};
struct PairResult {
  std::uint64_t sub = 0;
  std::uint64_t sup = 0;
  bool subsumed = false;
  ClassifyStats stats;
};

// The forest the pair phases build: per row its parents and its children, and
// the rows without parents.
struct PairForest {
  RowLists parents;
  RowLists children;
  std::vector<std::uint64_t> roots;
};

// The subsumers each row of a batch finds, searched top down through the
// forest: results in batch order, or the first error of an item. tier_of: for
// the search again after the last tier, per row its tier, so that candidates
// the first search already saw are not tested twice; null in the first search.
Result<std::vector<SearchResult>> subsumer_search_task(const ClassifyContext& ctx, const PairForest& forest,
                                                       const std::vector<std::uint64_t>& batch,
                                                       const std::vector<std::uint32_t>* tier_of = nullptr);

// The rows of `found` with no other found row strictly below them.
std::vector<std::uint64_t> direct_among_found(const std::vector<std::uint64_t>& found, const ReportableClasses& reportable,
                                              const sat::SubsumerTable& saturation, const RowLists& parents);

// Each row against one candidate superclass, under the sweeps' bound: one
// result per row found subsumed or tested; a row its label rejects has none.
// Errors and undecided answers count as not subsumed (undecided ones are
// recorded). With the defined-class sweep option every row is tested.
std::vector<SweepResult> superclass_sweep_task(const ClassifyContext& ctx, const std::vector<std::uint64_t>& rows,
                                               ClassId candidate);

// Each pair under the sweeps' bound.
std::vector<PairResult> pair_list_task(const ClassifyContext& ctx,
                                       const std::vector<std::pair<std::uint64_t, std::uint64_t>>& pairs);

// Puts the pairs to verify_pair ahead of the search that will ask them, so
// that runs the search would make one tier after another run side by side;
// the context's memo keeps every definite verdict for the search to find. A
// pair left undecided is left for the search to ask again, so the stats of
// its run are dropped: the search may never need it. The stats of the
// definite runs are returned, merged.
ClassifyStats verify_ahead_task(const ClassifyContext& ctx,
                                const std::vector<std::pair<std::uint64_t, std::uint64_t>>& pairs);

}  // namespace kelmon::reasoner
