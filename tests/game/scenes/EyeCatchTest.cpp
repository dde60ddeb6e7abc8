// The eye-catch: which frame of a model is its camera and what view a model
// without a usable camera gives; then, on the real device with the game's
// own models, the scene's timeline through its step and the actor passes as
// the game runs them, and the picture it leaves behind.
#include "scenes/EyeCatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <direct.h>
#include <string>
#include <vector>
#include <windows.h>

#include "GraphicsTestSupport.h"
#include "SceneSteps.h"
#include "graphics/D3DXObject.h"
#include "scenes/Fade.h"

#ifndef KV_TEST_GAME_DIR
#error "KV_TEST_GAME_DIR names the run directory"
#endif

namespace {

// The run directory as Wine's drive Z: sees it; the scene only reads there.
class RunDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        std::wstring path = L"Z:";
        for (const char* c = KV_TEST_GAME_DIR; *c != '\0'; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
        ASSERT_EQ(0, _wchdir(path.c_str()));
    }
};

const ::testing::Environment* const kRunDirectory = ::testing::AddGlobalTestEnvironment(new RunDirectory);

const wchar_t kStagePath[] = L".\\data\\graphics\\xfiles\\stage.x";
const wchar_t kPiecePath[] = L".\\data\\graphics\\xfiles\\koma_fu.x";

testing::AssertionResult SameMatrix(const D3DXMATRIX& expected, const D3DXMATRIX& actual, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance))
            return testing::AssertionFailure() << "element " << i << ": " << actual[i] << " instead of " << expected[i];
    }
    return testing::AssertionSuccess();
}

TEST(EyeCatchCameraTest, TheLastFrameWhoseNameHoldsCameraIsTheCamera) {
    const struct {
        std::vector<std::string> names;
        const char* camera;
    } cases[] = {
        {{}, ""},
        {{"Root", "Body", "Head"}, ""},
        {{"camera", "CAMERA", "Cam"}, ""},  // the mark is case-sensitive
        {{"Root", "StageCamera"}, "StageCamera"},
        {{"CameraA", "Board", "B_Camera_2", "Light"}, "B_Camera_2"},  // the last match, not the last name
        {{"Camera", "Camera"}, "Camera"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.camera, EyeCatch::FindCameraName(c.names)) << "over " << c.names.size() << " names";
    }
}

TEST(EyeCatchCameraTest, AModelWithoutThatFrameGivesTheStartingView) {
    D3DXMATRIX expected;
    const D3DXVECTOR3 eye(0.0f, 0.0f, -3.0f), target(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&expected, &eye, &target, &up);
    EXPECT_TRUE(SameMatrix(expected, EyeCatch::DefaultView(), 0.0f));
    D3DXObject unloaded;
    for (const char* name : {"", "StageCamera"}) {
        EXPECT_TRUE(SameMatrix(expected, EyeCatch::CameraView(unloaded, name), 0.0f)) << "camera \"" << name << "\"";
    }
}

class EyeCatchDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = new gfxtest::TestDevice(640, 480);
        EyeCatchSceneState = 0;
        CurrentEyeCatch = nullptr;
    }

    void TearDown() override {
        root_.DestroyAll();
        EyeCatchSceneState = 0;
        CurrentEyeCatch = nullptr;
        delete device_;
    }

    // One frame of the game in the eye-catch's scene state; the step's result.
    int Frame() {
        const int result = RunEyeCatchScene();
        root_.UpdateAll();
        root_.Sweep();
        return result;
    }

    static int CountFadeOuts() {
        int count = 0;
        for (Character* actor : CharacterList) {
            if (dynamic_cast<FadeOut*>(actor) != nullptr) ++count;
        }
        return count;
    }

    CharacterBase root_;
    gfxtest::TestDevice* device_ = nullptr;
};

TEST_F(EyeCatchDeviceTest, TheStageCameraFollowsItsFrameAndAZeroFrameFallsBackToTheStartingView) {
    D3DXObject stage;
    stage.Load(kStagePath);
    std::vector<std::string> names;
    stage.GetFrameNames(names);
    const std::string camera = EyeCatch::FindCameraName(names);
    ASSERT_EQ("StageCamera", camera);
    stage.AdvanceTime(30.0);
    stage.UpdateAnimationBlend();
    D3DXMATRIX frame = stage.GetFrameMatrix(camera.c_str()), inverse;
    ASSERT_NE(nullptr, D3DXMatrixInverse(&inverse, nullptr, &frame));
    EXPECT_TRUE(SameMatrix(inverse, EyeCatch::CameraView(stage, camera)));
    // A world matrix of zeros collapses the camera frame: no inverse exists.
    *stage.GetWorldMatrix() = D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    stage.UpdateAnimationBlend();
    EXPECT_TRUE(SameMatrix(EyeCatch::DefaultView(), EyeCatch::CameraView(stage, camera), 0.0f));
    stage.Release();

    D3DXObject piece;
    piece.Load(kPiecePath);
    names.clear();
    piece.GetFrameNames(names);
    EXPECT_EQ("", EyeCatch::FindCameraName(names));
    piece.UpdateAnimationBlend();
    EXPECT_TRUE(SameMatrix(EyeCatch::DefaultView(), EyeCatch::CameraView(piece, ""), 0.0f));
    piece.Release();
}

// The whole timeline: cameras found, the station's and the stage's
// animations held at their last frames, the fade at 372, the end at 400 and
// the step of the following frame ending the scene.
TEST_F(EyeCatchDeviceTest, TheTimelineRunsFourHundredUpdatesAndTheNextStepEndsTheScene) {
    ASSERT_EQ(1, Frame());
    ASSERT_NE(nullptr, CurrentEyeCatch);
    EyeCatch* scene = CurrentEyeCatch;
    EXPECT_EQ("StationCamera", scene->StationCameraName);
    EXPECT_EQ("StageCamera", scene->StageCameraName);
    while (scene->FrameCount <= EyeCatch::kFadeFrame) {
        EXPECT_EQ(0, CountFadeOuts()) << "at frame " << scene->FrameCount;
        ASSERT_EQ(1, Frame());
        if (scene->FrameCount == EyeCatch::kStationLastFrame + 1) {
            EXPECT_NEAR(59.5, scene->StationModel->GetTime(), 1e-5);
        }
        if (scene->FrameCount == EyeCatch::kStageLastFrame + 1) {
            EXPECT_NEAR(359.0 / 6.0, scene->StageModel->GetTime(), 1e-5);
        }
    }
    EXPECT_EQ(1, CountFadeOuts());
    EXPECT_NEAR(59.5, scene->StationModel->GetTime(), 1e-5);
    EXPECT_NEAR(359.0 / 6.0, scene->StageModel->GetTime(), 1e-5);
    while (scene->FrameCount <= EyeCatch::kEndFrame) {
        ASSERT_EQ(1, EyeCatchSceneState) << "at frame " << scene->FrameCount;
        ASSERT_EQ(1, Frame());
    }
    EXPECT_EQ(2, EyeCatchSceneState);
    EXPECT_EQ(2, Frame());
    EXPECT_EQ(nullptr, CurrentEyeCatch);
    EXPECT_EQ(0, EyeCatchSceneState);
    for (Character* actor : CharacterList) EXPECT_NE(static_cast<Character*>(scene), actor);
}

// Drawn over a white clear, the stage and the station cover the picture; the
// scene's end leaves black clears behind.
TEST_F(EyeCatchDeviceTest, TheSceneCoversItsWhiteClearAndLeavesBlackBehind) {
    ASSERT_EQ(1, Frame());
    for (int i = 0; i < 60; ++i) Frame();
    gfxtest::Image during;
    ASSERT_TRUE(gfxtest::DrawFrame([&] {
        root_.DrawAll();
        during = gfxtest::ReadBackBuffer();
    }));
    int white = 0;
    for (uint32_t pixel : during.pixels) white += pixel == 0xFFFFFF;
    EXPECT_LT(white, static_cast<int>(during.pixels.size() / 20)) << "white pixels of the clear left showing";
    CurrentEyeCatch->Kill();
    root_.Sweep();
    CurrentEyeCatch = nullptr;
    EyeCatchSceneState = 0;
    gfxtest::Image after;
    ASSERT_TRUE(gfxtest::DrawFrame([&] { after = gfxtest::ReadBackBuffer(); }));
    EXPECT_TRUE(gfxtest::RegionIs(after, RECT{0, 0, 640, 480}, 0x000000, 0));
}

}  // namespace
