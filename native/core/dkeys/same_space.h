// Keys of different kinds over one value space, compared by the values they
// hold. An integer is the decimal of the same value ("2"^^xsd:integer is
// "2.0"^^xsd:decimal), and a literal's point key holds the same value as a
// one-of of that literal, so such keys must be related by value, not by kind.
#pragma once

#include <cstdint>
#include <vector>

#include "core/data/intervals.h"
#include "core/data/value_sets.h"

namespace kelmon {

// What one key of the exact-number space (integers and decimals) holds.
struct ExactValues {
  enum class Shape : std::uint8_t { None, Finite, Integers, Dense };
  Shape shape = Shape::None;
  DecimalValueSet finite;                        // Finite: sorted, distinct
  const std::vector<IntInterval>* ints = nullptr;  // Integers: every integer in one of them
  const DecimalInterval* dense = nullptr;        // Dense: every decimal in it (more than one)
};

// A key with no value has shape None.
ExactValues exact_values(const std::vector<IntInterval>& intervals);
ExactValues exact_values(const IntValueSet& values);
ExactValues exact_values(const DecimalInterval& interval);
ExactValues exact_values(const DecimalValueSet& values);

// Every value of a lies in b; both hold a value.
bool exact_subset(const ExactValues& a, const ExactValues& b);
// No value lies in both; both hold a value.
bool exact_disjoint(const ExactValues& a, const ExactValues& b);

// The interval's values all lie in the set (xsd:float when `is_double` is false).
bool float_interval_within_set(const FloatInterval& interval, const FloatValueSet& set, bool is_double);
// Every value of the set lies in the interval; NaN only in an unrestricted one.
bool float_set_within_interval(const FloatValueSet& set, const FloatInterval& interval);

bool date_time_interval_within_set(const DateTimeInterval& interval, const DateTimeValueSet& set);
bool date_time_set_within_interval(const DateTimeValueSet& set, const DateTimeInterval& interval);

}  // namespace kelmon
