#include "reasoner/kernel/kb_class_elements.h"

#include <algorithm>
#include <limits>

#include "core/clause.h"
#include "reasoner/kernel/hyper_runs.h"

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

bool add_class_elements(HyperEngine& engine, const KbClauseSet& set, std::span<const std::uint32_t> classes,
                        std::uint64_t work, Deadline deadline, std::vector<std::vector<std::uint32_t>>& out) {
  if (classes.empty()) return false;
  // The model's choices stay open below the new run's: a clash of a new
  // tree that rests on one goes back into it, as the KB run would have.
  engine.keep_choices_for_copies();
  engine.forget_whole_pass();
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
  if (engine.run(kIndividualsDepth, deadline) != HyperOutcome::Sat || !model_trusted(set, engine)) return false;
  // Every node from `first` on is a new root or lies in a new tree.
  for (std::vector<std::uint32_t>& labels : engine.element_labels(first)) out.push_back(std::move(labels));
  return true;
}

}  // namespace kelmon::reasoner
