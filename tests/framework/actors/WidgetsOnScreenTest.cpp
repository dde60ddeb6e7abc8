// The widgets in a real window with a real device: mouse messages posted to
// the window whose message loop the test pumps reach the widgets through
// their WH_GETMESSAGE hooks, the cursor is really moved, and what is drawn
// is read back from the back buffer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

#include "WidgetRecorders.h"
#include "actors/CharacterSystem.h"
#include "actors/GUI_Button.h"
#include "actors/GUI_Static.h"
#include "actors/GUI_Window.h"
#include "GraphicsTestSupport.h"
#include "graphics/DirectX9.h"
#include "system/GlobalParameter.h"

namespace {

using widget_recorders::Boxes;
using widget_recorders::Heard;
using widget_recorders::Listen;
using widget_recorders::RecordBox;

// --- Generated textures -------------------------------------------------

struct Texel {
    uint8_t r, g, b, a;
};

// Uncompressed true-colour TGA, rows from the top; 24 bits drops alpha.
template <typename Paint>
void WriteTga(const wchar_t* path, int width, int height, int bits, Paint paint) {
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int value : {width, height}) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    bytes.push_back(static_cast<uint8_t>(bits));
    bytes.push_back(static_cast<uint8_t>(0x20 | (bits == 32 ? 8 : 0)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Texel t = paint(x, y);
            bytes.insert(bytes.end(), {t.b, t.g, t.r});
            if (bits == 32) bytes.push_back(t.a);
        }
    }
    FILE* file = _wfopen(path, L"wb");
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

const Texel kClear = {0, 0, 0, 0};
const Texel kRed = {220, 30, 30, 255};
const Texel kGreen = {30, 200, 60, 255};
const Texel kBlue = {40, 60, 220, 255};
const Texel kYellow = {230, 210, 40, 255};

// Four 64 x 64 looks side by side: a red, a green and a blue disc (normal,
// hover, pressed) and a yellow arrow pointing right.
const wchar_t kButtonTexture[] = L"widget_button.tga";
const float kNormalUV[4] = {0.0f, 0.0f, 0.25f, 1.0f};
const float kHoverUV[4] = {0.25f, 0.0f, 0.5f, 1.0f};
const float kPressedUV[4] = {0.5f, 0.0f, 0.75f, 1.0f};
const float kMirroredArrowUV[4] = {1.0f, 0.0f, 0.75f, 1.0f};

Texel ButtonTexel(int x, int y) {
    const int look = x / 64, lx = x % 64;
    if (look == 3) return 2 * std::abs(y - 32) < 64 - lx ? kYellow : kClear;
    const int dx = lx - 32, dy = y - 32;
    if (dx * dx + dy * dy > 30 * 30) return kClear;
    return look == 0 ? kRed : look == 1 ? kGreen : kBlue;
}

// Nine pieces of distinct colours in the quarters of a 256 x 256 frame.
const wchar_t kFrameTexture[] = L"widget_frame.tga";
const wchar_t kOpaqueTexture[] = L"widget_opaque24.tga";  // no alpha
Texel PieceColour(int column, int row) {
    return {static_cast<uint8_t>(60 + 80 * column), static_cast<uint8_t>(60 + 80 * row), 160, 255};
}
Texel FrameTexel(int x, int y) {
    if (x >= 192 || y >= 192) return kClear;
    return PieceColour(x / 64, y / 64);
}

// --- A real window and device ---------------------------------------------

gfxtest::TestDevice* Device = nullptr;
gfxtest::TestWindow* Other = nullptr;  // another window of the process
HWND GameWindow = NULL;
HWND OtherWindow = NULL;
CharacterBase Root;
std::wstring Scratch;

std::wstring Path(const wchar_t* name) {
    return Scratch + name;
}

std::vector<std::string> Sounds;
int RecordSound(const char* path, int, float) {
    Sounds.push_back(path);
    return 0;
}

class WidgetsOnScreenTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Device = new gfxtest::TestDevice(640, 480);
        GameWindow = Device->Window();
        Other = new gfxtest::TestWindow(200, 100);
        OtherWindow = Other->Handle();
        GlobalParameter& parameter = *GlobalParameter::GetInstance();
        parameter.hWnd = GameWindow;
        parameter.ScreenWidth = 640;
        parameter.ScreenHeight = 480;
        Scratch = gfxtest::ScratchDir();
        WriteTga(Path(kButtonTexture).c_str(), 256, 64, 32, ButtonTexel);
        WriteTga(Path(kFrameTexture).c_str(), 256, 256, 32, FrameTexel);
        WriteTga(Path(kOpaqueTexture).c_str(), 64, 64, 24, ButtonTexel);
    }
    static void TearDownTestSuite() {
        delete Other;
        delete Device;
    }
    void SetUp() override {
        Heard.clear();
        Sounds.clear();
        Boxes.clear();
        GUI_Button::SetClickSoundFunction(RecordSound);
        CharacterSystem::SetMessageBoxFunction(RecordBox);
    }
    void TearDown() override {
        for (Character* actor : CharacterList) actor->Kill();
        Root.Sweep();
        EXPECT_TRUE(CharacterList.empty());
        EXPECT_FALSE(GUI_Button::IsHookInstalled());
        EXPECT_FALSE(GUI_Window::IsHookInstalled());
        EXPECT_TRUE(Boxes.empty());
        GUI_Button::SetClickSoundFunction(nullptr);
        CharacterSystem::SetMessageBoxFunction(nullptr);
    }

    static GUI_Button* Button(float left, float top, int id, const float* normal = kNormalUV,
                              const float* hover = kHoverUV, const float* pressed = kPressedUV,
                              const std::string& window = "") {
        const float rect[4] = {left, top, left + 64, top + 64};
        GUI_Button* button = new GUI_Button(rect, 0.5f, Path(kButtonTexture).c_str(), normal, hover, pressed,
                                            ".\\data\\sounds\\click.wav", window, id);
        button->AddListener(Listen);
        return button;
    }

    // The message loop's part: every waiting message is taken, which is when
    // the hooks see it, and dispatched.
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Moves the cursor to the client point and posts the message there.
    static void Post(UINT message, int x, int y, HWND window = GameWindow) {
        POINT screen = {x, y};
        ClientToScreen(GameWindow, &screen);
        SetCursorPos(screen.x, screen.y);
        WPARAM keys = message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE ? MK_LBUTTON : 0;
        PostMessageW(window, message, keys, MAKELPARAM(x, y));
        Pump();
    }
    static void Click(int x, int y) {
        Post(WM_MOUSEMOVE, x, y);
        Post(WM_LBUTTONDOWN, x, y);
        Post(WM_LBUTTONUP, x, y);
    }
    // One frame of game logic.
    static void Frame() { Root.UpdateAll(); }
};

TEST_F(WidgetsOnScreenTest, CursorIsReallyWhereTheTestPutsIt) {
    Post(WM_MOUSEMOVE, 123, 234);
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    ScreenToClient(GameWindow, &cursor);
    EXPECT_EQ(123, cursor.x);
    EXPECT_EQ(234, cursor.y);
}

TEST_F(WidgetsOnScreenTest, ButtonsAnswerRealMouseMessages) {
    GUI_Button* first = Button(40, 40, 1);
    GUI_Button* second = Button(72, 40, 2);  // overlaps the first
    GUI_Button* disabled = Button(200, 40, 3);
    disabled->SetEnabled(false);

    Post(WM_MOUSEMOVE, 50, 72);  // on the first disc only
    Frame();
    EXPECT_EQ(GUI_Button::kHover, first->State());
    EXPECT_EQ(GUI_Button::kNormal, second->State());

    // Press and release inside.
    Click(50, 72);
    Frame();
    EXPECT_EQ(std::vector<int>{1}, Heard);
    Frame();
    EXPECT_EQ(GUI_Button::kHover, first->State());

    // Press inside, release outside: the press is the click.
    Post(WM_LBUTTONDOWN, 50, 72);
    Post(WM_MOUSEMOVE, 400, 300);
    Post(WM_LBUTTONUP, 400, 300);
    Frame();
    EXPECT_EQ((std::vector<int>{1, 1}), Heard);
    Frame();
    EXPECT_EQ(GUI_Button::kNormal, first->State());

    // Press outside, release inside: nothing.
    Post(WM_LBUTTONDOWN, 400, 300);
    Post(WM_LBUTTONUP, 50, 72);
    Frame();
    EXPECT_EQ(2u, Heard.size());

    // Where the two overlap, one press is one click.
    Click(88, 72);
    Frame();
    EXPECT_EQ((std::vector<int>{1, 1, 1}), Heard);

    // The disabled button says nothing, neither now nor once enabled.
    Click(232, 72);
    Frame();
    disabled->SetEnabled(true);
    Frame();
    EXPECT_EQ(3u, Heard.size());
    Click(232, 72);
    Frame();
    EXPECT_EQ((std::vector<int>{1, 1, 1, 3}), Heard);

    // A press in another window of the process is not for the buttons.
    Post(WM_MOUSEMOVE, 50, 72);
    Post(WM_LBUTTONDOWN, 50, 72, OtherWindow);
    Frame();
    EXPECT_EQ(4u, Heard.size());

    EXPECT_EQ(std::vector<std::string>(4, ".\\data\\sounds\\click.wav"), Sounds);
}

TEST_F(WidgetsOnScreenTest, MasksFollowTheGeneratedTexels) {
    Button(40, 40, 1);
    Button(200, 40, 2, kMirroredArrowUV, kMirroredArrowUV, kMirroredArrowUV);
    const struct {
        int x, y;
        int heard;  // id, 0 = none
    } presses[] = {
        {42, 42, 0},    // transparent corner of the disc
        {72, 72, 1},    // its centre
        {203, 72, 2},   // the mirrored arrow's tip, drawn on the left
        {203, 45, 0},   // beside the tip
        {258, 45, 2},   // its wide end, drawn on the right
        {262, 100, 2},
        {240, 100, 0},  // below the slanting edge
    };
    for (const auto& press : presses) {
        Heard.clear();
        Click(press.x, press.y);
        Frame();
        EXPECT_EQ(press.heard == 0 ? std::vector<int>() : std::vector<int>{press.heard}, Heard)
            << press.x << ", " << press.y;
    }
}

TEST_F(WidgetsOnScreenTest, DraggingAWindowMovesItsWidgets) {
    const float panel[4] = {160.0f, 200.0f, 480.0f, 440.0f};
    GUI_Window* window = new GUI_Window("dialog", panel, 0.9f, Path(kFrameTexture).c_str());
    GUI_Button* button = Button(40, 100, 5, kNormalUV, kHoverUV, kPressedUV, "dialog");
    Frame();
    Click(232, 332);  // the button at (200, 300)-(264, 364)
    Frame();
    EXPECT_EQ(std::vector<int>{5}, Heard);

    Post(WM_MOUSEMOVE, 320, 220);
    Post(WM_LBUTTONDOWN, 320, 220);  // in the band
    Post(WM_MOUSEMOVE, 360, 180);
    Frame();
    EXPECT_TRUE(window->IsDragging());
    Post(WM_LBUTTONUP, 360, 180);
    Frame();
    const std::array<float, 4> moved = window->GetScreenRect();
    EXPECT_EQ((std::array<float, 4>{200, 160, 520, 400}), moved);

    Heard.clear();
    Click(232, 332);  // where the button was
    Frame();
    EXPECT_TRUE(Heard.empty());
    Click(272, 292);  // where it is now
    Frame();
    EXPECT_EQ(std::vector<int>{5}, Heard);
    EXPECT_EQ(GUI_Button::kPressed, button->State());
}

TEST_F(WidgetsOnScreenTest, TexelsWithoutAlphaAreRefused) {
    const float rect[4] = {0, 0, 64, 64};
    try {
        new GUI_Button(rect, 0.5f, Path(kOpaqueTexture).c_str(), kNormalUV, kNormalUV, kNormalUV, "", "", 1);
        ADD_FAILURE() << "no throw";
    } catch (const wchar_t* message) {
        EXPECT_EQ(std::wstring(L"Failed GUI_Button::GUI_Button D3DFMT_A8R8G8B8"), message);
    }
    EXPECT_FALSE(GUI_Button::IsHookInstalled());
}

// --- What is drawn --------------------------------------------------------

uint32_t Rgb(const Texel& t) {
    return (uint32_t(t.r) << 16) | (uint32_t(t.g) << 8) | t.b;
}

TEST_F(WidgetsOnScreenTest, CapturedFrameShowsTheLooksAndThePanel) {
    const float panel[4] = {160.0f, 120.0f, 480.0f, 360.0f};
    new GUI_Window("panel", panel, 0.9f, Path(kFrameTexture).c_str());
    Button(100, 60, 1, kNormalUV, kHoverUV, kPressedUV, "panel");   // (260, 180)
    Button(180, 60, 2, kNormalUV, kHoverUV, kPressedUV, "panel")->SetEnabled(false);  // (340, 180)
    Button(20, 60, 3, kNormalUV, kHoverUV, kPressedUV, "panel");    // (180, 180): hovered
    const float pictureRect[4] = {20, 150, 84, 214};                // (180, 270)
    new GUI_Static(pictureRect, 0.5f, Path(kButtonTexture).c_str(), kMirroredArrowUV, "panel");
    const float changedRect[4] = {100, 170, 164, 234};  // (260, 290)
    (new GUI_Static(changedRect, 0.5f, Path(kButtonTexture).c_str(), kMirroredArrowUV, "panel"))->SetUVRect(kPressedUV);
    const float hiddenRect[4] = {180, 170, 244, 234};   // (340, 290)
    (new GUI_Static(hiddenRect, 0.5f, Path(kButtonTexture).c_str(), kNormalUV, "panel"))->SetVisible(false);
    Post(WM_MOUSEMOVE, 212, 212);
    Frame();
    Frame();

    ASSERT_TRUE(TheDirectX9.BeginRender());
    Root.DrawAll();
    TheDirectX9.SaveScreen(L"widgets_capture.bmp");
    const gfxtest::Image capture = gfxtest::ReadBackBuffer();
    TheDirectX9.EndRender();
    ASSERT_EQ(640, capture.width);

    const struct {
        const char* what;
        int x, y;
        uint32_t colour;
    } samples[] = {
        {"normal look", 292, 212, Rgb(kRed)},
        {"pressed look of the disabled button", 372, 212, Rgb(kBlue)},
        {"hover look", 212, 212, Rgb(kGreen)},
        {"mirrored arrow, wide end on the right", 240, 302, Rgb(kYellow)},
        {"top-left corner", 192, 152, Rgb(PieceColour(0, 0))},
        {"top edge", 320, 140, Rgb(PieceColour(1, 0))},
        {"top-right corner", 448, 152, Rgb(PieceColour(2, 0))},
        {"left edge", 180, 240, Rgb(PieceColour(0, 1))},
        {"centre", 300, 270, Rgb(PieceColour(1, 1))},
        {"right edge", 460, 240, Rgb(PieceColour(2, 1))},
        {"bottom-left corner", 192, 328, Rgb(PieceColour(0, 2))},
        {"bottom edge", 410, 345, Rgb(PieceColour(1, 2))},
        {"picture with its changed UV rectangle", 292, 322, Rgb(kBlue)},
        {"hidden picture", 372, 322, Rgb(PieceColour(1, 2))},
        {"bottom-right corner", 448, 328, Rgb(PieceColour(2, 2))},
    };
    for (const auto& sample : samples) {
        const RECT around = {sample.x - 2, sample.y - 2, sample.x + 3, sample.y + 3};
        EXPECT_TRUE(gfxtest::RegionIs(capture, around, sample.colour)) << sample.what;
    }
    // Outside the panel, only the clear colour.
    const uint32_t background = capture.At(10, 10);
    EXPECT_TRUE(gfxtest::RegionIs(capture, RECT{0, 0, 640, 120}, background, 0));
    EXPECT_TRUE(gfxtest::RegionIs(capture, RECT{0, 360, 640, 480}, background, 0));
    EXPECT_TRUE(gfxtest::RegionIs(capture, RECT{0, 120, 160, 360}, background, 0));
    EXPECT_TRUE(gfxtest::RegionIs(capture, RECT{480, 120, 640, 360}, background, 0));
    // The arrow's tip side is transparent: the panel shows through.
    EXPECT_EQ(Rgb(PieceColour(0, 1)), capture.At(182, 275));
}

}  // namespace
