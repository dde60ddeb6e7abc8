// The program's entry point.
#include "MainWindow.h"
#include "MessageLoop.h"
#include "resources/resource.h"
#include "system/SingleInstance.h"

// Runs the program as a single instance: the title and class name are loaded before the window
// class and window that use them, then the message loop runs and its exit code is returned.
// Without the mutex or the window it returns 0.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
    SingleInstance singleInstance;
    if (!singleInstance.Acquire(KalvendoInstanceMutexName)) return 0;

    LoadStringW(instance, IDS_APP_TITLE, WindowTitle, kWindowTextLength);
    LoadStringW(instance, IDS_WINDOW_CLASS, WindowClassName, kWindowTextLength);
    RegisterWindowClass(instance);
    if (!InitInstance(instance, showCommand)) return 0;

    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDC_KALVENDO));
    int exitCode = RunMessageLoop(accelerators);
    singleInstance.Release();
    return exitCode;
}
