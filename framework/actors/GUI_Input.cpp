/*
 * Maps the mouse to the 640 x 480 virtual screen and reaches the system through a replaceable
 * table of function pointers. CursorPoint polls the cursor through that table, and an open
 * SharedCursor makes it reuse one reading; MessagePoint takes its position from the message itself
 * and bypasses both. Neither answers until GlobalParameter holds a positive screen size, which
 * also keeps zero out of the divisions.
 */
#include "actors/GUI_Input.h"

#include "system/GlobalParameter.h"

namespace {

BOOL SystemGetCursorPos(POINT* point) {
    return GetCursorPos(point);
}

BOOL SystemScreenToClient(HWND window, POINT* point) {
    return ScreenToClient(window, point);
}

HHOOK SystemSetMessageHook(HOOKPROC procedure, DWORD threadId) {
    return SetWindowsHookExW(WH_GETMESSAGE, procedure, NULL, threadId);
}

BOOL SystemUnhook(HHOOK hook) {
    return UnhookWindowsHookEx(hook);
}

LRESULT SystemCallNextHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(hook, code, wParam, lParam);
}

constexpr GUI_Input::Platform kSystemPlatform = {
    SystemGetCursorPos, SystemScreenToClient, SystemSetMessageHook, SystemUnhook, SystemCallNextHook,
};

GUI_Input::Platform Active = kSystemPlatform;

// The cursor as read in the open SharedCursor scope.
struct SharedPoint {
    int scopes = 0;
    bool read = false;
    bool known = false;
    POINT point = {0, 0};
};
SharedPoint Shared;

bool ReadCursor(HWND window, POINT* point) {
    // A failed reading is kept too: later calls in the scope return false without asking the
    // system again.
    if (Shared.scopes > 0 && Shared.read) {
        *point = Shared.point;
        return Shared.known;
    }
    const bool known = Active.getCursorPos(point) && Active.screenToClient(window, point);
    if (Shared.scopes > 0) {
        Shared.read = true;
        Shared.known = known;
        Shared.point = *point;
    }
    return known;
}

bool ScreenSizeKnown(const GlobalParameter& parameter) {
    return parameter.ScreenWidth > 0 && parameter.ScreenHeight > 0;
}

}  // namespace

GUI_Input::Platform GUI_Input::SystemPlatform() {
    return kSystemPlatform;
}

GUI_Input::Platform GUI_Input::SetPlatform(const Platform& platform) {
    const Platform previous = Active;
    Active = platform;
    return previous;
}

const GUI_Input::Platform& GUI_Input::ActivePlatform() {
    return Active;
}

bool GUI_Input::CursorPoint(int* x, int* y) {
    const GlobalParameter& parameter = *GlobalParameter::GetInstance();
    if (!ScreenSizeKnown(parameter)) return false;
    POINT point = {0, 0};
    // At a ScreenWidth of 1280, client x 639 becomes 639 * 640 / 1280 = 319.
    if (!ReadCursor(parameter.hWnd, &point)) return false;
    *x = point.x * 640 / parameter.ScreenWidth;
    *y = point.y * 480 / parameter.ScreenHeight;
    return true;
}

GUI_Input::SharedCursor::SharedCursor() {
    // Only the outermost scope discards the old point; a nested one goes on using the reading
    // already made.
    if (Shared.scopes++ == 0) Shared.read = false;
}

GUI_Input::SharedCursor::~SharedCursor() {
    --Shared.scopes;
}

bool GUI_Input::MessagePoint(LPARAM lParam, int* x, int* y) {
    const GlobalParameter& parameter = *GlobalParameter::GetInstance();
    if (!ScreenSizeKnown(parameter)) return false;
    // The words are signed: 0xFFFF is -1, one pixel left of the client area, and not 65535.
    const int clientX = static_cast<short>(LOWORD(lParam));
    const int clientY = static_cast<short>(HIWORD(lParam));
    *x = static_cast<int>(clientX * 640.0 / parameter.ScreenWidth);
    *y = static_cast<int>(clientY * 480.0 / parameter.ScreenHeight);
    return true;
}
