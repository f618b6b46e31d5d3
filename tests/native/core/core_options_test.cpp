// The reader of the conversion options: each switch under its own rule, read
// when the reader runs (the values then stay with the converted ontology).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/scoped_switch.h"
#include "core/core_options.h"

namespace kelmon {
namespace {

using testing::ScopedSwitch;

struct ReadCase {
  const char* name;
  SwitchId id;
  std::optional<std::string> value;
  bool CoreOptions::*field;
  bool expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class CoreOptionsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CoreOptionsRead, gives_the_switch_under_its_rule) {
  const ReadCase& c = GetParam();
  ScopedSwitch env(c.id, c.value);
  EXPECT_EQ(read_core_options().*c.field, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CoreOptionsRead,
    ::testing::Values(
        // Hash order only for exactly "1".
        ReadCase{"hash_order_for_one", SwitchId::ConvertHashSort, "1", &CoreOptions::hash_order, true},
        ReadCase{"hash_order_not_for_one_and_space", SwitchId::ConvertHashSort, "1 ", &CoreOptions::hash_order, false},
        ReadCase{"hash_order_unset", SwitchId::ConvertHashSort, std::nullopt, &CoreOptions::hash_order, false},
        // Data properties: only "0" closes the gate.
        ReadCase{"data_unset", SwitchId::DataProperties, std::nullopt, &CoreOptions::data_properties, true},
        ReadCase{"data_empty", SwitchId::DataProperties, "", &CoreOptions::data_properties, true},
        ReadCase{"data_false", SwitchId::DataProperties, "false", &CoreOptions::data_properties, true},
        ReadCase{"data_space_zero", SwitchId::DataProperties, " 0", &CoreOptions::data_properties, true},
        ReadCase{"data_zero", SwitchId::DataProperties, "0", &CoreOptions::data_properties, false},
        // Domain absorption: on for any value but "0".
        ReadCase{"domain_double_zero", SwitchId::DomainAbsorption, "00", &CoreOptions::domain_absorption, true},
        ReadCase{"domain_zero", SwitchId::DomainAbsorption, "0", &CoreOptions::domain_absorption, false},
        // Number atoms: off for "0" and for the empty value.
        ReadCase{"card_atoms_empty", SwitchId::CardDisjunctAtoms, "", &CoreOptions::card_disjunct_atoms, false},
        ReadCase{"inverse_pair_yes", SwitchId::InversePairFunc, "yes", &CoreOptions::inverse_pair_functional, false},
        ReadCase{"inverse_pair_one", SwitchId::InversePairFunc, "1", &CoreOptions::inverse_pair_functional, true},
        // Split statistics: any valid text but "0", the empty one included.
        ReadCase{"split_stats_empty", SwitchId::DkeySplitStats, "", &CoreOptions::dkey_split_stats, true},
        ReadCase{"split_stats_zero", SwitchId::DkeySplitStats, "0", &CoreOptions::dkey_split_stats, false},
        ReadCase{"split_stats_invalid_text", SwitchId::DkeySplitStats, "\xff", &CoreOptions::dkey_split_stats, false},
        ReadCase{"split_stats_unset", SwitchId::DkeySplitStats, std::nullopt, &CoreOptions::dkey_split_stats, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreOptionsRead, an_unset_environment_gives_the_defaults) {
  // The defaults are the ones the fields declare; every switch of the reader is unset here.
  ScopedSwitch a(SwitchId::ConvertHashSort, std::nullopt), b(SwitchId::DataProperties, std::nullopt),
      c(SwitchId::KeyCountClauses, std::nullopt), d(SwitchId::InverseFuncMax, std::nullopt),
      e(SwitchId::NegToBotGci, std::nullopt), f(SwitchId::DkeySplitStats, std::nullopt);
  CoreOptions read = read_core_options();
  EXPECT_EQ(read, CoreOptions{});
}

}  // namespace
}  // namespace kelmon
