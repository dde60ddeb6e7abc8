#pragma once
// A window with the program's device on it, for tests that draw. Frames are
// captured from the lockable back buffer before they are presented.
#include "graphics/DirectX9.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>
#include <windows.h>
#include <d3dx9.h>

struct Capture {
    UINT Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;  // X8R8G8B8, rows top to bottom
    std::uint32_t At(UINT x, UINT y) const { return Pixels[y * Width + x] & 0xFFFFFF; }
};

class DeviceTest : public ::testing::Test {
public:
    static constexpr UINT Width = 320;
    static constexpr UINT Height = 240;
    static constexpr D3DCOLOR Background = 0xFF203040;

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Runs one frame: clear, draw(), capture, present.
    template <class Draw>
    Capture Frame(Draw draw) {
        Capture capture;
        EXPECT_TRUE(TheDirectX9.BeginRender());
        draw();
        capture = Grab();
        TheDirectX9.EndRender();
        return capture;
    }
    // A camera at eye looking at target.
    static void Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& target);
    // Screen position of a world point under the current view and projection.
    static D3DXVECTOR3 Project(const D3DXVECTOR3& world);
    static Capture Grab();

    static HWND window_;
};
