// The class expressions nested in an object constructor, for walks over an
// expression with an explicit stack (input depth is unbounded).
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

}  // namespace kelmon
