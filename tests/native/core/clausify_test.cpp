/*
 * Tests that clausify turns an ontology built through IrFixture into the expected clauses and
 * counters. Each parameterized case pairs a build function with its expected clause texts, in
 * order, and its six counters. It may also set the card-disjunct and key-count switches, which
 * ScopedSwitch holds for the whole test. Those cases sort the axioms before clausifying, so the
 * listed clause order assumes sorted input. The standalone tests check where at-most fallbacks go,
 * how fresh classes are numbered, how existential fillers are named beside individuals, that the
 * input IR is left as it was, that the output does not depend on axiom order, and that the
 * counters agree with the clauses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "clause_text.h"
#include "core/clause.h"
#include "common/scoped_switch.h"
#include "ir_fixture.h"

namespace kelmon {
namespace {

using testing::clause_texts;
using kelmon::testing::ScopedSwitch;
using testing::IrFixture;
using Strings = std::vector<std::string>;

// Holds the six counters of DlClauseSet in one value, so a whole expectation is one == and a
// failure prints every field. Brace lists such as {4, 3, 1, 1, 0, 0} follow the field order:
// total, horn, disjunctive, empty_head, existential_head, skipped.
struct Counters {
  std::uint64_t total, horn, disjunctive, empty_head, existential_head, skipped;
  friend bool operator==(const Counters&, const Counters&) = default;
};

// Lets gtest print a Counters value when EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& out, const Counters& c) {
  return out << "total " << c.total << " horn " << c.horn << " disjunctive " << c.disjunctive << " empty_head "
             << c.empty_head << " existential_head " << c.existential_head << " skipped " << c.skipped;
}

// Copies the fields in the same order as Counters, so the brace initialisation lines up field by
// field.
Counters counters_of(const DlClauseSet& s) {
  return {s.total, s.horn, s.disjunctive, s.empty_head, s.existential_head, s.skipped};
}

// One parameterized case. The build function adds axioms to a fresh fixture, and the clauses are
// expected texts in output order. For both switches, std::nullopt is the unset state; the
// card_case names show that unset means on.
struct OntologyCase {
  const char* name;
  std::function<void(IrFixture&)> build;
  Strings clauses;
  Counters counters;
  std::optional<std::string> card_switch = std::nullopt;
  std::optional<std::string> key_count_switch = std::nullopt;
};

// Gives gtest the case name to print, in place of the raw bytes of a struct that holds a
// std::function.
void PrintTo(const OntologyCase& c, std::ostream* os) { *os << c.name; }

class ClausifyTest : public ::testing::TestWithParam<OntologyCase> {};

TEST_P(ClausifyTest, ClausesAndCounters) {
  const OntologyCase& c = GetParam();
  // Both guards are created before the fixture and clausify, and they live to the end of the body,
  // so clausify runs under the case's switch values.
  ScopedSwitch env(SwitchId::CardDisjunctAtoms, c.card_switch);
  ScopedSwitch key_counts(SwitchId::KeyCountClauses, c.key_count_switch);
  IrFixture f;
  c.build(f);
  // Sorting first makes the expected clause order and the fresh X numbering independent of the
  // order in which build added the axioms.
  sort_axioms(f.ir.axioms);
  DlClauseSet set = clausify(f.ir);
  EXPECT_EQ(clause_texts(f.ir, set.clauses), c.clauses);
  EXPECT_EQ(counters_of(set), c.counters);
  // Every clause is either Horn or disjunctive, so these two counts always sum to total.
  EXPECT_EQ(set.horn + set.disjunctive, set.total);
}

// A class IRI in the data-key form: the cases below treat a filler with this name as counting data
// values, not individuals.
const std::string kKey = "urn:kelmon-dkey:1:5";

// A ⊑ B ⊔ ≥2 r.B under a value of KELMON_CARD_DISJUNCT_ATOMS.
OntologyCase card_case(const char* name, std::optional<std::string> value, bool on) {
  // The lambda captures nothing, so both returns below share one build.
  auto build = [](IrFixture& f) {
    ConceptId a = f.A("A"), b = f.A("B");
    f.sub(a, f.or_({b, f.min(2, f.r("r"), b)}));
  };
  // With the switch on, the ≥2 disjunct stays in the head as a number atom: one clause with two
  // head atoms gives counters {1, 0, 1, 0, 0, 0}.
  if (on) return {name, build, {"A(0) -> B(0) | >=2 r.B(0)"}, {1, 0, 1, 0, 0, 0}, std::move(value)};
  // With the switch off, the disjunct is named X0 and defined by a one-atom Horn clause, giving
  // total 2, horn 1 and disjunctive 1.
  return {name, build, {"X0(0) -> >=2 r.B(0)", "A(0) -> B(0) | X0(0)"}, {2, 1, 1, 0, 0, 0}, std::move(value)};
}

// The last argument names each test after its case, so the case names must be unique valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Axioms, ClausifyTest,
    ::testing::Values(
        OntologyCase{"empty", [](IrFixture&) {}, {}, {0, 0, 0, 0, 0, 0}},
        OntologyCase{"equivalence", [](IrFixture& f) { f.add(EquivalentClasses{{f.A("A"), f.A("B")}}); },
                     {"A(0) -> B(0)", "B(0) -> A(0)"},
                     {2, 2, 0, 0, 0, 0}},
        OntologyCase{"disjoint_classes",
                     [](IrFixture& f) { f.add(DisjointClasses{{f.A("A"), f.A("B"), f.A("C")}}); },
                     {"A(0), B(0) -> F", "A(0), C(0) -> F", "B(0), C(0) -> F"},
                     {3, 3, 0, 3, 0, 0}},
        OntologyCase{"disjoint_classes_over_union_member",
                     [](IrFixture& f) { f.add(DisjointClasses{{f.A("A"), f.or_({f.A("B"), f.A("C")})}}); },
                     {"A(0), B(0) -> F", "A(0), C(0) -> F"},
                     {2, 2, 0, 2, 0, 0}},
        OntologyCase{"disjoint_classes_without_body_skipped",
                     [](IrFixture& f) { f.add(DisjointClasses{{f.A("A"), f.all(f.r("r"), f.A("B"))}}); },
                     {},
                     {0, 0, 0, 0, 0, 1}},
        OntologyCase{"disjoint_union",
                     [](IrFixture& f) { f.add(DisjointUnion{f.cid("A"), {f.A("B"), f.A("C")}}); },
                     {"B(0), C(0) -> F", "B(0) -> A(0)", "C(0) -> A(0)", "A(0) -> B(0) | C(0)"},
                     {4, 3, 1, 1, 0, 0}},
        OntologyCase{"disjoint_union_with_nominal_member",
                     [](IrFixture& f) { f.add(DisjointUnion{f.cid("A"), {f.A("B"), f.nom("o")}}); },
                     {"B(0), {o}(0) -> F", "B(0) -> A(0)", "{o}(0) -> A(0)", "A(0) -> B(0) | {o}(0)"},
                     {4, 3, 1, 1, 0, 0}},
        OntologyCase{"disjoint_union_with_complex_member",
                     [](IrFixture& f) {
                       // The universal member yields no clause of its own, and neither do the
                       // disjointness and covering clauses that would mention it. Only the atomic
                       // member's subclass clause remains, and the case expects two skips.
                       f.add(DisjointUnion{f.cid("A"), {f.A("B"), f.all(f.r("r"), f.A("C"))}});
                     },
                     {"B(0) -> A(0)"},
                     {1, 1, 0, 0, 0, 2}},
        OntologyCase{"disjoint_union_without_members", [](IrFixture& f) { f.add(DisjointUnion{f.cid("A"), {}}); },
                     {"A(0) -> F"},
                     {1, 1, 0, 1, 0, 0}},
        // Every r-successor of an A chooses between the counted class and the
        // filler's negation, so a successor in B ⊔ C cannot go uncounted.
        OntologyCase{"at_most_complex_filler",
                     [](IrFixture& f) { f.sub(f.A("A"), f.max(1, f.r("r"), f.or_({f.A("B"), f.A("C")}))); },
                     {"A(0), r(0,1) -> X0(1) | X1(1)", "X1(0), B(0) -> F", "X1(0), C(0) -> F", "A(0) -> <=1 r.X0(0)"},
                     {4, 3, 1, 2, 0, 0}},
        // The disjunct is named, so the choice on r-edges waits until it is
        // chosen: under A's body alone it would fall on every r-edge of every
        // A node, D chosen or not. ≤1 r.T goes last, beside the name: the
        // union holds with no choice at a node of at most one r-successor.
        OntologyCase{"at_most_complex_filler_in_union",
                     [](IrFixture& f) {
                       // The result has one Horn clause (X0's definition, with a single number
                       // atom in its head) and two disjunctive ones.
                       f.sub(f.A("A"), f.or_({f.A("D"), f.max(1, f.r("r"), f.no(f.A("B")))}));
                     },
                     {"X0(0), r(0,1) -> X1(1) | B(1)", "X0(0) -> <=1 r.X1(0)", "A(0) -> D(0) | X0(0) | <=1 r.T(0)"},
                     {3, 1, 2, 0, 0, 0}},
        OntologyCase{"range", [](IrFixture& f) { f.add(ObjectPropertyRange{f.r("r"), f.A("B")}); },
                     {"r(0,1) -> B(1)"},
                     {1, 1, 0, 0, 0, 0}},
        OntologyCase{"domain_union_in_member_order",
                     [](IrFixture& f) { f.add(ObjectPropertyDomain{f.r("r"), f.or_({f.A("B"), f.A("C")})}); },
                     {"r(0,1) -> B(0) | C(0)"},
                     {1, 0, 1, 0, 0, 0}},
        // Variable 1 is the role's target, so the domain's own fresh variable is 2.
        // The range's universal holds at the target, below the centre: a fresh
        // class names it, so that no body reaches past one edge.
        OntologyCase{"domain_and_range_start_fresh_variables_at_two",
                     [](IrFixture& f) {
                       // The domain's universal needs a fresh variable beside r's target 1, so its
                       // s-successor is variable 2.
                       f.add(ObjectPropertyDomain{f.r("r"), f.all(f.r("s"), f.A("B"))});
                       // The range's universal is named X0 at the target, and the name is defined
                       // separately over its own variables 0 and 2.
                       f.add(ObjectPropertyRange{f.r("r"), f.all(f.r("s"), f.A("B"))});
                     },
                     {"r(0,1), s(0,2) -> B(2)", "r(0,1) -> X0(1)", "X0(0), s(0,2) -> B(2)"},
                     {3, 3, 0, 0, 0, 0}},
        OntologyCase{"transitivity_and_two_link_chain",
                     [](IrFixture& f) {
                       f.add(TransitiveRole{f.r("r")});
                       // The two-link chain gives one clause over three variables. The expected
                       // order places it before the transitivity clause, as sort_axioms leaves
                       // them.
                       f.add(SubObjectPropertyOf{Chain{{f.r("r"), f.inv("s")}}, f.r("t")});
                     },
                     {"r(0,1), inv(s)(1,2) -> t(0,2)", "r(0,1), r(1,2) -> r(0,2)"},
                     {2, 2, 0, 0, 0, 0}},
        OntologyCase{"long_chain_skipped",
                     [](IrFixture& f) {
                       // A three-link chain produces no clause and counts as one skip.
                       f.add(SubObjectPropertyOf{Chain{{f.r("r"), f.r("s"), f.r("t")}}, f.r("u")});
                     },
                     {},
                     {0, 0, 0, 0, 0, 1}},
        OntologyCase{"kinds_without_clauses_are_not_skips",
                     [](IrFixture& f) {
                       // None of these five axioms produces a clause, yet all counters stay zero:
                       // producing nothing is not a skip.
                       f.add(SubObjectPropertyOf{Single{f.r("r")}, f.r("s")});
                       f.add(FunctionalRole{f.r("r")});
                       f.add(ClassAssertion{f.A("A"), f.ind("a")});
                       f.add(SymmetricRole{f.r("s")});
                       f.add(DeclareClass{f.cid("A")});
                     },
                     {},
                     {0, 0, 0, 0, 0, 0}},
        OntologyCase{"negation_normal_form_first",
                     [](IrFixture& f) {
                       ConceptId a = f.A("A"), b = f.A("B"), c = f.A("C");
                       // Negation is pushed inward first, so ¬(B ⊓ C) becomes a union of two
                       // names. Each name gets an empty-head clause with B or C, which gives
                       // empty_head 2.
                       f.sub(a, f.no(f.and_({b, c})));
                     },
                     {"X0(0), B(0) -> F", "X1(0), C(0) -> F", "A(0) -> X0(0) | X1(0)"},
                     {3, 2, 1, 2, 0, 0}},
        OntologyCase{"existential_heads_counted_number_heads_not",
                     [](IrFixture& f) {
                       ConceptId a = f.A("A"), b = f.A("B");
                       f.sub(a, f.some(f.r("r"), b));
                       f.sub(b, f.or_({a, f.some(f.r("r"), a)}));
                       // Two heads hold an existential atom (A → ∃r.B and the union), so
                       // existential_head is 2; the ≥2 number atom adds nothing to it.
                       f.sub(a, f.min(2, f.r("r"), b));
                     },
                     {"A(0) -> some(r,B)(0)", "A(0) -> >=2 r.B(0)", "B(0) -> A(0) | some(r,A)(0)"},
                     {3, 2, 1, 0, 2, 0}},
        OntologyCase{"data_key_filler_makes_no_clause_when_switched_off",
                     [](IrFixture& f) {
                       // With key counting switched off ("0"), this at-least axiom yields no
                       // clause, yet skipped stays 0. Only the existential below produces a
                       // clause.
                       f.sub(f.A("A"), f.min(1, f.r("p"), f.A(kKey)));
                       f.sub(f.A("A"), f.some(f.r("p"), f.A(kKey)));
                     },
                     {"A(0) -> some(p," + kKey + ")(0)"},
                     {1, 1, 0, 0, 1, 0},
                     std::nullopt,
                     "0"},
        OntologyCase{"data_key_number_disjunct_left_unconstrained_when_switched_off",
                     [](IrFixture& f) {
                       ConceptId a = f.A("A"), b = f.A("B");
                       // The at-most disjunct is still named X0 but gets no defining clause, so X0
                       // constrains nothing. That makes total 1.
                       f.sub(a, f.or_({b, f.max(2, f.r("p"), f.A(kKey))}));
                     },
                     {"A(0) -> B(0) | X0(0)"},
                     {1, 0, 1, 0, 0, 0},
                     std::nullopt,
                     "0"},
        // Counts over data values become number atoms; the models' values are checked apart.
        OntologyCase{"data_key_filler_makes_number_atoms",
                     [](IrFixture& f) {
                       f.sub(f.A("A"), f.min(1, f.r("p"), f.A(kKey)));
                       f.sub(f.A("A"), f.some(f.r("p"), f.A(kKey)));
                       // With the key-count switch unset, each count over kKey becomes a number
                       // atom in a Horn head.
                       f.sub(f.A("B"), f.min(2, f.r("p"), f.A(kKey)));
                     },
                     {"A(0) -> >=1 p." + kKey + "(0)", "A(0) -> some(p," + kKey + ")(0)",
                      "B(0) -> >=2 p." + kKey + "(0)"},
                     {3, 3, 0, 0, 1, 0}},
        OntologyCase{"data_key_number_disjunct_named_and_defined",
                     [](IrFixture& f) {
                       ConceptId a = f.A("A"), b = f.A("B");
                       // Here X0 is defined by a ≤2 number atom, which adds a Horn clause to the
                       // disjunctive one.
                       f.sub(a, f.or_({b, f.max(2, f.r("p"), f.A(kKey))}));
                     },
                     {"X0(0) -> <=2 p." + kKey + "(0)", "A(0) -> B(0) | X0(0)"},
                     {2, 1, 1, 0, 0, 0}},
        card_case("card_disjuncts_on_when_unset", std::nullopt, true),
        card_case("card_disjuncts_off_for_empty", "", false),
        card_case("card_disjuncts_off_for_zero", "0", false),
        card_case("card_disjuncts_on_for_double_zero", "00", true),
        // s stands for inv(r); s is inverse to t as well, so t is r, and so is
        // u (inverse to inv(t)); a role inverse to itself folds nothing.
        OntologyCase{"inverse_pairs_fold_roles",
                     [](IrFixture& f) {
                       Role r = f.r("r"), s = f.r("s"), t = f.r("t");
                       // Each pair folds one role into the other: s becomes inv(r), then t and u
                       // become r. The self-inverse pair on t changes nothing.
                       f.add(InverseObjectProperties{r, s});
                       f.add(InverseObjectProperties{s, t});
                       f.add(InverseObjectProperties{t, t});
                       f.add(InverseObjectProperties{f.inv("u"), t});
                       f.sub(f.A("A"), f.some(s, f.A("B")));
                       // inv(s) folds to r, so the universal becomes a plain A, r-edge clause and
                       // its head has no existential.
                       f.sub(f.A("A"), f.all(f.inv("s"), f.A("B")));
                       f.sub(f.A("A"), f.some(t, f.A("B")));
                     },
                     {"A(0) -> some(inv(r),B)(0)", "A(0), r(0,1) -> B(1)", "A(0) -> some(r,B)(0)"},
                     {3, 3, 0, 0, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ≤n r.T beside each named at-most disjunct over a complex filler comes
// after every disjunct of the union and is counted as a fallback, so that
// the union weighs as many options as it has disjuncts. Without number atoms
// (the switch off) the disjuncts are named alone.
TEST(Clausify, AtMostDisjunctFallbacksGoLast) {
  // Runs the same union with the switch on (unset) and off ("0"). SCOPED_TRACE tags each failure
  // with the pass it came from.
  for (const bool card : {true, false}) {
    SCOPED_TRACE(card);
    ScopedSwitch env(SwitchId::CardDisjunctAtoms, card ? std::nullopt : std::optional<std::string>("0"));
    IrFixture f;
    // The union has at-most disjuncts over complex fillers in first and third place, with D
    // between them.
    f.sub(f.A("A"), f.or_({f.max(1, f.r("r"), f.no(f.A("B"))), f.A("D"), f.max(0, f.r("s"), f.no(f.A("C")))}));
    sort_axioms(f.ir.axioms);
    DlClauseSet set = clausify(f.ir);
    ASSERT_FALSE(set.clauses.empty());
    // The union clause is expected to come last, after the definitions of its names.
    const DlClause& u = set.clauses.back();
    const std::vector<std::string> texts = clause_texts(f.ir, set.clauses);
    if (card) {
      EXPECT_EQ(texts.back(), "A(0) -> X0(0) | D(0) | X2(0) | <=1 r.T(0) | <=0 s.T(0)");
      // With the switch on, the head has five atoms: the three named disjuncts, then one ≤n r.T
      // per at-most disjunct, counted as two fallbacks.
      EXPECT_EQ(u.fallbacks, 2u);
    } else {
      EXPECT_EQ(texts.back(), "A(0) -> X0(0) | D(0) | X2(0)");
      EXPECT_EQ(u.fallbacks, 0u);
    }
    // Five head atoms less two fallbacks, or three atoms and no fallbacks, both weigh three
    // options.
    EXPECT_EQ(weighed_options(u), 3u);
  }
}

// Ten classes plus three individuals take ids 0 to 12, so the first fresh class is 13.
TEST(Clausify, FreshClassesStartAfterClassesAndIndividuals) {
  IrFixture f;
  for (int i = 0; i < 10; ++i) f.cid("C" + std::to_string(i));
  for (int i = 0; i < 3; ++i) f.ind("i" + std::to_string(i));
  // f.A reuses the classes declared above, so only the filler C1 ⊓ C2 needs a fresh name.
  f.sub(f.A("C0"), f.some(f.r("r"), f.and_({f.A("C1"), f.A("C2")})));
  DlClauseSet set = clausify(f.ir);
  // With individuals the filler's body names it too (the third clause).
  ASSERT_EQ(set.clauses.size(), 4u);
  // The first clause defines the fresh name 13 through its body.
  EXPECT_EQ(set.clauses[0].body, (std::vector<ClauseAtom>{concept_atom(13, 0)}));
  // The third clause implies name 13 from the filler's body, which is done only because
  // individuals exist.
  EXPECT_EQ(set.clauses[2].head, (std::vector<ClauseAtom>{concept_atom(13, 0)}));
  // The last clause is C0's axiom, whose existential points at name 13.
  EXPECT_EQ(set.clauses[3].head, (std::vector<ClauseAtom>{exists_atom(13, 0, f.r("r"))}));
}

// An existential's complex filler gets one name, which the filler's body
// implies as well where individuals are in the graph: an individual that
// already is a B ⊓ ∃s.C witnesses ∃r.(B ⊓ ∃s.C) without a made-up node. With
// no individuals the name is implied one way only, once per occurrence.
TEST(Clausify, ExistentialFillerNamedBothWaysBesideIndividuals) {
  // The false pass runs before individuals are added, so each pass starts from a fresh fixture.
  for (const bool individuals : {false, true}) {
    IrFixture f;
    // One filler ConceptId is used in two axioms, to show whether it is named once or once per
    // occurrence.
    const ConceptId filler = f.and_({f.A("B"), f.some(f.r("s"), f.A("C"))});
    f.sub(f.A("A"), f.some(f.r("r"), filler));
    f.sub(f.A("D"), f.some(f.r("r"), filler));
    if (individuals) f.ind("i");
    const Strings texts = clause_texts(f.ir, clausify(f.ir).clauses);
    // The reverse clause, from the filler's body to X0, appears only when an individual exists.
    const auto reverse = std::count(texts.begin(), texts.end(), "B(0), s(0,1), C(1) -> X0(0)");
    EXPECT_EQ(reverse, individuals ? 1 : 0) << ::testing::PrintToString(texts);
    // Without individuals, the second occurrence gets its own name X1. With individuals, both
    // occurrences share X0, so this clause is absent.
    const auto named_twice = std::count(texts.begin(), texts.end(), "D(0) -> some(r,X1)(0)");
    EXPECT_EQ(named_twice, individuals ? 0 : 1) << ::testing::PrintToString(texts);
  }
}

TEST(Clausify, LeavesTheOntologyUnchanged) {
  IrFixture f;
  ConceptId a = f.A("A");
  f.sub(a, f.no(f.and_({f.A("B"), f.some(f.r("r"), f.A("C"))})));
  f.add(DisjointClasses{{f.A("C"), f.A("A")}});
  // Snapshots taken before clausify: it must add no fresh concepts to the IR and must leave the
  // axiom order as it was. Sorting is left to callers, as the parameterized test does.
  const std::size_t concepts = f.ir.concepts.size();
  const std::vector<Axiom> axioms = f.ir.axioms;
  DlClauseSet set = clausify(f.ir);
  EXPECT_GT(set.total, 0u);
  EXPECT_EQ(f.ir.concepts.size(), concepts);
  EXPECT_EQ(f.ir.axioms, axioms) << "the caller's list keeps its order";
}

// An ontology whose clauses depend on axiom order in every way order can
// matter: fresh class ids, clause order, and which inverse pair wins.
void build_mixed(IrFixture& f) {
  // The three inverse pairs form a cycle over r, s and t, so which pair wins depends on order. The
  // three-link chain supplies at least one skip.
  Role r = f.r("r"), s = f.r("s"), t = f.r("t");
  ConceptId a = f.A("A"), b = f.A("B"), c = f.A("C"), d = f.A("D");
  f.add(InverseObjectProperties{r, s});
  f.add(InverseObjectProperties{t, s});
  f.add(InverseObjectProperties{t, r});
  f.sub(a, f.some(s, f.and_({b, c})));
  f.sub(b, f.or_({c, f.no(d), f.all(t, a)}));
  f.sub(f.and_({a, f.all(r, b)}), d);
  f.sub(f.some(t, f.or_({a, b})), f.min(2, s, f.and_({c, d})));
  f.add(EquivalentClasses{{a, f.or_({b, f.some(r, c)})}});
  f.add(DisjointClasses{{b, c, f.some(s, d)}});
  f.add(DisjointUnion{f.cid("D"), {a, f.nom("o"), f.all(s, b)}});
  f.add(ObjectPropertyDomain{t, f.or_({a, f.no(b)})});
  f.add(ObjectPropertyRange{s, f.all(r, f.max(1, t, c))});
  f.add(TransitiveRole{t});
  f.add(SubObjectPropertyOf{Chain{{r, t}}, s});
  f.add(SubObjectPropertyOf{Chain{{r, t, s}}, s});
  // The individual o has the same name as the nominal used in the disjoint union.
  f.add(ClassAssertion{a, f.ind("o")});
}

TEST(Clausify, IdenticalForAnyPermutationOfTheAxioms) {
  IrFixture f;
  build_mixed(f);
  // The reference is taken in build order. Every shuffled order must reproduce it exactly.
  const DlClauseSet reference = clausify(f.ir);
  // These guards make sure the mixed ontology really produces many clauses and at least one skip
  // before comparing.
  ASSERT_GT(reference.total, 20u);
  ASSERT_GT(reference.skipped, 0u);
  // A fixed seed makes the thirty shuffles the same on every run.
  std::mt19937 rng(20261211);
  for (int round = 0; round < 30; ++round) {
    // The shuffles build on one another, so each round starts from the previous round's order.
    std::shuffle(f.ir.axioms.begin(), f.ir.axioms.end(), rng);
    DlClauseSet set = clausify(f.ir);
    // Whole clauses are compared, ids included, so fresh class numbering must match too, not just
    // the printed text.
    ASSERT_EQ(set.clauses, reference.clauses) << "round " << round;
    ASSERT_EQ(counters_of(set), counters_of(reference)) << "round " << round;
  }
}

// Recomputes every counter from the clauses themselves and compares it with what clausify
// reported.
TEST(Clausify, CountersAddUp) {
  IrFixture f;
  build_mixed(f);
  DlClauseSet set = clausify(f.ir);
  std::uint64_t horn = 0, disjunctive = 0, empty = 0, existential = 0;
  for (const DlClause& c : set.clauses) {
    (c.head.size() <= 1 ? horn : disjunctive) += 1;
    empty += c.head.empty();
    // A clause counts once however many existential atoms its head holds.
    existential += std::any_of(c.head.begin(), c.head.end(),
                               [](const ClauseAtom& x) { return x.atom_kind() == ClauseAtomKind::ExistsAtom; });
  }
  EXPECT_EQ(set.total, set.clauses.size());
  EXPECT_EQ(set.horn + set.disjunctive, set.total);
  EXPECT_EQ(set.horn, horn);
  EXPECT_EQ(set.disjunctive, disjunctive);
  EXPECT_EQ(set.empty_head, empty);
  EXPECT_EQ(set.existential_head, existential);
  // These make sure the mixed ontology exercises each counter, so the equalities above are not
  // merely zero against zero.
  EXPECT_GT(set.disjunctive, 0u);
  EXPECT_GT(set.empty_head, 0u);
  EXPECT_GT(set.existential_head, 0u);
}

}  // namespace
}  // namespace kelmon
