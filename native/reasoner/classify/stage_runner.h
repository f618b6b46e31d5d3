// Runs one phase of a classification: a phase that is off is skipped, its
// wall time is added to its field of the statistics (several phases may share
// one), and it leaves its trace lines, so that a classification reads as the
// list of its phases.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/deadline.h"
#include "reasoner/classify/classify_stats.h"
#include "reasoner/classify/resident_memory.h"

namespace kelmon::reasoner {

struct Stage {
  bool on = true;
  std::uint64_t ClassifyStats::*ms = nullptr;  // the field its time is added to; none: not timed
  const char* before = nullptr;  // resident-memory trace lines around it, if any
  const char* after = nullptr;
  bool trace_rss = false;  // whether those lines are written
};

// The phase's own answer, or a value-initialised one when the stage is off.
template <class Phase>
auto run_stage(ClassifyStats& stats, const Stage& stage, Phase&& phase) -> std::invoke_result_t<Phase> {
  using Answer = std::invoke_result_t<Phase>;
  if (!stage.on) return Answer();
  if (stage.before != nullptr) trace_rss(stage.trace_rss, stage.before);
  const Instant start = Clock::now();
  if constexpr (std::is_void_v<Answer>) {
    phase();
    if (stage.ms != nullptr) stats.*stage.ms += elapsed_ms(start);
    if (stage.after != nullptr) trace_rss(stage.trace_rss, stage.after);
  } else {
    Answer answer = phase();
    if (stage.ms != nullptr) stats.*stage.ms += elapsed_ms(start);
    if (stage.after != nullptr) trace_rss(stage.trace_rss, stage.after);
    return answer;
  }
}

}  // namespace kelmon::reasoner
