/*
 * Keeps window placements in one table at file level, filled and read back by two EnumWindows
 * callbacks. Restoring walks the windows that exist now and looks each one up, so a recorded
 * handle whose window is gone is not used.
 */
#include "WindowPlacement.h"

#include <cwchar>

namespace {

constexpr int kTextLength = 500;

SavedWindowPlacement SavedPlacements[MaxSavedWindowPlacements];
int SavedCount = 0;

bool IsRecordable(HWND window) {
    wchar_t title[kTextLength] = L"";
    wchar_t className[kTextLength] = L"";
    GetWindowTextW(window, title, kTextLength);
    GetClassNameW(window, className, kTextLength);
    if (!IsWindowVisible(window)) return false;
    if (GetWindow(window, GW_OWNER) != nullptr) return false;
    if (title[0] == L'\0') return false;
    // The desktop's own window is never moved back.
    return wcscmp(className, L"Progman") != 0;
}

const SavedWindowPlacement* FindSaved(HWND window) {
    for (int i = 0; i < SavedCount; ++i) {
        if (SavedPlacements[i].window == window) return &SavedPlacements[i];
    }
    return nullptr;
}

}  // namespace

bool SaveWindowPosition() {
    SavedCount = 0;
    return EnumWindows(SaveWindowPositionProc, 0) != FALSE;
}

bool RestoreWindowPosition() {
    return EnumWindows(RestoreWindowPositionProc, 0) != FALSE;
}

int SavedWindowPositionCount() { return SavedCount; }

BOOL CALLBACK SaveWindowPositionProc(HWND window, LPARAM) {
    // A full table also returns TRUE: stopping the walk would make EnumWindows, and so
    // SaveWindowPosition, report failure.
    if (SavedCount >= MaxSavedWindowPlacements || !IsRecordable(window)) return TRUE;
    SavedWindowPlacement& record = SavedPlacements[SavedCount];
    record.window = window;
    // GetWindowPlacement fails unless length is set first.
    record.placement.length = sizeof(WINDOWPLACEMENT);
    // The count rises only on success; otherwise the next window reuses this slot.
    if (GetWindowPlacement(window, &record.placement)) ++SavedCount;
    return TRUE;
}

BOOL CALLBACK RestoreWindowPositionProc(HWND window, LPARAM) {
    if (const SavedWindowPlacement* record = FindSaved(window)) {
        SetWindowPlacement(window, &record->placement);
    }
    return TRUE;
}
