// Label runs of many classes in one graph. Each class gets a root of its own
// beside the finished models of the classes before it, so that a node of its
// model can be blocked by an equal node of theirs instead of building the
// same subtree again: a Horn ontology's label runs mostly rebuild the same
// parts (the models of the fillers they share).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/deadline.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/prepared_reasoner.h"

namespace kelmon::reasoner {

// Whether the set's label runs can share a graph: every clause is centred on
// one node (its role atoms all have the centre at one end, which pairwise
// blocking across trees needs, and its variables are the centre's
// neighbours, so the trees never meet), no nominals and no individuals,
// every model of the clauses is one of the ontology, and the shared clause
// index is there.
bool label_forest_usable(const HyperClauseSet& set);

class LabelForest {
 public:
  // `set` must be usable (label_forest_usable) and outlive the forest.
  explicit LabelForest(const HyperClauseSet& set);
  LabelForest(const LabelForest&) = delete;
  LabelForest& operator=(const LabelForest&) = delete;

  // The label of c from a run that adds c's root to the graph and takes no
  // choice, bounded by the deadline and by `work` items (0: none). None when
  // that run cannot give it (it needed a choice, closed, was cut, or its root
  // was merged away); the graph is then dropped and the next class starts a
  // new one. The label is then `entailed`, as a label run's that never branched.
  //
  // With `elements`, a run that gives the label first hands it the label of
  // each node of c's new tree that stands for an element of the model (the
  // root among them, blocked nodes and those below them left out). Each is the
  // label of one element of a model of the ontology: a class on it is not
  // below any class missing from it.
  using ElementVisitor = std::function<void(const std::vector<std::uint32_t>& labels)>;
  std::optional<LabelSat> label(std::uint32_t c, Deadline deadline, std::uint64_t work,
                                const ElementVisitor* elements = nullptr);

  std::size_t node_count() const { return engine_ ? engine_->nodes.size() : 0; }

 private:
  void start();

  const HyperClauseSet& set_;
  std::vector<DlClause> extra_;  // the set's loose disjoint pairs, borrowed by the engine
  std::optional<HyperEngine> engine_;
};

}  // namespace kelmon::reasoner
