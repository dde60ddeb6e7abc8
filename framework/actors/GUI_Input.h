#pragma once
// The mouse and hook services of the widgets and the mapping of client
// pixels to the 640 x 480 virtual screen.
#include <windows.h>

class GUI_Input {
public:
    // The default is the platform's (GetCursorPos, ScreenToClient,
    // SetWindowsHookExW, UnhookWindowsHookEx, CallNextHookEx); tests feed a
    // cursor and watch the hooks through their own.
    struct Platform {
        BOOL (*getCursorPos)(POINT* point);
        BOOL (*screenToClient)(HWND window, POINT* point);
        HHOOK (*setMessageHook)(HOOKPROC procedure, DWORD threadId);
        BOOL (*unhook)(HHOOK hook);
        LRESULT (*callNextHook)(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
    };
    static Platform SystemPlatform();
    // Replaces the services and returns the previous ones.
    static Platform SetPlatform(const Platform& platform);
    static const Platform& ActivePlatform();

    // The cursor as a point of the virtual screen (client pixels x 640 /
    // ScreenWidth and x 480 / ScreenHeight of GlobalParameter, truncating
    // integer division). False while the screen size is not known (not
    // above 0) or the cursor cannot be read.
    static bool CursorPoint(int* x, int* y);

    // While one lives, CursorPoint reads the system once and answers every
    // later call with that point. The game opens one around each frame's
    // update pass, in which every button asks whether the cursor is over
    // it: under Wine each read is a round trip to the X server. Mouse
    // messages arrive between frames and are hit-tested where the cursor is.
    class SharedCursor {
    public:
        SharedCursor();
        ~SharedCursor();
        SharedCursor(const SharedCursor&) = delete;
        SharedCursor& operator=(const SharedCursor&) = delete;
    };

    // The point of a mouse message (signed words of lParam, client pixels)
    // in the virtual screen, scaled in double precision and truncated. False
    // while the screen size is not known.
    static bool MessagePoint(LPARAM lParam, int* x, int* y);
};
