// xsd:float and xsd:double values as binary64 bit patterns in the IEEE total
// order. Both value spaces are finite: -0 and +0 are two values (they compare
// equal as numbers, so a facet bound at zero admits both or neither), the
// infinities are values, and so is the one NaN, which no facet bound admits.
// Intervals built here are closed, so that dense interval reasoning (meet,
// nesting, emptiness) is also exact for these discrete spaces.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "core/data/intervals.h"

namespace kelmon {

// The one NaN's bit pattern; every NaN is stored as this.
inline constexpr std::uint64_t float_nan_bits = 0x7ff8000000000000ULL;
inline constexpr std::uint64_t float_positive_infinity_bits = 0x7ff0000000000000ULL;
inline constexpr std::uint64_t float_negative_infinity_bits = 0xfff0000000000000ULL;
inline constexpr std::uint64_t float_negative_zero_bits = 0x8000000000000000ULL;

bool is_nan_bits(std::uint64_t bits);

// The bit pattern a value is stored as: its own, a NaN as float_nan_bits.
std::uint64_t float_value_bits(double value);

// Position in the IEEE total order: -0 just below +0, NaN (positive) above +infinity.
std::int64_t float_order_key(std::uint64_t bits);
inline std::strong_ordering float_value_order(std::uint64_t a, std::uint64_t b) {
  return float_order_key(a) <=> float_order_key(b);
}

// The next value of the format (binary32 when `is_double` is false) above or
// below `bits` in the total order; none past an infinity or from NaN.
std::optional<std::uint64_t> next_float_value(std::uint64_t bits, bool is_double, bool up);

// The closed interval holding exactly one value.
FloatInterval float_point_interval(std::uint64_t bits);
// The closed interval no value lies in.
FloatInterval empty_float_interval();

// A facet bound read as a closed bound of the total order: `lower` for the
// min facets. A zero bound admits both zeros when inclusive and neither when
// exclusive; an exclusive bound steps to the next value of the format; a NaN
// bound admits nothing. None: no value passes the bound.
std::optional<std::uint64_t> closed_facet_bound(double value, bool lower, bool inclusive, bool is_double);

// Every value from `lower` to `upper` (both closed); an absent side is the
// infinity of that side, so that NaN lies outside every restricted interval.
// The empty interval when no value lies between them.
FloatInterval closed_float_interval(std::optional<std::uint64_t> lower, std::optional<std::uint64_t> upper);

// How many values of the format lie in the interval (either flag; an absent
// bound is unbounded, and with both absent NaN counts too).
std::uint64_t float_interval_count(const FloatInterval& interval, bool is_double);

}  // namespace kelmon
