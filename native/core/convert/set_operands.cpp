/*
 * Builds a view of the loaded axioms in which set-like operands are in structural order, copying
 * only the axioms that change. sorted_axiom handles only the kinds that can hold such sets and
 * returns nothing when an axiom is already in order. Nested class expressions go through one
 * ExpressionSorter, which rebuilds each expression bottom-up with an explicit stack and remembers
 * each result by node. with_sorted_operands points at either the loaded axiom or its annotated
 * copy. drop_sorted_repeats later removes copies that repeat a neighbour in a structurally sorted
 * order.
 */
#include "core/convert/set_operands.h"

#include <algorithm>
#include <concepts>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "owl/structural.h"

namespace kelmon {

namespace {

using owl::ClassExpression;
using owl::ClassExpressionNode;

// Named individuals sort before anonymous ones, and each group sorts by IRI or node id.
bool individual_less(const owl::Individual& a, const owl::Individual& b) {
  auto key = [](const owl::Individual& i) {
    if (const auto* n = std::get_if<owl::NamedIndividual>(&i)) return std::pair(0, n->iri.str());
    return std::pair(1, std::get<owl::AnonymousIndividual>(i).node_id.str());
  };
  return key(a) < key(b);
}
// Properties sort by IRI, then plain before inverse, since false < true.
bool property_less(const owl::ObjectPropertyExpression& a, const owl::ObjectPropertyExpression& b) {
  return std::pair(owl::named_property(a).iri.str(), owl::is_inverse(a)) <
         std::pair(owl::named_property(b).iri.str(), owl::is_inverse(b));
}

bool data_property_less(const owl::DataProperty& a, const owl::DataProperty& b) { return a.iri.str() < b.iri.str(); }

// Sorts v unless it is sorted already; true when it moved anything.
template <class T, class Less>
bool sort_unless_sorted(std::vector<T>& v, Less less) {
  // Input that is already in order reports no change, so its axiom is not copied. stable_sort
  // keeps equal elements in document order.
  if (std::is_sorted(v.begin(), v.end(), less)) return false;
  std::stable_sort(v.begin(), v.end(), less);
  return true;
}

// Class expressions in structural order; the keys are written once per operand.
bool sort_expressions(std::vector<ClassExpression>& v) {
  if (v.size() < 2) return false;
  std::vector<std::string> keys(v.size());
  // Each key is built once per operand instead of once per comparison. The indices are sorted by
  // these keys, and the operands are moved afterwards.
  for (std::size_t i = 0; i < v.size(); ++i) owl::append_structural_key(v[i], keys[i]);
  if (std::is_sorted(keys.begin(), keys.end())) return false;
  std::vector<std::size_t> index(v.size());
  std::iota(index.begin(), index.end(), std::size_t{0});
  std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<ClassExpression> out;
  out.reserve(v.size());
  for (std::size_t i : index) out.push_back(std::move(v[i]));
  v = std::move(out);
  return true;
}

// Restrictions whose filler is a class expression (not a data range).
template <class T>
concept HasClassFiller = requires(T t) {
  { t.filler } -> std::same_as<ClassExpression&>;
};

// This compares node identity, not structural equality, and lists of different lengths compare
// unequal.
bool same_nodes(const std::vector<ClassExpression>& a, const std::vector<ClassExpression>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ClassExpression& x, const ClassExpression& y) { return x.node() == y.node(); });
}

// Expressions that may hold a set: a restriction on a name (most of them in
// large ontologies) holds none and is passed over.
bool has_parts(const ClassExpression& c) {
  // Connectives and enumerations may hold a set. An object restriction may hold one only when its
  // filler is present and is not a plain class, since only then could something inside it move.
  switch (owl::kind_of(c)) {
    case owl::ClassExpressionKind::ObjectIntersectionOf:
    case owl::ClassExpressionKind::ObjectUnionOf:
    case owl::ClassExpressionKind::ObjectComplementOf:
    case owl::ClassExpressionKind::ObjectOneOf: return true;
    case owl::ClassExpressionKind::ObjectSomeValuesFrom:
    case owl::ClassExpressionKind::ObjectAllValuesFrom:
    case owl::ClassExpressionKind::ObjectMinCardinality:
    case owl::ClassExpressionKind::ObjectMaxCardinality:
    case owl::ClassExpressionKind::ObjectExactCardinality:
      return std::visit(
          [](const auto& x) {
            // Data restrictions, and any other type without a class filler, fall through to false.
            if constexpr (HasClassFiller<std::decay_t<decltype(x)>>)
              return x.filler && owl::kind_of(x.filler) != owl::ClassExpressionKind::Class;
            return false;
          },
          c.data());
    default: return false;
  }
}

// The sorted form of each expression met, by node: models share nodes, and
// an expression is sorted once however often it is used.
class ExpressionSorter {
 public:
  ClassExpression sorted(const ClassExpression& root) {
    // An expression without parts is returned as it is and is never stored in done_.
    if (!root || !has_parts(root)) return root;
    struct Frame {
      const ClassExpression* e;
      bool expanded;
    };
    // Each frame is met twice: first it pushes its unsorted parts, and then, once those are done,
    // it is rebuilt. This gives a post-order walk without recursion.
    std::vector<Frame> stack{{&root, false}};
    while (!stack.empty()) {
      // This takes a copy, because pushing parts can reallocate the stack.
      const Frame top = stack.back();
      // A node shared by several parents can be pushed more than once, so later copies of it find
      // it already done.
      if (done_.contains(top.e->node())) {
        stack.pop_back();
        continue;
      }
      if (!top.expanded) {
        // The frame is marked through back() before the pushes, because after them back() is a
        // part.
        stack.back().expanded = true;
        for_each_part(*top.e, [&](const ClassExpression& part) {
          if (part && has_parts(part) && !done_.contains(part.node())) stack.push_back(Frame{&part, false});
        });
        continue;
      }
      stack.pop_back();
      // Every part pushed above sat higher on the stack, so it has been rebuilt by now and part()
      // finds it.
      done_.emplace(top.e->node(), rebuilt(*top.e));
    }
    return done_.at(root.node());
  }

 private:
  template <class F>
  static void for_each_part(const ClassExpression& c, F&& f) {
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, owl::ObjectIntersectionOf> || std::is_same_v<T, owl::ObjectUnionOf>) {
            for (const ClassExpression& o : x.operands) f(o);
          } else if constexpr (std::is_same_v<T, owl::ObjectComplementOf>) {
            f(x.operand);
          } else if constexpr (HasClassFiller<T>) {
            f(x.filler);
          }
        },
        c.data());
  }

  // Parts that hold no set stand for themselves. Any other part must already be in done_, as at()
  // requires.
  const ClassExpression& part(const ClassExpression& c) const {
    if (!c || !has_parts(c)) return c;
    return done_.at(c.node());
  }

  // Every part is done: the expression over the sorted parts (itself when
  // nothing moved).
  ClassExpression rebuilt(const ClassExpression& c) const {
    return std::visit(
        [&](const auto& x) -> ClassExpression {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, owl::ObjectIntersectionOf> || std::is_same_v<T, owl::ObjectUnionOf>) {
            T y;
            y.operands.reserve(x.operands.size());
            for (const ClassExpression& o : x.operands) y.operands.push_back(part(o));
            const bool moved = sort_expressions(y.operands);
            // Returning c itself keeps the node, which is how callers see that nothing changed.
            // For example, an intersection whose operands are already in key order and whose parts
            // are unchanged comes back as the same node.
            if (!moved && same_nodes(x.operands, y.operands)) return c;
            return y;
          } else if constexpr (std::is_same_v<T, owl::ObjectComplementOf>) {
            const ClassExpression& o = part(x.operand);
            if (o.node() == x.operand.node()) return c;
            return owl::ObjectComplementOf{o};
          } else if constexpr (std::is_same_v<T, owl::ObjectOneOf>) {
            T y = x;
            // Individuals are compared with individual_less, not by structural key.
            if (!sort_unless_sorted(y.individuals, individual_less)) return c;
            return y;
          } else if constexpr (HasClassFiller<T>) {
            const ClassExpression& f = part(x.filler);
            if (f.node() == x.filler.node()) return c;
            T y = x;
            y.filler = f;
            return y;
          } else {
            return c;
          }
        },
        c.data());
  }

  // The key is the address of the node met, and the value is its sorted expression, which may be
  // that same node.
  std::unordered_map<const ClassExpressionNode*, ClassExpression> done_;
};

// Replaces e by its sorted form; true when that is another expression.
bool sort_in_place(ExpressionSorter& sorter, ClassExpression& e) {
  ClassExpression s = sorter.sorted(e);
  // The same node means no change, so e is left untouched.
  if (s.node() == e.node()) return false;
  e = std::move(s);
  return true;
}

bool sort_members(ExpressionSorter& sorter, std::vector<ClassExpression>& members) {
  bool changed = false;
  for (ClassExpression& m : members) changed |= sort_in_place(sorter, m);
  // Members are sorted inside first, so the list is ordered by their sorted keys. sort_expressions
  // stands to the left of || so that it always runs.
  return sort_expressions(members) || changed;
}

// Axiom kinds that may hold a set, or a class expression that may.
template <class T>
constexpr bool has_sets =
    std::is_same_v<T, owl::SubClassOf> || std::is_same_v<T, owl::EquivalentClasses> ||
    std::is_same_v<T, owl::DisjointClasses> || std::is_same_v<T, owl::DisjointUnion> ||
    std::is_same_v<T, owl::InverseObjectProperties> || std::is_same_v<T, owl::HasKey> ||
    std::is_same_v<T, owl::ObjectPropertyDomain> || std::is_same_v<T, owl::DataPropertyDomain> ||
    std::is_same_v<T, owl::ObjectPropertyRange> || std::is_same_v<T, owl::ClassAssertion>;

// The axiom with its sets sorted, or nothing when it lists them in order.
std::optional<owl::Axiom> sorted_axiom(ExpressionSorter& sorter, const owl::Axiom& a) {
  return std::visit(
      [&](const auto& x) -> std::optional<owl::Axiom> {
        using T = std::decay_t<decltype(x)>;
        // Other kinds are used as loaded.
        if constexpr (!has_sets<T>) {
          return std::nullopt;
        } else {
        T y = x;
        bool changed = false;
        if constexpr (std::is_same_v<T, owl::SubClassOf>) {
          changed = sort_in_place(sorter, y.sub);
          changed |= sort_in_place(sorter, y.sup);
        } else if constexpr (std::is_same_v<T, owl::EquivalentClasses> || std::is_same_v<T, owl::DisjointClasses>) {
          changed = sort_members(sorter, y.members);
        } else if constexpr (std::is_same_v<T, owl::DisjointUnion>) {
          // The inside of each member is sorted, but the members keep their order.
          for (ClassExpression& m : y.members) changed |= sort_in_place(sorter, m);
        } else if constexpr (std::is_same_v<T, owl::InverseObjectProperties>) {
          // The pair is swapped only when second is strictly less, so an equal pair counts as
          // sorted.
          if (property_less(y.second, y.first)) {
            std::swap(y.first, y.second);
            changed = true;
          }
        } else if constexpr (std::is_same_v<T, owl::HasKey>) {
          changed = sort_in_place(sorter, y.class_expression);
          changed |= sort_unless_sorted(y.object_properties, property_less);
          changed |= sort_unless_sorted(y.data_properties, data_property_less);
        } else if constexpr (std::is_same_v<T, owl::ObjectPropertyDomain> ||
                             std::is_same_v<T, owl::DataPropertyDomain>) {
          changed = sort_in_place(sorter, y.domain);
        } else if constexpr (std::is_same_v<T, owl::ObjectPropertyRange>) {
          changed = sort_in_place(sorter, y.range);
        } else if constexpr (std::is_same_v<T, owl::ClassAssertion>) {
          changed = sort_in_place(sorter, y.class_expression);
        }
        // No copy is made for an axiom that is already in order.
        if (!changed) return std::nullopt;
        return owl::Axiom(std::move(y));
        }
      },
      a);
}

}  // namespace

SortedAxioms with_sorted_operands(const owl::AxiomSet& axioms) {
  SortedAxioms out;
  // copies is a deque, so adding to it keeps valid the addresses already held by items and copied.
  out.items.reserve(axioms.size());
  // One sorter serves all axioms, so an expression shared between axioms is sorted once.
  ExpressionSorter sorter;
  for (const owl::AnnotatedAxiom& a : axioms) {
    std::optional<owl::Axiom> s = sorted_axiom(sorter, a.axiom);
    if (!s) {
      out.items.push_back(&a);
      continue;
    }
    // The copy carries the loaded axiom's annotations unchanged.
    out.copies.push_back(owl::AnnotatedAxiom{std::move(*s), a.annotations});
    out.items.push_back(&out.copies.back());
    out.copied.insert(&out.copies.back());
  }
  return out;
}

void SortedAxioms::drop_sorted_repeats(std::vector<const owl::AnnotatedAxiom*>& order) const {
  // Without copies, no pair can count as a repeat.
  if (copied.empty()) return;
  auto repeat = [&](const owl::AnnotatedAxiom* a, const owl::AnnotatedAxiom* b) {
    // Two loaded axioms that are structurally equal are both kept, because only a pair involving a
    // copy counts as a repeat. std::unique keeps the first of each adjacent run.
    return (is_copy(a) || is_copy(b)) && owl::structurally_equal(a->axiom, b->axiom);
  };
  order.erase(std::unique(order.begin(), order.end(), repeat), order.end());
}

}  // namespace kelmon
