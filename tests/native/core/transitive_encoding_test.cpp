#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clause_text.h"
#include "common/scoped_switch.h"
#include "core/clause.h"
#include "ir_fixture.h"

namespace kelmon {
namespace {

using kelmon::testing::ScopedSwitch;
using testing::clause_texts;
using testing::IrFixture;
using Strings = std::vector<std::string>;

struct EncodingCase {
  const char* name;
  std::function<void(IrFixture&)> build;
  Strings clauses;
  Strings closure;  // the transitivity clauses the propagation stands in for
  // Every transitive role the clauses allow, unless a case says otherwise.
  std::optional<std::string> propagation_switch = "2";
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class TransitiveEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TransitiveEncodingTest, ClausesAndReplacedClosure) {
  const EncodingCase& c = GetParam();
  ScopedSwitch env(SwitchId::TransitivePropagation, c.propagation_switch);
  // The encoding alone: which closures no reader needs is unread_closures_test's.
  ScopedSwitch unread(SwitchId::UnreadClosures, "0");
  IrFixture f;
  c.build(f);
  sort_axioms(f.ir.axioms);
  const DlClauseSet set = clausify(f.ir);
  EXPECT_EQ(clause_texts(f.ir, set.clauses), c.clauses);
  EXPECT_EQ(clause_texts(f.ir, set.closure_clauses), c.closure);
  EXPECT_EQ(set.total, set.clauses.size());
}

const Strings kClosureT = {"t(0,1), t(1,2) -> t(0,2)"};

void universal(IrFixture& f) {
  f.add(TransitiveRole{f.r("t")});
  f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
}

INSTANTIATE_TEST_SUITE_P(
    Roles, TransitiveEncodingTest,
    ::testing::Values(
        // X0 marks what an A reaches over t, one edge after another.
        EncodingCase{"universal",
                     universal,
                     {"A(0), t(0,1) -> F(1)", "A(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> X0(1)",
                      "X0(0), t(0,1) -> F(1)"},
                     kClosureT},
        EncodingCase{"switched_off",
                     universal,
                     {"A(0), t(0,1) -> F(1)", "t(0,1), t(1,2) -> t(0,2)"},
                     {},
                     "0"},
        // At 1 only a symmetric transitive role would drop its closure, but a
        // symmetric one keeps it too (its loops, below): both keep it, both propagate.
        EncodingCase{"symmetric_only",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(TransitiveRole{f.r("s")});
                       f.add(SymmetricRole{f.r("s")});
                       f.sub(f.A("A"), f.and_({f.all(f.r("t"), f.A("F")), f.all(f.r("s"), f.A("F"))}));
                     },
                     {"A(0), t(0,1) -> F(1)", "A(0), s(0,2) -> F(2)", "t(0,1), t(1,2) -> t(0,2)",
                      "s(0,1), s(1,2) -> s(0,2)", "A(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> X0(1)",
                      "X0(0), t(0,1) -> F(1)", "A(0), s(0,2) -> X1(2)", "X1(0), s(0,2) -> X1(2)",
                      "X1(0), s(0,2) -> F(2)"},
                     {},
                     "1"},
        // ∃t.C ⊑ D walks t backwards from C: X0 climbs to every t-predecessor.
        EncodingCase{"absorbed_existential",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.sub(f.some(f.r("t"), f.A("C")), f.A("D"));
                     },
                     {"t(0,1), C(1) -> D(0)", "C(1), inv(t)(1,0) -> X0(0)", "X0(1), inv(t)(1,0) -> X0(0)",
                      "X0(1), inv(t)(1,0) -> D(0)"},
                     kClosureT},
        // Two universals from one class share the propagating class.
        EncodingCase{"shared_source",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.sub(f.A("A"), f.and_({f.all(f.r("t"), f.A("F")), f.all(f.r("t"), f.A("G"))}));
                     },
                     {"A(0), t(0,1) -> F(1)", "A(0), t(0,2) -> G(2)", "A(0), t(0,1) -> X0(1)",
                      "X0(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> F(1)", "X0(0), t(0,2) -> G(2)"},
                     kClosureT},
        // Paths of the transitive sub-role are what the universal over its
        // (not transitive) super-role must follow; the smaller transitive role
        // below it walks nothing the greater one does not.
        EncodingCase{"transitive_sub_role",
                     [](IrFixture& f) {
                       f.add(SubObjectPropertyOf{Single{f.r("p")}, f.r("t")});
                       f.add(SubObjectPropertyOf{Single{f.r("t")}, f.r("related")});
                       f.add(TransitiveRole{f.r("t")});
                       f.add(TransitiveRole{f.r("p")});
                       f.sub(f.A("A"), f.all(f.r("related"), f.A("F")));
                     },
                     {"A(0), related(0,1) -> F(1)", "A(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> X0(1)",
                      "X0(0), t(0,1) -> F(1)"},
                     {"p(0,1), p(1,2) -> p(0,2)", "t(0,1), t(1,2) -> t(0,2)"}},
        // A symmetric transitive role is its own inverse: one propagation. Its
        // closure stays: a path there and back is a loop, which ∃t.C ⊑ D at a C
        // with a t-neighbour must see and no one-edge clause walks.
        EncodingCase{"symmetric",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(SymmetricRole{f.r("t")});
                       f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                     },
                     {"A(0), t(0,1) -> F(1)", "t(0,1), t(1,2) -> t(0,2)", "A(0), t(0,1) -> X0(1)",
                      "X0(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> F(1)"},
                     {}},
        // A range holds at the end of every path's last edge: nothing to propagate.
        EncodingCase{"range_only",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(ObjectPropertyRange{f.r("t"), f.A("B")});
                     },
                     {"t(0,1) -> B(1)"},
                     kClosureT},
        // A chain reads two edges of the transitive role at once: closure
        // edges stay, and the universal still propagates beside them, so that
        // what it gives along t shows in the labels blocking compares.
        EncodingCase{"chain_keeps_closure",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("u")}}, f.r("v")});
                       f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                     },
                     {"A(0), t(0,1) -> F(1)", "t(0,1), u(1,2) -> v(0,2)", "t(0,1), t(1,2) -> t(0,2)",
                      "A(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> F(1)"},
                     {}},
        EncodingCase{"chain_keeps_closure_by_default",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("u")}}, f.r("v")});
                       f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                     },
                     {"A(0), t(0,1) -> F(1)", "t(0,1), u(1,2) -> v(0,2)", "t(0,1), t(1,2) -> t(0,2)",
                      "A(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> F(1)"},
                     {},
                     std::nullopt},
        // Only the role the chain reads keeps its closure; u is encoded.
        EncodingCase{"chain_keeps_only_its_role",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(TransitiveRole{f.r("u")});
                       f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("v")}}, f.r("w")});
                       f.sub(f.A("A"), f.all(f.r("u"), f.A("F")));
                     },
                     {"A(0), u(0,1) -> F(1)", "t(0,1), v(1,2) -> w(0,2)", "t(0,1), t(1,2) -> t(0,2)",
                      "A(0), u(0,1) -> X0(1)", "X0(0), u(0,1) -> X0(1)", "X0(0), u(0,1) -> F(1)"},
                     {"u(0,1), u(1,2) -> u(0,2)"}},
        // A transitive role below one whose closure stays keeps its own too:
        // the kept closure clause reads two of its edges.
        EncodingCase{"below_a_kept_closure",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(TransitiveRole{f.r("u")});
                       f.add(SubObjectPropertyOf{Single{f.r("u")}, f.r("t")});
                       f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("v")}}, f.r("w")});
                       f.sub(f.A("A"), f.all(f.r("u"), f.A("F")));
                     },
                     {"A(0), u(0,1) -> F(1)", "t(0,1), v(1,2) -> w(0,2)", "t(0,1), t(1,2) -> t(0,2)",
                      "u(0,1), u(1,2) -> u(0,2)", "A(0), u(0,1) -> X0(1)", "X0(0), u(0,1) -> X0(1)",
                      "X0(0), u(0,1) -> F(1)"},
                     {}},
        // Two existentials in one body: the t-edge to its leaf is split off
        // into a one-edge clause (X0 for ∃t.B), which then propagates.
        EncodingCase{"two_edge_body_splits_off_the_transitive_edge",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.sub(f.and_({f.some(f.r("t"), f.A("B")), f.some(f.r("u"), f.A("C"))}), f.A("D"));
                     },
                     {"u(0,1), C(1), X0(0) -> D(0)", "t(0,1), B(1) -> X0(0)", "B(1), inv(t)(1,0) -> X1(0)",
                      "X1(1), inv(t)(1,0) -> X1(0)", "X1(1), inv(t)(1,0) -> X0(0)"},
                     kClosureT},
        // A nested existential is peeled from its innermost edge outwards.
        EncodingCase{"nested_existential_peels",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.sub(f.and_({f.A("A"), f.some(f.r("t"), f.and_({f.A("B"), f.some(f.r("t"), f.A("C"))}))}),
                             f.A("D"));
                     },
                     {"A(0), t(0,1), B(1), X0(1) -> D(0)", "t(0,1), C(1) -> X0(0)", "B(1), X0(1), inv(t)(1,0) -> X1(0)",
                      "X1(1), inv(t)(1,0) -> X1(0)", "X1(1), inv(t)(1,0), A(0) -> D(0)", "C(1), inv(t)(1,0) -> X2(0)",
                      "X2(1), inv(t)(1,0) -> X2(0)", "X2(1), inv(t)(1,0) -> X0(0)"},
                     kClosureT},
        // A chain's body has no leaf (its ends are in the head): t keeps its closure.
        EncodingCase{"chain_body_keeps_closure_without_a_leaf",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("t")}}, f.r("w")});
                     },
                     {"t(0,1), t(1,2) -> w(0,2)", "t(0,1), t(1,2) -> t(0,2)"},
                     {}},
        // Counting over a role with a transitive sub-role would count the closure's edges.
        EncodingCase{"at_most_keeps_closure",
                     [](IrFixture& f) {
                       f.add(SubObjectPropertyOf{Single{f.r("t")}, f.r("r")});
                       f.add(TransitiveRole{f.r("t")});
                       f.sub(f.A("A"), f.max(1, f.r("r"), f.top()));
                     },
                     {"A(0) -> <=1 r.T(0)", "t(0,1), t(1,2) -> t(0,2)"},
                     {}},
        // t ∘ t ⊑ t says what TransitiveRole(t) says: the same clause goes.
        EncodingCase{"transitive_by_chain",
                     [](IrFixture& f) {
                       f.add(SubObjectPropertyOf{Chain{{f.r("t"), f.r("t")}}, f.r("t")});
                       f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                     },
                     {"A(0), t(0,1) -> F(1)", "A(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> X0(1)",
                      "X0(0), t(0,1) -> F(1)"},
                     kClosureT},
        // u ∘ t ⊑ t with u ≡ t makes t transitive too; the chain clause reads
        // two edges and stays, and t propagates beside it.
        EncodingCase{"transitive_by_equivalent_chain",
                     [](IrFixture& f) {
                       f.add(EquivalentObjectProperties{{f.r("t"), f.r("u")}});
                       f.add(SubObjectPropertyOf{Chain{{f.r("u"), f.r("t")}}, f.r("t")});
                       f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                     },
                     {"A(0), t(0,1) -> F(1)", "u(0,1), t(1,2) -> t(0,2)", "A(0), t(0,1) -> X0(1)",
                      "X0(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> F(1)"},
                     {}},
        EncodingCase{"asymmetric_keeps_closure",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("t")});
                       f.add(AsymmetricRole{f.r("t")});
                       f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                     },
                     {"A(0), t(0,1) -> F(1)", "t(0,1), t(1,2) -> t(0,2)", "A(0), t(0,1) -> X0(1)",
                      "X0(0), t(0,1) -> X0(1)", "X0(0), t(0,1) -> F(1)"},
                     {}}));

}  // namespace
}  // namespace kelmon
