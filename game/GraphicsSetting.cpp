/*
 * Replaces out-of-range graphics values in place, treating width and height as one pair and the
 * divisor on its own.
 */
#include "GraphicsSetting.h"

#include "system/GlobalParameter.h"

namespace GraphicsSetting {

void Sanitize(GlobalParameter& settings) {
    bool widthOk = settings.ScreenWidth >= kMinWidth && settings.ScreenWidth <= kMaxWidth;
    bool heightOk = settings.ScreenHeight >= kMinHeight && settings.ScreenHeight <= kMaxHeight;
    // 640 x 100 fails on the height alone, yet both values become 800 x 600.
    if (!widthOk || !heightOk) {
        settings.ScreenWidth = kDefaultWidth;
        settings.ScreenHeight = kDefaultHeight;
    }
    if (settings.FPS < 1 || settings.FPS > kMaxFps) settings.FPS = kDefaultFps;
}

}  // namespace GraphicsSetting
