/*
 * Makes callables throw inside FailureGuard and checks what the user would be shown, using a
 * recording function in place of the real message box. RunAndShow reports a failure at once, while
 * RunAndDefer stores it until ShowDeferred is called. Boxes and Answer are shared by the tests,
 * and the fixture resets them along with the suppressed state.
 */
#include "FailureGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

std::vector<Box> Boxes;
// What the recorder replies to the suppress question; IDYES makes the guard silent from then on.
int Answer = IDNO;

int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
    Boxes.push_back({text, caption, type});
    // Only the yes/no question gets the configured answer. The match is on the whole type value,
    // so an added icon flag would make the question be answered with IDOK.
    return type == MB_YESNO ? Answer : IDOK;
}

// Returns 7 after the failure, a value the sender can only see if the exception was held inside
// RunAndDefer and the procedure went on normally.
LRESULT CALLBACK ThrowingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        FailureGuard::RunAndDefer([] { throw L"Failed in procedure"; });
        return 7;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class FailureGuardTest : public testing::Test {
protected:
    void SetUp() override {
        Boxes.clear();
        Answer = IDNO;
        // The setter hands back the function it replaces, which TearDown puts in again so that the
        // recorder does not outlive the test.
        previous_ = FailureGuard::SetMessageBoxFunction(RecordBox);
        FailureGuard::SetSuppressed(false);
    }
    void TearDown() override {
        FailureGuard::SetMessageBoxFunction(previous_);
        FailureGuard::SetSuppressed(false);
    }

    FailureGuard::MessageBoxFunction previous_ = nullptr;
};

TEST_F(FailureGuardTest, AThrownMessageIsShownThenTheSuppressQuestion) {
    // The throwers capture nothing, so they convert to plain function pointers and fit in a table.
    // The two cases cover both kinds of thrown text, a wide literal and a std::wstring.
    struct Case {
        void (*thrower)();
        std::wstring shown;
    };
    const Case cases[] = {
        {[] { throw L"Failed GameMain KeepFrame"; }, L"Failed GameMain KeepFrame"},
        {[] { throw std::wstring(L"Failed D3DSafeTexture::CreateTexture [x]"); },
         L"Failed D3DSafeTexture::CreateTexture [x]"},
    };
    for (const Case& c : cases) {
        Boxes.clear();
        EXPECT_FALSE(FailureGuard::RunAndShow(c.thrower));
        ASSERT_EQ(2u, Boxes.size());
        EXPECT_EQ(c.shown, Boxes[0].text);
        EXPECT_EQ(L"Error", Boxes[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_OK), Boxes[0].type);
        EXPECT_EQ(kSuppressQuestion, Boxes[1].text);
        EXPECT_EQ(L"注意", Boxes[1].caption);
        EXPECT_EQ(static_cast<UINT>(MB_YESNO), Boxes[1].type);
    }
}

TEST_F(FailureGuardTest, NoKeepsShowingAndYesSilencesLaterFailures) {
    auto fail = [] { throw L"Failed X"; };
    FailureGuard::RunAndShow(fail);
    FailureGuard::RunAndShow(fail);
    // Each failure shown adds two boxes, the message and the question: two failures make 4. The
    // third is still shown, because Yes is given only after its message, which makes 6, and the
    // fourth adds none.
    EXPECT_EQ(4u, Boxes.size());
    Answer = IDYES;
    FailureGuard::RunAndShow(fail);
    EXPECT_EQ(6u, Boxes.size());
    FailureGuard::RunAndShow(fail);
    EXPECT_EQ(6u, Boxes.size());
    EXPECT_TRUE(FailureGuard::IsSuppressed());
}

TEST_F(FailureGuardTest, OtherThrownObjectsAndNormalReturnsShowNothing) {
    // An object that is not text still counts as a failure in the return value, though there is no
    // message to show.
    EXPECT_FALSE(FailureGuard::RunAndShow([] { throw 42; }));
    EXPECT_TRUE(FailureGuard::RunAndShow([] {}));
    EXPECT_TRUE(Boxes.empty());
}

// A failure inside a callback from the system must not unwind through the
// system's frames: it waits until the loop shows it.
TEST_F(FailureGuardTest, ADeferredFailureWaitsForTheLoopAndKeepsOnlyTheFirst) {
    EXPECT_FALSE(FailureGuard::RunAndDefer([] { throw L"Failed first"; }));
    EXPECT_FALSE(FailureGuard::RunAndDefer([] { throw L"Failed second"; }));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(FailureGuard::ShowDeferred());
    ASSERT_EQ(2u, Boxes.size());
    EXPECT_EQ(L"Failed first", Boxes[0].text);
    // Showing the failure used it up, and the second one was dropped and not queued, so nothing is
    // left.
    EXPECT_FALSE(FailureGuard::ShowDeferred());
    EXPECT_EQ(2u, Boxes.size());
}

TEST_F(FailureGuardTest, ADeferredFailureFromARealWindowProcedureReachesTheLoop) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ThrowingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KvFailureGuardTest";
    RegisterClassW(&windowClass);
    // A message-only window never appears on screen but still has its procedure called by the
    // system.
    HWND window = CreateWindowExW(0, L"KvFailureGuardTest", L"", 0, 0, 0, 10, 10, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    // Sending within one thread calls the procedure directly, so the failure has happened and been
    // stored by the time this returns.
    EXPECT_EQ(7, SendMessageW(window, WM_USER, 0, 0));
    DestroyWindow(window);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(FailureGuard::ShowDeferred());
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(L"Failed in procedure", Boxes[0].text);
}

TEST_F(FailureGuardTest, ADestroyedWindowIsNoOwner) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, FailureGuard::LiveOwner(window));
    DestroyWindow(window);
    // The variable still holds the old handle value, so a test for null alone would not notice
    // that the window is gone.
    EXPECT_EQ(nullptr, FailureGuard::LiveOwner(window));
    EXPECT_EQ(nullptr, FailureGuard::LiveOwner(nullptr));
}

}  // namespace
