/*
 * Searches the menu tables both ways: from a command id to its setting, and from a setting to the
 * item to check.
 */
#include "MenuCommands.h"

namespace MenuCommands {

const ScreenModeCommand* FindScreenMode(int id) {
    for (const ScreenModeCommand& command : kScreenModeCommands) {
        if (command.id == id) return &command;
    }
    return nullptr;
}

int FpsDivisor(int id) {
    for (const FpsCommand& command : kFpsCommands) {
        if (command.id == id) return command.divisor;
    }
    return 0;
}

int CheckedScreenModeItem(int width, bool windowed) {
    int row = width == 640 ? 0 : width == 800 ? 1 : 2;
    // Each width has its windowed entry first: 800 full-screen gives index 1 * 2 + 1 = 3, id
    // 0x800E.
    return kScreenModeCommands[row * 2 + (windowed ? 0 : 1)].id;
}

int CheckedFpsItem(int divisor) {
    for (const FpsCommand& command : kFpsCommands) {
        if (command.divisor == divisor) return command.id;
    }
    return 0;
}

}  // namespace MenuCommands
