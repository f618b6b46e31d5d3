#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"
#include "reasoner/classify/context_fixture.h"
#include "reasoner/classify/label_cache.h"
#include "reasoner/kernel/class_label.h"
#include "reasoner/kernel/hyper_runs.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;
using kelmon::testing::ScopedSwitch;

std::vector<std::uint32_t> sorted_label(const ClassLabel& label) {
  const auto& set = std::get<LabelSat>(label).label;
  std::vector<std::uint32_t> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

struct StartCase {
  const char* name;
  const char* ontology;
  const char* parent;
  const char* child;
  bool kept;                          // the parent's run leaves a model to start from
  bool unsat;                         // the child has no model
  std::vector<const char*> expected;  // in the child's label
};

class LabelFromModel : public ::testing::TestWithParam<StartCase> {};

TEST_P(LabelFromModel, ARunFromTheParentsModelGivesTheLabelOfARunFromScratch) {
  const StartCase& c = GetParam();
  const InternalOntology ir = convert_ofn(c.ontology);
  const auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  const ClassId parent = class_id(ir, c.parent);
  const ClassId child = class_id(ir, c.child);
  std::shared_ptr<const LabelModel> kept;
  const ClassLabel of_parent = compute_class_label(*prepared, parent, std::nullopt, nullptr, &kept);
  ASSERT_TRUE(std::holds_alternative<LabelSat>(of_parent)) << label_name(of_parent);
  EXPECT_EQ(kept != nullptr, c.kept);

  const ClassLabel scratch = compute_class_label(*prepared, child, std::nullopt);
  std::shared_ptr<const LabelModel> again;
  const ClassLabel from = compute_class_label(*prepared, child, std::nullopt, kept.get(), &again);
  ASSERT_EQ(label_name(from), label_name(scratch));
  ASSERT_EQ(label_name(from), c.unsat ? "unsat" : "sat");
  if (c.unsat) return;
  EXPECT_EQ(sorted_label(from), sorted_label(scratch));
  EXPECT_EQ(std::get<LabelSat>(from).entailed, std::get<LabelSat>(scratch).entailed);
  for (const char* name : c.expected) EXPECT_TRUE(label_entails(from, class_id(ir, name).v)) << name;
  {
    // Without the check of a would-be model the drain alone must reach the
    // child's own clauses: the copy's queue has to take the probe up again.
    ScopedSwitch drain_only(SwitchId::ReseedVerify, "0");
    std::shared_ptr<const LabelModel> drained_parent;
    compute_class_label(*prepared, parent, std::nullopt, nullptr, &drained_parent);
    const ClassLabel drained = compute_class_label(*prepared, child, std::nullopt, drained_parent.get(), nullptr);
    ASSERT_EQ(label_name(drained), label_name(scratch));
    EXPECT_EQ(sorted_label(drained), sorted_label(scratch));
  }
  if (!c.kept) return;
  // The child's run went on from the copy: its model keeps the parent's clauses beside its own.
  ASSERT_NE(again, nullptr);
  EXPECT_GT(again->extra.size(), probe_seed_clauses(*prepared->hyper_set(), child.v).size());
  EXPECT_GE(again->node_count(), kept->node_count());
}

// root_label_reaches_the_copy: G arrives at the root only in the child's run, and its
// universal must reach the r-successor built for D, whose inverse universal sends K back.
// blocked_in_the_copy: D's chain of E successors is blocked; the child's universals go
// three edges down it and Q comes back three edges up.
INSTANTIATE_TEST_SUITE_P(
    Table, LabelFromModel,
    ::testing::Values(
        StartCase{"root_label_reaches_the_copy",
                  "SubClassOf(:D ObjectSomeValuesFrom(:r :E)) SubClassOf(:C :D) SubClassOf(:C :G) "
                  "SubClassOf(:G ObjectAllValuesFrom(:r :H)) "
                  "SubClassOf(:H ObjectAllValuesFrom(ObjectInverseOf(:r) :K))",
                  "D", "C", true, false, {"C", "D", "G", "K"}},
        StartCase{"blocked_in_the_copy",
                  "SubClassOf(:D ObjectSomeValuesFrom(:r :E)) SubClassOf(:E ObjectSomeValuesFrom(:r :E)) "
                  "SubClassOf(:C :D) "
                  "SubClassOf(:C ObjectAllValuesFrom(:r ObjectAllValuesFrom(:r ObjectAllValuesFrom(:r :M)))) "
                  "SubClassOf(:M ObjectAllValuesFrom(ObjectInverseOf(:r) :N)) "
                  "SubClassOf(:N ObjectAllValuesFrom(ObjectInverseOf(:r) :O)) "
                  "SubClassOf(:O ObjectAllValuesFrom(ObjectInverseOf(:r) :Q))",
                  "D", "C", true, false, {"C", "D", "Q"}},
        StartCase{"clash_in_the_copy",
                  "SubClassOf(:D ObjectSomeValuesFrom(:r :E)) SubClassOf(:C :D) "
                  "SubClassOf(:C ObjectAllValuesFrom(:r :F)) DisjointClasses(:E :F)",
                  "D", "C", true, true, {}},
        // D's run chooses between A and B: a copy could not go back into that choice.
        StartCase{"branching_parent",
                  "SubClassOf(:D ObjectUnionOf(:A :B)) SubClassOf(:C :D) "
                  "SubClassOf(:C ObjectComplementOf(:A)) SubClassOf(:A ObjectSomeValuesFrom(:r :E)) "
                  "SubClassOf(:B ObjectSomeValuesFrom(:r :E))",
                  "D", "C", false, false, {"C", "D", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabelStarts, EachRowStartsFromItsMostSpecificSubsumerAndEquivalentsFromTheEarlierRow) {
  const char* body = "SubClassOf(:A :B) SubClassOf(:B :T) SubClassOf(:A :U) EquivalentClasses(:A :A2)";
  testing::ContextFixture x(convert_ofn(body));
  const ClassifyContext& ctx = *x.ctx;
  auto row = [&](const char* name) { return *ctx.reportable.row_of[class_id(x.ir, name).v]; };
  const LabelStarts starts = label_starts(ctx);
  EXPECT_FALSE(starts.parent[row("T")]);
  EXPECT_EQ(starts.parent[row("B")], row("T"));
  const std::size_t first = std::min(row("A"), row("A2"));
  const std::size_t second = std::max(row("A"), row("A2"));
  EXPECT_EQ(starts.parent[first], row("B"));
  EXPECT_EQ(starts.parent[second], first);
  EXPECT_EQ(starts.depth[second], 3U);
  EXPECT_TRUE(starts.has_children[first]);
  EXPECT_FALSE(starts.has_children[second]);
  for (std::size_t r = 0; r < starts.parent.size(); ++r) {
    if (starts.parent[r]) {
      EXPECT_LT(starts.depth[*starts.parent[r]], starts.depth[r]);
    }
  }

  ClassifyOptions off;
  off.label_reuse = false;
  testing::ContextFixture y(convert_ofn(body), off);
  const LabelStarts none = label_starts(*y.ctx);
  EXPECT_TRUE(std::none_of(none.parent.begin(), none.parent.end(), [](const auto& p) { return p.has_value(); }));
}

TEST(LabelStarts, ThePhaseGivesTheSameLabelsWithAndWithoutStarts) {
  // Long enough chains that the kept models pass the size a copy is worth.
  const char* body =
      "SubClassOf(:D ObjectSomeValuesFrom(:r :E1)) SubClassOf(:E1 ObjectSomeValuesFrom(:s :E2)) "
      "SubClassOf(:E2 ObjectSomeValuesFrom(:r :E3)) SubClassOf(:E3 ObjectSomeValuesFrom(:s :E4)) "
      "SubClassOf(:E4 ObjectSomeValuesFrom(:r :E5)) SubClassOf(:E5 ObjectSomeValuesFrom(:s :E6)) "
      "SubClassOf(:E6 ObjectSomeValuesFrom(:r :E7)) SubClassOf(:E7 ObjectSomeValuesFrom(:s :E8)) "
      "SubClassOf(:E8 ObjectSomeValuesFrom(:r :E9)) SubClassOf(:E9 ObjectSomeValuesFrom(:s :E10)) "
      "SubClassOf(:E10 ObjectSomeValuesFrom(:r :E11)) SubClassOf(:E11 ObjectSomeValuesFrom(:s :E12)) "
      "SubClassOf(:E12 ObjectSomeValuesFrom(:r :E13)) SubClassOf(:E13 ObjectSomeValuesFrom(:s :E14)) "
      "SubClassOf(:E14 ObjectSomeValuesFrom(:r :E15)) SubClassOf(:E15 ObjectSomeValuesFrom(:s :E16)) "
      "SubClassOf(:E16 ObjectSomeValuesFrom(:r :E17)) SubClassOf(:E17 ObjectSomeValuesFrom(:s :E18)) "
      "SubClassOf(:C :D) SubClassOf(:C ObjectAllValuesFrom(:r :G)) "
      "SubClassOf(:G ObjectAllValuesFrom(ObjectInverseOf(:r) :K)) SubClassOf(:C2 :C) "
      "SubClassOf(:C2 ObjectAllValuesFrom(:r ObjectAllValuesFrom(:s :F))) DisjointClasses(:F :E2) "
      "SubClassOf(:C3 :C) SubClassOf(:C3 ObjectAllValuesFrom(:r ObjectAllValuesFrom(:s :H))) "
      // M branches and keeps nothing: C4 starts from the model M started from.
      "SubClassOf(:M :C) SubClassOf(:M ObjectUnionOf(:X :Y)) SubClassOf(:C4 :M) "
      "SubClassOf(:C4 ObjectComplementOf(:X)) SubClassOf(:C4 ObjectAllValuesFrom(:r :X))";
  auto labels = [&](bool reuse) {
    ClassifyOptions options;
    options.label_reuse = reuse;
    testing::ContextFixture x(convert_ofn(body), options);
    label_cache_phase(*x.ctx);
    return std::make_pair(testing::label_lines(*x.ctx, false), x.ir);
  };
  const auto [with, ir] = labels(true);
  const auto [without, unused] = labels(false);
  EXPECT_EQ(with, without);
  const ReportableClasses rows = reportable_classes(ir.vocabulary.classes);
  EXPECT_EQ(with[*rows.row_of[class_id(ir, "C2").v]], "unsat");
  EXPECT_NE(with[*rows.row_of[class_id(ir, "C3").v]].find(" entailed"), std::string::npos);
  EXPECT_NE(with[*rows.row_of[class_id(ir, "C4").v]].find(" " + std::to_string(class_id(ir, "Y").v)),
            std::string::npos);
}

struct CutLabelCase {
  const char* name;
  const char* ontology;
  const char* cls;
  bool held;  // the cut run's graph is handed back to go on from
};

class LabelAfterCut : public ::testing::TestWithParam<CutLabelCase> {};

// A run cut by a deadline already past, gone on from without one, gives the
// label of a run never cut: its verdict, its label, whether the label is
// entailed and what rests on no choice.
TEST_P(LabelAfterCut, GoingOnGivesTheLabelOfARunNeverCut) {
  const CutLabelCase& c = GetParam();
  const InternalOntology ir = convert_ofn(c.ontology);
  const auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  const ClassId cls = class_id(ir, c.cls);
  std::shared_ptr<LabelModel> cut;
  const ClassLabel stopped =
      compute_class_label(*prepared, cls, Clock::now() - std::chrono::seconds(1), nullptr, nullptr, &cut);
  ASSERT_TRUE(std::holds_alternative<LabelNoVerdict>(stopped));
  EXPECT_TRUE(std::get<LabelNoVerdict>(stopped).out_of_time);
  ASSERT_EQ(cut != nullptr, c.held);
  if (!c.held) return;
  const ClassLabel scratch = compute_class_label(*prepared, cls, std::nullopt);
  std::shared_ptr<LabelModel> again;
  const ClassLabel resumed = resume_class_label(*prepared, cut, std::nullopt, &again);
  EXPECT_EQ(again, nullptr);
  ASSERT_EQ(label_name(resumed), label_name(scratch));
  if (!std::holds_alternative<LabelSat>(scratch)) return;
  const auto& a = std::get<LabelSat>(resumed);
  const auto& b = std::get<LabelSat>(scratch);
  EXPECT_EQ(sorted_label(resumed), sorted_label(scratch));
  EXPECT_EQ(a.entailed, b.entailed);
  EXPECT_EQ(a.proven, b.proven);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LabelAfterCut,
    ::testing::Values(
        CutLabelCase{"chain_and_back",
                     "SubClassOf(:C ObjectSomeValuesFrom(:r :E)) SubClassOf(:E ObjectSomeValuesFrom(:r :E)) "
                     "SubClassOf(:C ObjectAllValuesFrom(:r ObjectAllValuesFrom(:r :M))) "
                     "SubClassOf(:M ObjectAllValuesFrom(ObjectInverseOf(:r) :N))",
                     "C", true},
        CutLabelCase{"unsat",
                     "SubClassOf(:C ObjectSomeValuesFrom(:r :E)) SubClassOf(:C ObjectAllValuesFrom(:r :F)) "
                     "DisjointClasses(:E :F)",
                     "C", true},
        // Cut before its choice: the run that goes on makes it.
        CutLabelCase{"choice_after_the_cut",
                     "SubClassOf(:C ObjectUnionOf(:A :B)) SubClassOf(:A ObjectSomeValuesFrom(:r :E)) "
                     "SubClassOf(:B ObjectSomeValuesFrom(:r :E)) SubClassOf(:C :G)",
                     "C", true},
        // Runs over individuals keep no graph.
        CutLabelCase{"nominal",
                     "SubClassOf(:C ObjectSomeValuesFrom(:r ObjectOneOf(:a))) SubClassOf(:C :G)", "C", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct WorkCutCase {
  const char* name;
  const char* ontology;
  const char* cls;
  bool branches;  // the run makes a choice, after which a cut keeps no graph
};

class LabelAfterWorkCut : public ::testing::TestWithParam<WorkCutCase> {};

// Every work bound, from one item up to the run's whole work: a run it cuts
// is out of time, and going on from its graph (or, where none is held, a run
// without the bound) gives the label of a run never cut. A graph is held
// only before the run's first choice.
TEST_P(LabelAfterWorkCut, EveryCutGoesOnToTheLabelOfARunNeverCut) {
  const WorkCutCase& c = GetParam();
  const InternalOntology ir = convert_ofn(c.ontology);
  const auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  const ClassId cls = class_id(ir, c.cls);
  const ClassLabel scratch = compute_class_label(*prepared, cls, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<LabelSat>(scratch));
  std::size_t held = 0, dropped = 0;
  bool finished = false;
  for (std::uint64_t work = 1; work <= 4096 && !finished; ++work) {
    SCOPED_TRACE(work);
    std::shared_ptr<LabelModel> cut;
    const ClassLabel bounded = compute_class_label(*prepared, cls, std::nullopt, nullptr, nullptr, &cut, work);
    ClassLabel after = bounded;
    if (const auto* none = std::get_if<LabelNoVerdict>(&bounded)) {
      EXPECT_TRUE(none->out_of_time);
      if (cut) {
        ++held;
        after = resume_class_label(*prepared, cut, std::nullopt);
      } else {
        ++dropped;
        after = compute_class_label(*prepared, cls, std::nullopt);
      }
    } else {
      finished = true;
      EXPECT_EQ(cut, nullptr);
    }
    ASSERT_EQ(label_name(after), label_name(scratch));
    EXPECT_EQ(sorted_label(after), sorted_label(scratch));
    EXPECT_EQ(std::get<LabelSat>(after).entailed, std::get<LabelSat>(scratch).entailed);
    EXPECT_EQ(std::get<LabelSat>(after).proven, std::get<LabelSat>(scratch).proven);
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(held, 0U);
  EXPECT_EQ(dropped > 0, c.branches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LabelAfterWorkCut,
    ::testing::Values(
        WorkCutCase{"chain_and_back",
                    "SubClassOf(:C ObjectSomeValuesFrom(:r :E)) SubClassOf(:E ObjectSomeValuesFrom(:r :E)) "
                    "SubClassOf(:C ObjectAllValuesFrom(:r ObjectAllValuesFrom(:r :M))) "
                    "SubClassOf(:M ObjectAllValuesFrom(ObjectInverseOf(:r) :N))",
                    "C", false},
        WorkCutCase{"choice_on_the_way",
                    "SubClassOf(:C ObjectSomeValuesFrom(:r :E)) SubClassOf(:E ObjectUnionOf(:A :B)) "
                    "SubClassOf(:A ObjectSomeValuesFrom(:s :F)) SubClassOf(:F ObjectAllValuesFrom(ObjectInverseOf(:s) :K)) "
                    "DisjointClasses(:A :K) SubClassOf(:B ObjectSomeValuesFrom(:s :F)) SubClassOf(:C :G)",
                    "C", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CutGraphs, HoldsGraphsUpToItsNodeBudgetAndHandsEachOutOnce) {
  const InternalOntology ir = convert_ofn(
      "SubClassOf(:C ObjectSomeValuesFrom(:r :E)) SubClassOf(:E ObjectSomeValuesFrom(:s :F)) "
      "SubClassOf(:F ObjectSomeValuesFrom(:r :G))");
  const auto prepared = *prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  auto graph = [&](const char* name) {
    std::shared_ptr<LabelModel> cut;
    compute_class_label(*prepared, class_id(ir, name), Clock::now() - std::chrono::seconds(1), nullptr, nullptr,
                        &cut);
    return cut;
  };
  const std::shared_ptr<LabelModel> one = graph("C");
  ASSERT_NE(one, nullptr);
  const std::size_t n = one->node_count();
  ASSERT_GT(n, 0u);
  CutGraphs cuts(4, 2 * n);
  cuts.put(0, graph("C"));
  cuts.put(1, graph("C"));
  EXPECT_EQ(cuts.nodes_held(), 2 * n);
  cuts.put(2, graph("C"));  // past the budget: not held
  EXPECT_EQ(cuts.take(2), nullptr);
  cuts.put(3, nullptr);
  EXPECT_EQ(cuts.take(3), nullptr);
  EXPECT_NE(cuts.take(0), nullptr);
  EXPECT_EQ(cuts.take(0), nullptr);
  EXPECT_EQ(cuts.nodes_held(), n);
  cuts.put(2, graph("C"));  // room again
  EXPECT_NE(cuts.take(2), nullptr);
  EXPECT_NE(cuts.take(1), nullptr);
  EXPECT_EQ(cuts.nodes_held(), 0u);
}

}  // namespace
}  // namespace kelmon::reasoner
