#include "reasoner/kernel/label_forest.h"

#include <algorithm>
#include <limits>

#include "reasoner/kernel/hyper_runs.h"

namespace kelmon::reasoner {

// Why a root's label read off the shared graph is its class's label:
// 1. Trees never meet. A root is a node outside every tree, and a clause
//    without nominals binds each variable through an edge from its centre
//    (centred_on_one_node), so every fact a rule derives lies in the tree of
//    the facts it read. The only link between trees is blocking, and a node's
//    block status reads older nodes alone, so a later root changes nothing in
//    an earlier tree.
// 2. The graph is a fixpoint. The earlier trees were one when their runs
//    ended and no later fact reaches them; the run of c drains every fact of
//    c's tree and checks the would-be model (settle_model) over the nodes
//    added since. With every clause centred on one node, pairwise blocking
//    (equal labels, parents' labels and edge) is sound wherever the blocker
//    is, so unravelling the blocked nodes gives a model of the clauses,
//    and c's tree with the copies hung below it is a model of its own: every
//    clause that matches there has its head's witnesses there too.
// 3. The run made no choice (it may take none: a run with no depth left
//    stops at its first), so every fact of c's tree follows from the root's
//    facts, which are c and what the saturation proved of c.
// So the root's label is exactly what c entails, as a run of c alone that
// never branched would give, and the same definitions match at the root.
namespace {

// Every role atom of the clause, body or head, has the centre at one end,
// and every other variable is one of the centre's neighbours in the body.
// Pairwise blocking stands for a blocked node's subtree with a copy of the
// blocker's only for such clauses: one whose body reaches two edges from its
// centre can match across a blocked node in the copy without matching at the
// blocker, so a blocker in another class's tree, whose ancestors differ, may
// hide a fact that reaches back to the root. A match never spans two trees
// either (point 1 above).
bool centred_on(const DlClause& clause, std::uint32_t centre) {
  std::vector<std::uint32_t> neighbours{centre};
  for (const ClauseAtom& a : clause.body) {
    if (a.atom_kind() != ClauseAtomKind::RoleAtom) continue;
    if (a.a != centre && a.b != centre) return false;
    neighbours.push_back(a.a == centre ? a.b : a.a);
  }
  auto near = [&](std::uint32_t v) { return std::find(neighbours.begin(), neighbours.end(), v) != neighbours.end(); };
  auto fits = [&](const ClauseAtom& a) {
    if (a.atom_kind() == ClauseAtomKind::RoleAtom) return (a.a == centre || a.b == centre) && near(a.a) && near(a.b);
    return near(a.b);
  };
  return std::all_of(clause.body.begin(), clause.body.end(), fits) &&
         std::all_of(clause.head.begin(), clause.head.end(), fits);
}

// The centre need not be variable 0: a clause made below it (a self-loop or a
// counted filler under a universal) is centred on the successor, with 0 as
// its parent, and blocking treats it as any other.
bool centred_on_one_node(const DlClause& clause) {
  if (centred_on(clause, 0)) return true;
  for (const ClauseAtom& a : clause.body)
    if (a.atom_kind() == ClauseAtomKind::RoleAtom && (centred_on(clause, a.a) || centred_on(clause, a.b)))
      return true;
  return false;
}

}  // namespace

bool label_forest_usable(const HyperClauseSet& set) {
  if (!std::all_of(set.clauses.begin(), set.clauses.end(), centred_on_one_node)) return false;
  return set.sat_exact && !set.has_nominals && (!set.nominals.enabled || set.nominals.count == 0) &&
         !set.key_check && set.amortized && set.options.labels_amortized;
}

LabelForest::LabelForest(const HyperClauseSet& set) : set_(set) {
  if (set.loose_disjoint_pairs)
    for (auto [x, y] : *set.loose_disjoint_pairs) extra_.push_back({{concept_atom(x, 0), concept_atom(y, 0)}, {}});
}

void LabelForest::start() {
  std::vector<DlClause> unused;
  HyperEngine e = probe_engine(set_, extra_, true, unused);
  configure_probe_engine(set_, e, false);
  // The probe root stays empty: each class gets a root of its own.
  e.clear_root();
  e.root_inert = true;
  engine_.emplace(std::move(e));
}

std::optional<LabelSat> LabelForest::label(std::uint32_t c, Deadline deadline, std::uint64_t work,
                                           const ElementVisitor* elements) {
  if (!engine_) start();
  HyperEngine& e = *engine_;
  std::vector<ClauseAtom> facts{concept_atom(c, 0)};
  if (set_.seed_subsumers && c < set_.seed_subsumers->size())
    for (std::uint32_t s : (*set_.seed_subsumers)[c]) facts.push_back(concept_atom(s, 0));
  if (set_.seed_links && c < set_.seed_links->size())
    for (const auto& [role, target] : (*set_.seed_links)[c]) facts.push_back(exists_atom(target, 0, role));
  const std::uint32_t root = e.add_root(facts);
  e.resume_queue = true;
  const std::uint64_t spent = e.work_spent();
  e.work_limit = work == 0 ? 0 : spent + std::min(work, std::numeric_limits<std::uint64_t>::max() - spent);
  // No depth: the run stops at the first choice it would make.
  const HyperOutcome outcome = e.run(0, deadline);
  const HyperStats stats = e.stats();
  const bool decided = outcome == HyperOutcome::Sat && stats.branches == 0 && stats.forced_disjuncts == 0 &&
                       !e.inherited_choices && stats.merge_branches == 0 &&
                       stats.disjunct_branches == 0 && e.find(root) == root && model_trusted(set_, e);
  if (!decided) {
    engine_.reset();
    return std::nullopt;
  }
  LabelSat sat;
  const std::vector<std::uint32_t>& labels = e.nodes[root].labels;
  sat.label.insert(labels.begin(), labels.end());
  // As a label run's root, which holds the probe.
  sat.label.insert(set_.probe_id);
  sat.entailed = true;
  if (set_.options.matched_definitions && !set_.definition_entries.empty())
    sat.matched_definitions = e.matching_definitions(root, definition_patterns(set_, sat.label));
  // c's tree is every node from its root on (point 1 above), and with the
  // earlier trees a model once its blocked nodes are unravelled: each open
  // node of it is an element of that model.
  if (elements != nullptr)
    for (std::uint32_t x = root; x < e.nodes.size(); ++x) {
      if (e.find(x) != x || e.is_data_value_node(x)) continue;
      if (x != root && (e.nodes[x].is_tree == 0 || e.is_blocked(x) || e.indirectly_blocked(x))) continue;
      (*elements)(e.nodes[x].labels);
    }
  // Blocking held off by this tree would keep every later tree from being blocked.
  if (!e.settle_graph()) engine_.reset();
  return sat;
}

}  // namespace kelmon::reasoner
