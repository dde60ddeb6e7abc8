// A frame whose actor or scene throws still ends like every other frame: the
// dead actors are swept and the frame keeps its 16.7 ms pace, so a failure
// that repeats every frame does not spin the processor or pile up actors; a
// scene that cannot be built is reported once and the sequence goes on
// (the title, with nowhere to go on to, tries again); Escape ends the game
// whatever the scene.
#include <gtest/gtest.h>

#include <cstring>
#include <windows.h>

#include "FailureGuard.h"
#include "GameMain.h"
#include "TempDir.h"
#include "actors/CharacterSystem.h"
#include "graphics/DirectX9.h"
#include "system/GlobalParameter.h"
#include "system/InputSystem.h"

namespace {

bool Deleted = false;

class Throwing : public Character {
public:
    int Update() override { throw L"Failed Throwing::Update"; }
    int Draw() override { return 1; }
};

class Watched : public Character {
public:
    ~Watched() override { Deleted = true; }
    int Update() override { return 1; }
    int Draw() override { return 1; }
};

bool EscapeDown = false;

BOOL FeedKeyboard(BYTE* keys) {
    std::memset(keys, 0, 256);
    if (EscapeDown) keys[VK_ESCAPE] = 0x80;
    return TRUE;
}
UINT NoJoysticks() { return 0; }
MMRESULT NoJoystick(UINT, JOYINFOEX*) { return JOYERR_UNPLUGGED; }
MMRESULT NoJoystickCaps(UINT, JOYCAPSW*, UINT) { return JOYERR_UNPLUGGED; }
const InputSystem::Platform kFeed = {FeedKeyboard, NoJoysticks, NoJoystick, NoJoystickCaps};

// A GameMain in an empty run directory: no scene finds its data there.
class GameMainFrame : public testing::Test {
protected:
    void SetUp() override {
        GetCurrentDirectoryA(MAX_PATH, previousDir_);
        WriteBytes(dir_.File("config.txt"),
                   "[Graphics Setting]\r\nScreenWidth=640\r\nScreenHeight=480\r\nIsWindowed=1\r\n");
        SetCurrentDirectoryA(dir_.File("").c_str());
        window_ = CreateWindowExW(0, L"STATIC", L"frame test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        GlobalParameter::GetInstance()->hWnd = window_;
        previousInput_ = InputSystem::SetPlatform(kFeed);
        EscapeDown = false;
    }
    void TearDown() override {
        InputSystem::SetPlatform(previousInput_);
        SceneState = 0;
        SetCurrentDirectoryA(previousDir_);
        DestroyWindow(window_);
    }

    // Runs frames; the number of them that threw.
    static int Frames(GameMain& game, int count) {
        int failures = 0;
        for (int frame = 0; frame < count; ++frame) {
            std::wstring message;
            if (!FailureGuard::Run([&] { game.RunFrame(); }, message)) ++failures;
        }
        return failures;
    }

    TempDir dir_;
    char previousDir_[MAX_PATH] = {};
    HWND window_ = nullptr;
    InputSystem::Platform previousInput_ = {};
};

TEST_F(GameMainFrame, AFrameThatThrowsStillSweepsAndKeepsThePace) {
    GameMain game;
    // A scene state without a scene: only the actors below run.
    SceneState = 7;
    Throwing* throwing = new Throwing;
    Watched* watched = new Watched;
    watched->Kill();
    Deleted = false;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    // The pace counts from the frame before: the first one only sets it.
    int failures = Frames(game, 1);
    QueryPerformanceCounter(&start);
    failures += Frames(game, 5);
    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
    EXPECT_EQ(6, failures);
    EXPECT_TRUE(Deleted) << "the dead actor was not swept";
    EXPECT_GE(ms, 5 * 15.0) << "the failing frames did not keep their pace";
    throwing->Kill();
}

TEST_F(GameMainFrame, ASceneThatCannotBeBuiltIsReportedOnceAndTheSequenceGoesOn) {
    struct Case {
        int scene;
        int failures;  // in the first two frames
        int next;
    };
    const Case cases[] = {
        {1, 1, 2},  // logo: on to the title
        {2, 2, 2},  // title: tried again every frame
        {3, 1, 4},  // eye-catch: on to the introduction
        {4, 1, 5},  // introduction: on to the match
    };
    GameMain game;
    for (const Case& c : cases) {
        SceneState = c.scene;
        EXPECT_EQ(c.failures, Frames(game, 2)) << "scene " << c.scene;
        EXPECT_EQ(c.next, SceneState) << "scene " << c.scene;
    }
}

TEST_F(GameMainFrame, EscapeEndsTheGameWhileASceneCannotBeBuilt) {
    GameMain game;
    for (int scene : {1, 2, 3, 4}) {
        EscapeDown = false;
        SceneState = 7;
        Frames(game, 1);
        SceneState = scene;
        EscapeDown = true;
        EXPECT_EQ(1, Frames(game, 1)) << "scene " << scene;
        EXPECT_EQ(6, SceneState) << "scene " << scene;
    }
}

// A restore that fails after the device took the new mode leaves the device
// and the window in that mode: the settings, which picking, hit tests,
// Alt+Enter and the mode written at exit read, follow it, and the failure is
// reported.
void NothingLost(void*) {}
void RefuseRestore(void*) { throw L"Failed restore"; }
int AnswerNo(HWND, const wchar_t*, const wchar_t*, UINT) { return IDNO; }

TEST_F(GameMainFrame, ARestoreThatFailsAfterTheResetStillChangesTheSettingsMode) {
    GameMain game;
    GlobalParameter& settings = *GlobalParameter::GetInstance();
    ASSERT_EQ(640, settings.ScreenWidth);
    DirectX9::AddResetListener(NothingLost, RefuseRestore, nullptr);
    MSG command = {window_, WM_COMMAND, MAKEWPARAM(0x800D, 0), 0, 0, {0, 0}};  // 800 x 600 windowed
    GameMain::GetMsgHookProc(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&command));
    DirectX9::RemoveResetListener(NothingLost, RefuseRestore, nullptr);
    const FailureGuard::MessageBoxFunction previous = FailureGuard::SetMessageBoxFunction(AnswerNo);
    EXPECT_TRUE(FailureGuard::ShowDeferred()) << "the failure was not reported";
    FailureGuard::SetMessageBoxFunction(previous);

    EXPECT_EQ(800u, TheDirectX9.GetPresentParameters()->BackBufferWidth);
    EXPECT_EQ(800, settings.ScreenWidth);
    EXPECT_EQ(600, settings.ScreenHeight);
    EXPECT_EQ(1, settings.IsWindowed);
    RECT client;
    GetClientRect(window_, &client);
    EXPECT_EQ(800, client.right - client.left);
}

}  // namespace
