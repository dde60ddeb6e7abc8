/*
 * Keeps the shared settings in one object and moves them between its fields and a ConfigFile
 * model. Construction sets the defaults and then reads the shogi section alone; the graphics
 * fields keep their defaults until LoadGraphicsSetting is called separately. Small helpers convert
 * between the file's text and the int, flag and string fields, and a key missing on load leaves
 * the field as it was.
 */
#include "system/GlobalParameter.h"

#include <cstdlib>

#include "system/ConfigFile.h"
#include "system/SettingsFile.h"

// The section and key names are the file's own; see SettingsFile.
using namespace SettingsFile;

namespace {

// "ＭＳ ゴシック" in code page 932; spelt as bytes because the compiler
// would otherwise store the literal as UTF-8.
const char kDefaultFont[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

void ReadInt(const ConfigFile& config, const char* section, const char* key, int& field) {
    std::string value;
    if (config.Get(section, key, value)) {
        // atoi gives 0 for text that is not a number, so "abc" stores 0 rather than keeping the
        // default.
        field = std::atoi(value.c_str());
    }
}

void ReadFlag(const ConfigFile& config, const char* section, const char* key,
              unsigned char& field) {
    // Seeded from the field so that a missing key keeps its state; a stored "2" or "-1" becomes 1.
    int number = field;
    ReadInt(config, section, key, number);
    field = number != 0 ? 1 : 0;
}

void ReadText(const ConfigFile& config, const char* section, const char* key,
              std::string& field) {
    // The result is not tested: the default font survives only because Get leaves field alone for
    // a missing key.
    config.Get(section, key, field);
}

void WriteInt(ConfigFile& config, const char* section, const char* key, int field) {
    config.Set(section, key, std::to_string(field));
}

void WriteFlag(ConfigFile& config, const char* section, const char* key,
               unsigned char field) {
    config.Set(section, key, field != 0 ? "1" : "0");
}

}  // namespace

GlobalParameter* GlobalParameter::GetInstance() {
    // Built on the first call; later calls return the same object without reading the file again.
    static GlobalParameter instance(kPath);
    return &instance;
}

GlobalParameter::GlobalParameter(const std::string& configPath)
    : hWnd(nullptr),
      ScreenWidth(800),
      ScreenHeight(600),
      IsWindowed(1),
      IsPause(0),
      IsUseSound(1),
      FPS(2),
      IsWaitVSYNC(0),
      Cursor(nullptr),
      PressedCursor(nullptr),
      Level(5),
      ThinkTime(5),
      Handicap(0),
      PlayerTern(0),
      Font(kDefaultFont),
      Formula(0) {
    ConfigFile config;
    config.Load(configPath);  // a missing file leaves an empty model
    LoadShogiSetting(config);
}

GlobalParameter::~GlobalParameter() {}

void GlobalParameter::LoadShogiSetting(const ConfigFile& config) {
    ReadInt(config, kShogiSection, kLevelKey, Level);
    ReadInt(config, kShogiSection, kThinkTimeKey, ThinkTime);
    ReadInt(config, kShogiSection, kHandicapKey, Handicap);
    ReadInt(config, kShogiSection, kPlayerTernKey, PlayerTern);
    ReadText(config, kShogiSection, kFontKey, Font);
    ReadInt(config, kShogiSection, kFormulaKey, Formula);
}

// The frame divides its counter by FPS, so a stored value below 1 keeps the
// one held before.
void GlobalParameter::LoadGraphicsSetting(const ConfigFile& config) {
    ReadInt(config, kGraphicsSection, kScreenWidthKey, ScreenWidth);
    ReadInt(config, kGraphicsSection, kScreenHeightKey, ScreenHeight);
    ReadFlag(config, kGraphicsSection, kIsWindowedKey, IsWindowed);
    ReadFlag(config, kGraphicsSection, kIsWaitVsyncKey, IsWaitVSYNC);
    // Read into a copy so that a bad value cannot reach the field: "0" or "abc" gives 0 and FPS
    // stays 2.
    int fps = FPS;
    ReadInt(config, kGraphicsSection, kFpsKey, fps);
    if (fps >= 1) {
        FPS = fps;
    }
    ReadFlag(config, kGraphicsSection, kIsUseSoundKey, IsUseSound);
}

void GlobalParameter::StoreGraphicsSetting(ConfigFile& config) const {
    // Changes only the model in memory; writing it to disk is left to the caller.
    WriteInt(config, kGraphicsSection, kScreenWidthKey, ScreenWidth);
    WriteInt(config, kGraphicsSection, kScreenHeightKey, ScreenHeight);
    WriteFlag(config, kGraphicsSection, kIsWindowedKey, IsWindowed);
    WriteFlag(config, kGraphicsSection, kIsWaitVsyncKey, IsWaitVSYNC);
    WriteInt(config, kGraphicsSection, kFpsKey, FPS);
    WriteFlag(config, kGraphicsSection, kIsUseSoundKey, IsUseSound);
}
