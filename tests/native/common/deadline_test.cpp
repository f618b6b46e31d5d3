#include "common/deadline.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace kelmon {
namespace {

using namespace std::chrono_literals;

TEST(Timeout, ZeroOrNoneMeansUnbounded) {
  EXPECT_FALSE(timeout_from_ms(std::nullopt).has_value());
  EXPECT_FALSE(timeout_from_ms(0).has_value());
  EXPECT_EQ(timeout_from_ms(250), Clock::duration(250ms));
}

TEST(Timeout, HugeMillisecondsSaturateInsteadOfOverflowing) {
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
  EXPECT_EQ(earlier(std::nullopt, b), b);
  EXPECT_EQ(earlier(a, std::nullopt), a);
  EXPECT_FALSE(earlier(std::nullopt, std::nullopt).has_value());
}

TEST(Deadline, TestDeadlineIsTheEarlierOfRequestAndOwnTimeout) {
  Instant before = Clock::now();
  Deadline far = before + 1h;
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
  EXPECT_TRUE(expired(now, now));
  EXPECT_FALSE(expired(now + 1ms, now));
  EXPECT_FALSE(expired(std::nullopt, now));
}

// Spins on this thread's CPU until `d` reads as passed (or ten seconds of wall
// time go by); returns whether it passed.
bool spin_until_expired(Deadline d) {
  const Instant give_up = Clock::now() + 10s;
  volatile std::uint64_t sink = 0;
  while (!expired(d)) {
    if (Clock::now() > give_up) return false;
    for (int i = 0; i < 10000; ++i) sink = sink + static_cast<std::uint64_t>(i);
  }
  return true;
}

TEST(TestDeadline, OwnTimeoutCountsTheThreadsCpuNotTimeSpentWaiting) {
  Deadline d = test_deadline(Clock::now() + 1h, Clock::duration(40ms));
  std::this_thread::sleep_for(80ms);  // past the wall instant, with no CPU spent
  EXPECT_LT(*d, Clock::now());
  EXPECT_FALSE(expired(d));
  EXPECT_TRUE(spin_until_expired(d));
  EXPECT_TRUE(expired(d));  // once passed, it stays passed
}

TEST(TestDeadline, TheRequestsDeadlineStaysOnTheWallClock) {
  // The request is the earlier: no CPU window.
  Deadline near = test_deadline(Clock::now() + 20ms, Clock::duration(1h));
  std::this_thread::sleep_for(40ms);
  EXPECT_TRUE(expired(near));
  // The own timeout is the earlier, but the request passes while the thread waits.
  Deadline own = test_deadline(Clock::now() + 60ms, Clock::duration(20ms));
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(expired(own));
  std::this_thread::sleep_for(60ms);
  EXPECT_TRUE(expired(own));
}

TEST(TestDeadline, WaitingStretchesTheWallDeadlineAtMostTenfold) {
  Deadline d = test_deadline(std::nullopt, Clock::duration(5ms));
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(expired(d));
  std::this_thread::sleep_for(60ms);
  EXPECT_TRUE(expired(d));
}

TEST(TestDeadline, AnotherThreadOrAnotherDeadlineKeepsTheWallClock) {
  Deadline d = test_deadline(std::nullopt, Clock::duration(10ms));
  std::this_thread::sleep_for(20ms);
  bool elsewhere = false;
  std::thread([&] { elsewhere = expired(d); }).join();
  EXPECT_TRUE(elsewhere);
  EXPECT_FALSE(expired(d));
  // A later test's deadline on this thread replaces the window: the first is wall-clock again.
  Deadline later = test_deadline(std::nullopt, Clock::duration(1h));
  EXPECT_TRUE(expired(d));
  EXPECT_FALSE(expired(later));
}

TEST(Elapsed, BackwardsClockGivesZero) {
  Instant now = Clock::now();
  EXPECT_EQ(elapsed_ms(now, now - 5ms), 0u);
  EXPECT_EQ(elapsed_ms(now, now + 1500us), 1u);
  EXPECT_EQ(elapsed_us(now, now + 1500us), 1500u);
}

}  // namespace
}  // namespace kelmon
