#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clause_text.h"
#include "core/clause.h"
#include "ir_fixture.h"

namespace kelmon {
namespace {

using testing::clause_texts;
using testing::IrFixture;
using Strings = std::vector<std::string>;

struct ChainCase {
  const char* name;
  std::function<void(IrFixture&)> build;
  Strings clauses;
  Strings closure;  // the transitivity clauses propagation stands in for
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class ChainEncodingTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainEncodingTest, Clauses) {
  const ChainCase& c = GetParam();
  IrFixture f;
  c.build(f);
  sort_axioms(f.ir.axioms);
  const DlClauseSet set = clausify(f.ir);
  EXPECT_EQ(clause_texts(f.ir, set.clauses), c.clauses);
  EXPECT_EQ(clause_texts(f.ir, set.closure_clauses), c.closure);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ChainEncodingTest,
    ::testing::Values(
        // t ∘ r ⊑ t: t's automaton loops over r after its t-edge. X0 marks
        // what an A reaches by t r*, one edge after another.
        ChainCase{"left_recursive",
                  [](IrFixture& f) {
                    f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("r")}}, f.r("t")});
                    f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                  },
                  {"A(0), t(0,1) -> F(1)", "t(0,1), r(1,2) -> t(0,2)", "A(0), t(0,1) -> X0(1)",
                   "X0(0), r(0,1) -> X0(1)", "X0(0) -> F(0)"},
                  {}},
        // r ∘ t ⊑ t: the loop is before the t-edge, so the start gets a class
        // (X1) for the nodes A reaches by r*.
        ChainCase{"right_recursive",
                  [](IrFixture& f) {
                    f.add(SubObjectPropertyOf{Chain{{f.r("r"), f.r("t")}}, f.r("t")});
                    f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                  },
                  {"A(0), t(0,1) -> F(1)", "r(0,1), t(1,2) -> t(0,2)", "A(0), r(0,1) -> X1(1)",
                   "X1(0), r(0,1) -> X1(1)", "A(0), t(0,1) -> X0(1)", "X1(0), t(0,1) -> X0(1)", "X0(0) -> F(0)"},
                  {}},
        // t ∘ t ⊑ t written as a chain is transitivity: its clause goes, as
        // Transitive(t)'s would.
        ChainCase{"transitivity_as_chain",
                  [](IrFixture& f) {
                    f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("t")}}, f.r("t")});
                    f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                  },
                  {"A(0), t(0,1) -> F(1)", "A(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> X0(1)",
                   "X0(0), t(0,1) -> F(1)"},
                  {"t(0,1), t(1,2) -> t(0,2)"}},
        // ∃t.C ⊑ D walks t backwards from C: over t⁻ the left recursion is a
        // loop over r⁻ at the start.
        ChainCase{"absorbed_existential",
                  [](IrFixture& f) {
                    f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("r")}}, f.r("t")});
                    f.sub(f.some(f.r("t"), f.A("C")), f.A("D"));
                  },
                  {"t(0,1), C(1) -> D(0)", "t(0,1), r(1,2) -> t(0,2)", "C(1), inv(t)(1,0) -> X0(0)",
                   "X1(1), inv(t)(1,0) -> X0(0)", "C(1), inv(r)(1,0) -> X1(0)", "X1(1), inv(r)(1,0) -> X1(0)",
                   "X0(0) -> D(0)"},
                  {}},
        // A chain of two other roles below t: i -a-> m -b-> f beside i -t-> f.
        ChainCase{"chain_below",
                  [](IrFixture& f) {
                    f.add(SubObjectPropertyOf{Chain{{f.r("a"), f.r("b")}}, f.r("v")});
                    f.add(SubObjectPropertyOf{Single{f.r("v")}, f.r("t")});
                    f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                  },
                  // t's and v's ends both end every word and lead nowhere: one state, X1,
                  // where the v-step beside the t-step is covered by it; X0 is v's
                  // automaton after an a-edge.
                  {"A(0), t(0,1) -> F(1)", "a(0,1), b(1,2) -> v(0,2)", "A(0), a(0,1) -> X0(1)",
                   "A(0), t(0,1) -> X1(1)", "X0(0), b(0,1) -> X1(1)", "X1(0) -> F(0)"},
                  {}},
        // t ∘ s ⊑ u and u ∘ t ⊑ t are not regular: no automaton, the chain clauses alone.
        ChainCase{"not_regular",
                  [](IrFixture& f) {
                    f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("s")}}, f.r("u")});
                    f.add(SubObjectPropertyOf{Chain{{f.r("u"), f.r("t")}}, f.r("t")});
                    f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                  },
                  {"A(0), t(0,1) -> F(1)", "t(0,1), s(1,2) -> u(0,2)", "u(0,1), t(1,2) -> t(0,2)"},
                  {}},
        // A chain whose super role no clause reads adds nothing.
        ChainCase{"unread",
                  [](IrFixture& f) {
                    f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("r")}}, f.r("t")});
                    f.sub(f.A("A"), f.all(f.r("r"), f.A("F")));
                  },
                  {"A(0), r(0,1) -> F(1)", "t(0,1), r(1,2) -> t(0,2)"},
                  {}}));

}  // namespace
}  // namespace kelmon
