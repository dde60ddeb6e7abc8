#include "GameMain.h"

#include <algorithm>
#include <string>

#include "FailureGuard.h"
#include "FrameStatistics.h"
#include "GraphicsSetting.h"
#include "MainWindow.h"
#include "MenuCommands.h"
#include "SceneSteps.h"
#include "actors/CharacterSystem.h"
#include "actors/GUI_Input.h"
#include "graphics/DebugTextOverlay.h"
#include "graphics/DirectX9.h"
#include "graphics/DXVersion.h"
#include "sound/Sound.h"
#include "system/ConfigFile.h"
#include "system/FrameTimer.h"
#include "system/GlobalParameter.h"
#include "system/InputSystem.h"
#include "system/SettingsFile.h"
#include "system/WindowPlacement.h"

// 0 to 5 are the steps of AdvanceScene; 6 asks RunFrame to close the window.
int SceneState = 0;
unsigned int FrameCounter = 0;
CharacterBase* CharacterSystemRoot = nullptr;
unsigned char IsMenuOpen = 0;

std::vector<GameMain::ScreenModeCallback>& GameMain::ScreenModeCallbacks = ScreenModeCallbackList;

namespace {

const wchar_t kCapturePath[] = L"capture.bmp";
const wchar_t kCursorPath[] = L".\\data\\graphics\\porvo_icon.cur";
const wchar_t kPressedCursorPath[] = L".\\data\\graphics\\porvo_rot_icon.cur";
constexpr int32_t kFramePeriodMicroseconds = 16667;
// Bit 30 of a key message's lParam: the key was already down (auto-repeat).
constexpr LPARAM kKeyWasDown = 1 << 30;

// The hook and the destructor reach the instance through this pointer: it
// is set only while a fully made GameMain exists.
GameMain* LiveGameMain = nullptr;
FrameStatistics Statistics;

GlobalParameter& Settings() { return *GlobalParameter::GetInstance(); }

HCURSOR LoadCursorFile(const wchar_t* path) {
    return static_cast<HCURSOR>(
        LoadImageW(nullptr, path, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_LOADFROMFILE));
}

void DestroyCursorIfAny(HCURSOR& cursor) {
    if (cursor != nullptr) DestroyCursor(cursor);
    cursor = nullptr;
}

// Style, outer size and place of the window for a mode; windowed it is
// centred on the desktop.
void ShapeWindow(HWND window, int width, int height, bool windowed, UINT extraFlags) {
    DWORD style = windowed ? kWindowedStyle : WS_POPUP;
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
    RECT rect = {0, 0, width, height};
    // The client area has to be width by height, so the rectangle grows by the frame and, for a
    // style with a system menu, by a menu row.
    AdjustWindowRect(&rect, style, (style & WS_SYSMENU) != 0);
    int outerWidth = rect.right - rect.left;
    int outerHeight = rect.bottom - rect.top;
    if (windowed) {
        // On a desktop 1920 wide, a window 646 wide gets x = 960 - 323 = 637.
        int x = GetSystemMetrics(SM_CXSCREEN) / 2 - outerWidth / 2;
        int y = GetSystemMetrics(SM_CYSCREEN) / 2 - outerHeight / 2;
        SetWindowPos(window, HWND_NOTOPMOST, x, y, outerWidth, outerHeight,
                     SWP_SHOWWINDOW | extraFlags);
    } else {
        ShowWindow(window, SW_SHOW);
    }
    // A null window invalidates all windows, so whatever the old shape covered is painted again.
    InvalidateRect(nullptr, nullptr, TRUE);
}

void CheckItem(HMENU menu, int id, bool checked) {
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void UpdateCheckMarks(HMENU menu) {
    const GlobalParameter& settings = Settings();
    int fpsItem = MenuCommands::CheckedFpsItem(settings.FPS);
    // 0 means that no item stands for the current divisor; the fps marks then stay as they are.
    if (fpsItem != 0) {
        for (const FpsCommand& command : kFpsCommands) CheckItem(menu, command.id, command.id == fpsItem);
    }
    int modeItem = MenuCommands::CheckedScreenModeItem(settings.ScreenWidth, settings.IsWindowed != 0);
    for (const ScreenModeCommand& command : kScreenModeCommands) {
        CheckItem(menu, command.id, command.id == modeItem);
    }
    CheckItem(menu, kVsyncOnCommand, settings.IsWaitVSYNC != 0);
    CheckItem(menu, kVsyncOffCommand, settings.IsWaitVSYNC == 0);
}

}  // namespace

GameMain* GameMain::GetInstance() {
    // If the constructor throws, the static stays unmade and the next call runs the constructor
    // again, so a failed attempt has to undo itself.
    static GameMain instance;
    return &instance;
}

bool GameMain::IsMade() { return LiveGameMain != nullptr; }

GameMain::GameMain()
    : Hook(nullptr),
      SavedMenu(nullptr),
      configReadable_(false),
      timerStarted_(false),
      soundStarted_(false),
      fontsMade_(false) {
    // The destructor does not run for an object whose constructor threw, so the started flags tell
    // the handler below which steps to undo.
    try {
        ReadGraphicsSetting();
        PlaceWindow();
        // Taken before StartDevice, because a switch to full screen can move the other windows.
        if (!SaveWindowPosition()) throw L"Failed GameMain::GameMain SaveWindowPosition";
        if (!InitTimer()) throw L"Failed GameMain::GameMain InitTimer";
        timerStarted_ = true;
        InitSound(Settings().hWnd);
        soundStarted_ = true;
        StartDevice();
        LoadCursorsAndHook();
    } catch (...) {
        // The next idle turn starts over: nothing of this attempt may stay.
        TearDown();
        if (timerStarted_) EndTimer();
        throw;
    }
    // Set last, so that a hook call during construction finds no instance and handles nothing.
    LiveGameMain = this;
}

GameMain::~GameMain() {
    if (LiveGameMain != this) return;
    // Cleared, and the hook removed, before anything is released: the boxes below pump messages,
    // which must not reach a half-dismantled object.
    LiveGameMain = nullptr;
    RemoveHook();
    SaveGraphicsSetting();
    TearDown();
    HWND owner = FailureGuard::LiveOwner(Settings().hWnd);
    if (!EndTimer()) {
        FailureGuard::ShowBox(owner, L"タイマー解放に失敗しました", kErrorCaption, MB_OK);
    }
    if (!RestoreWindowPosition()) {
        FailureGuard::ShowBox(owner, L"ウインドウ位置復元に失敗しました", kErrorCaption, MB_OK);
    }
}

void GameMain::ReadGraphicsSetting() {
    ConfigFile config;
    config.Load(SettingsFile::kPath);
    // Settings that could not be read are not written back over at exit.
    configReadable_ = !config.LoadFailedExisting();
    Settings().LoadGraphicsSetting(config);
    GraphicsSetting::Sanitize(Settings());
}

void GameMain::PlaceWindow() {
    const GlobalParameter& settings = Settings();
    ShapeWindow(settings.hWnd, settings.ScreenWidth, settings.ScreenHeight,
                settings.IsWindowed != 0, 0);
}

void GameMain::StartDevice() {
    GlobalParameter& settings = Settings();
    uint32_t major = 0;
    uint32_t minor = 0;
    wchar_t letter = 0;
    if (FAILED(GetDXVersion(&major, &minor, &letter))) throw L"Failed GameMain::GameMain GetDXVersion";
    if (major < 9) {
        throw L"DirectX9.0以上がインストールされていません。インストール後再起動してください。";
    }
    TheDirectX9.Init(settings.hWnd, static_cast<uint32_t>(settings.ScreenWidth),
                     static_cast<uint32_t>(settings.ScreenHeight),
                     settings.IsWindowed != 0, false);
    TheDebugTextOverlay.CreateFonts(settings.ScreenWidth, settings.ScreenHeight);
    fontsMade_ = true;
    if (!settings.IsWindowed) HideMenuBar();
    CharacterSystemRoot = new CharacterBase;
}

// Without both cursors the hook is not installed either: the menu's mode
// commands then do nothing for the run.
void GameMain::LoadCursorsAndHook() {
    GlobalParameter& settings = Settings();
    settings.Cursor = LoadCursorFile(kCursorPath);
    if (settings.Cursor == nullptr) return;
    settings.PressedCursor = LoadCursorFile(kPressedCursorPath);
    if (settings.PressedCursor == nullptr) return;
    SetCursor(settings.Cursor);
    // The hook covers this thread only and sees messages as they are retrieved, before they are
    // dispatched. A null module is right for a procedure inside the program itself.
    Hook = SetWindowsHookExW(WH_GETMESSAGE, GetMsgHookProc, nullptr, GetCurrentThreadId());
    if (Hook == nullptr) throw L"Failed GameMain::GameMain SetWindowsHookEx";
}

void GameMain::SaveGraphicsSetting() {
    if (!configReadable_) return;
    ConfigFile config;
    config.Load(SettingsFile::kPath);
    Settings().StoreGraphicsSetting(config);
    // Refuses to replace a file it could not read; a file that cannot be
    // written is told of.
    if (!config.Save(SettingsFile::kPath)) SettingsFile::TellNotSaved(SettingsFile::kPath);
}

void GameMain::RemoveHook() {
    if (Hook == nullptr) return;
    UnhookWindowsHookEx(Hook);
    Hook = nullptr;
}

void GameMain::TearDown() {
    RemoveHook();
    GlobalParameter& settings = Settings();
    DestroyCursorIfAny(settings.Cursor);
    DestroyCursorIfAny(settings.PressedCursor);
    if (CharacterSystemRoot != nullptr) {
        CharacterSystemRoot->DestroyAll();
        CharacterSystemRoot->Finalize();
        delete CharacterSystemRoot;
        CharacterSystemRoot = nullptr;
    }
    if (soundStarted_) ShutdownSound();
    soundStarted_ = false;
    if (fontsMade_) TheDebugTextOverlay.ReleaseFonts();
    fontsMade_ = false;
    TheDirectX9.Release();
    ShowMenuBar();
}

int GameMain::RunFrame() {
    Statistics.Begin();
    TheInputSystem.GetStatus();
    if (SceneState == 6) {
        PostMessageW(Settings().hWnd, WM_CLOSE, 0, 0);
        return 1;
    }
    GlobalParameter& settings = Settings();
    try {
        {
            // The cursor is read once for the whole update.
            GUI_Input::SharedCursor cursor;
            AdvanceScene();
            HandleFunctionKeys();
            if (!settings.IsPause) CharacterSystemRoot->UpdateAll();
        }
        if (static_cast<int>(FrameCounter) % settings.FPS == 0) DrawFrame();
    } catch (...) {
        // The failure is shown by the message loop; the frame still ends as
        // every frame does, so that dead actors go and the loop keeps its
        // pace instead of spinning on a failure that repeats. Escape still
        // ends the game, also while a scene cannot be built.
        HandleEscape();
        EndFrame();
        throw;
    }
    EndFrame();
    return 0;
}

void GameMain::EndFrame() {
    GlobalParameter& settings = Settings();
    ++FrameCounter;
    if (!settings.IsPause) CharacterSystemRoot->Sweep();
    // Measured before KeepFrame, so the wait that fills up the 16667 us period is not counted.
    Statistics.End(settings.ScreenWidth, settings.ScreenHeight);
    if (!KeepFrame(kFramePeriodMicroseconds)) throw L"Failed GameMain KeepFrame";
}

// Runs the current state's scene once per frame until its result ends it: 0 for the logo, 2 for
// the later ones. The stage room leads back to the title, and only the title can also answer 6 to
// quit.
void GameMain::AdvanceScene() {
    switch (SceneState) {
    case 0:
        SceneState = 1;
        break;
    case 1:
        if (!RunTeskLogoScene()) SceneState = 2;
        break;
    case 2: {
        int result = RunTitleScene();
        if (result == 2) SceneState = 3;
        if (result == 6) SceneState = 6;
        break;
    }
    case 3:
        if (RunEyeCatchScene() == 2) SceneState = 4;
        break;
    case 4:
        if (RunIntroductionScene() == 2) SceneState = 5;
        break;
    case 5:
        if (RunStageRoomScene() == 2) SceneState = 2;
        break;
    default:
        break;
    }
}

void GameMain::HandleEscape() {
    if (TheInputSystem.GetTrigger(InputSystem::kButtonEscape)) SceneState = 6;
}

void GameMain::HandleFunctionKeys() {
    HandleEscape();
    GlobalParameter& settings = Settings();
    if (TheInputSystem.GetTrigger(InputSystem::kButtonF11)) settings.IsPause = !settings.IsPause;
    if (TheInputSystem.GetTrigger(InputSystem::kButtonF12)) TheDirectX9.SaveScreen(kCapturePath);
}

void GameMain::DrawFrame() {
    TheDirectX9.BeginRender();
    CharacterSystemRoot->DrawAll();
    TheDebugTextOverlay.Draw();
    TheDirectX9.EndRender();
}

void GameMain::RegisterScreenModeCallback(ScreenModeCallback callback) {
    ScreenModeCallbacks.push_back(callback);
}

void GameMain::UnregisterScreenModeCallback(ScreenModeCallback callback) {
    auto it = std::find(ScreenModeCallbacks.begin(), ScreenModeCallbacks.end(), callback);
    // Only the first match goes: a callback registered twice stays registered once.
    if (it != ScreenModeCallbacks.end()) ScreenModeCallbacks.erase(it);
}

// A failure inside the hook (a screen-mode change the device refuses) is
// handed to the message loop instead of unwinding through PeekMessageW.
LRESULT CALLBACK GameMain::GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam) {
    GameMain* game = LiveGameMain;
    if (code == HC_ACTION && game != nullptr) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        bool isAltEnter = message.message == WM_SYSKEYDOWN && message.wParam == VK_RETURN;
        if (isAltEnter && (message.lParam & kKeyWasDown) == 0) {
            FailureGuard::RunAndDefer([&] { game->OnAltEnter(); });
            return 0;
        }
        FailureGuard::RunAndDefer([&] {
            switch (message.message) {
            case WM_MOUSEMOVE:
                game->OnMouseMove(message.lParam);
                break;
            case WM_COMMAND:
                game->OnCommand(LOWORD(message.wParam));
                break;
            case kMenuSelectRelay:
                game->OnMenuSelect(message.wParam, message.lParam);
                break;
            default:
                break;
            }
        });
    }
    return CallNextHookEx(game != nullptr ? game->Hook : nullptr, code, wParam, lParam);
}

void GameMain::OnMouseMove(LPARAM lParam) {
    if (Settings().IsWindowed) return;
    int y = static_cast<short>(HIWORD(lParam));
    if (y < GetSystemMetrics(SM_CYMENU)) {
        ShowMenuBar();
    } else if (SavedMenu == nullptr && !IsMenuOpen) {
        HideMenuBar();
    }
}

void GameMain::OnCommand(int id) {
    GlobalParameter& settings = Settings();
    int divisor = MenuCommands::FpsDivisor(id);
    if (divisor != 0) settings.FPS = divisor;
    if (const ScreenModeCommand* mode = MenuCommands::FindScreenMode(id)) {
        ChangeScreenMode(mode->width, mode->height, mode->windowed, settings.IsWaitVSYNC != 0);
        for (ScreenModeCallback callback : std::vector<ScreenModeCallback>(ScreenModeCallbacks)) {
            callback(0);
        }
    }
    if (id == kVsyncOnCommand || id == kVsyncOffCommand) {
        ChangeScreenMode(settings.ScreenWidth, settings.ScreenHeight, settings.IsWindowed != 0,
                         id == kVsyncOnCommand);
    }
    TheDebugTextOverlay.ReleaseFonts();
    TheDebugTextOverlay.CreateFonts(settings.ScreenWidth, settings.ScreenHeight);
}

void GameMain::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
    IsMenuOpen = !(HIWORD(wParam) == 0xFFFF && lParam == 0);
    HMENU menu = GetMenu(Settings().hWnd);
    if (menu != nullptr) UpdateCheckMarks(menu);
}

void GameMain::OnAltEnter() {
    GlobalParameter& settings = Settings();
    bool windowed = settings.IsWindowed == 0;
    ChangeScreenMode(settings.ScreenWidth, settings.ScreenHeight, windowed, settings.IsWaitVSYNC != 0);
    if (windowed) {
        ShowMenuBar();
    } else {
        HideMenuBar();
    }
}

// The settings take the new mode once the device has it. A reset the device
// refuses leaves it in the old mode, but a restore that fails after the reset
// leaves the device and the window in the new one: the settings follow then
// too, before the failure goes on, so that picking, hit tests, Alt+Enter and
// the mode written at exit see the mode on the screen. The device gives a
// windowed mode a maximize box; the game keeps the style it started with,
// since a maximized window would stretch the picture.
void GameMain::ChangeScreenMode(int width, int height, bool windowed, bool vsync) {
    try {
        TheDirectX9.ChangeScreenMode(width, height, windowed, vsync);
    } catch (...) {
        TakeModeIfTheDeviceHasIt(width, height, windowed, vsync);
        throw;
    }
    TakeModeIfTheDeviceHasIt(width, height, windowed, vsync);
}

void GameMain::TakeModeIfTheDeviceHasIt(int width, int height, bool windowed, bool vsync) {
    const D3DPRESENT_PARAMETERS& device = *TheDirectX9.GetPresentParameters();
    const bool deviceVsync = device.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    if (static_cast<int>(device.BackBufferWidth) != width || static_cast<int>(device.BackBufferHeight) != height ||
        (device.Windowed != FALSE) != windowed || deviceVsync != vsync) {
        return;
    }
    GlobalParameter& settings = Settings();
    settings.ScreenWidth = width;
    settings.ScreenHeight = height;
    settings.IsWindowed = windowed ? 1 : 0;
    settings.IsWaitVSYNC = vsync ? 1 : 0;
    if (windowed) ShapeWindow(settings.hWnd, width, height, true, SWP_FRAMECHANGED);
}

// The bar is always the game window's: the hook also sees the messages of
// the thread's other windows (the about box, the failure boxes), which must
// neither take it nor hide it.
void GameMain::ShowMenuBar() {
    if (SavedMenu == nullptr) return;
    SetMenu(Settings().hWnd, SavedMenu);
    SavedMenu = nullptr;
}

void GameMain::HideMenuBar() {
    if (SavedMenu != nullptr) return;
    HWND window = Settings().hWnd;
    SavedMenu = GetMenu(window);
    SetMenu(window, nullptr);
}
