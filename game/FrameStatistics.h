#pragma once
// Reports how long the frames take before their wait (input, scenes,
// update and draw) to the debugger, as one line per period of frames:
//   "frame time: 640x480 mean 1234 us max 2345 us over 60 frames"
#include <cstdint>
#include <windows.h>

class FrameStatistics {
public:
    static constexpr uint32_t kReportPeriod = 60;

    FrameStatistics();
    void Begin();
    // Ends the frame's measured part; every kReportPeriod frames one line
    // goes to the debugger.
    void End(int screenWidth, int screenHeight);

private:
    LARGE_INTEGER frequency_;
    LARGE_INTEGER start_;
    int64_t totalCounts_;
    int64_t maxCounts_;
    uint32_t frames_;
};
