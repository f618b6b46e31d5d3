// The clash check of one node: Bottom, a concept_id with its negation, and the
// data-value restrictions of each (value family, role) that no values can meet.
#include <algorithm>
#include <array>
#include <cstdint>

#include "common/overload.h"
#include "core/data/float_values.h"
#include "core/data/int_cardinality.h"
#include "core/data/interval_ops.h"
#include "core/data/key_witness.h"
#include "tableau/completion/context.h"
#include "tableau/completion/internal/data_value_clash.h"

namespace kelmon::completion {
namespace {

enum class Gather : std::uint8_t { All, AtLeast, AtMost };

struct GatheredItem {
  Gather kind;
  const DKeyValue* value;  // null: every value of the group's family
  std::uint32_t count;
  std::size_t position = SIZE_MAX;  // of its label; none for absorbed records and ≤n R.⊤
};

struct DataRoleGroup {
  std::uint32_t family_rank;
  RoleId role;
  std::vector<GatheredItem> items;
  DepSet deps;
};

// Visiting rank of a value's family: the variants in order, each double family
// right after its float one and each octet-string or tagged-string family
// after the string one (none of these value spaces share a value).
std::uint32_t family_rank(const DKeyValue& v) {
  const auto index = static_cast<std::uint32_t>(v.kind.index());
  std::uint32_t part = 0;
  if (const auto* r = std::get_if<DKeyValue::FloatRange>(&v.kind)) part = r->is_double ? 1 : 0;
  if (const auto* s = std::get_if<DKeyValue::FloatSet>(&v.kind)) part = s->is_double ? 1 : 0;
  if (const auto* s = std::get_if<DKeyValue::Strings>(&v.kind)) part = static_cast<std::uint32_t>(s->space);
  return index * 4 + part;
}

// The value space of a family rank: integers and decimals share one.
constexpr std::size_t kValueSpaces = 10;
std::uint32_t value_space_of_rank(std::uint32_t rank) {
  switch (rank / 4) {
    case 11: return 6;                             // booleans
    case 1: return rank % 4 == 0 ? 1 : 6 + rank % 4;  // strings, hex and base64 octets, tagged strings
    case 2: case 7: return rank % 4 == 0 ? 2 : 3;  // floats, doubles
    case 4: case 9: return 4;                      // dates
    case 5: case 10: return 5;                     // date-times
    default: return 0;                             // integers and decimals
  }
}

template <class V>
struct CountItem {
  V value;
  std::uint32_t count;
};

// The four checks shared by every family but integer ranges.
template <class V, class Ops>
bool restrictions_clash(const std::optional<V>& all, const std::vector<CountItem<V>>& at_least,
                        const std::vector<CountItem<V>>& at_most, const Ops& ops) {
  const V every = all ? *all : ops.unrestricted();
  std::vector<CountItem<V>> a, b;
  for (const auto& item : at_least) {
    if (item.count != 0) a.push_back({ops.intersect(item.value, every), item.count});
  }
  for (const auto& item : at_most) b.push_back({ops.intersect(item.value, every), item.count});
  if (ops.empty(every)) return !a.empty();
  for (const auto& x : a) {
    const auto n = ops.count(x.value);
    if (n && *n < x.count) return true;
  }
  for (const auto& x : a) {
    for (const auto& y : b) {
      if (ops.within(x.value, y.value) && y.count < x.count) return true;
    }
  }
  for (const auto& y : b) {
    std::vector<const V*> taken;
    std::uint64_t sum = 0;
    for (const auto& x : a) {
      if (!ops.within(x.value, y.value)) continue;
      const bool overlaps = std::any_of(taken.begin(), taken.end(),
                                        [&](const V* t) { return !ops.empty(ops.intersect(x.value, *t)); });
      if (overlaps) continue;
      taken.push_back(&x.value);
      sum += x.count;
      if (sum > y.count) return true;
    }
  }
  return false;
}

template <class I>
struct IntervalOps {
  I unrestricted() const { return I{}; }
  I intersect(const I& a, const I& b) const { return kelmon::interval_intersect(a, b); }
  bool empty(const I& i) const { return kelmon::interval_empty(i); }
  bool within(const I& x, const I& y) const { return kelmon::interval_within(x, y); }
  std::optional<std::uint64_t> count(const I& i) const { return kelmon::dense_count(i); }
};

// Float and double values are discrete: an interval holds finitely many.
struct FloatIntervalOps : IntervalOps<FloatInterval> {
  bool is_double = false;
  std::optional<std::uint64_t> count(const FloatInterval& i) const { return kelmon::float_interval_count(i, is_double); }
};

template <class T>
struct SetOps {
  using S = kelmon::ValueSet<T>;
  S unrestricted() const { return std::nullopt; }
  S intersect(const S& a, const S& b) const { return kelmon::set_intersect(a, b); }
  bool empty(const S& s) const { return kelmon::set_empty(s); }
  bool within(const S& x, const S& y) const { return kelmon::set_within(x, y); }
  std::optional<std::uint64_t> count(const S& s) const { return kelmon::set_count(s); }
};

// Reads one family's payload out of each gathered item and runs the checks.
template <class V, class Read, class Ops>
bool family_clashes(const DataRoleGroup& g, const Read& read, const Ops& ops) {
  std::optional<V> all;
  std::vector<CountItem<V>> at_least, at_most;
  for (const GatheredItem& item : g.items) {
    V v = item.value ? read(*item.value) : ops.unrestricted();
    switch (item.kind) {
      case Gather::All:
        all = all ? ops.intersect(*all, v) : v;
        break;
      case Gather::AtLeast:
        at_least.push_back({std::move(v), item.count});
        break;
      case Gather::AtMost:
        at_most.push_back({std::move(v), item.count});
        break;
    }
  }
  return restrictions_clash(all, at_least, at_most, ops);
}

bool int_ranges_clash(const DataRoleGroup& g) {
  std::optional<IntInterval> all;
  std::vector<IntCountRestriction> at_least, at_most;
  for (const GatheredItem& item : g.items) {
    const IntInterval v = item.value ? std::get<DKeyValue::IntRange>(item.value->kind).interval : IntInterval{};
    switch (item.kind) {
      case Gather::All:
        all = all ? kelmon::interval_intersect(*all, v) : v;
        break;
      case Gather::AtLeast:
        at_least.push_back({v, item.count});
        break;
      case Gather::AtMost:
        at_most.push_back({v, item.count});
        break;
    }
  }
  return int_cardinality_clash(all, at_least, at_most);
}

template <class T>
kelmon::ValueSet<T> present(const std::vector<T>& values) {
  return values;
}

bool group_clashes(const DataRoleGroup& g) {
  using K = DKeyValue;
  switch (g.family_rank / 4) {
    case 0:
      return int_ranges_clash(g);
    case 1:
      return family_clashes<kelmon::ValueSet<std::string>>(
          g, [](const K& v) { return std::get<K::Strings>(v.kind).set; }, SetOps<std::string>{});
    case 2:
      return family_clashes<FloatInterval>(
          g, [](const K& v) { return std::get<K::FloatRange>(v.kind).interval; },
          FloatIntervalOps{{}, g.family_rank % 4 == 1});
    case 3:
      return family_clashes<DecimalInterval>(
          g, [](const K& v) { return std::get<K::DecimalRange>(v.kind).interval; }, IntervalOps<DecimalInterval>{});
    case 4:
      return family_clashes<DateInterval>(
          g, [](const K& v) { return std::get<K::DateRange>(v.kind).interval; }, IntervalOps<DateInterval>{});
    case 5:
      return family_clashes<DateTimeInterval>(
          g, [](const K& v) { return std::get<K::DateTimeRange>(v.kind).interval; },
          IntervalOps<DateTimeInterval>{});
    case 6:
      return family_clashes<kelmon::ValueSet<std::int64_t>>(
          g, [](const K& v) { return present(std::get<K::IntSet>(v.kind).values); }, SetOps<std::int64_t>{});
    case 7:
      return family_clashes<kelmon::ValueSet<FloatValue>>(
          g, [](const K& v) { return present(std::get<K::FloatSet>(v.kind).values); }, SetOps<FloatValue>{});
    case 8:
      return family_clashes<kelmon::ValueSet<DecimalValue>>(
          g, [](const K& v) { return present(std::get<K::DecimalSet>(v.kind).values); }, SetOps<DecimalValue>{});
    case 9:
      return family_clashes<kelmon::ValueSet<DateValue>>(
          g, [](const K& v) { return present(std::get<K::DateSet>(v.kind).values); }, SetOps<DateValue>{});
    case 11:
      return family_clashes<kelmon::ValueSet<std::uint8_t>>(
          g, [](const K& v) { return present(std::get<K::BoolSet>(v.kind).values); }, SetOps<std::uint8_t>{});
    default:
      return family_clashes<kelmon::ValueSet<DateTimeValue>>(
          g, [](const K& v) { return present(std::get<K::DateTimeSet>(v.kind).values); }, SetOps<DateTimeValue>{});
  }
}

struct DataLabel {
  Gather kind;
  ConceptId filler;
  Role role;
  std::uint32_t count;
};

std::optional<DataLabel> data_label(const Concept& c) {
  return std::visit(Overload{
                        [](const Some& s) -> std::optional<DataLabel> { return DataLabel{Gather::AtLeast, s.filler, s.role, 1}; },
                        [](const All& a) -> std::optional<DataLabel> { return DataLabel{Gather::All, a.filler, a.role, 0}; },
                        [](const Min& m) -> std::optional<DataLabel> { return DataLabel{Gather::AtLeast, m.filler, m.role, m.n}; },
                        [](const Max& m) -> std::optional<DataLabel> { return DataLabel{Gather::AtMost, m.filler, m.role, m.n}; },
                        [](const auto&) -> std::optional<DataLabel> { return std::nullopt; },
                    },
                    c);
}

struct ValueBound {
  RoleId role;
  const DKeyValue* key;
  bool negated;  // ∀R.¬K: every value lies outside K
  DepSet deps;
};

// The family checks meet the all-values keys of the at-least's own family only;
// here each at-least meets every all-values key of its role, of any family and
// negated ones too, so ∀R.¬K and ∀R.K' of another family bound its values.
std::optional<DepSet> bounded_at_least_clash(const std::vector<DataRoleGroup>& groups,
                                             const std::vector<ValueBound>& bounds,
                                             const std::vector<DepSet>& label_deps) {
  if (bounds.empty()) return std::nullopt;
  std::vector<const DKeyValue*> inside, outside;
  for (const DataRoleGroup& g : groups) {
    bool beyond_family = false;
    for (const ValueBound& b : bounds)
      if (b.role == g.role && (b.negated || family_rank(*b.key) != g.family_rank)) beyond_family = true;
    if (!beyond_family) continue;
    for (const GatheredItem& item : g.items) {
      if (item.kind != Gather::AtLeast || item.count == 0 || item.position == SIZE_MAX) continue;
      inside.assign(1, item.value);
      outside.clear();
      DepSet deps = label_deps[item.position];
      for (const ValueBound& b : bounds) {
        if (b.role != g.role) continue;
        (b.negated ? outside : inside).push_back(b.key);
        deps.join(b.deps);
      }
      if (fewer_key_values(inside, outside, item.count)) return deps;
    }
  }
  return std::nullopt;
}

// The family checks count an at-most's values against the at-least of its own
// family only; here an at-most over a key meets the at-least of every family of
// its role whose values all lie in that key (integers within decimals). At-least
// values of pairwise disjoint keys are distinct, so their counts add up.
std::optional<DepSet> cross_family_at_most_clash(const std::vector<DataRoleGroup>& groups,
                                                 const std::vector<DepSet>& label_deps) {
  for (const DataRoleGroup& host : groups) {
    for (const GatheredItem& most : host.items) {
      if (most.kind != Gather::AtMost || most.value == nullptr || most.position == SIZE_MAX) continue;
      const DKeyValue* const most_key[] = {most.value};
      std::vector<const GatheredItem*> taken;
      std::uint64_t sum = 0;
      DepSet deps = label_deps[most.position];
      bool other_family = false;
      for (const DataRoleGroup& g : groups) {
        if (g.role != host.role) continue;
        for (const GatheredItem& least : g.items) {
          if (least.kind != Gather::AtLeast || least.count == 0 || least.value == nullptr ||
              least.position == SIZE_MAX)
            continue;
          // Within the key: certainly no value of the at-least lies outside it.
          const DKeyValue* const inside[] = {least.value};
          if (!fewer_key_values(inside, most_key, 1)) continue;
          const bool disjoint = std::all_of(taken.begin(), taken.end(), [&](const GatheredItem* t) {
            const DKeyValue* const both[] = {least.value, t->value};
            return key_witness(both, {}) == KeyWitness::None;
          });
          if (!disjoint) continue;
          taken.push_back(&least);
          other_family = other_family || g.family_rank != host.family_rank;
          sum += least.count;
          deps.join(label_deps[least.position]);
        }
      }
      if (other_family && sum > most.count) return deps;
    }
  }
  return std::nullopt;
}

}  // namespace

// ≥n R.C beside ≤m S.D with m < n, R ⊑ S and D either ⊤ or C: the n
// neighbours are S-neighbours in D too. Found here, on the labels, the clash
// needs no successors, which wait until every choice of the node is made, so
// a choice that brings it is undone at once instead of after those choices.
std::optional<DepSet> TableauContext::count_clash(NodeId id) const {
  const GraphNode& n = node(id);
  // The at-least labels first, once: a node of many at-most labels (one per
  // definition an at-least appears in) has few at-least ones, and a pass over
  // every pair of labels at every clash check made deep definitions cubic.
  std::array<std::size_t, 8> few;
  std::vector<std::size_t> many;
  std::size_t count = 0;
  for (std::size_t j = 0; j < n.labels.size(); ++j) {
    const Min* least = std::get_if<Min>(&pool->get(n.labels[j]));
    if (least == nullptr || data_range_of(least->filler)) continue;
    if (count < few.size()) few[count] = j;
    else many.push_back(j);
    ++count;
  }
  if (count == 0) return std::nullopt;
  for (std::size_t i = 0; i < n.labels.size(); ++i) {
    const Max* most = std::get_if<Max>(&pool->get(n.labels[i]));
    if (most == nullptr || data_range_of(most->filler)) continue;
    const bool any = std::holds_alternative<Top>(pool->get(most->filler));
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t j = k < few.size() ? few[k] : many[k - few.size()];
      const Min& least = std::get<Min>(pool->get(n.labels[j]));
      if (least.n <= most->n || (!any && least.filler != most->filler)) continue;
      if (role_matches(least.role.inverse, least.role.id, most->role.inverse, most->role.id))
        return DepSet::union_of(n.label_deps[i], n.label_deps[j]);
    }
  }
  return std::nullopt;
}

std::optional<DepSet> TableauContext::clash(NodeId id) const {
  const GraphNode& n = node(id);
  bool counts = false;
  for (std::size_t i = 0; i < n.labels.size(); ++i) {
    const Concept& c = pool->get(n.labels[i]);
    if (std::holds_alternative<Bottom>(c)) return n.label_deps[i];
    if (const Not* neg = std::get_if<Not>(&c)) {
      if (auto j = n.label_position(neg->operand)) return DepSet::union_of(n.label_deps[i], n.label_deps[*j]);
    }
    counts |= std::holds_alternative<Max>(c);
  }
  if (counts) {
    if (auto d = count_clash(id)) return d;
  }
  if (data_ranges.empty()) return std::nullopt;

  // Groups by (family, role). A value reached through a role is reached through
  // each of its super-roles too, so at-least labels count toward every super-role's
  // group; all-values and at-most labels bind their own role only.
  std::vector<DataRoleGroup> groups;
  auto add = [&](std::uint32_t rank, RoleId role, const GatheredItem& item, std::size_t position) {
    auto g = std::find_if(groups.begin(), groups.end(),
                          [&](const DataRoleGroup& x) { return x.family_rank == rank && x.role == role; });
    if (g == groups.end()) g = groups.insert(groups.end(), DataRoleGroup{rank, role, {}, {}});
    g->items.push_back(item);
    g->deps.join(n.label_deps[position]);
  };
  struct TopCount {
    RoleId role;
    std::uint32_t count;
    std::size_t position;
    const DKeyValue* excluded = nullptr;  // ≥n R.¬K: the values lie outside K too
  };
  std::vector<TopCount> top_at_most;
  std::vector<TopCount> top_at_least;
  // Every all-values bound on a role's values, of any family, negated ones too.
  std::vector<ValueBound> bounds;
  auto add_bound = [&](RoleId role, ConceptId filler, const DepSet* deps) {
    bool negated = false;
    if (const Not* neg = std::get_if<Not>(&pool->get(filler))) filler = neg->operand, negated = true;
    if (const DKeyValue* key = data_range_of(filler)) bounds.push_back({role, key, negated, deps ? *deps : DepSet{}});
  };
  for (std::size_t i = 0; i < n.labels.size(); ++i) {
    const auto label = data_label(pool->get(n.labels[i]));
    if (!label || label->role.inverse != 0) continue;
    if (label->kind == Gather::All) add_bound(label->role.id, label->filler, &n.label_deps[i]);
    const DKeyValue* value = data_range_of(label->filler);
    if (!value) {
      // ≤n R.⊤ (a functional data role among them) bounds R's values of every family.
      if (label->kind == Gather::AtMost && std::holds_alternative<Top>(pool->get(label->filler)))
        top_at_most.push_back({label->role.id, label->count, i});
      // ≥n R.⊤ needs n values of whatever the all-values keys leave, through every super-role.
      // One value too: a node grows its value successor only once its own
      // choices are made, so bounds that leave no value would otherwise be
      // met only then, after every later choice, and undo them all.
      // ≥n R.¬K likewise, outside K: its value successors are no key's, so the
      // at-most keys (≤0 R.K' among the bounds) would never count them.
      const Concept& filler = pool->get(label->filler);
      const Not* neg = std::get_if<Not>(&filler);
      const DKeyValue* excluded = neg != nullptr ? data_range_of(neg->operand) : nullptr;
      if (label->kind == Gather::AtLeast && label->count >= 1 && (std::holds_alternative<Top>(filler) || excluded)) {
        if (!role_hierarchy || label->role.id.v >= role_hierarchy->role_count()) {
          top_at_least.push_back({label->role.id, label->count, i, excluded});
        } else {
          for (RoleId super : role_hierarchy->super_roles(label->role.id))
            top_at_least.push_back({super, label->count, i, excluded});
        }
      }
      continue;
    }
    // ≤0 R.K is ∀R.¬K: it bounds R's values of every family, integers against
    // decimals included, where the family groups below meet their own only.
    if (label->kind == Gather::AtMost && label->count == 0)
      bounds.push_back({label->role.id, value, /*negated=*/true, n.label_deps[i]});
    const std::uint32_t rank = family_rank(*value);
    const GatheredItem item{label->kind, value, label->count, i};
    const RoleId role = label->role.id;
    if (label->kind != Gather::AtLeast || !role_hierarchy || role.v >= role_hierarchy->role_count()) {
      add(rank, role, item, i);
      continue;
    }
    for (RoleId super : role_hierarchy->super_roles(role)) add(rank, super, item, i);
  }
  // All-values restrictions absorbed into role records (ranges, A ⊑ ∀R.D) bind
  // the groups of their role as labels do: at-least labels make no successor.
  if (absorbed != nullptr && (!groups.empty() || !top_at_least.empty()) && !absorbed->all_records.empty()) {
    auto bind = [&](const RoleRule& record, const DepSet* guard_deps) {
      if (record.role.inverse != 0) return;
      add_bound(record.role.id, record.filler, guard_deps);
      const DKeyValue* value = data_range_of(record.filler);
      if (!value) return;
      const std::uint32_t rank = family_rank(*value);
      for (DataRoleGroup& g : groups) {
        if (g.role != record.role.id || g.family_rank != rank) continue;
        g.items.push_back({Gather::All, value, 0});
        if (guard_deps) g.deps.join(*guard_deps);
      }
    };
    std::vector<std::pair<ClassId, std::size_t>> atoms;
    for (std::size_t i = 0; i < n.labels.size(); ++i) {
      if (const Atomic* a = std::get_if<Atomic>(&pool->get(n.labels[i]))) atoms.emplace_back(a->cls, i);
    }
    if (!absorbed->all_index.empty() || !absorbed->global_all_records.empty()) {
      for (const RoleRule& record : absorbed->global_all_records) bind(record, nullptr);
      for (const auto& [cls, i] : atoms) {
        if (auto it = absorbed->all_index.find(cls); it != absorbed->all_index.end()) {
          for (const RoleRule& record : it->second) bind(record, &n.label_deps[i]);
        }
      }
    } else {
      for (const RoleRule& record : absorbed->all_records) {
        if (record.kind == RoleRule::kUnguarded) {
          bind(record, nullptr);
          continue;
        }
        for (const auto& [cls, i] : atoms) {
          if (cls == record.key) bind(record, &n.label_deps[i]);
        }
      }
    }
  }
  // Values of different value spaces are distinct, so ≤n R.⊤ also bounds the
  // sum over spaces of the values each space needs at least.
  for (const TopCount& t : top_at_most) {
    std::array<std::uint32_t, kValueSpaces> need{};
    std::array<const DataRoleGroup*, kValueSpaces> why{};
    for (const DataRoleGroup& g : groups) {
      if (g.role != t.role) continue;
      const std::uint32_t space = value_space_of_rank(g.family_rank);
      for (const GatheredItem& item : g.items) {
        if (item.kind == Gather::AtLeast && item.count > need[space]) need[space] = item.count, why[space] = &g;
      }
    }
    std::uint64_t total = 0;
    for (std::uint32_t k : need) total += k;
    if (total > t.count) {
      DepSet deps = n.label_deps[t.position];
      for (const DataRoleGroup* g : why)
        if (g != nullptr) deps.join(g->deps);
      return deps;
    }
  }
  for (const TopCount& t : top_at_most) {
    const std::size_t count = groups.size();
    for (std::size_t g = 0; g < count; ++g) {
      if (groups[g].role != t.role) continue;
      groups[g].items.push_back({Gather::AtMost, nullptr, t.count});
      groups[g].deps.join(n.label_deps[t.position]);
    }
  }
  if (auto d = bounded_at_least_clash(groups, bounds, n.label_deps)) return d;
  if (auto d = cross_family_at_most_clash(groups, n.label_deps)) return d;
  for (const TopCount& t : top_at_least) {
    std::vector<const DKeyValue*> inside, outside;
    DepSet deps = n.label_deps[t.position];
    if (t.excluded) outside.push_back(t.excluded);
    for (const ValueBound& b : bounds) {
      if (b.role != t.role) continue;
      (b.negated ? outside : inside).push_back(b.key);
      deps.join(b.deps);
    }
    if (fewer_key_values(inside, outside, t.count)) return deps;
    // ≤m R.K takes m of the values at most: the rest must lie outside K. Its
    // value successors carry no key, so the at-most never meets them otherwise.
    for (const DataRoleGroup& g : groups) {
      if (g.role != t.role) continue;
      for (const GatheredItem& most : g.items) {
        if (most.kind != Gather::AtMost || most.value == nullptr || most.position == SIZE_MAX ||
            most.count == 0 || most.count >= t.count)
          continue;
        outside.push_back(most.value);
        const bool clash = fewer_key_values(inside, outside, t.count - most.count);
        outside.pop_back();
        if (clash) return DepSet::union_of(deps, n.label_deps[most.position]);
      }
    }
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const DataRoleGroup& a, const DataRoleGroup& b) { return a.family_rank < b.family_rank; });
  for (const DataRoleGroup& g : groups) {
    if (group_clashes(g)) return g.deps;
  }
  if (auto d = internal::value_node_clash(*this, id)) return d;
  return internal::disjoint_data_roles_clash(*this, id);
}

}  // namespace kelmon::completion
