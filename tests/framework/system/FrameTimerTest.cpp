/*
 * Drives a frame limiter through a table of clock functions that work on simulated time, so waits
 * can be checked to the exact count without real delays. InitTimer chooses between a performance
 * counter and a millisecond fallback, KeepFrame waits out the rest of a period, and EndTimer gives
 * back a raised timer resolution. The fake functions share the global F, which records sleeps and
 * resolution requests and can be told to fail. The fixture renews F and resets the timer around
 * its tests; the last test runs against the platform's clock.
 */
#include "system/FrameTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// A fake clock: a performance counter at 10 MHz that moves on by a small
// step at every reading (the spin), and a millisecond clock; Sleep moves
// both on by exactly the time asked for.
struct Fake {
    // Failing either this or the frequency query sends InitTimer into the millisecond fallback.
    bool counterWorks = true;
    bool frequencyWorks = true;
    int64_t frequency = 10000000;
    int64_t counter = 0;
    int64_t readStep = 10;  // 1 µs per reading
    int counterReads = 0;
    uint32_t milliseconds = 0;
    std::vector<uint32_t> sleeps;
    // Periods from this value upwards are accepted, so 3 refuses requests for 1 and 2 ms.
    uint32_t firstAcceptedPeriod = 1;  // 0: none accepted
    std::vector<uint32_t> begins;
    std::vector<uint32_t> ends;
    bool endWorks = true;

    // Advances the performance counter alone; fallback tests move milliseconds by hand instead. At
    // 10 MHz, 1000 µs adds 10,000 counts.
    void Work(int64_t microseconds) { counter += microseconds * frequency / 1000000; }
};
// The clock functions take no context argument, so their state has to be reachable at namespace
// scope.
Fake F;

bool FakeCounter(int64_t* value) {
    if (!F.counterWorks) return false;
    // Moving time on at each successful reading is what lets a spin loop end; with a counter that
    // stood still it would run forever.
    F.counter += F.readStep;
    ++F.counterReads;
    *value = F.counter;
    return true;
}
bool FakeFrequency(int64_t* value) {
    if (!F.frequencyWorks) return false;
    *value = F.frequency;
    return true;
}
void FakeSleep(uint32_t ms) {
    F.sleeps.push_back(ms);
    F.counter += static_cast<int64_t>(ms) * F.frequency / 1000;
    F.milliseconds += ms;
}
uint32_t FakeTime() {
    return F.milliseconds;
}
bool FakeBegin(uint32_t ms) {
    F.begins.push_back(ms);
    return F.firstAcceptedPeriod != 0 && ms >= F.firstAcceptedPeriod;
}
bool FakeEnd(uint32_t ms) {
    F.ends.push_back(ms);
    return F.endWorks;
}

// The entries are matched by position, so they have to keep the order of the members of
// FrameTimer::Clock.
const FrameTimer::Clock kFakeClock = {FakeCounter, FakeFrequency, FakeSleep,
                                      FakeTime,    FakeBegin,     FakeEnd};

class FrameTimerTest : public testing::Test {
protected:
    void SetUp() override {
        // The timer's state outlives a test, so both the fake and the timer start afresh;
        // otherwise an earlier InitTimer would spoil the checks made before initialisation.
        F = Fake();
        previous_ = FrameTimer::SetClock(kFakeClock);
        FrameTimer::Reset();
    }
    void TearDown() override {
        FrameTimer::SetClock(previous_);
        FrameTimer::Reset();
    }
    FrameTimer::Clock previous_{};
};

const int32_t kPeriod = 16667;
const int64_t kPeriodCounts = 166670;  // 16,667 µs at 10 MHz

TEST_F(FrameTimerTest, KeepFrameBeforeInitOrWithANegativePeriodFails) {
    EXPECT_FALSE(KeepFrame(kPeriod));
    ASSERT_TRUE(InitTimer());
    EXPECT_FALSE(KeepFrame(-1));
    EXPECT_TRUE(F.sleeps.empty());
    // Zero is the smallest period accepted, and the elapsed time already covers it.
    EXPECT_TRUE(KeepFrame(0));
}

TEST_F(FrameTimerTest, HighResolutionModeRaisesNoResolution) {
    ASSERT_TRUE(InitTimer());
    EXPECT_TRUE(FrameTimer::IsInitialised());
    EXPECT_TRUE(FrameTimer::IsHighResolution());
    EXPECT_TRUE(F.begins.empty());
    EXPECT_TRUE(EndTimer());
    // No resolution was raised in this mode, so EndTimer has nothing to give back and still
    // succeeds.
    EXPECT_TRUE(F.ends.empty());
}

// One millisecond of work: sleep 16 − 10 − 1 = 5 ms, then spin until more
// than 16,667 µs have passed since the previous end.
TEST_F(FrameTimerTest, WaitFillsTheFrame) {
    ASSERT_TRUE(InitTimer());
    int64_t previousEnd = F.counter;
    for (int frame = 0; frame < 5; ++frame) {
        F.sleeps.clear();
        F.Work(1000);
        ASSERT_TRUE(KeepFrame(kPeriod));
        ASSERT_EQ((std::vector<uint32_t>{5}), F.sleeps) << "frame " << frame;
        const int64_t frameCounts = F.counter - previousEnd;
        EXPECT_GT(frameCounts, kPeriodCounts);
        // The spin stops at the first reading past the period, so the overshoot is at most one
        // reading step, here 10 counts or 1 µs.
        EXPECT_LE(frameCounts, kPeriodCounts + F.readStep);
        previousEnd = F.counter;
    }
}

// The first frame is measured from InitTimer, however far the counter is
// from 0 (a machine up for weeks), and nothing overflows on the way.
TEST_F(FrameTimerTest, FirstFrameIsMeasuredFromInitWithoutOverflow) {
    // Multiplying this count by 1,000,000 before dividing by the frequency would exceed 64 bits,
    // so the conversion has to work on the difference from the start.
    F.counter = INT64_C(4000000000000000000);  // about 12,700 years at 10 MHz
    ASSERT_TRUE(InitTimer());
    const int64_t start = F.counter;
    F.Work(1000);
    ASSERT_TRUE(KeepFrame(kPeriod));
    EXPECT_EQ((std::vector<uint32_t>{5}), F.sleeps);
    EXPECT_GT(F.counter - start, kPeriodCounts);
    EXPECT_LE(F.counter - start, kPeriodCounts + F.readStep);
}

TEST_F(FrameTimerTest, OverrunDoesNotWait) {
    ASSERT_TRUE(InitTimer());
    F.Work(20000);
    // Discards the readings made by InitTimer, so the check below counts those of KeepFrame alone.
    F.counterReads = 0;
    ASSERT_TRUE(KeepFrame(kPeriod));
    EXPECT_TRUE(F.sleeps.empty());
    EXPECT_EQ(1, F.counterReads);  // no spin
    // The next frame is measured from the end of the overrun one.
    F.Work(1000);
    ASSERT_TRUE(KeepFrame(kPeriod));
    EXPECT_EQ((std::vector<uint32_t>{5}), F.sleeps);
}

TEST_F(FrameTimerTest, ExactlyOnePeriodOfWorkDoesNotWait) {
    ASSERT_TRUE(InitTimer());
    // Freezes the counter so that elapsed time is exactly 16,667 µs. Equality has to count as a
    // full frame here: a spin waiting for more would never end.
    F.readStep = 0;
    F.Work(kPeriod);
    ASSERT_TRUE(KeepFrame(kPeriod));
    EXPECT_TRUE(F.sleeps.empty());
}

TEST_F(FrameTimerTest, LongFrameWorkSleepsZeroAndSpins) {
    ASSERT_TRUE(InitTimer());
    const int64_t start = F.counter;
    F.Work(12000);  // past the 10 ms margin: Sleep(0), then spin
    ASSERT_TRUE(KeepFrame(kPeriod));
    // 16 − 10 − 12 is −6, which has to become 0 before it reaches the unsigned argument of Sleep.
    EXPECT_EQ((std::vector<uint32_t>{0}), F.sleeps);
    EXPECT_GT(F.counter - start, kPeriodCounts);
}

TEST_F(FrameTimerTest, IdleForDaysCountsAsAnOverrun) {
    ASSERT_TRUE(InitTimer());
    // Thirty days are 2,592,000,000 ms, more than a signed 32-bit integer holds; a narrowed
    // difference could turn negative and cause a wait.
    F.counter += INT64_C(864000000000) * 30;  // 30 days at 10 MHz
    ASSERT_TRUE(KeepFrame(kPeriod));
    EXPECT_TRUE(F.sleeps.empty());
}

TEST_F(FrameTimerTest, HugeCounterFrequencyDoesNotOverflow) {
    F.frequency = INT64_C(3000000000);  // a 3 GHz time-stamp counter
    F.readStep = 300;
    ASSERT_TRUE(InitTimer());
    const int64_t start = F.counter;
    F.Work(1000);
    ASSERT_TRUE(KeepFrame(kPeriod));
    EXPECT_EQ((std::vector<uint32_t>{5}), F.sleeps);
    // 50,001,000 counts for one period; the reading step of 300 counts is 0.1 µs at this
    // frequency.
    const int64_t periodCounts = INT64_C(3000000000) * kPeriod / 1000000;
    EXPECT_GT(F.counter - start, periodCounts);
    EXPECT_LE(F.counter - start, periodCounts + F.readStep);
}

// --- Fallback mode (no performance counter) --------------------------------

TEST_F(FrameTimerTest, FallbackTakesTheFinestAcceptedResolution) {
    F.frequencyWorks = false;
    F.firstAcceptedPeriod = 3;
    ASSERT_TRUE(InitTimer());
    EXPECT_FALSE(FrameTimer::IsHighResolution());
    // Requests climb from 1 ms and stop at the first one accepted, so the finest available
    // resolution wins.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), F.begins);
    EXPECT_EQ(3u, FrameTimer::TimerResolution());
    EXPECT_TRUE(EndTimer());
    EXPECT_EQ((std::vector<uint32_t>{3}), F.ends);
    F.endWorks = false;
    // The result of the clock's end function is passed on to the caller.
    EXPECT_FALSE(EndTimer());
}

TEST_F(FrameTimerTest, FallbackFailsWhenNoResolutionBelowOneSecondIsAccepted) {
    F.counterWorks = false;
    F.firstAcceptedPeriod = 0;
    EXPECT_FALSE(InitTimer());
    // All periods from 1 to 999 ms are tried before InitTimer gives up. It then leaves the timer
    // uninitialised, so KeepFrame fails and EndTimer has no resolution to release.
    ASSERT_EQ(999u, F.begins.size());
    EXPECT_EQ(1u, F.begins.front());
    EXPECT_EQ(999u, F.begins.back());
    EXPECT_FALSE(FrameTimer::IsInitialised());
    EXPECT_FALSE(KeepFrame(kPeriod));
    EXPECT_TRUE(EndTimer());
    EXPECT_TRUE(F.ends.empty());
}

TEST_F(FrameTimerTest, FallbackSleepsInMillisecondStepsUntilTheFrameIsFull) {
    F.frequencyWorks = false;
    ASSERT_TRUE(InitTimer());
    F.milliseconds += 3;
    ASSERT_TRUE(KeepFrame(kPeriod));
    // Parentheses make thirteen elements of value 1; braces would make the two elements 13 and 1.
    // The period counts as 16 whole milliseconds here, and 3 of them went on work.
    EXPECT_EQ(std::vector<uint32_t>(13, 1), F.sleeps);
    // A frame whose work took 16 ms still sleeps once.
    F.sleeps.clear();
    F.milliseconds += 16;
    ASSERT_TRUE(KeepFrame(kPeriod));
    // The sleep comes before the check of elapsed time, so even a full frame gives up the
    // processor for one step.
    EXPECT_EQ((std::vector<uint32_t>{1}), F.sleeps);
    // An overrun sleeps exactly once too.
    F.sleeps.clear();
    F.milliseconds += 40;
    ASSERT_TRUE(KeepFrame(kPeriod));
    EXPECT_EQ((std::vector<uint32_t>{1}), F.sleeps);
}

TEST_F(FrameTimerTest, FallbackFirstFrameIsMeasuredFromInit) {
    F.frequencyWorks = false;
    F.milliseconds = 4000000000u;  // close to the 49.7-day wrap of timeGetTime
    ASSERT_TRUE(InitTimer());
    F.milliseconds += 2;
    ASSERT_TRUE(KeepFrame(kPeriod));
    // 2 ms of work and 14 sleeps fill 16 ms. Measuring from zero instead of from InitTimer would
    // look like a huge overrun and give a single sleep.
    EXPECT_EQ(std::vector<uint32_t>(14, 1), F.sleeps);
}

TEST_F(FrameTimerTest, FallbackAcrossTheClockWrap) {
    F.frequencyWorks = false;
    F.milliseconds = 0xFFFFFFFAu;
    ASSERT_TRUE(InitTimer());
    ASSERT_TRUE(KeepFrame(kPeriod));
    EXPECT_EQ(std::vector<uint32_t>(16, 1), F.sleeps);
    // The start is 6 ms before the wrap, so 16 sleeps end at 10. Unsigned subtraction still gives
    // 16 across the wrap, while comparing against an absolute end time would not.
    EXPECT_EQ(10u, F.milliseconds);
}

TEST_F(FrameTimerTest, RepeatedStartGivesBackTheResolutionItRaised) {
    F.frequencyWorks = false;
    F.firstAcceptedPeriod = 2;
    ASSERT_TRUE(InitTimer());
    ASSERT_TRUE(InitTimer());
    // A second start releases the first request, so that begin and end calls stay balanced and one
    // EndTimer is enough.
    EXPECT_EQ((std::vector<uint32_t>{2}), F.ends);
    EXPECT_TRUE(EndTimer());
    EXPECT_EQ((std::vector<uint32_t>{2, 2}), F.ends);
    ASSERT_TRUE(InitTimer());  // after EndTimer: nothing more to give back
    EXPECT_EQ((std::vector<uint32_t>{2, 2}), F.ends);
}

// --- The platform's clock ----------------------------------------------------

TEST(FrameTimerSystemClockTest, FramesLastAtLeastTheirPeriod) {
    FrameTimer::SetClock(FrameTimer::SystemClock());
    FrameTimer::Reset();
    ASSERT_TRUE(InitTimer());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(KeepFrame(kPeriod));
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // Allows 2 ms below the nominal 100,002 µs for differences between the clocks; the upper bound
    // is wide so that a busy machine does not fail the test.
    EXPECT_GE(elapsed, 6 * kPeriod - 2000);
    EXPECT_LT(elapsed, 6 * kPeriod + 500000);
    EXPECT_TRUE(EndTimer());
    FrameTimer::Reset();
}

}  // namespace
