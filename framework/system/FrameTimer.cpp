#include "system/FrameTimer.h"

#include <windows.h>
#include <mmsystem.h>

namespace {

bool SystemQueryCounter(int64_t* counts) {
    LARGE_INTEGER value;
    if (!QueryPerformanceCounter(&value)) {
        return false;
    }
    *counts = value.QuadPart;
    return true;
}

bool SystemQueryFrequency(int64_t* countsPerSecond) {
    LARGE_INTEGER value;
    if (!QueryPerformanceFrequency(&value)) {
        return false;
    }
    *countsPerSecond = value.QuadPart;
    return true;
}

void SystemSleep(uint32_t milliseconds) {
    Sleep(milliseconds);
}

uint32_t SystemTime() {
    return timeGetTime();
}

bool SystemBeginPeriod(uint32_t milliseconds) {
    return timeBeginPeriod(milliseconds) == TIMERR_NOERROR;
}

bool SystemEndPeriod(uint32_t milliseconds) {
    return timeEndPeriod(milliseconds) == TIMERR_NOERROR;
}

constexpr FrameTimer::Clock kSystemClock = {
    SystemQueryCounter, SystemQueryFrequency, SystemSleep,
    SystemTime,         SystemBeginPeriod,    SystemEndPeriod,
};

FrameTimer::Clock ActiveClock = kSystemClock;

uint8_t IsTimerInitialised = 0;
uint8_t IsTimerHighResolution = 0;
int64_t CounterFrequency = 0;     // counts per second, high-resolution mode
int64_t PreviousEndCounter = 0;   // high-resolution mode
uint32_t PreviousEndTime = 0;     // milliseconds, fallback mode
uint32_t AcceptedResolution = 0;  // milliseconds, fallback mode
uint8_t IsResolutionRaised = 0;   // a beginPeriod not yet given back

const uint32_t kResolutionLimit = 1000;
const int64_t kMicrosecondsPerSecond = 1000000;
const int64_t kMillisecondsPerSecond = 1000;
const int32_t kSleepMarginMilliseconds = 10;

// floor(counts × unitsPerSecond / frequency) for counts >= 0, without the
// 64-bit overflow of the plain product (counts since boot times 10^6 leaves
// the range after some days at a 10 MHz counter).
int64_t CountsToUnits(int64_t counts, int64_t unitsPerSecond) {
    return (counts / CounterFrequency) * unitsPerSecond +
           (counts % CounterFrequency) * unitsPerSecond / CounterFrequency;
}

// floor(frequency × period / 10^6): the counts that make up the period.
int64_t PeriodCounts(int32_t periodMicroseconds) {
    return (CounterFrequency / kMicrosecondsPerSecond) * periodMicroseconds +
           (CounterFrequency % kMicrosecondsPerSecond) * periodMicroseconds /
               kMicrosecondsPerSecond;
}

void KeepFrameHighResolution(int32_t period) {
    int64_t now = 0;
    if (!ActiveClock.queryCounter(&now)) {
        return;  // no reading: no wait, the previous end stays
    }
    const int64_t elapsed = now - PreviousEndCounter;
    // A counter behind the previous end (it cannot happen with the system's
    // monotonic counter) counts as an overrun: no wait, start again from now.
    if (elapsed >= 0) {
        const int64_t remaining = period - CountsToUnits(elapsed, kMicrosecondsPerSecond);
        if (remaining > 0) {
            const int64_t sleep = (period / 1000 - kSleepMarginMilliseconds) -
                                  CountsToUnits(elapsed, kMillisecondsPerSecond);
            ActiveClock.sleep(sleep > 0 ? static_cast<uint32_t>(sleep) : 0);
            const int64_t periodCounts = PeriodCounts(period);
            do {
                if (!ActiveClock.queryCounter(&now)) {
                    break;
                }
            } while (now - PreviousEndCounter <= periodCounts);
        }
    }
    PreviousEndCounter = now;
}

void KeepFrameFallback(int32_t period) {
    uint32_t now = ActiveClock.getTimeMilliseconds();
    uint32_t elapsed = now - PreviousEndTime;
    if (static_cast<uint32_t>(period) - elapsed * 1000u != 0) {
        const uint32_t periodMilliseconds = static_cast<uint32_t>(period) / 1000u;
        do {
            ActiveClock.sleep(1);
            now = ActiveClock.getTimeMilliseconds();
            elapsed = now - PreviousEndTime;
        } while (elapsed < periodMilliseconds);
    }
    PreviousEndTime = now;
}

}  // namespace

bool InitTimer() {
    // A repeated start (GameMain's construction is retried after a failure)
    // first gives back the resolution that the previous start raised.
    if (IsResolutionRaised) {
        ActiveClock.endPeriod(AcceptedResolution);
        IsResolutionRaised = 0;
    }
    IsTimerInitialised = 0;
    IsTimerHighResolution = 0;

    int64_t counter = 0;
    int64_t frequency = 0;
    if (ActiveClock.queryCounter(&counter) && ActiveClock.queryFrequency(&frequency) &&
        frequency > 0) {
        IsTimerHighResolution = 1;
        CounterFrequency = frequency;
        PreviousEndCounter = counter;
    } else {
        uint32_t resolution = 1;
        while (resolution < kResolutionLimit && !ActiveClock.beginPeriod(resolution)) {
            ++resolution;
        }
        if (resolution == kResolutionLimit) {
            return false;
        }
        AcceptedResolution = resolution;
        IsResolutionRaised = 1;
        PreviousEndTime = ActiveClock.getTimeMilliseconds();
    }
    IsTimerInitialised = 1;
    return true;
}

bool KeepFrame(int32_t periodMicroseconds) {
    if (!IsTimerInitialised || periodMicroseconds < 0) {
        return false;
    }
    if (IsTimerHighResolution) {
        KeepFrameHighResolution(periodMicroseconds);
    } else {
        KeepFrameFallback(periodMicroseconds);
    }
    return true;
}

bool EndTimer() {
    if (IsTimerInitialised && !IsTimerHighResolution) {
        IsResolutionRaised = 0;
        return ActiveClock.endPeriod(AcceptedResolution);
    }
    return true;
}

namespace FrameTimer {

Clock SystemClock() {
    return kSystemClock;
}

Clock SetClock(const Clock& clock) {
    const Clock previous = ActiveClock;
    ActiveClock = clock;
    return previous;
}

void Reset() {
    IsTimerInitialised = 0;
    IsTimerHighResolution = 0;
    CounterFrequency = 0;
    PreviousEndCounter = 0;
    PreviousEndTime = 0;
    AcceptedResolution = 0;
    IsResolutionRaised = 0;
}

bool IsInitialised() {
    return IsTimerInitialised != 0;
}

bool IsHighResolution() {
    return IsTimerHighResolution != 0;
}

uint32_t TimerResolution() {
    return AcceptedResolution;
}

}  // namespace FrameTimer
