// The speech balloon: how a text splits into the shown lines, where the
// picture and the lines go for each side, the shared font's size and face,
// the shared hook and font living exactly as long as some balloon, clicks,
// and what a frame shows — on the real device with the game's picture.
#include "scenes/Fukidasi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <direct.h>
#include <string>
#include <vector>
#include <windows.h>

#include "FailureGuard.h"
#include "GameMain.h"
#include "GraphicsTestSupport.h"
#include "RunDirectory.h"
#include "actors/CharacterSystem.h"
#include "graphics/D3DFont.h"
#include "graphics/DirectX9.h"
#include "system/GlobalParameter.h"

namespace {

using Lines = std::vector<std::string>;

// "ソ" in code page 932: its second byte is a backslash.
const std::string kSo = "\x83\x5C";
// "IPAゴシック" and "IPAPゴシック" in code page 932.
const char kGothicAnsi[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4E";
const char kPGothicAnsi[] = "IPAP\x83\x53\x83\x56\x83\x62\x83\x4E";
// GetObjectW reports a face name in wide characters while the settings hold it in code page 932,
// so a test sets the narrow form and compares against the wide one.
const wchar_t kGothic[] = L"IPAゴシック";
const wchar_t kPGothic[] = L"IPAPゴシック";

// The balloon opens its picture relative to the working folder.
const ::testing::Environment* const kRunDirectory = ::testing::AddGlobalTestEnvironment(new InRunDirectory);

// A balloon is ended as the sweep ends it.
void Delete(Fukidasi* balloon) {
    balloon->Kill();
    delete balloon;
}

bool HasDeviceResetCallback() {
    // The list is static, so it can be searched whether or not a GameMain exists. The answer tells
    // only that at least one entry is there, not how many.
    const auto& callbacks = GameMain::ScreenModeCallbacks;
    return std::find(callbacks.begin(), callbacks.end(), Fukidasi::OnDeviceReset) != callbacks.end();
}

LOGFONTW SharedFontLook() {
    LOGFONTW look = {};
    // Without a shared font the description stays zeroed, so a test that expects a height such as
    // -16 fails on the comparison instead of reading through a null pointer.
    if (Fukidasi::Font != nullptr) GetObjectW(Fukidasi::Font->GetFont(), sizeof look, &look);
    return look;
}

// Shared by both balloons of the click test: each call adds one entry, so the length counts the
// notifications and the order is kept.
std::vector<int> Notified;
bool RecordNotify(int value) {
    Notified.push_back(value);
    return true;
}

// Posts a message to the window and lets the thread retrieve it, as the
// game's loop does.
void Deliver(HWND window, UINT message) {
    PostMessageW(window, message, MK_LBUTTON, MAKELPARAM(320, 240));
    // The loop empties the thread's whole queue, not just the one message, so everything the post
    // set off has been dispatched when this returns.
    MSG taken;
    while (PeekMessageW(&taken, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&taken);
}

TEST(FukidasiTest, TextSplitsIntoAtMostFourLinesAtItsMarkers) {
    // In these literals the doubled backslash makes a marker of two characters, a backslash and a
    // letter. None of the texts holds a real newline.
    const struct {
        const char* what;
        std::string text;
        Lines lines;
    } cases[] = {
        {"wait marker ends what is shown", "one\\ntwo\\wthree", {"one", "two"}},
        {"no wait marker: shown to the end", "one\\ntwo", {"one", "two"}},
        {"five lines show the first four", "1\\n2\\n3\\n4\\n5\\w", {"1", "2", "3", "4"}},
        {"a marker after a marker gives an empty line", "a\\n\\nb", {"a", "", "b"}},
        {"a wait marker first shows nothing", "\\wa", {""}},
        {"a backslash before another letter or at the end stays", "a\\b\\", {"a\\b\\"}},
        {"a double-byte character ending in a backslash is no marker",
         kSo + "n" + kSo + "w\\n" + kSo,
         {kSo + "n" + kSo + "w", kSo}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lines, Fukidasi::SplitLines(c.text)) << c.what;
}

TEST(FukidasiTest, FontHeightAndTextPlaceFollowTheBackBufferWidth) {
    const struct {
        uint32_t width;
        int height;
        LONG x0, y0, x1, y1;  // side 0 line 0, side 1 line 3
    } cases[] = {
        {640, -16, 216, 74, 221, 117},
        {800, -20, 270, 92, 276, 146},
        {1024, -25, 345, 118, 353, 187},
    };
    for (const auto& c : cases) {
        const float scale = static_cast<float>(c.width) / 640.0f;
        EXPECT_EQ(c.height, Fukidasi::FontHeight(c.width)) << c.width;
        const POINT first = Fukidasi::LinePosition(0, 0, scale);
        const POINT last = Fukidasi::LinePosition(1, 3, scale);
        EXPECT_EQ(c.x0, first.x) << c.width;
        EXPECT_EQ(c.y0, first.y) << c.width;
        EXPECT_EQ(c.x1, last.x) << c.width;
        EXPECT_EQ(c.y1, last.y) << c.width;
    }
}

TEST(FukidasiTest, SideOneIsOffsetAndUnmirroredEveryOtherSideMirrored) {
    const struct {
        // Sides 2 and -1 stand for values outside the usual pair: just 1 is special, and the
        // others tested fall back to the layout of side 0.
        int side;
        float left, top, leftU;
    } cases[] = {{0, 192, 48, 1}, {1, 197, 43, 0}, {2, 192, 48, 1}, {-1, 192, 48, 1}};
    for (const auto& c : cases) {
        ScreenVertexTex v[4];
        Fukidasi::BalloonQuad(c.side, v);
        EXPECT_EQ(c.left, v[0].x) << c.side;
        EXPECT_EQ(c.top, v[0].y) << c.side;
        // The quad is 256 by 144, with corner 0 at the top left and corner 3 at the bottom right.
        EXPECT_EQ(c.left + 256, v[3].x) << c.side;
        EXPECT_EQ(c.top + 144, v[3].y) << c.side;
        EXPECT_EQ(c.leftU, v[0].u) << c.side;
        // Mirroring swaps only u between the left and right edges. v runs from 0 at the top to 1
        // at the bottom for either side.
        EXPECT_EQ(1 - c.leftU, v[1].u) << c.side;
        EXPECT_EQ(0.0f, v[1].v) << c.side;
        EXPECT_EQ(1.0f, v[2].v) << c.side;
    }
}

TEST(FukidasiTest, TheFontIsSizedToTheBackBufferWithTheChosenFace) {
    GlobalParameter::GetInstance()->Font = kGothicAnsi;
    for (int width : {640, 800, 1024}) {
        gfxtest::TestDevice device(width, width * 3 / 4);
        Fukidasi* balloon = new Fukidasi;
        const LOGFONTW look = SharedFontLook();
        EXPECT_EQ(Fukidasi::FontHeight(static_cast<uint32_t>(width)), look.lfHeight) << width;
        EXPECT_EQ(std::wstring(kGothic), look.lfFaceName) << width;
        // The font takes a COLORREF, whose bytes run blue, green, red from the top: red 8F, green
        // 8B, blue 82. This is the colour kTextColour writes the other way round.
        EXPECT_EQ(0x00828B8Fu, Fukidasi::Font->GetColor());
        // The balloon must go within each pass. While one lives the shared font is kept, and the
        // next width would be measured on the old size.
        Delete(balloon);
    }
}

TEST(FukidasiTest, AScreenModeChangeRebuildsTheFontWithTheNewWidthAndFace) {
    gfxtest::TestDevice device(640, 480);
    GlobalParameter::GetInstance()->Font = kGothicAnsi;
    Fukidasi* balloon = new Fukidasi;
    EXPECT_EQ(-16, SharedFontLook().lfHeight);
    // Changing the setting alone is not expected to touch the live font; the new face is picked up
    // when the callbacks below run.
    GlobalParameter::GetInstance()->Font = kPGothicAnsi;
    TheDirectX9.ChangeScreenMode(800, 600, true, false);
    // The mode is changed directly on the device object here, so the test runs the registered
    // callbacks itself. The balloon's entry among them is what rebuilds the font.
    for (GameMain::ScreenModeCallback callback : GameMain::ScreenModeCallbacks) callback(0);
    const LOGFONTW look = SharedFontLook();
    EXPECT_EQ(-20, look.lfHeight);
    EXPECT_EQ(std::wstring(kPGothic), look.lfFaceName);
    Delete(balloon);
    // The settings object is shared by the tests, so the second face must not stay behind in it.
    GlobalParameter::GetInstance()->Font = kGothicAnsi;
}

TEST(FukidasiTest, HookAndFontLiveExactlyWhileSomeBalloonDoes) {
    gfxtest::TestDevice device(640, 480);
    // The rest compares against a state without balloons, so one left over from an earlier test
    // would make the checks below meaningless.
    ASSERT_EQ(nullptr, Fukidasi::Hook);
    Fukidasi* first = new Fukidasi;
    const HHOOK hook = Fukidasi::Hook;
    D3DFont* const font = Fukidasi::Font;
    EXPECT_NE(nullptr, hook);
    EXPECT_NE(nullptr, font);
    EXPECT_TRUE(HasDeviceResetCallback());
    Fukidasi* second = new Fukidasi;
    EXPECT_EQ(hook, Fukidasi::Hook);
    EXPECT_EQ(font, Fukidasi::Font);
    EXPECT_EQ((std::vector<Fukidasi*>{first, second}), FukidasiList);
    // The balloon that created the hook and font goes first, which shows that they belong to the
    // group and not to their creator. Only the last one to go may release them.
    Delete(first);
    EXPECT_EQ(hook, Fukidasi::Hook);
    EXPECT_NE(nullptr, Fukidasi::Font);
    EXPECT_TRUE(HasDeviceResetCallback());
    Delete(second);
    EXPECT_EQ(nullptr, Fukidasi::Hook);
    EXPECT_EQ(nullptr, Fukidasi::Font);
    EXPECT_TRUE(FukidasiList.empty());
    EXPECT_FALSE(HasDeviceResetCallback());
}

TEST(FukidasiTest, AnyLeftClickHidesEveryBalloonAndNotifiesZero) {
    gfxtest::TestDevice device(640, 480);
    Fukidasi* shown = new Fukidasi;
    // This one never gets a text, so it stays hidden, yet its listener must still hear the click.
    Fukidasi* hidden = new Fukidasi;
    shown->AddListener(RecordNotify);
    hidden->AddListener(RecordNotify);
    Notified.clear();
    shown->SetText(1, "text\\w");
    EXPECT_EQ(1, shown->IsVisible);
    EXPECT_EQ(1, shown->Side);
    // None of these four may count as a click. The double-click message is a message of its own
    // and not a second WM_LBUTTONDOWN.
    for (UINT other : {WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONDBLCLK}) Deliver(device.Window(), other);
    EXPECT_TRUE(Notified.empty());
    EXPECT_EQ(1, shown->IsVisible);
    Deliver(device.Window(), WM_LBUTTONDOWN);
    // One zero from each balloon, the hidden one included.
    EXPECT_EQ((std::vector<int>{0, 0}), Notified);
    EXPECT_EQ(0, shown->IsVisible);
    EXPECT_EQ(0, hidden->IsVisible);
    Delete(shown);
    Delete(hidden);
    Deliver(device.Window(), WM_LBUTTONDOWN);  // no balloon, no hook
    // Still the two entries from before: the last click reached no listener.
    EXPECT_EQ(2u, Notified.size());
}

// It throws a wide string, and that same text is what the deferred box is expected to show.
bool ThrowingListener(int) { throw L"Failed Listener"; }

std::vector<std::wstring> ErrorTexts;
int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
    // Only boxes captioned "Error" are kept, so a box with another caption does not upset the
    // comparison of the texts.
    if (std::wstring(caption) == L"Error") ErrorTexts.push_back(text);
    return IDNO;
}

// The click reaches the listener inside the hook, in the system's frames:
// its failure waits there for the message loop instead of unwinding.
TEST(FukidasiTest, AListenerThatFailsOnAClickLeavesItsMessageForTheLoop) {
    gfxtest::TestDevice device(640, 480);
    Fukidasi* balloon = new Fukidasi;
    balloon->AddListener(ThrowingListener);
    Deliver(device.Window(), WM_LBUTTONDOWN);
    // The balloon is gone before the message is shown, so the waiting text must not depend on it.
    Delete(balloon);
    ErrorTexts.clear();
    FailureGuard::MessageBoxFunction previous = FailureGuard::SetMessageBoxFunction(RecordBox);
    EXPECT_TRUE(FailureGuard::ShowDeferred());
    FailureGuard::SetMessageBoxFunction(previous);
    EXPECT_EQ(std::vector<std::wstring>{L"Failed Listener"}, ErrorTexts);
}

// --- what a frame shows -------------------------------------------------------

constexpr uint32_t kBackground = 0x3C783C;
constexpr uint32_t kTextColour = 0x8F8B82;  // 0xRRGGBB

// Draws one frame holding a single balloon over a known background and returns its pixels. A test
// device must be alive, and the balloon and the clear colour are both undone before returning.
gfxtest::Image DrawBalloon(int side, const std::string& text) {
    Fukidasi* balloon = new Fukidasi;
    balloon->SetText(side, text);
    ClearParameters clear;
    clear.Color = 0xFF000000 | kBackground;
    TheDirectX9.SetClearParameters(clear);
    gfxtest::Image image;
    EXPECT_TRUE(gfxtest::DrawFrame([&] {
        balloon->Draw();
        // The pixels are read inside the frame, straight after the draw.
        image = gfxtest::ReadBackBuffer();
    }));
    // The clear parameters belong to the shared device object and would otherwise colour the
    // frames of later tests.
    TheDirectX9.SetClearParameters(ClearParameters());
    Delete(balloon);
    return image;
}

// Mean channel difference between the picture of side 1 and the mirror
// image of side 0's, side 1's taken (dx, dy) away from where it should be.
double MirrorDifference(const gfxtest::Image& side0, const gfxtest::Image& side1, int dx, int dy) {
    double sum = 0;
    int count = 0;
    for (int y = 48; y < 192; y += 2) {
        for (int x = 192; x < 448; x += 2) {
            const uint32_t a = side0.At(x, y);
            // Side 0 covers x 192 to 447 and side 1 covers 197 to 452, so x 192 is paired with 197
            // + 447 - 192 = 452, and 447 with 197. Rows are paired 5 higher: 48 with 43.
            const uint32_t b = side1.At(197 + 447 - x + dx, y - 5 + dy);
            // The channels are made signed before subtracting, since an unsigned difference would
            // wrap for a darker first pixel.
            for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            count += 3;
        }
    }
    return sum / count;
}

TEST(FukidasiTest, AFrameShowsThePictureAndTheLinesUpToTheWaitMarker) {
    gfxtest::TestDevice device(640, 480);
    const gfxtest::Image image = DrawBalloon(0, "one\\ntwo\\wthree");
    ASSERT_EQ(640, image.width);
    // The balloon's cream body where no text goes, the clear colour outside.
    EXPECT_TRUE(gfxtest::RegionIs(image, RECT{300, 120, 380, 140}, 0xFFF6E0, 12));
    EXPECT_TRUE(gfxtest::RegionIs(image, RECT{0, 0, 180, 40}, kBackground));
    // The line tops at a width of 640: 74 and then 16 further for each line, so the bands touch
    // without overlapping.
    const LONG lineTops[] = {74, 90, 106, 122};
    for (int k = 0; k < 4; ++k) {
        const RECT band = {216, lineTops[k], 440, lineTops[k] + 16};
        // The text after the wait marker would land in the third band, so that band must stay free
        // of the text colour, as must the fourth.
        const bool shown = k < 2;
        EXPECT_EQ(shown, static_cast<bool>(gfxtest::RegionHas(image, band, kTextColour, 6, 24))) << "line " << k;
    }
}

TEST(FukidasiTest, SideOneShowsThePictureUnmirroredFiveUpAndRight) {
    gfxtest::TestDevice device(640, 480);
    const gfxtest::Image side0 = DrawBalloon(0, "");
    const gfxtest::Image side1 = DrawBalloon(1, "");
    double best = 1e9;
    // A sideways shift of one pixel either way is accepted, and the best match counts. No vertical
    // shift is allowed.
    for (int d = -1; d <= 1; ++d) best = std::min(best, MirrorDifference(side0, side1, d, 0));
    // The picture is not symmetric (its tail is on one side), so the mirror
    // comparison tells the sides apart.
    const double unmoved = MirrorDifference(side0, side0, -5, 5);
    EXPECT_LT(best, 1.0);
    EXPECT_GT(unmoved, 3.0);
}

// GameMain deletes the remaining actors in its destructor, the balloons
// among them; their destructors must not reach back into it.
TEST(FukidasiTest, BalloonsLeftToTheApplicationObjectGoWithIt) {
    const std::wstring dir = gfxtest::ScratchDir();
    CreateDirectoryW((dir + L"data").c_str(), nullptr);
    CreateDirectoryW((dir + L"data\\graphics").c_str(), nullptr);
    // The balloon's picture is opened relative to the working folder, so the scratch folder needs
    // its own copy before the switch.
    ASSERT_TRUE(CopyFileW((GameDir() + L"data\\graphics\\fukidasi.tga").c_str(),
                          (dir + L"data\\graphics\\fukidasi.tga").c_str(), FALSE));
    HANDLE config = CreateFileW((dir + L"config.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const char text[] = "[Graphics Setting]\r\nScreenWidth=640\r\nScreenHeight=480\r\nIsWindowed=1\r\n";
    DWORD written = 0;
    // One byte less than the array, which leaves the terminating null out of the file.
    WriteFile(config, text, sizeof text - 1, &written, nullptr);
    CloseHandle(config);
    ASSERT_EQ(0, _wchdir(dir.c_str()));
    gfxtest::TestWindow window(640, 480);
    GlobalParameter::GetInstance()->hWnd = window.Handle();
    {
        GameMain game;
        ASSERT_TRUE(GameMain::IsMade());
        // The pointers are dropped on purpose: the balloons are left to GameMain, whose destructor
        // runs at the end of this block.
        new Fukidasi;
        new Fukidasi;
        EXPECT_TRUE(HasDeviceResetCallback());
    }
    EXPECT_FALSE(GameMain::IsMade());
    EXPECT_TRUE(FukidasiList.empty());
    // Checked after the object is gone: the list is static, so a balloon's entry left in it would
    // outlive the balloon.
    EXPECT_FALSE(HasDeviceResetCallback());
    EXPECT_EQ(nullptr, Fukidasi::Hook);
    EXPECT_EQ(nullptr, Fukidasi::Font);
    EXPECT_TRUE(CharacterList.empty());
    // Back to the run directory, because balloons made afterwards look for their picture there.
    ASSERT_EQ(0, _wchdir(GameDir().c_str()));
}

}  // namespace
