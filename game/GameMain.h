#pragma once
// The application object: sets up everything the game needs around the
// window, runs one frame of the scene sequence per call, and takes it all
// down again at exit, writing the graphics settings back to config.txt.
#include <vector>
#include <windows.h>

#include "ScreenModeCallbacks.h"

class CharacterBase;

class GameMain {
public:
    typedef ::ScreenModeCallback ScreenModeCallback;

    // The one instance, made on the first call. While a construction throws,
    // it counts as not made and the next call tries again.
    static GameMain* GetInstance();
    // True once an instance has been made.
    static bool IsMade();

    GameMain();
    virtual ~GameMain();

    // One frame; 1 when the frame only asked the window to close.
    int RunFrame();

    void RegisterScreenModeCallback(ScreenModeCallback callback);
    void UnregisterScreenModeCallback(ScreenModeCallback callback);

    static LRESULT CALLBACK GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam);

    HHOOK Hook;
    HMENU SavedMenu;

    // ScreenModeCallbackList, which the scenes reach without GameMain.
    static std::vector<ScreenModeCallback>& ScreenModeCallbacks;

private:
    GameMain(const GameMain&) = delete;
    GameMain& operator=(const GameMain&) = delete;

    void ReadGraphicsSetting();
    void PlaceWindow();
    void StartDevice();
    void LoadCursorsAndHook();
    void SaveGraphicsSetting();
    void RemoveHook();
    // Takes down what the constructor made, in the reverse order; used by
    // the destructor and by a construction that fails half-way.
    void TearDown();

    void AdvanceScene();
    void HandleEscape();
    void HandleFunctionKeys();
    void DrawFrame();
    // Sweep, statistics and the wait of every frame, also of one that threw.
    void EndFrame();

    // Menu bar and screen-mode handling of the hook.
    void OnMouseMove(LPARAM lParam);
    void OnCommand(int id);
    void OnMenuSelect(WPARAM wParam, LPARAM lParam);
    void OnAltEnter();
    void ChangeScreenMode(int width, int height, bool windowed, bool vsync);
    void TakeModeIfTheDeviceHasIt(int width, int height, bool windowed, bool vsync);
    void ShowMenuBar();
    void HideMenuBar();

    bool configReadable_;
    bool timerStarted_;
    bool soundStarted_;
    bool fontsMade_;
};

// State 0 start, 1 logo, 2 title, 3 eye-catch, 4 introduction, 5 match,
// 6 close.
extern int SceneState;
extern unsigned int FrameCounter;
extern CharacterBase* CharacterSystemRoot;
extern unsigned char IsMenuOpen;

// The windowed style that the program starts with and keeps after every
// screen-mode change: no maximize box, no sizing border.
inline constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
