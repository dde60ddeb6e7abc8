#pragma once
// The screen-mode, frame-rate and VSYNC items of the menu bar: what each
// command asks for, and which items carry a check mark for given settings.

struct ScreenModeCommand {
    int id;
    int width;
    int height;
    bool windowed;
};

inline constexpr ScreenModeCommand kScreenModeCommands[] = {
    {0x800B, 640, 480, true},   {0x800C, 640, 480, false},
    {0x800D, 800, 600, true},   {0x800E, 800, 600, false},
    {0x800F, 1024, 768, true},  {0x8010, 1024, 768, false},
};

struct FpsCommand {
    int id;
    int divisor;  // GlobalParameter::FPS: every n-th frame is drawn
};

inline constexpr FpsCommand kFpsCommands[] = {
    {0x8011, 4}, {0x8012, 2}, {0x8013, 1},
};

inline constexpr int kVsyncOnCommand = 0x8016;
inline constexpr int kVsyncOffCommand = 0x8017;

namespace MenuCommands {

// The screen mode of a command id; null for any other id.
const ScreenModeCommand* FindScreenMode(int id);
// The draw divisor of a command id; 0 for any other id.
int FpsDivisor(int id);

// The one screen-mode item to check: by width alone (640, 800, anything
// else counts as 1024) and by the kind of mode.
int CheckedScreenModeItem(int width, bool windowed);
// The frame-rate item to check; 0 when the divisor matches none, in which
// case the items are left as they are.
int CheckedFpsItem(int divisor);

}  // namespace MenuCommands
