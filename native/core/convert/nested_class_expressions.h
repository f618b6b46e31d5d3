// The class expressions nested in an object constructor, for walks over an
// expression with an explicit stack (input depth is unbounded), and the ones
// an axiom holds at its top.
#pragma once

#include <vector>

#include "common/overload.h"
#include "owl/model.h"

namespace kelmon {

// Pushes onto `stack` the operands or filler of an object constructor; a class,
// a nominal, a self restriction and the data restrictions hold none.
inline void push_nested_class_expressions(const owl::ClassExpression& e,
                                          std::vector<const owl::ClassExpression*>& stack) {
  std::visit(Overload{
                 [&](const owl::ObjectIntersectionOf& x) { for (const auto& o : x.operands) stack.push_back(&o); },
                 [&](const owl::ObjectUnionOf& x) { for (const auto& o : x.operands) stack.push_back(&o); },
                 [&](const owl::ObjectComplementOf& x) { stack.push_back(&x.operand); },
                 [&](const owl::ObjectSomeValuesFrom& x) { stack.push_back(&x.filler); },
                 [&](const owl::ObjectAllValuesFrom& x) { stack.push_back(&x.filler); },
                 [&](const owl::ObjectMinCardinality& x) { stack.push_back(&x.filler); },
                 [&](const owl::ObjectMaxCardinality& x) { stack.push_back(&x.filler); },
                 [&](const owl::ObjectExactCardinality& x) { stack.push_back(&x.filler); },
                 [](const auto&) {},
             },
             e.data());
}

// Calls `fn` on each class expression an axiom holds at its top: the members
// of the class axioms, the domains and object ranges, a key's class and an
// assertion's type. Other axioms hold none.
template <class Fn>
void for_each_axiom_class_expression(const owl::Axiom& axiom, Fn&& fn) {
  auto all = [&](const std::vector<owl::ClassExpression>& xs) {
    for (const auto& x : xs) fn(x);
  };
  std::visit(Overload{
                 [&](const owl::SubClassOf& x) { fn(x.sub), fn(x.sup); },
                 [&](const owl::EquivalentClasses& x) { all(x.members); },
                 [&](const owl::DisjointClasses& x) { all(x.members); },
                 [&](const owl::DisjointUnion& x) { all(x.members); },
                 [&](const owl::ObjectPropertyDomain& x) { fn(x.domain); },
                 [&](const owl::ObjectPropertyRange& x) { fn(x.range); },
                 [&](const owl::DataPropertyDomain& x) { fn(x.domain); },
                 [&](const owl::HasKey& x) { fn(x.class_expression); },
                 [&](const owl::ClassAssertion& x) { fn(x.class_expression); },
                 [](const auto&) {},
             },
             axiom);
}

}  // namespace kelmon
