/*
 * Shares one device among all tests of a suite and brings its clear colour and basic render states
 * to known values before each of them. Look sets the view that Project later reads back, so the
 * camera has to be placed before a point is projected.
 */
#include "DeviceFixture.h"

std::unique_ptr<gfxtest::TestDevice> DeviceTest::device_;

void DeviceTest::SetUpTestSuite() {
    // A throw from the constructor is turned into text and reported as a failure; the null device
    // then stops each test at the ASSERT in SetUp.
    const std::wstring failure = gfxtest::Thrown([] { device_ = std::make_unique<gfxtest::TestDevice>(Width, Height); });
    if (!failure.empty()) ADD_FAILURE() << "no device";
}

void DeviceTest::TearDownTestSuite() { device_.reset(); }

void DeviceTest::SetUp() {
    ASSERT_NE(nullptr, DirectX9::GetDevice());
    ClearParameters clear;
    // Background has no alpha part, so opaque alpha is added: 0xFF203040.
    clear.Color = 0xFF000000 | Background;
    TheDirectX9.SetClearParameters(clear);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    // Full white ambient light shows materials evenly, whereas Init leaves a dim ambient and both
    // alpha states on.
    TheDirectX9.SafeSetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    TheDirectX9.SafeSetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    TheDirectX9.SafeSetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void DeviceTest::Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
}

D3DXVECTOR3 DeviceTest::Project(const D3DXVECTOR3& world) {
    D3DVIEWPORT9 viewport = {0, 0, Width, Height, 0.0f, 1.0f};
    // The point is already in world space, so the world matrix is the identity.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &world, &viewport,
                    reinterpret_cast<const D3DXMATRIX*>(TheDirectX9.SafeGetTransform(D3DTS_PROJECTION)),
                    reinterpret_cast<const D3DXMATRIX*>(TheDirectX9.SafeGetTransform(D3DTS_VIEW)), &identity);
    return screen;
}
