/*
 * Tests how the tableau deepening settings are read from switches, whose values are set here
 * through ScopedSwitch. parse_u64_list_next walks a comma-separated list one unsigned number at a
 * time; on a bad element it sets error and ends the list. read_kernel_options keeps a schedule
 * only if every element parses, the list strictly increases and it ends at 256 or more. Otherwise
 * it falls back to 8, 32, 256. The shallow budget and the waste threshold fall back to their
 * defaults when their text does not parse.
 */
#include "reasoner/kernel/deepening_schedule.h"

#include <gtest/gtest.h>

#include "common/scoped_switch.h"
#include "reasoner/kernel/kernel_options.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::ScopedSwitch;
using std::chrono::milliseconds;

TEST(U64ListReaderTest, ElementsThenEnd) {
  // Spaces around an element and a leading '+' are both accepted.
  U64ListReader reader{" 4, +64 ,300"};
  EXPECT_EQ(parse_u64_list_next(reader), std::optional<std::uint64_t>(4));
  EXPECT_EQ(parse_u64_list_next(reader), std::optional<std::uint64_t>(64));
  EXPECT_EQ(parse_u64_list_next(reader), std::optional<std::uint64_t>(300));
  EXPECT_EQ(parse_u64_list_next(reader), std::nullopt);
  EXPECT_FALSE(reader.error);
}

TEST(U64ListReaderTest, BadElementMarksErrorAndEndsTheList) {
  // An empty element between two commas is an error.
  U64ListReader reader{"8,,32"};
  EXPECT_EQ(parse_u64_list_next(reader), std::optional<std::uint64_t>(8));
  EXPECT_EQ(parse_u64_list_next(reader), std::nullopt);
  EXPECT_TRUE(reader.error);
  // Once an error is set, the reader stays ended.
  EXPECT_EQ(parse_u64_list_next(reader), std::nullopt) << "nothing after the error";
}

struct ScheduleCase {
  const char* name;
  std::optional<std::string> value;
  std::vector<std::uint64_t> schedule;
};

class IdSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(IdSchedule, AcceptedOrDefault) {
  ScopedSwitch s(SwitchId::TableauIdSchedule, GetParam().value);
  EXPECT_EQ(read_kernel_options().tableau_deepening.schedule, GetParam().schedule);
}

// Used whenever the switch is unset or its list is rejected; "300" alone is kept because 300 ≥
// 256.
const std::vector<std::uint64_t> kDefault{8, 32, 256};

INSTANTIATE_TEST_SUITE_P(
    Table, IdSchedule,
    ::testing::Values(ScheduleCase{"unset", std::nullopt, kDefault},
                      ScheduleCase{"spaces_around_elements", "4, 64 ,300", {4, 64, 300}},
                      ScheduleCase{"one_element", "300", {300}}, ScheduleCase{"plus_signs", "+8,+256", {8, 256}},
                      ScheduleCase{"last_below_256", "8,32,128", kDefault},
                      ScheduleCase{"not_increasing", "8,8,256", kDefault},
                      ScheduleCase{"decreasing", "300,256", kDefault}, ScheduleCase{"empty", "", kDefault},
                      ScheduleCase{"empty_element", "8,,256", kDefault},
                      ScheduleCase{"trailing_comma", "8,256,", kDefault},
                      ScheduleCase{"lone_sign", "8,+", kDefault}, ScheduleCase{"negative", "-8,256", kDefault},
                      ScheduleCase{"overflow", "8,99999999999999999999", kDefault}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeepeningSettingsTest, ShallowBudgetAndWasteThreshold) {
  {
    ScopedSwitch ms(SwitchId::TableauIdShallowMs, std::nullopt);
    ScopedSwitch waste(SwitchId::TableauIdShallowWasteMs, std::nullopt);
    DeepeningSettings s = read_kernel_options().tableau_deepening;
    EXPECT_EQ(s.shallow_ms, 20u);
    // The default threshold is 1'000'000 microseconds, that is, one second.
    EXPECT_EQ(s.waste_threshold_us, 1'000'000u);
  }
  {
    // " 0 " parses despite its spaces, so a zero budget is accepted; "x" does not parse and leaves
    // the waste threshold at its default.
    ScopedSwitch ms(SwitchId::TableauIdShallowMs, " 0 ");
    ScopedSwitch waste(SwitchId::TableauIdShallowWasteMs, "x");
    DeepeningSettings s = read_kernel_options().tableau_deepening;
    EXPECT_EQ(s.shallow_ms, 0u);
    EXPECT_EQ(s.waste_threshold_us, 1'000'000u);
  }
  // Read as milliseconds, the largest uint64 has no room to become microseconds; the expected
  // threshold stays at the largest uint64 rather than wrapping.
  ScopedSwitch waste(SwitchId::TableauIdShallowWasteMs, "18446744073709551615");
  EXPECT_EQ(read_kernel_options().tableau_deepening.waste_threshold_us, std::numeric_limits<std::uint64_t>::max()) << "saturates";
}

}  // namespace
}  // namespace kelmon::reasoner
