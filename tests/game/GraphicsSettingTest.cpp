/*
 * Checks GraphicsSetting::Sanitize on values taken from a config file: the test writes the file,
 * loads it, builds the settings, loads the graphics section and then sanitizes. A size that fails
 * the check is replaced by 800 x 600 as a pair, while FPS is judged on its own.
 */
#include "GraphicsSetting.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "system/ConfigFile.h"
#include "system/GlobalParameter.h"

namespace {

// Values as config.txt gives them, through the same reading as at start.
TEST(GraphicsSettingTest, ValuesFromConfigAreRangeCheckedBeforeUse) {
    struct Case {
        const char* section;
        int width;
        int height;
        int fps;
    };
    // In a 4:3 size, width times 3 equals height times 4: 1024 x 768 gives 3072 twice, 1024 x 767
    // gives 3072 against 3068. A key left out keeps its default, so ScreenHeight=480 alone is
    // judged as 800 x 480 and falls back. For 0 x 0 and -640 x -480 the products are equal, so the
    // shape alone would not refuse them.
    const Case cases[] = {
        {"ScreenWidth=640\nScreenHeight=480\nFPS=4\n", 640, 480, 4},
        // Every 4:3 size in range stays, the menu's three among them.
        {"ScreenWidth=800\nScreenHeight=600\nFPS=1\n", 800, 600, 1},
        {"ScreenWidth=1024\nScreenHeight=768\n", 1024, 768, 2},
        {"ScreenWidth=320\nScreenHeight=240\n", 320, 240, 2},
        {"ScreenWidth=1600\nScreenHeight=1200\n", 1600, 1200, 2},
        {"ScreenWidth=700\nScreenHeight=525\n", 700, 525, 2},
        // Any other shape gives the default size, both values together.
        {"ScreenWidth=700\nScreenHeight=500\nFPS=1\n", 800, 600, 1},
        {"ScreenWidth=800\nScreenHeight=480\n", 800, 600, 2},
        {"ScreenHeight=480\n", 800, 600, 2},
        {"ScreenWidth=640\n", 800, 600, 2},
        {"ScreenWidth=1024\nScreenHeight=767\n", 800, 600, 2},
        {"ScreenWidth=1280\nScreenHeight=720\n", 800, 600, 2},
        {"ScreenWidth=480\nScreenHeight=640\n", 800, 600, 2},
        {"ScreenWidth=0\nScreenHeight=0\nFPS=0\n", 800, 600, 2},
        {"ScreenWidth=1024\nScreenHeight=0\n", 800, 600, 2},
        {"ScreenWidth=99999999\nScreenHeight=768\nFPS=-3\n", 800, 600, 2},
        {"ScreenWidth=-640\nScreenHeight=-480\nFPS=100000\n", 800, 600, 2},
        {"ScreenWidth=abc\nScreenHeight=\nFPS=x\n", 800, 600, 2},
        {"ScreenWidth=2048\nScreenHeight=1536\nFPS=60\n", 2048, 1536, 60},
    };
    TempDir dir;
    const std::string path = dir.File("config.txt");
    for (const Case& c : cases) {
        WriteBytes(path, std::string("[Graphics Setting]\n") + c.section);
        ConfigFile config;
        ASSERT_TRUE(config.Load(path));
        GlobalParameter settings(path);
        settings.LoadGraphicsSetting(config);
        // Must follow the load, since it corrects the values the object holds at that moment.
        GraphicsSetting::Sanitize(settings);
        EXPECT_EQ(c.width, settings.ScreenWidth) << c.section;
        EXPECT_EQ(c.height, settings.ScreenHeight) << c.section;
        EXPECT_EQ(c.fps, settings.FPS) << c.section;
    }
}

}  // namespace
