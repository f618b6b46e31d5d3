#include "reasoner/classify/stage_runner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelmon::reasoner {
namespace {

TEST(StageRunner, AStageThatIsOffNeitherRunsNorTouchesItsTime) {
  ClassifyStats stats;
  stats.label_ms = 7;
  int runs = 0;
  const std::optional<int> answer =
      run_stage(stats, {.on = false, .ms = &ClassifyStats::label_ms}, [&] { return std::optional(++runs); });
  EXPECT_EQ(answer, std::nullopt);  // the value a skipped stage gives
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(stats.label_ms, 7u);
  run_stage(stats, {.on = false, .ms = &ClassifyStats::label_ms}, [&] { ++runs; });
  EXPECT_EQ(runs, 0);
}

TEST(StageRunner, AStageThatIsOnRunsOnceGivesItsAnswerAndAddsToItsTime) {
  ClassifyStats stats;
  stats.sweep_ms = 7;
  stats.search_ms = 3;
  int runs = 0;
  const std::string answer =
      run_stage(stats, {.ms = &ClassifyStats::sweep_ms}, [&] { return std::to_string(++runs); });
  EXPECT_EQ(answer, "1");
  run_stage(stats, {.ms = &ClassifyStats::sweep_ms}, [&] { ++runs; });
  EXPECT_EQ(runs, 2);
  // Two stages that share a field add to it; another field is left alone.
  EXPECT_GE(stats.sweep_ms, 7u);
  EXPECT_EQ(stats.search_ms, 3u);
  // Untimed: no field changes.
  const ClassifyStats before = stats;
  run_stage(stats, {}, [&] { ++runs; });
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(stats.sweep_ms, before.sweep_ms);
}

}  // namespace
}  // namespace kelmon::reasoner
