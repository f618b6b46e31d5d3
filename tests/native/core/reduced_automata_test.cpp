#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "core/role_automata.h"
#include "ir_fixture.h"

namespace kelmon {
namespace {

using testing::IrFixture;

// Each case builds role axioms over the roles named in `alphabet` and asks
// for the automaton of t: its reduced form must match exactly the same words
// (every word up to four edges over the roles and their inverses) with the
// number of states given.
struct ReducedCase {
  const char* name;
  std::function<void(IrFixture&)> build;
  std::vector<const char*> alphabet;
  std::uint32_t full_states;
  std::uint32_t reduced_states;
};

void PrintTo(const ReducedCase& c, std::ostream* os) { *os << c.name; }

bool accepts(const RoleAutomata& automata, const RoleAutomaton& a, const std::vector<Role>& word) {
  std::set<std::uint32_t> at{0};
  for (Role edge : word) {
    std::set<std::uint32_t> next;
    for (const RoleAutomaton::Step& s : a.steps)
      if (at.contains(s.from) && automata.below(edge, s.label)) next.insert(s.to);
    at = std::move(next);
  }
  for (std::uint32_t q : at)
    if (a.final[q]) return true;
  return false;
}

void words(const std::vector<Role>& letters, std::size_t length, std::vector<Role>& word,
           const std::function<void(const std::vector<Role>&)>& visit) {
  visit(word);
  if (word.size() == length) return;
  for (Role l : letters) {
    word.push_back(l);
    words(letters, length, word, visit);
    word.pop_back();
  }
}

class ReducedAutomataTest : public ::testing::TestWithParam<ReducedCase> {};

TEST_P(ReducedAutomataTest, SameWordsFewerStates) {
  const ReducedCase& c = GetParam();
  IrFixture f;
  c.build(f);
  const RoleAutomata automata(f.ir);
  const std::optional<RoleAutomaton> full = automata.automaton(f.r("t"));
  ASSERT_TRUE(full.has_value());
  const RoleAutomaton reduced = automata.reduced(*full);
  EXPECT_EQ(full->states, c.full_states);
  EXPECT_EQ(reduced.states, c.reduced_states);
  ASSERT_EQ(reduced.final.size(), reduced.states);
  std::vector<Role> letters;
  for (const char* n : c.alphabet) {
    letters.push_back(f.r(n));
    letters.push_back(f.inv(n));
  }
  std::vector<Role> word;
  std::size_t accepted = 0;
  words(letters, 4, word, [&](const std::vector<Role>& w) {
    const bool want = accepts(automata, *full, w);
    accepted += want ? 1 : 0;
    EXPECT_EQ(accepts(automata, reduced, w), want) << "word of " << w.size() << " edges";
  });
  EXPECT_GT(accepted, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Automata, ReducedAutomataTest,
    ::testing::Values(
        // a ∘ b ⊑ t alone: start, middle, end; nothing to merge.
        ReducedCase{"one_chain",
                    [](IrFixture& f) { f.add(SubObjectPropertyOf{Chain{{f.r("a"), f.r("b")}}, f.r("t")}); },
                    {"a", "b", "t"},
                    3,
                    3},
        // a ∘ b ⊑ t and a ∘ c ⊑ t: the two middles have different futures
        // but one past (an a-edge from the start), so they are one state.
        ReducedCase{"one_past",
                    [](IrFixture& f) {
                      f.add(SubObjectPropertyOf{Chain{{f.r("a"), f.r("b")}}, f.r("t")});
                      f.add(SubObjectPropertyOf{Chain{{f.r("a"), f.r("c")}}, f.r("t")});
                    },
                    {"a", "b", "c", "t"},
                    4,
                    3},
        // e ∘ a ⊑ w, w ∘ b ⊑ t, w ∘ c ⊑ t: w's automaton is embedded twice;
        // the copies differ in what follows them, not in how they are reached.
        ReducedCase{"embedded_twice_one_past",
                    [](IrFixture& f) {
                      f.add(SubObjectPropertyOf{Chain{{f.r("e"), f.r("a")}}, f.r("w")});
                      f.add(SubObjectPropertyOf{Chain{{f.r("w"), f.r("b")}}, f.r("t")});
                      f.add(SubObjectPropertyOf{Chain{{f.r("w"), f.r("c")}}, f.r("t")});
                    },
                    {"e", "a", "b", "c", "w", "t"},
                    6,
                    4},
        // A symmetric transitive relative above two chains of parent: the
        // chains' automata are embedded once per place they are met, and
        // their copies say the same thing.
        ReducedCase{"symmetric_transitive_over_chains",
                    [](IrFixture& f) {
                      f.add(SymmetricRole{f.r("t")});
                      f.add(TransitiveRole{f.r("t")});
                      f.add(SubObjectPropertyOf{Chain{{f.r("p"), f.r("p")}}, f.r("g")});
                      f.add(SubObjectPropertyOf{Chain{{f.r("g"), f.r("p")}}, f.r("h")});
                      f.add(SubObjectPropertyOf{Single{f.r("g")}, f.r("t")});
                      f.add(SubObjectPropertyOf{Single{f.r("h")}, f.r("t")});
                      f.add(SubObjectPropertyOf{Single{f.r("p")}, f.r("t")});
                    },
                    {"p", "g", "h", "t"},
                    13,
                    6}),
    [](const ::testing::TestParamInfo<ReducedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelmon
