// A frame whose actor throws still ends like every other frame: the dead
// actors are swept and the frame keeps its 16.7 ms pace, so a failure that
// repeats every frame does not spin the processor or pile up actors.
#include <gtest/gtest.h>

#include <windows.h>

#include "FailureGuard.h"
#include "GameMain.h"
#include "TempDir.h"
#include "actors/CharacterSystem.h"
#include "system/GlobalParameter.h"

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

TEST(GameMainFrame, AFrameThatThrowsStillSweepsAndKeepsThePace) {
    TempDir dir;
    char previousDir[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previousDir);
    WriteBytes(dir.File("config.txt"), "[Graphics Setting]\r\nScreenWidth=640\r\nScreenHeight=480\r\nIsWindowed=1\r\n");
    SetCurrentDirectoryA(dir.File("").c_str());
    HWND window = CreateWindowExW(0, L"STATIC", L"frame test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    GlobalParameter::GetInstance()->hWnd = window;
    {
        GameMain game;
        // A scene state without a scene: only the actors below run.
        SceneState = 7;
        Throwing* throwing = new Throwing;
        Watched* watched = new Watched;
        watched->Kill();
        Deleted = false;
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        int failures = 0;
        // The pace counts from the frame before: the first one only sets it.
        for (int frame = 0; frame < 6; ++frame) {
            if (frame == 1) QueryPerformanceCounter(&start);
            std::wstring message;
            if (!FailureGuard::Run([&] { game.RunFrame(); }, message)) ++failures;
        }
        QueryPerformanceCounter(&end);
        const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
        EXPECT_EQ(6, failures);
        EXPECT_TRUE(Deleted) << "the dead actor was not swept";
        EXPECT_GE(ms, 5 * 15.0) << "the failing frames did not keep their pace";
        throwing->Kill();
        SceneState = 0;
    }
    SetCurrentDirectoryA(previousDir);
    DestroyWindow(window);
}

}  // namespace
