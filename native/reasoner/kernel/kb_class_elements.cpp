#include "reasoner/kernel/kb_class_elements.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/clause.h"
#include "reasoner/kernel/hyper_runs.h"
#include "reasoner/kernel/runtime/parallel_loop.h"

namespace kelmon::reasoner {

std::vector<std::uint32_t> classes_of_individuals(const HyperEngine& engine, std::uint32_t individuals,
                                                  std::uint32_t named) {
  std::vector<bool> held(named, false);
  for (std::uint32_t i = 0; i < individuals; ++i)
    if (const auto labels = engine.labels_of(i))
      for (std::uint32_t c : *labels)
        if (c < named) held[c] = true;
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = 0; c < named; ++c)
    if (held[c]) out.push_back(c);
  return out;
}

namespace {

// One group's roots in a copy of the model, run on within the bound; the
// distinct labels of the elements it added, or nothing when it did not end
// with a trusted model.
std::optional<std::vector<std::vector<std::uint32_t>>> group_elements(const HyperEngine& model, const KbClauseSet& set,
                                                                      std::span<const std::uint32_t> classes,
                                                                      std::uint64_t work, Deadline deadline) {
  HyperEngine engine = model;
  // Only what the new roots change needs checking again at a would-be model.
  engine.mark_settled_base();
  const auto first = static_cast<std::uint32_t>(engine.nodes.size());
  for (std::uint32_t c : classes) {
    const ClauseAtom fact = concept_atom(c, 0);
    engine.add_root(std::span(&fact, 1));
  }
  engine.resume_queue = true;
  const std::uint64_t spent = engine.work_spent();
  engine.work_limit = work == 0 ? 0 : spent + std::min(work, std::numeric_limits<std::uint64_t>::max() - spent);
  if (engine.run(kIndividualsDepth, deadline) != HyperOutcome::Sat || !model_trusted(set, engine)) return std::nullopt;
  // Every node from `first` on is a new root, lies in a new tree, or was
  // made for an individual: each stands for an element of the new model.
  return engine.element_labels(first);
}

}  // namespace

std::uint64_t add_class_elements(HyperEngine& engine, const KbClauseSet& set, std::span<const std::uint32_t> classes,
                                 std::uint64_t work, Deadline deadline, std::vector<std::vector<std::uint32_t>>& out) {
  if (classes.empty()) return 0;
  // The model's choices stay open below the new runs' when its run kept
  // its branch points; otherwise (the KB run keeps none) they are folded
  // into level zero, and a clash that rests on them ends a group's run
  // without a model, which adds nothing.
  engine.keep_choices_for_copies();
  engine.forget_whole_pass();
  // The copies share the model's nodes and change few of them.
  engine.nodes.share();
  // A fixed number of groups, each class in the same one whatever the
  // machine: the labels do not depend on how many workers there are. The
  // roots of one group block one another's trees; groups run side by side.
  const std::size_t groups = std::min<std::size_t>(kClassElementGroups, classes.size());
  std::vector<std::optional<std::vector<std::vector<std::uint32_t>>>> found(groups);
  StopFlag stop;
  parallel_items(groups, stop, [&](std::size_t g) {
    const std::size_t begin = classes.size() * g / groups, end = classes.size() * (g + 1) / groups;
    found[g] = group_elements(engine, set, classes.subspan(begin, end - begin), work, deadline);
    return true;
  });
  std::uint64_t models = 0;
  for (auto& labels : found) {
    if (!labels) continue;
    ++models;
    for (std::vector<std::uint32_t>& l : *labels) out.push_back(std::move(l));
  }
  return models;
}

}  // namespace kelmon::reasoner
