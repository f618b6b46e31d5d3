// The role edges between named individuals in one trusted model of the
// knowledge base. An entailed edge holds in every model, so a property this
// model lacks between two individuals is not entailed between them, and no
// test needs to ask. The model spells out the edges of a property between
// individuals unless a transitive role below it composes them through
// anonymous elements: then the question is whether the individuals are
// joined by a path of its edges, with every anonymous element read as one
// (a graph every model built from this one maps onto). Closing that graph's
// edges under the chains and inclusions (place_relations.h) answers for
// every property at once; where it cannot be closed, a property a chain
// reaches is left to the tests. The top property is always left to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <tsl/robin_map.h>

#include "common/deadline.h"
#include "common/ids.h"
#include "core/role_hierarchy.h"
#include "reasoner/properties/place_relations.h"
#include "reasoner/kernel/hyper_clause_set.h"

namespace kelmon::reasoner {

class KbModelEdges {
 public:
  // One KB run bounded by work (as every single KB run is) and by
  // `deadline`. None unless it finds a model the set trusts. `set` must
  // outlive the result; `inverses` and `top` (the top property's id, when
  // the ontology names it) are those of the ontology the set came from.
  static std::optional<KbModelEdges> find(const KbClauseSet& set, const InverseRoleMap& inverses,
                                          std::optional<RoleId> top, Deadline deadline);

  // The model shows that p(a, b) is not entailed.
  bool refutes(IndividualId a, RoleId p, IndividualId b);

  // The relations were closed: every entailed p(a, b) is among pairs(p).
  bool closed() const { return closure_.has_value(); }
  // With closed(): every (a, b) that p may relate in the model, the top
  // property and those it is below excepted (they relate every pair).
  std::vector<std::pair<IndividualId, IndividualId>> pairs(RoleId p) const;
  // The top property is p or below it.
  bool top_reaches(RoleId p) const;
  // No element of the model is in the class.
  bool leaves_empty(ClassId cls) const;

  KbModelEdges(KbModelEdges&&) noexcept;
  KbModelEdges& operator=(KbModelEdges&&) noexcept;
  ~KbModelEdges();

 private:
  KbModelEdges(const KbClauseSet& set, const InverseRoleMap& inverses, std::optional<RoleId> top,
               std::unique_ptr<HyperEngine> engine, Deadline deadline);
  bool below(RoleId sub, RoleId role) const;
  bool has_edge(RoleId role, std::uint32_t from, std::uint32_t to) const;
  bool has_path(RoleId role, std::uint32_t from, std::uint32_t to);

  const KbClauseSet* set_;
  const InverseRoleMap* inverses_;
  std::optional<RoleId> top_;
  std::unique_ptr<HyperEngine> engine_;
  std::vector<RoleId> transitive_;  // roles of transitivity clauses
  std::vector<RoleId> chained_;     // heads of the other clauses with two or more role atoms in the body
  // The graph with every anonymous node as one: the individuals' nodes
  // (find() of each) are 0 .. n-1, the anonymous one is n. Its arcs per role, built when first asked.
  tsl::robin_map<std::uint32_t, std::uint32_t> place_;
  std::uint32_t anonymous_ = 0;
  tsl::robin_map<std::uint32_t, std::vector<std::vector<std::uint32_t>>> arcs_;
  // The individuals at each place, and the relations between places closed.
  std::vector<std::vector<IndividualId>> members_;
  std::optional<PlaceRelations> closure_;
};

}  // namespace kelmon::reasoner
