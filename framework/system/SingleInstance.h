#pragma once

#include <windows.h>

// The name every copy of the game uses for its instance mutex.
inline constexpr wchar_t KalvendoInstanceMutexName[] = L"かるべんど 2008ルカモ版";

// Keeps a second copy of the program from running: the first copy holds a
// named mutex, and a later copy brings the first one's window to the front
// instead of starting.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the mutex and may run. False when
    // another copy holds it (its window has then been activated) or when the
    // mutex cannot be made at all.
    bool Acquire(const wchar_t* mutexName);
    void Release();

    // True when no window of a process with the same executable file name
    // was found (and so none was activated).
    static bool ActivateRunningInstance(const wchar_t* ownExePath);

private:
    HANDLE mutex_;
};

// EnumWindows callback; the parameter is the own executable path.
BOOL CALLBACK ActivateInstanceWindowProc(HWND window, LPARAM ownExePath);

// Executable file name of the process that owns the window.
// 0 when found, 1 when not.
int GetWindowProcessExeName(HWND window, wchar_t* buffer, int bufferSize);
