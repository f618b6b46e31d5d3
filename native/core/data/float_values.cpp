#include "core/data/float_values.h"

#include <bit>
#include <cmath>

namespace kelmon {
namespace {

std::int32_t order_key32(std::uint32_t bits) {
  const auto s = static_cast<std::int32_t>(bits);
  const auto mask = static_cast<std::uint32_t>(s >> 31) >> 1;
  return static_cast<std::int32_t>(bits ^ mask);
}

std::uint32_t bits_of_key32(std::int32_t key) {
  // The key map is its own inverse.
  const auto bits = static_cast<std::uint32_t>(key);
  const auto mask = static_cast<std::uint32_t>(key >> 31) >> 1;
  return bits ^ mask;
}

std::uint64_t bits_of_key(std::int64_t key) {
  const auto bits = static_cast<std::uint64_t>(key);
  const auto mask = static_cast<std::uint64_t>(key >> 63) >> 1;
  return bits ^ mask;
}

// The binary32 bit pattern of a widened binary32 value.
std::uint32_t narrow_bits(std::uint64_t bits) {
  return std::bit_cast<std::uint32_t>(static_cast<float>(float_from_bits(bits)));
}

std::uint64_t widen_bits(std::uint32_t bits) {
  return float_value_bits(static_cast<double>(std::bit_cast<float>(bits)));
}

// Number of values of the format from `lo` to `hi` (closed, neither NaN, lo <= hi).
std::uint64_t span_count(std::uint64_t lo, std::uint64_t hi, bool is_double) {
  if (is_double) return static_cast<std::uint64_t>(float_order_key(hi)) - static_cast<std::uint64_t>(float_order_key(lo)) + 1;
  const auto a = static_cast<std::int64_t>(order_key32(narrow_bits(lo)));
  const auto b = static_cast<std::int64_t>(order_key32(narrow_bits(hi)));
  return static_cast<std::uint64_t>(b - a + 1);
}

}  // namespace

bool is_nan_bits(std::uint64_t bits) { return std::isnan(float_from_bits(bits)); }

std::uint64_t float_value_bits(double value) { return std::isnan(value) ? float_nan_bits : float_bits(value); }

std::int64_t float_order_key(std::uint64_t bits) {
  const auto s = static_cast<std::int64_t>(bits);
  const auto mask = static_cast<std::uint64_t>(s >> 63) >> 1;
  return static_cast<std::int64_t>(bits ^ mask);
}

std::optional<std::uint64_t> next_float_value(std::uint64_t bits, bool is_double, bool up) {
  if (is_nan_bits(bits)) return std::nullopt;
  if (bits == (up ? float_positive_infinity_bits : float_negative_infinity_bits)) return std::nullopt;
  if (is_double) return bits_of_key(float_order_key(bits) + (up ? 1 : -1));
  return widen_bits(bits_of_key32(order_key32(narrow_bits(bits)) + (up ? 1 : -1)));
}

FloatInterval float_point_interval(std::uint64_t bits) { return FloatInterval{bits, bits, true, true}; }

FloatInterval empty_float_interval() {
  return FloatInterval{float_positive_infinity_bits, float_negative_infinity_bits, true, true};
}

std::optional<std::uint64_t> closed_facet_bound(double value, bool lower, bool inclusive, bool is_double) {
  if (std::isnan(value)) return std::nullopt;
  if (value == 0) {
    // As numbers the zeros are equal: ">= 0" admits -0, "> 0" admits neither.
    if (inclusive) return lower ? float_negative_zero_bits : 0;
    return next_float_value(lower ? 0 : float_negative_zero_bits, is_double, lower);
  }
  const std::uint64_t bits = float_value_bits(value);
  if (inclusive) return bits;
  return next_float_value(bits, is_double, lower);
}

FloatInterval closed_float_interval(std::optional<std::uint64_t> lower, std::optional<std::uint64_t> upper) {
  const std::uint64_t lo = lower.value_or(float_negative_infinity_bits);
  const std::uint64_t hi = upper.value_or(float_positive_infinity_bits);
  if (float_value_order(lo, hi) > 0) return empty_float_interval();
  return FloatInterval{lo, hi, true, true};
}

std::uint64_t float_interval_count(const FloatInterval& interval, bool is_double) {
  const bool whole = !interval.lower && !interval.upper;
  std::uint64_t lo = interval.lower.value_or(float_negative_infinity_bits);
  std::uint64_t hi = interval.upper.value_or(float_positive_infinity_bits);
  bool lo_in = !interval.lower || interval.lower_inclusive;
  bool hi_in = !interval.upper || interval.upper_inclusive;
  // NaN lies above +infinity in the total order, with nothing in between.
  std::uint64_t nan = whole ? 1 : 0;
  if (is_nan_bits(lo)) return is_nan_bits(hi) && lo_in && hi_in ? 1 : 0;
  if (is_nan_bits(hi)) {
    nan = hi_in ? 1 : 0;
    hi = float_positive_infinity_bits;
    hi_in = true;
  }
  if (!lo_in) {
    const auto next = next_float_value(lo, is_double, true);
    if (!next) return nan;
    lo = *next;
  }
  if (!hi_in) {
    const auto next = next_float_value(hi, is_double, false);
    if (!next) return nan;
    hi = *next;
  }
  if (float_value_order(lo, hi) > 0) return nan;
  return span_count(lo, hi, is_double) + nan;
}

}  // namespace kelmon
