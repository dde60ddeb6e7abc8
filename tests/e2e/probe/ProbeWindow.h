#pragma once
// How the probes start the game's own code: no crash dialog, the game's
// debugger output to the given function, and the game's main window under
// the probe's own title and class; and how they pump its messages between
// frames.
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

// Dispatches every waiting message; false once the window has asked to quit.
inline bool PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return false;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}
