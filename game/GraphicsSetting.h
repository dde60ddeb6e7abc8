#pragma once
// Range checks on the graphics values read from config.txt before anything
// uses them: the device, the window and every hit test take the screen size
// as it stands, and the frame divides by the draw divisor.

class GlobalParameter;

namespace GraphicsSetting {

inline constexpr int kMinWidth = 320;
inline constexpr int kMinHeight = 240;
inline constexpr int kMaxWidth = 2048;
inline constexpr int kMaxHeight = 1536;
inline constexpr int kMaxFps = 60;
// The shape of the 640 x 480 virtual screen.
inline constexpr int kAspectWidth = 4;
inline constexpr int kAspectHeight = 3;

inline constexpr int kDefaultWidth = 800;
inline constexpr int kDefaultHeight = 600;
inline constexpr int kDefaultFps = 2;

// A size outside the limits, or one not of the virtual screen's 4:3 shape,
// gives back the default size (both values together); a divisor outside 1
// to kMaxFps the default divisor.
void Sanitize(GlobalParameter& settings);

}  // namespace GraphicsSetting
