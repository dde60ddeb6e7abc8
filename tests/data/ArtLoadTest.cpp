// The generated 2D data as the platform reads it: D3DX parses every texture
// with the size and format the widgets' hit masks expect and the rows in the
// painted order, and the cursor files load with their hot spots.
#include <gtest/gtest.h>

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <string>

namespace {

// The test runs in the game's run directory and opens the files as the game
// does, relative to it.
std::wstring GraphicsPath(const wchar_t* name) {
    return std::wstring(L".\\data\\graphics\\") + name;
}

struct TextureCase {
    const wchar_t* name;
    UINT width, height;
    D3DXIMAGE_FILEFORMAT fileFormat;
    bool hasAlpha;
};

constexpr TextureCase kTextures[] = {
    {L"gui.tga", 512, 512, D3DXIFF_TGA, true},
    {L"window.tga", 512, 512, D3DXIFF_TGA, true},
    {L"font.tga", 512, 512, D3DXIFF_TGA, true},
    {L"stage_common.tga", 512, 512, D3DXIFF_TGA, true},
    {L"fukidasi.tga", 512, 256, D3DXIFF_TGA, true},
    {L"finish.tga", 1024, 1024, D3DXIFF_TGA, true},
    {L"logo.tga", 1024, 512, D3DXIFF_TGA, true},
    {L"tesk.tga", 512, 128, D3DXIFF_TGA, true},
    {L"wallpaper.bmp", 1024, 1024, D3DXIFF_BMP, false},
};

TEST(ArtLoad, EveryTextureParsesWithItsSizeAndFormat) {
    for (const TextureCase& t : kTextures) {
        SCOPED_TRACE(testing::Message() << "texture " << std::string(t.name, t.name + wcslen(t.name)));
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileW(GraphicsPath(t.name).c_str(), &info), D3D_OK);
        EXPECT_EQ(info.Width, t.width);
        EXPECT_EQ(info.Height, t.height);
        EXPECT_EQ(info.ImageFileFormat, t.fileFormat);
        if (t.hasAlpha) {
            EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
        }
    }
}

// A texel's alpha as the device sees it after loading (level 0, 32 bits per
// texel with alpha in the fourth byte, the layout the hit masks read).
class TexelReader : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = CreateWindowExW(0, L"STATIC", L"art", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        if (!window_ || !d3d_) return;
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        pp.hDeviceWindow = window_;
        if (FAILED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_))) {
            device_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (device_) device_->Release();
        if (d3d_) d3d_->Release();
        if (window_) DestroyWindow(window_);
        device_ = nullptr;
        d3d_ = nullptr;
        window_ = nullptr;
    }

    // Alpha at (x, y), read exactly as the texture loader stores the file.
    static int Alpha(const wchar_t* name, UINT x, UINT y) {
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(D3DXCreateTextureFromFileExW(device_, GraphicsPath(name).c_str(), D3DX_DEFAULT_NONPOW2,
                                                D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8,
                                                D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                                                nullptr, nullptr, &texture))) {
            return -1;
        }
        int alpha = -1;
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
            const BYTE* row = static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch;
            alpha = row[x * 4 + 3];
            texture->UnlockRect(0);
        }
        texture->Release();
        return alpha;
    }

    static HWND window_;
    static IDirect3D9* d3d_;
    static IDirect3DDevice9* device_;
};

HWND TexelReader::window_ = nullptr;
IDirect3D9* TexelReader::d3d_ = nullptr;
IDirect3DDevice9* TexelReader::device_ = nullptr;

struct TexelCase {
    const wchar_t* name;
    UINT x, y;
    bool opaque;
};

// Texels on either side of an edge the game relies on, so that a picture
// stored upside down or shifted is caught: the title buttons' top row, the
// two result banners at the top of finish.tga with the rest clear, the
// window's grabbable band and clear corner, the clear area round the logo.
constexpr TexelCase kTexels[] = {
    {L"gui.tga", 128, 32, true},        {L"gui.tga", 0, 0, false},
    {L"gui.tga", 384, 288, false},      {L"gui.tga", 128, 288, true},
    {L"finish.tga", 512, 96, true},     {L"finish.tga", 512, 288, true},
    {L"finish.tga", 512, 900, false},   {L"window.tga", 192, 40, true},
    {L"window.tga", 0, 0, false},       {L"window.tga", 448, 448, false},
    {L"logo.tga", 2, 2, false},         {L"logo.tga", 2, 509, false},
    {L"fukidasi.tga", 256, 80, true},   {L"fukidasi.tga", 500, 250, false},
};

TEST_F(TexelReader, PicturesLieWhereTheGameCutsThem) {
    ASSERT_NE(device_, nullptr) << "no Direct3D device";
    for (const TexelCase& t : kTexels) {
        SCOPED_TRACE(testing::Message() << std::string(t.name, t.name + wcslen(t.name)) << " at " << t.x
                                        << "," << t.y);
        int alpha = Alpha(t.name, t.x, t.y);
        ASSERT_GE(alpha, 0);
        if (t.opaque) {
            EXPECT_GT(alpha, 0);
        } else {
            EXPECT_EQ(alpha, 0);
        }
    }
}

TEST(ArtLoad, CursorsLoadWithTheirHotSpotNearTheTopLeft) {
    for (const wchar_t* name : {L"porvo_icon.cur", L"porvo_rot_icon.cur"}) {
        HCURSOR cursor = static_cast<HCURSOR>(
            LoadImageW(nullptr, GraphicsPath(name).c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
        ASSERT_NE(cursor, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        // The tip points to the upper left, where the arrow's point would be.
        EXPECT_LE(info.xHotspot, 8u);
        EXPECT_LE(info.yHotspot, 3u);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyCursor(cursor);
    }
}

}  // namespace
