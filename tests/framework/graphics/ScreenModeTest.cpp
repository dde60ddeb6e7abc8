#include "graphics/DirectX9.h"

#include <gtest/gtest.h>

#include <memory>

#include "CountingDevicePlatform.h"
#include "GraphicsTestSupport.h"
#include "graphics/D3DLight.h"
#include "graphics/D3DSafeTexture.h"

namespace {

using gfxtest::Thrown;

struct ListenerCounts {
    int lost = 0;
    int reset = 0;
};

void CountLost(void* context) {
    ++static_cast<ListenerCounts*>(context)->lost;
}

void CountReset(void* context) {
    ++static_cast<ListenerCounts*>(context)->reset;
}

class ScreenModeTest : public ::testing::Test {
protected:
    void SetUp() override { DirectX9::AddResetListener(CountLost, CountReset, &counts_); }
    void TearDown() override { DirectX9::RemoveResetListener(CountLost, CountReset, &counts_); }

    ListenerCounts counts_;
    gfxtest::TestDevice device_{640, 480};
};

// A mode change keeps what was set up before it: textures, lights and cached
// states, read back from the device afterwards. A default-pool texture does
// not stop it, and the window takes the new client size.
TEST_F(ScreenModeTest, AModeChangeKeepsTexturesLightsAndStates) {
    const std::wstring path = gfxtest::ScratchDir() + L"mode.bmp";
    gfxtest::WriteBmp(path, gfxtest::Filled(4, 4, 0x00FFFF));
    D3DSafeTexture file, target;
    TheDirectX9.CreateTexture(path.c_str(), &file);
    TheDirectX9.CreatePlaneTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target);
    TheDirectX9.SafeSetTexture(0, &file);
    TheDirectX9.SafeSetTexture(1, &target);
    TheDirectX9.SafeSetRenderState(D3DRS_FOGENABLE, TRUE);
    TheDirectX9.SafeSetSamplerState(3, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    D3DLight light;
    D3DLIGHT9 description = {};
    description.Type = D3DLIGHT_POINT;
    description.Range = 12.0f;
    light.Create(description);

    TheDirectX9.ChangeScreenMode(800, 600, true, true);

    const D3DPRESENT_PARAMETERS* present = TheDirectX9.GetPresentParameters();
    EXPECT_EQ(present->BackBufferWidth, 800u);
    EXPECT_EQ(present->BackBufferHeight, 600u);
    EXPECT_EQ(present->PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT));
    // The game's window has a menu bar, which the outer size makes room for.
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const DWORD actual = static_cast<DWORD>(GetWindowLongW(device_.Window(), GWL_STYLE));
    EXPECT_EQ(actual & style, style);
    EXPECT_EQ(actual & WS_POPUP, 0u);
    RECT outer = {0, 0, 800, 600};
    AdjustWindowRect(&outer, style, TRUE);
    const int w = outer.right - outer.left;
    const int h = outer.bottom - outer.top;
    RECT window;
    GetWindowRect(device_.Window(), &window);
    EXPECT_EQ(window.right - window.left, w);
    EXPECT_EQ(window.bottom - window.top, h);
    EXPECT_EQ(window.left, GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2);
    EXPECT_EQ(window.top, GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2);

    IDirect3DDevice9* device = DirectX9::GetDevice();
    DWORD value = 0;
    device->GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    device->GetSamplerState(3, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_MIRROR));
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, file.GetTexture());
    if (bound) bound->Release();
    ASSERT_NE(target.GetTexture(), nullptr);  // made again after the reset
    device->GetTexture(1, &bound);
    EXPECT_EQ(bound, target.GetTexture());
    if (bound) bound->Release();
    D3DLIGHT9 onDevice = {};
    ASSERT_EQ(device->GetLight(static_cast<DWORD>(light.GetIndex()), &onDevice), D3D_OK);
    EXPECT_FLOAT_EQ(onDevice.Range, 12.0f);
    EXPECT_EQ(counts_.lost, 1);
    EXPECT_EQ(counts_.reset, 1);

    TheDirectX9.ChangeScreenMode(640, 480, true, false);
    EXPECT_EQ(TheDirectX9.GetPresentParameters()->PresentationInterval,
              static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
    ASSERT_TRUE(gfxtest::DrawFrame([] {}));
    light.Release();
    TheDirectX9.ReleaseTexture(&file);
    TheDirectX9.ReleaseTexture(&target);
}

// A refused mode keeps the old parameters, and every holder told "lost" is
// told "reset" again (here by the fallback into the old mode).
TEST_F(ScreenModeTest, ARefusedModeThrowsAndLeavesNoHolderLost) {
    gfxtest::CountingDevicePlatform layer;
    int resets = 0;
    layer.reset = [&](D3DPRESENT_PARAMETERS*) {
        return ++resets == 1 ? D3DERR_INVALIDCALL : gfxtest::CountingDevicePlatform::kForward;
    };
    EXPECT_EQ(Thrown([] { TheDirectX9.ChangeScreenMode(1024, 768, true, false); }),
              L"Failed DirectX9::ChangeScreenMode Reset");
    EXPECT_EQ(TheDirectX9.GetPresentParameters()->BackBufferWidth, 640u);
    EXPECT_EQ(counts_.lost, counts_.reset);
    EXPECT_EQ(counts_.lost, 1);
    EXPECT_TRUE(gfxtest::DrawFrame([] {}));
}

// The device refuses even the old mode: the next frame resets, and the
// holders hear of the loss only once.
TEST_F(ScreenModeTest, WhenNoModeCanBeResetTheNextFrameRecovers) {
    gfxtest::CountingDevicePlatform layer;
    int resets = 0;
    layer.reset = [&](D3DPRESENT_PARAMETERS*) {
        return ++resets <= 2 ? D3DERR_INVALIDCALL : gfxtest::CountingDevicePlatform::kForward;
    };
    layer.testCooperativeLevel = [&] {
        return resets < 3 ? D3DERR_DEVICENOTRESET : gfxtest::CountingDevicePlatform::kForward;
    };
    EXPECT_THROW(TheDirectX9.ChangeScreenMode(1024, 768, true, false), const wchar_t*);
    EXPECT_EQ(counts_.lost, 1);
    EXPECT_EQ(counts_.reset, 0);
    EXPECT_FALSE(TheDirectX9.BeginRender());  // resets and restores
    EXPECT_EQ(counts_.lost, 1);
    EXPECT_EQ(counts_.reset, 1);
    EXPECT_TRUE(gfxtest::DrawFrame([] {}));
}

// What a holder of a default-pool plane texture sees in its own listener.
struct PlaneHolder {
    D3DSafeTexture plane;
    int resets = 0;
    int resetsWithTexture = 0;
};

void HolderLost(void*) {}

void HolderReset(void* context) {
    auto* holder = static_cast<PlaneHolder*>(context);
    ++holder->resets;
    if (holder->plane.GetTexture() != nullptr) ++holder->resetsWithTexture;
}

class DeviceResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheDirectX9.CreatePlaneTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                       &holder_.plane);
        TheDirectX9.SafeSetTexture(1, &holder_.plane);
        DirectX9::AddResetListener(HolderLost, HolderReset, &holder_);
    }
    void TearDown() override {
        DirectX9::RemoveResetListener(HolderLost, HolderReset, &holder_);
        TheDirectX9.ReleaseTexture(&holder_.plane);
    }
    static DWORD OnDevice(D3DRENDERSTATETYPE state) {
        DWORD value = 0;
        DirectX9::GetDevice()->GetRenderState(state, &value);
        return value;
    }
    static IDirect3DBaseTexture9* BoundOnDevice(DWORD stage) {
        IDirect3DBaseTexture9* bound = nullptr;
        DirectX9::GetDevice()->GetTexture(stage, &bound);
        if (bound != nullptr) bound->Release();
        return bound;
    }

    gfxtest::TestDevice device_{320, 240};
    PlaneHolder holder_;
};

// A holder's listener runs once its plane texture has been made again, so
// that it can take the texture's surface there.
TEST_F(DeviceResetTest, AHolderFindsItsPlaneTextureMadeAgain) {
    TheDirectX9.ChangeScreenMode(400, 300, true, false);
    EXPECT_EQ(holder_.resets, 1);
    EXPECT_EQ(holder_.resetsWithTexture, 1);
    EXPECT_EQ(BoundOnDevice(1), holder_.plane.GetTexture());
}

// A plane texture that the device refuses after the reset stops nothing that
// the cache holds, and leaves the device lost: every later frame restores
// again, without another Reset, until it succeeds.
TEST_F(DeviceResetTest, ARefusedPlaneTextureIsMadeAgainByALaterFrame) {
    TheDirectX9.SafeSetRenderState(D3DRS_FOGENABLE, TRUE);
    D3DLight light;
    D3DLIGHT9 description = {};
    description.Type = D3DLIGHT_POINT;
    description.Range = 7.0f;
    light.Create(description);
    gfxtest::CountingDevicePlatform layer;
    bool reset = false;
    layer.testCooperativeLevel = [&] {
        return reset ? gfxtest::CountingDevicePlatform::kForward : D3DERR_DEVICENOTRESET;
    };
    layer.reset = [&](D3DPRESENT_PARAMETERS*) {
        reset = true;
        return gfxtest::CountingDevicePlatform::kForward;
    };
    const uint32_t width = holder_.plane.Entry->Width;
    holder_.plane.Entry->Width = 0;  // what the device refuses

    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Thrown([] { TheDirectX9.BeginRender(); }), L"FAILED D3DSafeTexture::CreateTexture CreateTexture");
        EXPECT_EQ(OnDevice(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
        EXPECT_EQ(OnDevice(D3DRS_AMBIENT), 0x44444444u);
        EXPECT_EQ(holder_.resets, 0);
    }
    EXPECT_EQ(layer.Count("reset"), 1);

    holder_.plane.Entry->Width = width;
    EXPECT_FALSE(TheDirectX9.BeginRender());  // the frame that restores draws nothing
    EXPECT_EQ(holder_.resetsWithTexture, 1);
    EXPECT_NE(holder_.plane.GetTexture(), nullptr);
    EXPECT_EQ(BoundOnDevice(1), holder_.plane.GetTexture());
    D3DLIGHT9 onDevice = {};
    ASSERT_EQ(DirectX9::GetDevice()->GetLight(static_cast<DWORD>(light.GetIndex()), &onDevice), D3D_OK);
    EXPECT_FLOAT_EQ(onDevice.Range, 7.0f);
    TheDirectX9.EndRender();
    EXPECT_TRUE(gfxtest::DrawFrame([] {}));
    EXPECT_EQ(layer.Count("reset"), 1);
    light.Release();
}

// A mode change whose restore stops half-way still shapes the window for the
// new mode before it reports the failure.
TEST_F(DeviceResetTest, AModeChangeWithARefusedPlaneTextureStillShapesTheWindow) {
    const uint32_t width = holder_.plane.Entry->Width;
    holder_.plane.Entry->Width = 0;
    EXPECT_EQ(Thrown([] { TheDirectX9.ChangeScreenMode(400, 300, true, false); }),
              L"FAILED D3DSafeTexture::CreateTexture CreateTexture");
    // The outer size makes room for the game window's menu bar.
    RECT outer = {0, 0, 400, 300};
    AdjustWindowRect(&outer, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, TRUE);
    RECT window;
    GetWindowRect(device_.Window(), &window);
    EXPECT_EQ(window.right - window.left, outer.right - outer.left);
    EXPECT_EQ(window.bottom - window.top, outer.bottom - outer.top);
    holder_.plane.Entry->Width = width;
    EXPECT_FALSE(TheDirectX9.BeginRender());
    EXPECT_EQ(holder_.resetsWithTexture, 1);
    EXPECT_TRUE(gfxtest::DrawFrame([] {}));
}

}  // namespace
