// The reader of the explanation options: each switch under its own rule.
#include "reasoner/explanation/explanation_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/scoped_switch.h"

namespace kelmon::explain {
namespace {

using kelmon::testing::ScopedSwitch;

struct ReadCase {
  const char* name;
  SwitchId id;
  std::optional<std::string> value;
  void (*set)(ExplanationOptions&);  // the expected change from the defaults; none: the defaults
};

class ExplanationOptionsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ExplanationOptionsRead, GivesTheSwitchUnderItsRule) {
  const ReadCase& c = GetParam();
  ScopedSwitch env(c.id, c.value);
  ExplanationOptions expected;
  if (c.set != nullptr) c.set(expected);
  EXPECT_EQ(read_explanation_options(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ExplanationOptionsRead,
    ::testing::Values(
        // The saturation oracle: off only for exactly "0".
        ReadCase{"sat_oracle_zero", SwitchId::JustifySatOracle, "0", [](auto& o) { o.sat_oracle = false; }},
        ReadCase{"sat_oracle_empty", SwitchId::JustifySatOracle, "", nullptr},
        ReadCase{"sat_oracle_double_zero", SwitchId::JustifySatOracle, "00", nullptr},
        // The trace: on only for exactly "1".
        ReadCase{"trace_one", SwitchId::JustifyTrace, "1", [](auto& o) { o.trace = true; }},
        ReadCase{"trace_yes", SwitchId::JustifyTrace, "yes", nullptr},
        ReadCase{"trace_one_space", SwitchId::JustifyTrace, "1 ", nullptr},
        // No module and the debug line: on when set, even to "" or "0".
        ReadCase{"no_module_empty", SwitchId::JustifyNoModule, "", [](auto& o) { o.no_module = true; }},
        ReadCase{"no_module_zero", SwitchId::JustifyNoModule, "0", [](auto& o) { o.no_module = true; }},
        ReadCase{"debug_empty", SwitchId::JustifyDebug, "", [](auto& o) { o.debug = true; }},
        // The bounds: decimal with an optional "+"; anything else keeps the default.
        ReadCase{"oracle_ms", SwitchId::JustifyOracleMs, "+25", [](auto& o) { o.oracle_ms = 25; }},
        ReadCase{"oracle_ms_zero", SwitchId::JustifyOracleMs, "0", [](auto& o) { o.oracle_ms = 0; }},
        ReadCase{"oracle_ms_invalid", SwitchId::JustifyOracleMs, "1s", nullptr},
        ReadCase{"search_ms", SwitchId::JustifySearchMs, "7", [](auto& o) { o.search_ms = 7; }},
        ReadCase{"search_ms_negative", SwitchId::JustifySearchMs, "-7", nullptr},
        ReadCase{"search_calls", SwitchId::JustifySearchCalls, "40", [](auto& o) { o.search_calls = 40; }},
        ReadCase{"search_calls_empty", SwitchId::JustifySearchCalls, "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExplanationOptionsRead, AnUnsetEnvironmentGivesTheDefaults) {
  ScopedSwitch a(SwitchId::JustifySatOracle, std::nullopt), b(SwitchId::JustifyTrace, std::nullopt),
      c(SwitchId::JustifyNoModule, std::nullopt), d(SwitchId::JustifyDebug, std::nullopt),
      e(SwitchId::JustifyOracleMs, std::nullopt), f(SwitchId::JustifySearchMs, std::nullopt),
      g(SwitchId::JustifySearchCalls, std::nullopt);
  EXPECT_EQ(read_explanation_options(), ExplanationOptions{});
}

}  // namespace
}  // namespace kelmon::explain
