#pragma once
// config.txt as the program knows it: where it lives, its sections and keys,
// and the ranges the match settings are held to. Every reader and writer of
// the file takes the names from here, so that a key read in one place and
// written in another cannot drift apart.
#include <string>
#include <windows.h>

namespace SettingsFile {

// In the working directory.
inline constexpr char kPath[] = "config.txt";

inline constexpr char kShogiSection[] = "Shogi Setting";
inline constexpr char kLevelKey[] = "Level";
inline constexpr char kThinkTimeKey[] = "ThinkTime";
inline constexpr char kHandicapKey[] = "Handicap";
inline constexpr char kPlayerTernKey[] = "PlayerTern";
inline constexpr char kFontKey[] = "Font";
inline constexpr char kFormulaKey[] = "Formula";

inline constexpr char kGraphicsSection[] = "Graphics Setting";
inline constexpr char kScreenWidthKey[] = "ScreenWidth";
inline constexpr char kScreenHeightKey[] = "ScreenHeight";
inline constexpr char kIsWindowedKey[] = "IsWindowed";
inline constexpr char kIsWaitVsyncKey[] = "IsWaitVSYNC";
inline constexpr char kFpsKey[] = "FPS";
inline constexpr char kIsUseSoundKey[] = "IsUseSound";

// What the options dialog offers. The file is read without range checks (it
// is edited by hand too), so a value outside these comes back into them at
// the dialog's first step towards them, and the engine binding holds level
// and think time to them when a match starts.
inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 9;
inline constexpr int kMinThinkTime = 1;
inline constexpr int kMaxThinkTime = 60;
inline constexpr int kMaxHandicap = 10;  // the choices are 0 (even game) to this

// The box that tells of a failed save: owner, text, caption and MB_ flags
// in, the button pressed out. Tests replace it; null restores MessageBoxW.
typedef int (*MessageBoxFunction)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                  UINT type);
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

// Tells the player that the file at path could not be written and the
// settings were not saved; the values themselves stay in GlobalParameter for
// the rest of the run. The game window owns the box while it exists.
void TellNotSaved(const std::string& path);

}  // namespace SettingsFile
