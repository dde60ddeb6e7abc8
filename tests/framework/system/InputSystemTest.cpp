/*
 * Feeds invented keyboard and joystick states to an InputSystem and checks the buttons it reports.
 * The constructor queries the joysticks, reads the ranges of those connected and writes a report
 * to the debug output; GetStatus then polls once per frame and updates held and trigger states.
 * The platform functions read the shared In, which a test changes between polls, and DebugText
 * collects the report. SetUp installs both replacements before a test builds its InputSystem,
 * because the constructor already uses them.
 */
#include "system/InputSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/DebugStream.h"

namespace {

// Fed key and joystick states.
struct Feed {
    BYTE keys[256] = {};
    bool keyboardFails = false;
    UINT numDevs = 16;
    // Both joysticks are unplugged unless a test says otherwise, so keyboard tests see no stick
    // input.
    MMRESULT joyResult[2] = {JOYERR_UNPLUGGED, JOYERR_UNPLUGGED};
    JOYINFOEX position[2] = {};
    JOYCAPSW caps[2] = {};
    // Shows whether capabilities were read at all, which the button states alone would not reveal.
    int capsReads = 0;
};
Feed In;

BOOL FeedKeyboard(BYTE* keys) {
    if (In.keyboardFails) return FALSE;
    std::memcpy(keys, In.keys, 256);
    return TRUE;
}
UINT FeedNumDevs() {
    return In.numDevs;
}
MMRESULT FeedPosEx(UINT joystick, JOYINFOEX* info) {
    // JOYINFOEX consists of 13 DWORDs, 52 bytes. The caller has to fill in the size and flags
    // before the call, since they tell the service which layout and fields are wanted.
    EXPECT_EQ(52u, info->dwSize);
    EXPECT_EQ(static_cast<DWORD>(JOY_RETURNALL), info->dwFlags);
    // The index is tested first, so joyResult, which has two entries, is not read out of bounds.
    if (joystick > 1 || In.joyResult[joystick] != JOYERR_NOERROR) {
        return joystick > 1 ? JOYERR_PARMS : In.joyResult[joystick];
    }
    // The fed position holds zeros in these fields, so they are kept across the assignment;
    // otherwise the caller's structure would lose its size and flags and fail the checks above if
    // used again.
    const DWORD size = info->dwSize, flags = info->dwFlags;
    *info = In.position[joystick];
    info->dwSize = size;
    info->dwFlags = flags;
    return JOYERR_NOERROR;
}
MMRESULT FeedDevCaps(UINT joystick, JOYCAPSW* caps, UINT size) {
    EXPECT_EQ(sizeof(JOYCAPSW), size);
    ++In.capsReads;
    if (joystick > 1) return JOYERR_PARMS;
    *caps = In.caps[joystick];
    return JOYERR_NOERROR;
}

const InputSystem::Platform kFeed = {FeedKeyboard, FeedNumDevs, FeedPosEx, FeedDevCaps};

std::string DebugText;
void RecordDebug(const wchar_t* text) {
    // Narrowing keeps the text intact as long as the report is plain ASCII, as the expected
    // strings are.
    for (; *text; ++text) DebugText.push_back(static_cast<char>(*text));
}

class InputSystemTest : public testing::Test {
protected:
    void SetUp() override {
        In = Feed();
        DebugText.clear();
        previousPlatform_ = InputSystem::SetPlatform(kFeed);
        previousOutput_ = DebugOutput::SetOutputFunction(RecordDebug);
    }
    void TearDown() override {
        InputSystem::SetPlatform(previousPlatform_);
        DebugOutput::SetOutputFunction(previousOutput_);
    }

    // Sets bit 7, the bit in which GetKeyboardState reports a key as down.
    static void Press(int vk) { In.keys[vk] = 0x80; }
    static void Release(int vk) { In.keys[vk] = 0; }

    // Has to run before the InputSystem is built if its ranges are to count, because they are read
    // in the constructor.
    static void ConnectJoystick1(UINT xmin, UINT xmax, UINT ymin, UINT ymax) {
        In.joyResult[0] = JOYERR_NOERROR;
        In.caps[0].wXmin = xmin;
        In.caps[0].wXmax = xmax;
        In.caps[0].wYmin = ymin;
        In.caps[0].wYmax = ymax;
        In.caps[0].wZmin = 0;
        In.caps[0].wZmax = 255;
        In.caps[0].wNumButtons = 4;
    }
    // Replaces the whole button mask too, so leaving out the last argument releases all joystick
    // buttons.
    static void Stick(DWORD x, DWORD y, DWORD buttons = 0) {
        In.position[0].dwXpos = x;
        In.position[0].dwYpos = y;
        In.position[0].dwButtons = buttons;
    }
    // Lists held buttons in ascending order, so comparing with the full list also catches buttons
    // that should not be held.
    static std::vector<int> Held(const InputSystem& input) {
        std::vector<int> held;
        for (int i = 0; i < InputSystem::kButtonCount; ++i) {
            if (input.GetHeld(i)) held.push_back(i);
        }
        return held;
    }

    InputSystem::Platform previousPlatform_{};
    DebugOutput::OutputFunction previousOutput_ = nullptr;
};

TEST_F(InputSystemTest, ReportsAbsentJoysticks) {
    In.numDevs = 2;
    InputSystem input;
    EXPECT_EQ(
        "Supported Joystick Number:: 2\n"
        "Connected Joystick:: No.1 = 167: No.2 = 167\n"
        "### InputSystem Initialized ###\n\n",
        DebugText);
    // 167 is JOYERR_UNPLUGGED; capabilities are asked for only after a successful position query.
    EXPECT_EQ(0, In.capsReads);
    for (int i = 0; i < InputSystem::kButtonCount; ++i) {
        EXPECT_EQ(0, input.GetTrigger(i));
        EXPECT_EQ(0, input.GetHeld(i));
    }
}

TEST_F(InputSystemTest, ReportsTheCapabilitiesOfAConnectedJoystick) {
    ConnectJoystick1(0, 65535, 10, 1000);
    In.joyResult[1] = JOYERR_NOERROR;
    In.caps[1].wXmax = 255;
    In.caps[1].wYmax = 255;
    In.caps[1].wNumButtons = 2;
    InputSystem input;
    EXPECT_EQ(
        "Supported Joystick Number:: 16\n"
        "Connected Joystick:: No.1 = 0: No.2 = 0\n"
        "Joystick No.1:: Xmin = 0 Xmax = 65535 Ymin = 10 Ymax = 1000 Zmin = 0 Zmax = 255 "
        "NumButtons = 4\n"
        "Joystick No.2:: Xmin = 0 Xmax = 255 Ymin = 0 Ymax = 255 Zmin = 0 Zmax = 0 "
        "NumButtons = 2\n"
        "### InputSystem Initialized ###\n\n",
        DebugText);
    EXPECT_EQ(2, In.capsReads);
}

TEST_F(InputSystemTest, TriggerOnlyInTheFrameOfThePress) {
    InputSystem input;
    Press('Z');
    input.GetStatus();
    EXPECT_EQ(1, input.GetTrigger(InputSystem::kButtonZ));
    // The key is still down at this second poll, so the button stays held but its trigger goes: a
    // trigger needs a button that was up at the poll before.
    input.GetStatus();
    EXPECT_EQ(0, input.GetTrigger(InputSystem::kButtonZ));
    EXPECT_EQ(1, input.GetHeld(InputSystem::kButtonZ));
    input.GetStatus();
    EXPECT_EQ(0, input.GetTrigger(InputSystem::kButtonZ));
    Release('Z');
    input.GetStatus();
    EXPECT_EQ(0, input.GetTrigger(InputSystem::kButtonZ));
    EXPECT_EQ(0, input.GetHeld(InputSystem::kButtonZ));
    Press('Z');
    input.GetStatus();
    // The poll with the key up rearmed the trigger, so the same key can fire again.
    EXPECT_EQ(1, input.GetTrigger(InputSystem::kButtonZ));
}

TEST_F(InputSystemTest, KeysMapToTheirButtons) {
    InputSystem input;
    const struct {
        int vk;
        int button;
    } keys[] = {
        {VK_RIGHT, 0}, {VK_LEFT, 1},    {VK_UP, 2},     {VK_DOWN, 3},      {VK_NUMPAD6, 0},
        {VK_NUMPAD4, 1}, {VK_NUMPAD8, 2}, {VK_NUMPAD2, 3}, {'Z', 4},       {'X', 5},
        {'C', 6},      {'V', 7},        {VK_F1, 8},     {VK_F2, 9},        {VK_F11, 18},
        {VK_F12, 19},  {VK_ESCAPE, 20},
    };
    for (const auto& k : keys) {
        Press(k.vk);
        input.GetStatus();
        EXPECT_EQ((std::vector<int>{k.button}), Held(input)) << "key " << k.vk;
        EXPECT_EQ(1, input.GetTrigger(k.button)) << "key " << k.vk;
        // Released and polled before the next key, so that the next press starts from an empty
        // state. Without this, two keys of one button, such as right arrow and numpad 6, could not
        // both trigger.
        Release(k.vk);
        input.GetStatus();
        EXPECT_TRUE(Held(input).empty()) << "key " << k.vk;
    }
    for (int n = 1; n <= 12; ++n) {
        Press(VK_F1 + n - 1);
        input.GetStatus();
        // F1 is button 8 and the rest follow in sequence, so F12 gives 8 + 12 − 1 = 19.
        EXPECT_EQ((std::vector<int>{8 + n - 1}), Held(input)) << "F" << n;
        Release(VK_F1 + n - 1);
        input.GetStatus();
    }
}

TEST_F(InputSystemTest, OnlyBitSevenCountsAsDown) {
    InputSystem input;
    // GetKeyboardState keeps the toggle state in bit 0, which can stay set long after the key is
    // released.
    In.keys[VK_ESCAPE] = 0x01;  // toggled, not down
    input.GetStatus();
    EXPECT_EQ(0, input.GetHeld(InputSystem::kButtonEscape));
    In.keys[VK_ESCAPE] = 0x81;
    input.GetStatus();
    EXPECT_EQ(1, input.GetTrigger(InputSystem::kButtonEscape));
}

TEST_F(InputSystemTest, EitherKeyHoldsACursorButton) {
    InputSystem input;
    Press(VK_LEFT);
    input.GetStatus();
    EXPECT_EQ(1, input.GetTrigger(InputSystem::kButtonLeft));
    Press(VK_NUMPAD4);
    input.GetStatus();
    Release(VK_LEFT);
    input.GetStatus();
    EXPECT_EQ(1, input.GetHeld(InputSystem::kButtonLeft));
    // The button never went up, because numpad 4 was down before the arrow was released. Handing
    // over between its two keys is therefore no new press.
    EXPECT_EQ(0, input.GetTrigger(InputSystem::kButtonLeft));
    Release(VK_NUMPAD4);
    input.GetStatus();
    EXPECT_EQ(0, input.GetHeld(InputSystem::kButtonLeft));
}

TEST_F(InputSystemTest, FailingKeyboardReadThrowsAndChangesNothing) {
    InputSystem input;
    Press('X');
    input.GetStatus();
    In.keyboardFails = true;
    // The release must not be seen, as the read that would deliver it fails.
    Release('X');
    try {
        input.GetStatus();
        FAIL() << "no throw";
    } catch (const wchar_t* message) {
        EXPECT_EQ(std::wstring(L"Failed InputSystem::GetStatus GetKeyboardState"), message);
    }
    EXPECT_EQ(1, input.GetHeld(InputSystem::kButtonX));
    // The trigger from the last good poll survives, so the exception has to leave before the
    // previous state is replaced or triggers are recalculated.
    EXPECT_EQ(1, input.GetTrigger(InputSystem::kButtonX));
}

TEST_F(InputSystemTest, AbsentJoystickAddsNothing) {
    InputSystem input;
    Stick(0, 0, 0xF);  // what a joystick would say, were it there
    input.GetStatus();
    EXPECT_TRUE(Held(input).empty());
}

TEST_F(InputSystemTest, JoystickThresholdsAreStrict) {
    ConnectJoystick1(0, 65535, 0, 65535);
    InputSystem input;
    // 0.6 × 65535 = 39321 and 0.4 × 65535 = 26214 exactly.
    Stick(39321, 26214);
    input.GetStatus();
    EXPECT_TRUE(Held(input).empty());
    // One step past the upper threshold presses right, while the vertical value still lies on its
    // limit and presses nothing.
    Stick(39322, 26214);
    input.GetStatus();
    EXPECT_EQ((std::vector<int>{0}), Held(input));
    // Both axes move at once: 26213 is below 26214 and gives left, 39322 is above 39321 and gives
    // down.
    Stick(26213, 39322);
    input.GetStatus();
    EXPECT_EQ((std::vector<int>{1, 3}), Held(input));
    Stick(32767, 26213);
    input.GetStatus();
    EXPECT_EQ((std::vector<int>{2}), Held(input));
    EXPECT_EQ(1, input.GetTrigger(2));
}

TEST_F(InputSystemTest, JoystickAxisMinimumIsNotAdded) {
    ConnectJoystick1(1000, 2000, 1000, 2000);  // range 1000
    InputSystem input;
    Stick(1500, 1500);  // the middle as the device reports it: above 600
    input.GetStatus();
    // The thresholds come from the range alone, 0.6 × 1000 = 600 and 0.4 × 1000 = 400, and are
    // compared with the raw position. 1500 is thus right and down, and left or up needs a value
    // below 400.
    EXPECT_EQ((std::vector<int>{0, 3}), Held(input));
    Stick(399, 399);
    input.GetStatus();
    EXPECT_EQ((std::vector<int>{1, 2}), Held(input));
}

TEST_F(InputSystemTest, JoystickButtonsHoldZToV) {
    ConnectJoystick1(0, 100, 0, 100);
    InputSystem input;
    // 50 lies between the limits 40 and 60, so the axes stay out of the result. The low four bits
    // stand for buttons 4 to 7, and 0x10 is ignored.
    Stick(50, 50, 0x1 | 0x4 | 0x10);
    input.GetStatus();
    EXPECT_EQ((std::vector<int>{4, 6}), Held(input));
    Stick(50, 50, 0x2 | 0x8);
    input.GetStatus();
    EXPECT_EQ((std::vector<int>{5, 7}), Held(input));
    EXPECT_EQ(1, input.GetTrigger(5));
    EXPECT_EQ(0, input.GetTrigger(4));
}

TEST_F(InputSystemTest, JoystickSetsButNeverClears) {
    ConnectJoystick1(0, 100, 0, 100);
    InputSystem input;
    Press(VK_RIGHT);
    Press('V');
    Stick(50, 50, 0);
    input.GetStatus();
    // A centred stick with no buttons pressed does not cancel what the keyboard holds; the two
    // sources are combined.
    EXPECT_EQ((std::vector<int>{0, 7}), Held(input));
    Release(VK_RIGHT);
    Release('V');
    Stick(90, 50, 0x8);
    input.GetStatus();
    EXPECT_EQ((std::vector<int>{0, 7}), Held(input));
    // Right passed from the key to the stick within one poll, so the button was held throughout
    // and does not trigger again.
    EXPECT_EQ(0, input.GetTrigger(0));
}

TEST_F(InputSystemTest, JoystickConnectedAfterStartHasNoRange) {
    InputSystem input;  // no joystick yet: capabilities stay zero
    In.joyResult[0] = JOYERR_NOERROR;
    In.caps[0].wXmax = 65535;  // would be read now, but is not
    In.caps[0].wYmax = 65535;
    Stick(0, 0);
    input.GetStatus();
    // With a range of 0 both thresholds are 0, and the strict comparisons make position 0 neither
    // above nor below.
    EXPECT_TRUE(Held(input).empty());
    Stick(1, 0);
    input.GetStatus();
    // Any position above 0 passes the zero threshold, so it counts as right, and on the other axis
    // as down; left and up cannot occur with unsigned positions.
    EXPECT_EQ((std::vector<int>{0}), Held(input));
    Stick(0, 1);
    input.GetStatus();
    EXPECT_EQ((std::vector<int>{3}), Held(input));
    EXPECT_EQ(0, In.capsReads);
}

// The platform's own services answer without a joystick under Wine.
TEST(InputSystemPlatformTest, RealServicesPoll) {
    InputSystem::SetPlatform(InputSystem::SystemPlatform());
    InputSystem input;
    // Checks just that polling works, since the keys held on the test machine are unknown.
    EXPECT_NO_THROW(input.GetStatus());
}

}  // namespace
