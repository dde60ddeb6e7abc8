// The animation controller layer: keys read from X text, sampled at and
// between keys, looped past the set's length, and tracks cross-faded.
#include "graphics/standins/FileAnimationController.h"
#include "graphics/standins/KeyframeAnimationController.h"
#include "graphics/standins/XAnimationReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Drives the animation layer from a small X text held in memory through to the frame matrices it
// poses. XAnimationReader turns the text into an XAnimationData, FileAnimationController::Create
// binds that data to a two-frame hierarchy, and tests then set up tracks and call AdvanceTime,
// which writes the result into the frames' TransformationMatrix. The fixture repeats this set-up
// for each of its tests, and Pose is the shared way to put one set at one position. The tests at
// the end use the reader without the fixture, to show which key blocks and damaged texts it
// refuses.
constexpr float Pi = 3.14159265f;

// Two frames; set "Walk" (first in the file) moves Hip along x over 10
// ticks and turns Knee about y; set "Wave" (second) carries a matrix key
// and scale keys. 10 ticks a second.
const char AnimatedText[] =
    "xof 0303txt 0032\n"
    "AnimTicksPerSecond { 10; }\n"
    "Frame Hip { FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }\n"
    "  Frame Knee { FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,2.0,0.0,1.0;; } } }\n"
    "AnimationSet Walk {\n"
    "  Animation { { Hip }\n"
    "    AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 10;3;4.0,0.0,0.0;;; } }\n"
    "  Animation { { Knee }\n"
    "    AnimationKey { 0; 2; 0;4;1.0,0.0,0.0,0.0;;, 10;4;0.70710678,0.0,0.70710678,0.0;;; }\n"
    "    AnimationKey { 2; 1; 0;3;0.0,2.0,0.0;;; } }\n"
    "}\n"
    "AnimationSet Wave {\n"
    "  Animation { { Hip }\n"
    "    AnimationKey { 4; 1; 0;16;1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,6.0,1.0;;; }\n"
    "    AnimationKey { 1; 2; 0;3;1.0,1.0,1.0;;, 20;3;3.0,3.0,3.0;;; } }\n"
    "}\n";

// Both Name pointers and the child pointer refer to members of the same object, so a copy would
// still point into the one it was made from. The start matrices repeat those of the text: Hip at
// the origin, Knee two units up in y.
struct Hierarchy {
    D3DXFRAME hip = {};
    D3DXFRAME knee = {};
    char hipName[4] = "Hip";
    char kneeName[5] = "Knee";
    Hierarchy() {
        hip.Name = hipName;
        knee.Name = kneeName;
        D3DXMatrixIdentity(&hip.TransformationMatrix);
        D3DXMatrixTranslation(&knee.TransformationMatrix, 0.0f, 2.0f, 0.0f);
        hip.pFrameFirstChild = &knee;
    }
};

class AnimationLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The array's closing zero byte is not part of the X text, hence the size less one.
        ASSERT_EQ(S_OK, XAnimationReader::ReadMemory(AnimatedText, sizeof AnimatedText - 1, &data));
        // The controller writes into frames.hip and its child on each advance, so the frames must
        // outlive it. TearDown releases it before the fixture's members go.
        ASSERT_EQ(S_OK, FileAnimationController::Create(data, &frames.hip, &controller));
        ASSERT_NE(nullptr, controller);
    }
    void TearDown() override {
        if (controller) controller->Release();
    }
    // Plays only the given set at a position.
    void Pose(UINT set, double position) {
        ID3DXAnimationSet* s = nullptr;
        ASSERT_EQ(S_OK, controller->GetAnimationSet(set, &s));
        controller->SetTrackAnimationSet(0, s);
        // Drops the reference GetAnimationSet handed out; the track goes on playing the set
        // without it.
        s->Release();
        controller->SetTrackEnable(0, TRUE);
        // With a second track still enabled, the frames would hold a blend instead of this set
        // alone.
        controller->SetTrackEnable(1, FALSE);
        controller->SetTrackPosition(0, position);
        // An advance of zero seconds leaves the position as set and still writes the pose to the
        // frames.
        controller->AdvanceTime(0.0, nullptr);
    }

    XAnimationData data;
    Hierarchy frames;
    ID3DXAnimationController* controller = nullptr;
};

void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected.m[r][c], actual.m[r][c], 1e-4f) << "row " << r << " col " << c;
    }
}

}  // namespace

TEST_F(AnimationLayer, ReadsEveryKeyTypeOfTheFile) {
    EXPECT_DOUBLE_EQ(10.0, data.TicksPerSecond);
    ASSERT_EQ(2u, data.Sets.size());
    EXPECT_EQ("Walk", data.Sets[0].Name);
    ASSERT_EQ(2u, data.Sets[0].Animations.size());
    EXPECT_EQ("Hip", data.Sets[0].Animations[0].FrameName);
    EXPECT_EQ(2u, data.Sets[0].Animations[0].TranslationKeys.size());
    // The rotation values stand in the order w, x, y, z: 0.7071, 0, 0.7071, 0 is a quarter turn
    // about y.
    EXPECT_EQ(2u, data.Sets[0].Animations[1].RotationKeys.size());
    // The matrix key becomes one key of each kind; the scale keys follow.
    const XAnimation& wave = data.Sets[1].Animations[0];
    EXPECT_EQ(1u, wave.TranslationKeys.size());
    EXPECT_FLOAT_EQ(6.0f, wave.TranslationKeys[0].Value.z);
    // One scale key comes from the matrix and two from the scale block. The 6 checked above is the
    // third number in the matrix's last row, where a row-vector matrix keeps its translation.
    EXPECT_EQ(3u, wave.ScaleKeys.size());
}

TEST_F(AnimationLayer, SetsAreNumberedLastInFileFirstAndTrackZeroPlaysSetZero) {
    ASSERT_EQ(2u, controller->GetNumAnimationSets());
    ID3DXAnimationSet* s = nullptr;
    ASSERT_EQ(S_OK, controller->GetAnimationSet(0, &s));
    EXPECT_STREQ("Wave", s->GetName());
    // The last key lies at tick 20, and at 10 ticks a second that makes 2 seconds.
    EXPECT_DOUBLE_EQ(2.0, s->GetPeriod());
    s->Release();
    D3DXTRACK_DESC desc;
    ASSERT_EQ(S_OK, controller->GetTrackDesc(0, &desc));
    // Nothing has touched the tracks yet, so this is the state Create leaves: track 0 plays at
    // full weight without any call.
    EXPECT_TRUE(desc.Enable);
    EXPECT_FLOAT_EQ(1.0f, desc.Weight);
}

TEST_F(AnimationLayer, PosesAtAndBetweenKeysAndPastTheSetsLength) {
    // Walk: Hip x = 0.4 per second over one second, Knee turns a quarter.
    struct Case {
        double position;
        float hipX;
        // The angle grows evenly with time, which needs spherical interpolation. Blending the two
        // quaternions linearly and normalising would give about 21.6 degrees at 0.25 s instead of
        // 22.5, well outside the tolerance.
        float kneeAngle;
    };
    // Positions are in seconds and keys in ticks: 0.25 s is tick 2.5, a quarter of the way from x
    // 0 to x 4, so x is 1. The end is approached from just below, since a looped position of
    // exactly 1.0 would fall back to the start. A position of -0.25 wraps to 0.75 and gives x 3.
    const Case cases[] = {
        {0.0, 0.0f, 0.0f},
        {0.25, 1.0f, Pi / 8},
        {0.5, 2.0f, Pi / 4},
        {1.0 - 1e-9, 4.0f, Pi / 2},
        {1.75, 3.0f, 3 * Pi / 8},   // looped: 0.75 into the second round
        {-0.25, 3.0f, 3 * Pi / 8},  // backwards before the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Walk comes first in the file and so has number 1.
        Pose(1, c.position);
        D3DXMATRIX hip, knee, turn;
        D3DXMatrixTranslation(&hip, c.hipX, 0.0f, 0.0f);
        ExpectMatrixNear(hip, frames.hip.TransformationMatrix);
        // The file's quaternion turns the row-vector matrices the other way.
        D3DXMatrixRotationY(&turn, -c.kneeAngle);
        // Knee has a single translation key, which holds y at 2 for every position.
        turn._42 = 2.0f;
        ExpectMatrixNear(turn, frames.knee.TransformationMatrix);
        (void)knee;
    }
}

TEST_F(AnimationLayer, MatrixAndScaleKeysComposeScaleRotationTranslation) {
    // One second is tick 10, midway between the scale keys at 0 and 20. Two scale keys share tick
    // 0, one from the matrix and one from the scale block, but both hold 1.
    Pose(0, 1.0);  // scale halfway from 1 to 3
    D3DXMATRIX expected;
    D3DXMatrixScaling(&expected, 2.0f, 2.0f, 2.0f);
    // The offset stays 6 because scaling comes before translation; in the opposite order it would
    // be doubled to 12.
    expected._43 = 6.0f;
    ExpectMatrixNear(expected, frames.hip.TransformationMatrix);
}

TEST_F(AnimationLayer, CrossFadedTracksBlendByWeight) {
    ID3DXAnimationSet *wave = nullptr, *walk = nullptr;
    controller->GetAnimationSet(0, &wave);
    controller->GetAnimationSet(1, &walk);
    controller->SetTrackAnimationSet(0, walk);
    controller->SetTrackAnimationSet(1, wave);
    wave->Release();
    walk->Release();
    struct Case {
        // The weights of each row add up to one. For 0.75 and 0.25: x is 0.75 * 2 = 1.5, z is 0.25
        // * 6 = 1.5, and scale is 0.75 * 1 + 0.25 * 1.5 = 1.125.
        float walkWeight, waveWeight;
        float x, z, scale;
    };
    // Walk at 0.5 s: Hip (2, 0, 0), scale 1; Wave at 0.5 s: (0, 0, 6), scale 1.5.
    const Case cases[] = {
        {1.0f, 0.0f, 2.0f, 0.0f, 1.0f},
        {0.75f, 0.25f, 1.5f, 1.5f, 1.125f},
        {0.5f, 0.5f, 1.0f, 3.0f, 1.25f},
        {0.0f, 1.0f, 0.0f, 6.0f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walkWeight);
        // The fields are priority, weight, speed, position and enable. Both tracks share one
        // priority, so the weights alone settle the blend, and each row sets the position again so
        // that none depends on the row before.
        D3DXTRACK_DESC a = {D3DXPRIORITY_LOW, c.walkWeight, 1.0f, 0.5, TRUE};
        D3DXTRACK_DESC b = {D3DXPRIORITY_LOW, c.waveWeight, 1.0f, 0.5, TRUE};
        controller->SetTrackDesc(0, &a);
        controller->SetTrackDesc(1, &b);
        controller->AdvanceTime(0.0, nullptr);
        const D3DXMATRIX& m = frames.hip.TransformationMatrix;
        EXPECT_NEAR(c.x, m._41, 1e-4f);
        EXPECT_NEAR(c.z, m._43, 1e-4f);
        // Hip is not rotated in either set, so _11 is the plain x scale.
        EXPECT_NEAR(c.scale, m._11, 1e-4f);
    }
}

TEST_F(AnimationLayer, AdvanceTimeMovesTracksBySpeedAndSkipsDisabledOnes) {
    Pose(1, 0.0);
    controller->SetTrackSpeed(0, 2.0f);
    // At double speed a quarter second moves the track by 0.5 s, to tick 5 and x 2. The
    // controller's own clock is not scaled by the track's speed and reads 0.25.
    controller->AdvanceTime(0.25, nullptr);
    EXPECT_NEAR(2.0f, frames.hip.TransformationMatrix._41, 1e-4f);
    EXPECT_DOUBLE_EQ(0.25, controller->GetTime());
    // A disabled track leaves the frames as they are.
    controller->SetTrackEnable(0, FALSE);
    // Had the track still been playing, it would have reached 1.0 s and wrapped to x 0, so an
    // unchanged 2 shows that it was skipped.
    controller->AdvanceTime(0.25, nullptr);
    EXPECT_NEAR(2.0f, frames.hip.TransformationMatrix._41, 1e-4f);
}

TEST_F(AnimationLayer, CloneKeepsSetsAndTracksAndDrivesTheSameFrames) {
    Pose(1, 0.5);
    ID3DXAnimationController* clone = nullptr;
    // The limits asked for are 2 sets, 4 tracks and no events, so the clone's valid track numbers
    // run from 0 to 3.
    ASSERT_EQ(S_OK, controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs(), 2, 4, 0, &clone));
    EXPECT_EQ(4u, clone->GetMaxNumTracks());
    EXPECT_EQ(2u, clone->GetNumAnimationSets());
    D3DXTRACK_DESC desc;
    ASSERT_EQ(S_OK, clone->GetTrackDesc(0, &desc));
    EXPECT_DOUBLE_EQ(0.5, desc.Position);
    EXPECT_EQ(D3DERR_INVALIDCALL, clone->GetTrackDesc(4, &desc));
    clone->SetTrackPosition(0, 0.25);
    clone->AdvanceTime(0.0, nullptr);
    // The original had left x at 2; a value of 1 here shows the clone writing to the same frame.
    EXPECT_NEAR(1.0f, frames.hip.TransformationMatrix._41, 1e-4f);
    clone->Release();
}

// A block is a row of DWORDs: key type, key count, then for each key its time, its number of
// values and the values. The refused ones have a type the reader does not know, two values where
// three are announced, and a rotation with three values instead of four.
TEST(AnimationKeys, MalformedKeyBlocksAreRefused) {
    const DWORD unknownType[] = {3, 1, 0, 3, 0, 0, 0};
    const DWORD shortValues[] = {2, 1, 0, 3, 0, 0};
    const DWORD wrongCount[] = {0, 1, 0, 3, 0, 0, 0};
    // One translation key at tick 5; 0x3f800000 is the bit pattern of 1.0f, while the time is a
    // plain integer.
    const DWORD good[] = {2, 1, 5, 3, 0x3f800000, 0, 0};
    XAnimation a;
    EXPECT_FALSE(XAnimationReader::ParseKeys(unknownType, sizeof unknownType, &a));
    EXPECT_FALSE(XAnimationReader::ParseKeys(shortValues, sizeof shortValues, &a));
    EXPECT_FALSE(XAnimationReader::ParseKeys(wrongCount, sizeof wrongCount, &a));
    EXPECT_TRUE(XAnimationReader::ParseKeys(good, sizeof good, &a));
    // The same XAnimation went through the refused blocks, so a count of one also shows that they
    // left no translation key behind.
    ASSERT_EQ(1u, a.TranslationKeys.size());
    EXPECT_FLOAT_EQ(5.0f, a.TranslationKeys[0].Time);
    EXPECT_FLOAT_EQ(1.0f, a.TranslationKeys[0].Value.x);
}

TEST(AnimationKeys, FileWithoutAnimationGivesNoController) {
    const char text[] =
        "xof 0303txt 0032\n"
        "Frame Root { FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; } }\n";
    XAnimationData data;
    ASSERT_EQ(S_OK, XAnimationReader::ReadMemory(text, sizeof text - 1, &data));
    EXPECT_TRUE(data.Sets.empty());
    // Starts out non-null so that the last check proves Create wrote the null itself. Success with
    // a null controller means there is nothing to animate, so callers must test the pointer as
    // well as the result.
    ID3DXAnimationController* controller = reinterpret_cast<ID3DXAnimationController*>(1);
    D3DXFRAME root = {};
    EXPECT_EQ(S_OK, FileAnimationController::Create(data, &root, &controller));
    EXPECT_EQ(nullptr, controller);
}

// The platform's reader hands out the objects before a damaged one without
// a word: a file cut or spoilt anywhere in its animation must not read as a
// file with less animation or none.
TEST(AnimationKeys, TextThatCannotBeReadToItsEndIsRefused) {
    const std::string full = AnimatedText;
    // Each cut keeps the text up to a point found by searching, so the cases follow AnimatedText
    // only while the searched pieces stay in it. The spoilt key puts a letter where the time 10
    // stood.
    const struct {
        const char* what;
        std::string text;
    } kCases[] = {
        {"cut in the first set's name", full.substr(0, full.find("Walk {") + 2)},
        {"cut in a key", full.substr(0, full.find("10;3;4.0") + 4)},
        {"cut before the last set's closing brace", full.substr(0, full.rfind('}'))},
        {"cut in the second set", full.substr(0, full.find("20;3;3.0"))},
        {"a key spoilt", std::string(full).replace(full.find("10;3;4.0"), 4, "x;3;")},
        {"bytes after the last set", full + "} junk\n"},
    };
    for (const auto& c : kCases) {
        XAnimationData data;
        EXPECT_TRUE(FAILED(XAnimationReader::ReadMemory(c.text.data(), c.text.size(), &data))) << c.what;
    }
    // Whole files, however they end, still read.
    for (const std::string& text : {full, full + "# no newline after this comment", full + "\n\n\n"}) {
        XAnimationData data;
        ASSERT_EQ(S_OK, XAnimationReader::ReadMemory(text.data(), text.size(), &data)) << text;
        EXPECT_EQ(2u, data.Sets.size());
        EXPECT_DOUBLE_EQ(10.0, data.TicksPerSecond);
    }
}
