#pragma once
// The program's device on a test window for the model tests, with a camera
// and one-frame capture. Pictures are read from the back buffer before they
// are presented.
#include "GraphicsTestSupport.h"

#include "graphics/DirectX9.h"

#include <memory>
#include <d3dx9.h>

using Capture = gfxtest::Image;

class DeviceTest : public ::testing::Test {
public:
    static constexpr int Width = 320;
    static constexpr int Height = 240;
    static constexpr D3DCOLOR Background = 0x203040;

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Runs one frame: clear, draw(), capture, present.
    template <class Draw>
    Capture Frame(Draw draw) {
        Capture capture;
        EXPECT_TRUE(gfxtest::DrawFrame([&] {
            draw();
            capture = gfxtest::ReadBackBuffer();
        }));
        return capture;
    }
    // A camera at eye looking at target.
    static void Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& target);
    // Screen position of a world point under the current view and projection.
    static D3DXVECTOR3 Project(const D3DXVECTOR3& world);

    static std::unique_ptr<gfxtest::TestDevice> device_;
};
