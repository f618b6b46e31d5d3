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

const std::string kClosureT = "t(0,1), t(1,2) -> t(0,2)";

// A transitive, symmetric t of Person to Person, with what each case adds.
struct ReaderCase {
  const char* name;
  std::function<void(IrFixture&)> readers;
  bool left_out;
  std::optional<std::string> unread_switch = std::nullopt;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class UnreadClosuresTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(UnreadClosuresTest, ClosureClauseLeftOutOnlyWhereNoReaderNeedsIt) {
  const ReaderCase& c = GetParam();
  ScopedSwitch env(SwitchId::UnreadClosures, c.unread_switch);
  IrFixture f;
  f.add(TransitiveRole{f.r("t")});
  f.add(SymmetricRole{f.r("t")});
  f.add(ObjectPropertyDomain{f.r("t"), f.A("Person")});
  f.add(ObjectPropertyRange{f.r("t"), f.A("Person")});
  c.readers(f);
  sort_axioms(f.ir.axioms);
  const DlClauseSet set = clausify(f.ir);
  const Strings clauses = clause_texts(f.ir, set.clauses);
  const Strings closure = clause_texts(f.ir, set.closure_clauses);
  const bool kept = std::find(clauses.begin(), clauses.end(), kClosureT) != clauses.end();
  EXPECT_NE(kept, c.left_out);
  EXPECT_EQ(closure, c.left_out ? Strings{kClosureT} : Strings{});
  EXPECT_EQ(set.total, set.clauses.size());
}

INSTANTIATE_TEST_SUITE_P(
    Readers, UnreadClosuresTest,
    ::testing::Values(
        // Domain and range hold at the first and last edge of every path.
        ReaderCase{"domain_and_range", [](IrFixture&) {}, true},
        ReaderCase{"switched_off", [](IrFixture&) {}, false, "0"},
        // Person at the source is what the domain puts on every t-edge's start.
        ReaderCase{"source_the_domain_gives",
                   [](IrFixture& f) { f.sub(f.and_({f.A("Person"), f.some(f.r("t"), f.A("Person"))}), f.A("R")); },
                   true},
        // A carries along t's paths through its propagation clauses.
        ReaderCase{"universal_propagates", [](IrFixture& f) { f.sub(f.A("A"), f.all(f.r("t"), f.A("F"))); }, true},
        // At a C with a t-neighbour the loop is the path there and back.
        ReaderCase{"existential_loop", [](IrFixture& f) { f.sub(f.some(f.r("t"), f.A("C")), f.A("D")); }, true},
        // A role above t that a chain reads: two edges at once.
        ReaderCase{"chain_above",
                   [](IrFixture& f) {
                     f.add(SubObjectPropertyOf{Single{f.r("t")}, f.r("u")});
                     f.add(SubObjectPropertyOf{Chain{{f.r("u"), f.r("h")}}, f.r("q")});
                   },
                   false},
        ReaderCase{"functional_above",
                   [](IrFixture& f) {
                     f.add(SubObjectPropertyOf{Single{f.r("t")}, f.r("u")});
                     f.add(FunctionalRole{f.r("u")});
                   },
                   false},
        ReaderCase{"at_most", [](IrFixture& f) { f.sub(f.A("A"), f.max(2, f.r("t"), f.top())); }, false},
        ReaderCase{"irreflexive_inverse_above",
                   [](IrFixture& f) {
                     f.add(SubObjectPropertyOf{Single{f.inv("t")}, f.r("u")});
                     f.add(IrreflexiveRole{f.r("u")});
                   },
                   false},
        ReaderCase{"disjoint", [](IrFixture& f) { f.add(DisjointObjectProperties{{f.r("t"), f.r("w")}}); }, false},
        ReaderCase{"negative_assertion",
                   [](IrFixture& f) { f.add(NegativeObjectPropertyAssertion{f.r("t"), f.ind("a"), f.ind("b")}); },
                   false},
        // A role beside t, not above it, reads none of its edges.
        ReaderCase{"functional_beside",
                   [](IrFixture& f) {
                     f.add(SubObjectPropertyOf{Single{f.r("t")}, f.r("u")});
                     f.add(FunctionalRole{f.r("w")});
                     f.add(SubObjectPropertyOf{Chain{{f.r("w"), f.r("h")}}, f.r("q")});
                   },
                   true}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// A transitive role that is not symmetric and whose only reader is a
// universal over a role above it: propagation stood in for its closure
// before this pass, and still does.
TEST(UnreadClosures, ClosureAlreadyReplacedStaysReplacedOnce) {
  IrFixture f;
  f.add(TransitiveRole{f.r("t")});
  f.add(SubObjectPropertyOf{Single{f.r("t")}, f.r("u")});
  f.sub(f.A("A"), f.all(f.r("u"), f.A("F")));
  sort_axioms(f.ir.axioms);
  const DlClauseSet set = clausify(f.ir);
  EXPECT_EQ(clause_texts(f.ir, set.closure_clauses), Strings{kClosureT});
}

}  // namespace
}  // namespace kelmon
