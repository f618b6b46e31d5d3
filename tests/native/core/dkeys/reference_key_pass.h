// The key pass written out as plain nested loops over all pairs, in the loop
// order that defines it, interning each Atomic concept when its first axiom is
// emitted. The pass itself finds its pairs by sorted sweeps; the random
// comparison test checks that both give the same axioms and concept ids.
#pragma once

#include <map>
#include <optional>

#include "common/switches.h"
#include "core/data/internal/utf8.h"
#include "core/dkeys/dkey_pass.h"
#include "core/dkeys/key_bucket_context.h"
#include "core/dkeys/key_lists.h"
#include "core/dkeys/same_space.h"

namespace kelmon::testing::reference {

// Float bounds: the IEEE total order (negatives reversed by magnitude, then -0, +0, positives).
inline std::partial_ordering cmp(std::uint64_t a, std::uint64_t b) {
  // The sign bit decides first, so any negative pattern orders below any non-negative one, and -0
  // (sign bit alone) falls below +0 (all zero). Two negatives compare reversed because a larger
  // magnitude has a larger pattern: -2.0 has the larger bits of -2.0 and -1.0, so it comes out
  // less.
  const bool na = (a >> 63) != 0, nb = (b >> 63) != 0;
  if (na != nb) return na ? std::partial_ordering::less : std::partial_ordering::greater;
  return na ? (b <=> a) : (a <=> b);
}
// These overloads let within, below and inside stay generic over every range kind; decimals go
// through cmp_decimal.
inline std::partial_ordering cmp(const DecimalValue& a, const DecimalValue& b) { return cmp_decimal(a, b); }
inline std::partial_ordering cmp(const DateValue& a, const DateValue& b) { return a <=> b; }
inline std::partial_ordering cmp(const DateTimeValue& a, const DateTimeValue& b) { return a <=> b; }

// True when every value of i lies in j. A side j leaves open passes, a side j bounds fails if i
// leaves it open, and equal bounds pass unless j excludes what i includes: i = [1,5], j = (1,5]
// fails at the lower end.
template <class I>
bool within(const I& i, const I& j) {
  bool lower = true, upper = true;
  if (j.lower) {
    if (!i.lower) lower = false;
    else {
      auto c = cmp(*i.lower, *j.lower);
      lower = c > 0 || (c == 0 && (j.lower_inclusive || !i.lower_inclusive));
    }
  }
  if (j.upper) {
    if (!i.upper) upper = false;
    else {
      auto c = cmp(*i.upper, *j.upper);
      upper = c < 0 || (c == 0 && (j.upper_inclusive || !i.upper_inclusive));
    }
  }
  return lower && upper;
}

// True when all of x lies under all of y, which needs x's upper and y's lower. Equal bounds count
// as below unless both include the point: [0,2] against [2,3] share 2 and give false, [0,2)
// against [2,3] gives true.
template <class I>
bool below(const I& x, const I& y) {
  if (!x.upper || !y.lower) return false;
  auto c = cmp(*x.upper, *y.lower);
  return c < 0 || (c == 0 && !(x.upper_inclusive && y.lower_inclusive));
}

// Each non-empty interval of a must fit inside one interval of b on its own: a = [1,4] against b =
// {[1,2],[3,4]} gives false. Inverted intervals are skipped, so an a with only inverted intervals
// is within anything.
inline bool int_within(const std::vector<IntInterval>& a, const std::vector<IntInterval>& b) {
  for (const auto& i : a) {
    if (i.lower && i.upper && *i.lower > *i.upper) continue;
    bool found = false;
    for (const auto& j : b)
      if ((!j.lower || (i.lower && *i.lower >= *j.lower)) && (!j.upper || (i.upper && *i.upper <= *j.upper))) found = true;
    if (!found) return false;
  }
  return true;
}
// Returns false at the first overlapping pair; a missing bound counts as reaching the other
// interval on that side. [1,3] and [3,5] meet at 3, so they are not disjoint; an empty a is
// disjoint from anything.
inline bool int_disjoint(const std::vector<IntInterval>& a, const std::vector<IntInterval>& b) {
  for (const auto& x : a)
    for (const auto& y : b)
      if ((!y.lower || !x.upper || *x.upper >= *y.lower) && (!y.upper || !x.lower || *y.upper >= *x.lower)) return false;
  return true;
}
// A larger a is rejected by size before any lookup; otherwise each value of a is searched for
// linearly in b.
template <class T>
bool subset(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() > b.size()) return false;
  for (const auto& v : a)
    if (std::find(b.begin(), b.end(), v) == b.end()) return false;
  return true;
}
// True at the first common value; an empty a shares nothing.
template <class T>
bool share(const std::vector<T>& a, const std::vector<T>& b) {
  for (const auto& v : a)
    if (std::find(b.begin(), b.end(), v) != b.end()) return true;
  return false;
}

// Appends axioms to the borrowed ontology and interns concepts as it goes, so the order in which
// methods are called fixes the concept ids.
struct Pass {
  InternalOntology& o;

  // a is interned before b, so the subclass side takes the lower id when both are new.
  void emit_sub(ClassId a, ClassId b) {
    ConceptId x = o.concepts.intern(Atomic{a});
    ConceptId y = o.concepts.intern(Atomic{b});
    o.axioms.push_back(SubClassOf{x, y});
  }

  void emit_disjoint(ClassId a, ClassId b) {
    ConceptId x = o.concepts.intern(Atomic{a});
    ConceptId y = o.concepts.intern(Atomic{b});
    o.axioms.push_back(DisjointClasses{{x, y}});
  }

  // Tests every ordered pair with i != j, outer index first, so two keys with equal values give
  // one axiom in each direction.
  template <class V, class Test>
  void pairs_sub(const KeyList<V>& keys, Test test) {
    for (std::size_t i = 0; i < keys.size(); ++i)
      for (std::size_t j = 0; j < keys.size(); ++j)
        if (i != j && test(keys[i].value, keys[j].value)) emit_sub(keys[i].cls, keys[j].cls);
  }

  // The kinds are walked in a fixed order, which decides which classes are interned first.
  void subsumption(const KeyLists& k) {
    pairs_sub(k.ints, int_within);
    auto iv = [](const auto& a, const auto& b) { return within(a, b); };
    pairs_sub(k.floats, iv);
    pairs_sub(k.doubles, iv);
    pairs_sub(k.decimals, iv);
    pairs_sub(k.dates, iv);
    pairs_sub(k.date_times, iv);
    // A key with no set admits any string, so everything fits under it, while it fits only under
    // another key with no set.
    auto str_within = [](const ValueRange::Strings& a, const ValueRange::Strings& b) {
      if (!b.set) return true;
      if (!a.set) return false;
      return subset(*a.set, *b.set);
    };
    // Keys with a set are grouped by set size in an ordered map; keys without one go to alls.
    // Every keyed set is emitted under every key in alls, then pairs are tested only from a
    // smaller size to a strictly larger one, in ascending size.
    if (switch_flag(SwitchId::DkeyStrSizeIndex)) {
      std::map<std::size_t, std::vector<std::size_t>> by_size;
      std::vector<std::size_t> alls;
      for (std::size_t i = 0; i < k.strings.size(); ++i) {
        // An empty set lands in the size-zero group.
        if (k.strings[i].value.set) by_size[k.strings[i].value.set->size()].push_back(i);
        else alls.push_back(i);
      }
      for (auto& [s, list] : by_size)
        for (auto i : list)
          for (auto a : alls) emit_sub(k.strings[i].cls, k.strings[a].cls);
      for (auto s = by_size.begin(); s != by_size.end(); ++s)
        for (auto t = std::next(s); t != by_size.end(); ++t)
          for (auto i : s->second)
            for (auto j : t->second)
              if (subset(*k.strings[i].value.set, *k.strings[j].value.set)) emit_sub(k.strings[i].cls, k.strings[j].cls);
    } else {
      pairs_sub(k.strings, str_within);
    }
    pairs_sub(k.langs, lang_values_subset);
    auto sets = [](const auto& a, const auto& b) { return subset(a, b); };
    pairs_sub(k.int_sets, sets);
    pairs_sub(k.float_sets, sets);
    pairs_sub(k.double_sets, sets);
    pairs_sub(k.decimal_sets, sets);
    pairs_sub(k.date_sets, sets);
    pairs_sub(k.date_time_sets, sets);
  }

  // False when class k has no entry in t, or its list does not name root r.
  static bool holds(const tsl::robin_map<ClassId, std::vector<GroupRoot>>& t, ClassId k, GroupRoot r) {
    auto it = t.find(k);
    return it != t.end() && std::find(it->second.begin(), it->second.end(), r) != it->second.end();
  }

  // Without a context every unordered pair is tested once, lower list index first. With one, keys
  // split into direct keys, grouped keys filed under each of their group roots, and keys in
  // neither table, which take no part at all.
  template <class V, class Disjoint>
  void bucket(const KeyList<V>& keys, const std::optional<KeyBucketContext>& ctx, Disjoint disjoint) {
    if (!ctx) {
      for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
          if (disjoint(keys[i].value, keys[j].value)) emit_disjoint(keys[i].cls, keys[j].cls);
      return;
    }
    std::vector<std::size_t> direct, grouped;
    std::map<GroupRoot, std::vector<std::size_t>> buckets;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // A direct key is not put into any bucket even if it also has groups.
      if (ctx->direct_keys.contains(keys[i].cls)) {
        direct.push_back(i);
        continue;
      }
      auto it = ctx->key_groups.find(keys[i].cls);
      if (it == ctx->key_groups.end()) continue;
      grouped.push_back(i);
      // A key with several roots sits in several buckets, so one pair can come up more than once;
      // the pairs set below catches the repeats.
      for (auto r : it->second) buckets[r].push_back(i);
    }
    // Pairs are keyed by the smaller and larger class id, so (i, j) and (j, i) count as one.
    std::set<std::pair<std::uint32_t, std::uint32_t>> pairs, skipped;
    const bool emit_order = switch_flag(SwitchId::DkeyEmitOrder);
    const bool collapse = switch_flag(SwitchId::DkeyCollapseSplit);
    const bool group_skip = switch_flag(SwitchId::DkeyGroupSkip);
    // Splitting buckets needs all three switches at once.
    const bool split = group_skip && collapse && emit_order;
    // Without emit_order a pair is recorded before the collapse check, so a collapsed pair is
    // never retried in a later bucket; with it a pair is recorded only when emitted, so a pair
    // collapsed in one bucket can still be emitted from another bucket or the direct loop.
    auto decide = [&](std::size_t i, std::size_t j, bool in_bucket, GroupRoot root) {
      if (!disjoint(keys[i].value, keys[j].value)) return;
      auto p = std::minmax(keys[i].cls.v, keys[j].cls.v);
      if (!emit_order) {
        if (!pairs.insert(p).second) return;
      } else if (pairs.contains(p)) {
        return;
      }
      // A pair is collapsible only inside a bucket whose root is not an all-pairs group and where
      // neither key is universal for that root; calls from the direct loop pass false, so the root
      // they pass is never read.
      const bool collapsible = in_bucket && !ctx->all_pairs_groups.contains(root) &&
                               !holds(ctx->universal_groups, keys[i].cls, root) &&
                               !holds(ctx->universal_groups, keys[j].cls, root);
      if (collapse && collapsible) return;
      if (emit_order) pairs.insert(p);
      emit_disjoint(keys[i].cls, keys[j].cls);
    };
    for (auto& [root, m] : buckets) {
      // In a bucket with non-universal members, only universal-universal and universal-rest pairs
      // are tried. Rest-rest pairs would be collapsible there, and collapse is on whenever split
      // is, so trying them would emit nothing.
      if (split && !ctx->all_pairs_groups.contains(root)) {
        std::vector<std::size_t> u, r;
        for (auto x : m) (holds(ctx->universal_groups, keys[x].cls, root) ? u : r).push_back(x);
        // When every member is universal the bucket falls through to the full pair loop.
        if (!r.empty()) {
          for (std::size_t a = 0; a < u.size(); ++a) {
            for (std::size_t b = a + 1; b < u.size(); ++b) decide(u[a], u[b], true, root);
            for (auto y : r) decide(u[a], y, true, root);
          }
          continue;
        }
      }
      for (std::size_t a = 0; a < m.size(); ++a)
        for (std::size_t b = a + 1; b < m.size(); ++b) decide(m[a], m[b], true, root);
    }
    // Direct keys are paired with each other and with every grouped key regardless of bucket, but
    // never with keys found in neither table.
    for (std::size_t a = 0; a < direct.size(); ++a) {
      for (std::size_t b = a + 1; b < direct.size(); ++b) decide(direct[a], direct[b], false, 0);
      for (auto g : grouped) decide(direct[a], g, false, 0);
    }
  }

  // Three outcomes: a direct key sets free and returns an empty list, a grouped key returns its
  // roots, and any other key returns nullopt. free is reset first so a caller's stale value never
  // leaks through.
  static std::optional<std::vector<GroupRoot>> partner(const KeyBucketContext& c, ClassId k, bool& free) {
    free = false;
    if (c.direct_keys.contains(k)) {
      free = true;
      return std::vector<GroupRoot>{};
    }
    auto it = c.key_groups.find(k);
    if (it == c.key_groups.end()) return std::nullopt;
    return it->second;
  }
  // Both classes must be known; a direct key admits any known partner, otherwise they need a
  // common root: roots {3,7} and {7} admit the pair.
  static bool admitted(const KeyBucketContext& c, ClassId a, ClassId b) {
    bool free_a = false, free_b = false;
    auto ga = partner(c, a, free_a);
    if (!ga) return false;
    auto gb = partner(c, b, free_b);
    if (!gb) return false;
    if (free_a || free_b) return true;
    for (auto r : *ga)
      if (std::find(gb->begin(), gb->end(), r) != gb->end()) return true;
    return false;
  }

  // Every pair from first against second, first's class interned first; with a context only
  // admitted pairs are tested, and nothing is deduplicated.
  template <class A, class B, class Test>
  void cross(const KeyList<A>& first, const KeyList<B>& second, const std::optional<KeyBucketContext>& ctx, Test emit_if) {
    for (const auto& a : first)
      for (const auto& b : second)
        if ((!ctx || admitted(*ctx, a.cls, b.cls)) && emit_if(a.value, b.value)) emit_disjoint(a.cls, b.cls);
  }

  // A side r leaves open always passes; for floats v is the raw bit pattern, so the total order of
  // cmp above applies.
  template <class I, class T>
  static bool inside(const I& r, const T& v) {
    bool lo = !r.lower, hi = !r.upper;
    if (r.lower) {
      auto c = cmp(*r.lower, v);
      lo = c < 0 || (c == 0 && r.lower_inclusive);
    }
    if (r.upper) {
      auto c = cmp(v, *r.upper);
      hi = c < 0 || (c == 0 && r.upper_inclusive);
    }
    return lo && hi;
  }

  // Same-kind buckets come first, then cross-kind pairs under their switch, then one-of buckets
  // and range-against-one-of pairs; this order fixes interning order.
  void disjointness(const KeyLists& k, const std::optional<KeyBucketContext>& ctx) {
    // Two ranges are disjoint when either lies wholly below the other.
    auto iv = [](const auto& a, const auto& b) { return below(a, b) || below(b, a); };
    bucket(k.ints, ctx, int_disjoint);
    bucket(k.floats, ctx, iv);
    bucket(k.doubles, ctx, iv);
    bucket(k.decimals, ctx, iv);
    bucket(k.dates, ctx, iv);
    bucket(k.date_times, ctx, iv);
    // A key with no set overlaps everything, so only two keys with sets and no common string are
    // disjoint.
    bucket(k.strings, ctx, [](const auto& a, const auto& b) { return a.set && b.set && !share(*a.set, *b.set); });
    bucket(k.langs, ctx, lang_values_disjoint);
    // Keys whose kinds share no value are disjoint whatever their values, so the values are not
    // looked at.
    auto always = [](const auto&, const auto&) { return true; };
    if (switch_flag(SwitchId::DkeyCrossBucketDisjoint)) {
      cross(k.floats, k.doubles, ctx, always);
      cross(k.floats, k.decimals, ctx, always);
      cross(k.floats, k.ints, ctx, always);
      cross(k.doubles, k.decimals, ctx, always);
      cross(k.doubles, k.ints, ctx, always);
      // Value spaces sharing no value: every remaining pair of kinds from two of them.
      auto against_dates_and_strings = [&](const auto& first) {
        cross(first, k.strings, ctx, always);
        cross(first, k.dates, ctx, always);
        cross(first, k.date_sets, ctx, always);
        cross(first, k.date_times, ctx, always);
        cross(first, k.date_time_sets, ctx, always);
      };
      cross(k.floats, k.double_sets, ctx, always);
      cross(k.floats, k.int_sets, ctx, always);
      cross(k.floats, k.decimal_sets, ctx, always);
      against_dates_and_strings(k.floats);
      cross(k.doubles, k.float_sets, ctx, always);
      cross(k.doubles, k.int_sets, ctx, always);
      cross(k.doubles, k.decimal_sets, ctx, always);
      against_dates_and_strings(k.doubles);
      cross(k.decimals, k.float_sets, ctx, always);
      cross(k.decimals, k.double_sets, ctx, always);
      against_dates_and_strings(k.decimals);
      cross(k.ints, k.float_sets, ctx, always);
      cross(k.ints, k.double_sets, ctx, always);
      against_dates_and_strings(k.ints);
      cross(k.float_sets, k.double_sets, ctx, always);
      cross(k.float_sets, k.int_sets, ctx, always);
      cross(k.float_sets, k.decimal_sets, ctx, always);
      against_dates_and_strings(k.float_sets);
      cross(k.double_sets, k.int_sets, ctx, always);
      cross(k.double_sets, k.decimal_sets, ctx, always);
      against_dates_and_strings(k.double_sets);
      against_dates_and_strings(k.int_sets);
      against_dates_and_strings(k.decimal_sets);
      cross(k.strings, k.dates, ctx, always);
      cross(k.strings, k.date_sets, ctx, always);
      cross(k.strings, k.date_times, ctx, always);
      cross(k.strings, k.date_time_sets, ctx, always);
      cross(k.dates, k.date_times, ctx, always);
      cross(k.dates, k.date_time_sets, ctx, always);
      cross(k.date_sets, k.date_times, ctx, always);
      cross(k.date_sets, k.date_time_sets, ctx, always);
      // Language-tagged strings share no value with any other space.
      cross(k.floats, k.langs, ctx, always);
      cross(k.doubles, k.langs, ctx, always);
      cross(k.decimals, k.langs, ctx, always);
      cross(k.ints, k.langs, ctx, always);
      cross(k.float_sets, k.langs, ctx, always);
      cross(k.double_sets, k.langs, ctx, always);
      cross(k.int_sets, k.langs, ctx, always);
      cross(k.decimal_sets, k.langs, ctx, always);
      cross(k.strings, k.langs, ctx, always);
      cross(k.dates, k.langs, ctx, always);
      cross(k.date_sets, k.langs, ctx, always);
      cross(k.date_times, k.langs, ctx, always);
      cross(k.date_time_sets, k.langs, ctx, always);
    }
    // Two one-ofs are disjoint when they share no value; two empty ones count as disjoint.
    auto sets = [](const auto& a, const auto& b) { return !share(a, b); };
    bucket(k.int_sets, ctx, sets);
    bucket(k.float_sets, ctx, sets);
    bucket(k.double_sets, ctx, sets);
    bucket(k.decimal_sets, ctx, sets);
    bucket(k.date_sets, ctx, sets);
    bucket(k.date_time_sets, ctx, sets);
    // Disjoint when no one-of value falls inside any interval: [1,3] against {4,5} gives true,
    // against {3} gives false.
    cross(k.ints, k.int_sets, ctx, [](const std::vector<IntInterval>& r, const IntValueSet& o) {
      for (auto v : o)
        for (const auto& i : r)
          if ((!i.lower || *i.lower <= v) && (!i.upper || v <= *i.upper)) return false;
      return true;
    });
    // Float one-of values are passed by their bits so they compare in the same order as the
    // interval's bounds.
    auto none_inside_float = [](const FloatInterval& r, const FloatValueSet& o) {
      for (FloatValue v : o)
        if (inside(r, v.bits)) return false;
      return true;
    };
    cross(k.floats, k.float_sets, ctx, none_inside_float);
    cross(k.doubles, k.double_sets, ctx, none_inside_float);
    auto none_inside = [](const auto& r, const auto& o) {
      for (const auto& v : o)
        if (inside(r, v)) return false;
      return true;
    };
    cross(k.decimals, k.decimal_sets, ctx, none_inside);
    cross(k.dates, k.date_sets, ctx, none_inside);
    cross(k.date_times, k.date_time_sets, ctx, none_inside);
  }

  // The decoder gets the one-of seed switch; the bucket context exists only under its switch, and
  // without it disjointness tests all pairs. The four steps always run in this order, which fixes
  // the interning order.
  void run() {
    const KeyLists keys = decode_key_lists(o.vocabulary.classes, switch_flag(SwitchId::DkeyOneofSeed));
    std::optional<KeyBucketContext> ctx;
    if (switch_flag(SwitchId::BoundedDkeyDisjoint))
      ctx = build_key_bucket_context(o, key_class_flags(o.vocabulary.classes));
    empties(keys);
    subsumption(keys);
    disjointness(keys, ctx);
    same_space(keys, ctx);
  }

  // Keys of different kinds over one value space, every pair in list order:
  // below, above, then disjoint where no earlier step says so.
  template <class A, class B, class Below, class Above, class Apart>
  void relate(const KeyList<A>& first, const KeyList<B>& second, const std::optional<KeyBucketContext>& ctx,
              Below below, Above above, Apart apart) {
    // Each pair can give up to three axioms; only disjointness is filtered through admitted, and
    // above takes its arguments swapped.
    for (const auto& a : first)
      for (const auto& b : second) {
        if (below(a.value, b.value)) emit_sub(a.cls, b.cls);
        if (above(b.value, a.value)) emit_sub(b.cls, a.cls);
        // The value test runs before the admission check.
        if (apart(a.value, b.value) && (!ctx || admitted(*ctx, a.cls, b.cls))) emit_disjoint(a.cls, b.cls);
      }
  }

  // Every kind is mapped to exact values, so one subset test serves both directions; where apart
  // is never, a pair yields subsumption only.
  void same_space(const KeyLists& k, const std::optional<KeyBucketContext>& ctx) {
    auto sub = [](const auto& a, const auto& b) { return exact_subset(exact_values(a), exact_values(b)); };
    auto apart = [](const auto& a, const auto& b) { return exact_disjoint(exact_values(a), exact_values(b)); };
    auto never = [](const auto&, const auto&) { return false; };
    relate(k.ints, k.int_sets, ctx, sub, sub, never);
    relate(k.ints, k.decimals, ctx, sub, sub, apart);
    relate(k.ints, k.decimal_sets, ctx, sub, sub, apart);
    relate(k.int_sets, k.decimals, ctx, sub, sub, apart);
    relate(k.int_sets, k.decimal_sets, ctx, sub, sub, apart);
    relate(k.decimals, k.decimal_sets, ctx, sub, sub, never);
    auto floats = [&](const auto& ranges, const auto& sets, bool is_double) {
      relate(ranges, sets, ctx,
             [&](const FloatInterval& r, const FloatValueSet& s) {
               // An empty range never goes below a one-of; is_double picks which values the range
               // is taken to hold.
               return !is_empty(r) && float_interval_within_set(r, s, is_double);
             },
             [](const FloatValueSet& s, const FloatInterval& r) {
               // An empty range or an empty one-of never gives this axiom.
               return !is_empty(r) && !s.empty() && float_set_within_interval(s, r);
             },
             never);
    };
    floats(k.floats, k.float_sets, false);
    floats(k.doubles, k.double_sets, true);
    relate(k.date_times, k.date_time_sets, ctx,
           [](const DateTimeInterval& r, const DateTimeValueSet& s) {
             return !is_empty(r) && date_time_interval_within_set(r, s);
           },
           [](const DateTimeValueSet& s, const DateTimeInterval& r) {
             return !is_empty(r) && !s.empty() && date_time_set_within_interval(s, r);
           },
           never);
  }

  // Every key without a value, kind by kind.
  void empties(const KeyLists& k) {
    // Empty keys are interned in kind and list order as found; Bottom is interned after all of
    // them.
    std::vector<ConceptId> empty;
    auto each = [&](const auto& keys, auto no_value) {
      for (const auto& key : keys)
        if (no_value(key.value)) empty.push_back(o.concepts.intern(Atomic{key.cls}));
    };
    // Empty only when every interval is inverted, so any open side or proper interval makes a
    // value; a key with no intervals at all counts as empty.
    auto int_empty = [](const std::vector<IntInterval>& v) {
      for (const auto& i : v)
        if (!i.lower || !i.upper || *i.lower <= *i.upper) return false;
      return true;
    };
    // Empty when lower exceeds upper, or they are equal and not both inclusive: [2,2) is empty,
    // [2,2] is not; an open side is never empty.
    auto flagged_empty = [](const auto& i) {
      if (!i.lower || !i.upper) return false;
      const auto c = cmp(*i.lower, *i.upper);
      return c > 0 || (c == 0 && !(i.lower_inclusive && i.upper_inclusive));
    };
    each(k.ints, int_empty);
    each(k.floats, flagged_empty);
    each(k.doubles, flagged_empty);
    each(k.decimals, flagged_empty);
    each(k.dates, flagged_empty);
    each(k.date_times, flagged_empty);
    // Only a key with a set that holds no string is empty; one with no set holds every string.
    each(k.strings, [](const ValueRange::Strings& s) { return s.set && s.set->empty(); });
    // With no empty key, Bottom is not interned and ids stay unshifted.
    if (empty.empty()) return;
    const ConceptId bottom = o.concepts.intern(Bottom{});
    for (ConceptId x : empty) o.axioms.push_back(SubClassOf{x, bottom});
  }
};

}  // namespace kelmon::testing::reference
