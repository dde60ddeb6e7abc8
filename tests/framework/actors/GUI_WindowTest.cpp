/*
 * Tests how a GUI_Window is grabbed, dragged, kept reachable on the screen and hooked into mouse
 * messages, on top of faked textures, cursor and hook chain. SetUp installs the fakes and
 * registers two images; a test then creates actors through Keep or MakeWindow and passes messages
 * straight to GetMsgHookProc with Mouse, Drag or Send. Widget offsets are checked after
 * window->Update(), which hands them the window's position. TearDown destroys the remaining actors
 * and checks that no window, hook or message box is left over.
 */
#include "actors/GUI_Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "WidgetFakes.h"
#include "WidgetRecorders.h"
#include "actors/CharacterSystem.h"
#include "actors/GUI_Button.h"
#include "actors/GUI_Static.h"
#include "system/GlobalParameter.h"

namespace {

using widget_recorders::Boxes;
using widget_recorders::RecordBox;

using widget_fakes::Fake;
using widget_fakes::Image;
using widget_fakes::Send;

// Both paths are keys into Fake.images; nothing is read from disk.
const wchar_t kFrame[] = L"window.tga";
const wchar_t kPicture[] = L"picture.tga";
// The options dialog's panel.
const float kPanel[4] = {64.0f, 0.0f, 576.0f, 480.0f};

// Opaque quarters, one texel of the top band at alpha 254.
Image FrameImage() {
    // The 16 padding bytes make the pitch 1040 instead of 1024, so a mask that assumes tightly
    // packed rows goes wrong.
    Image image(256, 256, 16);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 192; ++x) image.SetAlpha(x, y, 255);
    }
    // With the panel's left edge at 64 and its top at 0, this texel lies under screen point (84,
    // 20).
    image.SetAlpha(20, 20, 254);
    return image;
}

// An array, so that EXPECT_EQ compares the four values. Uses inside the macros need extra
// parentheses, because the preprocessor would split the braces at their commas.
typedef std::array<float, 4> Rect;

class GUI_WindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come first: Install replaces Fake with a new State, which would drop images
        // registered before it.
        widget_fakes::Install();
        Fake.images[kFrame] = FrameImage();
        Image picture(16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) picture.SetAlpha(x, y, 255);
        }
        Fake.images[kPicture] = picture;
        Boxes.clear();
        CharacterSystem::SetMessageBoxFunction(RecordBox);
    }
    void TearDown() override {
        // The actors go before Uninstall is called, so that their hooks are removed through the
        // same fakes that set them.
        for (Character* actor : made_) {
            actor->Kill();
            delete actor;
        }
        EXPECT_TRUE(GUI_WindowList.empty());
        EXPECT_FALSE(GUI_Window::IsHookInstalled());
        EXPECT_TRUE(Boxes.empty());
        CharacterSystem::SetMessageBoxFunction(nullptr);
        widget_fakes::Uninstall();
    }

    template <typename T>
    T* Keep(T* actor) {
        // TearDown deletes whatever is listed here, so a test must not delete a kept actor itself;
        // Unmake does that early.
        made_.push_back(actor);
        return actor;
    }
    GUI_Window* MakeWindow(const float* rect = kPanel, const std::string& name = "options") {
        return Keep(new GUI_Window(name, rect, 0.9f, kFrame));
    }
    void Unmake(Character* actor) {
        // Taken off the list first, or TearDown would delete it a second time. The actor must have
        // come from Keep, since erasing end() is undefined.
        made_.erase(std::find(made_.begin(), made_.end(), actor));
        actor->Kill();
        delete actor;
    }
    static void Mouse(UINT message, int x, int y) { Send(GUI_Window::GetMsgHookProc, message, x, y); }
    static void Drag(int fromX, int fromY, int toX, int toY) {
        Mouse(WM_LBUTTONDOWN, fromX, fromY);
        Mouse(WM_MOUSEMOVE, toX, toY);
        Mouse(WM_LBUTTONUP, toX, toY);
    }

    std::vector<Character*> made_;
};

TEST_F(GUI_WindowTest, OnlyTheTopBandIsGrabbed) {
    GUI_Window* window = MakeWindow();
    // Both border coordinates count as cells: 576 - 64 + 1 = 513 across and 480 - 0 + 1 = 481
    // down.
    ASSERT_EQ(513, window->Mask().Width());
    ASSERT_EQ(481, window->Mask().Height());
    // The band covers rows 0 to 49, so y = 49 grabs and y = 50 does not. Each press is released at
    // the same point, which leaves the rectangle unchanged.
    const struct {
        int x, y;
        bool grabs;
    } presses[] = {
        {300, 49, true}, {300, 50, false}, {300, 200, false},
        {84, 20, false},   // the texel of alpha 254
        {64, 20, false},   // the left edge
        {600, 20, false},  // outside
    };
    for (const auto& press : presses) {
        Mouse(WM_LBUTTONDOWN, press.x, press.y);
        EXPECT_EQ(press.grabs, window->IsDragging()) << press.x << ", " << press.y;
        Mouse(WM_LBUTTONUP, press.x, press.y);
    }
    EXPECT_EQ((Rect{64, 0, 576, 480}), window->GetScreenRect());
}

TEST_F(GUI_WindowTest, DraggingMovesTheWindowAndItsWidgets) {
    GUI_Window* window = MakeWindow();
    // Relative to the owning window: with the window at (64, 0), this label appears at (74,
    // 10)-(90, 26).
    const float label[4] = {10.0f, 10.0f, 26.0f, 26.0f};
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    GUI_Static* own = Keep(new GUI_Static(label, 0.5f, kPicture, uv, "options"));
    // Names a window that does not exist here, so its offset must stay 0 while the others move.
    GUI_Static* stranger = Keep(new GUI_Static(label, 0.5f, kPicture, uv, "other"));
    GUI_Button* button = Keep(new GUI_Button(label, 0.5f, kPicture, uv, uv, uv, "click.wav", "options", 1));
    window->Update();
    EXPECT_EQ(64, own->OffsetX());
    EXPECT_EQ(0, own->OffsetY());

    Mouse(WM_LBUTTONDOWN, 200, 30);
    // The cursor moves by (30, 20), which takes the left edge from 64 to 94 and the top from 0 to
    // 20.
    Mouse(WM_MOUSEMOVE, 230, 50);
    EXPECT_EQ((Rect{94, 20, 606, 500}), window->GetScreenRect());
    window->Update();  // the widgets follow during the drag
    EXPECT_EQ(94, own->OffsetX());
    EXPECT_EQ(20, own->OffsetY());
    Mouse(WM_LBUTTONUP, 230, 50);
    EXPECT_FALSE(window->IsDragging());
    EXPECT_EQ((Rect{94, 20, 606, 500}), window->GetScreenRect());
    window->Update();
    EXPECT_EQ(94, own->OffsetX());
    EXPECT_EQ(0, stranger->OffsetX());
    // The button now covers (104, 30)-(120, 46); at its old place, (74, 10)-(90, 26), this cursor
    // would miss it.
    Fake.cursor = {110, 35};  // the button's label moved by (94, 20)
    EXPECT_TRUE(button->HitTest());

    // A second drag starts from there.
    Drag(300, 30, 290, 40);
    EXPECT_EQ((Rect{84, 30, 596, 510}), window->GetScreenRect());
    // A release without a drag leaves it where it is.
    Mouse(WM_MOUSEMOVE, 10, 10);
    Mouse(WM_LBUTTONUP, 10, 10);
    EXPECT_EQ((Rect{84, 30, 596, 510}), window->GetScreenRect());
}

TEST_F(GUI_WindowTest, GrabbedPointStaysOnTheScreen) {
    GUI_Window* window = MakeWindow();
    // The target is clamped to (0, 479) on the 640 x 480 screen, so the window moves by (-300,
    // 459): left 64 - 300 = -236, top 0 + 459 = 459.
    Drag(300, 20, -900, 5000);  // far off to the bottom left
    EXPECT_EQ((Rect{-236, 459, 276, 939}), window->GetScreenRect());
    // What was grabbed is at (0, 479) and can be grabbed again.
    Mouse(WM_LBUTTONDOWN, 1, 478);
    EXPECT_TRUE(window->IsDragging());
    Mouse(WM_LBUTTONUP, 1, 478);
    // Clamped to (639, 0) this time, a move of (638, -478): left -236 + 638 = 402, top 459 - 478 =
    // -19.
    Drag(1, 478, 5000, -5000);
    EXPECT_EQ((Rect{402, -19, 914, 461}), window->GetScreenRect());
    Mouse(WM_LBUTTONDOWN, 638, 1);
    EXPECT_TRUE(window->IsDragging());
    Mouse(WM_LBUTTONUP, 638, 1);
}

TEST_F(GUI_WindowTest, UnknownScreenSizeStartsNoDrag) {
    GUI_Window* window = MakeWindow();
    // Without a width there is no range to clamp the cursor to. The next SetUp restores the size
    // through Install.
    GlobalParameter::GetInstance()->ScreenWidth = 0;
    Mouse(WM_LBUTTONDOWN, 300, 20);
    Mouse(WM_MOUSEMOVE, 320, 30);
    EXPECT_FALSE(window->IsDragging());
    Mouse(WM_LBUTTONUP, 320, 30);
    EXPECT_EQ((Rect{64, 0, 576, 480}), window->GetScreenRect());
}

TEST_F(GUI_WindowTest, MessagesOfOtherWindowsAreIgnored) {
    GUI_Window* window = MakeWindow();
    Send(GUI_Window::GetMsgHookProc, WM_LBUTTONDOWN, 300, 20, widget_fakes::kOtherWindow);
    EXPECT_FALSE(window->IsDragging());
    Mouse(WM_LBUTTONDOWN, 300, 20);
    // The foreign move and release must neither shift the window nor end the drag that the game
    // window's press began.
    Send(GUI_Window::GetMsgHookProc, WM_MOUSEMOVE, 400, 100, widget_fakes::kOtherWindow);
    Send(GUI_Window::GetMsgHookProc, WM_LBUTTONUP, 400, 100, widget_fakes::kOtherWindow);
    EXPECT_TRUE(window->IsDragging());
    EXPECT_EQ((Rect{64, 0, 576, 480}), window->GetScreenRect());
    Mouse(WM_LBUTTONUP, 300, 20);
}

TEST_F(GUI_WindowTest, HookFollowsTheWindowsThatWereMade) {
    Image wrongFormat = FrameImage();
    wrongFormat.format = D3DFMT_R5G6B5;
    Image unlockable = FrameImage();
    unlockable.lockFails = true;
    Fake.images[L"r5g6b5.tga"] = wrongFormat;
    Fake.images[L"locked.tga"] = unlockable;
    // 163 - 100 + 1 = 64 cells, one short of the smallest panel, which has 65.
    const float narrow[4] = {100.0f, 100.0f, 163.0f, 300.0f};
    const float flat[4] = {100.0f, 100.0f, 300.0f, 163.0f};
    const struct {
        const float* rect;
        const wchar_t* path;
        std::wstring message;
        // Textures expected to be released: none when the rectangle is refused, one when the fault
        // shows up in a texture already loaded.
        int released;
    } failures[] = {
        {narrow, kFrame, L"Failed GUI_Window::GUI_Window Rectangle", 0},
        {flat, kFrame, L"Failed GUI_Window::GUI_Window Rectangle", 0},
        {kPanel, L"r5g6b5.tga", L"Failed GUI_Window::GUI_Window D3DFMT_A8R8G8B8", 1},
        {kPanel, L"locked.tga", L"Failed GUI_Window::GUI_Window LockRect", 1},
    };
    // Compared after each failure, since a constructor that throws must not leave its actor in the
    // list.
    const size_t actors = CharacterList.size();
    for (const auto& failure : failures) {
        Fake.released = 0;
        try {
            new GUI_Window("w", failure.rect, 0.9f, failure.path);
            ADD_FAILURE() << "no throw";
        } catch (const wchar_t* message) {
            EXPECT_EQ(failure.message, message);
        }
        EXPECT_EQ(failure.released, Fake.released);
        EXPECT_EQ(0, Fake.lockedNow);
        EXPECT_EQ(actors, CharacterList.size());
        EXPECT_FALSE(GUI_Window::IsHookInstalled());
    }
    EXPECT_EQ(0, Fake.hooksSet);

    // The smallest panel is made; the first window installs, the last removes.
    const float smallest[4] = {100.0f, 100.0f, 164.0f, 164.0f};
    GUI_Window* first = MakeWindow(smallest);
    GUI_Window* second = MakeWindow();
    EXPECT_EQ(1, Fake.hooksSet);
    // The first window is still alive, so the shared hook has to stay until that one goes too.
    Unmake(second);
    EXPECT_EQ(0, Fake.hooksRemoved);
    Unmake(first);
    EXPECT_EQ(1, Fake.hooksRemoved);
    // An empty family still passes a call on.
    const int before = Fake.nextHookCalls;
    // 77 is what the fake next hook returns, so it shows that the result of the chain is handed
    // back.
    EXPECT_EQ(77, Send(GUI_Window::GetMsgHookProc, WM_LBUTTONDOWN, 300, 20));
    EXPECT_EQ(before + 1, Fake.nextHookCalls);
}

}  // namespace
