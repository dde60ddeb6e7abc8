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
int Answer = IDNO;

int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
    if (std::wstring(caption) == L"Error") ErrorTexts.push_back(text);
    return Answer;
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
        Answer = IDNO;
        previousBox_ = FailureGuard::SetMessageBoxFunction(RecordBox);
        FailureGuard::SetSuppressed(false);
        while (TakeQuit()) {
        }
    }
    void TearDown() override {
        MessageLoop::SetGameSource(nullptr);
        FailureGuard::SetMessageBoxFunction(previousBox_);
        FailureGuard::SetSuppressed(false);
    }

    FailureGuard::MessageBoxFunction previousBox_ = nullptr;
};

// A failure may pass, so the program never gives up: every idle turn tries
// again, and shows the failure until the player answers Yes to the suppress
// question.
TEST_F(MessageLoopTest, AGameMainThatKeepsFailingIsTriedOnEveryIdleTurnUntilTheBoxesAreSilenced) {
    MessageLoop::SetGameSource(FailingConstruction);
    for (int turn = 1; turn <= 6; ++turn) {
        if (turn == 5) Answer = IDYES;
        RunIdleTurn();
        EXPECT_FALSE(TakeQuit()) << turn;
        EXPECT_EQ(turn, Constructions);
        EXPECT_EQ(static_cast<size_t>(turn < 5 ? turn : 5), ErrorTexts.size()) << turn;
    }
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
