/*
 * Checks that a light's index and on/off state agree between the light object and the device
 * through creation, switching, a device reset and deletion. A light starts without an index;
 * Create takes the smallest one that no other light holds, and Release gives it back for the next
 * Create. The tests therefore ask both sides: GetIndex on the object, GetLight and GetLightEnable
 * on the device.
 */
#include "graphics/D3DLight.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CountingDevicePlatform.h"
#include "GraphicsTestSupport.h"
#include "graphics/DirectX9.h"

namespace {

using gfxtest::Thrown;

// The same x goes into the red of Diffuse and into Direction.x, so either field read back from the
// device tells which light was set there.
D3DLIGHT9 Directional(float x) {
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {x, 0.5f, 0.25f, 1.0f};
    light.Direction = {x, -1.0f, 1.0f};
    return light;
}

class D3DLightTest : public ::testing::Test {
protected:
    std::unique_ptr<D3DLight> Make() {
        return std::make_unique<D3DLight>();
    }
    // Built anew for each test. The lights are locals of the test bodies, so they are deleted
    // while this device still exists.
    gfxtest::TestDevice device_{320, 240};
};

TEST_F(D3DLightTest, CreateTakesTheSmallestFreeIndex) {
    std::vector<std::unique_ptr<D3DLight>> lights;
    for (int i = 0; i < 4; ++i) {
        lights.push_back(Make());
        lights.back()->Create(Directional(0.1f * i));
        EXPECT_EQ(lights.back()->GetIndex(), i);
    }
    // With 3 still held, the number of held lights (3) or the highest index plus one (4) would be
    // the wrong answer; only a search from 0 finds 2.
    lights[2]->Release();  // 0, 1 and 3 remain
    auto next = Make();
    next->Create(Directional(0.9f));
    EXPECT_EQ(next->GetIndex(), 2);
    lights[0]->Release();
    auto again = Make();
    again->Create(Directional(0.8f));
    EXPECT_EQ(again->GetIndex(), 0);
    // Nothing here calls On(): Create itself switches the light on, also at an index used before.
    BOOL enabled = FALSE;
    DirectX9::GetDevice()->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Thrown([&] { again->Create(Directional(0.7f)); }), L"Failed D3DLight::Create D3DLight must be Released!!");
}

// Switching a light never created makes no device call: the device would
// take LightEnable on any index and make a default light there.
TEST_F(D3DLightTest, OffAndOnBeforeCreate) {
    auto light = Make();
    light->Off();  // nothing to switch off, no error
    EXPECT_EQ(Thrown([&] { light->On(); }), L"Failed D3DLight::Create D3DLight is not created!!");
    EXPECT_FALSE(light->IsEnabled());
    D3DLIGHT9 onDevice = {};
    EXPECT_NE(DirectX9::GetDevice()->GetLight(static_cast<DWORD>(D3DLight::NOT_CREATED), &onDevice), D3D_OK);
    light.reset();  // nor does deleting it
    EXPECT_NE(DirectX9::GetDevice()->GetLight(static_cast<DWORD>(D3DLight::NOT_CREATED), &onDevice), D3D_OK);
}

// After a reset every created light is set again with its description and
// its last on/off state; a released one is left alone.
TEST_F(D3DLightTest, AResetRestoresCreatedLightsOnly) {
    auto on = Make();
    auto off = Make();
    auto released = Make();
    on->Create(Directional(0.3f));
    off->Create(Directional(0.6f));
    off->Off();
    released->Create(Directional(0.9f));
    released->Release();
    // The reported cooperative level sends BeginRender into the reset. It begins no frame and
    // returns false, but the lights must be set again by the time it returns.
    gfxtest::CountingDevicePlatform layer;
    layer.testCooperativeLevel = [] { return D3DERR_DEVICENOTRESET; };
    EXPECT_FALSE(TheDirectX9.BeginRender());
    IDirect3DDevice9* device = DirectX9::GetDevice();
    D3DLIGHT9 light = {};
    ASSERT_EQ(device->GetLight(0, &light), D3D_OK);
    EXPECT_FLOAT_EQ(light.Diffuse.r, 0.3f);
    BOOL enabled = FALSE;
    device->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(device->GetLight(1, &light), D3D_OK);
    EXPECT_FLOAT_EQ(light.Direction.x, 0.6f);
    device->GetLightEnable(1, &enabled);
    EXPECT_FALSE(enabled);
    EXPECT_NE(device->GetLight(2, &light), D3D_OK);  // never set again after the reset
}

TEST_F(D3DLightTest, DeletingALightRemovesExactlyThatOne) {
    auto a = Make();
    auto b = Make();
    auto c = Make();
    b->Create(Directional(0.5f));
    // Deleting c must shorten the list although c was never created: a light is listed from its
    // construction, not from Create.
    const size_t before = D3DLight::Lights().size();
    D3DLight* const survivorA = a.get();
    D3DLight* const survivorB = b.get();
    c.reset();
    ASSERT_EQ(D3DLight::Lights().size(), before - 1);
    for (const D3DLight* light : D3DLight::Lights()) {
        EXPECT_TRUE(light == survivorA || light == survivorB);
    }
}

}  // namespace
