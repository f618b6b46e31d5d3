// The reader of the saturation options: each switch under its own rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/scoped_switch.h"
#include "saturation/saturation_options.h"

namespace kelmon::sat {
namespace {

using testing::ScopedSwitch;

// One read case: a name for test naming and printing, the switch and its value, a pointer to the
// option field checked, and its expected value.
struct ReadCase {
  const char* name;
  SwitchId id;
  std::optional<std::string> value;
  bool SaturationOptions::*field;
  bool expected;
};

// Lets gtest print the case's name instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SaturationOptionsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SaturationOptionsRead, gives_the_switch_under_its_rule) {
  const ReadCase& c = GetParam();
  ScopedSwitch env(c.id, c.value);
  EXPECT_EQ(read_saturation_options().*c.field, c.expected);
}

// Each switch has its own rule. Proof is on for "1" but not for "yes". The bot filler stays on for
// the empty string and is off for "0". Nominal typing is off for the empty string. Dedup is off
// when unset.
INSTANTIATE_TEST_SUITE_P(
    Rules, SaturationOptionsRead,
    ::testing::Values(
        ReadCase{"proof_for_one", SwitchId::Proof, "1", &SaturationOptions::proof, true},
        ReadCase{"proof_not_for_yes", SwitchId::Proof, "yes", &SaturationOptions::proof, false},
        ReadCase{"bot_filler_empty_keeps_it", SwitchId::ElBotFiller, "", &SaturationOptions::bot_filler, true},
        ReadCase{"bot_filler_zero", SwitchId::ElBotFiller, "0", &SaturationOptions::bot_filler, false},
        ReadCase{"nominal_typing_empty", SwitchId::NominalTyping, "", &SaturationOptions::nominal_typing, false},
        ReadCase{"one_of_subsumer_zero", SwitchId::OneofSubsumer, "0", &SaturationOptions::one_of_subsumer, false},
        ReadCase{"dedup_for_one", SwitchId::SatEnqueueDedup, "1", &SaturationOptions::enqueue_dedup, true},
        ReadCase{"dedup_unset", SwitchId::SatEnqueueDedup, std::nullopt, &SaturationOptions::enqueue_dedup, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaturationOptionsRead, an_unset_environment_gives_the_defaults) {
  ScopedSwitch a(SwitchId::Proof, std::nullopt), b(SwitchId::ElBotFiller, std::nullopt),
      c(SwitchId::NominalTyping, std::nullopt), d(SwitchId::OneofSubsumer, std::nullopt),
      e(SwitchId::SatEnqueueDedup, std::nullopt);
  // With all five switches unset, the result must equal a value-initialised SaturationOptions.
  EXPECT_EQ(read_saturation_options(), SaturationOptions{});
}

}  // namespace
}  // namespace kelmon::sat
