/*
 * Builds the DL-clauses that pair verification runs snapshots on, from a copy of the ontology with
 * role GCIs and role and hierarchy clauses added, and derives an id bound from those clauses. The
 * caller's ontology stays unchanged. It also counts classes by their own logic profile.
 */
#include "reasoner/kernel/snapshot_capture.h"

#include <algorithm>
#include <limits>

#include "common/invariant.h"
#include "reasoner/kernel/internal/clause_translation.h"
#include "tableau/completion/logic_profile.h"

namespace kelmon::reasoner {

std::unique_ptr<SnapshotCapture> build_snapshot_capture(const InternalOntology& ir, completion::LogicProfile logic) {
  auto capture = std::make_unique<SnapshotCapture>();
  // The snapshot engines run without the role hierarchy, so the role axioms
  // become clauses of their own.
  InternalOntology copy = ir;
  add_role_gcis(copy);
  capture->clauses = clausify(copy).clauses;
  append_role_clauses(copy, capture->clauses);
  append_hierarchy_clauses(copy, capture->clauses);
  capture->logic_profile = logic;
  // The bound starts at the class count clamped to u32 and grows to one past the largest id of any
  // concept or existential atom in the clauses. With 10 classes and an atom with a = 14, the bound
  // is 15.
  std::uint64_t bound = std::min<std::uint64_t>(ir.vocabulary.classes.size(), std::numeric_limits<std::uint32_t>::max());
  for (const DlClause& clause : capture->clauses)
    for (const auto* atoms : {&clause.body, &clause.head})
      for (const ClauseAtom& atom : *atoms) {
        const auto kind = atom.atom_kind();
        if (kind == ClauseAtomKind::ConceptAtom || kind == ClauseAtomKind::ExistsAtom)
          bound = std::max<std::uint64_t>(bound, std::uint64_t{atom.a} + 1);
      }
  capture->id_bound = static_cast<std::uint32_t>(std::min<std::uint64_t>(bound, std::numeric_limits<std::uint32_t>::max()));
  return capture;
}

std::array<std::uint64_t, 2> count_class_profiles(const InternalOntology& ir) {
  const std::size_t n = ir.vocabulary.classes.size();
  invariant(n <= std::numeric_limits<std::uint32_t>::max(), "class count fits in u32");
  std::array<std::uint64_t, 2> counts{};
  // Index 0 counts classes whose profile is Plain, and index 1 counts all the others.
  for (std::uint32_t c = 0; c < n; ++c) ++counts[completion::logic_profile_of_class(ClassId{c}, ir) == completion::LogicProfile::Plain ? 0 : 1];
  return counts;
}

}  // namespace kelmon::reasoner
