// The clash check of one node and the value-restriction operations under it.
#include <gtest/gtest.h>

#include "core/data/decimal_value.h"
#include "tableau/completion/data_restrictions.h"
#include "tableau/completion/tableau.h"

namespace kelmon::completion {
namespace {

// Dereferences the parse result unchecked, so every literal passed in must parse.
DecimalValue dec(const char* text) { return *parse_xsd_decimal(text); }

class Clash : public ::testing::Test {
 protected:
  // Every test labels the same node x, made here with default completion options.
  Clash() : ctx(pool, nullptr, nullptr, CompletionOptions{}) { x = ctx.add_trailed_node(std::nullopt, std::nullopt); }

  ConceptId atom(std::uint32_t c) { return pool.intern(Atomic{ClassId{c}}); }
  // A key class with its decoded value.
  ConceptId key(std::uint32_t c, DKeyValue value) {
    ctx.data_ranges.emplace(ClassId{c}, std::move(value));
    return atom(c);
  }
  // An empty list gives a label with no dependencies.
  void label(ConceptId c, std::initializer_list<std::uint32_t> d = {}) {
    ctx.add_label(x, c, DepSet::from_slice(std::vector<std::uint32_t>(d)));
  }
  // some and all default to named role 0; min and max always use role 0.
  ConceptId some(ConceptId k, std::uint32_t role = 0) { return pool.intern(Some{k, Role::named(RoleId{role})}); }
  ConceptId all(ConceptId k, std::uint32_t role = 0) { return pool.intern(All{k, Role::named(RoleId{role})}); }
  ConceptId min(std::uint32_t n, ConceptId k) { return pool.intern(Min{n, k, Role::named(RoleId{0})}); }
  ConceptId max(std::uint32_t n, ConceptId k) { return pool.intern(Max{n, k, Role::named(RoleId{0})}); }
  static DKeyValue strings(std::vector<std::string> s) { return {DKeyValue::Strings{StringSet(s)}}; }
  // Argument order is lower, lower-inclusive, upper, upper-inclusive; the interval stores both
  // bounds before both flags.
  static DKeyValue decimals(const char* lo, bool li, const char* hi, bool hi_in) {
    return {DKeyValue::DecimalRange{{dec(lo), dec(hi), li, hi_in}}};
  }

  // Members initialise in declaration order, so pool exists before ctx takes it and ctx exists
  // before x is made.
  ConceptPool pool;
  TableauContext ctx;
  NodeId x;
};

TEST_F(Clash, node_without_labels_has_none) { EXPECT_FALSE(ctx.clash(x)); }

// ¬A (dep 1) and A (dep 2) clash on {1, 2}. Adding ⊥ (dep 3) changes the reported set to {3}
// alone.
TEST_F(Clash, bottom_before_a_complementary_pair_wins) {
  // Bottom is interned first, so it sorts before the Not label.
  const ConceptId bottom = pool.intern(Bottom{});
  const ConceptId a = atom(1);
  const ConceptId not_a = pool.intern(Not{a});
  label(not_a, {1});
  label(a, {2});
  EXPECT_EQ(ctx.clash(x), DepSet::from_slice(std::vector<std::uint32_t>{1, 2}));
  label(bottom, {3});
  EXPECT_EQ(ctx.clash(x), DepSet::from_slice(std::vector<std::uint32_t>{3}));
}

TEST_F(Clash, negation_without_operand_is_no_clash) {
  label(pool.intern(Not{atom(1)}));
  label(atom(2));
  EXPECT_FALSE(ctx.clash(x));
}

// ∀ over {a} and over {b} leave no value, but nothing is required until ∃ over unrestricted
// strings arrives. Then all three deps are reported.
TEST_F(Clash, all_values_alone_never_clash_until_a_value_is_required) {
  const ConceptId a = key(10, strings({"a"})), b = key(11, strings({"b"}));
  label(all(a), {1});
  label(all(b), {2});
  EXPECT_FALSE(ctx.clash(x));
  const ConceptId any = key(12, {DKeyValue::Strings{std::nullopt}});
  label(some(any), {3});
  EXPECT_EQ(ctx.clash(x), DepSet::from_slice(std::vector<std::uint32_t>{1, 2, 3}));
}

// Under ≤1 over {a, b}, ∃{a} and ∃{a, b} can share one value. ∃{b} is disjoint from {a}, so two
// values are forced.
TEST_F(Clash, packing_takes_only_disjoint_items) {
  const ConceptId a = key(10, strings({"a"})), b = key(11, strings({"b"})), ab = key(12, strings({"a", "b"}));
  label(some(a));
  label(max(1, ab));
  EXPECT_FALSE(ctx.clash(x));
  label(some(ab));
  EXPECT_FALSE(ctx.clash(x));  // {a} and {a, b} overlap: only one is taken
  label(some(b));
  EXPECT_TRUE(ctx.clash(x));
}

// ≥3 of unrestricted strings fits; ≥3 of a two-value set does not.
TEST_F(Clash, value_count_of_sets_and_unrestricted_strings) {
  const ConceptId ab = key(10, strings({"a", "b"})), any = key(11, {DKeyValue::Strings{std::nullopt}});
  label(min(3, any));
  EXPECT_FALSE(ctx.clash(x));
  label(min(3, ab));
  EXPECT_TRUE(ctx.clash(x));
}

struct DecimalCase {
  const char* name;
  std::uint32_t n;
  const char* lo;
  bool lo_in;
  const char* hi;
  bool hi_in;
  bool clash;
};

class DecimalCount : public Clash, public ::testing::WithParamInterface<DecimalCase> {};

// Only point and empty intervals are counted. [5,5] holds 1 value, so ≥2 clashes; [5,5) holds 0,
// so ≥1 clashes; the tiny interval is not counted.
TEST_P(DecimalCount, only_empty_and_single_point_intervals_count) {
  const auto& c = GetParam();
  label(min(c.n, key(10, decimals(c.lo, c.lo_in, c.hi, c.hi_in))));
  EXPECT_EQ(ctx.clash(x).has_value(), c.clash);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalCount,
                         ::testing::Values(DecimalCase{"two_in_a_point", 2, "5", true, "5", true, true},
                                           DecimalCase{"one_in_half_open_point", 1, "5", true, "5", false, true},
                                           DecimalCase{"two_in_tiny_interval", 2, "1.0", true, "1.0000001", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Clash, integers_count_exactly) {
  // The integers 1 to 3 are three values, fewer than 5.
  label(min(5, key(10, {DKeyValue::IntRange{{1, 3}}})));
  EXPECT_TRUE(ctx.clash(x));
}

// ≥0 never clashes alone, yet its dep 4 joins dep 5 once ≥4 over the same three-value key clashes.
TEST_F(Clash, at_least_zero_joins_the_groups_deps) {
  const ConceptId k = key(10, {DKeyValue::IntRange{{1, 3}}});
  label(min(0, k), {4});
  EXPECT_FALSE(ctx.clash(x));
  label(min(4, k), {5});
  EXPECT_EQ(ctx.clash(x), DepSet::from_slice(std::vector<std::uint32_t>{4, 5}));
}

TEST_F(Clash, inverse_roles_plain_classes_and_other_fillers_are_ignored) {
  const ConceptId k = key(10, {DKeyValue::IntRange{{1, 3}}});
  label(pool.intern(Min{5, k, Role::inverse_of(RoleId{0})}));
  label(min(5, atom(20)));  // a plain class
  label(min(5, pool.intern(Not{k})));
  EXPECT_FALSE(ctx.clash(x));
}

// [1,3] ∩ {2,7} = {2}: one value satisfies ∃, but ≥2 needs two.
TEST_F(Clash, all_values_of_another_family_bound_an_at_least) {
  label(all(key(10, {DKeyValue::IntRange{{1, 3}}})));
  label(some(key(11, {DKeyValue::IntSet{{2, 7}}})));
  EXPECT_FALSE(ctx.clash(x));  // 2 is both
  label(min(2, key(12, {DKeyValue::IntSet{{2, 7}}})));
  EXPECT_TRUE(ctx.clash(x));  // 7 is not
}

// ∀¬[0,∞) leaves negatives, and [-2,3] holds two of them. ≥3 clashes on {1, 3}; dep 2 plays no
// part.
TEST_F(Clash, negated_all_values_bound_an_at_least) {
  label(all(pool.intern(Not{key(10, {DKeyValue::IntRange{{0, std::nullopt}}})})), {1});
  label(min(2, key(11, {DKeyValue::IntRange{{-2, 3}}})), {2});
  EXPECT_FALSE(ctx.clash(x));  // -2 and -1
  label(min(3, key(12, {DKeyValue::IntRange{{-2, 3}}})), {3});
  EXPECT_EQ(ctx.clash(x), DepSet::from_slice(std::vector<std::uint32_t>{1, 3}));
}

TEST_F(Clash, a_double_value_meets_no_all_values_of_floats) {
  const FloatInterval low{float_bits(0.0), float_bits(1.0), true, true};
  // The FloatRange flag is false for floats and true for doubles; a ∀ over floats admits no
  // double.
  label(all(key(10, {DKeyValue::FloatRange{low, false}})));
  label(some(key(12, {DKeyValue::FloatRange{low, false}})));
  EXPECT_FALSE(ctx.clash(x));
  label(some(key(11, {DKeyValue::FloatRange{low, true}})));
  EXPECT_TRUE(ctx.clash(x));  // a double value is no float value
}

TEST_F(Clash, float_ranges_compare) {
  const FloatInterval low{float_bits(0.0), float_bits(1.0), true, true};
  const FloatInterval high{float_bits(2.0), float_bits(3.0), true, true};
  label(all(key(10, {DKeyValue::FloatRange{low, false}})));
  label(some(key(12, {DKeyValue::FloatRange{high, false}})));
  EXPECT_TRUE(ctx.clash(x));
}

TEST_F(Clash, labels_are_grouped_by_role) {
  // Labels on roles 0 and 1 are never compared.
  label(all(key(10, strings({"a"})), 0));
  label(some(key(11, strings({"b"})), 1));
  EXPECT_FALSE(ctx.clash(x));
}

TEST(DataRestrictions, decimal_intersection_of_touching_intervals_is_empty) {
  // [1,5] ∩ (5,9] has lower bound 5 exclusive and upper inclusive, and no value.
  const DecimalInterval a{dec("1"), dec("5"), true, true}, b{dec("5"), dec("9"), false, true};
  const DecimalInterval i = decimal_interval_intersect(a, b);
  EXPECT_EQ(i.lower, dec("5"));
  EXPECT_FALSE(i.lower_inclusive);
  EXPECT_TRUE(i.upper_inclusive);
  EXPECT_TRUE(decimal_interval_is_empty(i));
}

// [5,5] holds 1 value and [5,5) holds none. An open upper bound or the full int64 range gives no
// count. Lower above upper gives 0.
TEST(DataRestrictions, counts_and_open_bounds) {
  EXPECT_EQ(interval_value_count(DecimalInterval{dec("5"), dec("5"), true, true}), 1u);
  EXPECT_EQ(interval_value_count(DecimalInterval{dec("5"), dec("5"), true, false}), 0u);
  EXPECT_EQ(interval_value_count(DecimalInterval{dec("5"), std::nullopt, true, false}), std::nullopt);
  EXPECT_FALSE(decimal_interval_is_empty(DecimalInterval{dec("5"), std::nullopt, false, false}));
  EXPECT_EQ(interval_value_count(IntInterval{INT64_MIN, INT64_MAX}), std::nullopt);
  EXPECT_EQ(interval_value_count(IntInterval{3, 1}), 0u);
}

TEST(DataRestrictions, float_total_order_and_decimal_sign_order) {
  EXPECT_TRUE(float_bits_order(float_bits(-1.0), float_bits(-0.5)) < 0);
  EXPECT_TRUE(float_bits_order(float_bits(-1e-300), float_bits(0.0)) < 0);
  EXPECT_TRUE(cmp_decimal(dec("-10"), dec("-2")) < 0);
  EXPECT_TRUE(cmp_decimal(dec("-0.5"), dec("0")) < 0);
}

TEST(DataRestrictions, containment) {
  // inner shares outer's excluded upper bound; reaching includes it and so falls outside. An
  // unbounded lower end is never within. An empty interval is within anything, even [0,0].
  const DateTimeInterval outer{DateTimeValue{2000, 1, 1, 0, 0, 0}, DateTimeValue{2001, 1, 1, 0, 0, 0}, true, false};
  const DateTimeInterval inner{DateTimeValue{2000, 6, 1, 0, 0, 0}, DateTimeValue{2001, 1, 1, 0, 0, 0}, true, false};
  const DateTimeInterval reaching{DateTimeValue{2000, 6, 1, 0, 0, 0}, DateTimeValue{2001, 1, 1, 0, 0, 0}, true, true};
  EXPECT_TRUE(date_time_interval_within(inner, outer));
  EXPECT_FALSE(date_time_interval_within(reaching, outer));
  EXPECT_FALSE(decimal_interval_within(DecimalInterval{std::nullopt, dec("1"), false, true},
                                       DecimalInterval{dec("0"), dec("2"), true, true}));
  EXPECT_TRUE(decimal_interval_within(DecimalInterval{dec("3"), dec("1"), true, true},
                                      DecimalInterval{dec("0"), dec("0"), true, true}));  // empty
}


// One value of any kind, needed before its value node is made: the bounds on
// the role must leave room for it at the node itself.
struct OneValueCase {
  const char* name;
  std::uint32_t needed;        // n of ≥n R.⊤
  std::uint32_t needed_role;   // R of ≥n R.⊤
  bool second_negated;         // ∀R.¬K2 rather than ∀R.K2
  std::vector<std::string> k2; // K1 is {"a"}
  bool clash;
};

class OneValueRoom : public Clash, public ::testing::WithParamInterface<OneValueCase> {};

// Dependencies: ∀{a} is 1, the second ∀ is 2 and ≥n R.⊤ is 3. A clash reports all three.
TEST_P(OneValueRoom, all_values_bounds_leave_room_for_one_value) {
  const auto& c = GetParam();
  label(all(key(10, strings({"a"}))), {1});
  const ConceptId k2 = key(11, strings(c.k2));
  label(all(c.second_negated ? pool.intern(Not{k2}) : k2), {2});
  label(pool.intern(Min{c.needed, pool.intern(Top{}), Role::named(RoleId{c.needed_role})}), {3});
  const auto d = ctx.clash(x);
  ASSERT_EQ(d.has_value(), c.clash);
  if (c.clash) {
    EXPECT_EQ(*d, DepSet::from_slice(std::vector<std::uint32_t>{1, 2, 3}));
  }
}

// {a} ∩ {b} and {a} ∖ {a} are empty, so they clash. {a} ∩ {a, b} and {a} ∖ {b} leave a. n = 0, or
// a need on role 1, asks nothing of role 0. Two values cannot fit in {a}.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneValueRoom,
    ::testing::Values(OneValueCase{"disjoint_bounds", 1, 0, false, {"b"}, true},
                      OneValueCase{"bound_and_its_complement", 1, 0, true, {"a"}, true},
                      OneValueCase{"overlapping_bounds", 1, 0, false, {"a", "b"}, false},
                      OneValueCase{"complement_of_another_value", 1, 0, true, {"b"}, false},
                      OneValueCase{"no_value_needed", 0, 0, false, {"b"}, false},
                      OneValueCase{"value_needed_on_another_role", 1, 1, false, {"b"}, false},
                      OneValueCase{"two_values_in_one", 2, 0, false, {"a", "b"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::completion
