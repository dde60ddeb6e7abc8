#pragma once
// What the Windows figure programs share: a high-resolution clock, a shown
// popup window for the device to draw in, and the timing of drawn frames.
#include <windows.h>

#include "graphics/DirectX9.h"

namespace winbench {

// Seconds on the performance counter, from an arbitrary origin.
inline double Seconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A visible popup window at (0, 0) of the given size, of a plain window
// class of the given name (registering it again is harmless).
inline HWND MakeWindow(const wchar_t* className, const wchar_t* title, int width, int height) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, className, title, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

// Seconds per drawn frame (begin, draw(), present) over the given number of
// frames; a frame that cannot begin is neither drawn nor counted, and none
// drawn gives 0.
template <class Draw>
double SecondsPerDrawnFrame(int frames, const Draw& draw) {
    int drawn = 0;
    const double start = Seconds();
    for (int frame = 0; frame < frames; ++frame) {
        if (!TheDirectX9.BeginRender()) continue;
        draw();
        TheDirectX9.EndRender();
        ++drawn;
    }
    return drawn > 0 ? (Seconds() - start) / drawn : 0.0;
}

}  // namespace winbench
