#pragma once
// The message boxes of the sound code. They go through replaceable functions
// so that a test run, where nobody can click, never waits on one.
#include <windows.h>

class SoundMessageBox {
public:
    typedef int (*AnsiFunction)(HWND owner, const char* text, const char* caption, UINT type);
    typedef int (*WideFunction)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

    static int ShowAnsi(HWND owner, const char* text, const char* caption, UINT type);
    static int ShowWide(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

    // Null restores MessageBoxA or MessageBoxW.
    static void SetFunctions(AnsiFunction ansi, WideFunction wide);

private:
    static AnsiFunction ansi_;
    static WideFunction wide_;
};
