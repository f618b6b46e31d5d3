#include "core/data/key_witness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/test_values.h"

namespace kelmon {
namespace {

using namespace test;  // NOLINT: builders only
using K = DKeyValue;

DKeyValue ints(std::optional<std::int64_t> lower, std::optional<std::int64_t> upper) {
  return {K::IntRange{IntInterval{lower, upper}}};
}
DKeyValue int_set(std::vector<std::int64_t> values) { return {K::IntSet{std::move(values)}}; }
DKeyValue decimals(const char* lower, const char* upper) { return {K::DecimalRange{dec_interval(lower, true, upper, true)}}; }
DKeyValue decimal_set(std::vector<const char*> values) {
  DecimalValueSet out;
  for (const char* v : values) out.push_back(dec(v));
  return {K::DecimalSet{std::move(out)}};
}
DKeyValue strings(std::optional<std::vector<std::string>> set) { return {K::Strings{std::move(set)}}; }
// "v0", "v1", ...: more values than a range is ever enumerated for.
std::vector<std::string> names(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back("v" + std::to_string(i));
  std::sort(out.begin(), out.end());
  return out;
}
DKeyValue doubles(double lower, double upper) { return {K::FloatRange{double_interval(lower, true, upper, true), true}}; }
// The doubles from 1.0 up, `from` to `to` steps of the format above it, both ends in.
DKeyValue double_steps(std::uint64_t from, std::uint64_t to) {
  constexpr std::uint64_t one = 0x3ff0000000000000ULL;
  return {K::FloatRange{FloatInterval{one + from, one + to, true, true}, true}};
}
DKeyValue double_set(std::vector<double> values) { return {K::FloatSet{FloatValueSet(values.begin(), values.end()), true}}; }

struct WitnessCase {
  const char* name;
  std::vector<DKeyValue> inside;
  std::vector<DKeyValue> outside;
  KeyWitness expected;
};

class KeyWitnesses : public ::testing::TestWithParam<WitnessCase> {};

TEST_P(KeyWitnesses, answer) {
  std::vector<const DKeyValue*> in, out;
  for (const auto& k : GetParam().inside) in.push_back(&k);
  for (const auto& k : GetParam().outside) out.push_back(&k);
  EXPECT_EQ(key_witness(in, out), GetParam().expected);
}

constexpr std::int64_t kMax = INT64_MAX;

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyWitnesses,
    ::testing::Values(
        // Integer ranges met, values excluded among three or more keys.
        WitnessCase{"meet_is_excluded_zero", {ints(0, open), ints(open, 0)}, {int_set({0})}, KeyWitness::None},
        WitnessCase{"meet_zero_allowed", {ints(0, open), ints(open, 0)}, {int_set({1})}, KeyWitness::Found},
        WitnessCase{"ranges_cover_a_wide_range", {ints(0, 1000)}, {ints(0, 500), ints(501, 1000)}, KeyWitness::None},
        WitnessCase{"gap_of_one", {ints(0, 1000)}, {ints(0, 500), ints(502, 1000)}, KeyWitness::Found},
        WitnessCase{"unbounded_gap", {ints(0, open)}, {ints(0, 500), ints(502, open)}, KeyWitness::Found},
        WitnessCase{"unbounded_covered", {ints(0, open)}, {ints(open, 500), ints(501, open)}, KeyWitness::None},
        WitnessCase{"every_integer", {ints(open, open)}, {}, KeyWitness::Found},
        WitnessCase{"all_but_excluded_points", {ints(open, open)}, {int_set({-1, 0, 1})}, KeyWitness::Found},
        // Past the 64-bit end there are still integers: cannot tell.
        WitnessCase{"beyond_64_bits", {ints(0, open)}, {ints(0, kMax)}, KeyWitness::Unknown},
        // Integer and decimal keys: integral decimals are integers.
        WitnessCase{"decimal_range_covers_integers", {ints(0, 10)}, {decimals("-0.5", "10.5")}, KeyWitness::None},
        WitnessCase{"decimal_range_leaves_zero", {ints(0, open)}, {decimals("0.5", "10")}, KeyWitness::Found},
        WitnessCase{"decimal_zero_is_integer_zero", {ints(0, 0)}, {decimal_set({"0.0"})}, KeyWitness::None},
        WitnessCase{"decimal_inside_integer", {ints(0, open), decimals("-1", "0.5")}, {int_set({0})}, KeyWitness::None},
        WitnessCase{"decimal_inside_integer_left", {ints(open, open), decimals("-1.5", "0.5")}, {int_set({0})},
                    KeyWitness::Found},
        WitnessCase{"integers_do_not_cover_decimals", {decimals("0", "1")}, {ints(open, open)}, KeyWitness::Found},
        WitnessCase{"decimal_range_covered", {decimals("0", "1")}, {decimals("-1", "2")}, KeyWitness::None},
        WitnessCase{"decimal_range_partly_covered", {decimals("0", "1")}, {decimals("0.5", "2")}, KeyWitness::Unknown},
        WitnessCase{"decimal_point_excluded", {decimals("1", "1")}, {int_set({1})}, KeyWitness::None},
        WitnessCase{"decimal_meet_empty", {decimals("0", "1"), decimals("2", "3")}, {}, KeyWitness::None},
        // Other families.
        WitnessCase{"strings_minus_few", {strings(std::nullopt)}, {strings(std::vector<std::string>{"a"})},
                    KeyWitness::Found},
        WitnessCase{"string_set_excluded", {strings(std::vector<std::string>{"a"})},
                    {strings(std::vector<std::string>{"a"})}, KeyWitness::None},
        WitnessCase{"large_string_set_excluded", {strings(names(0, 300))}, {strings(names(0, 300))}, KeyWitness::None},
        WitnessCase{"large_string_set_one_left", {strings(names(0, 300))}, {strings(names(0, 299))}, KeyWitness::Found},
        WitnessCase{"two_spaces", {ints(0, 5), strings(std::nullopt)}, {}, KeyWitness::None},
        WitnessCase{"double_range", {doubles(1.0, 2.0)}, {ints(open, open)}, KeyWitness::Found},
        WitnessCase{"double_range_minus_points", {doubles(1.0, 2.0)}, {double_set({1.0})}, KeyWitness::Found},
        WitnessCase{"double_range_excluded", {doubles(1.0, 2.0)}, {doubles(1.0, 2.0)}, KeyWitness::None},
        WitnessCase{"double_range_covered_by_pieces", {double_steps(0, 299)}, {double_steps(0, 150), double_steps(151, 299)},
                    KeyWitness::None},
        WitnessCase{"double_range_gap_between_pieces", {double_steps(0, 299)},
                    {double_steps(0, 150), double_steps(152, 299)}, KeyWitness::Found},
        WitnessCase{"double_set_excluded", {double_set({1.0})}, {doubles(0.5, 1.5)}, KeyWitness::None},
        WitnessCase{"nothing_inside", {}, {}, KeyWitness::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
  const char* name;
  std::vector<DKeyValue> inside;
  std::vector<DKeyValue> outside;
  std::uint32_t count;
  bool fewer;
};

class FewerKeyValues : public ::testing::TestWithParam<CountCase> {};

TEST_P(FewerKeyValues, answer) {
  std::vector<const DKeyValue*> in, out;
  for (const auto& k : GetParam().inside) in.push_back(&k);
  for (const auto& k : GetParam().outside) out.push_back(&k);
  EXPECT_EQ(fewer_key_values(in, out, GetParam().count), GetParam().fewer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FewerKeyValues,
    ::testing::Values(
        CountCase{"none_needed", {ints(1, 0)}, {}, 0, false},
        CountCase{"one_left_of_range", {ints(-1, 3)}, {ints(0, open)}, 2, true},
        CountCase{"one_left_suffices_once", {ints(-1, 3)}, {ints(0, open)}, 1, false},
        CountCase{"two_left_below_zero", {ints(open, 3)}, {ints(0, open)}, 2, false},
        CountCase{"holes_counted", {ints(0, 10)}, {int_set({1, 2, 3, 5, 8}), ints(9, 10)}, 4, false},
        CountCase{"holes_leave_too_few", {ints(0, 10)}, {int_set({1, 2, 3, 5, 8}), ints(9, 10)}, 5, true},
        CountCase{"set_minus_range", {int_set({1, 2, 7})}, {ints(0, 5)}, 2, true},
        CountCase{"decimal_set_counts_integers", {ints(0, 3)}, {decimal_set({"1.0", "2"})}, 3, true},
        CountCase{"another_space", {ints(0, 5), strings(std::nullopt)}, {}, 1, true},
        CountCase{"strings_are_many", {strings(std::nullopt)}, {strings(std::vector<std::string>{"a"})}, 3, false},
        CountCase{"string_set_minus_one", {strings(std::vector<std::string>{"a", "b"})},
                  {strings(std::vector<std::string>{"a"})}, 2, true},
        CountCase{"large_string_set_one_left", {strings(names(0, 300))}, {strings(names(0, 299))}, 2, true},
        CountCase{"large_string_set_all", {strings(names(0, 300))}, {}, 300, false},
        CountCase{"large_string_set_past_all", {strings(names(0, 300))}, {}, 301, true},
        // 300 doubles: counted exactly, overlapping outside pieces taken once.
        CountCase{"double_range_all", {double_steps(0, 299)}, {}, 300, false},
        CountCase{"double_range_past_all", {double_steps(0, 299)}, {}, 301, true},
        CountCase{"double_range_one_left", {double_steps(0, 299)}, {double_steps(0, 298)}, 2, true},
        CountCase{"double_range_pieces_leave_98", {double_steps(0, 299)},
                  {double_steps(0, 100), double_steps(50, 200), double_set({1.0}), double_steps(250, 250)}, 99, true},
        CountCase{"double_range_pieces_leave_98_enough", {double_steps(0, 299)},
                  {double_steps(0, 100), double_steps(50, 200), double_set({1.0}), double_steps(250, 250)}, 98, false},
        // Past the 64-bit end there are still integers: never certain.
        CountCase{"beyond_64_bits", {ints(kMax - 1, open)}, {}, 3, false},
        CountCase{"dense_decimals", {decimals("0", "1")}, {int_set({0, 1})}, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

class EnoughKeyValues : public ::testing::TestWithParam<CountCase> {};

// `fewer` reads as "not certainly enough" here.
TEST_P(EnoughKeyValues, answer) {
  std::vector<const DKeyValue*> in, out;
  for (const auto& k : GetParam().inside) in.push_back(&k);
  for (const auto& k : GetParam().outside) out.push_back(&k);
  EXPECT_EQ(enough_key_values(in, out, GetParam().count), !GetParam().fewer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnoughKeyValues,
    ::testing::Values(
        CountCase{"none_needed", {ints(1, 0)}, {}, 0, false},
        CountCase{"empty_range", {ints(1, 0)}, {}, 1, true},
        CountCase{"holes_counted", {ints(0, 10)}, {int_set({1, 2, 3, 5, 8}), ints(9, 10)}, 4, false},
        CountCase{"holes_leave_too_few", {ints(0, 10)}, {int_set({1, 2, 3, 5, 8}), ints(9, 10)}, 5, true},
        CountCase{"set_minus_range", {int_set({1, 2, 7})}, {ints(0, 5)}, 1, false},
        CountCase{"set_minus_range_two", {int_set({1, 2, 7})}, {ints(0, 5)}, 2, true},
        CountCase{"another_space", {ints(0, 5), strings(std::nullopt)}, {}, 1, true},
        CountCase{"strings_are_many", {strings(std::nullopt)}, {strings(std::vector<std::string>{"a"})}, 3, false},
        CountCase{"strings_taken", {strings(std::nullopt)}, {strings(std::nullopt)}, 1, true},
        CountCase{"dense_decimals", {decimals("0", "1")}, {int_set({0, 1})}, 5, false},
        CountCase{"decimal_point", {decimals("1", "1")}, {}, 2, true},
        CountCase{"double_range_all", {double_steps(0, 299)}, {}, 300, false},
        CountCase{"double_range_past_all", {double_steps(0, 299)}, {}, 301, true},
        // No inside key: any value, strings or integers, outside the outside keys.
        CountCase{"anything_but_integers", {}, {ints(open, open)}, 5, false},
        CountCase{"anything_but_strings_and_integers", {}, {strings(std::nullopt), ints(open, open)}, 1, true},
        CountCase{"anything_but_strings_and_some_integers", {}, {strings(std::nullopt), ints(0, open)}, 3, false},
        // Past the 64-bit end no integer can be named: only the two below it are certain.
        CountCase{"beyond_64_bits", {ints(kMax - 1, open)}, {}, 2, false},
        CountCase{"beyond_64_bits_three", {ints(kMax - 1, open)}, {}, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon
