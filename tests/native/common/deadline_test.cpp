/*
 * Tests the deadline helpers: turning millisecond timeouts into durations with saturation,
 * combining optional deadlines, inclusive expiry, clamped elapsed times, and the per-thread
 * ScopedStop flag that interrupt_requested and expired consult.
 */
#include "common/deadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "common/interrupt.h"

namespace kelmon {
namespace {

using namespace std::chrono_literals;

TEST(Timeout, ZeroOrNoneMeansUnbounded) {
  EXPECT_FALSE(timeout_from_ms(std::nullopt).has_value());
  // A zero timeout is treated the same as no timeout.
  EXPECT_FALSE(timeout_from_ms(0).has_value());
  EXPECT_EQ(timeout_from_ms(250), Clock::duration(250ms));
}

TEST(Timeout, HugeMillisecondsSaturateInsteadOfOverflowing) {
  // The largest u64 millisecond count saturates to Clock::duration::max, and the deadline after it
  // to Instant::max, so it never expires.
  auto t = timeout_from_ms(std::numeric_limits<std::uint64_t>::max());
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, Clock::duration::max());
  auto d = deadline_after(Clock::now(), t);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(*d, Instant::max());
  EXPECT_FALSE(expired(d));
}

TEST(Deadline, EarlierTreatsNoneAsLatest) {
  Instant now = Clock::now();
  Deadline a = now + 1s, b = now + 2s;
  EXPECT_EQ(earlier(a, b), a);
  EXPECT_EQ(earlier(b, a), a);
  // nullopt means no deadline, so it loses to any instant and earlier returns the other one.
  EXPECT_EQ(earlier(std::nullopt, b), b);
  EXPECT_EQ(earlier(a, std::nullopt), a);
  EXPECT_FALSE(earlier(std::nullopt, std::nullopt).has_value());
}

TEST(Deadline, TestDeadlineIsTheEarlierOfRequestAndOwnTimeout) {
  Instant before = Clock::now();
  Deadline far = before + 1h;
  // With an hour-away request, the 10 ms timeout of the test is the earlier, so it decides.
  Deadline d = test_deadline(far, Clock::duration(10ms));
  ASSERT_TRUE(d.has_value());
  EXPECT_LT(*d, *far);
  EXPECT_GE(*d, before + 10ms);
  Deadline near = before + 1ms;
  EXPECT_EQ(test_deadline(near, Clock::duration(1h)), near);
  EXPECT_EQ(test_deadline(std::nullopt, std::nullopt), std::nullopt);
}

TEST(Deadline, ExpiredAtAndAfterTheInstant) {
  Instant now = Clock::now();
  // Expiry is inclusive: a deadline equal to now already counts as expired.
  EXPECT_TRUE(expired(now, now));
  EXPECT_FALSE(expired(now + 1ms, now));
  EXPECT_FALSE(expired(std::nullopt, now));
}

TEST(Elapsed, BackwardsClockGivesZero) {
  Instant now = Clock::now();
  // A backwards interval clamps to 0 instead of underflowing; 1500 us truncates to 1 ms.
  EXPECT_EQ(elapsed_ms(now, now - 5ms), 0u);
  EXPECT_EQ(elapsed_ms(now, now + 1500us), 1u);
  EXPECT_EQ(elapsed_us(now, now + 1500us), 1500u);
}


// Work run for another thread stops at its deadline checks once the flag is
// set, on its own thread only, and only while the scope lasts.
TEST(ScopedStop, StopsTheThreadUnderItAlone) {
  std::atomic<bool> flag{false};
  std::atomic<bool> inner{false};
  bool before = true, after = false, nested = false, other_thread = true, left = true;
  std::thread worker([&] {
    {
      const ScopedStop scope(flag);
      // expired(nullopt) still reports the stop flag of the enclosing scope.
      before = expired(std::nullopt);
      flag = true;
      after = expired(std::nullopt) && interrupt_requested();
      {
        const ScopedStop unset(inner);
        nested = interrupt_requested();
      }
      // A thread started inside the scope does not inherit the flag.
      std::thread([&] { other_thread = interrupt_requested(); }).join();
    }
    left = interrupt_requested();
  });
  worker.join();
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_FALSE(nested);  // the innermost flag counts
  EXPECT_FALSE(other_thread);
  EXPECT_FALSE(left);
  EXPECT_FALSE(interrupt_requested());
}

}  // namespace
}  // namespace kelmon
