/*
 * Checks classify_bounds with a table. From the options, the per-pair timeout, the request
 * deadline and a fixed start, it derives every ClassifyBounds field, and each field is compared on
 * its own before the whole struct. A second table checks read_classify_options, which reads
 * environment switches into ClassifyOptions, one switch per row. Expected bounds come from two
 * builders: per_pair for a per-pair bound under default options, and unbounded for none. changed
 * then adjusts a copy for each row's override. Fields that are read once per process are copied
 * from the expectation before comparing, so only values driven by the switches are checked.
 */
#include "reasoner/classify/classify_bounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/scoped_switch.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::ScopedSwitch;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A fixed start, so expected deadlines such as kStart + 5s come out exact whatever the real clock
// reads.
const Instant kStart = Instant{} + seconds(1000);
// Passed as the per-pair bound in huge_per_pair_saturates, where every field scaled from it must
// stop at this same value.
constexpr Clock::duration kMax = Clock::duration::max();

// One table row: the classify_bounds inputs and the full ClassifyBounds they must give; name
// becomes the gtest parameter name.
struct BoundsCase {
  const char* name;
  ClassifyOptions options;
  Timeout per_pair;
  Deadline deadline;
  ClassifyBounds expected;
};

class Bounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(Bounds, EveryOverrideOfThePerPairBoundIsComputedHere) {
  const BoundsCase& c = GetParam();
  const ClassifyBounds b = classify_bounds(c.options, c.per_pair, c.deadline, kStart);
  EXPECT_EQ(b.per_pair, c.expected.per_pair);
  // The request deadline wins when given. Otherwise aggregate_deadline_ms above zero gives kStart
  // plus that many milliseconds, but only together with a per-pair bound: 5000 with 100ms gives
  // kStart + 5s, and 5000 alone gives no deadline.
  EXPECT_EQ(b.deadline, c.expected.deadline);
  // class_test is the per-pair bound lowered to unsat_probe_ms when that is smaller. 250 against
  // 1000ms gives 250ms, 5000 against 1000ms keeps 1000ms, 250 with no per-pair bound gives 250ms,
  // and 0 means no cap.
  EXPECT_EQ(b.class_test, c.expected.class_test);
  EXPECT_EQ(b.label, c.expected.label);
  EXPECT_EQ(b.label_probe, c.expected.label_probe);
  // Both fields change only when the label_probe option is on and the per-pair bound is under a
  // second. 999ms gives label_probe true and a widened label of 1s; 1000ms, or no per-pair bound,
  // leaves both at their defaults.
  EXPECT_EQ(b.label_widened, c.expected.label_widened);
  EXPECT_EQ(b.label_retries, c.expected.label_retries);
  // label_total follows label_total_ms, so 5000 gives 5s, and 0 means none.
  EXPECT_EQ(b.label_total, c.expected.label_total);
  EXPECT_EQ(b.abox_base_grant, c.expected.abox_base_grant);
  EXPECT_EQ(b.sweep, c.expected.sweep);
  // retry_unbounded holds only with neither a per-pair bound nor a deadline; either one clears it,
  // as only_a_deadline and huge_per_pair_saturates show.
  EXPECT_EQ(b.retry_unbounded, c.expected.retry_unbounded);
  EXPECT_EQ(b.pair_retries, c.expected.pair_retries);
  EXPECT_EQ(b.pair_retry_total, c.expected.pair_retry_total);
  // Defaults to 200ms. An option of 0 gives zero time rather than none, and UINT64_MAX
  // milliseconds is capped at 1 << 40 milliseconds.
  EXPECT_EQ(b.consistency_probe, c.expected.consistency_probe);
  EXPECT_EQ(b, c.expected);  // and no field left out above
}

// Default options with one change applied; the tables' captureless lambdas convert to this
// function pointer.
ClassifyOptions with(void (*set)(ClassifyOptions&)) {
  ClassifyOptions o;
  set(o);
  return o;
}

// The bounds of a per-pair bound of `ms` under the default options, each derived field given.
ClassifyBounds per_pair(std::int64_t ms, Clock::duration label, std::vector<Clock::duration> retries,
                        Clock::duration grant) {
  ClassifyBounds b;
  b.per_pair = b.class_test = b.sweep = milliseconds(ms);
  // Across the rows the label is the per-pair bound held between 50ms and 30s: 10ms gives 50ms,
  // 500ms gives 500ms, and 60000ms gives 30s.
  b.label = label;
  // The rows expect ten and a hundred times the bound, each capped at 30s. So 100ms gives 1s and
  // 10s, 10ms gives 100ms and 1s, 1000ms gives 10s and 30s, and 60000ms gives none.
  b.label_retries = b.pair_retries = std::move(retries);
  // With 100ms this gives 10s; with 1000ms the hundredfold 100s is cut to 30s.
  b.pair_retry_total = std::min<Clock::duration>(milliseconds(ms) * 100, seconds(30));
  // The rows expect twenty per-pair bounds with a 2s floor: 500ms gives 10s, 999ms gives 19980ms,
  // 60000ms gives 1200s, and 10ms gives 2s.
  b.abox_base_grant = grant;
  b.consistency_probe = milliseconds(200);
  return b;
}
const ClassifyBounds kPair100 = per_pair(100, milliseconds(100), {seconds(1), seconds(10)}, seconds(2));
const ClassifyBounds kPair1000 = per_pair(1000, seconds(1), {seconds(10), seconds(30)}, seconds(20));

// With no per-pair bound only these four fields are set; every other field keeps its default, so
// per_pair, class_test and the retries stay empty.
ClassifyBounds unbounded() {
  ClassifyBounds b;
  b.label = seconds(30);
  b.sweep = milliseconds(200);
  b.retry_unbounded = true;
  b.consistency_probe = milliseconds(200);
  return b;
}

// Takes b by value, so adjusting a shared expectation such as kPair100 leaves that constant
// unchanged for later rows.
template <class F>
ClassifyBounds changed(ClassifyBounds b, F f) {
  f(b);
  return b;
}

// Used as the request deadline in aggregate_deadline_never_replaces_the_request_one, where it
// stays even though the aggregate option alone would give kStart + 5s.
const Deadline kSoon = kStart + seconds(1);

INSTANTIATE_TEST_SUITE_P(
    Table, Bounds,
    ::testing::Values(
        BoundsCase{"no_bound_at_all", {}, std::nullopt, std::nullopt, unbounded()},
        BoundsCase{"only_a_deadline", {}, std::nullopt, kSoon, changed(unbounded(), [](auto& b) {
                     b.deadline = kSoon;
                     b.retry_unbounded = false;
                   })},
        BoundsCase{"per_pair_100", {}, milliseconds(100), std::nullopt, kPair100},
        BoundsCase{"per_pair_10_label_floor", {}, milliseconds(10), std::nullopt,
                   per_pair(10, milliseconds(50), {milliseconds(100), seconds(1)}, seconds(2))},
        // No retry would be longer than the bound itself.
        BoundsCase{"per_pair_60000_label_cap", {}, milliseconds(60000), kSoon,
                   changed(per_pair(60000, seconds(30), {}, seconds(1200)),
                           [](auto& b) { b.deadline = kSoon; })},
        BoundsCase{"per_pair_500_grant_of_twenty_tests", {}, milliseconds(500), std::nullopt,
                   per_pair(500, milliseconds(500), {seconds(5), seconds(30)}, seconds(10))},
        // A bound of centuries saturates instead of wrapping around.
        BoundsCase{"huge_per_pair_saturates", {}, kMax, std::nullopt, changed(unbounded(), [](auto& b) {
                     // Every field scaled from the bound stops at the maximum, while label and
                     // pair_retry_total still take their 30s caps and the retry list stays empty.
                     b.per_pair = b.class_test = b.sweep = b.abox_base_grant = kMax;
                     b.label = seconds(30);
                     b.pair_retry_total = seconds(30);
                     b.retry_unbounded = false;
                   })},
        BoundsCase{"aggregate_deadline_with_a_per_pair_bound",
                   with([](auto& o) { o.aggregate_deadline_ms = 5000; }), milliseconds(100), std::nullopt,
                   changed(kPair100, [](auto& b) { b.deadline = kStart + seconds(5); })},
        BoundsCase{"aggregate_deadline_never_replaces_the_request_one",
                   with([](auto& o) { o.aggregate_deadline_ms = 5000; }), milliseconds(100), kSoon,
                   changed(kPair100, [](auto& b) { b.deadline = kSoon; })},
        BoundsCase{"aggregate_deadline_needs_a_per_pair_bound",
                   with([](auto& o) { o.aggregate_deadline_ms = 5000; }), std::nullopt, std::nullopt, unbounded()},
        BoundsCase{"aggregate_deadline_zero_is_none", with([](auto& o) { o.aggregate_deadline_ms = 0; }),
                   milliseconds(100), std::nullopt, kPair100},
        BoundsCase{"class_test_smaller_cap", with([](auto& o) { o.unsat_probe_ms = 250; }), milliseconds(1000),
                   std::nullopt, changed(kPair1000, [](auto& b) { b.class_test = milliseconds(250); })},
        BoundsCase{"class_test_cap_without_per_pair", with([](auto& o) { o.unsat_probe_ms = 250; }), std::nullopt,
                   std::nullopt, changed(unbounded(), [](auto& b) { b.class_test = milliseconds(250); })},
        BoundsCase{"class_test_larger_cap", with([](auto& o) { o.unsat_probe_ms = 5000; }), milliseconds(1000),
                   std::nullopt, kPair1000},
        BoundsCase{"class_test_cap_zero_is_none", with([](auto& o) { o.unsat_probe_ms = 0; }), std::nullopt,
                   std::nullopt, unbounded()},
        BoundsCase{"label_given_zero_is_no_limit_and_no_retry", with([](auto& o) { o.label_budget_ms = 0; }),
                   milliseconds(100), std::nullopt, changed(kPair100, [](auto& b) {
                     // A label budget of 0 removes both the label limit and every label retry.
                     b.label = std::nullopt;
                     b.label_retries.clear();
                   })},
        BoundsCase{"label_given_75", with([](auto& o) {
                     // label_probe is also on here, yet the expectation keeps label_probe off and
                     // label_widened empty: with a given 75ms budget the probe does not apply.
                     o.label_budget_ms = 75;
                     o.label_probe = true;
                   }),
                   milliseconds(100), std::nullopt, changed(kPair100, [](auto& b) {
                     b.label = milliseconds(75);
                     b.label_retries.clear();
                   })},
        BoundsCase{"label_probe_below_a_second", with([](auto& o) { o.label_probe = true; }), milliseconds(999),
                   std::nullopt,
                   changed(per_pair(999, milliseconds(999), {milliseconds(9990), seconds(30)}, milliseconds(19980)),
                                         [](auto& b) {
                                           b.label_probe = true;
                                           b.label_widened = seconds(1);
                                         })},
        BoundsCase{"label_probe_not_from_a_second", with([](auto& o) { o.label_probe = true; }), milliseconds(1000),
                   std::nullopt, kPair1000},
        BoundsCase{"label_probe_not_without_per_pair", with([](auto& o) { o.label_probe = true; }), std::nullopt,
                   std::nullopt, unbounded()},
        BoundsCase{"label_total", with([](auto& o) { o.label_total_ms = 5000; }), milliseconds(100), std::nullopt,
                   changed(kPair100, [](auto& b) { b.label_total = seconds(5); })},
        BoundsCase{"label_total_zero_is_none", with([](auto& o) { o.label_total_ms = 0; }), milliseconds(100),
                   std::nullopt, kPair100},
        BoundsCase{"consistency_probe_zero_is_no_time", with([](auto& o) { o.consistency_probe_ms = 0; }),
                   std::nullopt, std::nullopt,
                   changed(unbounded(), [](auto& b) { b.consistency_probe = Clock::duration::zero(); })},
        BoundsCase{"consistency_probe_capped", with([](auto& o) { o.consistency_probe_ms = UINT64_MAX; }),
                   std::nullopt, std::nullopt, changed(unbounded(), [](auto& b) {
                     b.consistency_probe = milliseconds(std::int64_t{1} << 40);
                   })}),
    [](const auto& info) { return std::string(info.param.name); });

// Every switch the options hold, cleared: the unset environment gives the
// defaults a test starts from.
TEST(ClassifyOptions, TheUnsetSwitchesGiveTheDefaults) {
  // Kept in the vector so that every cleared switch remains in place through the read below.
  std::vector<std::unique_ptr<ScopedSwitch>> cleared;
  for (SwitchId id :
       {SwitchId::AggregateDeadlineMs, SwitchId::LabelCacheTimeoutMs, SwitchId::LabelCacheTotalMs,
        SwitchId::UnsatProbeMs, SwitchId::ClassifyConsistencyProbeMs, SwitchId::ClassifyProbeMinFracPermille,
        SwitchId::ClassifyInconsistencyMs, SwitchId::ClassifyKbInconsistency, SwitchId::KbConsistency,
        SwitchId::PrepDeadline, SwitchId::CbEliProbe, SwitchId::ClassifyInconsistency, SwitchId::ClassifyTboxFragment,
        SwitchId::AboxCheck, SwitchId::LabelHeuristic, SwitchId::LabelCacheProbe, SwitchId::DumpLabels,
        SwitchId::UnsatViaLabels, SwitchId::EarlyInconsistencyProbe, SwitchId::ClassifyConsistencyProbe,
        SwitchId::ClassifyProbeOnIncomplete, SwitchId::CountingPairVerify, SwitchId::ClassifyVerifyRefutations,
        SwitchId::ClassifySameTier, SwitchId::ClassifyDefinedSweep, SwitchId::ClassifyMatchedDefinitions,
        SwitchId::HypertableauTrustSat, SwitchId::BoundStallTail, SwitchId::BoundDivergedTail, SwitchId::SnapshotLazy,
        SwitchId::ClassifyDenseMax, SwitchId::FastDirectSubsumers})
    cleared.push_back(std::make_unique<ScopedSwitch>(id, std::nullopt));
  ClassifyOptions read = read_classify_options();
  // Read once per process, whatever the environment says now.
  read.trust_sat_min_ms = 0;
  read.trace_rss = false;
  read.trace_rss_every = 100;
  EXPECT_EQ(read, ClassifyOptions{});
}

// One switch set to value (nullopt leaves it unset) and the options expected after reading, with
// defaults everywhere else.
struct ReadCase {
  const char* name;
  SwitchId id;
  std::optional<std::string> value;
  ClassifyOptions expected;
};

class ReadOptions : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadOptions, FollowTheSwitchRules) {
  const ReadCase& c = GetParam();
  ScopedSwitch s(c.id, c.value);
  ClassifyOptions read = read_classify_options();
  // These three fields are copied from the expectation, as in the unset-switch test, so only
  // fields driven by the switch are compared.
  read.trust_sat_min_ms = c.expected.trust_sat_min_ms;
  read.trace_rss = c.expected.trace_rss;
  read.trace_rss_every = c.expected.trace_rss_every;
  // Numeric switches take an optional "+" followed by digits, so "+75" gives 75 while "abc", "
  // 250" and a lone "+" keep the default. Boolean switches differ: UnsatViaLabels is off when
  // empty, ClassifyConsistencyProbe is off only for "0", BoundStallTail is on for "yes" but not
  // for "" or "0", and LabelCacheProbe is on only for "1".
  EXPECT_EQ(read, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadOptions,
    ::testing::Values(
        ReadCase{"label_budget_75", SwitchId::LabelCacheTimeoutMs, "+75",
                 with([](auto& o) { o.label_budget_ms = 75; })},
        ReadCase{"label_budget_zero", SwitchId::LabelCacheTimeoutMs, "0", with([](auto& o) { o.label_budget_ms = 0; })},
        ReadCase{"label_budget_invalid_is_unset", SwitchId::LabelCacheTimeoutMs, "abc", {}},
        ReadCase{"probe_cap_leading_space_is_invalid", SwitchId::UnsatProbeMs, " 250", {}},
        ReadCase{"probe_cap_lone_sign_is_invalid", SwitchId::UnsatProbeMs, "+", {}},
        ReadCase{"probe_cap", SwitchId::UnsatProbeMs, "+5000", with([](auto& o) { o.unsat_probe_ms = 5000; })},
        ReadCase{"aggregate", SwitchId::AggregateDeadlineMs, "7", with([](auto& o) { o.aggregate_deadline_ms = 7; })},
        ReadCase{"label_total", SwitchId::LabelCacheTotalMs, "9", with([](auto& o) { o.label_total_ms = 9; })},
        ReadCase{"probe_ms", SwitchId::ClassifyConsistencyProbeMs, "5",
                 with([](auto& o) { o.consistency_probe_ms = 5; })},
        ReadCase{"unsat_via_labels_empty_is_off", SwitchId::UnsatViaLabels, "",
                 with([](auto& o) { o.unsat_via_labels = false; })},
        ReadCase{"consistency_probe_empty_is_on", SwitchId::ClassifyConsistencyProbe, "", {}},
        ReadCase{"consistency_probe_off", SwitchId::ClassifyConsistencyProbe, "0",
                 with([](auto& o) { o.consistency_probe = false; })},
        ReadCase{"stall_tail_empty_is_off", SwitchId::BoundStallTail, "", {}},
        ReadCase{"stall_tail_zero_is_off", SwitchId::BoundStallTail, "0", {}},
        ReadCase{"stall_tail_on", SwitchId::BoundStallTail, "yes", with([](auto& o) { o.bound_stall_tail = true; })},
        ReadCase{"label_probe_only_for_one", SwitchId::LabelCacheProbe, "yes", {}},
        ReadCase{"label_probe_one", SwitchId::LabelCacheProbe, "1", with([](auto& o) { o.label_probe = true; })},
        ReadCase{"dump_labels", SwitchId::DumpLabels, "/tmp/x", with([](auto& o) { o.dump_labels = "/tmp/x"; })},
        // The dense limit: "+"-optional decimal digits; anything else gives 60000.
        ReadCase{"dense_max_plus", SwitchId::ClassifyDenseMax, "+5", with([](auto& o) { o.dense_max = 5; })},
        ReadCase{"dense_max", SwitchId::ClassifyDenseMax, "6", with([](auto& o) { o.dense_max = 6; })},
        ReadCase{"dense_max_zero", SwitchId::ClassifyDenseMax, "0", with([](auto& o) { o.dense_max = 0; })},
        ReadCase{"dense_max_trailing_text", SwitchId::ClassifyDenseMax, "5x", {}},
        ReadCase{"dense_max_negative", SwitchId::ClassifyDenseMax, "-5", {}},
        ReadCase{"dense_max_lone_sign", SwitchId::ClassifyDenseMax, "+", {}},
        ReadCase{"dense_max_empty", SwitchId::ClassifyDenseMax, "", {}},
        // The fast direct form: off only for exactly "0".
        ReadCase{"fast_direct_zero", SwitchId::FastDirectSubsumers, "0",
                 with([](auto& o) { o.fast_direct_subsumers = false; })},
        ReadCase{"fast_direct_empty", SwitchId::FastDirectSubsumers, "", {}},
        ReadCase{"fast_direct_double_zero", SwitchId::FastDirectSubsumers, "00", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
