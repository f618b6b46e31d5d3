// Fresh elements of the classes the individuals hold, beside a model of the
// knowledge base. A class whose every individual also holds D says nothing
// against C ⊑ D; an element of C that need not be any individual does. Once
// the KB run has found a model, such elements need only their own trees
// added to its graph (one new root per class), not every individual built
// again per class or per pair: a run over a group of roots, whose trees
// block one another's, gives one more model of the whole knowledge base.
#pragma once

#include <cstddef>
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

// Classes go to this many groups, each with its roots in a copy of the model.
inline constexpr std::size_t kClassElementGroups = 4;

// `engine` has just ended Sat over `set` with a trusted model. The classes
// of `classes` are split into groups (kClassElementGroups, by position);
// each group's run adds a root holding each of its classes to a copy of the
// graph and runs on, bounded by `work` more items (0: none) and the
// deadline. For each run that ends with a trusted model, the distinct labels
// of the elements it added (the roots, their trees, and any node made for an
// individual) go to `out`, group by group; the number of such runs is
// returned. The engine's choices are folded for the copies: it is spent.
std::uint64_t add_class_elements(HyperEngine& engine, const KbClauseSet& set, std::span<const std::uint32_t> classes,
                                 std::uint64_t work, Deadline deadline, std::vector<std::vector<std::uint32_t>>& out);

}  // namespace kelmon::reasoner
