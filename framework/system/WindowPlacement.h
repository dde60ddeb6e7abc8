#pragma once

#include <windows.h>

// Where the desktop's other top-level windows were when the game started, so
// that a full-screen game can leave the desktop as it found it.
struct SavedWindowPlacement {
    HWND window;
    WINDOWPLACEMENT placement;
};

inline constexpr int MaxSavedWindowPlacements = 100;

// Records the placements of the visible, unowned, titled top-level windows
// (at most MaxSavedWindowPlacements). False only when the window walk fails.
bool SaveWindowPosition();
// Puts the recorded placements back on the windows that still exist.
bool RestoreWindowPosition();
// How many placements the last SaveWindowPosition recorded.
int SavedWindowPositionCount();

BOOL CALLBACK SaveWindowPositionProc(HWND window, LPARAM unused);
BOOL CALLBACK RestoreWindowPositionProc(HWND window, LPARAM unused);
