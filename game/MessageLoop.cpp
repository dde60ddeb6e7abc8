/*
 * Drains the message queue before running a game frame, and sleeps instead of running one while
 * the window is inactive. Message handling and frames both go through FailureGuard, so one that
 * throws is shown and the loop carries on.
 */
#include "MessageLoop.h"

#include "FailureGuard.h"
#include "GameMain.h"
#include "MainWindow.h"

namespace {

constexpr DWORD kInactiveSleepMs = 10;

MessageLoop::GameSource Source = GameMain::GetInstance;

// Takes and dispatches one message; false when none was waiting. Sets quit
// when the message was WM_QUIT.
bool PumpOneMessage(HACCEL accelerators, MSG& message, bool& quit) {
    // Set before the dispatch, so a message whose handler throws still counts as taken and the
    // loop reads on.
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

}  // namespace

namespace MessageLoop {

GameSource SetGameSource(GameSource source) {
    GameSource previous = Source;
    Source = source != nullptr ? source : GameMain::GetInstance;
    return previous;
}

}  // namespace MessageLoop

void RunIdleTurn() {
    GameMain* game = nullptr;
    // When the source throws, game is still null, so the turn ends before RunFrame.
    if (!FailureGuard::RunAndShow([&] { game = Source(); })) return;
    FailureGuard::RunAndShow([&] { game->RunFrame(); });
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
    // The loop ends right after taking WM_QUIT, so message still holds it.
    return static_cast<int>(message.wParam);
}
