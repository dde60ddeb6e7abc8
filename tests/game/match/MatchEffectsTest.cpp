// The engine's move mark and the end-of-game banner: where they are drawn
// and how their alpha runs over their lives, read from the frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "MatchScreen.h"
#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"
#include "match/FinishEffect.h"
#include "match/MoveEffect.h"

namespace {

using matchscreen::MatchScreenTest;
using matchscreen::Red;
using matchscreen::Green;
using matchscreen::Blue;

constexpr float kCell = 0.03333f;

// Where the match draws the piece that has just arrived on square s.
POINT PieceOnSquare(int s) {
    // Squares run from 0 to 80, nine to a row, and x falls as s % 9 grows. Square 40 gives (0,
    // 0.02, 0), the middle of the board; square 0 gives x = z = 4 * 0.03333 = 0.13332, the top
    // right as LookDown sees it.
    return MatchScreenTest::Project((4 - s % 9) * kCell, 0.02f, (4 - s / 9) * kCell);
}

class MatchEffectsTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        LookDown(0.5f);
    }
};

TEST_F(MatchEffectsTest, MoveMarkLiesOnTheArrivedPieceAndFadesOverThirtyFrames) {
    // Cleared to the nearest depth: a depth-tested mark would not show.
    ClearTo(matchscreen::kBackground, 0.0f);
    // The centre, the four corners and one inner square. Only 40 and 0 are followed through the
    // whole life; the others stop after two frames, which is enough to check their place.
    for (int s : {40, 0, 8, 72, 80, 31}) {
        SCOPED_TRACE("square " + std::to_string(s));
        MoveEffect* effect = new MoveEffect(8 - s % 9, s / 9);
        const POINT centre = PieceOnSquare(s);
        // A square with s % 9 == 0 has its s - 1 in another row, so its neighbour is s + 1: 0 is
        // compared with 1, but 40 with 39.
        const POINT beside = PieceOnSquare(s % 9 == 0 ? s + 1 : s - 1);
        const bool wholeLife = s == 40 || s == 0;
        for (int frame = 1; frame <= MoveEffect::kLife; ++frame) {
            const gfxtest::Image image = Frame();
            // The alpha falls by 4 a frame: 116 in frame 1, 4 in frame 29 and 0 in frame 30. Over
            // the black background the mark's red channel equals its alpha, which is why the alpha
            // can be read from the pixel.
            const int alpha = 4 * (30 - frame);
            const uint32_t mark = image.At(centre.x, centre.y);
            EXPECT_NEAR(alpha, Red(mark), 2) << "frame " << frame;
            EXPECT_LE(Green(mark) + Blue(mark), 2);
            if (frame == 1) {
                EXPECT_EQ(0u, image.At(beside.x, beside.y)) << "the next cell stays clear";
            }
            if (!wholeLife && frame == 2) break;
        }
        if (wholeLife) {
            EXPECT_FALSE(Alive(effect)) << "swept in the frame of its 30th update";
        } else {
            effect->Kill();
            Sweep();
        }
    }
}

TEST_F(MatchEffectsTest, MoveMarkLeavesTheDepthBufferAlone) {
    new MoveEffect(4, 4);
    Update();
    const POINT centre = PieceOnSquare(40);
    gfxtest::Image image;
    gfxtest::DrawFrame([&] {
        Root.DrawAll();
        // Just behind the mark's own depth (0.98 at this camera): hidden if
        // the mark had written its depth.
        TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        if (IDirect3DDevice9* device = DirectX9::GetDevice()) device->SetFVF(ScreenVertexColor::FVF);
        TheDirectX9.SafeSetTexture(0, nullptr);
        const float x = static_cast<float>(centre.x), y = static_cast<float>(centre.y);
        ScreenVertexColor quad[4] = {{x - 4, y - 4, 0.99f, 1, 0xFF00FF00}, {x + 4, y - 4, 0.99f, 1, 0xFF00FF00},
                                     {x - 4, y + 4, 0.99f, 1, 0xFF00FF00}, {x + 4, y + 4, 0.99f, 1, 0xFF00FF00}};
        // DrawScreenPrimitiveUP takes virtual coordinates 640 wide and scales them by the back
        // buffer's width, while centre is already in back buffer pixels. This factor undoes the
        // scaling beforehand and is 1 on a buffer 640 pixels wide.
        const float unscale = 640.0f / static_cast<float>(TheDirectX9.GetPresentParameters()->BackBufferWidth);
        for (ScreenVertexColor& v : quad) v.x *= unscale, v.y *= unscale;
        DrawScreenPrimitiveUP<ScreenVertexColor>(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertexColor));
        image = gfxtest::ReadBackBuffer();
    });
    EXPECT_EQ(0x00FF00u, image.At(centre.x, centre.y));
    EXPECT_EQ(static_cast<uint32_t>(D3DZB_TRUE), DirectX9::GetCachedRenderState(D3DRS_ZENABLE));
    // The test sets neither this state nor the lighting itself, so the two checks show how the
    // mark left them after drawing.
    EXPECT_EQ(static_cast<uint32_t>(TRUE), DirectX9::GetCachedRenderState(D3DRS_ZWRITEENABLE));
    EXPECT_EQ(static_cast<uint32_t>(TRUE), DirectX9::GetCachedRenderState(D3DRS_LIGHTING));
}

// finish.tga as the banner shows it: each screen pixel of the 512 x 96
// banner covers 2 x 2 texels of a 192-texel band, premultiplied by alpha
// over the black background.
class Banner {
public:
    // The picture is loaded as a single unfiltered level at its own size, so texels_ holds the
    // file's texels unscaled; system memory lets the texture be locked. The check is an EXPECT
    // because a constructor cannot hold a fatal assertion.
    Banner() {
        IDirect3DTexture9* texture = nullptr;
        HRESULT loaded = D3DXCreateTextureFromFileExW(
            DirectX9::GetDevice(), L".\\data\\graphics\\finish.tga", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
            D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture);
        EXPECT_TRUE(SUCCEEDED(loaded));
        if (FAILED(loaded)) return;
        D3DSURFACE_DESC description;
        texture->GetLevelDesc(0, &description);
        width_ = static_cast<int>(description.Width);
        height_ = static_cast<int>(description.Height);
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
        texels_.resize(static_cast<size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y) {
            // Pitch may be larger than width * 4 bytes, so the source row is found by counting
            // bytes, and the rows are then packed without gaps in texels_.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                    static_cast<size_t>(y) * locked.Pitch);
            std::copy(row, row + width_, texels_.begin() + static_cast<size_t>(y) * width_);
        }
        texture->UnlockRect(0);
        texture->Release();
    }
    // Mean difference per channel between the drawn banner and a band.
    double Difference(const gfxtest::Image& image, bool wonBand) const {
        double total = 0.0;
        int count = 0;
        // The won band starts 3/16 down the picture and the lost band at its top: with a height of
        // 1024 that is row 192 and row 0.
        const int bandTop = static_cast<int>((wonBand ? 0.1875 : 0.0) * height_);
        for (int y = 196; y < 284; y += 2) {
            for (int x = 68; x < 572; x += 2) {
                // Multiplying before dividing keeps the integer divisions from cutting off too
                // early. On a 1024 x 1024 picture, pixel (68, 196) gives tx = 4 * 1024 / 512 = 8
                // and ty = bandTop + 4 * 1024 * 3 / 16 / 96 = bandTop + 8.
                const int tx = (x - 64) * width_ / 512, ty = bandTop + (y - 192) * height_ * 3 / 16 / 96;
                const uint32_t texel = texels_[static_cast<size_t>(ty) * width_ + tx];
                const int a = static_cast<int>(texel >> 24);
                const uint32_t pixel = image.At(x, y);
                total += std::abs(Red(pixel) - Red(texel) * a / 255) + std::abs(Green(pixel) - Green(texel) * a / 255) +
                         std::abs(Blue(pixel) - Blue(texel) * a / 255);
                count += 3;
            }
        }
        return total / count;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> texels_;
};

// Black background pixels add nothing, so the quotient of two sums over the same banner is close
// to the quotient of their alphas.
double Brightness(const gfxtest::Image& image) {
    double sum = 0.0;
    for (int y = 192; y < 288; ++y) {
        for (int x = 64; x < 576; ++x) {
            const uint32_t p = image.At(x, y);
            sum += Red(p) + Green(p) + Blue(p);
        }
    }
    return sum;
}

TEST_F(MatchEffectsTest, BannerShowsItsBandAndFadesInOverHalfASecond) {
    const Banner banner;
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        FinishEffect* effect = new FinishEffect(won);
        std::vector<gfxtest::Image> frames;
        for (int frame = 1; frame <= 40; ++frame) frames.push_back(Frame());
        const gfxtest::Image& opaque = frames.back();
        const double right = banner.Difference(opaque, won), wrong = banner.Difference(opaque, !won);
        EXPECT_LT(right, 12.0);
        EXPECT_LT(right * 3, wrong) << right << " against " << wrong;

        const double full = Brightness(opaque);
        ASSERT_GT(full, 0.0);
        for (int frame : {1, 2, 3, 10, 20, 29, 30, 31}) {
            // The alpha grows by 8.5 a frame and is cut to a whole number: frame 1 gives 8 / 255,
            // frame 10 gives 85 / 255 and frame 29 gives 246 / 255. From frame 30 on it stays
            // full.
            const double expected = frame < 30 ? std::floor(frame * 8.5) / 255.0 : 1.0;
            EXPECT_NEAR(expected, Brightness(frames[frame - 1]) / full, 0.02) << "frame " << frame;
        }
        EXPECT_TRUE(Alive(effect)) << "the banner stays until the match ends";
        EXPECT_EQ(CharacterSystem::kEndlessLife, effect->Life);
        effect->Kill();
        Sweep();
    }
}

TEST_F(MatchEffectsTest, MissingBannerThrowsAndLeavesNoActor) {
    const wchar_t* message = nullptr;
    wchar_t here[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, here);
    SetCurrentDirectoryW(gfxtest::ScratchDir().c_str());
    try {
        new FinishEffect(true);
    } catch (const wchar_t* thrown) {
        message = thrown;
    }
    // The directory is put back before the first assertion that can end the test, so a failure
    // there does not leave later tests in the scratch directory.
    SetCurrentDirectoryW(here);
    ASSERT_NE(nullptr, message);
    EXPECT_NE(std::wstring::npos, std::wstring(message).find(L"finish.tga"));
    Sweep();
    EXPECT_TRUE(CharacterList.empty());
}

}  // namespace
