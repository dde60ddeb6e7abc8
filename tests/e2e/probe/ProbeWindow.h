#pragma once
// How the frame-time probes start the game's own code: no crash dialog, the
// game's debugger output to the given function, and the game's main window
// under the probe's own title and class.
#include <windows.h>

#include "MainWindow.h"
#include "system/DebugStream.h"

// False when the window could not be made.
inline bool OpenProbeWindow(const wchar_t* title, const wchar_t* className, DebugOutput::OutputFunction output) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    DebugOutput::SetOutputFunction(output);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    lstrcpyW(WindowTitle, title);
    lstrcpyW(WindowClassName, className);
    RegisterWindowClass(instance);
    return InitInstance(instance, SW_SHOWNORMAL) != FALSE;
}
