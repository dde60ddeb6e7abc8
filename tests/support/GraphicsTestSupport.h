#pragma once
// Support for tests that draw on a real Direct3D 9 device under Wine: a
// shown window of a given client size with the program's device on it, the
// pixels of the back buffer or of a saved BMP, region checks with a colour
// tolerance, and BMP files written on the fly as texture sources.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

namespace gfxtest {

// 0x00RRGGBB per pixel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A top-level popup window at (0, 0) whose client area is width x height.
class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    HWND Handle() const { return window_; }

private:
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND window_;
};

// The program's device (TheDirectX9) on a fresh test window: windowed, the
// game's 16-bit depth buffer unless depth24 is asked. Released, together
// with every light, texture and effect the test left, when it goes.
class TestDevice {
public:
    TestDevice(int width, int height, bool depth24 = false);
    ~TestDevice();
    HWND Window() const { return window_.Handle(); }

private:
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;
    TestWindow window_;
};

// The back buffer as it stands (call inside a frame, before EndRender).
Image ReadBackBuffer();
// A 24- or 32-bit uncompressed BMP; empty image when unreadable.
Image LoadBmp(const std::wstring& path);
// A 24-bit BMP of the given pixels (0x00RRGGBB, top row first).
void WriteBmp(const std::wstring& path, const Image& image);
// A width x height image filled with one colour.
Image Filled(int width, int height, uint32_t color);

// Every pixel of the rectangle [left, right) x [top, bottom) within the
// tolerance of the colour, per channel.
testing::AssertionResult RegionIs(const Image& image, const RECT& region, uint32_t color, int tolerance = 8);
// At least `minimum` pixels of the rectangle within the tolerance.
testing::AssertionResult RegionHas(const Image& image, const RECT& region, uint32_t color, int minimum,
                                   int tolerance = 8);

// A fresh folder under the system's temporary folder, ending in a
// backslash, removed with its files at exit of the test program.
std::wstring ScratchDir();

// One frame: BeginRender, the drawing, then EndRender. False when the frame
// could not begin.
template <typename Draw>
bool DrawFrame(Draw draw);

// The wide message that the action throws, or "" when it throws none.
template <typename Action>
std::wstring Thrown(Action action) {
    try {
        action();
    } catch (const wchar_t* message) {
        return message;
    }
    return L"";
}

}  // namespace gfxtest

#include "graphics/DirectX9.h"

template <typename Draw>
bool gfxtest::DrawFrame(Draw draw) {
    if (!TheDirectX9.BeginRender()) {
        return false;
    }
    draw();
    TheDirectX9.EndRender();
    return true;
}
