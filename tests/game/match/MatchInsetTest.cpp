// The dancing inset: rendered into its texture and shown along the screen's
// edges, leaving the match's view and the device's own depth surface as they
// were, and living through device resets.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CountingDevicePlatform.h"
#include "MatchScreen.h"
#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"
#include "match/Narration.h"

namespace {

using matchscreen::Blue;
using matchscreen::CountDiffering;
using matchscreen::MatchScreenTest;

constexpr D3DCOLOR kBlue = 0xFF0000FF;

// The device's own depth surface, one reference taken and given back.
IDirect3DSurface9* DeviceDepth() {
    IDirect3DSurface9* surface = nullptr;
    DirectX9::GetDevice()->GetDepthStencilSurface(&surface);
    if (surface != nullptr) surface->Release();
    return surface;
}

IDirect3DSurface9* RenderTarget() {
    IDirect3DSurface9* surface = nullptr;
    DirectX9::GetDevice()->GetRenderTarget(0, &surface);
    if (surface != nullptr) surface->Release();
    return surface;
}

class MatchInsetTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        ClearTo(kBlue, 1.0f);
        LookDown(0.5f);
    }
    void TearDown() override {
        MatchScreenTest::TearDown();
        const D3DPRESENT_PARAMETERS* present = TheDirectX9.GetPresentParameters();
        if (present->BackBufferWidth != matchscreen::kWidth) {
            TheDirectX9.ChangeScreenMode(matchscreen::kWidth, matchscreen::kHeight, true, false);
        }
        EXPECT_EQ(nullptr, Narration::DepthSurface());
    }

    // The inset is shown at both edges, fading out before the middle.
    static void ExpectSlices(const gfxtest::Image& image) {
        const int w = image.width, h = image.height;
        const int slice = w * 120 / 640;
        for (int y : {h / 8, h / 2, h * 7 / 8}) {
            EXPECT_NE(0xFFu, image.At(1, y)) << "left edge, row " << y;
            EXPECT_NE(0xFFu, image.At(w - 2, y)) << "right edge, row " << y;
            EXPECT_GT(Blue(image.At(slice - 2, y)), 230) << "inner end of the left slice";
            EXPECT_GT(Blue(image.At(w - slice + 1, y)), 230) << "inner end of the right slice";
        }
        EXPECT_EQ(0, CountDiffering(image, {w / 2, h / 2}, w / 2 - slice - 2, 0x0000FF, 2))
            << "the middle shows the match";
    }
};

TEST_F(MatchInsetTest, ShowsItsTextureAtTheEdgesAndPutsTheMatchStatesBack) {
    IDirect3DSurface9* ownDepth = DeviceDepth();
    IDirect3DSurface9* backBuffer = RenderTarget();
    const D3DXMATRIX view = *TheDirectX9.SafeGetTransform(D3DTS_VIEW);
    const D3DXMATRIX projection = *TheDirectX9.SafeGetTransform(D3DTS_PROJECTION);
    // Whatever the cache believes, the inset turns these on on the device.
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    TheDirectX9.SafeSetRenderState(D3DRS_COLORWRITEENABLE, 0x7);

    Narration* inset = new Narration;
    EXPECT_EQ(1.0f, inset->Priority);
    EXPECT_EQ(1, inset->IsOverlay);
    ASSERT_NE(nullptr, Narration::DepthSurface());
    const gfxtest::Image image = Frame();
    ExpectSlices(image);

    EXPECT_EQ(0, std::memcmp(&view, TheDirectX9.SafeGetTransform(D3DTS_VIEW), sizeof(view)));
    EXPECT_EQ(0, std::memcmp(&projection, TheDirectX9.SafeGetTransform(D3DTS_PROJECTION), sizeof(projection)));
    EXPECT_EQ(ownDepth, DeviceDepth()) << "the device's own depth surface is back";
    EXPECT_EQ(backBuffer, RenderTarget());
    DWORD value = 0;
    DirectX9::GetDevice()->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(TRUE), value);
    DirectX9::GetDevice()->GetRenderState(D3DRS_COLORWRITEENABLE, &value);
    EXPECT_EQ(0xFu, value);
    // A request for what the cache already holds still goes nowhere.
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    DirectX9::GetDevice()->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(TRUE), value);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
}

// The texture's pixel at (x, y), read back from the device.
uint32_t TexturePixel(IDirect3DSurface9* target, int x, int y) {
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    uint32_t pixel = 0;
    if (FAILED(DirectX9::GetDevice()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                                  D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
        return pixel;
    }
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(DirectX9::GetDevice()->GetRenderTargetData(target, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pixel = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
        copy->UnlockRect();
    }
    copy->Release();
    return pixel & 0x00FFFFFF;
}

// Only the columns the slices sample (u 0.2 to 0.3875 and 0.6125 to 0.8 of
// 1024) are rendered: elsewhere the texture keeps what it held, and the
// scissor goes off again.
TEST_F(MatchInsetTest, RendersOnlyTheColumnsItsSlicesSample) {
    Narration* inset = new Narration;
    IDirect3DDevice9* device = DirectX9::GetDevice();
    IDirect3DSurface9* backBuffer = RenderTarget();
    device->SetRenderTarget(0, inset->RenderSurface);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    device->SetRenderTarget(0, backBuffer);
    ExpectSlices(Frame());
    const struct {
        int x;
        bool drawn;
    } columns[] = {{100, false}, {190, false}, {210, true}, {390, true}, {512, false},
                   {635, true}, {810, true}, {830, false}, {1000, false}};
    for (const auto& column : columns) {
        for (int y : {10, 512, 1010}) {
            EXPECT_EQ(column.drawn, TexturePixel(inset->RenderSurface, column.x, y) != 0x00FF00u)
                << column.x << ", " << y;
        }
    }
    DWORD scissor = TRUE;
    device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
    EXPECT_EQ(static_cast<DWORD>(FALSE), scissor);
}

TEST_F(MatchInsetTest, DancersMoveWithTheFramesOnly) {
    Narration* inset = new Narration;
    const gfxtest::Image first = Frame();
    for (int i = 0; i < 20; ++i) Update();  // logic frames that are not drawn
    const gfxtest::Image later = Frame();
    const gfxtest::Image again = Draw();  // a second drawing of the same frame
    int moved = 0, redrawn = 0;
    for (int y = 0; y < first.height; ++y) {
        for (int x = 0; x < 120; ++x) {
            moved += first.At(x, y) != later.At(x, y);
            redrawn += later.At(x, y) != again.At(x, y);
        }
    }
    EXPECT_GT(moved, 50) << "the dance goes on with the frame count";
    EXPECT_EQ(0, redrawn) << "and only with it";
    EXPECT_EQ(22u, inset->FrameCount);
}

TEST_F(MatchInsetTest, SurvivesScreenModeChangesAndALostDevice) {
    new Narration;
    Frame();
    // Larger than the inset's own depth surface: the device's own one must be
    // bound for the rest of the frame.
    struct Mode {
        int width, height;
    };
    for (const Mode mode : {Mode{800, 600}, Mode{1280, 1024}, Mode{640, 480}}) {
        SCOPED_TRACE(mode.width);
        EXPECT_EQ(L"", gfxtest::Thrown([&] { TheDirectX9.ChangeScreenMode(mode.width, mode.height, true, false); }));
        ASSERT_NE(nullptr, Narration::DepthSurface());
        gfxtest::Image image;
        Update();
        ASSERT_TRUE(gfxtest::DrawFrame([&] {
            Root.DrawAll();
            // A depth-tested quad after the inset, in the gap between the
            // middle and the right slice: beyond 1024 pixels at 1280 wide.
            TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            DirectX9::GetDevice()->SetFVF(ScreenVertexColor::FVF);
            TheDirectX9.SafeSetTexture(0, nullptr);
            ScreenVertexColor quad[4] = {{513, 400, 0.5f, 1, 0xFF00FF00}, {519, 400, 0.5f, 1, 0xFF00FF00},
                                         {513, 480, 0.5f, 1, 0xFF00FF00}, {519, 480, 0.5f, 1, 0xFF00FF00}};
            DrawScreenPrimitiveUP<ScreenVertexColor>(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertexColor));
            image = gfxtest::ReadBackBuffer();
        }));
        Sweep();
        ASSERT_EQ(mode.width, image.width);
        // The virtual screen is scaled by the width, also on a 5:4 buffer.
        const float scale = static_cast<float>(image.width) / 640.0f;
        for (float y : {401.0f, 440.0f, 478.0f}) {
            EXPECT_EQ(0x00FF00u, image.At(static_cast<int>(516 * scale), static_cast<int>(y * scale)))
                << "depth-tested right at " << y;
        }
        for (int y : {image.height / 8, image.height / 2}) {
            EXPECT_NE(0xFFu, image.At(1, y)) << "the inset still shows, row " << y;
        }
    }

    // A device lost and given back while the match goes on.
    {
        gfxtest::CountingDevicePlatform platform;
        int asked = 0;
        platform.testCooperativeLevel = [&] { return asked++ == 0 ? D3DERR_DEVICENOTRESET : S_OK; };
        EXPECT_FALSE(TheDirectX9.BeginRender()) << "the resetting frame draws nothing";
        EXPECT_EQ(1, platform.Count("reset"));
    }
    ExpectSlices(Frame());
}

TEST_F(MatchInsetTest, ReleasesEverythingItMade) {
    const size_t textures = D3DSafeTexture::Entries().size();
    Narration* inset = new Narration;
    EXPECT_LT(textures, D3DSafeTexture::Entries().size());
    Frame();
    inset->Kill();
    Sweep();
    EXPECT_EQ(textures, D3DSafeTexture::Entries().size());
    EXPECT_EQ(nullptr, Narration::DepthSurface());
    // Nothing of the inset is left to stop a reset.
    EXPECT_EQ(L"", gfxtest::Thrown([] { TheDirectX9.ChangeScreenMode(800, 600, true, false); }));
}

}  // namespace
