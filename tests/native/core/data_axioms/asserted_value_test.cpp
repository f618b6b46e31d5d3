/*
 * Checks how asserted_value_of turns an owl::Literal into an optional AssertedValue, and how those
 * values compare. A parameterised table pairs each literal with its expected value, or with
 * nullopt for literals that are left unread. Separate tests pin down signed zeros and NaN, the
 * ordering across and within variants, and how literal_value_of differs on float literals. The
 * test namespace supplies the plain, typed and tagged literal builders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/data/owl_ranges.h"
#include "core/data_axioms/asserted_value.h"

namespace kelmon {
namespace {

using namespace test;  // NOLINT: builders only
using V = AssertedValue;

// Builds the expected Decimal through parse_xsd_decimal and dereferences the result unchecked, so
// callers pass only text that parses. For example, decimal("5") is the value expected from both
// "05"^^integer and "5.0"^^decimal.
AssertedValue decimal(const char* text) { return V{V::Decimal{*parse_xsd_decimal(text)}}; }

// One table row. The name labels the generated test, and expected is nullopt when the literal must
// be left unread.
struct ValueCase {
  const char* name;
  owl::Literal literal;
  std::optional<AssertedValue> expected;

  // Lets gtest print just the case name in failure output, instead of the raw bytes of the struct.
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class AssertedValueOf : public ::testing::TestWithParam<ValueCase> {};

// Compares the whole optional, so a case passes only when presence and value both match.
TEST_P(AssertedValueOf, reads_the_literal_exactly) { EXPECT_EQ(asserted_value_of(GetParam().literal), GetParam().expected); }

// Integer literals are expected to read as Decimal even with a fraction, while int, boolean and
// date are not read. Float text is read at float precision and then widened, so the expected value
// is 0.1f cast to double, not 0.1. An out-of-range double and a dateTime with hour 24 give
// nullopt, but the word INF gives infinity.
INSTANTIATE_TEST_SUITE_P(
    Literals, AssertedValueOf,
    ::testing::Values(
        ValueCase{"plain", plain("x"), V{V::Text{"x"}}},
        ValueCase{"xsd_string", typed("x", "string"), V{V::Text{"x"}}},
        ValueCase{"language_tagged", tagged("x", "en"), std::nullopt},
        ValueCase{"integer", typed("05", "integer"), decimal("5")},
        ValueCase{"integer_with_fraction_reads_as_decimal", typed("1.5", "integer"), decimal("1.5")},
        ValueCase{"decimal", typed("5.0", "decimal"), decimal("5")},
        ValueCase{"bad_decimal", typed("abc", "decimal"), std::nullopt},
        ValueCase{"int_is_not_read", typed("1", "int"), std::nullopt},
        ValueCase{"boolean_is_not_read", typed("true", "boolean"), std::nullopt},
        ValueCase{"float_widened", typed("0.1", "float"), V{V::Float{static_cast<double>(0.1f)}}},
        ValueCase{"double", typed("0.1", "double"), V{V::Double{0.1}}},
        ValueCase{"double_overflow", typed("1e400", "double"), std::nullopt},
        ValueCase{"double_inf_word", typed("INF", "double"), V{V::Double{std::numeric_limits<double>::infinity()}}},
        ValueCase{"date", typed("2020-01-05", "date"), std::nullopt},  // xsd:date is no OWL 2 datatype
        ValueCase{"date_with_zone", typed("2020-01-05Z", "date"), std::nullopt},
        ValueCase{"date_time", typed("2020-01-05T01:02:03", "dateTime"), V{V::DateTime{{2020, 1, 5, 1, 2, 3}}}},
        ValueCase{"date_time_24h", typed("2020-01-05T24:00:00", "dateTime"), std::nullopt},
        ValueCase{"rdf_lang_string", owl::Literal::typed("x", owl::Datatype{owl::Iri(
                                                                  "http://www.w3.org/1999/02/22-rdf-syntax-ns#langString")}),
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Expects -0 and 0 to be distinct values with -0 ordered first, with the sign bit kept in the
// stored double or float. NaN equals another NaN and sorts after infinity, so every read value has
// a place in the order.
TEST(AssertedValueOf, keeps_the_two_zeros_apart_and_nan_one_value) {
  const auto negative = asserted_value_of(typed("-0", "double"));
  ASSERT_TRUE(negative);
  EXPECT_NE(*negative, asserted_value_of(typed("0", "double")));
  EXPECT_TRUE(std::signbit(std::get<V::Double>(negative->kind).value));
  EXPECT_LT(*negative, *asserted_value_of(typed("0", "double")));
  const auto negative_float = asserted_value_of(typed("-0.0", "float"));
  ASSERT_TRUE(negative_float);
  EXPECT_TRUE(std::signbit(std::get<V::Float>(negative_float->kind).value));
  EXPECT_NE(*negative_float, asserted_value_of(typed("0.0", "float")));
  const auto nan = asserted_value_of(typed("NaN", "double"));
  ASSERT_TRUE(nan);
  EXPECT_EQ(*nan, asserted_value_of(typed("NaN", "double")));
  EXPECT_NE(*nan, asserted_value_of(typed("INF", "double")));
  EXPECT_GT(*nan, *asserted_value_of(typed("INF", "double")));
}

// A float 1 and a double 1 are expected to differ, while integer and decimal both land in Decimal,
// so 1 equals 1.0. Between variants the variant order decides; within one, the value decides.
TEST(AssertedValueOrder, separates_variants_and_orders_within_them) {
  const auto one_float = *asserted_value_of(typed("1", "float"));
  const auto one_double = *asserted_value_of(typed("1", "double"));
  const auto one_decimal = *asserted_value_of(typed("1.0", "decimal"));
  EXPECT_NE(one_float, one_double);
  EXPECT_EQ(one_decimal, *asserted_value_of(typed("1", "integer")));
  EXPECT_LT(one_decimal, one_float);  // variant order: Decimal, Float, Double, Date, DateTime, Text
  EXPECT_LT(one_float, one_double);
  EXPECT_LT(one_double, *asserted_value_of(typed("2000-01-01T00:00:00", "dateTime")));
  EXPECT_LT(*asserted_value_of(typed("2000-01-01T00:00:00", "dateTime")), *asserted_value_of(plain("")));
  EXPECT_LT(decimal("-2"), decimal("1"));
  EXPECT_LT(*asserted_value_of(typed("-1", "double")), one_double);
  EXPECT_LT(*asserted_value_of(plain("B")), *asserted_value_of(plain("a")));  // bytewise
}

// Unlike asserted_value_of, literal_value_of is expected to return nullopt for a float literal. It
// still reads a double, still refuses a language tag, and treats plain and xsd:string text alike.
TEST(LiteralValueOf, leaves_float_literals_unread) {
  EXPECT_EQ(literal_value_of(typed("1", "float")), std::nullopt);
  EXPECT_EQ(literal_value_of(typed("1", "double")), (V{V::Double{1.0}}));
  EXPECT_EQ(literal_value_of(tagged("c", "en")), std::nullopt);
  EXPECT_EQ(literal_value_of(plain("c")), literal_value_of(typed("c", "string")));
}

}  // namespace
}  // namespace kelmon
