#include "core/data_axioms/asserted_value.h"

#include "core/data/datatype_iri.h"
#include "core/data/float_values.h"
#include "core/data/xsd_float.h"

namespace kelmon {
namespace {

// Identity of float values: -0 and +0 are two values, every NaN one value.
std::strong_ordering numeric_order(double a, double b) {
  return float_value_order(float_value_bits(a), float_value_bits(b));
}

}  // namespace

std::strong_ordering AssertedValue::Float::operator<=>(const Float& o) const { return numeric_order(value, o.value); }
std::strong_ordering AssertedValue::Double::operator<=>(const Double& o) const {
  return numeric_order(value, o.value);
}

std::optional<AssertedValue> asserted_value_of(const owl::Literal& literal) {
  using V = AssertedValue;
  if (literal.form == owl::LiteralForm::Plain) return V{V::Text{literal.lexical}};
  if (literal.form != owl::LiteralForm::Typed) return std::nullopt;
  const std::string_view type = literal.datatype.iri.str();
  const std::string_view lexical = literal.lexical;
  if (type == datatype_iri::xsd_string) return V{V::Text{literal.lexical}};
  if (type == datatype_iri::xsd_integer || type == datatype_iri::xsd_decimal) {
    if (auto d = parse_xsd_decimal(lexical)) return V{V::Decimal{std::move(*d)}};
    return std::nullopt;
  }
  if (type == datatype_iri::xsd_float) {
    if (auto f = parse_xsd_float(lexical)) return V{V::Float{static_cast<double>(*f)}};
    return std::nullopt;
  }
  if (type == datatype_iri::xsd_double) {
    if (auto d = parse_xsd_double(lexical)) return V{V::Double{*d}};
    return std::nullopt;
  }
  // xsd:date is no OWL 2 datatype: its literals are not read (see the key readers).
  if (type == datatype_iri::xsd_date_time) {
    if (auto d = parse_xsd_date_time(lexical)) return V{V::DateTime{*d}};
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<LiteralValue> literal_value_of(const owl::Literal& literal) {
  auto value = asserted_value_of(literal);
  if (value && std::holds_alternative<AssertedValue::Float>(value->kind)) return std::nullopt;
  return value;
}

}  // namespace kelmon
