/*
 * Merges the keyboard and the first joystick into one held flag per button, and derives from two
 * successive polls which buttons have just gone down. The constructor reads the joystick ranges
 * and clears the flags; after that each GetStatus call is one poll, and GetTrigger and GetHeld
 * report its outcome until the next. System calls go through a replaceable table of functions.
 * That table and the previous poll's flags are shared by the whole program, not kept per object.
 */
#include "system/InputSystem.h"

#include <cstring>
#include <ostream>

#include "system/DebugStream.h"

static_assert(sizeof(JOYINFOEX) == 52, "JOYINFOEX is a 52-byte record");

namespace {

// Windows updates this state as the thread takes messages from its queue, so messages must be
// pumped between polls for key changes to show.
BOOL SystemGetKeyboardState(BYTE* keys) {
    return GetKeyboardState(keys);
}

UINT SystemGetNumDevs() {
    return joyGetNumDevs();
}

MMRESULT SystemGetPosEx(UINT joystick, JOYINFOEX* info) {
    return joyGetPosEx(joystick, info);
}

MMRESULT SystemGetDevCaps(UINT joystick, JOYCAPSW* caps, UINT size) {
    return joyGetDevCapsW(joystick, caps, size);
}

constexpr InputSystem::Platform kSystemPlatform = {
    SystemGetKeyboardState,
    SystemGetNumDevs,
    SystemGetPosEx,
    SystemGetDevCaps,
};

// The constructor reads joystick ranges through this table, so a replacement has to be set before
// the object is made if its ranges are to be used.
InputSystem::Platform ActivePlatform = kSystemPlatform;

// The held flags of the previous poll.
uint8_t PreviousHeld[InputSystem::kButtonCount] = {};

// joyGetPosEx needs the size and the flags filled in before the call. Clearing the record first
// keeps one poll's values out of the next.
MMRESULT PollJoystick(UINT joystick, JOYINFOEX* info) {
    std::memset(info, 0, sizeof(*info));
    info->dwSize = sizeof(JOYINFOEX);
    info->dwFlags = JOY_RETURNALL;
    return ActivePlatform.getPosEx(joystick, info);
}

void ReportCaps(int number, const JOYCAPSW& caps) {
    DebugStream stream;
    stream << "Joystick No." << number << ":: Xmin = " << caps.wXmin << " Xmax = " << caps.wXmax
           << " Ymin = " << caps.wYmin << " Ymax = " << caps.wYmax << " Zmin = " << caps.wZmin
           << " Zmax = " << caps.wZmax << " NumButtons = " << caps.wNumButtons << std::endl;
}

// Exact forms of position > 0.6 × range and position < 0.4 × range (no
// rounding of 0.6 or 0.4 moves the boundary).
bool AboveSixTenths(DWORD position, UINT range) {
    // The 64-bit factor keeps the product from overflowing. With a range of 65535 the right side
    // is 196605, so 39321 is not above the limit and 39322 is.
    return 5ull * position > 3ull * range;
}

bool BelowFourTenths(DWORD position, UINT range) {
    // With a range of 65535 the limit lies at 26214, so 26213 counts as below it. Positions from
    // 26214 to 39321 press neither direction.
    return 5ull * position < 2ull * range;
}

}  // namespace

InputSystem::Platform InputSystem::SystemPlatform() {
    return kSystemPlatform;
}

InputSystem::Platform InputSystem::SetPlatform(const Platform& platform) {
    const Platform previous = ActivePlatform;
    ActivePlatform = platform;
    return previous;
}

InputSystem::InputSystem() {
    std::memset(joystickCaps_, 0, sizeof(joystickCaps_));
    {
        DebugStream stream;
        stream << "Supported Joystick Number:: " << ActivePlatform.getNumDevs() << std::endl;
    }
    // Only the two return codes matter here; the positions are discarded, so one record serves
    // both polls.
    JOYINFOEX info;
    const MMRESULT first = PollJoystick(JOYSTICKID1, &info);
    const MMRESULT second = PollJoystick(JOYSTICKID2, &info);
    {
        DebugStream stream;
        stream << "Connected Joystick:: No.1 = " << first << ": No.2 = " << second << std::endl;
    }
    const MMRESULT answers[2] = {first, second};
    for (UINT joystick = 0; joystick < 2; ++joystick) {
        if (answers[joystick] != JOYERR_NOERROR) {
            continue;
        }
        JOYCAPSW& caps = joystickCaps_[joystick];
        if (ActivePlatform.getDevCaps(JOYSTICKID1 + joystick, &caps, sizeof(JOYCAPSW)) !=
            JOYERR_NOERROR) {
            std::memset(&caps, 0, sizeof(caps));  // what a failed read left is no range
        }
        ReportCaps(static_cast<int>(joystick) + 1, caps);
    }
    // With all flags clear, a key already down at the first GetStatus counts as newly pressed.
    std::memset(held_, 0, sizeof(held_));
    std::memset(trigger_, 0, sizeof(trigger_));
    {
        DebugStream stream;
        stream << "### InputSystem Initialized ###\n\n";
        stream.flush();
    }
}

InputSystem::~InputSystem() {}

void InputSystem::GetStatus() {
    BYTE keys[256];
    if (!ActivePlatform.getKeyboardState(keys)) {
        // Thrown before any flag changes, so the previous poll's results stay in place. The thrown
        // type is a wide string pointer, which a handler must catch as const wchar_t*.
        throw L"Failed InputSystem::GetStatus GetKeyboardState";
    }
    // Has to come before the reads below, which overwrite held_ in place.
    std::memcpy(PreviousHeld, held_, sizeof(held_));

    // The arrow keys go first because they may clear the flag, while the numpad keys can only set
    // it. With the right arrow up and numpad 6 down the flag goes to 0 and then 1; in the reverse
    // order the arrow would wipe out the numpad press.
    ReadKey(keys, VK_RIGHT, held_[kButtonRight], true);
    ReadKey(keys, VK_LEFT, held_[kButtonLeft], true);
    ReadKey(keys, VK_UP, held_[kButtonUp], true);
    ReadKey(keys, VK_DOWN, held_[kButtonDown], true);
    ReadKey(keys, VK_NUMPAD6, held_[kButtonRight], false);
    ReadKey(keys, VK_NUMPAD4, held_[kButtonLeft], false);
    ReadKey(keys, VK_NUMPAD8, held_[kButtonUp], false);
    ReadKey(keys, VK_NUMPAD2, held_[kButtonDown], false);
    ReadKey(keys, 'Z', held_[kButtonZ], true);
    ReadKey(keys, 'X', held_[kButtonX], true);
    ReadKey(keys, 'C', held_[kButtonC], true);
    ReadKey(keys, 'V', held_[kButtonV], true);
    // Relies on the twelve F-key codes and the buttons from kButtonF1 on both being consecutive.
    for (int n = 0; n < 12; ++n) {
        ReadKey(keys, VK_F1 + n, held_[kButtonF1 + n], true);
    }
    ReadKey(keys, VK_ESCAPE, held_[kButtonEscape], true);

    JOYINFOEX info;
    // The joystick only adds presses to what the keys gave. Its flags from the last poll were
    // already cleared by the key reads, so a released stick or a failed poll leaves the keyboard
    // state alone.
    if (PollJoystick(JOYSTICKID1, &info) == JOYERR_NOERROR) {
        const JOYCAPSW& caps = joystickCaps_[0];
        const UINT rangeX = caps.wXmax - caps.wXmin;
        const UINT rangeY = caps.wYmax - caps.wYmin;
        if (BelowFourTenths(info.dwXpos, rangeX)) held_[kButtonLeft] = 1;
        if (AboveSixTenths(info.dwXpos, rangeX)) held_[kButtonRight] = 1;
        if (BelowFourTenths(info.dwYpos, rangeY)) held_[kButtonUp] = 1;
        if (AboveSixTenths(info.dwYpos, rangeY)) held_[kButtonDown] = 1;
        // Joystick buttons 0 to 3 map to the four consecutive indices starting at kButtonZ.
        for (int bit = 0; bit < 4; ++bit) {
            if (info.dwButtons & (1u << bit)) held_[kButtonZ + bit] = 1;
        }
    }

    // Held values of 0, 1, 1, 0 over four polls give triggers of 0, 1, 0, 0. Since the devices are
    // merged first, pressing the joystick while the matching key is down gives no second trigger.
    for (int i = 0; i < kButtonCount; ++i) {
        trigger_[i] = (held_[i] && !PreviousHeld[i]) ? 1 : 0;
    }
}

// The index is used directly, so button must lie from 0 to kButtonCount - 1; the same holds for
// GetHeld. Reading does not consume the trigger.
uint8_t InputSystem::GetTrigger(int button) const {
    return trigger_[button];
}

uint8_t InputSystem::GetHeld(int button) const {
    return held_[button];
}

void InputSystem::ReadKey(const BYTE* keys, int virtualKey, uint8_t& held, bool reset) {
    // The high bit means the key is down; the low bit, the toggle state of keys such as Caps Lock,
    // is ignored.
    if (keys[virtualKey] & 0x80) {
        held = 1;
    } else if (reset) {
        held = 0;
    }
}
