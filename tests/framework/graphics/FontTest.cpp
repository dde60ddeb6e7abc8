#include "graphics/D3DFont.h"
#include "graphics/DebugTextOverlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "GraphicsTestSupport.h"
#include "graphics/DirectX9.h"

namespace {

TEST(D3DFontDescTest, DefaultsAskForArielInShiftJisAndWhite) {
    const D3DFontDesc desc;
    EXPECT_STREQ(desc.FaceName, L"Ariel");
    EXPECT_EQ(desc.CharSet, 128);
    EXPECT_EQ(desc.Color, 0x00FFFFFFu);
    EXPECT_EQ(desc.Height, 0);
    EXPECT_EQ(desc.Weight, 0);
}

LOGFONTW FontOf(const D3DFont* font) {
    LOGFONTW log = {};
    GetObjectW(font->GetFont(), sizeof(log), &log);
    return log;
}

// The back buffer's DC is free again when GetDC on it succeeds.
bool BackBufferDcIsFree() {
    IDirect3DSurface9* surface = nullptr;
    DirectX9::GetDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
    HDC dc = nullptr;
    const bool free = SUCCEEDED(surface->GetDC(&dc));
    if (free) surface->ReleaseDC(dc);
    surface->Release();
    return free;
}

class FontTest : public ::testing::Test {
protected:
    void TearDown() override { TheDebugTextOverlay.ReleaseFonts(); }
    gfxtest::TestDevice device_{800, 600};
};

TEST_F(FontTest, TextIsDrawnInItsColourAtItsPlaceAndNothingOutsideABlock) {
    D3DFont font;
    D3DFontDesc desc;
    desc.Height = -32;
    desc.Weight = FW_BOLD;
    std::wcscpy(desc.FaceName, L"ＭＳ ゴシック");
    desc.Color = RGB(255, 255, 0);
    font.CreateFont(desc);
    font.Draw(10, 10, L"outside");  // no DC: nothing, no error
    gfxtest::Image image;
    ASSERT_TRUE(gfxtest::DrawFrame([&] {
        font.BeginFont();
        font.SetBackMode(true);
        font.Draw(200, 300, L"■■■■");
        font.EndFont();
        image = gfxtest::ReadBackBuffer();
    }));
    EXPECT_EQ(font.GetDC(), nullptr);
    EXPECT_TRUE(gfxtest::RegionHas(image, {200, 300, 328, 332}, 0xFFFF00, 1500, 40));
    EXPECT_TRUE(gfxtest::RegionIs(image, {0, 0, 800, 290}, 0x000000, 2));
    EXPECT_TRUE(gfxtest::RegionIs(image, {0, 340, 800, 600}, 0x000000, 2));
    font.DeleteFont();
    EXPECT_EQ(font.GetFont(), nullptr);
}

// A failed BeginFont leaves nothing taken: the back buffer's DC goes back
// once its holder ends, and the failed font holds none.
TEST_F(FontTest, AFailedBeginFontTakesNothing) {
    D3DFont holder, second;
    D3DFontDesc desc;
    holder.CreateFont(desc);
    second.CreateFont(desc);
    ASSERT_TRUE(gfxtest::DrawFrame([&] {
        holder.BeginFont();
        std::wstring message;
        try {
            second.BeginFont();  // the surface's DC is already out
        } catch (const wchar_t* thrown) {
            message = thrown;
        }
        EXPECT_EQ(message, L"Failed D3DFont::BeginFont GetDC");
        EXPECT_EQ(second.GetDC(), nullptr);
        second.EndFont();  // nothing held: nothing to give back
        holder.EndFont();
        EXPECT_TRUE(BackBufferDcIsFree());
    }));
    holder.DeleteFont();
    second.DeleteFont();
}

TEST_F(FontTest, OverlayFontsFollowTheScreenSize) {
    const struct {
        int width, height, charHeight, charWidth;
    } cases[] = {{800, 600, 30, 15}, {640, 480, 24, 12}, {1024, 768, 38, 19}};
    for (const auto& c : cases) {
        TheDebugTextOverlay.CreateFonts(c.width, c.height);
        for (const D3DFont* font : {TheDebugTextOverlay.TextFont, TheDebugTextOverlay.ShadowFont}) {
            const LOGFONTW log = FontOf(font);
            EXPECT_EQ(log.lfHeight, -c.charHeight) << c.width;
            EXPECT_EQ(log.lfWidth, c.charWidth) << c.width;
            EXPECT_STREQ(log.lfFaceName, L"ＭＳ ゴシック");
        }
        EXPECT_EQ(TheDebugTextOverlay.TextFont->GetColor(), 0x00FFFFFFu);
        EXPECT_EQ(TheDebugTextOverlay.ShadowFont->GetColor(), 0x00000000u);
        TheDebugTextOverlay.ReleaseFonts();
        EXPECT_EQ(TheDebugTextOverlay.TextFont, nullptr);
    }
    TheDebugTextOverlay.ReleaseFonts();  // safe with none
}

// A written row shows once, white over a black copy one pixel right and
// down, and is gone in the next frame; the DC is given back both times.
TEST_F(FontTest, AnOverlayRowShowsInOneFrameOnly) {
    TheDebugTextOverlay.CreateFonts(800, 600);
    ClearParameters clear;
    clear.Color = 0xFF4080FF;
    TheDirectX9.SetClearParameters(clear);
    std::wcscpy(TheDebugTextOverlay.Rows[2], L"■■■");  // row 2 starts at y = 2 * 15 * 2 = 60
    gfxtest::Image first, second;
    ASSERT_TRUE(gfxtest::DrawFrame([&] {
        TheDebugTextOverlay.Draw();
        EXPECT_TRUE(BackBufferDcIsFree());
        first = gfxtest::ReadBackBuffer();
    }));
    EXPECT_EQ(TheDebugTextOverlay.Rows[2][0], L'\0');
    ASSERT_TRUE(gfxtest::DrawFrame([&] {
        TheDebugTextOverlay.Draw();
        second = gfxtest::ReadBackBuffer();
    }));
    TheDirectX9.SetClearParameters(ClearParameters());
    EXPECT_TRUE(gfxtest::RegionHas(first, {0, 60, 100, 92}, 0xFFFFFF, 400, 30));
    EXPECT_TRUE(gfxtest::RegionHas(first, {0, 60, 101, 93}, 0x000000, 20, 30));  // the shadow's edge
    EXPECT_TRUE(gfxtest::RegionIs(first, {0, 0, 800, 55}, 0x4080FF, 2));
    EXPECT_TRUE(gfxtest::RegionIs(second, {0, 0, 800, 600}, 0x4080FF, 2));
}

// With no row written the frame's back buffer is not touched: its DC, held
// elsewhere meanwhile, is not asked for.
TEST_F(FontTest, AnOverlayWithoutRowsLeavesTheBackBufferAlone) {
    TheDebugTextOverlay.CreateFonts(800, 600);
    D3DFont holder;
    holder.CreateFont(D3DFontDesc());
    ASSERT_TRUE(gfxtest::DrawFrame([&] {
        holder.BeginFont();
        EXPECT_NO_THROW(TheDebugTextOverlay.Draw());
        std::wcscpy(TheDebugTextOverlay.Rows[0], L"x");
        EXPECT_THROW(TheDebugTextOverlay.Draw(), const wchar_t*);  // text needs the DC
        holder.EndFont();
    }));
    TheDebugTextOverlay.Rows[0][0] = L'\0';
}

}  // namespace
