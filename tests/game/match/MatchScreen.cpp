/*
 * Gives the match tests one device per suite and a root actor, and lets them play mouse, clock and
 * eye. Mouse input goes through real window messages, dispatched before the call returns; logic,
 * drawing and removal are separate steps, which Frame runs in that order. Between tests the device
 * stays, while actors, recorded sounds and replaced functions are cleared. The camera set by
 * LookDown is the one Project later uses to turn world points into pixels.
 */
#include "MatchScreen.h"

#include <cstdlib>

#include "actors/GUI_Button.h"
#include "actors/GUI_Window.h"
#include "graphics/DirectX9.h"
#include "system/GlobalParameter.h"

namespace matchscreen {

gfxtest::TestDevice* MatchScreenTest::Device = nullptr;
CharacterBase MatchScreenTest::Root;
std::vector<std::string> MatchScreenTest::Sounds;

namespace {

int RecordSound(const char* path, int, float) {
    MatchScreenTest::RecordedSounds().push_back(path);
    return 0;
}

// A message box fails the test, and the answer comes back at once, so that no box waits for a
// user.
int NoBox(const wchar_t* text, const wchar_t*, unsigned) {
    ADD_FAILURE() << "the actor system showed a box";
    (void)text;
    return IDNO;
}

}  // namespace

std::vector<std::string>& MatchScreenTest::RecordedSounds() {
    return Sounds;
}

void MatchScreenTest::SetUpTestSuite() {
    Device = new gfxtest::TestDevice(kWidth, kHeight);
    GlobalParameter& parameter = *GlobalParameter::GetInstance();
    parameter.hWnd = Device->Window();
    parameter.ScreenWidth = kWidth;
    parameter.ScreenHeight = kHeight;
}

void MatchScreenTest::TearDownTestSuite() {
    delete Device;
    Device = nullptr;
}

void MatchScreenTest::SetUp() {
    Sounds.clear();
    GUI_Button::SetClickSoundFunction(RecordSound);
    CharacterSystem::SetMessageBoxFunction(NoBox);
    ClearTo(kBackground, 1.0f);
}

void MatchScreenTest::TearDown() {
    // The loop relies on Kill leaving the list itself alone; removal is Sweep's step. The hooks
    // are checked only after it, when no actor is left to need them.
    for (Character* actor : CharacterList) actor->Kill();
    Root.Sweep();
    EXPECT_TRUE(CharacterList.empty());
    EXPECT_FALSE(GUI_Button::IsHookInstalled());
    EXPECT_FALSE(GUI_Window::IsHookInstalled());
    GUI_Button::SetClickSoundFunction(nullptr);
    CharacterSystem::SetMessageBoxFunction(nullptr);
}

void MatchScreenTest::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void MatchScreenTest::Post(UINT message, int x, int y) {
    HWND window = Device->Window();
    POINT screen = {x, y};
    ClientToScreen(window, &screen);
    // The real cursor is moved to the same point, in screen coordinates, before the message is
    // handled, so code that asks for the cursor agrees with the client coordinates in the message.
    SetCursorPos(screen.x, screen.y);
    const WPARAM keys = message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE ? MK_LBUTTON : 0;
    PostMessageW(window, message, keys, MAKELPARAM(x, y));
    Pump();
}

void MatchScreenTest::Click(int x, int y) {
    Post(WM_MOUSEMOVE, x, y);
    Post(WM_LBUTTONDOWN, x, y);
    Post(WM_LBUTTONUP, x, y);
}

void MatchScreenTest::Update() {
    Root.UpdateAll();
}

gfxtest::Image MatchScreenTest::Draw() {
    gfxtest::Image image;
    EXPECT_TRUE(gfxtest::DrawFrame([&] {
        Root.DrawAll();
        image = gfxtest::ReadBackBuffer();
    }));
    return image;
}

gfxtest::Image MatchScreenTest::Frame() {
    Update();
    gfxtest::Image image = Draw();
    Sweep();
    return image;
}

void MatchScreenTest::Sweep() {
    Root.Sweep();
}

void MatchScreenTest::ClearTo(D3DCOLOR colour, float depth) {
    ClearParameters clear;
    clear.Color = colour;
    clear.Z = depth;
    TheDirectX9.SetClearParameters(clear);
}

void MatchScreenTest::LookDown(float height) {
    const D3DXVECTOR3 eye(0.0f, height, 0.0f);
    const D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
    // The camera looks along -y, so an up vector of +y would be parallel to it and give no view;
    // with +z, larger z lies higher on the screen.
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    TheDirectX9.SafeSetTransform(D3DTS_VIEW, &view);
    const float fieldOfView = 0.7853982f, nearPlane = 0.01f, farPlane = 10.0f;
    TheDirectX9.SetProjection(&fieldOfView, &nearPlane, &farPlane);
}

POINT MatchScreenTest::Project(float x, float y, float z) {
    const D3DPRESENT_PARAMETERS* present = TheDirectX9.GetPresentParameters();
    D3DVIEWPORT9 viewport = {0, 0, present->BackBufferWidth, present->BackBufferHeight, 0.0f, 1.0f};
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // Both matrices are those in force at the call, so the camera must be set first.
    const D3DXMATRIX view = *TheDirectX9.SafeGetTransform(D3DTS_VIEW);
    const D3DXMATRIX projection = *TheDirectX9.SafeGetTransform(D3DTS_PROJECTION);
    const D3DXVECTOR3 point(x, y, z);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &point, &viewport, &projection, &view, &world);
    return {static_cast<LONG>(screen.x), static_cast<LONG>(screen.y)};
}

// Only addresses are compared and the actor is not read, so the pointer may belong to one that has
// already been swept.
bool MatchScreenTest::Alive(const Character* actor) {
    for (const Character* listed : CharacterList) {
        if (listed == actor) return true;
    }
    return false;
}

// The square has 2 * half + 1 pixels a side, so a half of 3 looks at 49; pixels outside the image
// are skipped. A channel may differ by the tolerance itself: with 2, a difference of 2 passes and
// 3 counts.
int CountDiffering(const gfxtest::Image& image, POINT p, int half, uint32_t colour, int tolerance) {
    int count = 0;
    for (int y = p.y - half; y <= p.y + half; ++y) {
        for (int x = p.x - half; x <= p.x + half; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const uint32_t pixel = image.At(x, y);
            if (std::abs(Red(pixel) - Red(colour)) > tolerance || std::abs(Green(pixel) - Green(colour)) > tolerance ||
                std::abs(Blue(pixel) - Blue(colour)) > tolerance) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace matchscreen
