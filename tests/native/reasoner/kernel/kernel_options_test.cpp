// The reader of the kernel options: each switch under its own rule, read when
// the reader runs (the values then stay with the prepared reasoner).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/scoped_switch.h"
#include "reasoner/kernel/kernel_options.h"

namespace kelmon::reasoner {
namespace {

using testing::ScopedSwitch;

// One row of the boolean table. The field is a pointer to a bool member of KernelOptions, so a
// single test body can check any flag, and the row's name labels the generated test.
struct FlagCase {
  const char* name;
  SwitchId id;
  // std::nullopt means the switch is absent, while "" means it is set but empty. Several rules
  // tell these apart: for AboxChainBrute, empty gives true and unset gives false.
  std::optional<std::string> value;
  bool KernelOptions::*field;
  bool expected;
};

// Found by gtest through argument-dependent lookup. Failure messages then show the row's name
// instead of a byte dump of the struct.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

// The fixture has no state. Each row gets a fresh instance and sets only its own switch.
class KernelOptionsFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(KernelOptionsFlag, gives_the_switch_under_its_rule) {
  const FlagCase& c = GetParam();
  // The switch is set, or cleared for nullopt, before the read, because read_kernel_options takes
  // the environment at the moment it runs.
  ScopedSwitch env(c.id, c.value);
  // Only the selected field is compared. Every other field of the freshly read options is ignored
  // by this row.
  EXPECT_EQ(read_kernel_options().*c.field, c.expected);
}

// Rows are grouped by the parsing rule their switch follows, so the same input can differ by
// switch. For example, "no" turns AboxCheck on because only "0" or empty turn it off, while "yes"
// leaves TableauIterativeDeepening off because it needs exactly "1". Trace feeds two fields: any
// value enables trace, but "2" leaves abox_trace off.
INSTANTIATE_TEST_SUITE_P(
    Rules, KernelOptionsFlag,
    ::testing::Values(
        // On unless "0" or empty.
        FlagCase{"hyper_unset", SwitchId::Hypertableau, std::nullopt, &KernelOptions::hypertableau, true},
        FlagCase{"hyper_empty", SwitchId::Hypertableau, "", &KernelOptions::hypertableau, false},
        FlagCase{"hyper_zero", SwitchId::Hypertableau, "0", &KernelOptions::hypertableau, false},
        FlagCase{"kb_zero", SwitchId::KbConsistency, "0", &KernelOptions::kb_consistency, false},
        FlagCase{"tbox_only_empty", SwitchId::ClassifyTboxOnly, "", &KernelOptions::tbox_only, false},
        FlagCase{"abox_check_zero", SwitchId::AboxCheck, "0", &KernelOptions::abox_check, false},
        FlagCase{"abox_check_empty", SwitchId::AboxCheck, "", &KernelOptions::abox_check, false},
        FlagCase{"abox_check_no", SwitchId::AboxCheck, "no", &KernelOptions::abox_check, true},
        FlagCase{"abox_saturation_empty", SwitchId::AboxSaturation, "", &KernelOptions::abox_saturation, false},
        FlagCase{"horn_empty", SwitchId::HornShortcircuit, "", &KernelOptions::horn_shortcircuit, false},
        FlagCase{"sat_seed_zero", SwitchId::SatSeed, "0", &KernelOptions::sat_seed, false},
        // On unless "0": the empty value keeps it on.
        FlagCase{"bare_decl_empty", SwitchId::FragmentBareDecl, "", &KernelOptions::fragment_bare_decl, true},
        FlagCase{"bare_decl_zero", SwitchId::FragmentBareDecl, "0", &KernelOptions::fragment_bare_decl, false},
        FlagCase{"labels_empty", SwitchId::ClassifyLabelsAmortize, "", &KernelOptions::labels_amortized, true},
        FlagCase{"hierarchy_zero", SwitchId::ClassifyRoleHierarchy, "0", &KernelOptions::role_hierarchy_in_index,
                 false},
        FlagCase{"hyper_id_empty", SwitchId::IterativeDeepening, "", &KernelOptions::hyper_iterative_deepening,
                 true},
        // Only for exactly "1".
        FlagCase{"tableau_id_one", SwitchId::TableauIterativeDeepening, "1",
                 &KernelOptions::tableau_iterative_deepening, true},
        FlagCase{"tableau_id_yes", SwitchId::TableauIterativeDeepening, "yes",
                 &KernelOptions::tableau_iterative_deepening, false},
        FlagCase{"nominal_verify_one", SwitchId::NominalCountingVerify, "1", &KernelOptions::nominal_counting_verify,
                 true},
        // When set to anything but "0" or empty.
        FlagCase{"lazy_yes", SwitchId::LazyAboxSaturation, "yes", &KernelOptions::lazy_abox_saturation, true},
        FlagCase{"lazy_empty", SwitchId::LazyAboxSaturation, "", &KernelOptions::lazy_abox_saturation, false},
        FlagCase{"lookahead_unset", SwitchId::SatLookahead, std::nullopt, &KernelOptions::sat_lookahead, false},
        // When set at all.
        FlagCase{"chain_brute_empty", SwitchId::AboxChainBrute, "", &KernelOptions::abox_chain_brute, true},
        FlagCase{"chain_brute_unset", SwitchId::AboxChainBrute, std::nullopt, &KernelOptions::abox_chain_brute,
                 false},
        // "1", "on", "yes" or "true".
        FlagCase{"snapshot_on", SwitchId::SnapshotCapture, "on", &KernelOptions::snapshot_capture, true},
        FlagCase{"snapshot_zero", SwitchId::SnapshotCapture, "0", &KernelOptions::snapshot_capture, false},
        // The trace: any value for the kernel's lines, exactly "1" for the ABox rule firings.
        FlagCase{"trace_empty", SwitchId::Trace, "", &KernelOptions::trace, true},
        FlagCase{"trace_unset", SwitchId::Trace, std::nullopt, &KernelOptions::trace, false},
        FlagCase{"abox_trace_one", SwitchId::Trace, "1", &KernelOptions::abox_trace, true},
        FlagCase{"abox_trace_two", SwitchId::Trace, "2", &KernelOptions::abox_trace, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same row shape for the unsigned 64-bit fields, with the expected number in the field's
// stored unit.
struct NumberCase {
  const char* name;
  SwitchId id;
  std::optional<std::string> value;
  // A pointer to a std::uint64_t member, applied with .* to the options read under this row's
  // switch.
  std::uint64_t KernelOptions::*field;
  std::uint64_t expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class KernelOptionsNumber : public ::testing::TestWithParam<NumberCase> {};

// Same flow as the boolean test. Parsing rules show up in the expected numbers rather than in
// on/off results.
TEST_P(KernelOptionsNumber, gives_the_switch_under_its_rule) {
  const NumberCase& c = GetParam();
  ScopedSwitch env(c.id, c.value);
  EXPECT_EQ(read_kernel_options().*c.field, c.expected);
}

// An unparsable value such as "x" leaves the declared default of 10'000. Surrounding spaces are
// trimmed, so " 7 " gives 7. IdShallowWasteMs is given in milliseconds but stored in microseconds,
// so "2" becomes 2000 and "0" stays 0. For the largest uint64 value, multiplying by 1000 would
// overflow, so the expected result is UINT64_MAX rather than a wrapped number.
INSTANTIATE_TEST_SUITE_P(
    Rules, KernelOptionsNumber,
    ::testing::Values(
        NumberCase{"fallback_set", SwitchId::ConsistencyFallbackMs, "250", &KernelOptions::consistency_fallback_ms,
                   250},
        NumberCase{"fallback_invalid", SwitchId::ConsistencyFallbackMs, "x", &KernelOptions::consistency_fallback_ms,
                   10'000},
        NumberCase{"closure_set", SwitchId::ClassifyRoleHierarchyMaxClosure, "3",
                   &KernelOptions::role_hierarchy_max_closure, 3},
        NumberCase{"hyper_shallow_trimmed", SwitchId::IdShallowMs, " 7 ", &KernelOptions::hyper_id_shallow_ms, 7},
        NumberCase{"hyper_waste_in_us", SwitchId::IdShallowWasteMs, "2", &KernelOptions::hyper_id_waste_threshold_us,
                   2000},
        NumberCase{"hyper_waste_zero_never_skips", SwitchId::IdShallowWasteMs, "0",
                   &KernelOptions::hyper_id_waste_threshold_us, 0},
        NumberCase{"hyper_waste_saturates", SwitchId::IdShallowWasteMs, "18446744073709551615",
                   &KernelOptions::hyper_id_waste_threshold_us, UINT64_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// The engines' and saturation's options and the anywhere-blocking override
// travel in the kernel options: each row shows a switch reaching its field.
struct EngineCase {
  // Name shown for the generated test, also used by PrintTo and the instance-name lambda.
  const char* name;
  SwitchId id;
  std::optional<std::string> value;
  // A plain accessor function instead of a pointer-to-member. Several of these fields sit inside
  // nested option groups (tableau, hyper, saturation), which one member pointer cannot reach.
  std::optional<bool> (*field)(const KernelOptions&);
  // nullopt here means the switch forces nothing and leaves the choice to the caller. An engaged
  // value is a forced or resolved setting.
  std::optional<bool> expected;
};

void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }

class KernelOptionsEngines : public ::testing::TestWithParam<EngineCase> {};

TEST_P(KernelOptionsEngines, gives_the_switch_under_its_rule) {
  const EngineCase& c = GetParam();
  ScopedSwitch env(c.id, c.value);
  // The accessor runs on a temporary KernelOptions read while the ScopedSwitch is still alive.
  EXPECT_EQ(c.field(read_kernel_options()), c.expected);
}

// The top-level override is tri-state, so unset and unrecognised values both compare equal to
// nullopt.
std::optional<bool> anywhere(const KernelOptions& o) { return o.anywhere_blocking; }
// Unlike the override, the tableau group's value comes out as false when the switch is unset. A
// new tableau context therefore starts with anywhere blocking off.
std::optional<bool> tableau_anywhere(const KernelOptions& o) { return o.tableau.anywhere_blocking; }
std::optional<bool> max_trial_merge(const KernelOptions& o) { return o.tableau.max_trial_merge; }
std::optional<bool> semantic_branching(const KernelOptions& o) { return o.hyper.semantic_branching; }
std::optional<bool> reseed_verify(const KernelOptions& o) { return o.hyper.reseed_verify; }
// Saturation's proof field follows its own exact-"1" rule, so "yes" reads as false rather than
// nullopt.
std::optional<bool> saturation_proof(const KernelOptions& o) { return o.saturation.proof; }
std::optional<bool> enqueue_dedup(const KernelOptions& o) { return o.saturation.enqueue_dedup; }

// AnywhereBlocking "yes" gives nullopt because only exact "1" or "0" force the setting. The
// instance-name lambda turns each row's name into its test suffix, so names must be unique and
// valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, KernelOptionsEngines,
    ::testing::Values(
        // Forced only by exactly "1" or "0"; otherwise each caller chooses.
        EngineCase{"anywhere_unset", SwitchId::AnywhereBlocking, std::nullopt, anywhere, std::nullopt},
        EngineCase{"anywhere_one", SwitchId::AnywhereBlocking, "1", anywhere, true},
        EngineCase{"anywhere_zero", SwitchId::AnywhereBlocking, "0", anywhere, false},
        EngineCase{"anywhere_yes", SwitchId::AnywhereBlocking, "yes", anywhere, std::nullopt},
        // A new tableau context starts without it unless forced.
        EngineCase{"context_anywhere_unset", SwitchId::AnywhereBlocking, std::nullopt, tableau_anywhere, false},
        EngineCase{"context_anywhere_one", SwitchId::AnywhereBlocking, "1", tableau_anywhere, true},
        EngineCase{"max_trial_merge_zero", SwitchId::MaxTrialMerge, "0", max_trial_merge, false},
        EngineCase{"semantic_branching_one", SwitchId::SemanticBranching, "1", semantic_branching, true},
        EngineCase{"reseed_verify_zero", SwitchId::ReseedVerify, "0", reseed_verify, false},
        // Saturation's own rules: proofs only for exactly "1".
        EngineCase{"proof_one", SwitchId::Proof, "1", saturation_proof, true},
        EngineCase{"proof_yes", SwitchId::Proof, "yes", saturation_proof, false},
        EngineCase{"enqueue_dedup_one", SwitchId::SatEnqueueDedup, "1", enqueue_dedup, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Several of the switches cleared here have no row in the tables above: IdSchedule,
// TableauIdSchedule and TableauEarlyAbandonHits. They are unset only so that their defaults count
// toward the whole-struct comparison.
TEST(KernelOptionsRead, an_unset_environment_gives_the_defaults) {
  // The defaults are the ones the fields declare; a sample of the switches is unset here.
  ScopedSwitch a(SwitchId::Hypertableau, std::nullopt), b(SwitchId::IdSchedule, std::nullopt),
      c(SwitchId::TableauIdSchedule, std::nullopt), d(SwitchId::Trace, std::nullopt),
      e(SwitchId::ConsistencyFallbackMs, std::nullopt), f(SwitchId::TableauEarlyAbandonHits, std::nullopt),
      g(SwitchId::AnywhereBlocking, std::nullopt), h(SwitchId::SemanticBranching, std::nullopt);
  // KernelOptions{} holds the defaults as the fields declare them, and the whole struct is
  // compared at once. Switches not cleared above keep whatever the process environment holds, so
  // the equality also depends on those being unset when the test runs.
  EXPECT_EQ(read_kernel_options(), KernelOptions{});
}

}  // namespace
}  // namespace kelmon::reasoner
