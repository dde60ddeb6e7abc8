/*
 * Follows screen-space vertices from a virtual 640 x 480 screen to the pixels of the back buffer.
 * The vertex count of a primitive type comes first, because it limits how much of the caller's
 * array DrawScreenPrimitiveUP rewrites. The scale cases then read that rewritten array, and the
 * last test reads colours back from a drawn frame. Each drawing test creates its TestDevice first,
 * since the draws go through the device that DirectX9::GetDevice returns.
 */
#include "graphics/ScreenVertex.h"

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "graphics/D3DSafeTexture.h"

namespace {

TEST(ScreenVertexCountTest, FollowsThePrimitiveType) {
    const struct {
        D3DPRIMITIVETYPE type;
        uint32_t count;
        uint32_t vertices;
    } cases[] = {
        {D3DPT_POINTLIST, 5, 5},     {D3DPT_LINELIST, 3, 6},      {D3DPT_LINESTRIP, 3, 4},
        {D3DPT_TRIANGLELIST, 2, 6},  {D3DPT_TRIANGLESTRIP, 2, 4}, {D3DPT_TRIANGLEFAN, 4, 6},
        {static_cast<D3DPRIMITIVETYPE>(0), 2, 0}, {static_cast<D3DPRIMITIVETYPE>(99), 2, 0},
    };
    // Lists multiply and strips or fans share: 3 lines take 3 * 2 = 6 vertices as a list but 3 + 1
    // = 4 as a strip. The values 0 and 99 name no primitive type and must give 0, so that no
    // vertex is touched for them.
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenVertexCount(c.type, c.count), c.vertices) << "type " << c.type;
    }
}

// A quad in the order top-left, top-right, bottom-left, bottom-right.
void Quad(ScreenVertexTex (&v)[4], float left, float top, float right, float bottom, D3DCOLOR color = 0xFFFFFFFF) {
    const float xs[] = {left, right, left, right};
    const float ys[] = {top, top, bottom, bottom};
    // Odd indices are the right edge (u = 1) and indices 2 and 3 the bottom edge (v = 1), so
    // vertex 1 gets (1, 0). This order lets a strip of two triangles cover the quad.
    for (int i = 0; i < 4; ++i) {
        v[i] = {xs[i], ys[i], 0.0f, 1.0f, color, i % 2 == 0 ? 0.0f : 1.0f, i < 2 ? 0.0f : 1.0f};
    }
}

struct ScaleCase {
    int width, height;
    float x, y;  // where virtual (640, 480) lands
};

class ScreenScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// Both axes take the width's factor; the vertices are scaled in place, only
// as many as the primitives use.
TEST_P(ScreenScaleTest, VirtualCornerLandsByTheWidthFactor) {
    const ScaleCase& c = GetParam();
    gfxtest::TestDevice device(c.width, c.height);
    ScreenVertexTex v[6];
    Quad(*reinterpret_cast<ScreenVertexTex(*)[4]>(v), 0.0f, 0.0f, 640.0f, 480.0f);
    // Two spare vertices at (640, 480) lie behind the strip and show whether scaling runs too far.
    // At 640 x 480 the factor is 1, so only the larger modes can reveal it.
    v[4] = v[5] = v[3];
    IDirect3DDevice9* d = DirectX9::GetDevice();
    d->SetFVF(ScreenVertexTex::FVF);
    ASSERT_TRUE(gfxtest::DrawFrame([&] { DrawScreenPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertexTex)); }));
    EXPECT_FLOAT_EQ(v[3].x, c.x);
    EXPECT_FLOAT_EQ(v[3].y, c.y);
    EXPECT_FLOAT_EQ(v[4].x, 640.0f);  // past the strip's 4 vertices: untouched
    ScreenVertexTex unknown[1] = {v[4]};
    DrawScreenPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(99), 1, unknown, sizeof(ScreenVertexTex));
    EXPECT_FLOAT_EQ(unknown[0].x, 640.0f);
}

// Only 1280 x 720 tells the two axes apart: 1280 / 640 = 2 puts y at 480 * 2 = 960, below the
// visible 720 lines, where a height factor would give 720.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenScaleTest,
                         ::testing::Values(ScaleCase{640, 480, 640.0f, 480.0f}, ScaleCase{800, 600, 800.0f, 600.0f},
                                           ScaleCase{1024, 768, 1024.0f, 768.0f},
                                           ScaleCase{1280, 720, 1280.0f, 960.0f}));

// A textured quad and a coloured one are seen where the virtual screen puts
// them on an 800 x 600 back buffer.
TEST(ScreenQuadDrawTest, QuadsAppearAtTheirScaledPlace) {
    gfxtest::TestDevice device(800, 600);
    const std::wstring path = gfxtest::ScratchDir() + L"quad-red.bmp";
    gfxtest::WriteBmp(path, gfxtest::Filled(16, 16, 0xE02010));
    D3DSafeTexture texture;
    TheDirectX9.CreateTexture(path.c_str(), &texture);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, FALSE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    gfxtest::Image image;
    ASSERT_TRUE(gfxtest::DrawFrame([&] {
        IDirect3DDevice9* d = DirectX9::GetDevice();
        ScreenVertexTex textured[4];
        Quad(textured, 80.0f, 80.0f, 240.0f, 160.0f);  // 100..300 x 100..200 on the back buffer
        d->SetFVF(ScreenVertexTex::FVF);
        TheDirectX9.SafeSetTexture(0, &texture);
        DrawScreenPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, textured, sizeof(ScreenVertexTex));
        ScreenVertexColor colored[4];
        const float xs[] = {400.0f, 480.0f, 400.0f, 480.0f};
        const float ys[] = {320.0f, 320.0f, 400.0f, 400.0f};
        for (int i = 0; i < 4; ++i) colored[i] = {xs[i], ys[i], 0.0f, 1.0f, 0xFF10E020};
        D3DSafeTexture none;
        TheDirectX9.SafeSetTexture(0, &none);
        // With no texture bound, the stage passes on its second argument, by default the vertex
        // colour. The old operation is put back after the draw because the state outlives it.
        TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        d->SetFVF(ScreenVertexColor::FVF);
        DrawScreenPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, colored, sizeof(ScreenVertexColor));
        TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        image = gfxtest::ReadBackBuffer();
    }));
    // The regions stay 4 pixels inside the quads' edges. The coloured quad's 400..480 x 320..400
    // becomes 500..600 x 400..500 at factor 1.25. Unscaled quads would reach into the two regions
    // expected to be black.
    EXPECT_TRUE(gfxtest::RegionIs(image, {104, 104, 296, 196}, 0xE02010, 12));
    EXPECT_TRUE(gfxtest::RegionIs(image, {504, 404, 596, 496}, 0x10E020, 12));
    EXPECT_TRUE(gfxtest::RegionIs(image, {0, 0, 96, 96}, 0x000000, 2));
    EXPECT_TRUE(gfxtest::RegionIs(image, {304, 210, 496, 396}, 0x000000, 2));
    TheDirectX9.ReleaseTexture(&texture);
}

}  // namespace
