#pragma once
// The program's message loop: every waiting message is taken and
// dispatched; when none is waiting and the window is active, one game frame
// runs, otherwise the loop sleeps 10 ms. Failures of a turn are shown and the
// loop goes on.
#include <windows.h>

// Construction failures in a row after which the program gives up instead
// of trying, and asking, again on every idle turn for ever.
inline constexpr int kMaxGameMainAttempts = 3;

// One idle turn: makes GameMain when it is not made yet and runs a frame.
// After kMaxGameMainAttempts failed constructions in a row it asks the loop
// to end (WM_QUIT) and does nothing more.
void RunIdleTurn();

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop(HACCEL accelerators);

class GameMain;

namespace MessageLoop {

// Where the idle turn gets the application object: GameMain::GetInstance
// unless a test puts its own; null restores it. Also starts the count of
// failed constructions over. Returns the previous function.
typedef GameMain* (*GameSource)();
GameSource SetGameSource(GameSource source);

}  // namespace MessageLoop
