// The program's entry point and its message loop: one game frame per idle
// turn while the window is active.
#include "FailureGuard.h"
#include "GameMain.h"
#include "MainWindow.h"
#include "resources/resource.h"
#include "system/GlobalParameter.h"
#include "system/SingleInstance.h"

namespace {

constexpr DWORD kInactiveSleepMs = 10;
// Construction failures in a row after which the program gives up instead
// of asking again on every idle turn for ever.
constexpr int kMaxGameMainAttempts = 3;

int FailedGameMainAttempts = 0;

void RunIdleTurn() {
    GameMain* game = nullptr;
    if (!FailureGuard::RunAndShow([&] { game = GameMain::GetInstance(); })) {
        if (++FailedGameMainAttempts >= kMaxGameMainAttempts) {
            DestroyWindow(GlobalParameter::GetInstance()->hWnd);
        }
        return;
    }
    FailedGameMainAttempts = 0;
    FailureGuard::RunAndShow([&] { game->RunFrame(); });
}

// Takes and dispatches one message; false when none was waiting. Sets quit
// when the message was WM_QUIT.
bool PumpOneMessage(HACCEL accelerators, MSG& message, bool& quit) {
    bool taken = false;
    FailureGuard::RunAndShow([&] {
        taken = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
        if (!taken) return;
        if (message.message == WM_QUIT) {
            quit = true;
            return;
        }
        if (!TranslateAcceleratorW(message.hwnd, accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    });
    FailureGuard::ShowDeferred();
    return taken;
}

int RunMessageLoop(HACCEL accelerators) {
    MSG message = {};
    bool quit = false;
    while (!quit) {
        if (PumpOneMessage(accelerators, message, quit)) continue;
        if (IsAppActive) {
            RunIdleTurn();
            FailureGuard::ShowDeferred();
        } else {
            Sleep(kInactiveSleepMs);
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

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
