/*
 * Times each frame between Begin and End with the performance counter, and reports the mean and
 * the maximum once per period before starting afresh.
 */
#include "FrameStatistics.h"

#include "system/DebugStream.h"

FrameStatistics::FrameStatistics() : totalCounts_(0), maxCounts_(0), frames_(0) {
    QueryPerformanceFrequency(&frequency_);
    start_.QuadPart = 0;
}

void FrameStatistics::Begin() { QueryPerformanceCounter(&start_); }

void FrameStatistics::End(int screenWidth, int screenHeight) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    int64_t counts = now.QuadPart - start_.QuadPart;
    totalCounts_ += counts;
    if (counts > maxCounts_) maxCounts_ = counts;
    if (++frames_ < kReportPeriod || frequency_.QuadPart <= 0) return;
    // Multiplying first keeps the precision: at 10,000,000 counts a second, 600,000 counts make
    // 60,000 us, a mean of 1000 over 60 frames.
    int64_t meanUs = totalCounts_ * 1000000 / frequency_.QuadPart / frames_;
    int64_t maxUs = maxCounts_ * 1000000 / frequency_.QuadPart;
    DebugStream() << "frame time: " << screenWidth << "x" << screenHeight << " mean " << meanUs
                  << " us max " << maxUs << " us over " << frames_ << " frames" << std::endl;
    totalCounts_ = 0;
    maxCounts_ = 0;
    frames_ = 0;
}
