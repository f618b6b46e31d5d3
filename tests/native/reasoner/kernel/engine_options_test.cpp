// The engines' options as the environment sets them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/scoped_switch.h"
#include "reasoner/kernel/engine_options.h"

namespace kelmon::reasoner {
namespace {

using testing::ScopedSwitch;

// One row of the UseSwitches suite: the switch to set, the text to give it, an accessor that reads
// one option afresh, and the boolean that option must then have.
struct UseCase {
  const char* name;
  SwitchId id;
  const char* value;  // null: unset
  // Points at one of the accessors below; the value comes from whatever the switch holds when the
  // call is made, not when the row is built.
  bool (*option)();
  bool expected;
};

// Each accessor rebuilds the whole options struct from the switches and returns one field, so a
// test row can hold a plain function pointer; the first seventeen read HyperOptions, the last
// three CompletionOptions.
bool reseed_verify() { return hyper_options_from_switches().reseed_verify; }
bool fixpoint_deadline() { return hyper_options_from_switches().fixpoint_deadline; }
bool match_deadline() { return hyper_options_from_switches().match_deadline; }
bool inverse_func_merge() { return hyper_options_from_switches().inverse_func_merge; }
bool head_present_skip() { return hyper_options_from_switches().head_present_skip; }
bool functional_fill() { return hyper_options_from_switches().functional_fill; }
bool seed_closure() { return hyper_options_from_switches().seed_closure; }
bool clique_joining() { return hyper_options_from_switches().clique_joining; }
bool reseed_probe() { return hyper_options_from_switches().reseed_probe; }
bool at_most_probe() { return hyper_options_from_switches().at_most_probe; }
bool incremental_fixpoint() { return hyper_options_from_switches().incremental_fixpoint; }
bool semantic_branching() { return hyper_options_from_switches().semantic_branching; }
bool double_blocking() { return hyper_options_from_switches().double_blocking; }
bool precise_card_deps() { return hyper_options_from_switches().precise_card_deps; }
bool mrv() { return hyper_options_from_switches().mrv; }
bool adaptive_budget() { return hyper_options_from_switches().adaptive_budget; }
bool shadow_dep_probe() { return hyper_options_from_switches().shadow_dep_probe; }
bool max_trial_merge() { return completion_options_from_switches().max_trial_merge; }
bool tableau_cliques() { return completion_options_from_switches().clique_joining; }
bool anywhere_blocking() { return completion_options_from_switches().anywhere_blocking; }

class UseSwitches : public ::testing::TestWithParam<UseCase> {};

// Switches read at each use are read again each time the options are filled.
TEST_P(UseSwitches, FillTheirOption) {
  // Row supplied by the instantiation below; its name becomes the test's suffix.
  const UseCase& c = GetParam();
  // A null value becomes nullopt, which unsets the switch; building a std::string from a null
  // pointer would be undefined. The switch is set before the option is read on the next line.
  ScopedSwitch set(c.id, c.value ? std::optional<std::string>(c.value) : std::nullopt);
  EXPECT_EQ(c.option(), c.expected);
}

// The rows show that switches do not share one rule. reseed_verify is on when unset or "1" but off
// for "" and "0". fixpoint_deadline stays on for "" and turns off for "0". reseed_probe is off
// when unset but on for both "" and "0". semantic_branching and shadow_dep_probe are off for
// unset, "" and "0" and on for "yes". anywhere_blocking is on for "1" but off for "yes".
INSTANTIATE_TEST_SUITE_P(
    Values, UseSwitches,
    ::testing::Values(UseCase{"reseed_verify_unset", SwitchId::ReseedVerify, nullptr, reseed_verify, true},
                      UseCase{"reseed_verify_empty", SwitchId::ReseedVerify, "", reseed_verify, false},
                      UseCase{"reseed_verify_zero", SwitchId::ReseedVerify, "0", reseed_verify, false},
                      UseCase{"reseed_verify_one", SwitchId::ReseedVerify, "1", reseed_verify, true},
                      UseCase{"fixpoint_deadline_unset", SwitchId::FixpointDeadline, nullptr, fixpoint_deadline, true},
                      UseCase{"fixpoint_deadline_empty", SwitchId::FixpointDeadline, "", fixpoint_deadline, true},
                      UseCase{"fixpoint_deadline_zero", SwitchId::FixpointDeadline, "0", fixpoint_deadline, false},
                      UseCase{"match_deadline_unset", SwitchId::HyperMatchDeadline, nullptr, match_deadline, true},
                      UseCase{"match_deadline_zero", SwitchId::HyperMatchDeadline, "0", match_deadline, false},
                      UseCase{"inverse_func_merge_empty", SwitchId::InverseFuncMerge, "", inverse_func_merge, true},
                      UseCase{"inverse_func_merge_zero", SwitchId::InverseFuncMerge, "0", inverse_func_merge, false},
                      UseCase{"head_present_skip_one", SwitchId::HeadPresentSkip, "1", head_present_skip, true},
                      UseCase{"head_present_skip_zero", SwitchId::HeadPresentSkip, "0", head_present_skip, false},
                      UseCase{"functional_fill_unset", SwitchId::FunctionalFill, nullptr, functional_fill, true},
                      UseCase{"functional_fill_zero", SwitchId::FunctionalFill, "0", functional_fill, false},
                      UseCase{"seed_closure_zero", SwitchId::HyperSeedClosure, "0", seed_closure, false},
                      UseCase{"seed_closure_empty", SwitchId::HyperSeedClosure, "", seed_closure, true},
                      UseCase{"clique_joining_zero", SwitchId::HyperCliques, "0", clique_joining, false},
                      UseCase{"clique_joining_one", SwitchId::HyperCliques, "1", clique_joining, true},
                      UseCase{"tableau_cliques_unset", SwitchId::TableauCliques, nullptr, tableau_cliques, true},
                      UseCase{"tableau_cliques_one", SwitchId::TableauCliques, "1", tableau_cliques, true},
                      UseCase{"tableau_cliques_zero", SwitchId::TableauCliques, "0", tableau_cliques, false},
                      UseCase{"reseed_probe_unset", SwitchId::ReseedProbe, nullptr, reseed_probe, false},
                      UseCase{"reseed_probe_empty", SwitchId::ReseedProbe, "", reseed_probe, true},
                      UseCase{"reseed_probe_zero", SwitchId::ReseedProbe, "0", reseed_probe, true},
                      UseCase{"at_most_probe_unset", SwitchId::AtMostExhaustProbe, nullptr, at_most_probe, false},
                      UseCase{"at_most_probe_empty", SwitchId::AtMostExhaustProbe, "", at_most_probe, false},
                      UseCase{"at_most_probe_zero", SwitchId::AtMostExhaustProbe, "0", at_most_probe, false},
                      UseCase{"at_most_probe_one", SwitchId::AtMostExhaustProbe, "1", at_most_probe, true},
                      UseCase{"incremental_fixpoint_unset", SwitchId::HyperIncrementalFixpoint, nullptr,
                              incremental_fixpoint, true},
                      UseCase{"incremental_fixpoint_empty", SwitchId::HyperIncrementalFixpoint, "",
                              incremental_fixpoint, false},
                      UseCase{"incremental_fixpoint_zero", SwitchId::HyperIncrementalFixpoint, "0",
                              incremental_fixpoint, false},
                      UseCase{"incremental_fixpoint_one", SwitchId::HyperIncrementalFixpoint, "1",
                              incremental_fixpoint, true},
                      UseCase{"semantic_branching_unset", SwitchId::SemanticBranching, nullptr,
                              semantic_branching, false},
                      UseCase{"semantic_branching_empty", SwitchId::SemanticBranching, "", semantic_branching, false},
                      UseCase{"semantic_branching_zero", SwitchId::SemanticBranching, "0", semantic_branching, false},
                      UseCase{"semantic_branching_yes", SwitchId::SemanticBranching, "yes", semantic_branching, true},
                      UseCase{"double_blocking_unset", SwitchId::HyperDoubleBlock, nullptr, double_blocking, true},
                      UseCase{"double_blocking_empty", SwitchId::HyperDoubleBlock, "", double_blocking, false},
                      UseCase{"double_blocking_zero", SwitchId::HyperDoubleBlock, "0", double_blocking, false},
                      UseCase{"double_blocking_one", SwitchId::HyperDoubleBlock, "1", double_blocking, true},
                      UseCase{"precise_card_deps_unset", SwitchId::PreciseCardDeps, nullptr, precise_card_deps, true},
                      UseCase{"precise_card_deps_empty", SwitchId::PreciseCardDeps, "", precise_card_deps, false},
                      UseCase{"precise_card_deps_zero", SwitchId::PreciseCardDeps, "0", precise_card_deps, false},
                      UseCase{"precise_card_deps_one", SwitchId::PreciseCardDeps, "1", precise_card_deps, true},
                      UseCase{"mrv_unset", SwitchId::MrvOrdering, nullptr, mrv, true},
                      UseCase{"mrv_empty", SwitchId::MrvOrdering, "", mrv, false},
                      UseCase{"mrv_zero", SwitchId::MrvOrdering, "0", mrv, false},
                      UseCase{"mrv_one", SwitchId::MrvOrdering, "1", mrv, true},
                      UseCase{"adaptive_budget_unset", SwitchId::AdaptiveBudget, nullptr, adaptive_budget, true},
                      UseCase{"adaptive_budget_empty", SwitchId::AdaptiveBudget, "", adaptive_budget, true},
                      UseCase{"adaptive_budget_zero", SwitchId::AdaptiveBudget, "0", adaptive_budget, false},
                      UseCase{"adaptive_budget_one", SwitchId::AdaptiveBudget, "1", adaptive_budget, true},
                      UseCase{"shadow_dep_probe_unset", SwitchId::ShadowDepProbe, nullptr, shadow_dep_probe, false},
                      UseCase{"shadow_dep_probe_empty", SwitchId::ShadowDepProbe, "", shadow_dep_probe, false},
                      UseCase{"shadow_dep_probe_zero", SwitchId::ShadowDepProbe, "0", shadow_dep_probe, false},
                      UseCase{"shadow_dep_probe_yes", SwitchId::ShadowDepProbe, "yes", shadow_dep_probe, true},
                      UseCase{"max_trial_merge_unset", SwitchId::MaxTrialMerge, nullptr, max_trial_merge, true},
                      UseCase{"max_trial_merge_empty", SwitchId::MaxTrialMerge, "", max_trial_merge, true},
                      UseCase{"max_trial_merge_zero", SwitchId::MaxTrialMerge, "0", max_trial_merge, false},
                      UseCase{"anywhere_blocking_unset", SwitchId::AnywhereBlocking, nullptr, anywhere_blocking, false},
                      UseCase{"anywhere_blocking_one", SwitchId::AnywhereBlocking, "1", anywhere_blocking, true},
                      UseCase{"anywhere_blocking_yes", SwitchId::AnywhereBlocking, "yes", anywhere_blocking, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The options' own defaults are those of an unset environment, so an engine
// built without options behaves as one built by the reasoner.
TEST(EngineOptionsDefaults, UnsetUseSwitchesGiveThem) {
  // One ScopedSwitch per listed switch, nineteen in all, each constructed with nullopt so the
  // switch is unset. They stay in force until the test ends. The unique_ptr means the vector never
  // has to move or copy a ScopedSwitch when it grows.
  std::vector<std::unique_ptr<ScopedSwitch>> unset;
  for (SwitchId id : {SwitchId::ReseedVerify, SwitchId::FixpointDeadline, SwitchId::HyperMatchDeadline,
                      SwitchId::InverseFuncMerge, SwitchId::HeadPresentSkip, SwitchId::FunctionalFill,
                      SwitchId::HyperSeedClosure,
                      SwitchId::HyperCliques, SwitchId::ReseedProbe, SwitchId::AtMostExhaustProbe,
                      SwitchId::HyperIncrementalFixpoint, SwitchId::SemanticBranching, SwitchId::HyperDoubleBlock,
                      SwitchId::PreciseCardDeps, SwitchId::MrvOrdering, SwitchId::AdaptiveBudget,
                      SwitchId::ShadowDepProbe, SwitchId::MaxTrialMerge, SwitchId::AnywhereBlocking})
    unset.push_back(std::make_unique<ScopedSwitch>(id, std::nullopt));
  // h is read from the now unset switches and hd is default-constructed. Each field is compared
  // pairwise, so changing a struct default without changing the matching unset rule fails here.
  const HyperOptions h = hyper_options_from_switches();
  const HyperOptions hd;
  EXPECT_EQ(h.reseed_verify, hd.reseed_verify);
  EXPECT_EQ(h.fixpoint_deadline, hd.fixpoint_deadline);
  EXPECT_EQ(h.match_deadline, hd.match_deadline);
  EXPECT_EQ(h.inverse_func_merge, hd.inverse_func_merge);
  EXPECT_EQ(h.head_present_skip, hd.head_present_skip);
  EXPECT_EQ(h.functional_fill, hd.functional_fill);
  EXPECT_EQ(h.seed_closure, hd.seed_closure);
  EXPECT_EQ(h.clique_joining, hd.clique_joining);
  EXPECT_EQ(h.reseed_probe, hd.reseed_probe);
  EXPECT_EQ(h.at_most_probe, hd.at_most_probe);
  EXPECT_EQ(h.incremental_fixpoint, hd.incremental_fixpoint);
  EXPECT_EQ(h.semantic_branching, hd.semantic_branching);
  EXPECT_EQ(h.double_blocking, hd.double_blocking);
  EXPECT_EQ(h.precise_card_deps, hd.precise_card_deps);
  EXPECT_EQ(h.mrv, hd.mrv);
  EXPECT_EQ(h.adaptive_budget, hd.adaptive_budget);
  EXPECT_EQ(h.shadow_dep_probe, hd.shadow_dep_probe);
  // Only the two completion fields with a switch in the list above are compared.
  const completion::CompletionOptions c = completion_options_from_switches();
  const completion::CompletionOptions cd;
  EXPECT_EQ(c.max_trial_merge, cd.max_trial_merge);
  EXPECT_EQ(c.anywhere_blocking, cd.anywhere_blocking);
}

// The cached-model pair tests' engines: the search heuristics and the shadow
// probe stay off whatever the switches say; every other field follows them.
TEST(EngineOptionsWithoutHeuristics, TurnOffOnlyTheHeuristics) {
  // Each heuristic switch is set to "1", so any field that still followed its switch would read
  // true and fail the EXPECT_FALSE below.
  ScopedSwitch a(SwitchId::SemanticBranching, "1");
  ScopedSwitch b(SwitchId::ShadowDepProbe, "1");
  ScopedSwitch c(SwitchId::HyperIncrementalFixpoint, "1");
  ScopedSwitch d(SwitchId::HyperDoubleBlock, "1");
  ScopedSwitch e(SwitchId::PreciseCardDeps, "1");
  ScopedSwitch f(SwitchId::MrvOrdering, "1");
  ScopedSwitch g(SwitchId::AdaptiveBudget, "1");
  // Both values differ from the unset defaults (reseed_verify is true when unset, at_most_probe
  // false), so the results below show these two fields still follow their switches.
  ScopedSwitch h(SwitchId::ReseedVerify, "0");
  ScopedSwitch i(SwitchId::AtMostExhaustProbe, "1");
  const HyperOptions o = hyper_options_without_heuristics();
  // The seven fields that hyper_options_without_heuristics forces off regardless of their
  // switches.
  EXPECT_FALSE(o.semantic_branching || o.shadow_dep_probe || o.incremental_fixpoint || o.double_blocking ||
               o.precise_card_deps || o.mrv || o.adaptive_budget);
  EXPECT_FALSE(o.reseed_verify);
  EXPECT_TRUE(o.at_most_probe);
  // No switch is set for fixpoint_deadline here, so this true is its unset value.
  EXPECT_TRUE(o.fixpoint_deadline);
}

// Switches read once per process: each case runs this test program again
// with the variables set and a filter that picks the checking test.
constexpr const char* kProcessSwitches[] = {"KELMON_MAX_NODES",      "KELMON_NOMINAL_FIRST",
                                            "KELMON_TRACE",          "KELMON_HYPER_MAX_NODES",
                                            "KELMON_WIDE_BODY_VARS", "KELMON_TRACE_BODY_VARS"};

// Prints the six process-level fields in a fixed order, so a whole option set can be compared as
// one string against a ProcessCase's expected text. The casts match %llu whatever width max_nodes
// has. The bools print 0 or 1 through %d, and snprintf truncates rather than overrun the 256-byte
// buffer.
std::string render(const completion::CompletionOptions& c, const HyperOptions& h) {
  char line[256];
  std::snprintf(line, sizeof line,
                "max_nodes=%llu nominal_first=%d trace=%d hyper_max_nodes=%llu wide_body_vars=%d trace_body_vars=%d",
                static_cast<unsigned long long>(c.max_nodes), c.nominal_first, c.trace,
                static_cast<unsigned long long>(h.max_nodes), h.wide_body_vars, h.trace_body_vars);
  return line;
}

std::string render_from_switches() {
  return render(completion_options_from_switches(), hyper_options_from_switches());
}

// Only presence counts, not the value; the parent sets it to 1 on the child's command line.
bool in_child() { return std::getenv("KELMON_OPTIONS_CHILD") != nullptr; }

// Child side: the options equal EXPECT_OPTIONS, and keep their values when
// the variables change afterwards.
TEST(ChildProcessSwitches, options_are) {
  // Skipped in an ordinary run, so the checks happen only in the child started with the filter
  // below.
  if (!in_child()) GTEST_SKIP();
  const char* expected = std::getenv("EXPECT_OPTIONS");
  // Stops the test before a null pointer reaches the string comparison.
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(render_from_switches(), expected);
  // After every variable is set to "1", a re-read would show a change, for example trace=1 or
  // max_nodes=1. An unchanged string shows the values were fixed at the first read.
  for (const char* name : kProcessSwitches) ::setenv(name, "1", 1);
  EXPECT_EQ(render_from_switches(), expected);
}

// assignment is shell text placed before the program on the env command line (it may be empty or
// carry shell quotes); expected is the render line the child must produce.
struct ProcessCase {
  const char* assignment;
  const char* expected;
};

class ProcessSwitches : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(ProcessSwitches, AreReadOnceWithTheirRule) {
  // A process that already carries the child marker does not start further children.
  if (in_child()) GTEST_SKIP();
  const ProcessCase& c = GetParam();
  // Resolved here: inside the shell /proc/self/exe would be the shell.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // env -u clears all six variables, so values inherited from the parent's environment cannot leak
  // into the child. For KELMON_MAX_NODES=0 the command reads env -u KELMON_MAX_NODES … -u
  // KELMON_TRACE_BODY_VARS KELMON_OPTIONS_CHILD=1 KELMON_MAX_NODES=0 EXPECT_OPTIONS='max_nodes=0
  // …' followed by the quoted program path and the filter.
  std::string command = "env";
  for (const char* name : kProcessSwitches) command += std::string(" -u ") + name;
  command += std::string(" KELMON_OPTIONS_CHILD=1 ") + c.assignment + " EXPECT_OPTIONS='" + c.expected + "' '" +
             self + "' --gtest_filter=ChildProcessSwitches.options_are > /dev/null 2>&1";
  // system returns 0 only when the child's run passed. The child's output is discarded, so the
  // assignment is streamed to identify which row failed.
  EXPECT_EQ(std::system(command.c_str()), 0) << c.assignment;
}

// Rendered from default-constructed structs during static initialisation; TheUnsetRowShowsThem
// compares it with the literal of the unset row.
const std::string kDefaults = render(completion::CompletionOptions{}, HyperOptions{});

// KELMON_MAX_NODES accepts "0" (giving 0), " 70 " with surrounding spaces, and "+50". "abc", ""
// and "-5" fall back to the default 50000. KELMON_NOMINAL_FIRST turns off only for "0" among these
// rows. KELMON_TRACE turns on for "1" but not for "yes", and the body-vars pair follows the same
// pattern.
INSTANTIATE_TEST_SUITE_P(
    Values, ProcessSwitches,
    ::testing::Values(
        ProcessCase{"", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 wide_body_vars=0 "
                        "trace_body_vars=0"},
        ProcessCase{"KELMON_MAX_NODES=0", "max_nodes=0 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                          "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_MAX_NODES=abc", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                            "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_MAX_NODES=", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                         "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_MAX_NODES=-5", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                           "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_MAX_NODES=' 70 '", "max_nodes=70 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                               "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_MAX_NODES=+50", "max_nodes=50 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                            "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_HYPER_MAX_NODES=0", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=0 "
                                                "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_HYPER_MAX_NODES=", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                               "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_HYPER_MAX_NODES=abc", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                                  "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_HYPER_MAX_NODES=' 102 '", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=102 "
                                                      "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_HYPER_MAX_NODES=50", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=50 "
                                                 "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_NOMINAL_FIRST=1", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                              "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_NOMINAL_FIRST=yes", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                                "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_NOMINAL_FIRST=0", "max_nodes=50000 nominal_first=0 trace=0 hyper_max_nodes=1000000 "
                                              "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_TRACE=1", "max_nodes=50000 nominal_first=1 trace=1 hyper_max_nodes=1000000 "
                                      "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_TRACE=yes", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                        "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_TRACE=0", "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 "
                                      "wide_body_vars=0 trace_body_vars=0"},
        ProcessCase{"KELMON_WIDE_BODY_VARS=1 KELMON_TRACE_BODY_VARS=1",
                    "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 wide_body_vars=1 "
                    "trace_body_vars=1"},
        ProcessCase{"KELMON_WIDE_BODY_VARS=0 KELMON_TRACE_BODY_VARS=yes",
                    "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 wide_body_vars=0 "
                    "trace_body_vars=0"}));

// The unset row above is the options' own defaults.
TEST(EngineOptionsDefaults, TheUnsetRowShowsThem) {
  // The literal repeats the first row's expected text, so changing a struct default fails here as
  // well as in the empty-assignment child run.
  EXPECT_EQ(kDefaults,
            "max_nodes=50000 nominal_first=1 trace=0 hyper_max_nodes=1000000 wide_body_vars=0 trace_body_vars=0");
}

}  // namespace
}  // namespace kelmon::reasoner

namespace kelmon::reasoner {
namespace {

// One rule for every tableau caller: "1" forces anywhere blocking, "0" forbids
// it, and anything else leaves the caller's own choice.
TEST(AnywhereBlockingSwitch, ForcesOnlyForOneAndZero) {
  // An expected nullopt means the caller's own choice stands. " 1" with a leading space is not
  // taken as "1", unlike the numeric switches above, which accept surrounding spaces.
  const std::vector<std::pair<std::optional<std::string>, std::optional<bool>>> cases = {
      {std::nullopt, std::nullopt}, {"1", true}, {"0", false}, {"yes", std::nullopt}, {"", std::nullopt},
      {" 1", std::nullopt}};
  for (const auto& [value, expected] : cases) {
    // Declared inside the loop, so each case's value is set before its read and released before
    // the next case.
    testing::ScopedSwitch env(SwitchId::AnywhereBlocking, value);
    // value_or labels the failing case, with "unset" for the nullopt row.
    EXPECT_EQ(anywhere_blocking_from_switches(), expected) << value.value_or("unset");
  }
}

}  // namespace
}  // namespace kelmon::reasoner
