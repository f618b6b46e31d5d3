// The reader of the service options: each switch under its own rule.
#include "reasoner/individuals/service_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/scoped_switch.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::ScopedSwitch;

struct ReadCase {
  const char* name;
  SwitchId id;
  std::optional<std::string> value;
  void (*set)(ServiceOptions&);  // the expected change from the defaults; none: the defaults
};

class ServiceOptionsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ServiceOptionsRead, GivesTheSwitchUnderItsRule) {
  const ReadCase& c = GetParam();
  ScopedSwitch env(c.id, c.value);
  ServiceOptions expected;
  if (c.set != nullptr) c.set(expected);
  EXPECT_EQ(read_service_options(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ServiceOptionsRead,
    ::testing::Values(
        // The saturation route: off only for exactly "0".
        ReadCase{"saturation_zero", SwitchId::RealizeSaturation, "0", [](auto& o) { o.realize_saturation = false; }},
        ReadCase{"saturation_empty", SwitchId::RealizeSaturation, "", nullptr},
        // The pseudo model: off for "0" and for the empty value.
        ReadCase{"pseudo_zero", SwitchId::PseudoModel, "0", [](auto& o) { o.pseudo_model = false; }},
        ReadCase{"pseudo_empty", SwitchId::PseudoModel, "", [](auto& o) { o.pseudo_model = false; }},
        ReadCase{"pseudo_no", SwitchId::PseudoModel, "no", nullptr},
        // The bounds: decimal with an optional "+"; anything else keeps the default.
        ReadCase{"pair_ms", SwitchId::RealizePairTimeoutMs, "+40", [](auto& o) { o.realize_pair_timeout_ms = 40; }},
        ReadCase{"pair_ms_zero", SwitchId::RealizePairTimeoutMs, "0", [](auto& o) { o.realize_pair_timeout_ms = 0; }},
        ReadCase{"pair_ms_invalid", SwitchId::RealizePairTimeoutMs, "abc", nullptr},
        ReadCase{"deadline_ms", SwitchId::RealizeDeadlineMs, "5", [](auto& o) { o.realize_deadline_ms = 5; }},
        ReadCase{"deadline_ms_zero", SwitchId::RealizeDeadlineMs, "0", [](auto& o) { o.realize_deadline_ms = 0; }},
        ReadCase{"deadline_ms_negative", SwitchId::RealizeDeadlineMs, "-5", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceOptionsRead, AnUnsetEnvironmentGivesTheDefaults) {
  ScopedSwitch a(SwitchId::RealizeSaturation, std::nullopt), b(SwitchId::RealizePairTimeoutMs, std::nullopt),
      c(SwitchId::RealizeDeadlineMs, std::nullopt), d(SwitchId::PseudoModel, std::nullopt);
  EXPECT_EQ(read_service_options(), ServiceOptions{});
}

}  // namespace
}  // namespace kelmon::reasoner
