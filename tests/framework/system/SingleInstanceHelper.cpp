// A stand-in for the game in the single-instance tests. It takes the instance
// mutex the way the game does and, when it may run, shows a main window whose
// title is its first argument. Like a real program it also has a hidden
// helper window and an owned popup, both met before the main window when the
// desktop's windows are walked. It ends when its main window is closed or
// after a minute.
#include "system/SingleInstance.h"

#include <string>

namespace {

constexpr int kRefusedExitCode = 3;
constexpr int kWindowFailedExitCode = 4;
constexpr UINT kLifetimeMs = 60000;  // never outlives a broken test run for long

// Closing ends the loop at once: the windows go with the process, which is
// quicker under Wine than destroying them one by one.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE || message == WM_TIMER) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Register(const wchar_t* name, WNDPROC proc) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

HWND Create(const wchar_t* className, const std::wstring& title, DWORD style, HWND owner) {
    return CreateWindowExW(0, className, title.c_str(), style, 100, 100, 400, 300, owner,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SingleInstance instance;
    if (!instance.Acquire(KalvendoInstanceMutexName)) return kRefusedExitCode;

    const std::wstring title = argc > 1 ? Widen(argv[1]) : L"single instance helper";
    Register(L"KvInstanceHelperMain", MainWindowProc);
    Register(L"KvInstanceHelperAux", DefWindowProcW);
    HWND main = Create(L"KvInstanceHelperMain", title, WS_OVERLAPPEDWINDOW, nullptr);
    if (main == nullptr) return kWindowFailedExitCode;
    ShowWindow(main, SW_SHOWNORMAL);
    Create(L"KvInstanceHelperAux", L"helper hidden", WS_OVERLAPPEDWINDOW, nullptr);
    HWND popup = Create(L"KvInstanceHelperAux", L"helper popup", WS_OVERLAPPEDWINDOW, main);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    SetTimer(main, 1, kLifetimeMs, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    instance.Release();
    return 0;
}
