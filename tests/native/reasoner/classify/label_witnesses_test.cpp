#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/convert/convert_support.h"
#include "reasoner/classify/context_fixture.h"
#include "reasoner/classify/label_cache.h"
#include "reasoner/classify/label_witnesses.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::class_id;
using kelmon::testing::convert_ofn;

// B's element below A has an r⁻-neighbour in A, so it is in D too: a label
// that holds B need not be B's.
constexpr const char* kFillers =
    "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B :C) "
    "SubClassOf(ObjectSomeValuesFrom(ObjectInverseOf(:r) :A) :D) SubClassOf(:E :B)";

struct WitnessCase {
  const char* name;
  std::vector<const char*> element;   // the classes on the offered label
  std::vector<const char*> taken;     // rows that ran on their own before the offer
  std::vector<const char*> settled;   // rows the offer settles
};

class Witnesses : public ::testing::TestWithParam<WitnessCase> {};

// An element settles exactly the rows whose saturation subsumers are all the
// reportable classes on its label, and the label handed out is entailed.
TEST_P(Witnesses, SettleOnlyRowsWhoseSaturationRowIsTheWholeLabel) {
  const WitnessCase& c = GetParam();
  testing::ContextFixture x(convert_ofn(kFillers));
  const ClassifyContext& ctx = *x.ctx;
  const std::uint32_t probe = ctx.reasoner().hyper_set()->probe_id;
  LabelWitnesses witnesses(ctx.reportable, ctx.saturation, probe);
  auto row = [&](const char* name) { return *ctx.reportable.row_of[class_id(x.ir, name).v]; };
  for (const char* name : c.taken) EXPECT_FALSE(witnesses.take(row(name)).has_value());
  std::vector<std::uint32_t> label;
  for (const char* name : c.element) label.push_back(class_id(x.ir, name).v);
  witnesses.offer(label);
  EXPECT_EQ(witnesses.settled(), c.settled.size());
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    SCOPED_TRACE(name);
    if (std::find(c.taken.begin(), c.taken.end(), std::string(name)) != c.taken.end()) continue;
    const std::optional<LabelSat> got = witnesses.take(row(name));
    const bool expected = std::find(c.settled.begin(), c.settled.end(), std::string(name)) != c.settled.end();
    ASSERT_EQ(got.has_value(), expected);
    if (!got) continue;
    EXPECT_TRUE(got->entailed);
    EXPECT_TRUE(got->label.contains(probe));
    for (std::uint32_t id : label) EXPECT_TRUE(got->label.contains(id));
    EXPECT_TRUE(label_entails(*got, class_id(x.ir, "C").v));
    EXPECT_FALSE(label_entails(*got, class_id(x.ir, "D").v));
  }
}

// own_filler: B's label in a model of B alone. context: B's element below A,
// which also holds D, settles nothing (B ⋢ D); nor does a label with as
// many classes as B's row but another one among them. subclass_element: an element
// of E settles E, not B, whose row lacks E. taken: a row already run keeps
// its own label.
INSTANTIATE_TEST_SUITE_P(
    Table, Witnesses,
    ::testing::Values(WitnessCase{"own_filler", {"B", "C"}, {}, {"B"}},
                      WitnessCase{"context", {"B", "C", "D"}, {}, {}},
                      WitnessCase{"as_many_others", {"B", "D"}, {}, {}},
                      WitnessCase{"subclass_element", {"E", "B", "C"}, {}, {"E"}},
                      WitnessCase{"taken", {"B", "C"}, {"B"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The phase gives every row the same classes, entailed, with or without
// elements settling rows.
TEST(LabelWitnessesPhase, LabelsHoldTheSameClassesWithAndWithout) {
  auto labels = [&](bool witnesses) {
    ClassifyOptions options;
    options.label_witnesses = witnesses;
    testing::ContextFixture x(convert_ofn(kFillers), options);
    label_cache_phase(*x.ctx);
    return testing::label_lines(*x.ctx, true);
  };
  EXPECT_EQ(labels(true), labels(false));
}

// B is a filler of A and A's subsumer through D, so B's run would come
// first: run after A instead, B is settled by the element A's model builds
// for it (with the fillers run in turn, no row is settled). The labels are
// the same as without elements.
TEST(LabelWitnessesPhase, FillersRunAfterTheClassesWhoseLinksReachThem) {
  constexpr const char* kChain =
      "SubClassOf(:A :D) SubClassOf(:D :B) SubClassOf(:A ObjectSomeValuesFrom(:r :B))";
  auto run = [&](bool witnesses, std::uint64_t& witnessed) {
    ClassifyOptions options;
    options.label_witnesses = witnesses;
    testing::ContextFixture x(convert_ofn(kChain), options);
    label_cache_phase(*x.ctx);
    witnessed = x.ctx->stats.label_rows_witnessed;
    return testing::label_lines(*x.ctx, true);
  };
  std::uint64_t with = 0, without = 0;
  EXPECT_EQ(run(true, with), run(false, without));
  EXPECT_EQ(with, 1u);
  EXPECT_EQ(without, 0u);
}

}  // namespace
}  // namespace kelmon::reasoner
