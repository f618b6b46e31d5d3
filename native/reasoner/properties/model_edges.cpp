/*
 * Builds one model of a knowledge-base clause set and uses it to show that a role assertion
 * between two individuals does not hold. The model comes from a hyper engine run that ended Sat.
 * Each individual's merged node becomes a place, and every other node shares one anonymous place.
 * The constructor sorts the set's role clauses into transitive and chained heads, numbers the
 * places, and tries to close the place relations. refutes consults that closure when it exists,
 * and otherwise falls back to a per-role path search or a direct edge check.
 */
#include "reasoner/properties/model_edges.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "reasoner/individuals/kb_runs.h"
#include "reasoner/kernel/hyper_runs.h"
#include "tableau/hyper/clause_index.h"

namespace kelmon::reasoner {

namespace {

// Sorting and dropping duplicates lets each role list hold every role once.
void sort_unique(std::vector<RoleId>& roles) {
  std::sort(roles.begin(), roles.end());
  roles.erase(std::unique(roles.begin(), roles.end()), roles.end());
}

}  // namespace

KbModelEdges::KbModelEdges(const KbClauseSet& set, const InverseRoleMap& inverses, std::optional<RoleId> top,
                           std::unique_ptr<HyperEngine> engine, Deadline deadline)
    : set_(&set), inverses_(&inverses), top_(top), engine_(std::move(engine)) {
  // Only transitivity is read from the closure clauses; none of them adds to chained_.
  for (const DlClause& clause : set.closure_clauses)
    if (const std::optional<RoleId> t = transitive_role_of(clause)) transitive_.push_back(*t);
  for (const DlClause& clause : set.clauses) {
    if (const std::optional<RoleId> t = transitive_role_of(clause)) {
      transitive_.push_back(*t);
      continue;
    }
    const auto body_roles = std::count_if(clause.body.begin(), clause.body.end(), [](const ClauseAtom& atom) {
      return atom.atom_kind() == ClauseAtomKind::RoleAtom;
    });
    // A head role counts as chained only when its body joins two or more role atoms; clauses with
    // fewer are not recorded here.
    if (body_roles < 2) continue;
    for (const ClauseAtom& atom : clause.head)
      if (atom.atom_kind() == ClauseAtomKind::RoleAtom) chained_.push_back(atom.role.id);
  }
  sort_unique(transitive_);
  sort_unique(chained_);
  // Places are numbered in order of the first individual with a new merged node. If find gives 5,
  // 1, 5 for individuals 0, 1, 2, node 5 is place 0, node 1 is place 1, and anonymous_ is 2.
  for (std::uint32_t i = 0; i < set.individual_count; ++i) {
    const std::uint32_t node = engine_->find(i);
    if (!place_.contains(node)) place_.emplace(node, static_cast<std::uint32_t>(place_.size()));
  }
  anonymous_ = static_cast<std::uint32_t>(place_.size());
  members_.resize(anonymous_);
  // A place lists every individual the model merged into its node, in id order.
  for (std::uint32_t i = 0; i < set.individual_count; ++i)
    members_[place_.at(engine_->find(i))].push_back(IndividualId{i});
  // Every engine node gets a place, not only individuals; a node whose representative is no
  // individual's goes to the anonymous place anonymous_.
  std::vector<std::uint32_t> place_of(engine_->nodes.size());
  for (std::uint32_t x = 0; x < place_of.size(); ++x) {
    const auto found = place_.find(engine_->find(x));
    place_of[x] = found == place_.end() ? anonymous_ : found->second;
  }
  // The model leaves transitive roles' paths open where propagation stood in for their closure.
  std::vector<DlClause> rules = set.clauses;
  rules.insert(rules.end(), set.closure_clauses.begin(), set.closure_clauses.end());
  // The extra place is the anonymous one. close can return nothing, leaving closure_ empty, and
  // refutes then uses its fallbacks.
  closure_ = PlaceRelations::close(*engine_, rules, *set.role_hierarchy, place_of, anonymous_ + 1, deadline);
}

KbModelEdges::KbModelEdges(KbModelEdges&&) noexcept = default;
KbModelEdges& KbModelEdges::operator=(KbModelEdges&&) noexcept = default;
KbModelEdges::~KbModelEdges() = default;

std::optional<KbModelEdges> KbModelEdges::find(const KbClauseSet& set, const InverseRoleMap& inverses,
                                               std::optional<RoleId> top, Deadline deadline) {
  auto engine = std::make_unique<HyperEngine>(build_kb_engine(set));
  bound_kb_run_by_work(*engine, set);
  // A model of many individuals may need more nested choices than one test: past the usual cap.
  if (run_kb_engine(*engine, set, deadline) != HyperOutcome::Sat || !model_trusted(set, *engine)) return std::nullopt;
  return KbModelEdges(set, inverses, top, std::move(engine), deadline);
}

bool KbModelEdges::below(RoleId sub, RoleId role) const {
  const RoleHierarchy& hierarchy = *set_->role_hierarchy;
  // sub reaches role either as a sub-role or through is_reverse_sub_role.
  return hierarchy.is_sub_role(sub, role) || hierarchy.is_reverse_sub_role(sub, role);
}

bool KbModelEdges::has_edge(RoleId role, std::uint32_t from, std::uint32_t to) const {
  // role(from, to): an out-edge of `from` read forwards, or one of `to` read backwards.
  const HyperEngine& engine = *engine_;
  // Direction 0 reads an out-edge of from forwards; direction 1 reads an out-edge of to backwards.
  // Targets are compared after find because edges may point at nodes merged since. The caller
  // passes nodes already found.
  for (const auto& [source, target, dir] : {std::tuple{from, to, 0u}, std::tuple{to, from, 1u}}) {
    for (const HyperEdge& edge : engine.nodes[source].out_edges)
      if (engine.find(edge.node) == target && engine.edge_matches(dir, role.v, edge, false)) return true;
  }
  return false;
}

bool KbModelEdges::has_path(RoleId role, std::uint32_t from, std::uint32_t to) {
  // A role's arcs are built on first use and cached in arcs_. The first call for a role scans
  // every engine edge; later calls only search.
  auto [it, fresh] = arcs_.try_emplace(role.v);
  std::vector<std::vector<std::uint32_t>>& arcs = it.value();
  if (fresh) {
    arcs.resize(anonymous_ + 1);
    auto place = [&](std::uint32_t node) {
      const auto found = place_.find(engine_->find(node));
      return found == place_.end() ? anonymous_ : found->second;
    };
    const HyperEngine& engine = *engine_;
    for (std::uint32_t x = 0; x < engine.nodes.size(); ++x) {
      for (const HyperEdge& edge : engine.nodes[x].out_edges) {
        // Both readings of an edge are tested separately, so an edge matching both directions adds
        // an arc each way.
        if (engine.edge_matches(0, role.v, edge, false)) arcs[place(x)].push_back(place(edge.node));
        if (engine.edge_matches(1, role.v, edge, false)) arcs[place(edge.node)].push_back(place(x));
      }
    }
  }
  // at() needs both ends to be individuals' nodes, so the anonymous place is never start or goal.
  const std::uint32_t start = place_.at(engine_->find(from));
  const std::uint32_t goal = place_.at(engine_->find(to));
  std::vector<char> seen(arcs.size(), 0);
  // The search starts from start's successors, not from start. If start equals goal, it succeeds
  // only through a cycle of at least one arc.
  std::vector<std::uint32_t> stack(arcs[start].begin(), arcs[start].end());
  while (!stack.empty()) {
    const std::uint32_t x = stack.back();
    stack.pop_back();
    if (x == goal) return true;
    if (seen[x] != 0) continue;
    seen[x] = 1;
    stack.insert(stack.end(), arcs[x].begin(), arcs[x].end());
  }
  return false;
}

bool KbModelEdges::top_reaches(RoleId p) const {
  // p is compared on its id after folding through inverses_.
  const Role role = canonical_role_of(*inverses_, Role::named(p));
  return top_ && (role.id == *top_ || below(*top_, role.id));
}

bool KbModelEdges::leaves_empty(ClassId cls) const {
  // Every node counts, those a merge or a closed branch left behind too: one too many only says no.
  return std::none_of(engine_->nodes.begin(), engine_->nodes.end(), [&](const auto& node) {
    // binary_search needs each node's labels sorted by class id.
    return std::binary_search(node.labels.begin(), node.labels.end(), cls.v);
  });
}

std::vector<std::pair<IndividualId, IndividualId>> KbModelEdges::pairs(RoleId p) const {
  std::vector<std::pair<IndividualId, IndividualId>> out;
  // With no closure there is no complete pair list, and a role the top property reaches relates
  // every pair. Both cases return empty, so callers must check closed() and top_reaches().
  if (!closure_ || top_reaches(p)) return out;
  const Role role = canonical_role_of(*inverses_, Role::named(p));
  for (std::uint32_t from = 0; from < anonymous_; ++from) {
    for (std::uint32_t to : closure_->targets(role.id, from)) {
      // The anonymous place holds no individual, so its pairs are dropped.
      if (to >= anonymous_) continue;
      // role(from, to) is p(from, to), or p(to, from) where p folds to an inverse.
      for (IndividualId x : members_[from])
        for (IndividualId y : members_[to]) out.emplace_back(role.is_named() ? x : y, role.is_named() ? y : x);
    }
  }
  return out;
}

bool KbModelEdges::refutes(IndividualId a, RoleId p, IndividualId b) {
  // An id outside the set's individuals has no node in this model, so nothing is refuted.
  if (a.v >= set_->individual_count || b.v >= set_->individual_count) return false;
  const Role role = canonical_role_of(*inverses_, Role::named(p));
  if (top_reaches(p)) return false;
  // role(from, to) is p(a, b) read through the folding of inverses.
  const std::uint32_t from = role.is_named() ? a.v : b.v;
  const std::uint32_t to = role.is_named() ? b.v : a.v;
  // Individuals merged into one place share every answer from the closure.
  if (closure_)
    return !closure_->holds(role.id, place_.at(engine_->find(from)), place_.at(engine_->find(to)));
  // Without a closure, a chain below the role may compose edges the model never spells out, so the
  // question is left to the tests.
  if (std::any_of(chained_.begin(), chained_.end(), [&](RoleId r) { return below(r, role.id); })) return false;
  if (std::any_of(transitive_.begin(), transitive_.end(), [&](RoleId r) { return below(r, role.id); }))
    return !has_path(role.id, from, to);
  // With no chain or transitive role below it, the role holds in the model only by an edge between
  // the two merged nodes.
  return !has_edge(role.id, engine_->find(from), engine_->find(to));
}

}  // namespace kelmon::reasoner
