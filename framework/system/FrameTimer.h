#pragma once
// The frame timer: holds each frame until its period has passed since the
// end of the previous one. It uses the performance counter when the system
// has one (sleeping until about 10 ms before the end and spinning on the
// counter for the rest), and otherwise the WinMM millisecond clock with the
// finest timer resolution the system accepts.
#include <cstdint>

// Starts the timer; false only when neither the performance counter nor any
// timer resolution below 1000 ms is available. The end of the "previous
// frame" is the moment of this call, so the first KeepFrame waits out one
// period from here.
bool InitTimer();
// Waits until periodMicroseconds have passed since the end of the previous
// frame (no wait when the frame overran). False when the timer is not
// initialised or the period is negative.
bool KeepFrame(int32_t periodMicroseconds);
// Gives back the timer resolution that the fallback mode raised; true in
// every other case.
bool EndTimer();

namespace FrameTimer {

// The timing services the timer runs on. The default is the platform's:
// QueryPerformanceCounter/QueryPerformanceFrequency, Sleep, timeGetTime,
// timeBeginPeriod/timeEndPeriod. Tests pass a fake clock.
struct Clock {
    bool (*queryCounter)(int64_t* counts);
    bool (*queryFrequency)(int64_t* countsPerSecond);
    void (*sleep)(uint32_t milliseconds);
    uint32_t (*getTimeMilliseconds)();
    bool (*beginPeriod)(uint32_t milliseconds);  // true when accepted
    bool (*endPeriod)(uint32_t milliseconds);    // true when accepted
};

// The platform's clock.
Clock SystemClock();
// Replaces the clock and returns the previous one. The timer's state is not
// touched; call Reset and InitTimer after a change.
Clock SetClock(const Clock& clock);
// Back to the uninitialised state (tests only; gives back no resolution).
void Reset();

// State, for tests.
bool IsInitialised();
bool IsHighResolution();
uint32_t TimerResolution();

}  // namespace FrameTimer
