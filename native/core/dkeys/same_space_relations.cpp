// Keys of different kinds over one value space: integer and decimal ranges
// and one-ofs share the exact numbers, and a float, double or date-time range
// shares its values with the one-ofs of its datatype. A literal becomes a
// range key of one value and a one-of becomes a set key, so without this step
// "has value 2" and "some value in {2}" would be unrelated classes. Every pair
// gets its subclass axioms by value; disjointness where no earlier step gives
// it, filtered by the bucket context like every disjointness step.
#include "core/dkeys/same_space.h"
#include "core/dkeys/internal/steps.h"

namespace kelmon::dkeys {
namespace {

bool admitted(const std::optional<KeyBucketContext>& context, ClassId a, ClassId b) {
  if (!context) return true;
  const bool direct_a = context->direct_keys.contains(a);
  const bool direct_b = context->direct_keys.contains(b);
  const auto ga = context->key_groups.find(a);
  const auto gb = context->key_groups.find(b);
  if (!direct_a && ga == context->key_groups.end()) return false;
  if (!direct_b && gb == context->key_groups.end()) return false;
  if (direct_a || direct_b) return true;
  for (GroupRoot root : ga->second)
    if (std::find(gb->second.begin(), gb->second.end(), root) != gb->second.end()) return true;
  return false;
}

// For every pair of a key of `first` and one of `second`, in that loop order:
// first below second, second below first, then (when `apart` is given) disjoint.
template <class X, class Y, class Within, class Contains, class Apart>
void relate(KeyAxiomEmitter& out, std::uint64_t step, const std::vector<ClassId>& first, const std::vector<X>& xs,
            const std::vector<ClassId>& second, const std::vector<Y>& ys, const std::optional<KeyBucketContext>& context,
            Within x_in_y, Contains y_in_x, Apart apart) {
  for (std::uint32_t a = 0; a < first.size(); ++a) {
    for (std::uint32_t b = 0; b < second.size(); ++b) {
      if (x_in_y(xs[a], ys[b])) out.subclass(first[a], second[b], {step, a, b, 0});
      if (y_in_x(ys[b], xs[a])) out.subclass(second[b], first[a], {step, a, b, 1});
      if (apart(xs[a], ys[b]) && admitted(context, first[a], second[b])) out.disjoint(first[a], second[b], {step, a, b, 2});
    }
  }
}

template <class Value>
std::vector<ClassId> classes_of(const KeyList<Value>& keys) {
  std::vector<ClassId> out;
  for (const auto& k : keys) out.push_back(k.cls);
  return out;
}

template <class Value>
std::vector<ExactValues> exact_of(const KeyList<Value>& keys) {
  std::vector<ExactValues> out;
  for (const auto& k : keys) out.push_back(exact_values(k.value));
  return out;
}

template <class Value>
std::vector<const Value*> values_of(const KeyList<Value>& keys) {
  std::vector<const Value*> out;
  for (const auto& k : keys) out.push_back(&k.value);
  return out;
}

}  // namespace

void emit_same_space_relations(KeyAxiomEmitter& out, const KeyLists& keys,
                               const std::optional<KeyBucketContext>& context) {
  // Integer ranges, integer one-ofs, decimal ranges, decimal one-ofs.
  const std::vector<ClassId> exact_classes[] = {classes_of(keys.ints), classes_of(keys.int_sets),
                                                classes_of(keys.decimals), classes_of(keys.decimal_sets)};
  const std::vector<ExactValues> exact[] = {exact_of(keys.ints), exact_of(keys.int_sets), exact_of(keys.decimals),
                                            exact_of(keys.decimal_sets)};
  auto subset = [](const ExactValues& a, const ExactValues& b) { return exact_subset(a, b); };
  auto never = [](const auto&, const auto&) { return false; };
  std::uint64_t step = 0;
  for (std::size_t x = 0; x < 4; ++x) {
    for (std::size_t y = x + 1; y < 4; ++y, ++step) {
      // A range and a one-of of one datatype are told disjoint by the range/one-of step.
      const bool told = (x == 0 && y == 1) || (x == 2 && y == 3);
      auto apart = [told](const ExactValues& a, const ExactValues& b) { return !told && exact_disjoint(a, b); };
      relate(out, step, exact_classes[x], exact[x], exact_classes[y], exact[y], context, subset, subset, apart);
    }
  }

  auto float_pair = [&](const auto& ranges, const auto& sets, bool is_double) {
    relate(out, step++, classes_of(ranges), values_of(ranges), classes_of(sets), values_of(sets), context,
           [is_double](const FloatInterval* r, const FloatValueSet* s) {
             return !is_empty(*r) && float_interval_within_set(*r, *s, is_double);
           },
           [](const FloatValueSet* s, const FloatInterval* r) {
             return !is_empty(*r) && !s->empty() && float_set_within_interval(*s, *r);
           },
           never);
  };
  float_pair(keys.floats, keys.float_sets, false);
  float_pair(keys.doubles, keys.double_sets, true);
  relate(out, step++, classes_of(keys.date_times), values_of(keys.date_times), classes_of(keys.date_time_sets),
         values_of(keys.date_time_sets), context,
         [](const DateTimeInterval* r, const DateTimeValueSet* s) {
           return !is_empty(*r) && date_time_interval_within_set(*r, *s);
         },
         [](const DateTimeValueSet* s, const DateTimeInterval* r) {
           return !is_empty(*r) && !s->empty() && date_time_set_within_interval(*s, *r);
         },
         never);
  out.finish_step();
}

}  // namespace kelmon::dkeys
