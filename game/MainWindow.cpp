/*
 * Registers and creates the window and turns its messages into state that the rest of the program
 * reads. RegisterWindowClass has to run before InitInstance, since both go by WindowClassName.
 * Messages enter at WndProc, which runs HandleMessage under a failure guard; menu commands go on
 * to OnCommand. Closing passes from the exit command through DestroyWindow and WM_DESTROY to the
 * quit message that ends the loop.
 */
#include "MainWindow.h"

#include "FailureGuard.h"
#include "resources/resource.h"
#include "system/GlobalParameter.h"
#include "system/InputSystem.h"

HINSTANCE AppInstance = nullptr;
wchar_t WindowTitle[kWindowTextLength];
wchar_t WindowClassName[kWindowTextLength];
// Stays 0 until a WM_ACTIVATE arrives, so no frame runs before the window has been activated.
unsigned char IsAppActive = 0;
unsigned char IsMouseButtonDown = 0;

namespace {

// Hit-test codes from the caption to the help button keep the system's
// cursors; the client area and the rest show the game's own.
bool IsFrameHitTest(int code) { return code >= HTCAPTION && code <= HTHELP; }

HCURSOR CurrentGameCursor() {
    GlobalParameter* settings = GlobalParameter::GetInstance();
    return IsMouseButtonDown ? settings->PressedCursor : settings->Cursor;
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDM_ABOUT:
        DialogBoxParamW(AppInstance, MAKEINTRESOURCEW(IDD_ABOUTBOX), window, AboutDlgProc, 0);
        // The key that closed the box (Escape, Return) may still be down when
        // the next frame polls: read it now, so the frame sees it held, not
        // pressed, and Escape does not end the game as well.
        TheInputSystem.GetStatus();
        return 0;
    case IDM_EXIT:
        // Sends WM_DESTROY before it returns, so the quit message is already posted when this case
        // ends.
        DestroyWindow(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        return OnCommand(window, message, wParam, lParam);
    case WM_MENUSELECT:
        PostMessageW(window, kMenuSelectRelay, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        IsMouseButtonDown = 1;
        SetCursor(GlobalParameter::GetInstance()->PressedCursor);
        return 0;
    case WM_LBUTTONUP:
        IsMouseButtonDown = 0;
        SetCursor(GlobalParameter::GetInstance()->Cursor);
        return 0;
    case WM_ACTIVATE:
        // The low word also takes WA_INACTIVE, which clears the flag; activation by keyboard or by
        // mouse click sets it.
        IsAppActive = LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE;
        return 0;
    case WM_SETCURSOR:
        // The low word of lParam is the hit-test code. Over the caption and borders the default
        // procedure has to choose, or the resize arrows would not appear there.
        if (IsFrameHitTest(LOWORD(lParam))) return DefWindowProcW(window, message, wParam, lParam);
        SetCursor(CurrentGameCursor());
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Nothing is drawn here, but the pair marks the window as painted. Without it WM_PAINT
        // would keep coming back, the queue would never look empty and the loop would find no idle
        // turn for a frame.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

ATOM RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KALVENDO));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEW(IDC_KALVENDO);
    windowClass.lpszClassName = WindowClassName;
    windowClass.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(IDI_SMALL));
    return RegisterClassExW(&windowClass);
}

BOOL InitInstance(HINSTANCE instance, int showCommand) {
    AppInstance = instance;
    // With CW_USEDEFAULT for x and width the system picks position and size, and ignores the zeros
    // given for y and height.
    HWND window = CreateWindowExW(0, WindowClassName, WindowTitle, WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) return FALSE;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    // Stored only after creation and showing, whose messages already pass through WndProc; a
    // handler for those cannot count on hWnd being set.
    GlobalParameter::GetInstance()->hWnd = window;
    return TRUE;
}

// A failure inside the procedure goes to the message loop, never back
// through the system's dispatch.
LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Remains 0 when HandleMessage throws, so the system still gets a defined answer.
    LRESULT result = 0;
    FailureGuard::RunAndDefer([&] { result = HandleMessage(window, message, wParam, lParam); });
    return result;
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // IDCANCEL also stands for Escape and the dialog's close button, which send it even if the
        // box has no Cancel button.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
