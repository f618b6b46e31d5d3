#include "core/data/key_witness.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/data/float_values.h"
#include "core/data/interval_ops.h"
#include "core/data/key_values.h"

namespace kelmon {
namespace {

using Keys = std::span<const DKeyValue* const>;

// True: the value fits; false: some key rules it out; none: cannot tell.
std::optional<bool> fits(Keys inside, Keys outside, const KeyValue& v) {
  bool unsure = false;
  for (const DKeyValue* k : inside) {
    const auto h = key_holds(*k, v);
    if (h == std::optional<bool>(false)) return false;
    unsure = unsure || !h;
  }
  for (const DKeyValue* k : outside) {
    const auto h = key_holds(*k, v);
    if (h == std::optional<bool>(true)) return false;
    unsure = unsure || !h;
  }
  if (unsure) return std::nullopt;
  return true;
}

KeyWitness search(Keys inside, Keys outside, const std::vector<KeyValue>& candidates) {
  bool unsure = false;
  for (const KeyValue& v : candidates) {
    const auto f = fits(inside, outside, v);
    if (f == std::optional<bool>(true)) return KeyWitness::Found;
    unsure = unsure || !f;
  }
  return unsure ? KeyWitness::Unknown : KeyWitness::None;
}

// Integer candidates: each bound with its neighbours. Incomplete once a bound
// sits at a 64-bit end (past it lie integers no candidate can name) or a
// decimal bound lies beyond the 64-bit integers.
struct IntCandidates {
  std::vector<KeyValue> values;
  bool complete = true;

  void add(std::optional<std::int64_t> b) {
    if (!b) return;
    values.emplace_back(*b);
    if (*b == INT64_MIN || *b == INT64_MAX) complete = false;
    if (*b > INT64_MIN) values.emplace_back(*b - 1);
    if (*b < INT64_MAX) values.emplace_back(*b + 1);
  }
  // The integers next to a decimal: its integer part and one either side.
  void add_near(const DecimalValue& d) {
    DecimalValue whole = d;
    whole.frac_digits.clear();
    if (whole.int_digits.empty()) whole.negative = false;
    const auto t = decimal_to_i64(whole);
    if (!t) complete = false;
    add(t);
  }
  void add_key(const DKeyValue& key) {
    using K = DKeyValue;
    if (const auto* r = std::get_if<K::IntRange>(&key.kind)) {
      add(r->interval.lower), add(r->interval.upper);
    } else if (const auto* s = std::get_if<K::IntSet>(&key.kind)) {
      for (std::int64_t v : s->values) add(v);
    } else if (const auto* r = std::get_if<K::DecimalRange>(&key.kind)) {
      if (r->interval.lower) add_near(*r->interval.lower);
      if (r->interval.upper) add_near(*r->interval.upper);
    } else if (const auto* s = std::get_if<K::DecimalSet>(&key.kind)) {
      for (const DecimalValue& v : s->values) add_near(v);
    }
  }
};

template <class T>
bool all_are(Keys keys) {
  return std::all_of(keys.begin(), keys.end(), [](const DKeyValue* k) { return std::holds_alternative<T>(k->kind); });
}

// The meet of the inside keys' intervals, read from each key by `read`.
template <class Read>
auto meet_of(Keys inside, const Read& read) {
  auto m = read(*inside.front());
  for (const DKeyValue* k : inside.subspan(1)) m = interval_intersect(m, read(*k));
  return m;
}

// The value is an integer. The fitting integers, when any, form runs; each
// run starts or ends next to a bound of some key (or is every integer and
// holds 0), so those neighbours are the only candidates to try. `found`, when
// given, receives the first fitting candidate.
KeyWitness int_witness(Keys inside, Keys outside, std::int64_t* found) {
  IntCandidates c;
  c.add(0);
  for (const DKeyValue* k : inside) c.add_key(*k);
  for (const DKeyValue* k : outside) c.add_key(*k);
  bool unsure = false;
  for (const KeyValue& v : c.values) {
    const auto f = fits(inside, outside, v);
    if (f == std::optional<bool>(true)) {
      if (found) *found = std::get<std::int64_t>(v);
      return KeyWitness::Found;
    }
    unsure = unsure || !f;
  }
  return unsure || !c.complete ? KeyWitness::Unknown : KeyWitness::None;
}

bool holds_int(Keys inside) {
  return std::any_of(inside.begin(), inside.end(), [](const DKeyValue* k) {
    return std::holds_alternative<DKeyValue::IntRange>(k->kind) || std::holds_alternative<DKeyValue::IntSet>(k->kind);
  });
}

// A closed interval of one float format as its two ends, none when it holds
// no value. A NaN end is left out: only bounded meets come here.
std::optional<std::pair<std::uint64_t, std::uint64_t>> closed_ends(const FloatInterval& i, bool is_double) {
  if (!i.lower || !i.upper || is_nan_bits(*i.lower) || is_nan_bits(*i.upper)) return std::nullopt;
  const auto lo = i.lower_inclusive ? i.lower : next_float_value(*i.lower, is_double, true);
  const auto hi = i.upper_inclusive ? i.upper : next_float_value(*i.upper, is_double, false);
  if (!lo || !hi || float_value_order(*lo, *hi) > 0) return std::nullopt;
  return std::pair{*lo, *hi};
}

// How many values lie in every inside key and outside every outside key, when
// the inside keys are ranges of one float format that meet in a bounded
// interval (finitely many values, however many): the meet less the union of
// what the outside keys of that format take from it. None otherwise.
std::optional<std::uint64_t> float_count(Keys inside, Keys outside) {
  using K = DKeyValue;
  if (!all_are<K::FloatRange>(inside)) return std::nullopt;
  const bool is_double = std::get<K::FloatRange>(inside.front()->kind).is_double;
  for (const DKeyValue* k : inside)
    if (std::get<K::FloatRange>(k->kind).is_double != is_double) return std::nullopt;
  const FloatInterval m = meet_of(inside, [](const K& k) { return std::get<K::FloatRange>(k.kind).interval; });
  if (!m.lower || !m.upper) return std::nullopt;
  const auto ends = closed_ends(m, is_double);
  if (!ends) return 0;
  const FloatInterval meet{ends->first, ends->second, true, true};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> taken;
  for (const DKeyValue* k : outside) {
    if (const auto* r = std::get_if<K::FloatRange>(&k->kind); r != nullptr && r->is_double == is_double) {
      if (auto e = closed_ends(interval_intersect(meet, r->interval), is_double)) taken.push_back(*e);
    } else if (const auto* s = std::get_if<K::FloatSet>(&k->kind); s != nullptr && s->is_double == is_double) {
      for (FloatValue v : s->values)
        if (float_value_order(v.bits, ends->first) >= 0 && float_value_order(v.bits, ends->second) <= 0)
          taken.emplace_back(v.bits, v.bits);
    }
  }
  std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return float_value_order(a.first, b.first) < 0; });
  std::uint64_t left = float_interval_count(meet, is_double);
  // Pieces that overlap or touch are merged, so that no value is taken twice.
  for (std::size_t i = 0; i < taken.size();) {
    auto [lo, hi] = taken[i];
    for (++i; i < taken.size(); ++i) {
      const auto after = next_float_value(hi, is_double, true);
      if (after && float_value_order(taken[i].first, *after) > 0) break;
      if (float_value_order(taken[i].second, hi) > 0) hi = taken[i].second;
    }
    left -= float_interval_count(FloatInterval{lo, hi, true, true}, is_double);
  }
  return left;
}

// Beyond this many values an at-least is not counted one by one.
constexpr std::uint32_t kMaxCountedValues = 4096;

// Of a finite key's values: how many surely fit inside and outside, and
// whether any could not be told.
struct FiniteCount {
  std::uint32_t fitting = 0;
  bool unsure = false;
};

std::optional<FiniteCount> count_finite(const DKeyValue& k, Keys inside, Keys outside) {
  const auto values = finite_key_values(k);
  if (!values) return std::nullopt;
  FiniteCount c;
  for (const KeyValue& v : *values) {
    const auto f = fits(inside, outside, v);
    if (f == std::optional<bool>(true)) ++c.fitting;
    c.unsure = c.unsure || !f;
  }
  return c;
}

// Found when `count` distinct integers fit; else what the failing search said.
// Each witness found is ruled out of the next search.
KeyWitness distinct_int_witnesses(Keys inside, Keys outside, std::uint32_t count) {
  DKeyValue taken{DKeyValue::IntSet{}};
  std::vector<const DKeyValue*> out(outside.begin(), outside.end());
  out.push_back(&taken);
  auto& values = std::get<DKeyValue::IntSet>(taken.kind).values;
  for (std::uint32_t n = 0; n < count; ++n) {
    std::int64_t v = 0;
    const KeyWitness w = int_witness(inside, out, &v);
    if (w != KeyWitness::Found) return w;
    values.insert(std::lower_bound(values.begin(), values.end(), v), v);
  }
  return KeyWitness::Found;
}

}  // namespace

bool fewer_key_values(Keys inside, Keys outside, std::uint32_t count) {
  if (count == 0 || inside.empty()) return false;
  for (const DKeyValue* k : inside) {
    const auto c = count_finite(*k, inside, outside);
    if (!c) continue;
    if (c->fitting >= count) return false;
    if (!c->unsure) return true;
  }
  if (const auto n = float_count(inside, outside)) return *n < count;
  const KeyWitness first = key_witness(inside, outside);
  if (first != KeyWitness::Found) return first == KeyWitness::None;
  if (count == 1 || count > kMaxCountedValues) return false;
  const ValueSpace space = value_space(*inside.front());
  if (space != ValueSpace::Exact || !holds_int(inside)) return false;  // dense, or counted elsewhere
  return distinct_int_witnesses(inside, outside, count) == KeyWitness::None;
}

bool enough_key_values(Keys inside, Keys outside, std::uint32_t count) {
  using K = DKeyValue;
  if (count == 0) return true;
  if (count > kMaxCountedValues) return false;
  if (inside.empty()) {
    // Every string, or every integer: infinitely many unless an outside key takes the space.
    static const DKeyValue strings{K::Strings{}};
    static const DKeyValue integers{K::IntRange{}};
    for (const DKeyValue* whole : {&strings, &integers}) {
      const DKeyValue* const one[] = {whole};
      if (enough_key_values(one, outside, count)) return true;
    }
    return false;
  }
  for (const DKeyValue* k : inside) {
    const auto c = count_finite(*k, inside, outside);
    if (!c) continue;
    if (c->fitting >= count) return true;
    if (!c->unsure) return false;
  }
  if (const auto n = float_count(inside, outside)) return *n >= count;
  if (key_witness(inside, outside) != KeyWitness::Found) return false;
  if (count == 1) return true;
  const ValueSpace space = value_space(*inside.front());
  if (space == ValueSpace::Exact && holds_int(inside)) {
    return distinct_int_witnesses(inside, outside, count) == KeyWitness::Found;
  }
  // A decimal range wider than a point, or a whole string space, that still
  // holds a value once the outside keys are taken out holds infinitely many.
  if (all_are<K::DecimalRange>(inside)) {
    const DecimalInterval m = meet_of(inside, [](const K& k) { return std::get<K::DecimalRange>(k.kind).interval; });
    return !dense_count(m).has_value();
  }
  return std::all_of(inside.begin(), inside.end(), [](const DKeyValue* k) {
    const auto* s = std::get_if<K::Strings>(&k->kind);
    return s != nullptr && !s->set;
  });
}

KeyWitness key_witness(Keys inside, Keys outside) {
  using K = DKeyValue;
  if (inside.empty()) return KeyWitness::Unknown;
  const ValueSpace space = value_space(*inside.front());
  for (const DKeyValue* k : inside)
    if (value_space(*k) != space) return KeyWitness::None;  // a value lies in one space
  // A set, or a range of few values: try each.
  for (const DKeyValue* k : inside) {
    if (auto values = finite_key_values(*k)) {
      const KeyWitness w = search(inside, outside, *values);
      if (w != KeyWitness::Unknown) return w;
    }
  }
  const bool any_int = holds_int(inside);
  if (space == ValueSpace::Exact && any_int) return int_witness(inside, outside, nullptr);
  if (all_are<K::DecimalRange>(inside)) {
    // Outside decimal ranges that leave the meet untouched or cover it are decided here.
    const DecimalInterval m = meet_of(inside, [](const K& k) { return std::get<K::DecimalRange>(k.kind).interval; });
    if (interval_empty(m)) return KeyWitness::None;
    if (dense_count(m) == std::optional<std::uint64_t>(1)) return search(inside, outside, {exact_key_value(*m.lower)});
    bool unsure = false;
    for (const DKeyValue* k : outside) {
      const auto* r = std::get_if<K::DecimalRange>(&k->kind);
      if (r == nullptr) continue;  // other spaces, integers or finitely many decimals: a dense range keeps values
      if (interval_within(m, r->interval)) return KeyWitness::None;
      if (!interval_empty(interval_intersect(m, r->interval))) unsure = true;
    }
    return unsure ? KeyWitness::Unknown : KeyWitness::Found;
  }
  if (all_are<K::Strings>(inside)) {
    // Every key is the whole space (sets were searched above), which is infinite.
    for (const DKeyValue* k : outside) {
      const auto* s = std::get_if<K::Strings>(&k->kind);
      if (s != nullptr && !s->set && value_space(*k) == space) return KeyWitness::None;
    }
    return KeyWitness::Found;
  }
  auto discrete = [&](auto read) {
    const auto m = meet_of(inside, read);
    if (interval_empty(m)) return KeyWitness::None;
    const bool same_space_outside = std::any_of(outside.begin(), outside.end(),
                                                [&](const DKeyValue* k) { return value_space(*k) == space; });
    // Only without outside keys of its space; a range open at both ends may hold no value.
    if (same_space_outside) return KeyWitness::Unknown;
    const bool has_value = !m.lower || !m.upper || m.lower_inclusive || m.upper_inclusive;
    return has_value ? KeyWitness::Found : KeyWitness::Unknown;
  };
  if (const auto n = float_count(inside, outside)) return *n > 0 ? KeyWitness::Found : KeyWitness::None;
  if (all_are<K::FloatRange>(inside))
    return discrete([](const K& k) { return std::get<K::FloatRange>(k.kind).interval; });
  if (all_are<K::DateRange>(inside)) return discrete([](const K& k) { return std::get<K::DateRange>(k.kind).interval; });
  if (all_are<K::DateTimeRange>(inside))
    return discrete([](const K& k) { return std::get<K::DateTimeRange>(k.kind).interval; });
  return KeyWitness::Unknown;
}

}  // namespace kelmon
