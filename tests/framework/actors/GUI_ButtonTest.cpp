/*
 * Drives GUI_Button through a fake cursor, hook chain and texture store, and checks when a press
 * is taken and when it is reported. A press travels in two steps: the hook procedure marks the
 * buttons under the cursor as clicked, and a later Update tells the listener and plays the sound.
 * The tests read the outcome from shared records: listener calls in Heard, everything the platform
 * was asked for in Fake. The fixture therefore installs the fakes before a button is made and
 * destroys its buttons before it takes the fakes away.
 */
#include "actors/GUI_Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WidgetFakes.h"
#include "WidgetRecorders.h"
#include "actors/CharacterSystem.h"
#include "actors/GUI_Input.h"
#include "system/GlobalParameter.h"

namespace {

using widget_recorders::Boxes;
using widget_recorders::Heard;
using widget_recorders::Listen;
using widget_recorders::RecordBox;

using widget_fakes::Fake;
using widget_fakes::Image;
using widget_fakes::Send;

// A 128 x 64 texture: the normal look in the left half is opaque except its
// left quarter; the right half holds the other looks.
const wchar_t kTexture[] = L"button.tga";
// Texture coordinates as left, top, right, bottom fractions: 0 to 0.5 of 128 texels is columns 0
// to 63, so this look is 64 x 64 texels, the size of kRect.
const float kNormal[4] = {0.0f, 0.0f, 0.5f, 1.0f};
const float kHover[4] = {0.5f, 0.0f, 1.0f, 0.5f};
const float kPressed[4] = {0.5f, 0.5f, 1.0f, 1.0f};
// On screen at (100, 100)-(164, 164): one cell per virtual unit.
const float kRect[4] = {100.0f, 100.0f, 164.0f, 164.0f};

// Alpha 40 is far from opaque yet has to count as a hit. Columns 0 to 15 and the whole right half
// stay at alpha 0, so a mask built from the hover or pressed look would never be hit.
Image ButtonImage() {
    Image image(128, 64, 8);
    for (int y = 0; y < 64; ++y) {
        for (int x = 16; x < 64; ++x) image.SetAlpha(x, y, 40);
    }
    return image;
}

class GUI_ButtonTest : public testing::Test {
protected:
    void SetUp() override {
        // Install replaces the whole Fake state, so the image has to be added after it.
        widget_fakes::Install();
        Fake.images[kTexture] = ButtonImage();
        Heard.clear();
        Boxes.clear();
        CharacterSystem::SetMessageBoxFunction(RecordBox);
    }
    void TearDown() override {
        // The hook and the textures are given back here, while the fakes are still in place to
        // receive and count them.
        for (GUI_Button* button : made_) {
            button->Kill();
            delete button;
        }
        EXPECT_TRUE(GUI_ButtonList.empty());
        EXPECT_TRUE(Boxes.empty());
        CharacterSystem::SetMessageBoxFunction(nullptr);
        widget_fakes::Uninstall();
    }

    GUI_Button* Make(int id, const float* rect = kRect, std::string window = "") {
        GUI_Button* button = new GUI_Button(rect, 0.5f, kTexture, kNormal, kHover, kPressed,
                                            ".\\data\\sounds\\click.wav", window, id);
        button->AddListener(Listen);
        made_.push_back(button);
        return button;
    }
    // Destroys a button in the middle of a test. It leaves made_ first, otherwise TearDown would
    // delete it a second time.
    void Unmake(GUI_Button* button) {
        made_.erase(std::find(made_.begin(), made_.end(), button));
        button->Kill();
        delete button;
    }
    // Puts the cursor at (x, y) and runs the hook procedure at once; nothing reaches Heard until
    // the button's next Update.
    static void Press(int x, int y) { Send(GUI_Button::GetMsgHookProc, WM_LBUTTONDOWN, x, y); }

    std::vector<GUI_Button*> made_;
};

TEST_F(GUI_ButtonTest, PressIsReportedOnceInTheNextUpdate) {
    GUI_Button* button = Make(7);
    Fake.cursor = {120, 120};
    button->Update();
    EXPECT_EQ(GUI_Button::kHover, button->State());
    Fake.cursor = {300, 120};
    button->Update();
    EXPECT_EQ(GUI_Button::kNormal, button->State());

    // No Update runs between the message and these checks, so the click flag and the pressed look
    // come from the hook procedure itself.
    Press(130, 140);
    EXPECT_TRUE(button->IsClicked());
    EXPECT_EQ(GUI_Button::kPressed, button->State());
    button->Update();
    EXPECT_EQ(std::vector<int>{7}, Heard);
    EXPECT_EQ(std::vector<std::string>{".\\data\\sounds\\click.wav"}, Fake.sounds);
    EXPECT_EQ(GUI_Button::kPressed, button->State());  // for this frame
    // Button-up does nothing to the click; Send leaves the cursor at (130, 140), over an opaque
    // cell, so the next Update falls back to hover without a second report.
    Send(GUI_Button::GetMsgHookProc, WM_LBUTTONUP, 130, 140);
    button->Update();
    EXPECT_EQ(GUI_Button::kHover, button->State());
    EXPECT_EQ(1u, Heard.size());
    EXPECT_EQ(1u, Fake.sounds.size());
}

TEST_F(GUI_ButtonTest, PressesOffTheOpaqueCellsAreIgnored) {
    GUI_Button* button = Make(1);
    const POINT misses[] = {
        {110, 130},  // transparent left quarter of the look
        {100, 130},  // on the left edge
        {164, 130},  // on the right edge
        {130, 164},  // on the bottom edge
        {200, 130},  // outside
    };
    // The hit area is strictly inside the rectangle: x = 100 and x = 164 both miss. (110, 130) is
    // inside, but falls on column 10, left of the first opaque column 16.
    for (const POINT& miss : misses) {
        Press(miss.x, miss.y);
        EXPECT_FALSE(button->IsClicked()) << miss.x << ", " << miss.y;
    }
    // Other messages do not press.
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK}) {
        Send(GUI_Button::GetMsgHookProc, message, 130, 130);
        EXPECT_FALSE(button->IsClicked()) << message;
    }
    button->Update();
    EXPECT_TRUE(Heard.empty());
}

// In a shared-cursor scope (the game's update pass) the cursor is read once
// for every button; outside it, and in the next scope, it is read anew, and a
// press is hit-tested where the cursor is then.
TEST_F(GUI_ButtonTest, ButtonsOfOneUpdateShareOneCursorRead) {
    const float right[4] = {200.0f, 100.0f, 264.0f, 164.0f};
    GUI_Button* left = Make(1);
    GUI_Button* other = Make(2, right);
    Fake.cursor = {120, 120};
    int reads = Fake.cursorReads;
    {
        GUI_Input::SharedCursor cursor;
        left->Update();
        // The cursor moves onto the second button between the two updates. That button must still
        // see (120, 120), or two buttons could show different cursor positions in one frame.
        Fake.cursor = {220, 120};
        other->Update();
    }
    EXPECT_EQ(reads + 1, Fake.cursorReads);
    EXPECT_EQ(GUI_Button::kHover, left->State());
    EXPECT_EQ(GUI_Button::kNormal, other->State()) << "the cursor as read at the start of the update";
    reads = Fake.cursorReads;
    {
        GUI_Input::SharedCursor cursor;
        left->Update();
        other->Update();
    }
    EXPECT_EQ(reads + 1, Fake.cursorReads);
    EXPECT_EQ(GUI_Button::kNormal, left->State());
    EXPECT_EQ(GUI_Button::kHover, other->State());
    Fake.cursor = {120, 120};
    left->Update();
    EXPECT_EQ(GUI_Button::kHover, left->State());
    Press(130, 140);
    EXPECT_TRUE(left->IsClicked());
    EXPECT_FALSE(other->IsClicked());
}

TEST_F(GUI_ButtonTest, OverlappingButtonsNotifyOnce) {
    GUI_Button* first = Make(1);
    const float overlapping[4] = {120.0f, 120.0f, 184.0f, 184.0f};
    GUI_Button* second = Make(2, overlapping);
    // (150, 150) is cell (50, 50) of the first button and (30, 30) of the second, opaque in both.
    // Both take the click, but once the first Update has reported it the second stays silent.
    Press(150, 150);
    EXPECT_TRUE(first->IsClicked());
    EXPECT_TRUE(second->IsClicked());
    first->Update();
    second->Update();
    EXPECT_EQ(std::vector<int>{1}, Heard);
    EXPECT_EQ(1u, Fake.sounds.size());
}

TEST_F(GUI_ButtonTest, DisabledButtonNeverFiresAPress) {
    GUI_Button* button = Make(3);
    // Pressed, then disabled before its update; enabled again later.
    Press(130, 130);
    // Disabling drops the waiting press rather than postponing it: the Update after enabling again
    // must not report it.
    button->SetEnabled(false);
    button->Update();
    button->SetEnabled(true);
    button->Update();
    // Pressed while disabled.
    button->SetEnabled(false);
    Press(130, 130);
    button->Update();
    // The cursor is still over an opaque cell, so an enabled button would show hover here.
    EXPECT_EQ(GUI_Button::kNormal, button->State());
    button->SetEnabled(true);
    button->Update();
    // Pressed while disabled and enabled before any update.
    button->SetEnabled(false);
    Press(130, 130);
    button->SetEnabled(true);
    button->Update();
    // One check covers the three sequences above, since a press leaked by any of them would still
    // be in the records.
    EXPECT_TRUE(Heard.empty());
    EXPECT_TRUE(Fake.sounds.empty());

    // Enabling an enabled button keeps its press.
    Press(130, 130);
    // SetEnabled(true) may clear a press only when it really changes the state; callers that
    // repeat it each frame would otherwise swallow clicks.
    button->SetEnabled(true);
    button->Update();
    EXPECT_EQ(std::vector<int>{3}, Heard);
}

TEST_F(GUI_ButtonTest, WindowOffsetMovesTheHitArea) {
    GUI_Button* inWindow = Make(1, kRect, "dialog");
    GUI_Button* other = Make(2, kRect, "dialog2");
    // The offset moves the rectangle to (300, 150)-(364, 214), so (130, 130) now misses and (330,
    // 180) is cell (30, 30). The names "dialog" and "dialog2" show that a window is matched by its
    // full name, not by a prefix.
    GUI_Button::SetWindowOffset("dialog", 200, 50);
    Press(130, 130);
    EXPECT_FALSE(inWindow->IsClicked());
    EXPECT_TRUE(other->IsClicked());
    Press(330, 180);
    EXPECT_TRUE(inWindow->IsClicked());
}

TEST_F(GUI_ButtonTest, CursorIsScaledToTheVirtualScreen) {
    GlobalParameter& parameter = *GlobalParameter::GetInstance();
    // Client pixels are scaled by 640 / width and 480 / height. At 800 x 600 that is 0.8, so (130,
    // 170) becomes (104, 136), column 4 of the look. A zero width or height gives no hit instead
    // of a division by zero.
    const struct {
        int width, height;
        POINT client;
        bool hit;
    } cases[] = {
        {800, 600, {130, 170}, false},  // virtual (104, 136) lies on the transparent quarter
        {800, 600, {170, 170}, true},   // virtual (136, 136)
        {800, 600, {205, 205}, false},  // virtual (164, 164): the edge
        {1024, 768, {208, 208}, true},  // virtual (130, 130)
        {0, 480, {130, 130}, false},    // screen size not known yet
        {640, 0, {130, 130}, false},
    };
    GUI_Button* button = Make(1);
    for (const auto& c : cases) {
        parameter.ScreenWidth = c.width;
        parameter.ScreenHeight = c.height;
        Fake.cursor = c.client;
        EXPECT_EQ(c.hit, button->HitTest()) << c.width << " x " << c.height << " at " << c.client.x;
    }
}

TEST_F(GUI_ButtonTest, MessagesOfOtherWindowsDoNotPress) {
    GUI_Button* button = Make(1);
    Fake.cursor = {130, 130};
    const int before = Fake.nextHookCalls;
    Send(GUI_Button::GetMsgHookProc, WM_LBUTTONDOWN, 130, 130, widget_fakes::kOtherWindow);
    EXPECT_FALSE(button->IsClicked());
    // The message is not for the game window, but it still has to be passed down the hook chain.
    EXPECT_EQ(before + 1, Fake.nextHookCalls);
    // Nor does a call that is not HC_ACTION.
    MSG msg = {widget_fakes::kGameWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 130), 0, {0, 0}};
    // Windows requires a hook to pass on a call with a negative code unprocessed; 77 is what the
    // fake next hook returns, so the result shows that it was reached.
    EXPECT_EQ(77, GUI_Button::GetMsgHookProc(-1, 0, reinterpret_cast<LPARAM>(&msg)));
    EXPECT_FALSE(button->IsClicked());
}

TEST_F(GUI_ButtonTest, FirstButtonInstallsTheHookAndTheLastRemovesIt) {
    EXPECT_FALSE(GUI_Button::IsHookInstalled());
    GUI_Button* first = Make(1);
    GUI_Button* second = Make(2);
    EXPECT_EQ(1, Fake.hooksSet);
    EXPECT_EQ(reinterpret_cast<HOOKPROC>(GUI_Button::GetMsgHookProc), Fake.hookProcedure);
    // One hook serves all buttons, so it stays while the second button lives.
    Unmake(first);
    EXPECT_EQ(0, Fake.hooksRemoved);
    Unmake(second);
    EXPECT_EQ(1, Fake.hooksRemoved);
    EXPECT_FALSE(GUI_Button::IsHookInstalled());
    // A call that was already on its way still reaches the next hook.
    EXPECT_EQ(77, Send(GUI_Button::GetMsgHookProc, WM_LBUTTONDOWN, 130, 130));
    Make(3);
    EXPECT_EQ(2, Fake.hooksSet);
    // One texture for each of the two destroyed buttons; the third still holds its own.
    EXPECT_EQ(2, Fake.released);
}

TEST_F(GUI_ButtonTest, UnreadableTexturesAreRefused) {
    Image wrongFormat = ButtonImage();
    wrongFormat.format = D3DFMT_X8R8G8B8;
    Image unlockable = ButtonImage();
    unlockable.lockFails = true;
    Fake.images[L"x8.tga"] = wrongFormat;
    Fake.images[L"locked.tga"] = unlockable;
    const struct {
        const wchar_t* path;
        std::wstring message;
        int released;
    } cases[] = {
        {L"x8.tga", L"Failed GUI_Button::GUI_Button D3DFMT_A8R8G8B8", 1},
        {L"locked.tga", L"Failed GUI_Button::GUI_Button LockRect", 1},
        {L"missing.tga", L"Failed D3DSafeTexture::CreateTexture D3DXCreateTextureFromFile[fake]", 0},
    };
    // Taken before the failures, to show that a constructor that throws leaves no half-built
    // button in the actor list.
    const size_t actors = CharacterList.size();
    for (const auto& c : cases) {
        Fake.released = 0;
        try {
            new GUI_Button(kRect, 0.5f, c.path, kNormal, kHover, kPressed, "click.wav", "", 1);
            ADD_FAILURE() << "no throw";
        } catch (const wchar_t* message) {
            // Comparing with a std::wstring compares the text; two plain pointers would compare
            // addresses.
            EXPECT_EQ(c.message, message);
        }
        // A texture that was created has to be released although the constructor fails. The
        // missing file never gave one, hence 0.
        EXPECT_EQ(c.released, Fake.released);
        EXPECT_EQ(0, Fake.lockedNow);
        EXPECT_EQ(actors, CharacterList.size());
        EXPECT_TRUE(GUI_ButtonList.empty());
        EXPECT_FALSE(GUI_Button::IsHookInstalled());
    }
}

}  // namespace
