// The title scene on the real device with the game's own data: its step and
// states for Start, Exit and the options dialog, the pieces from the
// fixed-seed random numbers and their return at the top, and the clear
// colour it leaves behind. Frames are run as the game runs them: the step,
// the update pass, the sweep.
#include "scenes/Title.h"

#include <gtest/gtest.h>

#include <direct.h>
#include <string>
#include <vector>
#include <windows.h>

#include "GraphicsTestSupport.h"
#include "SceneSteps.h"
#include "actors/GUI_Button.h"
#include "actors/GUI_Window.h"
#include "scenes/OptionWindow.h"
#include "system/Rand.h"

#ifndef KV_TEST_GAME_DIR
#error "KV_TEST_GAME_DIR names the run directory"
#endif

namespace {

// The run directory as Wine's drive Z: sees it; the title only reads there.
class RunDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        std::wstring path = L"Z:";
        for (const char* c = KV_TEST_GAME_DIR; *c != '\0'; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
        ASSERT_EQ(0, _wchdir(path.c_str()));
    }
};

const ::testing::Environment* const kRunDirectory = ::testing::AddGlobalTestEnvironment(new RunDirectory);

int SilentClick(const char*, int, float) { return -1; }

class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = new gfxtest::TestDevice(640, 480);
        previousClick_ = GUI_Button::SetClickSoundFunction(SilentClick);
        TitleState = 0;
        CurrentTitle = nullptr;
    }

    void TearDown() override {
        root_.DestroyAll();
        TitleState = 0;
        CurrentTitle = nullptr;
        TitleOptionWindow = nullptr;
        GUI_Button::SetClickSoundFunction(previousClick_);
        delete device_;
    }

    // One frame of the game in the title's scene state; the step's result.
    int Frame() {
        const int result = RunTitleScene();
        root_.UpdateAll();
        root_.Sweep();
        return result;
    }

    CharacterBase root_;
    gfxtest::TestDevice* device_ = nullptr;
    GUI_Button::ClickSoundFunction previousClick_ = nullptr;
};

// First, while the shared generator is still at its start.
TEST_F(TitleTest, TheFirstTitleLaysItsPiecesOutFromTheFixedSeed) {
    ASSERT_EQ(1, RunTitleScene());
    ASSERT_NE(nullptr, CurrentTitle);
    Rand reference(5489);
    for (int i = 0; i < Title::kPieceCount; ++i) {
        const float x = static_cast<float>(reference.NextReal() * 0.4 - 0.2);
        const float y = static_cast<float>(reference.NextReal() * 0.4 - 0.2);
        const float z = static_cast<float>(reference.NextReal() * 0.2 - 0.1);
        EXPECT_FLOAT_EQ(x, CurrentTitle->PiecePositions[i].x) << "piece " << i;
        EXPECT_FLOAT_EQ(y, CurrentTitle->PiecePositions[i].y) << "piece " << i;
        EXPECT_FLOAT_EQ(z, CurrentTitle->PiecePositions[i].z) << "piece " << i;
        for (float angle : {CurrentTitle->PieceRotations[i].x, CurrentTitle->PieceRotations[i].y,
                            CurrentTitle->PieceRotations[i].z}) {
            EXPECT_FLOAT_EQ(static_cast<float>(2 * 3.1415 * reference.NextReal()), angle) << "piece " << i;
        }
    }
}

TEST_F(TitleTest, APieceBelowTheFloorComesBackAtTheUpperRightAndOneOnItDrifts) {
    ASSERT_EQ(1, Frame());
    Title& title = *CurrentTitle;
    title.PiecePositions[0] = D3DXVECTOR3(0.0f, -0.3f, 0.05f);
    title.PiecePositions[1] = D3DXVECTOR3(-0.1f, -0.3001f, 0.05f);
    const D3DXVECTOR3 turned = title.PieceRotations[1];
    Frame();
    EXPECT_FLOAT_EQ(-0.0005f, title.PiecePositions[0].x);
    EXPECT_FLOAT_EQ(-0.3005f, title.PiecePositions[0].y);
    const D3DXVECTOR3& back = title.PiecePositions[1];
    EXPECT_TRUE(back.x >= 0.2f - 0.0005f && back.x < 0.6f) << back.x;
    EXPECT_TRUE(back.y >= 0.2f - 0.0005f && back.y < 0.6f) << back.y;
    EXPECT_TRUE(back.z >= -0.1f && back.z < 0.1f) << back.z;
    EXPECT_FLOAT_EQ(turned.x + 0.01f, title.PieceRotations[1].x) << "the angles go on from where they were";
}

TEST_F(TitleTest, StartEndsTheSceneFiftyEightFramesIntoTheWhiteFade) {
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(1, Frame());
    // The click is reported in the button's update, after the title's own.
    Title::OnStart(0);
    EXPECT_EQ(3, TitleState);
    std::vector<int> results;
    for (int frame = 0; frame < 61; ++frame) results.push_back(Frame());
    // The fade begins in the next frame's update; the update 58 frames on
    // ends the scene, and the step reports it one frame later.
    for (int frame = 0; frame < 59; ++frame) ASSERT_NE(2, results[frame]) << "frame " << frame;
    EXPECT_EQ(2, results[59]);
    EXPECT_EQ(1, results[60]) << "a new title starts at the next call";
    EXPECT_EQ(1, TitleState);
}

TEST_F(TitleTest, ExitEndsTheSceneForGoodWithItsButtons) {
    ASSERT_EQ(1, Frame());
    ASSERT_EQ(3u, GUI_ButtonList.size());
    Title::OnExit(0);
    EXPECT_EQ(6, Frame());
    EXPECT_TRUE(GUI_ButtonList.empty()) << "the title's buttons went with it";
    EXPECT_EQ(6, TitleState);
    CurrentTitle = nullptr;
}

TEST_F(TitleTest, TheOptionsDialogHoldsTheMenuUntilItCloses) {
    ASSERT_EQ(1, Frame());
    Title::OnOption(0);
    EXPECT_EQ(5, TitleState);
    ASSERT_NE(nullptr, TitleOptionWindow);
    EXPECT_EQ(5, Frame());
    OptionWindow::OnCancel(TitleOptionWindow->Id());
    EXPECT_EQ(5, Frame());
    // The close request is seen in the next update, and that frame's sweep
    // takes the dialog and all its widgets.
    EXPECT_EQ(1, TitleState);
    EXPECT_TRUE(GUI_WindowList.empty());
    EXPECT_EQ(3u, GUI_ButtonList.size());
    EXPECT_EQ(1, Frame());
}

TEST_F(TitleTest, TheTitlesFramesAreClearedToWhiteAndLaterOnesToBlack) {
    ASSERT_EQ(1, Frame());
    gfxtest::Image during;
    ASSERT_TRUE(gfxtest::DrawFrame([&] { during = gfxtest::ReadBackBuffer(); }));
    EXPECT_TRUE(gfxtest::RegionIs(during, RECT{0, 0, 640, 480}, 0xFFFFFF, 0));
    Title::OnExit(0);
    Frame();
    gfxtest::Image after;
    ASSERT_TRUE(gfxtest::DrawFrame([&] { after = gfxtest::ReadBackBuffer(); }));
    EXPECT_TRUE(gfxtest::RegionIs(after, RECT{0, 0, 640, 480}, 0x000000, 0));
    CurrentTitle = nullptr;
}

}  // namespace
