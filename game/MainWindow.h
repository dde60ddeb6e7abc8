#pragma once
// The program's one top-level window: its class, its procedure, the about box
// and the state that the message loop reads.
#include <windows.h>

inline constexpr int kWindowTextLength = 100;
// The window procedure re-posts every WM_MENUSELECT as this message, so that
// it passes through the queue where GameMain's hook sees it.
inline constexpr UINT kMenuSelectRelay = WM_APP;

extern HINSTANCE AppInstance;
extern wchar_t WindowTitle[kWindowTextLength];
extern wchar_t WindowClassName[kWindowTextLength];
// Frames run only while the window is active.
extern unsigned char IsAppActive;
// Selects the pressed cursor between a left button's down and up.
extern unsigned char IsMouseButtonDown;

ATOM RegisterWindowClass(HINSTANCE instance);
// Creates and shows the window and hands it to GlobalParameter; FALSE when
// the window could not be made.
BOOL InitInstance(HINSTANCE instance, int showCommand);
LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
