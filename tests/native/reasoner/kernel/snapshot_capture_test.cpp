/*
 * Checks that a cached model of a subclass, captured as a snapshot, refutes no superclass entailed
 * only through role axioms, which the snapshot engines do not carry as a hierarchy. Each case
 * converts an OFN body, builds the snapshot capture for its profile, adds a clause linking a test
 * atom t to A, runs the hyper engine to Sat and takes a snapshot of its root for t. The eager and
 * the lazy snapshot tests then take a clause over t and C, and both must close as Unsat.
 */
#include "reasoner/kernel/snapshot_capture.h"

#include <gtest/gtest.h>

#include "core/convert/convert_support.h"
#include "reasoner/kernel/engine_options.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;

struct RoleCase {
  const char* name;
  const char* body;
};

class SnapshotRoles : public ::testing::TestWithParam<RoleCase> {};

// The snapshot engines carry no role hierarchy: A's cached model has to reach
// C through the role axioms alone, and the refutation of C on it must close.
TEST_P(SnapshotRoles, AModelOfASubClassRefutesNoEntailedSuperClass) {
  auto ir = convert_ofn(GetParam().body);
  auto capture = build_snapshot_capture(ir, completion::logic_profile(ir));
  // The capture's id_bound serves as the test concept t, so it gets no id of the ontology's own.
  const std::uint32_t t = capture->id_bound;
  std::vector<DlClause> clauses = capture->clauses;
  clauses.push_back({{concept_atom(t, 0)}, {concept_atom(class_id(ir, "A").v, 0)}});
  HyperEngine engine(clauses, t, hyper_options_without_heuristics());
  // The run must end Sat: A is satisfiable in every case, so a root model exists to snapshot.
  ASSERT_EQ(engine.run(256, std::nullopt), HyperOutcome::Sat);
  std::optional<HyperSnapshot> snapshot = engine.snapshot_root(t);
  ASSERT_TRUE(snapshot.has_value());
  const std::vector<DlClause> refutation{{{concept_atom(t, 0), concept_atom(class_id(ir, "C").v, 0)}, {}}};
  const HyperOptions options = hyper_options_without_heuristics();
  // Both testing modes must reach the same closed outcome on the same snapshot and clauses.
  EXPECT_EQ(hyper_test_eager(clauses, *snapshot, refutation, options), SnapshotOutcome::Unsat);
  EXPECT_EQ(hyper_test_lazy(clauses, *snapshot, refutation, options), SnapshotOutcome::Unsat);
}

// Each case reaches C only through a role axiom: a sub-role, a chain of two sub-roles, an
// equivalent role, or a symmetric r, whose edge back from the B successor forces C onto the A
// node.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotRoles,
    ::testing::Values(
        RoleCase{"SubRole",
                 "SubObjectPropertyOf(:s :r) SubClassOf(:A ObjectSomeValuesFrom(:s :B))"
                 "EquivalentClasses(:C ObjectSomeValuesFrom(:r :B))"},
        RoleCase{"SubRoleOfASubRole",
                 "SubObjectPropertyOf(:t :s) SubObjectPropertyOf(:s :r) SubClassOf(:A ObjectSomeValuesFrom(:t :B))"
                 "EquivalentClasses(:C ObjectSomeValuesFrom(:r :B))"},
        RoleCase{"EquivalentRole",
                 "EquivalentObjectProperties(:s :r) SubClassOf(:A ObjectSomeValuesFrom(:r :B))"
                 "EquivalentClasses(:C ObjectSomeValuesFrom(:s :B))"},
        RoleCase{"SymmetricRole",
                 "SymmetricObjectProperty(:r) SubClassOf(:A ObjectSomeValuesFrom(:r :B))"
                 "SubClassOf(:B ObjectAllValuesFrom(:r :C))"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
