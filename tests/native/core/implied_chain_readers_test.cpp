#include <gtest/gtest.h>

#include <algorithm>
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

// a ∘ b ⊑ t: t's words are t and a b, so a path's last edge is a t- or a
// b-edge (a t⁻- or an a⁻-edge read backwards). Each case adds a reader of t
// with head class H and what its ends have.
struct ReaderCase {
  const char* name;
  std::function<void(IrFixture&)> build;
  const char* head;
  bool automaton;
  std::optional<std::string> implied_switch = std::nullopt;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

void people_at_t_and_b(IrFixture& f) {
  f.add(ObjectPropertyRange{f.r("t"), f.A("Person")});
  f.add(ObjectPropertyRange{f.r("b"), f.A("Person")});
}

// u ∘ c ⊑ t with a ∘ d ⊑ u (a long chain split), domains on t and a.
void split_chain_with_domains(IrFixture& f) {
  f.add(SubObjectPropertyOf{Chain{{f.r("u"), f.r("c")}}, f.r("t")});
  f.add(SubObjectPropertyOf{Chain{{f.r("a"), f.r("d")}}, f.r("u")});
  f.add(ObjectPropertyDomain{f.r("t"), f.A("Person")});
  f.add(ObjectPropertyDomain{f.r("a"), f.A("Person")});
}

class ImpliedChainReadersTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ImpliedChainReadersTest, AutomatonOnlyWhereSomeLastEdgeLacksTheHead) {
  const ReaderCase& c = GetParam();
  ScopedSwitch env(SwitchId::ImpliedChainReaders, c.implied_switch);
  IrFixture f;
  f.add(SubObjectPropertyOf{Chain{{f.r("a"), f.r("b")}}, f.r("t")});
  c.build(f);
  sort_axioms(f.ir.axioms);
  const DlClauseSet set = clausify(f.ir);
  const Strings clauses = clause_texts(f.ir, set.clauses);
  // The automaton's final clauses: a state class (X…) implies the head.
  const std::string final_head = std::string(" -> ") + c.head + "(0)";
  const bool automaton = std::any_of(clauses.begin(), clauses.end(), [&](const std::string& s) {
    return s.starts_with("X") && s.ends_with(final_head);
  });
  EXPECT_EQ(automaton, c.automaton) << ::testing::PrintToString(clauses);
  // The chain clause stays either way.
  EXPECT_NE(std::find(clauses.begin(), clauses.end(), "a(0,1), b(1,2) -> t(0,2)"), clauses.end());
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ImpliedChainReadersTest,
    ::testing::Values(
        // The range reader gives a t-edge's end Person itself; b's range does the rest.
        ReaderCase{"range", people_at_t_and_b, "Person", false},
        ReaderCase{"range_switched_off", people_at_t_and_b, "Person", true, "0"},
        // b's range Man is a Person by a clause over one node.
        ReaderCase{"range_through_class_clause",
                   [](IrFixture& f) {
                     f.add(ObjectPropertyRange{f.r("t"), f.A("Person")});
                     f.add(ObjectPropertyRange{f.r("b"), f.A("Man")});
                     f.sub(f.A("Man"), f.A("Person"));
                   },
                   "Person", false},
        // A range of b's super role covers every b-edge too.
        ReaderCase{"range_of_a_super_role",
                   [](IrFixture& f) {
                     f.add(ObjectPropertyRange{f.r("t"), f.A("Person")});
                     f.add(SubObjectPropertyOf{Single{f.r("b")}, f.r("kin")});
                     f.add(ObjectPropertyRange{f.r("kin"), f.A("Person")});
                   },
                   "Person", false},
        // a b reaches past b's end with nothing there: the automaton stays.
        ReaderCase{"range_b_without_range",
                   [](IrFixture& f) { f.add(ObjectPropertyRange{f.r("t"), f.A("Person")}); }, "Person", true},
        // Man ⊑ Person does not make a Man of b's Person end.
        ReaderCase{"class_clause_the_wrong_way",
                   [](IrFixture& f) {
                     f.add(ObjectPropertyRange{f.r("t"), f.A("Man")});
                     f.add(ObjectPropertyRange{f.r("b"), f.A("Person")});
                     f.sub(f.A("Man"), f.A("Person"));
                   },
                   "Man", true},
        // The domain is read backwards: the last edge is a⁻, from a's end to its start.
        ReaderCase{"domain",
                   [](IrFixture& f) {
                     f.add(ObjectPropertyDomain{f.r("t"), f.A("Person")});
                     f.add(ObjectPropertyDomain{f.r("a"), f.A("Person")});
                   },
                   "Person", false},
        // u named nowhere else: a u-edge starts where an a-edge does, so a⁻ stands for u⁻.
        ReaderCase{"domain_through_a_role_its_chain_alone_makes",
                   split_chain_with_domains, "Person", false},
        // An existential over u makes u-edges no chain starts.
        ReaderCase{"domain_through_a_role_named_elsewhere",
                   [](IrFixture& f) {
                     split_chain_with_domains(f);
                     f.sub(f.A("B"), f.some(f.r("u"), f.A("C")));
                   },
                   "Person", true},
        ReaderCase{"domain_given_at_the_wrong_end",
                   [](IrFixture& f) {
                     f.add(ObjectPropertyDomain{f.r("t"), f.A("Person")});
                     f.add(ObjectPropertyDomain{f.r("b"), f.A("Person")});
                     f.add(ObjectPropertyRange{f.r("a"), f.A("Person")});
                   },
                   "Person", true},
        // A universal's filler is no range: the automaton stays.
        ReaderCase{"universal",
                   [](IrFixture& f) {
                     f.add(ObjectPropertyRange{f.r("b"), f.A("Person")});
                     f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                   },
                   "F", true},
        // A universal whose filler every last edge gives: no automaton.
        ReaderCase{"universal_given_by_ranges",
                   [](IrFixture& f) {
                     f.add(ObjectPropertyRange{f.r("t"), f.A("F")});
                     f.add(ObjectPropertyRange{f.r("b"), f.A("F")});
                     f.sub(f.A("A"), f.all(f.r("t"), f.A("F")));
                   },
                   "F", false}));

// A reader with no head (⊥, written F) gets its automaton whatever the ends have.
TEST(ImpliedChainReaders, ReaderOfBottomKeepsItsAutomaton) {
  IrFixture f;
  f.add(SubObjectPropertyOf{Chain{{f.r("a"), f.r("b")}}, f.r("t")});
  f.add(ObjectPropertyRange{f.r("t"), f.A("Person")});
  f.add(ObjectPropertyRange{f.r("b"), f.A("Person")});
  f.sub(f.A("A"), f.all(f.r("t"), f.bot()));
  sort_axioms(f.ir.axioms);
  const Strings clauses = clause_texts(f.ir, clausify(f.ir).clauses);
  EXPECT_TRUE(std::any_of(clauses.begin(), clauses.end(), [](const std::string& s) {
    return s.starts_with("X") && s.ends_with(" -> F");  // F: no head
  })) << ::testing::PrintToString(clauses);
}

}  // namespace
}  // namespace kelmon
