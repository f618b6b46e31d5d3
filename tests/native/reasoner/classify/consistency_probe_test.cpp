/*
 * Tests when consistency_probe runs its engines and what it reports, and the three verdicts of
 * consistency_probe_within. Each case builds a ContextFixture, fills the reportable rows and the
 * unsatisfiable-row set, sets the stats the probe reads, and then checks the verdict against
 * stats.probe_ran. The probe runs when asked early, after a timed-out pair, or when the
 * unsatisfiable share reaches two per mille. It answers without any engine when an asserted class
 * sits in an unsatisfiable row.
 */
#include "reasoner/classify/consistency_probe.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"
#include "reasoner/classify/context_fixture.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::convert_ofn;
using kelmon::testing::ScopedSwitch;
using V = ConsistencyVerdict;

// Joins a local name to a fixed prefix, giving the full IRI that vocabulary.classes.get is looked
// up with below.
std::string iri(const char* local) { return std::string("http://x/") + local; }

// Inconsistent only by a case analysis over the union: ABox saturation misses it.
constexpr const char* kUnionClash =
    "SubClassOf(:A ObjectUnionOf(:C :D)) DisjointClasses(:C :F) DisjointClasses(:D :F) "
    "ClassAssertion(:A :a) ClassAssertion(:F :a)";

// n rows over the ontology's classes: row_of as given, the ids unread by the probe.
void set_rows(ClassifyContext& ctx, std::vector<std::optional<std::uint32_t>> row_of, std::uint64_t n) {
  // The ids are placeholders; only n, the row count that divides the unsatisfiable share, matters.
  ctx.reportable.ids.assign(n, ClassId{0});
  ctx.reportable.row_of = std::move(row_of);
}

struct ProbeCase {
  const char* name;
  const char* body;
  std::uint64_t unsat_count;    // rows 0.. of n found unsatisfiable
  std::uint64_t n;
  bool early;
  // Any nonzero count makes the probe run, as the timed_out_with_an_abox case shows.
  std::uint64_t timed_out_pairs;
  bool expected;
  bool engines_ran;
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

// Every class has the row of its id; the unsatisfiable rows lie above them all.
TEST_P(Probe, RunsItsEnginesOnlyWhenTheResultLooksSuspicious) {
  const ProbeCase& c = GetParam();
  // With the KB clause route switched off, only the tableau can find kUnionClash's clash.
  ScopedSwitch kb_clauses(SwitchId::KbConsistency, "0");  // the tableau must decide the union clash
  testing::ContextFixture x(convert_ofn(c.body));
  ClassifyContext& ctx = *x.ctx;
  std::vector<std::optional<std::uint32_t>> row_of(x.ir.vocabulary.classes.size());
  for (std::uint32_t i = 0; i < row_of.size(); ++i) row_of[i] = i;
  set_rows(ctx, std::move(row_of), c.n);
  // Fills rows n-1 downward, e.g. rows 999 and 998 for 2 of 1000. These lie above every class's
  // row, so the asserted-class shortcut never fires here.
  for (std::uint64_t r = 0; r < c.unsat_count; ++r) ctx.unsat_rows.insert(c.n - 1 - r);  // never row 0
  ctx.stats.timed_out_pairs = c.timed_out_pairs;
  const std::optional<ConsistencyVerdict> verdict = consistency_probe(ctx, c.early);
  // A nullopt verdict compares unequal to Inconsistent, so a skipped probe counts as not proving
  // inconsistency.
  EXPECT_EQ(verdict == ConsistencyVerdict::Inconsistent, c.expected);
  // A probe that ran says what it found; one that did not says nothing.
  EXPECT_EQ(verdict.has_value(), c.engines_ran);
  EXPECT_EQ(ctx.stats.probe_ran, c.engines_ran ? 1 : 0);
}

constexpr const char* kConsistent = "SubClassOf(:A ObjectUnionOf(:C :D)) ClassAssertion(:A :a)";

// The last two cases bracket the threshold: 1/1000 stays below two per mille and skips, 2/1000
// reaches it and runs.
INSTANTIATE_TEST_SUITE_P(
    Table, Probe,
    ::testing::Values(ProbeCase{"nothing_suspicious", kUnionClash, 0, 6, false, 0, false, false},
                      ProbeCase{"early_runs_and_proves", kUnionClash, 0, 6, true, 0, true, true},
                      ProbeCase{"early_on_a_consistent_abox", kConsistent, 0, 6, true, 0, false, true},
                      ProbeCase{"timed_out_with_an_abox", kUnionClash, 0, 6, false, 1, true, true},
                      ProbeCase{"share_below_two_per_mille", kUnionClash, 1, 1000, false, 0, false, false},
                      ProbeCase{"share_at_two_per_mille", kUnionClash, 2, 1000, false, 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbeShortcut, AnIndividualInAnUnsatisfiableClassNeedsNoEngine) {
  const InternalOntology ir = convert_ofn("ClassAssertion(:A :a) SubClassOf(:B :C)");
  // A gets row 7 of 1000; the other classes have no row.
  std::vector<std::optional<std::uint32_t>> row_of(ir.vocabulary.classes.size());
  row_of[ir.vocabulary.classes.get(iri("A"))->id.v] = 7;
  // Each call builds a fresh context. In every call probe_ran must stay 0, because the shortcut
  // needs no engine.
  auto probe = [&](bool on, std::uint64_t unsat_row, bool inconsistent_before) {
    ClassifyOptions options;
    options.consistency_probe = on;
    testing::ContextFixture x(ir, options);
    set_rows(*x.ctx, row_of, 1000);
    x.ctx->unsat_rows = {unsat_row};
    x.ctx->stats.inconsistent = inconsistent_before ? 1 : 0;
    const std::optional<ConsistencyVerdict> verdict = consistency_probe(*x.ctx, false);
    EXPECT_EQ(x.ctx->stats.probe_ran, 0);
    return verdict;
  };
  // Row 6 is not A's row 7, and 1 of 1000 is below the share, so nothing is decided.
  EXPECT_EQ(std::nullopt, probe(true, 6, false));  // too few to probe
  EXPECT_EQ(ConsistencyVerdict::Inconsistent, probe(true, 7, false));
  // With the option off, the shortcut is not taken even though A's row is unsatisfiable.
  EXPECT_EQ(std::nullopt, probe(false, 7, false));
  // A context already counted inconsistent gets no new verdict.
  EXPECT_EQ(std::nullopt, probe(true, 7, true));
}

struct WithinCase {
  const char* name;
  const char* body;
  std::optional<std::string> kb_clauses;
  bool past_deadline;
  ConsistencyVerdict expected;
};

class ProbeWithin : public ::testing::TestWithParam<WithinCase> {};

TEST_P(ProbeWithin, ThreeVerdictsUnderTheRequestBounds) {
  const WithinCase& c = GetParam();
  ScopedSwitch kb_clauses(SwitchId::KbConsistency, c.kb_clauses);
  // A deadline one second past makes the tableau stop before deciding.
  const Deadline request = c.past_deadline ? Deadline(Clock::now() - std::chrono::seconds(1)) : std::nullopt;
  testing::ContextFixture x(convert_ofn(c.body), {}, std::nullopt, request);
  EXPECT_EQ(consistency_probe_within(*x.ctx), c.expected);
  // Unlike consistency_probe, this always runs once, even when out of time.
  EXPECT_EQ(x.ctx->stats.probe_ran, 1);
}

// nullopt leaves the KB clause route on; "0" leaves the tableau to decide.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbeWithin,
    ::testing::Values(WithinCase{"wedge_proves", kUnionClash, std::nullopt, false, V::Inconsistent},
                      WithinCase{"tableau_proves", kUnionClash, "0", false, V::Inconsistent},
                      WithinCase{"wedge_model", kConsistent, std::nullopt, false, V::Consistent},
                      WithinCase{"tableau_model", kConsistent, "0", false, V::Consistent},
                      WithinCase{"out_of_time", kUnionClash, "0", true, V::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
