/*
 * Checks the pair-phase helpers against small hand-built rows and subsumer tables. The cases cover
 * which found rows are direct, how live rows are grouped by saturation row size, when a stalled
 * pair gets a tail run according to three shared counters, the timing buckets and label-phase
 * deadline, and the text written for a label dump.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/convert/convert_support.h"
#include "reasoner/classify/reportable_rows.h"
#include "reasoner/classify/label_cache.h"
#include "reasoner/classify/pair_phases.h"
#include "reasoner/classify/pair_tasks.h"
#include "reasoner/classify/verify_pair.h"

namespace kelmon::reasoner {
namespace {

using testing::reportable_rows;

// Rows 0 E, 1 F, 2 G, 3 H: E ≡ F known through parents, E ⊑ G through saturation.
TEST(DirectAmongFound, KeepsBothMembersOfAnEquivalencePairAndDropsWhatLiesAboveThem) {
  ReportableClasses rep = reportable_rows(4);
  sat::SubsumerTable table(4);
  // Each row holds itself, so a row with no other subsumer has exactly one entry.
  for (std::uint32_t i = 0; i < 4; ++i) table.insert(i, i);
  table.insert(0, 2);
  table.insert(1, 2);
  RowLists parents{{1, 2}, {0, 2}, {}, {}};
  // Row 2 lies above rows 0 and 1, so it is dropped; 0 and 1 name each other as parents, so both
  // are kept.
  EXPECT_EQ(direct_among_found({2, 0, 1}, rep, table, parents), (std::vector<std::uint64_t>{0, 1}));
  // Without the equivalence only the lower row stays.
  RowLists one_way{{2}, {}, {}, {}};
  EXPECT_EQ(direct_among_found({2, 0}, rep, table, one_way), (std::vector<std::uint64_t>{0}));
  EXPECT_EQ(direct_among_found({}, rep, table, parents), (std::vector<std::uint64_t>{}));
}

TEST(SubsumerTiers, OrderLiveRowsBySaturationRowSizeAndSkipUnsatisfiableOnes) {
  ReportableClasses rep = reportable_rows(5);
  sat::SubsumerTable table(5);
  for (std::uint32_t i = 0; i < 5; ++i) table.insert(i, i);
  table.insert(0, 1);  // row 0: 2 entries
  table.insert(3, 1);  // row 3: 2 entries
  table.insert(3, 2);  // row 3: 3 entries
  tsl::robin_set<std::uint64_t> unsat{4};
  auto tiers = subsumer_tiers(rep, table, unsat);
  // Rows 1, 2 and 4 have one entry each, but 4 is unsatisfiable and skipped; row 0 has two entries
  // and row 3 has three, which gives the tiers {1, 2}, {0}, {3}.
  EXPECT_EQ(tiers, (std::vector<std::vector<std::uint64_t>>{{1, 2}, {0}, {3}}));
  EXPECT_TRUE(subsumer_tiers(reportable_rows(0), sat::SubsumerTable(0), {}).empty());
}

struct TailCase {
  const char* name;
  bool bound;
  std::uint64_t s, d, ticket;
  bool tail;
  std::uint64_t ticket_after;
};

class StallTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(StallTail, SamplingOnlyWhenBoundedAndTailsRarelyPay) {
  const TailCase& c = GetParam();
  auto prepared = *prepare_without_deadline(kelmon::testing::convert_ofn("SubClassOf(:A :B)"), read_kernel_options(), std::nullopt);
  prepared->stall_counters[0] = c.s;
  prepared->stall_counters[1] = c.d;
  prepared->stall_counters[2] = c.ticket;
  EXPECT_EQ(stalled_pair_gets_tail(*prepared, c.bound), c.tail);
  EXPECT_EQ(prepared->stall_counters[2].load(), c.ticket_after);
}

// Unbounded or with fewer than 64 stalls, a tail is always given and the ticket is left alone;
// with 1000 stalls and one success, the ticket advances and only ticket 32 gets a tail; two
// successes give a tail without advancing it.
INSTANTIATE_TEST_SUITE_P(
    Table, StallTail,
    ::testing::Values(TailCase{"unbounded", false, 1000, 1, 1, true, 1}, TailCase{"few_tails", true, 63, 0, 1, true, 1},
                      TailCase{"rare_success_ticket_32", true, 1000, 1, 32, true, 33},
                      TailCase{"rare_success_other_ticket", true, 1000, 1, 33, false, 34},
                      TailCase{"enough_success", true, 1000, 2, 33, true, 33}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HyperHistogram, BucketsFollowTheStatedBounds) {
  const std::vector<std::pair<std::uint64_t, std::size_t>> cases = {
      {0, 0}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {9, 3}, {10, 4}, {19, 4}, {20, 5}, {49, 5}, {50, 6}, {99, 6},
      {100, 7}, {999, 7}, {1000, 8}, {UINT64_MAX, 8}};
  // The bucket bounds are 1, 2, 5, 10, 20, 50, 100 and 1000 ms, and anything from 1000 up falls in
  // bucket 8.
  for (auto [ms, bucket] : cases) EXPECT_EQ(hyper_ms_bucket(ms), bucket) << ms;
}

TEST(LabelPhaseDeadline, IsTwoSecondsAheadOrTheEarlierGlobalDeadline) {
  const Instant before = Clock::now();
  const Instant d = label_phase_deadline(std::nullopt);
  EXPECT_GE(d - before, std::chrono::seconds(2));
  EXPECT_LT(d - before, std::chrono::seconds(3));
  const Instant soon = before + std::chrono::milliseconds(10);
  EXPECT_EQ(label_phase_deadline(soon), soon);
}

TEST(LabelDump, WritesLabelsTaintedTimesAndClosure) {
  ReportableClasses rep = reportable_rows(3);
  sat::ElResult saturation;
  saturation.subsumers = sat::SubsumerTable(3);
  for (std::uint32_t i = 0; i < 3; ++i) saturation.subsumers.insert(i, i);
  saturation.subsumers.insert(2, 0);
  LabelSat sat;
  sat.label = {7, 2, 5};
  std::vector<ClassLabel> labels{sat, LabelUnsat{}, LabelNoVerdict{}};
  // Sat labels are written ascending (7 2 5 becomes 2 5 7), then the tainted rows, each row's
  // time, and each row's closure in ascending order.
  const std::string text = label_dump_text(labels, saturation, {11, 0, 3}, {false, true, true}, rep);
  EXPECT_EQ(text,
            "0 sat 2 5 7\n1 unsat\n2 noverdict\n#tainted\n1\n2\n#times\n0 11\n1 0\n2 3\n#closure\n0 0\n1 1\n2 0 2\n");
}

}  // namespace
}  // namespace kelmon::reasoner
