/*
 * Tests the cache that sits between callers and the Direct3D 9 device, using a counting layer to
 * see which calls get through. A set that repeats the cached value should stop at the cache, an
 * unusable id should throw, and a device reset should write the cached values back. Counts prove
 * that a call was made or saved, while reads straight from the device prove which value arrived.
 * Tests that count from a later point clear the counters first, so that their own setup is not
 * included.
 */
#include "graphics/DirectX9.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include <d3dx9.h>
#include <string>

#include "CountingDevicePlatform.h"
#include "GraphicsTestSupport.h"
#include "graphics/D3DSafeTexture.h"

namespace {

using gfxtest::Thrown;

using gfxtest::CountingDevicePlatform;

// Every test gets a new device and a new layer, so it can rely on default states and on counters
// at zero.
class StateCacheTest : public ::testing::Test {
protected:
    // The layer is created after the device, so the calls that bring the device up are not in its
    // counts.
    void SetUp() override {
        device_ = std::make_unique<gfxtest::TestDevice>(320, 240);
        layer_ = std::make_unique<CountingDevicePlatform>();
    }
    // Reverse order of SetUp: the layer forwards to the device's platform calls, so it goes first.
    void TearDown() override {
        layer_.reset();
        device_.reset();
    }

    // Forces the lost/reset/restore sequence of a frame.
    void ResetThroughAFrame() {
        // The hook makes BeginRender see a device that is ready for a reset; it resets, restores
        // and returns false because that frame is not drawn. The hook must be cleared afterwards,
        // or each later frame would reset again.
        layer_->testCooperativeLevel = [] { return D3DERR_DEVICENOTRESET; };
        EXPECT_FALSE(TheDirectX9.BeginRender());
        layer_->testCooperativeLevel = nullptr;
    }

    // Loading the returned path twice gives two handles on one shared texture, which several tests
    // depend on. Each of them uses a file name of its own.
    std::wstring TexturePath(const wchar_t* name, uint32_t color) {
        const std::wstring path = gfxtest::ScratchDir() + name;
        gfxtest::WriteBmp(path, gfxtest::Filled(8, 8, color));
        return path;
    }

    // GetTexture adds a reference, which is dropped at once so that the check does not keep the
    // texture alive. The result is therefore good for comparing addresses only; null means that
    // nothing is bound.
    IDirect3DBaseTexture9* BoundOnDevice(DWORD stage) {
        IDirect3DBaseTexture9* texture = nullptr;
        DirectX9::GetDevice()->GetTexture(stage, &texture);
        if (texture != nullptr) texture->Release();
        return texture;
    }

    std::unique_ptr<gfxtest::TestDevice> device_;
    std::unique_ptr<CountingDevicePlatform> layer_;
};

TEST_F(StateCacheTest, OnlyChangesReachTheDevice) {
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);  // the default already
    EXPECT_EQ(layer_->Count("setRenderState"), 0);
    // Both calls are real changes and count, although the second one returns to the starting
    // value: the comparison is with the last value set, not with the default.
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    EXPECT_EQ(layer_->Count("setRenderState"), 2);
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    EXPECT_EQ(layer_->Count("setRenderState"), 2);

    // Stage 7 and sampler 15 are the last usable ones, so these pairs also cover the far end of
    // the tables. The repeat in each pair must not be counted.
    TheDirectX9.SafeSetTextureStageState(7, D3DTSS_CONSTANT, 0x12345678);
    TheDirectX9.SafeSetTextureStageState(7, D3DTSS_CONSTANT, 0x12345678);
    TheDirectX9.SafeSetSamplerState(15, D3DSAMP_DMAPOFFSET, 3);
    TheDirectX9.SafeSetSamplerState(15, D3DSAMP_DMAPOFFSET, 3);
    EXPECT_EQ(layer_->Count("setTextureStageState"), 1);
    EXPECT_EQ(layer_->Count("setSamplerState"), 1);

    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1.0f, 2.0f, 3.0f);
    TheDirectX9.SafeSetTransform(D3DTS_WORLD, &world);
    TheDirectX9.SafeSetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(layer_->Count("setTransform"), 1);

    D3DMATERIAL9 material = *TheDirectX9.GetCurrentMaterial();
    TheDirectX9.SafeSetMaterial(&material);
    EXPECT_EQ(layer_->Count("setMaterial"), 0);
    material.Power = 2.0f;  // a material differing only in Power is new
    TheDirectX9.SafeSetMaterial(&material);
    EXPECT_EQ(layer_->Count("setMaterial"), 1);
}

TEST_F(StateCacheTest, WorldIsTheDevicesIdentityUntilSet) {
    // memcmp asks for identical bytes, so even a negative zero in place of 0.0f would fail here.
    const D3DMATRIX* world = TheDirectX9.SafeGetTransform(D3DTS_WORLD);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(std::memcmp(world, &identity, sizeof(D3DMATRIX)), 0);
}

// Unlisted and out-of-range ids, stages and samplers are refused before any
// table is read and without a device call.
TEST_F(StateCacheTest, UnusableIdsThrowWithoutCallingTheDevice) {
    // Most rows sit just past a limit: stages run from 0 to 7, samplers from 0 to 15 and world
    // matrices from 0 to 3. Render state 10 is a small number that is not listed, so a range check
    // alone would let it through. Transform 260 and world matrix 4 are the same id (256 + 4),
    // tried once through the getter and once through the setter; both report the setter's message.
    const struct {
        const char* what;
        std::function<void()> call;
        const wchar_t* message;
    } cases[] = {
        {"unlisted render state", [] { TheDirectX9.SafeSetRenderState(static_cast<D3DRENDERSTATETYPE>(10), 1); },
         L"Failed DirectX9::SafeSetRenderState not UsableRenderState"},
        {"render state past the table",
         [] { TheDirectX9.SafeSetRenderState(static_cast<D3DRENDERSTATETYPE>(100000), 1); },
         L"Failed DirectX9::SafeSetRenderState not UsableRenderState"},
        {"stage 8", [] { TheDirectX9.SafeSetTextureStageState(8, D3DTSS_COLOROP, 1); },
         L"Failed DirectX9::SafeSetTextureStageState not UsableTextureStageState"},
        {"stage state past the table",
         [] { TheDirectX9.SafeSetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(4096), 1); },
         L"Failed DirectX9::SafeSetTextureStageState not UsableTextureStageState"},
        {"sampler 16", [] { TheDirectX9.SafeSetSamplerState(16, D3DSAMP_MINFILTER, 1); },
         L"Failed DirectX9::SafeSetSamplerState not UsableSamplerState"},
        {"unlisted sampler state", [] { TheDirectX9.SafeSetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(0), 1); },
         L"Failed DirectX9::SafeSetSamplerState not UsableSamplerState"},
        {"transform 260", [] { TheDirectX9.SafeGetTransform(static_cast<D3DTRANSFORMSTATETYPE>(260)); },
         L"Failed DirectX9::SafeSetTransform not UsableTransformState"},
        {"world matrix 4",
         [] {
             D3DMATRIX m = {};
             TheDirectX9.SafeSetTransform(D3DTS_WORLDMATRIX(4), &m);
         },
         L"Failed DirectX9::SafeSetTransform not UsableTransformState"},
        {"texture stage 8",
         [] {
             // Even an empty handle, which would only unbind, has to pass the stage check.
             D3DSafeTexture empty;
             TheDirectX9.SafeSetTexture(8, &empty);
         },
         L"Failed DirectX9::SafeSetTexture not UsableTextureStage"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Thrown(c.call), c.message) << c.what;
    }
    // The counters are read after all the rows have run, so a single device call from any of them
    // would show.
    for (const char* name : {"setRenderState", "setTextureStageState", "setSamplerState", "setTransform", "setTexture"}) {
        EXPECT_EQ(layer_->Count(name), 0) << name;
    }
}

TEST_F(StateCacheTest, ARefusedMaterialIsNotTakenAsSet) {
    D3DMATERIAL9 material = *TheDirectX9.GetCurrentMaterial();
    material.Diffuse.r = 0.25f;
    // If the cache stored the material before asking the device, the retry below would look like a
    // repeat and be dropped. The count would then stay at 1; the expected 2 is the refused call
    // plus the successful one.
    layer_->setMaterial = [](const D3DMATERIAL9*) { return D3DERR_INVALIDCALL; };
    EXPECT_EQ(Thrown([&] { TheDirectX9.SafeSetMaterial(&material); }), L"Failed DirectX9::SafeSetMaterial SetMaterial");
    EXPECT_EQ(TheDirectX9.GetCurrentMaterial()->Diffuse.r, 1.0f);
    layer_->setMaterial = nullptr;
    TheDirectX9.SafeSetMaterial(&material);
    EXPECT_EQ(layer_->Count("setMaterial"), 2);
    D3DMATERIAL9 onDevice = {};
    DirectX9::GetDevice()->GetMaterial(&onDevice);
    EXPECT_EQ(onDevice.Diffuse.r, 0.25f);
}

// Every listed id is re-applied after a reset, the last of each list and
// values nobody set included.
TEST_F(StateCacheTest, AResetRestoresEveryListedState) {
    TheDirectX9.SafeSetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_SUBTRACT);
    TheDirectX9.SafeSetTextureStageState(3, D3DTSS_CONSTANT, 0xFF00FF00);
    TheDirectX9.SafeSetSamplerState(15, D3DSAMP_DMAPOFFSET, 7);
    D3DXMATRIX world3;
    D3DXMatrixScaling(&world3, 2.0f, 3.0f, 4.0f);
    TheDirectX9.SafeSetTransform(D3DTS_WORLDMATRIX(3), &world3);
    D3DMATERIAL9 material = *TheDirectX9.GetCurrentMaterial();
    material.Emissive = {0.5f, 0.25f, 0.125f, 1.0f};
    TheDirectX9.SafeSetMaterial(&material);
    // From here on, only the calls made by the reset and its restore are counted.
    layer_->ResetCounts();

    ResetThroughAFrame();
    EXPECT_EQ(layer_->Count("reset"), 1);
    // These totals are the lengths of the cache's lists: 18 states on each of 8 stages make 144
    // calls, and 13 on each of 16 samplers make 208. Adding a state to a list changes its total
    // here. Textures count 8, one call per stage, although this test binds none.
    EXPECT_EQ(layer_->Count("setRenderState"), 103);
    EXPECT_EQ(layer_->Count("setTextureStageState"), 8 * 18);
    EXPECT_EQ(layer_->Count("setSamplerState"), 16 * 13);
    EXPECT_EQ(layer_->Count("setTransform"), 14);
    EXPECT_EQ(layer_->Count("setMaterial"), 1);
    EXPECT_EQ(layer_->Count("setTexture"), 8);

    IDirect3DDevice9* device = DirectX9::GetDevice();
    DWORD value = 0;
    device->GetRenderState(D3DRS_BLENDOPALPHA, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLENDOP_SUBTRACT));
    // This test never sets the ambient colour, so the value shows that the cache's own starting
    // values are written back too.
    device->GetRenderState(D3DRS_AMBIENT, &value);
    EXPECT_EQ(value, 0x44444444u);
    device->GetTextureStageState(3, D3DTSS_CONSTANT, &value);
    EXPECT_EQ(value, 0xFF00FF00u);
    device->GetSamplerState(15, D3DSAMP_DMAPOFFSET, &value);
    EXPECT_EQ(value, 7u);
    D3DMATRIX onDevice;
    device->GetTransform(D3DTS_WORLDMATRIX(3), &onDevice);
    EXPECT_EQ(std::memcmp(&onDevice, &world3, sizeof(D3DMATRIX)), 0);
    D3DMATERIAL9 materialOnDevice;
    device->GetMaterial(&materialOnDevice);
    EXPECT_EQ(materialOnDevice.Emissive.g, 0.25f);
}

TEST_F(StateCacheTest, TexturesBindOncePerSharedEntryAndEmptyHandlesAlwaysUnbind) {
    const std::wstring path = TexturePath(L"cache-red.bmp", 0xFF0000);
    D3DSafeTexture first, second, empty;
    TheDirectX9.CreateTexture(path.c_str(), &first);
    TheDirectX9.CreateTexture(path.c_str(), &second);
    TheDirectX9.SafeSetTexture(0, &first);
    TheDirectX9.SafeSetTexture(0, &second);  // the same file: the same texture
    EXPECT_EQ(layer_->Count("setTexture"), 1);
    // The handle must carry its stage even though the bind itself was skipped as a repeat.
    EXPECT_EQ(second.Stage, 0);
    TheDirectX9.SafeSetTexture(0, &empty);
    TheDirectX9.SafeSetTexture(0, &empty);
    // One bind for the shared texture plus two unbinds: an empty handle goes to the device each
    // time, even when the stage is already empty.
    EXPECT_EQ(layer_->Count("setTexture"), 3);
    EXPECT_EQ(BoundOnDevice(0), nullptr);
    TheDirectX9.ReleaseTexture(&first);
    TheDirectX9.ReleaseTexture(&second);
}

TEST_F(StateCacheTest, ReleasingABoundTextureMakesTheNextBindCallTheDevice) {
    const std::wstring path = TexturePath(L"cache-blue.bmp", 0x0000FF);
    // The second handle keeps the shared texture alive after the first release. Binding it would
    // look unchanged if the release had left the old entry in the stage's slot, and the device
    // would then be left without a texture.
    D3DSafeTexture kept, released;
    TheDirectX9.CreateTexture(path.c_str(), &kept);
    TheDirectX9.CreateTexture(path.c_str(), &released);
    TheDirectX9.SafeSetTexture(0, &released);
    TheDirectX9.ReleaseTexture(&released);
    layer_->ResetCounts();
    TheDirectX9.SafeSetTexture(0, &kept);
    EXPECT_EQ(layer_->Count("setTexture"), 1);
    TheDirectX9.ReleaseTexture(&kept);
}

// One texture on two stages: its release may leave neither slot behind,
// neither in the cache nor on the device.
TEST_F(StateCacheTest, ATextureBoundToTwoStagesLeavesNoSlotWhenReleased) {
    const std::wstring path = TexturePath(L"cache-two.bmp", 0x00FF00);
    D3DSafeTexture texture;
    TheDirectX9.CreateTexture(path.c_str(), &texture);
    // The address is saved now because the release sets the handle's Entry to null. Afterwards it
    // is only compared, never followed.
    const D3DSafeTextureEntry* entry = texture.Entry;
    TheDirectX9.SafeSetTexture(0, &texture);
    TheDirectX9.SafeSetTexture(1, &texture);
    TheDirectX9.ReleaseTexture(&texture);
    EXPECT_EQ(texture.Entry, nullptr);
    // A handle holds a single Stage number, so clearing just that stage would miss the other slot.
    // Both are checked, in the cache and on the device.
    for (uint32_t stage : {0u, 1u}) {
        EXPECT_NE(DirectX9::GetStageTextureEntry(stage), entry) << "stage " << stage;
        EXPECT_EQ(DirectX9::GetStageTextureEntry(stage), nullptr) << "stage " << stage;
        EXPECT_EQ(BoundOnDevice(stage), nullptr) << "stage " << stage;
    }
    // A new texture may reuse the freed memory: it must still be bound.
    D3DSafeTexture next;
    TheDirectX9.CreateTexture(path.c_str(), &next);
    layer_->ResetCounts();
    TheDirectX9.SafeSetTexture(1, &next);
    EXPECT_EQ(layer_->Count("setTexture"), 1);
    TheDirectX9.ReleaseTexture(&next);
}

TEST_F(StateCacheTest, BoundTexturesAreBoundAgainAfterAReset) {
    const std::wstring path = TexturePath(L"cache-reset.bmp", 0xFFFF00);
    D3DSafeTexture texture;
    TheDirectX9.CreateTexture(path.c_str(), &texture);
    TheDirectX9.SafeSetTexture(2, &texture);
    ResetThroughAFrame();
    // The handle is asked for its texture after the reset, so the comparison uses whatever it
    // holds by then. Stage 0 must stay empty, which shows that the texture returned to its own
    // stage.
    EXPECT_EQ(BoundOnDevice(2), texture.GetTexture());
    EXPECT_EQ(BoundOnDevice(0), nullptr);
    TheDirectX9.ReleaseTexture(&texture);
}

}  // namespace
