#pragma once
// Keyboard and joystick polling, folded into 21 logical buttons with a held
// and a trigger flag each (trigger = down in this poll, not in the previous
// one). GameMain polls once a frame and asks for triggers.
#include <cstdint>
#include <windows.h>
#include <mmsystem.h>

class InputSystem {
public:
    enum {
        kButtonRight = 0,
        kButtonLeft = 1,
        kButtonUp = 2,
        kButtonDown = 3,
        kButtonZ = 4,  // joystick button 1
        kButtonX = 5,  // joystick button 2
        kButtonC = 6,  // joystick button 3
        kButtonV = 7,  // joystick button 4
        kButtonF1 = 8, // F1 to F12: 8 to 19
        kButtonF11 = 18,
        kButtonF12 = 19,
        kButtonEscape = 20,
        kButtonCount = 21,
    };

    // The keyboard and joystick services. The default is the platform's
    // (GetKeyboardState, joyGetNumDevs, joyGetPosEx, joyGetDevCapsW); tests
    // feed key and joystick states through their own.
    struct Platform {
        BOOL (*getKeyboardState)(BYTE* keys);  // 256 bytes
        UINT (*getNumDevs)();
        MMRESULT (*getPosEx)(UINT joystick, JOYINFOEX* info);
        MMRESULT (*getDevCaps)(UINT joystick, JOYCAPSW* caps, UINT size);
    };
    static Platform SystemPlatform();
    // Replaces the services and returns the previous ones; affects objects
    // constructed afterwards and every later poll.
    static Platform SetPlatform(const Platform& platform);

    // Reports the joysticks to the debugger (DebugStream) and clears every
    // flag. Capabilities are read here only, for a joystick that answers.
    InputSystem();
    ~InputSystem();

    // One poll. Throws the wide message
    // "Failed InputSystem::GetStatus GetKeyboardState" (a const wchar_t*)
    // when the keyboard state cannot be read; no flag changes then.
    void GetStatus();
    // The trigger flag of a button (0 to 20; not range-tested) from the last
    // poll.
    uint8_t GetTrigger(int button) const;
    // The held flag of a button (0 to 20; not range-tested) from the last
    // poll.
    uint8_t GetHeld(int button) const;

    // held = 1 when bit 7 of the key's state is set; otherwise cleared only
    // when reset is true.
    static void ReadKey(const BYTE* keys, int virtualKey, uint8_t& held, bool reset);

private:
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    JOYCAPSW joystickCaps_[2];
    uint8_t held_[kButtonCount];
    uint8_t trigger_[kButtonCount];
};

// The program's one input system, constructed before the entry point (its
// joystick report comes first in the debug output) and destroyed at exit.
// Defined in InputSystemInstance.cpp, which only programs that name it link.
extern InputSystem TheInputSystem;
