/*
 * Saves the positions of real top-level windows, moves them and checks which ones
 * RestoreWindowPosition puts back. The fixture creates the windows, keeps them in creation order
 * and destroys them after each test. MoveAside sends each window to the same rectangle, so a
 * window still found there was not recorded. SaveWindowPosition has to run before the move, since
 * its record is what the restore works from.
 */
#include "system/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"KvPlacementTestWindow";
constexpr wchar_t kDesktopClassName[] = L"Progman";

void RegisterClassOnce(const wchar_t* name) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

RECT RectOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class WindowPlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterClassOnce(kClassName);
        RegisterClassOnce(kDesktopClassName);
    }

    void TearDown() override {
        // Newest first, so an owned window goes before its owner. Destroying the owner first would
        // take the owned window with it and leave a dead handle in the list.
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) DestroyWindow(*it);
    }

    // Popups that are never activated stay out of the X window manager's hands
    // under Wine, which keeps making and destroying 120 of them quick.
    HWND Create(const wchar_t* title, bool visible = true, HWND owner = nullptr,
                const wchar_t* className = kClassName) {
        // Each window sits 2 pixels further right and down than the one before: the first at (40,
        // 30), the last of 120 at (278, 268). None of them starts at the MoveAside rectangle.
        const int index = static_cast<int>(windows_.size());
        HWND window = CreateWindowExW(0, className, title, WS_POPUP,
                                      40 + 2 * index, 30 + 2 * index, 320, 240, owner, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(window, nullptr);
        if (visible) {
            // Shown on top without activation, so the newest visible window comes first in the
            // z-order.
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
        windows_.push_back(window);
        return window;
    }

    static void MoveAside(HWND window) {
        // Position (500, 400) and size 200 x 100 give the rectangle {500, 400, 700, 500} that the
        // tests compare with. The z-order is kept because it decides which windows are met first.
        SetWindowPos(window, nullptr, 500, 400, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    std::vector<HWND> windows_;
};

TEST_F(WindowPlacementTest, MinimisedAndMovedWindowIsPutBack) {
    HWND window = Create(L"placement normal");
    const RECT original = RectOf(window);
    ASSERT_TRUE(SaveWindowPosition());

    // Moved while still in its normal state, so both the position and the minimised state have to
    // be undone.
    MoveAside(window);
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(window));
    RestoreWindowPosition();

    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(SameRect(RectOf(window), original));
}

TEST_F(WindowPlacementTest, OnlyVisibleUnownedTitledWindowsAreRecorded) {
    HWND recorded = Create(L"placement recorded");
    struct Skipped {
        const char* why;
        HWND window;
    };
    // Each entry breaks one condition and meets the others, so a failure names the rule at fault.
    // The recorded window must exist first because it is the owner of the second entry.
    const Skipped skipped[] = {
        {"hidden", Create(L"placement hidden", false)},
        {"owned", Create(L"placement owned", true, recorded)},
        {"untitled", Create(L"")},
        {"desktop", Create(L"placement desktop", true, nullptr, kDesktopClassName)},
    };
    ASSERT_TRUE(SaveWindowPosition());

    for (HWND window : windows_) MoveAside(window);
    RestoreWindowPosition();

    EXPECT_FALSE(SameRect(RectOf(recorded), RECT{500, 400, 700, 500}));
    for (const Skipped& s : skipped) {
        EXPECT_TRUE(SameRect(RectOf(s.window), RECT{500, 400, 700, 500})) << s.why;
    }
}

TEST_F(WindowPlacementTest, RecordsOnlyTheFirstHundredWindowsMet) {
    // 120 windows exceed the limit of a hundred by 20, so the record fills up whatever else is on
    // the desktop.
    for (int i = 0; i < 120; ++i) Create((L"placement many " + std::to_wstring(i)).c_str());
    ASSERT_TRUE(SaveWindowPosition());
    EXPECT_EQ(SavedWindowPositionCount(), MaxSavedWindowPlacements);

    for (HWND window : windows_) MoveAside(window);
    RestoreWindowPosition();

    // The walk meets the newest windows first; the 20 made first are left out.
    int restored = 0;
    for (int i = 0; i < 120; ++i) {
        const bool moved = SameRect(RectOf(windows_[i]), RECT{500, 400, 700, 500});
        // At least 100 newer windows lie in front of each of these, so the record is full before
        // the walk gets to them.
        if (i < 20) {
            EXPECT_TRUE(moved) << "window " << i;
        }
        if (!moved) ++restored;
    }
    // Windows of other programs may take some of the places, so the number restored here has
    // bounds and no exact value.
    EXPECT_GT(restored, 0);
    EXPECT_LE(restored, MaxSavedWindowPlacements);
}

}  // namespace
