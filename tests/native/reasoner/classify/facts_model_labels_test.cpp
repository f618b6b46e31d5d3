#include "reasoner/classify/facts_model_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kelmon::reasoner {
namespace {

// Rows 0..3 are classes 1..4; ids 7 and 9 are no reportable class (a
// nominal, an inner concept) and pass through the intersection unread.
ReportableClasses four_classes() {
  ReportableClasses r;
  for (std::uint32_t c = 1; c <= 4; ++c) {
    r.iris.push_back("C" + std::to_string(c));
    r.ids.push_back(ClassId{c});
  }
  r.row_of.assign(10, std::nullopt);
  for (std::uint32_t c = 1; c <= 4; ++c) r.row_of[c] = c - 1;
  return r;
}

std::vector<std::uint32_t> sorted(const LabelSat& sat) {
  std::vector<std::uint32_t> out(sat.label.begin(), sat.label.end());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FactsModelRowLabels, EachHeldClassGetsTheIntersectionOfItsIndividualsLabels) {
  const std::vector<std::vector<std::uint32_t>> individuals = {{1, 2, 3, 7}, {1, 3, 9}, {}, {3, 7}};
  const auto rows = facts_model_row_labels(four_classes(), individuals, 8);
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_TRUE(rows[0] && rows[1] && rows[2]);
  EXPECT_FALSE(rows[3]) << "class 4 holds at no individual: no label";
  EXPECT_EQ(sorted(*rows[0]), (std::vector<std::uint32_t>{1, 3, 8}));  // 2 and 7, 9 refuted by one individual each
  EXPECT_EQ(sorted(*rows[1]), (std::vector<std::uint32_t>{1, 2, 3, 7, 8}));
  EXPECT_EQ(sorted(*rows[2]), (std::vector<std::uint32_t>{3, 8}));
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_FALSE(rows[r]->entailed);
    EXPECT_TRUE(rows[r]->proven.empty());
    EXPECT_TRUE(rows[r]->matched_definitions.empty());
  }
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& l) { return l.has_value(); }), 3);
}

TEST(FactsModelRowLabels, NoModelGivesNoLabelAndNoProbeIsAdded) {
  EXPECT_TRUE(std::ranges::none_of(facts_model_row_labels(four_classes(), {}, 8),
                                   [](const auto& l) { return l.has_value(); }));
  const auto rows = facts_model_row_labels(four_classes(), {{2}}, std::nullopt);
  ASSERT_TRUE(rows[1]);
  EXPECT_EQ(sorted(*rows[1]), (std::vector<std::uint32_t>{2}));
}

// A class gets a fresh element only where its row label from the model still
// holds a reportable class the saturation has not made a subsumer; nominals
// and inner concepts (7, 9) leave nothing open, nor do ⊤'s subsumers.
TEST(ClassesWithOpenPairs, OnlyClassesWhoseLabelHoldsAnUnprovenReportableClass) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::uint32_t>> labels;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> derived;  // (X, Y): X ⊑ Y
    std::vector<std::uint32_t> top;
    std::vector<std::uint32_t> open;
  };
  const std::vector<Case> cases = {
      {"no labels", {}, {}, {}, {}},
      {"alone in its label", {{1}, {2, 7, 9}}, {}, {}, {}},
      {"unproven companions", {{1, 2, 3}}, {}, {}, {1, 2, 3}},
      {"all of 1's proven", {{1, 2, 3}}, {{1, 2}, {1, 3}, {2, 3}}, {}, {2, 3}},
      {"refuted by another element", {{1, 2}, {1, 3}}, {}, {}, {2, 3}},
      {"top's subsumer", {{1, 4}, {4}}, {}, {4}, {}},
  };
  for (const Case& c : cases) {
    sat::ElResult saturation;
    saturation.subsumers = sat::SubsumerTable(10);
    for (std::uint32_t x = 0; x < 10; ++x) saturation.subsumers.insert(x, x);
    for (auto [x, y] : c.derived) saturation.subsumers.insert(x, y);
    saturation.top_subsumers = c.top;
    EXPECT_EQ(classes_with_open_pairs(four_classes(), c.labels, saturation), c.open) << c.what;
  }
}

}  // namespace
}  // namespace kelmon::reasoner
