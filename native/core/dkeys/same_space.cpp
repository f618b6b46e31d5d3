#include "core/dkeys/same_space.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/data/decimal_intervals.h"
#include "core/data/float_values.h"

namespace kelmon {
namespace {

using Shape = ExactValues::Shape;

DecimalValue decimal_of(std::int64_t v) { return *parse_xsd_decimal(std::to_string(v)); }

bool is_integer(const DecimalValue& d) { return d.frac_digits.empty(); }

// Digit strings of magnitudes; "" is zero.
std::string increment(std::string digits) {
  auto i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) digits.insert(digits.begin(), '1');
  else ++digits[i - 1];
  return digits;
}

// `digits` is not zero.
std::string decrement(std::string digits) {
  auto i = digits.size();
  while (digits[i - 1] == '0') digits[--i] = '9';
  --digits[i - 1];
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

DecimalValue whole(std::string magnitude, bool negative) {
  DecimalValue d;
  d.int_digits = std::move(magnitude);
  d.negative = negative && !d.int_digits.empty();
  return d;
}

DecimalValue plus_one(const DecimalValue& n) {
  if (!n.negative) return whole(increment(n.int_digits), false);
  return whole(decrement(n.int_digits), true);
}

DecimalValue minus_one(const DecimalValue& n) {
  if (n.negative) return whole(increment(n.int_digits), true);
  if (n.int_digits.empty()) return whole("1", true);
  return whole(decrement(n.int_digits), false);
}

// The least integer above d (or at d when inclusive).
DecimalValue least_integer_from(const DecimalValue& d, bool inclusive) {
  if (is_integer(d)) return inclusive ? d : plus_one(d);
  const DecimalValue toward_zero = whole(d.int_digits, d.negative);
  return d.negative ? toward_zero : plus_one(toward_zero);
}

// The greatest integer below d (or at d when inclusive).
DecimalValue greatest_integer_to(const DecimalValue& d, bool inclusive) {
  if (is_integer(d)) return inclusive ? d : minus_one(d);
  const DecimalValue toward_zero = whole(d.int_digits, d.negative);
  return d.negative ? minus_one(toward_zero) : toward_zero;
}

bool above_lower(const DecimalValue& v, const DecimalInterval& i) {
  if (!i.lower) return true;
  const auto c = cmp_decimal(v, *i.lower);
  return c > 0 || (c == 0 && i.lower_inclusive);
}

bool below_upper(const DecimalValue& v, const DecimalInterval& i) {
  if (!i.upper) return true;
  const auto c = cmp_decimal(v, *i.upper);
  return c < 0 || (c == 0 && i.upper_inclusive);
}

bool int_interval_holds(const IntInterval& i, const DecimalValue& v) {
  if (is_empty(i)) return false;
  if (i.lower && cmp_decimal(v, decimal_of(*i.lower)) < 0) return false;
  if (i.upper && cmp_decimal(v, decimal_of(*i.upper)) > 0) return false;
  return true;
}

bool holds(const ExactValues& key, const DecimalValue& v) {
  switch (key.shape) {
    case Shape::None: return false;
    case Shape::Finite: return std::binary_search(key.finite.begin(), key.finite.end(), v);
    case Shape::Integers:
      return is_integer(v) &&
             std::any_of(key.ints->begin(), key.ints->end(), [&](const IntInterval& i) { return int_interval_holds(i, v); });
    case Shape::Dense: return above_lower(v, *key.dense) && below_upper(v, *key.dense);
  }
  return false;
}

// Some integer of `i` (not empty) lies in `d`.
bool integer_inside(const IntInterval& i, const DecimalInterval& d) {
  std::optional<DecimalValue> lo, hi;
  if (i.lower) lo = decimal_of(*i.lower);
  if (d.lower) {
    DecimalValue c = least_integer_from(*d.lower, d.lower_inclusive);
    if (!lo || cmp_decimal(c, *lo) > 0) lo = std::move(c);
  }
  if (i.upper) hi = decimal_of(*i.upper);
  if (d.upper) {
    DecimalValue c = greatest_integer_to(*d.upper, d.upper_inclusive);
    if (!hi || cmp_decimal(c, *hi) < 0) hi = std::move(c);
  }
  return !lo || !hi || cmp_decimal(*lo, *hi) <= 0;
}

// Every integer of `i` (not empty) lies in `d`.
bool integers_within(const IntInterval& i, const DecimalInterval& d) {
  if (d.lower && !(i.lower && above_lower(decimal_of(*i.lower), d))) return false;
  if (d.upper && !(i.upper && below_upper(decimal_of(*i.upper), d))) return false;
  return true;
}

bool overlap(const IntInterval& a, const IntInterval& b) {
  if (is_empty(a) || is_empty(b)) return false;
  if (a.upper && b.lower && *a.upper < *b.lower) return false;
  if (b.upper && a.lower && *b.upper < *a.lower) return false;
  return true;
}

// Every integer of a finite integer key lies in `b`; false for an infinite key or one
// with more integers than a finite `b` holds values.
bool integers_within_finite(const std::vector<IntInterval>& ints, const ExactValues& b) {
  std::uint64_t budget = b.finite.size();
  for (const IntInterval& i : ints) {
    if (is_empty(i)) continue;
    if (!i.lower || !i.upper) return false;
    const std::uint64_t span = static_cast<std::uint64_t>(*i.upper) - static_cast<std::uint64_t>(*i.lower);
    if (span >= budget) return false;
    budget -= span + 1;
    for (std::int64_t v = *i.lower;; ++v) {
      if (!holds(b, decimal_of(v))) return false;
      if (v == *i.upper) break;
    }
  }
  return true;
}

}  // namespace

ExactValues exact_values(const std::vector<IntInterval>& intervals) {
  ExactValues out;
  if (std::all_of(intervals.begin(), intervals.end(), [](const IntInterval& i) { return is_empty(i); })) return out;
  out.shape = Shape::Integers;
  out.ints = &intervals;
  return out;
}

ExactValues exact_values(const IntValueSet& values) {
  ExactValues out;
  if (values.empty()) return out;
  out.shape = Shape::Finite;
  for (std::int64_t v : values) out.finite.push_back(decimal_of(v));
  make_value_set(out.finite);
  return out;
}

ExactValues exact_values(const DecimalInterval& interval) {
  ExactValues out;
  if (is_empty(interval)) return out;
  if (interval.lower && interval.upper && cmp_decimal(*interval.lower, *interval.upper) == 0) {
    out.shape = Shape::Finite;
    out.finite.push_back(*interval.lower);
    return out;
  }
  out.shape = Shape::Dense;
  out.dense = &interval;
  return out;
}

ExactValues exact_values(const DecimalValueSet& values) {
  ExactValues out;
  if (values.empty()) return out;
  out.shape = Shape::Finite;
  out.finite = values;
  make_value_set(out.finite);
  return out;
}

bool exact_subset(const ExactValues& a, const ExactValues& b) {
  if (a.shape == Shape::None || b.shape == Shape::None) return false;
  switch (a.shape) {
    case Shape::None: return false;
    case Shape::Finite:
      return std::all_of(a.finite.begin(), a.finite.end(), [&](const DecimalValue& v) { return holds(b, v); });
    case Shape::Integers:
      switch (b.shape) {
        case Shape::Finite: return integers_within_finite(*a.ints, b);
        case Shape::Integers:
          return std::all_of(a.ints->begin(), a.ints->end(), [&](const IntInterval& i) {
            if (is_empty(i)) return true;
            return std::any_of(b.ints->begin(), b.ints->end(), [&](const IntInterval& o) {
              return !is_empty(o) && (!o.lower || (i.lower && *i.lower >= *o.lower)) &&
                     (!o.upper || (i.upper && *i.upper <= *o.upper));
            });
          });
        case Shape::Dense:
          return std::all_of(a.ints->begin(), a.ints->end(),
                             [&](const IntInterval& i) { return is_empty(i) || integers_within(i, *b.dense); });
        case Shape::None: return false;
      }
      return false;
    case Shape::Dense:
      // More than one decimal lies in it, so infinitely many, most of them no integer.
      return b.shape == Shape::Dense && decimal_interval_within(*a.dense, *b.dense);
  }
  return false;
}

bool exact_disjoint(const ExactValues& a, const ExactValues& b) {
  if (a.shape == Shape::None || b.shape == Shape::None) return false;
  if (a.shape == Shape::Finite)
    return std::none_of(a.finite.begin(), a.finite.end(), [&](const DecimalValue& v) { return holds(b, v); });
  if (b.shape == Shape::Finite) return exact_disjoint(b, a);
  if (a.shape == Shape::Dense && b.shape == Shape::Dense)
    return decimal_interval_below(*a.dense, *b.dense) || decimal_interval_below(*b.dense, *a.dense);
  if (a.shape == Shape::Dense) return exact_disjoint(b, a);
  // a holds integers, b integers or a dense interval.
  return std::none_of(a.ints->begin(), a.ints->end(), [&](const IntInterval& i) {
    if (is_empty(i)) return false;
    if (b.shape == Shape::Dense) return integer_inside(i, *b.dense);
    return std::any_of(b.ints->begin(), b.ints->end(), [&](const IntInterval& o) { return overlap(i, o); });
  });
}

bool float_set_within_interval(const FloatValueSet& set, const FloatInterval& interval) {
  if (is_empty(interval)) return set.empty();
  const bool unrestricted = !interval.lower && !interval.upper;
  return std::all_of(set.begin(), set.end(), [&](FloatValue v) {
    if (is_nan_bits(v.bits)) return unrestricted;
    const std::int64_t key = float_order_key(v.bits);
    if (interval.lower) {
      const std::int64_t lower = float_order_key(*interval.lower);
      if (key < lower || (key == lower && !interval.lower_inclusive)) return false;
    }
    if (interval.upper) {
      const std::int64_t upper = float_order_key(*interval.upper);
      if (key > upper || (key == upper && !interval.upper_inclusive)) return false;
    }
    return true;
  });
}

bool float_interval_within_set(const FloatInterval& interval, const FloatValueSet& set, bool is_double) {
  if (is_empty(interval)) return true;
  if (!interval.lower || !interval.upper) return false;
  const std::uint64_t count = float_interval_count(interval, is_double);
  if (count > set.size()) return false;
  std::optional<std::uint64_t> bits = *interval.lower;
  if (!interval.lower_inclusive) bits = next_float_value(*bits, is_double, true);
  for (std::uint64_t n = 0; n < count; ++n) {
    if (!bits || !std::binary_search(set.begin(), set.end(), FloatValue::from_bits(*bits))) return false;
    bits = next_float_value(*bits, is_double, true);
  }
  return true;
}

bool date_time_interval_within_set(const DateTimeInterval& interval, const DateTimeValueSet& set) {
  if (is_empty(interval)) return true;
  // Date-times are dense: only a one-value interval fits a finite set.
  if (!interval.lower || !interval.upper || !(*interval.lower == *interval.upper)) return false;
  return std::binary_search(set.begin(), set.end(), *interval.lower);
}

bool date_time_set_within_interval(const DateTimeValueSet& set, const DateTimeInterval& interval) {
  if (is_empty(interval)) return set.empty();
  return std::all_of(set.begin(), set.end(), [&](const DateTimeValue& v) {
    if (interval.lower) {
      const auto c = v <=> *interval.lower;
      if (c < 0 || (c == 0 && !interval.lower_inclusive)) return false;
    }
    if (interval.upper) {
      const auto c = v <=> *interval.upper;
      if (c > 0 || (c == 0 && !interval.upper_inclusive)) return false;
    }
    return true;
  });
}

}  // namespace kelmon
