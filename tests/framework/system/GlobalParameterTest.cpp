/*
 * Checks the settings object: the defaults it starts with, what its constructor takes from the
 * Shogi section of a config file, and how graphics values pass between it and a ConfigFile. The
 * constructor reads the file at the given path itself, while graphics values move only through
 * LoadGraphicsSetting and StoreGraphicsSetting. Tests that need a file on disk therefore write it
 * before they build the object.
 */
#include "system/GlobalParameter.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "system/ConfigFile.h"

namespace {

// "ＭＳ ゴシック" in code page 932.
const std::string kMsGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

class GlobalParameterTest : public testing::Test {
protected:
    TempDir dir;
    const std::string path = dir.File("config.txt");
};

TEST_F(GlobalParameterTest, WithoutConfigHoldsTheDefaults) {
    // Nothing has been written to path, so the constructor finds no file and the defaults stand.
    GlobalParameter p(path);
    EXPECT_EQ(nullptr, p.hWnd);
    EXPECT_EQ(800, p.ScreenWidth);
    EXPECT_EQ(600, p.ScreenHeight);
    EXPECT_EQ(1, p.IsWindowed);
    EXPECT_EQ(0, p.IsPause);
    EXPECT_EQ(1, p.IsUseSound);
    EXPECT_EQ(2, p.FPS);
    EXPECT_EQ(0, p.IsWaitVSYNC);
    EXPECT_EQ(nullptr, p.Cursor);
    EXPECT_EQ(nullptr, p.PressedCursor);
    EXPECT_EQ(5, p.Level);
    EXPECT_EQ(5, p.ThinkTime);
    EXPECT_EQ(0, p.Handicap);
    EXPECT_EQ(0, p.PlayerTern);
    EXPECT_EQ(kMsGothic, p.Font);
    EXPECT_EQ(0, p.Formula);
}

TEST_F(GlobalParameterTest, ReadsShogiSettingWithAtoi) {
    struct Case {
        std::string file;
        int level;
        std::string font;
    };
    // A default survives only when its key is absent. A key that is present counts even if its
    // value is no number: abc gives 0, -3x gives -3, and an empty Font replaces the default name.
    // The key in the last case is Level with a trailing space, which is a different key, so 5
    // stays.
    const Case cases[] = {
        {"[Shogi Setting]\r\nLevel=abc\r\n", 0, kMsGothic},
        {"[Shogi Setting]\r\nLevel=12\r\n", 12, kMsGothic},
        {"[Shogi Setting]\r\nLevel=-3x\r\nFont=\r\n", -3, ""},
        {"[Shogi Setting]\r\nFont=\x82\xa0 b\r\n", 5, "\x82\xa0 b"},
        {"[Graphics Setting]\r\nLevel=9\r\nFont=x\r\n", 5, kMsGothic},
        {"[Shogi Setting]\r\nLevel =7\r\n", 5, kMsGothic},
    };
    for (const Case& c : cases) {
        WriteBytes(path, c.file);
        GlobalParameter p(path);
        EXPECT_EQ(c.level, p.Level) << c.file;
        EXPECT_EQ(c.font, p.Font) << c.file;
    }
}

// A byte-order mark before the first section hides nothing; a file in
// UTF-16 gives the defaults.
TEST_F(GlobalParameterTest, ReadsShogiSettingOfUtf8WithItsMarkButNotOfUtf16) {
    WriteBytes(path, "\xEF\xBB\xBF[Shogi Setting]\r\nLevel=3\r\nFont=Gothic\r\n");
    GlobalParameter utf8(path);
    EXPECT_EQ(3, utf8.Level);
    EXPECT_EQ("Gothic", utf8.Font);

    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[Shogi Setting]\r\nLevel=3\r\n")) utf16 += c + std::string(1, '\0');
    WriteBytes(path, utf16);
    GlobalParameter defaults(path);
    EXPECT_EQ(5, defaults.Level);
    EXPECT_EQ(kMsGothic, defaults.Font);
}

TEST_F(GlobalParameterTest, ReadsEveryShogiKey) {
    WriteBytes(path, "[Shogi Setting]\r\nLevel=7\r\nThinkTime=60\r\nHandicap=3\r\n"
                     "PlayerTern=1\r\nFont=Gothic\r\nFormula=2\r\n");
    GlobalParameter p(path);
    EXPECT_EQ(7, p.Level);
    EXPECT_EQ(60, p.ThinkTime);
    EXPECT_EQ(3, p.Handicap);
    EXPECT_EQ(1, p.PlayerTern);
    EXPECT_EQ("Gothic", p.Font);
    EXPECT_EQ(2, p.Formula);
    EXPECT_EQ(800, p.ScreenWidth);  // graphics keys are not the constructor's
}

TEST_F(GlobalParameterTest, LoadsGraphicsSetting) {
    WriteBytes(path, "[Graphics Setting]\r\nScreenWidth=1024\r\nScreenHeight=768x\r\n"
                     "IsWindowed=0\r\nIsWaitVSYNC=7\r\nFPS=4\r\nIsUseSound=abc\r\n");
    ConfigFile config;
    ASSERT_TRUE(config.Load(path));
    GlobalParameter p(path);
    // A number ends at the first character that is no digit, so 768x gives 768 and abc gives 0.
    // IsWaitVSYNC is reduced to 0 or 1, so 7 becomes 1.
    p.LoadGraphicsSetting(config);
    EXPECT_EQ(1024, p.ScreenWidth);
    EXPECT_EQ(768, p.ScreenHeight);
    EXPECT_EQ(0, p.IsWindowed);
    EXPECT_EQ(1, p.IsWaitVSYNC);
    EXPECT_EQ(4, p.FPS);
    EXPECT_EQ(0, p.IsUseSound);
}

TEST_F(GlobalParameterTest, FpsBelowOneKeepsTheValueHeld) {
    for (const char* fps : {"0", "-1", "abc"}) {
        ConfigFile config;
        config.Set("Graphics Setting", "FPS", fps);
        // There is no file at path, so the value held beforehand is the default 2; neither 0, -1
        // nor abc, which reads as 0, may replace it.
        GlobalParameter p(path);
        p.LoadGraphicsSetting(config);
        EXPECT_EQ(2, p.FPS) << fps;
    }
}

TEST_F(GlobalParameterTest, StoresGraphicsSettingBesideOtherSections) {
    ConfigFile config;
    config.Set("Shogi Setting", "Level", "3");
    config.Set("Graphics Setting", "FPS", "1");
    GlobalParameter p(path);
    p.ScreenWidth = 640;
    p.IsWindowed = 0;
    p.IsWaitVSYNC = 5;
    p.FPS = 4;
    p.StoreGraphicsSetting(config);
    ASSERT_TRUE(config.Save(path));
    // FPS was already in the section and is changed in place, ahead of the keys appended after it.
    // The 5 in IsWaitVSYNC is written as 1, and the Shogi section is untouched.
    EXPECT_EQ("[Shogi Setting]\r\nLevel=3\r\n\r\n[Graphics Setting]\r\nFPS=4\r\n"
              "ScreenWidth=640\r\nScreenHeight=600\r\nIsWindowed=0\r\nIsWaitVSYNC=1\r\n"
              "IsUseSound=1\r\n",
              ReadBytes(path));
}

TEST(GlobalParameterInstanceTest, IsOneObject) {
    EXPECT_EQ(GlobalParameter::GetInstance(), GlobalParameter::GetInstance());
}

}  // namespace
