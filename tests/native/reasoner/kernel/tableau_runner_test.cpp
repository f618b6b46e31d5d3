/*
 * Exercises the tableau tests of a prepared reasoner: disjoint classes, different individuals,
 * realization, consistency with extra difference pairs and negative role assertions, deadlines,
 * deep searches, early abandoning, iterative deepening counters and the order that decides
 * anywhere blocking. The Kb helper converts an OFN body, prepares a reasoner without a deadline
 * using the kernel options read from the switches, and looks classes, individuals and roles up by
 * local name. Switches are set with ScopedSwitch before the Kb is built, so preparation and the
 * tests read them. Answers are optional<bool>, with an empty value meaning undecided.
 */
#include "reasoner/kernel/tableau_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::convert_ofn;
using kelmon::testing::ScopedSwitch;
using std::chrono::milliseconds;

// Plain true and false: the yes-or-no queries such as classes_disjoint and individuals_different
// use the same constants, so kSat there reads as yes.
const TestAnswer kSat = std::optional<bool>(true);
const TestAnswer kUnsat = std::optional<bool>(false);
const TestAnswer kUndecided = std::optional<bool>();

struct Kb {
  explicit Kb(const std::string& body) {
    InternalOntology ir = convert_ofn(body);
    auto r = prepare_without_deadline(std::move(ir), read_kernel_options(), std::nullopt);
    EXPECT_TRUE(r.has_value());
    if (r) reasoner = std::move(*r);
  }
  ClassId cls(const std::string& local) const { return reasoner->vocabulary.classes.get("http://x/" + local)->id; }
  IndividualId ind(const std::string& local) const {
    return reasoner->vocabulary.individuals.get("http://x/" + local)->id;
  }
  RoleId role(const std::string& local) const { return reasoner->vocabulary.roles.get("http://x/" + local)->id; }
  // Satisfiability of one class with the asserted facts.
  TestAnswer class_test(const std::string& local, Deadline deadline) const {
    TableauTestRequest request;
    ClassId c = cls(local);
    // The test concept is built inside the reasoner's concept pool when the test runs, as the
    // atomic class c.
    request.test_concept = [c](ConceptPool& pool) { return pool.intern(Atomic{c}); };
    request.deadline = deadline;
    // The test runs against the reasoner's own asserted ABox.
    return run_tableau_test_body(*reasoner, reasoner->abox, request);
  }
  std::unique_ptr<PreparedReasoner> reasoner;
};

Deadline in(milliseconds ms) { return Clock::now() + ms; }

// n individuals, each in B ⊔ C with B and C disjoint: a model needs one choice per individual.
std::string choices(int n) {
  // choices(2) gives the disjointness axiom and two assertions of B ⊔ C, on i0 and i1.
  std::string body = "DisjointClasses(:B :C) ";
  for (int i = 0; i < n; ++i) body += "ClassAssertion(ObjectUnionOf(:B :C) :i" + std::to_string(i) + ") ";
  return body;
}

TEST(TableauInstances, DisjointClasses) {
  Kb kb("DisjointClasses(:A :B) SubClassOf(:C :D) Declaration(Class(:E))");
  const auto& r = *kb.reasoner;
  EXPECT_EQ(r.classes_disjoint(kb.cls("A"), kb.cls("B"), std::nullopt), kSat);
  EXPECT_EQ(r.classes_disjoint(kb.cls("C"), kb.cls("D"), std::nullopt), kUnsat);
  // With a deadline and E = E the answer is no: E is satisfiable, so it shares members with
  // itself.
  EXPECT_EQ(r.classes_disjoint(kb.cls("E"), kb.cls("E"), in(milliseconds(5000))), kUnsat)
      << "a satisfiable class is not disjoint from itself";
  // The pair order matters: C ⊑ D, so (C, D) closes while (D, C) stays open.
  EXPECT_EQ(run_tableau_test_disjoint_pair(r, r.abox, kb.cls("C"), kb.cls("D"), std::nullopt), kUnsat);
  EXPECT_EQ(run_tableau_test_disjoint_pair(r, r.abox, kb.cls("D"), kb.cls("C"), std::nullopt), kSat);
  // The verifying pair test, run with a deadline, must agree with the plain one on (C, D).
  EXPECT_EQ(run_tableau_test_pair_verify(r, r.abox, kb.cls("C"), kb.cls("D"), in(milliseconds(5000))), kUnsat);
}

struct DifferentCase {
  const char* name;
  const char* body;
  TestAnswer different;
};

class DifferentIndividuals : public ::testing::TestWithParam<DifferentCase> {};

TEST_P(DifferentIndividuals, OnSmallAboxes) {
  Kb kb(GetParam().body);
  // Each case is asked without and with a deadline, and both answers must match the table.
  EXPECT_EQ(kb.reasoner->individuals_different(kb.ind("a"), kb.ind("b"), std::nullopt), GetParam().different);
  EXPECT_EQ(kb.reasoner->individuals_different(kb.ind("a"), kb.ind("b"), in(milliseconds(5000))),
            GetParam().different);
}

// With nothing said the answer is no, since a and b may be the same individual; a functional r
// from x to both forces a = b.
INSTANTIATE_TEST_SUITE_P(
    Table, DifferentIndividuals,
    ::testing::Values(
        DifferentCase{"told_different", "DifferentIndividuals(:a :b)", kSat},
        DifferentCase{"told_same", "SameIndividual(:a :b)", kUnsat},
        DifferentCase{"nothing_said", "ClassAssertion(:A :a) ClassAssertion(:A :b)", kUnsat},
        DifferentCase{"disjoint_types", "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :b)", kSat},
        DifferentCase{"negated_type", "ClassAssertion(:A :a) ClassAssertion(ObjectComplementOf(:A) :b)", kSat},
        DifferentCase{"functional_forces_same",
                      "FunctionalObjectProperty(:r) ObjectPropertyAssertion(:r :x :a) ObjectPropertyAssertion(:r :x :b) "
                      "ClassAssertion(:A :a) ClassAssertion(:A :b)",
                      kUnsat}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableauInstances, RealizationOnASmallAbox) {
  Kb kb("SubClassOf(:A :B) ClassAssertion(:A :a) ClassAssertion(:C :c) "
        "SubClassOf(ObjectSomeValuesFrom(:r :C) :D) ObjectPropertyAssertion(:r :b :c)");
  const auto& r = *kb.reasoner;
  auto realize = [&](const char* c, const char* a) {
    return run_tableau_test_realize(r, r.abox, kb.cls(c), kb.ind(a), in(milliseconds(5000)));
  };
  EXPECT_EQ(realize("B", "a"), kUnsat) << "a is a B";
  // b's r-successor c is a C, so b falls under ∃r.C ⊑ D.
  EXPECT_EQ(realize("D", "b"), kUnsat) << "b is a D through its r-successor";
  // Not entailed: nothing makes a a C or a D, so these tests stay satisfiable.
  EXPECT_EQ(realize("C", "a"), kSat);
  EXPECT_EQ(realize("D", "a"), kSat);
}

TEST(TableauConsistency, SamePairAlsoAssertedDifferentIsInconsistent) {
  Kb kb("SameIndividual(:a :b) DifferentIndividuals(:a :b)");
  EXPECT_EQ(kb.reasoner->tableau_test({}, {}, std::nullopt), kUnsat);
}

TEST(TableauConsistency, ExtraFacts) {
  Kb kb("SameIndividual(:a :b) ObjectPropertyAssertion(:r :a :c) ClassAssertion(:A :d)");
  const auto& r = *kb.reasoner;
  EXPECT_EQ(r.tableau_test({}, {}, std::nullopt), kSat);
  const std::pair<IndividualId, IndividualId> ab{kb.ind("a"), kb.ind("b")};
  // An extra pair (a, b) contradicts SameIndividual(a b), while (c, d) contradicts nothing.
  EXPECT_EQ(r.tableau_test(std::span(&ab, 1), {}, std::nullopt), kUnsat);
  const std::pair<IndividualId, IndividualId> cd{kb.ind("c"), kb.ind("d")};
  EXPECT_EQ(r.tableau_test(std::span(&cd, 1), {}, in(milliseconds(5000))), kSat);
  // r(a, c) is entailed, so its negation is inconsistent; through a = b also r(b, c).
  const NegativeRoleAssertion not_ac{kb.ind("a"), kb.role("r"), kb.ind("c")};
  EXPECT_EQ(r.tableau_test({}, std::span(&not_ac, 1), std::nullopt), kUnsat);
  const NegativeRoleAssertion not_bc{kb.ind("b"), kb.role("r"), kb.ind("c")};
  EXPECT_EQ(r.tableau_test({}, std::span(&not_bc, 1), in(milliseconds(5000))), kUnsat);
  const NegativeRoleAssertion not_dc{kb.ind("d"), kb.role("r"), kb.ind("c")};
  // d has no r-successor at all, so denying r(d, c) is consistent.
  EXPECT_EQ(r.tableau_test({}, std::span(&not_dc, 1), std::nullopt), kSat);
}

TEST(TableauConsistency, NegativeAssertionOverAnIndividualOnlyANominalNamesCounts) {
  // a has an r-successor that is z: the negative assertion r(a, z) contradicts it.
  Kb kb("SubClassOf(:A ObjectSomeValuesFrom(:r ObjectOneOf(:z))) ClassAssertion(:A :a) "
        "Declaration(NamedIndividual(:z))");
  const NegativeRoleAssertion n{kb.ind("a"), kb.role("r"), kb.ind("z")};
  // z is in no assertion of its own, yet it exists and has a node.
  EXPECT_EQ(kb.reasoner->tableau_test({}, std::span(&n, 1), std::nullopt), kUnsat);
}

TEST(TableauConsistency, NoIndividualsLeavesTheTestNodeAlone) {
  Kb kb("SubClassOf(:A owl:Nothing) SubClassOf(:B :C)");
  // Without individuals only the test node exists: A ⊑ ⊥ closes, B stays satisfiable.
  EXPECT_EQ(kb.class_test("A", std::nullopt), kUnsat);
  EXPECT_EQ(kb.class_test("B", in(milliseconds(5000))), kSat);
}

TEST(TableauConsistency, ClassAssertionOutOfNegationNormalFormIsReadCorrectly) {
  // Read correctly, the complement of A ⊔ B puts ¬A on a, which clashes with A(a).
  Kb kb("ClassAssertion(ObjectComplementOf(ObjectUnionOf(:A :B)) :a) ClassAssertion(:A :a)");
  EXPECT_EQ(kb.reasoner->tableau_test({}, {}, std::nullopt), kUnsat);
}

TEST(TableauDeadline, PassedDeadlineIsUndecidedAtOnce) {
  Kb kb("SubClassOf(:A :B)");
  // A deadline already 1 ms in the past gives undecided without any search.
  EXPECT_EQ(kb.class_test("A", Clock::now() - milliseconds(1)), kUndecided);
}

TEST(TableauDeadline, SearchCutShortByItsDeadlineIsUndecidedNotAnError) {
  // Early abandoning is off, so 3,000 choices run into the 2 ms deadline; the result must be
  // undecided, not an error.
  ScopedSwitch ea(SwitchId::TableauEarlyAbandon, "0");
  Kb kb(choices(3000) + "SubClassOf(:A :B)");
  EXPECT_EQ(kb.class_test("A", in(milliseconds(2))), kUndecided);
}

TEST(TableauDeepSearch, FiveThousandChoicesWithoutDeadlineOnTheBigStack) {
  // With no deadline the search must run to its end over 5,000 nested choices and find a model.
  Kb kb(choices(5000) + "SubClassOf(:A :B)");
  EXPECT_EQ(kb.class_test("A", std::nullopt), kSat);
}

// The early-abandon statistics line of one deadline-bound test on 300 choices,
// searched by iterative deepening: the first pass (depth 8) already reaches
// depth 0. Without abandoning, the search goes on until its deadline.
// shallow_ms: the shallow passes' own budget (unset: the default).
std::string ea_line(const char* hits, milliseconds deadline, std::optional<std::string> shallow_ms = std::nullopt) {
  // All four switches are set for this call only and are read when the Kb is prepared, inside
  // their scope.
  ScopedSwitch h(SwitchId::TableauEarlyAbandonHits, hits);
  ScopedSwitch shallow(SwitchId::TableauIdShallowMs, shallow_ms);
  ScopedSwitch stats(SwitchId::TableauEaStats, "1");
  ScopedSwitch id(SwitchId::TableauIterativeDeepening, "1");
  Kb kb(choices(300) + "SubClassOf(:A :B)");
  ::testing::internal::CaptureStderr();
  TestAnswer answer = kb.class_test("A", in(deadline));
  // The statistics line goes to stderr, so it is captured around the one class test.
  std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, kUndecided);
  return line;
}

TEST(EarlyAbandon, LimitOneAbandonsAtTheFirstCutAndLaterPassesStopAtOnce) {
  // Eight nested choices each count one trial while the abandoned search unwinds.
  // The shallow passes share the test deadline: a slow machine must not cut the
  // first pass short and send the search on to the deepest one.
  EXPECT_EQ(ea_line("1", milliseconds(60'000), "0"),
            "# ea probe trials=8 definite=0 depth0=1 max_stall_run=1 abandoned=1\n");
}

TEST(EarlyAbandon, LimitZeroCountsButNeverAbandons) {
  // A limit of 0 still keeps the counters: nothing is abandoned, yet the depth0 count must not be
  // zero.
  std::string line = ea_line("0", milliseconds(1000));
  EXPECT_NE(line.find("abandoned=0\n"), std::string::npos) << line;
  EXPECT_EQ(line.find("depth0=0 "), std::string::npos) << line;
}

struct HitsCase {
  const char* name;
  std::optional<std::string> value;
  std::uint64_t hits;
};

class EarlyAbandonHits : public ::testing::TestWithParam<HitsCase> {};

TEST_P(EarlyAbandonHits, Parsing) {
  ScopedSwitch s(SwitchId::TableauEarlyAbandonHits, GetParam().value);
  // Unset, negative, empty, lone-sign and too-large values fall back to 32; zero is kept,
  // surrounding spaces are trimmed and a plus is accepted. 18446744073709551616 is 2^64, one past
  // the largest 64-bit value.
  EXPECT_EQ(read_kernel_options().tableau_early_abandon_hits, GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(Table, EarlyAbandonHits,
                         ::testing::Values(HitsCase{"unset", std::nullopt, 32}, HitsCase{"zero", "0", 0},
                                           HitsCase{"spaces", " 16 ", 16}, HitsCase{"minus_one", "-1", 32},
                                           HitsCase{"empty", "", 32}, HitsCase{"lone_sign", "+", 32},
                                           HitsCase{"plus", "+7", 7},
                                           HitsCase{"overflow", "18446744073709551616", 32}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IdCounters {
  std::uint64_t decided, missed, waste_us;
};

IdCounters counters(const PreparedReasoner& r) {
  // Each atomic counter is read once, so later comparisons see one fixed set of values.
  return {r.id_stats.decided.load(), r.id_stats.missed.load(), r.id_stats.waste_us.load()};
}

TEST(IterativeDeepening, ClashInTheFirstPassCountsDecided) {
  ScopedSwitch id(SwitchId::TableauIterativeDeepening, "1");
  Kb kb("SubClassOf(:A owl:Nothing)");
  EXPECT_EQ(kb.class_test("A", in(milliseconds(5000))), kUnsat);
  IdCounters c = counters(*kb.reasoner);
  // A ⊑ ⊥ clashes in the first shallow pass, so that pass decides, nothing is missed and no time
  // is wasted.
  EXPECT_EQ(c.decided, 1u);
  EXPECT_EQ(c.missed, 0u);
  EXPECT_EQ(c.waste_us, 0u);
}

TEST(IterativeDeepening, SecondShallowPassDecidesWhatTheFirstCouldNot) {
  ScopedSwitch id(SwitchId::TableauIterativeDeepening, "1");
  ScopedSwitch ea(SwitchId::TableauEarlyAbandon, "0");
  // The large shallow budget and the lack of early abandoning keep the first pass from ending on
  // time, so only its depth sends the search to the second pass.
  ScopedSwitch ms(SwitchId::TableauIdShallowMs, "60000");
  Kb kb(choices(20) + "SubClassOf(:A :B)");  // 20 choices: too deep for 8, not for 32
  EXPECT_EQ(kb.class_test("A", in(milliseconds(60'000))), kSat);
  IdCounters c = counters(*kb.reasoner);
  // A shallow pass decided the answer, so it counts as decided and adds no wasted time.
  EXPECT_EQ(c.decided, 1u);
  EXPECT_EQ(c.missed, 0u);
  EXPECT_EQ(c.waste_us, 0u);
}

TEST(IterativeDeepening, OnePassScheduleCountsMissedAndItsTime) {
  ScopedSwitch id(SwitchId::TableauIterativeDeepening, "1");
  // With a one-pass schedule the shallow pass leaves the answer to the full search: one miss is
  // counted and that pass's time added to waste_us.
  ScopedSwitch schedule(SwitchId::TableauIdSchedule, "300");
  Kb kb("SubClassOf(:A :B)");
  const Instant before = Clock::now();
  EXPECT_EQ(kb.class_test("A", in(milliseconds(5000))), kSat);
  const std::uint64_t bound = elapsed_us(before);
  IdCounters c = counters(*kb.reasoner);
  EXPECT_EQ(c.decided, 0u);
  EXPECT_EQ(c.missed, 1u);
  // The wasted time cannot exceed the whole call's elapsed time, and must also stay within 20 ms.
  EXPECT_LE(c.waste_us, std::min<std::uint64_t>(bound, 20'000));
}

TEST(IterativeDeepening, WasteAtTheThresholdSkipsShallowPassesAndCounts) {
  ScopedSwitch id(SwitchId::TableauIterativeDeepening, "1");
  Kb kb(choices(20) + "SubClassOf(:A :B)");
  // One second of stored waste reaches the threshold, so the shallow passes are skipped: neither
  // decided nor missed is counted and waste_us is unchanged.
  kb.reasoner->id_stats.waste_us = 1'000'000;
  EXPECT_EQ(kb.class_test("A", in(milliseconds(60'000))), kSat);
  IdCounters c = counters(*kb.reasoner);
  EXPECT_EQ(c.decided, 0u);
  EXPECT_EQ(c.missed, 0u);
  EXPECT_EQ(c.waste_us, 1'000'000u);
}

TEST(IterativeDeepening, ZeroThresholdNeverSkips) {
  ScopedSwitch id(SwitchId::TableauIterativeDeepening, "1");
  // A threshold of 0 turns skipping off: even with five seconds of stored waste the first pass
  // runs and decides.
  ScopedSwitch waste(SwitchId::TableauIdShallowWasteMs, "0");
  Kb kb("SubClassOf(:A owl:Nothing)");
  kb.reasoner->id_stats.waste_us = 5'000'000;
  EXPECT_EQ(kb.class_test("A", in(milliseconds(5000))), kUnsat);
  EXPECT_EQ(counters(*kb.reasoner).decided, 1u);
}

// Who decides anywhere blocking: the request, then the options' override,
// then the test's deadline (a test without one blocks anywhere). Callers that
// want it on whatever their deadline say so in the request.
struct BlockingCase {
  const char* name;
  std::optional<bool> request;
  std::optional<bool> options;
  bool deadline;
  bool expected;
};

// Lets gtest print each case by its name instead of its raw bytes.
void PrintTo(const BlockingCase& c, std::ostream* os) { *os << c.name; }

class AnywhereBlockingFor : public ::testing::TestWithParam<BlockingCase> {};

TEST_P(AnywhereBlockingFor, decides_in_order) {
  const BlockingCase& c = GetParam();
  KernelOptions options;
  options.anywhere_blocking = c.options;
  TableauTestRequest request;
  request.anywhere_blocking = c.request;
  if (c.deadline) request.deadline = in(milliseconds(60'000));
  // Traced on the table: a request of false beats options of true; options of true beat a
  // deadline; with neither set, a deadline turns anywhere blocking off.
  EXPECT_EQ(anywhere_blocking_for(options, request), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnywhereBlockingFor,
    ::testing::Values(BlockingCase{"no_deadline", std::nullopt, std::nullopt, false, true},
                      BlockingCase{"deadline", std::nullopt, std::nullopt, true, false},
                      BlockingCase{"options_on_deadline", std::nullopt, true, true, true},
                      BlockingCase{"options_off_no_deadline", std::nullopt, false, false, false},
                      BlockingCase{"request_on_over_options_off", true, false, true, true},
                      BlockingCase{"request_off_over_options_on", false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
