#include "GraphicsSetting.h"

#include "system/GlobalParameter.h"

namespace GraphicsSetting {

void Sanitize(GlobalParameter& settings) {
    bool widthOk = settings.ScreenWidth >= kMinWidth && settings.ScreenWidth <= kMaxWidth;
    bool heightOk = settings.ScreenHeight >= kMinHeight && settings.ScreenHeight <= kMaxHeight;
    // The picture is scaled by the width alone: any other shape cuts it or
    // leaves a band. Only sizes in range are multiplied.
    bool shapeOk = widthOk && heightOk &&
                   settings.ScreenWidth * kAspectHeight == settings.ScreenHeight * kAspectWidth;
    if (!shapeOk) {
        settings.ScreenWidth = kDefaultWidth;
        settings.ScreenHeight = kDefaultHeight;
    }
    if (settings.FPS < 1 || settings.FPS > kMaxFps) settings.FPS = kDefaultFps;
}

}  // namespace GraphicsSetting
