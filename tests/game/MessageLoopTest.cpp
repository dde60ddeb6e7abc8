#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailureGuard.h"
#include "GameMain.h"
#include "TempDir.h"
#include "graphics/DirectX9.h"
#include "sound/Sound.h"
#include "system/GlobalParameter.h"

namespace {

std::vector<std::wstring> ErrorTexts;

int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
    if (std::wstring(caption) == L"Error") ErrorTexts.push_back(text);
    return IDNO;
}

bool TakeQuit() {
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

int Constructions = 0;

GameMain* FailingConstruction() {
    ++Constructions;
    throw L"Failed GameMain::GameMain InitTimer";
}

class MessageLoopTest : public testing::Test {
protected:
    void SetUp() override {
        ErrorTexts.clear();
        Constructions = 0;
        previousBox_ = FailureGuard::SetMessageBoxFunction(RecordBox);
        while (TakeQuit()) {
        }
    }
    void TearDown() override {
        MessageLoop::SetGameSource(nullptr);
        FailureGuard::SetMessageBoxFunction(previousBox_);
    }

    FailureGuard::MessageBoxFunction previousBox_ = nullptr;
};

// Answering No to the suppress question must not lead to a box on every idle
// turn for ever.
TEST_F(MessageLoopTest, AGameMainThatKeepsFailingIsTriedThreeTimesThenTheProgramEnds) {
    MessageLoop::SetGameSource(FailingConstruction);
    for (int turn = 1; turn <= 6; ++turn) {
        RunIdleTurn();
        EXPECT_EQ(turn >= kMaxGameMainAttempts, TakeQuit() || turn > kMaxGameMainAttempts) << turn;
    }
    EXPECT_EQ(kMaxGameMainAttempts, Constructions);
    ASSERT_EQ(static_cast<size_t>(kMaxGameMainAttempts), ErrorTexts.size());
    EXPECT_EQ(L"Failed GameMain::GameMain InitTimer", ErrorTexts[0]);
}

// Full screen in a size the display cannot take: the device is refused after
// the timer, sound, fonts and window placements were set up.
TEST_F(MessageLoopTest, AFailedConstructionReleasesWhatItMade) {
    TempDir dir;
    char previousDir[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previousDir);
    WriteBytes(dir.File("config.txt"),
               "[Graphics Setting]\r\nScreenWidth=640\r\nScreenHeight=480\r\nIsWindowed=0\r\n");
    SetCurrentDirectoryA(dir.File("").c_str());
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 1, L"item");
    HWND window = CreateWindowExW(0, L"STATIC", L"construction test", WS_OVERLAPPEDWINDOW, 0, 0,
                                  200, 100, nullptr, menu, GetModuleHandleW(nullptr), nullptr);
    GlobalParameter::GetInstance()->hWnd = window;
    std::wstring message;
    bool made = FailureGuard::Run([] { GameMain game; }, message);
    SetCurrentDirectoryA(previousDir);
    HMENU menuAfter = GetMenu(window);
    DestroyWindow(window);
    GlobalParameter::GetInstance()->IsWindowed = 1;
    if (made) GTEST_SKIP() << "this display takes 640x480 full screen";
    EXPECT_EQ(0u, message.find(L"Failed DirectX9::")) << message.c_str();
    EXPECT_FALSE(GameMain::IsMade());
    EXPECT_EQ(nullptr, DirectX9::GetDevice());
    EXPECT_EQ(-1, FindFreeSe());  // the sound slots are gone again
    EXPECT_EQ(nullptr, CharacterSystemRoot);
    EXPECT_EQ(nullptr, GlobalParameter::GetInstance()->Cursor);
    // The menu bar taken off for full screen is not lost with the attempt.
    EXPECT_EQ(menu, menuAfter);
}

}  // namespace
