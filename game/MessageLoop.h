#pragma once
// The program's message loop: every waiting message is taken and
// dispatched; when none is waiting and the window is active, one game frame
// runs, otherwise the loop sleeps 10 ms. Failures of a turn are shown and the
// loop goes on.
#include <windows.h>

// One idle turn: makes GameMain when it is not made yet and runs a frame. A
// construction that fails is shown and tried again on the next idle turn,
// for as long as it fails: a failure may pass (another program held the
// device), and the suppress question silences the boxes meanwhile.
void RunIdleTurn();

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop(HACCEL accelerators);

class GameMain;

namespace MessageLoop {

// Where the idle turn gets the application object: GameMain::GetInstance
// unless a test puts its own; null restores it. Returns the previous
// function.
typedef GameMain* (*GameSource)();
GameSource SetGameSource(GameSource source);

}  // namespace MessageLoop
