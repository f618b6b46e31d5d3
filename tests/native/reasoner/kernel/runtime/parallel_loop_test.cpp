/*
 * Tests the parallel loop helpers, the process-wide worker pool and the runner that puts work on a
 * thread with a chosen stack. The first-error loop is checked to keep one error among many, set
 * the shared StopFlag, and pass no value computed after the flag to the consumer. parallel_map
 * must return values in index order, and an invariant failure thrown on a worker must reach the
 * caller. Pool tests run inside EXPECT_EXIT so each sees a pool not yet created: quick loops stay
 * on the caller, the configured stack size reaches the workers, and a pool made before
 * configuration keeps its size. The last tests cover run_with_stack and try_run_with_stack: deep
 * recursion, rethrowing on the caller, and stacks too large to start.
 */
#include "reasoner/kernel/runtime/parallel_loop.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <chrono>

#include "common/invariant.h"
#include "common/scoped_switch.h"
#include "reasoner/kernel/runtime/big_stack_thread.h"

namespace kelmon::reasoner {
namespace {

using kelmon::testing::ScopedSwitch;

// A success passes its value through and leaves the slot empty; the first error is stored and
// later errors are dropped; take() empties the slot, so the second take finds nothing.
TEST(FirstErrorSlotTest, KeepsTheFirstOfferedErrorOnly) {
  FirstErrorSlot slot;
  EXPECT_EQ(record_first_error(slot, Result<int>(7)), std::optional<int>(7));
  EXPECT_EQ(record_first_error(slot, Result<int>(std::unexpected(UnknownClass{"first"}))), std::nullopt);
  EXPECT_EQ(record_first_error(slot, Result<int>(std::unexpected(UnknownClass{"second"}))), std::nullopt);
  EXPECT_EQ(slot.take(), std::optional<ReasonerError>(UnknownClass{"first"}));
  EXPECT_EQ(slot.take(), std::nullopt);
}

TEST(ParallelFirstError, TwoFailuresAmongTenThousandGiveOneErrorAndNothingAfterTheStop) {
  constexpr std::size_t kItems = 10'000;
  struct Done {
    std::size_t item;
    bool flag_was_set;  // seen at the end of the item's work
  };
  // The item body reads the same StopFlag the loop sets on failure, which lets long items end
  // early and lets the test see whether an item finished after the stop.
  StopFlag stop;
  std::mutex kept_mutex;
  std::vector<Done> kept;
  std::atomic<std::size_t> finished_after_flag{0};
  auto error = parallel_first_error(
      kItems, stop,
      [&](std::size_t i) -> Result<Done> {
        // Two failing items far apart, so either may be the one kept; the check below accepts
        // both.
        if (i == 2'500 || i == 7'500) return std::unexpected(UnknownClass{std::to_string(i)});
        if (i % 97 == 0) {
          // Some items outlast the failure, so that values do finish after the flag.
          auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
          while (!stop.is_set() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        }
        // Sampled at the end of the work: a value computed with the flag already set must be
        // dropped by the loop, not handed to the consumer.
        bool set = stop.is_set();
        if (set) finished_after_flag.fetch_add(1);
        return Done{i, set};
      },
      [&](std::size_t, Done d) {
        // The consumer may be reached from more than one thread, so the shared vector is guarded.
        std::lock_guard lock(kept_mutex);
        kept.push_back(d);
      });
  ASSERT_TRUE(error.has_value());
  ASSERT_TRUE(std::holds_alternative<UnknownClass>(*error));
  const std::string& which = std::get<UnknownClass>(*error).iri;
  EXPECT_TRUE(which == "2500" || which == "7500") << which;
  EXPECT_TRUE(stop.is_set());
  // The two failing items never give a value, so a full run keeps 9,998; fewer shows that the stop
  // dropped at least one more item.
  EXPECT_LT(kept.size(), kItems - 2);
  // Every kept value must have been computed before the flag was set.
  for (const Done& d : kept) EXPECT_FALSE(d.flag_was_set) << "item " << d.item << " finished after the stop";
}

TEST(ParallelMap, ValuesComeBackInIndexOrder) {
  // Each slot i must hold i * 3, so any value stored out of index order fails the loop below.
  auto out = parallel_map<std::size_t>(5'000, [](std::size_t i) -> Result<std::size_t> { return i * 3; });
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(out->size(), 5'000u);
  for (std::size_t i = 0; i < out->size(); ++i) ASSERT_EQ((*out)[i], i * 3);
}

TEST(ParallelMap, EmptyLoopGivesEmptyList) {
  // Zero items is a success holding an empty vector, not an error.
  auto out = parallel_map<int>(0, [](std::size_t) -> Result<int> { return 1; });
  ASSERT_TRUE(out.has_value());
  EXPECT_TRUE(out->empty());
}

TEST(ParallelItems, InvariantFailureOnAWorkerReachesTheCallerAndStopsTheLoop) {
  std::atomic<std::size_t> after{0};
  StopFlag stop;
  try {
    parallel_items(10'000, stop, [&](std::size_t i) {
      // Item 10 throws on whichever thread runs it; the loop must carry the exception to the
      // caller and set the stop flag on the way.
      if (i == 10) invariant_failure("broken on a worker");
      if (stop.is_set()) after.fetch_add(1);
      return true;
    });
    // Reached only if parallel_items returned normally, which would mean the exception was
    // swallowed.
    FAIL() << "the failure was lost";
  } catch (const InvariantFailure& e) {
    EXPECT_EQ(e.message(), "broken on a worker");
  }
  EXPECT_TRUE(stop.is_set());
}

// Each pool test runs in a fresh process: the pool exists once per process.
class WorkerPoolProcess : public ::testing::Test {
 protected:
  // The threadsafe style re-executes the test binary for each EXPECT_EXIT instead of forking, so
  // the child starts with no pool and no worker threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A long item must not hold back the items after it while other workers are
// free: item 1 waits until every other item has run, which only ends when
// the rest are handed to the other workers rather than queued behind it.
// Item 0 outlasts the time the calling thread runs items alone, so that the
// pool has taken over when item 1 starts.
TEST(ParallelItems, ItemsBehindALongItemGoToTheOtherWorkers) {
  // With one worker, item 1 would hold the only thread while it waits for the others.
  if (global_pool().max_concurrency() < 2) GTEST_SKIP() << "needs two workers";
  constexpr std::size_t kItems = 2'000;
  std::atomic<std::size_t> done{0};
  bool all_others_ran = false;
  StopFlag stop;
  parallel_items(kItems, stop, [&](std::size_t i) {
    if (i == 0) std::this_thread::sleep_for(2 * kCallerAloneFor);
    if (i != 1) {
      done.fetch_add(1);
      return true;
    }
    // The 30-second cap keeps the test from hanging when the other items are queued behind item 1;
    // then all_others_ran stays false.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (done.load() < kItems - 1 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Every item but item 1 counts itself, so 1,999 of 2,000 means all the others ran while item 1
    // waited.
    all_others_ran = done.load() == kItems - 1;
    return true;
  });
  EXPECT_TRUE(all_others_ran);
  EXPECT_EQ(done.load(), kItems - 1);
}

std::size_t thread_count() {
  std::size_t n = 0;
  // On Linux each entry under /proc/self/task is one thread of this process.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Loops whose items are done within kCallerAloneFor run on the calling thread and
// never start the pool's workers: in a small ontology most loops are a few
// microseconds of work, less than waking the workers costs.
TEST_F(WorkerPoolProcess, QuickLoopsRunOnTheCallerWithoutStartingWorkers) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one CPU";
  // In the child: 50 rounds of an 8-item loop and a 3-item map, each item checked to run on the
  // calling thread; the 50 ms sleep gives any started worker time to appear before the thread
  // count is compared.
  EXPECT_EXIT(
      {
        const std::size_t before = thread_count();
        const auto caller = pthread_self();
        bool on_caller = true;
        StopFlag stop;
        for (int round = 0; round < 50; ++round) {
          parallel_items(8, stop, [&](std::size_t) {
            on_caller = on_caller && pthread_equal(pthread_self(), caller);
            return true;
          });
          auto mapped = parallel_map<int>(3, [](std::size_t i) -> Result<int> { return static_cast<int>(i); });
          on_caller = on_caller && mapped.has_value();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::exit(on_caller && thread_count() == before ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

std::size_t current_stack_size() {
  pthread_attr_t attr;
  // Linux reads a thread's attributes through pthread_getattr_np; 0 stands for a failed query.
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  std::size_t size = 0;
  pthread_attr_getstacksize(&attr, &size);
  pthread_attr_destroy(&attr);
  return size;
}

struct StackCase {
  const char* name;
  std::optional<std::string> value;
  std::size_t mib;
};

class WorkerStackSwitch : public ::testing::TestWithParam<StackCase> {};

TEST_P(WorkerStackSwitch, ReadsMebibytesWithDefault32) {
  // Sets the switch for the scope of the test and expects mib << 20 bytes, for example "8" gives
  // 8,388,608.
  ScopedSwitch g(SwitchId::WorkerStackMb, GetParam().value);
  EXPECT_EQ(configured_worker_stack_bytes(), GetParam().mib << 20);
}

// Zero, negative, unreadable, a lone sign and numbers too big fall back to 32 MiB; a leading plus
// is accepted. The largest 64-bit value fits as a number but overflows once multiplied by 2^20.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkerStackSwitch,
    ::testing::Values(StackCase{"unset", std::nullopt, 32}, StackCase{"zero", "0", 32}, StackCase{"empty", "", 32},
                      StackCase{"minus_one", "-1", 32}, StackCase{"letters", "abc", 32},
                      StackCase{"lone_plus", "+", 32}, StackCase{"plus_64", "+64", 64}, StackCase{"eight", "8", 8},
                      StackCase{"overflow", "99999999999999999999", 32},
                      StackCase{"too_many_mib", "18446744073709551615", 32}),
    [](const auto& info) { return std::string(info.param.name); });


// The smallest stack any worker of the pool ran an item with.
std::size_t smallest_worker_stack() {
  // Starting at the maximum lets the caller tell that no worker ran an item, since the value is
  // then unchanged.
  std::atomic<std::size_t> smallest{std::numeric_limits<std::size_t>::max()};
  const auto caller = pthread_self();
  StopFlag stop;
  // Items that take a while, so that the workers join in.
  parallel_items(400, stop, [&](std::size_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Items the caller runs itself are skipped: its stack is not one the pool made.
    if (pthread_equal(pthread_self(), caller)) return true;
    std::size_t s = current_stack_size();
    std::size_t cur = smallest.load();
    // On failure compare_exchange_weak reloads cur, so the loop retries until s is no longer
    // smaller than the stored value or the store succeeds.
    while (s < cur && !smallest.compare_exchange_weak(cur, s)) {
    }
    return true;
  });
  return smallest.load();
}

TEST_F(WorkerPoolProcess, ConfiguredStackSizeReachesTheWorkers) {
  // The child sets the stack through the environment before the pool exists; the pool must report
  // 64 MiB (67,108,864 bytes), and every worker stack seen must be at least that.
  EXPECT_EXIT(
      {
        ::setenv("KELMON_WORKER_STACK_MB", "+64", 1);
        init_global_pool();
        bool ok = global_pool_stack_bytes() == (std::size_t{64} << 20);
        std::size_t smallest = smallest_worker_stack();
        ok = ok && smallest != std::numeric_limits<std::size_t>::max() && smallest >= (std::size_t{64} << 20);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WorkerPoolProcess, PoolCreatedBeforeConfigurationKeepsItsStackSize) {
  // Item 0 sleeps past the caller-alone time, so this loop creates the pool with the default
  // stack; setting the variable and calling init_global_pool twice afterwards must leave that size
  // alone.
  EXPECT_EXIT(
      {
        StopFlag stop;
        // Long enough that the loop reaches the pool.
        parallel_items(10, stop, [](std::size_t i) {
          if (i == 0) std::this_thread::sleep_for(2 * kCallerAloneFor);
          return true;
        });
        ::setenv("KELMON_WORKER_STACK_MB", "64", 1);
        init_global_pool();
        init_global_pool();
        std::exit(global_pool_stack_bytes() == kDefaultWorkerStackBytes ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Uses about 40 MB of stack: more than a default thread has.
std::uint64_t deep(std::uint64_t n) {
  // volatile keeps the 4 KiB frame on the stack, so 10,000 levels need about 40 MB.
  volatile char frame[4096];
  frame[0] = static_cast<char>(n);
  if (n == 0) return frame[0];
  return deep(n - 1) + static_cast<std::uint64_t>(frame[0] != 0);
}

TEST(BigStackThread, DeepRecursionRunsOnTheLargeStack) {
  std::uint64_t out = 0;
  std::size_t seen = 0;
  // A 1 GiB stack: the thread must report at least that much and finish the recursion without
  // overflowing.
  run_with_stack(std::size_t{1} << 30, "spawn test thread", [&] {
    seen = current_stack_size();
    out = deep(10'000);
  });
  EXPECT_GE(seen, std::size_t{1} << 30);
  EXPECT_GT(out, 0u);
}

TEST(BigStackThread, ExceptionIsRethrownOnTheCaller) {
  try {
    // The work throws on the spawned thread; run_with_stack must rethrow the same failure on the
    // caller.
    run_with_stack(std::size_t{1} << 20, "spawn test thread", [] { invariant_failure("failed on the thread"); });
    FAIL() << "the failure was lost";
  } catch (const InvariantFailure& e) {
    EXPECT_EQ(e.message(), "failed on the thread");
  }
}

TEST(BigStackThread, ThreadThatCannotStartIsTheGivenInvariantFailure) {
  try {
    // Half the address range cannot be a stack, so the thread fails to start and the failure
    // carries the given description as its message.
    run_with_stack(std::numeric_limits<std::size_t>::max() / 2, "spawn test thread", [] {});
    FAIL() << "no thread can have that stack";
  } catch (const InvariantFailure& e) {
    EXPECT_EQ(e.message(), "spawn test thread");
  }
}

struct TryStackCase {
  const char* name;
  std::size_t stack_bytes;
  bool runs;
};

class TryRunWithStack : public ::testing::TestWithParam<TryStackCase> {};

// A stack the address space cannot hold is refused without calling the work,
// so the caller can fall back to a smaller one.
TEST_P(TryRunWithStack, RunsTheWorkExactlyWhenTheThreadStarts) {
  // Counts how often the work ran: once when the thread starts, never when it is refused.
  int calls = 0;
  EXPECT_EQ(try_run_with_stack(GetParam().stack_bytes, [&] { ++calls; }), GetParam().runs);
  EXPECT_EQ(calls, GetParam().runs ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Stacks, TryRunWithStack,
                         ::testing::Values(TryStackCase{"one_mib", std::size_t{1} << 20, true},
                                           TryStackCase{"one_gib", std::size_t{1} << 30, true},
                                           TryStackCase{"beyond_any_address_space",
                                                        std::numeric_limits<std::size_t>::max() / 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TryRunWithStack, ExceptionIsRethrownOnTheCaller) {
  // Failure inside work that did start is rethrown rather than reported as false.
  EXPECT_THROW(try_run_with_stack(std::size_t{1} << 20, [] { invariant_failure("failed on the thread"); }),
               InvariantFailure);
}

}  // namespace
}  // namespace kelmon::reasoner
