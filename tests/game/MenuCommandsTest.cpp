/*
 * Checks the tables that link menu command ids to screen modes and frame rates, in both
 * directions: from a chosen command to its setting, and from the current setting to the item that
 * carries the check mark.
 */
#include "MenuCommands.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuCommandsTest, ScreenModeCommandsNameTheirModes) {
    struct Case {
        int id;
        int width;
        int height;
        bool windowed;
    };
    // The ids run without a gap from 0x800B to 0x8010, windowed before full screen for each size.
    const Case cases[] = {
        {0x800B, 640, 480, true},  {0x800C, 640, 480, false}, {0x800D, 800, 600, true},
        {0x800E, 800, 600, false}, {0x800F, 1024, 768, true}, {0x8010, 1024, 768, false},
    };
    for (const Case& c : cases) {
        const ScreenModeCommand* mode = MenuCommands::FindScreenMode(c.id);
        ASSERT_NE(nullptr, mode) << c.id;
        EXPECT_EQ(c.width, mode->width);
        EXPECT_EQ(c.height, mode->height);
        EXPECT_EQ(c.windowed, mode->windowed);
    }
    // Includes the ids just outside the range, 0x800A and 0x8011, so an off-by-one bound would be
    // caught. The result is null and not a default mode.
    for (int id : {104, 105, 0x8011, 0x8016, 0x8017, 0x800A}) {
        EXPECT_EQ(nullptr, MenuCommands::FindScreenMode(id)) << id;
    }
}

TEST(MenuCommandsTest, FrameRateCommandsAndTheirCheckMarks) {
    EXPECT_EQ(4, MenuCommands::FpsDivisor(0x8011));
    EXPECT_EQ(2, MenuCommands::FpsDivisor(0x8012));
    EXPECT_EQ(1, MenuCommands::FpsDivisor(0x8013));
    // Zero means the id is not a frame rate command, so callers must test for it before using the
    // value as a divisor.
    EXPECT_EQ(0, MenuCommands::FpsDivisor(0x800B));
    EXPECT_EQ(0x8011, MenuCommands::CheckedFpsItem(4));
    EXPECT_EQ(0x8012, MenuCommands::CheckedFpsItem(2));
    EXPECT_EQ(0x8013, MenuCommands::CheckedFpsItem(1));
    // A divisor without a menu item gives 0, unlike an unlisted width, which falls back to the
    // largest mode.
    EXPECT_EQ(0, MenuCommands::CheckedFpsItem(3));
}

// The height is not looked at, and a width the menu does not offer counts as
// the largest mode.
TEST(MenuCommandsTest, ExactlyTheScreenModeOfTheWidthAndKindIsChecked) {
    struct Case {
        int width;
        bool windowed;
        int checked;
    };
    // A width of 700 gives the same items as 1024: 0x800F when windowed and 0x8010 in full screen.
    const Case cases[] = {
        {640, true, 0x800B}, {640, false, 0x800C}, {800, true, 0x800D}, {800, false, 0x800E},
        {1024, true, 0x800F}, {1024, false, 0x8010}, {700, true, 0x800F}, {700, false, 0x8010},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.checked, MenuCommands::CheckedScreenModeItem(c.width, c.windowed))
            << c.width << " " << c.windowed;
    }
}

}  // namespace
