// Runs the game's own code in a window of its own through one scene (the
// logo, or the scene state given as the argument) and prints the frame-time
// lines that the game reports to the debugger, which
// Wine does not show for wide debug strings. The screen size comes from
// config.txt in the working directory, as for the game.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameMain.h"
#include "ProbeWindow.h"
#include "resources/resource.h"
#include "system/DebugStream.h"

namespace {

constexpr int kLogoScene = 1;
constexpr DWORD kTimeoutMs = 60000;

std::wstring Line;

void PrintDebugText(const wchar_t* text) {
    for (; *text; ++text) {
        if (*text == L'\n') {
            std::printf("%ls\n", Line.c_str());
            std::fflush(stdout);
            Line.clear();
        } else {
            Line += *text;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int scene = argc > 1 ? std::atoi(argv[1]) : kLogoScene;
    if (!OpenProbeWindow(L"Kalvendo frame time", L"KALVENDO_FRAME_TIME", PrintDebugText)) return 1;
    DWORD start = GetTickCount();
    // Straight into the scene: the states before it need clicks.
    SceneState = scene;
    bool sceneSeen = false;
    MSG message;
    while (GetTickCount() - start < kTimeoutMs) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) break;
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        try {
            GameMain::GetInstance()->RunFrame();
        } catch (const wchar_t* failure) {
            std::printf("failure: %ls\n", failure);
            return 2;
        }
        if (SceneState == scene) sceneSeen = true;
        if (sceneSeen && SceneState != scene) break;
    }
    return sceneSeen ? 0 : 3;
}
