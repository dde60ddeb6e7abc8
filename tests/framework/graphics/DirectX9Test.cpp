/*
 * Checks the device wrapper from creation to release: presentation settings, frames, screenshots,
 * lost devices and the choice of device type. Most tests run TheDirectX9 on a real test window,
 * while CountingDevicePlatform sits between it and the system to count calls or to fake their
 * results. A frame is a BeginRender that returned true, the drawing, and an EndRender that
 * presents. TheDirectX9 is one object shared by all tests, so settings and devices have to be put
 * back or released after use.
 */
#include "graphics/DirectX9.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "CountingDevicePlatform.h"
#include "GraphicsTestSupport.h"
#include "graphics/D3DSafeTexture.h"

namespace {

using gfxtest::Thrown;

using gfxtest::CountingDevicePlatform;

void ClearTo(D3DCOLOR color) {
    // Starts from the defaults, so target and depth are still both cleared. The colour takes
    // effect with the next frame that begins.
    ClearParameters clear;
    clear.Color = color;
    TheDirectX9.SetClearParameters(clear);
}

TEST(ClearParametersTest, DefaultsClearTargetAndDepthToOpaqueBlackAndFarDepth) {
    const ClearParameters clear;
    EXPECT_EQ(clear.Count, 0u);
    EXPECT_EQ(clear.Rects, nullptr);
    EXPECT_EQ(clear.Flags, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(clear.Color, 0xFF000000u);
    EXPECT_EQ(clear.Z, 1.0f);
    EXPECT_EQ(clear.Stencil, 0u);
}

class DirectX9Test : public ::testing::Test {
protected:
    // The clear colour belongs to the shared wrapper and would otherwise carry over into the next
    // test.
    void TearDown() override { TheDirectX9.SetClearParameters(ClearParameters()); }
};

TEST_F(DirectX9Test, InitPresentsTheAskedSizeWithTheGameDepthBufferAndDefaultStates) {
    gfxtest::TestDevice device(800, 600);
    ASSERT_NE(DirectX9::GetDevice(), nullptr);
    const D3DPRESENT_PARAMETERS* present = TheDirectX9.GetPresentParameters();
    EXPECT_EQ(present->BackBufferWidth, 800u);
    EXPECT_EQ(present->BackBufferHeight, 600u);
    // The game's depth flag is false: 16 bits even where D24S8 would do.
    EXPECT_EQ(present->AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(present->SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(present->Flags, static_cast<DWORD>(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER));
    EXPECT_EQ(present->PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));

    const std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> defaults = {
        {D3DRS_CULLMODE, D3DCULL_CCW},      {D3DRS_ZENABLE, D3DZB_TRUE},      {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, TRUE},      {D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL}, {D3DRS_ALPHAREF, 0},
        {D3DRS_AMBIENT, 0x44444444},        {D3DRS_LIGHTING, TRUE},
    };
    // Reads each state from the device and from the wrapper's cache, since a cache that disagreed
    // with the device would give wrong answers later.
    for (const auto& [state, value] : defaults) {
        DWORD onDevice = 0;
        DirectX9::GetDevice()->GetRenderState(state, &onDevice);
        EXPECT_EQ(onDevice, value) << "render state " << state;
        EXPECT_EQ(DirectX9::GetCachedRenderState(state), value) << "render state " << state;
    }
    DWORD filter = 0;
    DirectX9::GetDevice()->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR));
    const ProjectionParameters projection = TheDirectX9.GetProjectionParameters();
    // The field of view is a quarter of Pi, and the tangent of its half, Pi / 8, is 0.41421357.
    EXPECT_FLOAT_EQ(projection.FieldOfView, 0.7853982f);
    EXPECT_FLOAT_EQ(projection.HalfAngleTangent, 0.41421357f);
    EXPECT_FLOAT_EQ(projection.FarPlane, 500.0f);
}

TEST_F(DirectX9Test, InitWithTheDepthFlagKeepsTwentyFourBitsWhereTheAdapterHasThem) {
    // The third argument is the depth flag; the test needs an adapter that supports D24S8.
    gfxtest::TestDevice device(640, 480, true);
    EXPECT_EQ(TheDirectX9.GetPresentParameters()->AutoDepthStencilFormat, D3DFMT_D24S8);
}

TEST_F(DirectX9Test, ReleaseTwiceDoesNothingTheSecondTime) {
    {
        gfxtest::TestDevice device(320, 240);
        // Releases the wrapper while the TestDevice is still alive, so the end of the block has to
        // cope with a device that is already gone.
        TheDirectX9.Release();
        EXPECT_EQ(DirectX9::GetDevice(), nullptr);
        EXPECT_EQ(DirectX9::GetDirect3D(), nullptr);
    }
    TheDirectX9.Release();
    // Without a device a frame is refused by the return value, not by a throw.
    EXPECT_FALSE(TheDirectX9.BeginRender());
}

TEST_F(DirectX9Test, ClearColourIsWhatTheSavedImageShows) {
    gfxtest::TestDevice device(640, 480);
    ClearTo(0xFF2080C0);
    const std::wstring inside = gfxtest::ScratchDir() + L"inside.bmp";
    // Saved inside the frame, after the clear, so the back buffer holds exactly the clear colour.
    ASSERT_TRUE(gfxtest::DrawFrame([&] { TheDirectX9.SaveScreen(inside.c_str()); }));
    const gfxtest::Image image = gfxtest::LoadBmp(inside);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_TRUE(gfxtest::RegionIs(image, {0, 0, 640, 480}, 0x2080C0, 2));
}

// The game saves on F12 before the frame's drawing, when a discarded back
// buffer holds nothing defined: the file must hold a presented frame.
TEST_F(DirectX9Test, SaveScreenOutsideAFrameWritesTheFrameThePlayerSees) {
    gfxtest::TestDevice device(640, 480);
    ClearTo(0xFF00C000);
    ASSERT_TRUE(gfxtest::DrawFrame([] {}));
    const std::wstring path = gfxtest::ScratchDir() + L"between.bmp";
    // Between frames the request is only remembered; the following frame writes the file, so it
    // can be loaded only after that one.
    TheDirectX9.SaveScreen(path.c_str());
    ASSERT_TRUE(gfxtest::DrawFrame([] {}));
    const gfxtest::Image image = gfxtest::LoadBmp(path);
    ASSERT_EQ(image.width, 640);
    EXPECT_TRUE(gfxtest::RegionIs(image, {0, 0, 640, 480}, 0x00C000, 2));
}

TEST_F(DirectX9Test, SaveScreenToAnUnwritablePathThrows) {
    gfxtest::TestDevice device(320, 240);
    ASSERT_TRUE(TheDirectX9.BeginRender());
    // Inside a frame the failure is thrown at once and the scene stays open, so EndRender still
    // has to close it.
    EXPECT_EQ(Thrown([] { TheDirectX9.SaveScreen(L"Z:\\no\\such\\folder\\x.bmp"); }),
              L"Failed DirectX9::SaveScreen D3DXSaveSurfaceToFile");
    EXPECT_TRUE(TheDirectX9.EndRender());
    // Asked between frames, the failure comes from the frame that writes it,
    // after that frame has been presented.
    TheDirectX9.SaveScreen(L"Z:\\no\\such\\folder\\y.bmp");
    ASSERT_TRUE(TheDirectX9.BeginRender());
    EXPECT_EQ(Thrown([] { TheDirectX9.EndRender(); }), L"Failed DirectX9::SaveScreen D3DXSaveSurfaceToFile");
    // The scene was closed before the throw, so the wrapper is ready for another frame.
    EXPECT_FALSE(DirectX9::IsInScene());
}

// A lost device skips frames without ending scenes it never began, and a
// device that can be reset is reset and restored in a frame that draws
// nothing.
TEST_F(DirectX9Test, LostDeviceFramesAreSkippedAndTheResettableOneRestores) {
    gfxtest::TestDevice device(320, 240);
    CountingDevicePlatform layer;
    HRESULT level = D3DERR_DEVICELOST;
    // Captures level by reference, so the assignments below change what the device appears to
    // report.
    layer.testCooperativeLevel = [&] { return level; };
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(TheDirectX9.BeginRender());
        // EndRender after a refused BeginRender is harmless and returns true.
        EXPECT_TRUE(TheDirectX9.EndRender());
    }
    EXPECT_EQ(layer.Count("clear"), 0);
    EXPECT_EQ(layer.Count("endScene"), 0);
    EXPECT_EQ(layer.Count("present"), 0);

    level = D3DERR_DEVICENOTRESET;
    EXPECT_FALSE(TheDirectX9.BeginRender());
    EXPECT_TRUE(TheDirectX9.EndRender());
    // The reset happens once, inside BeginRender, and the frame that does it is not presented.
    EXPECT_EQ(layer.Count("reset"), 1);
    EXPECT_EQ(layer.Count("setRenderState"), 103);  // every listed state restored
    EXPECT_EQ(layer.Count("present"), 0);

    // Lets the real device answer again, which is healthy, so a normal frame follows.
    level = CountingDevicePlatform::kForward;
    EXPECT_TRUE(TheDirectX9.BeginRender());
    EXPECT_TRUE(TheDirectX9.EndRender());
    EXPECT_EQ(layer.Count("endScene"), 1);
    EXPECT_EQ(layer.Count("present"), 1);
}

TEST_F(DirectX9Test, PresentOnALostDeviceLeavesRecoveryToTheNextFrameButOtherFailuresThrow) {
    gfxtest::TestDevice device(320, 240);
    CountingDevicePlatform layer;
    HRESULT presentResult = D3DERR_DEVICELOST;
    layer.present = [&] { return presentResult; };
    ASSERT_TRUE(TheDirectX9.BeginRender());
    // A device lost at Present is not an error for EndRender; the next BeginRender finds out and
    // deals with it.
    EXPECT_TRUE(TheDirectX9.EndRender());
    presentResult = D3DERR_DRIVERINTERNALERROR;
    ASSERT_TRUE(TheDirectX9.BeginRender());
    EXPECT_EQ(Thrown([] { TheDirectX9.EndRender(); }), L"Failed DirectX9::EndRender Present");
}

TEST_F(DirectX9Test, AFrameAbandonedByAThrowDoesNotBlockTheNext) {
    gfxtest::TestDevice device(320, 240);
    CountingDevicePlatform layer;
    ASSERT_TRUE(TheDirectX9.BeginRender());  // its EndRender never comes
    // The second BeginRender closes the scene left open before starting its own, which gives two
    // begins and two ends but one present.
    ASSERT_TRUE(TheDirectX9.BeginRender());
    EXPECT_TRUE(TheDirectX9.EndRender());
    EXPECT_EQ(layer.Count("beginScene"), 2);
    EXPECT_EQ(layer.Count("endScene"), 2);
    EXPECT_EQ(layer.Count("present"), 1);
}

// One call to create a device, reduced to what the fallback order varies.
struct Attempt {
    D3DDEVTYPE type;
    DWORD processing;
    D3DFORMAT depth;
};

// Needed to compare whole vectors of attempts, so a wrong order fails as well as a wrong
// candidate.
bool operator==(const Attempt& a, const Attempt& b) {
    return a.type == b.type && a.processing == b.processing && a.depth == b.depth;
}

// Lets a failed comparison print readable attempts. The stream goes back to decimal after the
// flags, or the depth format would come out in hex.
std::ostream& operator<<(std::ostream& out, const Attempt& a) {
    return out << "{type " << a.type << ", processing " << std::hex << a.processing << std::dec << ", depth "
               << a.depth << "}";
}

constexpr DWORD kHw = D3DCREATE_HARDWARE_VERTEXPROCESSING;
constexpr DWORD kMixed = D3DCREATE_MIXED_VERTEXPROCESSING;
constexpr DWORD kSw = D3DCREATE_SOFTWARE_VERTEXPROCESSING;

// A description of a pretended adapter with the attempts it should lead to. Only the first pass is
// listed; the test derives the second from it.
struct FallbackCase {
    const char* name;
    bool halCaps;           // the HAL caps can be read
    DWORD vertexShader;     // reported by the HAL caps
    bool depth24;           // the depth flag of Init
    std::vector<Attempt> firstPass;  // every candidate, in order, of the first pass
    bool softwareWarning;
};

class DeviceFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

// Every candidate fails: both passes run, the second with a 16-bit depth
// buffer, and the creation message comes last.
TEST_P(DeviceFallbackTest, EveryCandidateIsTriedInOrderInBothPasses) {
    const FallbackCase& c = GetParam();
    gfxtest::TestWindow window(320, 240);
    CountingDevicePlatform layer;
    std::vector<Attempt> attempts;
    // Records each attempt and refuses it, which drives Init through its whole list. The
    // multithreading flag has to be present in each one, so it is checked here and then removed to
    // keep the expected lists short.
    layer.createDevice = [&](D3DDEVTYPE type, DWORD flags, D3DPRESENT_PARAMETERS* parameters) {
        EXPECT_NE(flags & D3DCREATE_MULTITHREADED, 0u);
        attempts.push_back({type, flags & ~static_cast<DWORD>(D3DCREATE_MULTITHREADED),
                            parameters->AutoDepthStencilFormat});
        return D3DERR_NOTAVAILABLE;
    };
    layer.getDeviceCaps = [&](D3DDEVTYPE type, D3DCAPS9* caps) {
        // Only the HAL can be made unreadable; the caps of other types still come from the system.
        if (type == D3DDEVTYPE_HAL && !c.halCaps) return D3DERR_NOTAVAILABLE;
        const HRESULT result = DirectX9::SystemPlatform().getDeviceCaps(DirectX9::GetDirect3D(), 0, type, caps);
        // Set after the system call, which would overwrite it. It applies to the reference device
        // as well, which is why old shaders leave software processing alone for both types.
        caps->VertexShaderVersion = c.vertexShader;
        return result;
    };
    std::wstring message;
    try {
        TheDirectX9.Init(window.Handle(), 320, 240, true, c.depth24);
    } catch (const wchar_t* thrown) {
        // Init throws a wide string pointer, and its text is copied for the check below.
        message = thrown;
    }
    EXPECT_EQ(message, L"Failed DirectX9::Init CreateDevice");
    std::vector<Attempt> expected = c.firstPass;
    // The second pass repeats the same candidates in the same order with D16, so six candidates
    // make twelve attempts. That holds even when the first pass already used D16.
    for (Attempt attempt : c.firstPass) {
        attempt.depth = D3DFMT_D16;
        expected.push_back(attempt);
    }
    EXPECT_EQ(attempts, expected);
    ASSERT_EQ(layer.boxes.size(), c.softwareWarning ? 1u : 0u);
    if (c.softwareWarning) {
        EXPECT_EQ(layer.boxes[0].caption, L"警告");
    }
    // The failed Init leaves the Direct3D interface behind, and no TestDevice is here to release
    // it.
    TheDirectX9.Release();
}

// With shader version 3.0 each device type is tried with hardware, mixed and software processing
// in turn. With 1.1 only software remains for both types. Without HAL caps a single software
// attempt on the reference device is left, and the user gets a warning box.
INSTANTIATE_TEST_SUITE_P(
    Candidates, DeviceFallbackTest,
    ::testing::Values(
        FallbackCase{"HalWithShaders", true, D3DVS_VERSION(3, 0), false,
                     {{D3DDEVTYPE_HAL, kHw, D3DFMT_D16}, {D3DDEVTYPE_HAL, kMixed, D3DFMT_D16},
                      {D3DDEVTYPE_HAL, kSw, D3DFMT_D16}, {D3DDEVTYPE_REF, kHw, D3DFMT_D16},
                      {D3DDEVTYPE_REF, kMixed, D3DFMT_D16}, {D3DDEVTYPE_REF, kSw, D3DFMT_D16}},
                     false},
        FallbackCase{"DepthFlagTriesD24S8First", true, D3DVS_VERSION(3, 0), true,
                     {{D3DDEVTYPE_HAL, kHw, D3DFMT_D24S8}, {D3DDEVTYPE_HAL, kMixed, D3DFMT_D24S8},
                      {D3DDEVTYPE_HAL, kSw, D3DFMT_D24S8}, {D3DDEVTYPE_REF, kHw, D3DFMT_D24S8},
                      {D3DDEVTYPE_REF, kMixed, D3DFMT_D24S8}, {D3DDEVTYPE_REF, kSw, D3DFMT_D24S8}},
                     false},
        FallbackCase{"OldShadersOnlySoftware", true, D3DVS_VERSION(1, 1), false,
                     {{D3DDEVTYPE_HAL, kSw, D3DFMT_D16}, {D3DDEVTYPE_REF, kSw, D3DFMT_D16}}, false},
        FallbackCase{"NoHalGoesToRefWithWarning", false, D3DVS_VERSION(3, 0), false,
                     {{D3DDEVTYPE_REF, kSw, D3DFMT_D16}}, true}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// A retried Init starts over: what the failed attempt made is released.
TEST(DirectX9InitRetryTest, ARetryReleasesTheFailedAttemptsInterface) {
    gfxtest::TestWindow window(320, 240);
    CountingDevicePlatform layer;
    std::vector<IDirect3D9*> made;
    layer.create = [&](UINT sdk) {
        IDirect3D9* d3d = DirectX9::SystemPlatform().create(sdk);
        // With this extra reference the object outlives the wrapper's own Release, so its count
        // can still be read at the end.
        d3d->AddRef();  // the test's own reference, to see what remains
        made.push_back(d3d);
        return d3d;
    };
    layer.createDevice = [](D3DDEVTYPE, DWORD, D3DPRESENT_PARAMETERS*) { return D3DERR_NOTAVAILABLE; };
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each round fails after the interface was made, so the second Init meets what the first
        // one left.
        EXPECT_THROW(TheDirectX9.Init(window.Handle(), 320, 240, true, false), const wchar_t*);
    }
    ASSERT_EQ(made.size(), 2u);
    // Release returns the references that remain, so 0 means that the test held the last one.
    EXPECT_EQ(made[0]->Release(), 0u);  // the wrapper let go of the first one
    EXPECT_EQ(made[1]->Release(), 1u);  // and still holds the second
    // Drops the wrapper's reference to the second interface, the last one after the test gave up
    // its own.
    TheDirectX9.Release();
    EXPECT_EQ(DirectX9::GetDirect3D(), nullptr);
}

}  // namespace
