// Fresh elements of the classes the individuals hold, beside a model of the
// knowledge base. A class whose every individual also holds D says nothing
// against C ⊑ D; an element of C that need not be any individual does. Once
// the KB run has found a model, such elements need only their own trees
// added to its graph (one new root per class), not every individual built
// again per class or per pair: one run over all the roots, whose trees block
// one another's, gives one more model of the whole knowledge base.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/deadline.h"
#include "reasoner/kernel/hyper_clause_set.h"
#include "tableau/hyper/hyper.h"

namespace kelmon::reasoner {

// The named classes (ids below `named`) that some individual's node holds in
// the engine's graph, ascending.
std::vector<std::uint32_t> classes_of_individuals(const HyperEngine& engine, std::uint32_t individuals,
                                                  std::uint32_t named);

// `engine` has just ended Sat over `set` with a trusted model. Adds a root
// holding each class of `classes` to its graph and runs on, bounded by `work`
// more items (0: none) and the deadline. When that run ends with a trusted
// model, the distinct labels of the elements it added (the roots and their
// trees) go to `out` and true is returned; otherwise nothing is added. The
// engine is spent either way.
bool add_class_elements(HyperEngine& engine, const KbClauseSet& set, std::span<const std::uint32_t> classes,
                        std::uint64_t work, Deadline deadline, std::vector<std::vector<std::uint32_t>>& out);

}  // namespace kelmon::reasoner
