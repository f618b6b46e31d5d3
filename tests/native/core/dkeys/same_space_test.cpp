// Keys of different kinds over one value space, compared by value: integer
// ranges, integer one-ofs, decimal ranges and decimal one-ofs; float and
// date-time ranges against one-ofs of their datatype.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/data/test_values.h"
#include "core/dkeys/same_space.h"

namespace kelmon::testing {
namespace {

using test::dec;
using test::dec_interval;

// One key of the exact-number space, holding what its view points to.
struct Exact {
  // kind selects the one member view reads; the other three stay default.
  enum Kind { Ints, IntSet, Dec, DecSet } kind;
  std::vector<IntInterval> ints;
  IntValueSet int_set;
  DecimalInterval dense;
  DecimalValueSet dec_set;

  // Turns whichever member kind selects into one ExactValues, so any two kinds compare through
  // exact_subset and exact_disjoint.
  ExactValues view() const {
    switch (kind) {
      case Ints: return exact_values(ints);
      case IntSet: return exact_values(int_set);
      case Dec: return exact_values(dense);
      case DecSet: return exact_values(dec_set);
    }
    // Reached only if kind holds a value outside the enum, giving a default ExactValues.
    return {};
  }
};

constexpr auto none = std::nullopt;

// A single integer interval; none leaves that side open.
Exact ints(std::optional<std::int64_t> lower, std::optional<std::int64_t> upper) {
  return {Exact::Ints, {IntInterval{lower, upper}}, {}, {}, {}};
}
Exact int_set(IntValueSet values) { return {Exact::IntSet, {}, std::move(values), {}, {}}; }
Exact decimals(const char* lower, bool li, const char* upper, bool ui) {
  return {Exact::Dec, {}, {}, dec_interval(lower, li, upper, ui), {}};
}
// Each text is parsed with dec, then make_value_set puts the list in value-set form before it is
// stored.
Exact dec_set(std::vector<const char*> texts) {
  DecimalValueSet values;
  for (const char* t : texts) values.push_back(dec(t));
  make_value_set(values);
  return {Exact::DecSet, {}, {}, {}, std::move(values)};
}

// Expected results for both subset directions; disjointness is one flag because it is checked both
// ways.
struct ExactCase {
  const char* name;
  Exact a;
  Exact b;
  bool a_in_b;
  bool b_in_a;
  bool disjoint;
};

// Exceeds the largest 64-bit integer, 9223372036854775807, so no integer bound can equal it.
const char* const kBig = "100000000000000000000000";  // beyond 64 bits

// Worked case: negative_bounds_round_outward has (-2.5, 0] holding the integers -2, -1 and 0, all
// above -3, so [-5,-3] shares none; range_not_within_a_set_missing_one lacks 3, so only the set is
// within the range.
const ExactCase kExactCases[] = {
    {"value_and_its_one_of", ints(2, 2), int_set({2}), true, true, false},
    {"integer_and_decimal_of_one_value", ints(2, 2), dec_set({"2.0"}), true, true, false},
    {"decimal_point_range_is_its_integer", decimals("2.0", true, "2", true), ints(2, 2), true, true, false},
    {"integer_two_is_not_decimal_one", ints(2, 2), dec_set({"1.0"}), false, false, true},
    {"range_within_a_larger_decimal_set", ints(1, 3), dec_set({"1", "2.0", "3", "4.5"}), true, false, false},
    {"range_not_within_a_set_missing_one", ints(1, 3), dec_set({"1", "2"}), false, true, false},
    {"integers_within_decimals", ints(none, none), decimals(nullptr, false, nullptr, false), true, false, false},
    {"no_integer_strictly_between", ints(none, none), decimals("1.5", true, "1.9", true), false, false, true},
    {"exclusive_integer_bounds", ints(none, none), decimals("1", false, "2", false), false, false, true},
    {"inclusive_integer_bound", ints(none, none), decimals("2", true, "2.5", false), false, false, false},
    {"negative_bounds_round_outward", ints(-5, -3), decimals("-2.5", false, "0", true), false, false, true},
    {"negative_integer_inside", ints(-3, -3), decimals("-3.5", false, "-2.5", false), true, false, false},
    {"negative_fraction_below_zero", ints(0, 0), decimals("-0.5", false, "0.5", false), true, false, false},
    {"unbounded_range_not_within_bounded", ints(0, none), decimals("-0.5", true, kBig, false), false, false, false},
    {"beyond_64_bits_above_a_bounded_range", ints(none, 5), decimals("100000000000000000000000.5", true, nullptr, false),
     false, false, true},
    {"beyond_64_bits_inside_an_unbounded_range", ints(0, none),
     decimals("99999999999999999999999.5", false, "100000000000000000000000.5", false), false, false, false},
    {"large_integer_in_a_decimal_set", ints(0, none), dec_set({kBig}), false, true, false},
    {"integer_sets_are_decimal_sets", int_set({1, 2}), dec_set({"1.0", "2.00"}), true, true, false},
    {"set_inside_a_dense_range", int_set({1}), decimals("0.5", true, "1.5", true), true, false, false},
    {"fraction_is_no_integer", decimals("2.5", true, "2.5", true), ints(none, none), false, false, true},
    {"a_range_of_many_decimals_is_in_no_set", decimals("1", true, "2", true), dec_set({"1", "2"}), false, true, false},
};

class ExactSpace : public ::testing::TestWithParam<ExactCase> {};

// Each case runs subset both ways and disjointness in both argument orders.
TEST_P(ExactSpace, relates_keys_by_value) {
  const ExactCase& c = GetParam();
  const ExactValues a = c.a.view(), b = c.b.view();
  EXPECT_EQ(exact_subset(a, b), c.a_in_b);
  EXPECT_EQ(exact_subset(b, a), c.b_in_a);
  EXPECT_EQ(exact_disjoint(a, b), c.disjoint);
  EXPECT_EQ(exact_disjoint(b, a), c.disjoint);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactSpace, ::testing::ValuesIn(kExactCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An inverted integer interval and the half-open [2,2) hold no value, so their shape is None and
// they are neither within nor disjoint from the unbounded integers.
TEST(ExactSpace, a_key_without_a_value_is_related_to_nothing) {
  const std::vector<IntInterval> empty = {IntInterval{5, 1}};
  const DecimalInterval dense = dec_interval("2", true, "2", false);
  EXPECT_EQ(exact_values(empty).shape, ExactValues::Shape::None);
  EXPECT_EQ(exact_values(dense).shape, ExactValues::Shape::None);
  const Exact all = ints(none, none);
  EXPECT_FALSE(exact_subset(exact_values(empty), all.view()));
  EXPECT_FALSE(exact_disjoint(exact_values(empty), all.view()));
}

// Builds a float one-of from doubles and passes it through make_value_set like the decimal
// one-ofs.
FloatValueSet doubles(std::vector<double> values) {
  FloatValueSet out(values.begin(), values.end());
  make_value_set(out);
  return out;
}

FloatInterval closed(double lower, double upper) { return test::double_interval(lower, true, upper, true); }

// is_double tells float_interval_within_set whether the range holds floats or doubles, which
// changes how many values lie between its bounds.
struct FloatCase {
  const char* name;
  FloatInterval range;
  FloatValueSet set;
  bool is_double;
  bool range_in_set;
  bool set_in_range;
};

const double kNan = std::numeric_limits<double>::quiet_NaN();
// The smallest positive float, held as a double; the two cases using it share range and set but
// differ in is_double: as floats only -0, +0 and it lie in [-0, it], while as doubles more values
// lie between +0 and it, so the range is not within the set.
const double kLeastFloat = static_cast<double>(std::numeric_limits<float>::denorm_min());

// NaN lies only in the unrestricted range, so {NaN, 1} is not within [1,2] though 1 is.
const FloatCase kFloatCases[] = {
    {"point_and_its_one_of", closed(1.0, 1.0), doubles({1.0}), true, true, true},
    {"both_zeros", closed(-0.0, 0.0), doubles({-0.0, 0.0}), true, true, true},
    {"one_zero_is_not_both", closed(-0.0, 0.0), doubles({0.0}), true, false, true},
    {"three_floats_from_minus_zero", closed(-0.0, kLeastFloat), doubles({-0.0, 0.0, kLeastFloat}), false, true, true},
    {"a_double_lies_between_them", closed(-0.0, kLeastFloat), doubles({-0.0, 0.0, kLeastFloat}), true, false, true},
    {"nan_only_in_the_unrestricted_range", FloatInterval{}, doubles({kNan}), true, false, true},
    {"nan_outside_a_restricted_range", closed(1.0, 2.0), doubles({kNan, 1.0}), true, false, false},
};

class FloatSpace : public ::testing::TestWithParam<FloatCase> {};

// Each case checks both directions, range within one-of and one-of within range.
TEST_P(FloatSpace, relates_a_range_and_a_one_of_by_value) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(float_interval_within_set(c.range, c.set, c.is_double), c.range_in_set);
  EXPECT_EQ(float_set_within_interval(c.set, c.range), c.set_in_range);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatSpace, ::testing::ValuesIn(kFloatCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::testing
