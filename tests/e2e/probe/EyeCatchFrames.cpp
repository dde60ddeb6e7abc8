// Runs the game's own code in a window of its own through the eye-catch and
// saves chosen frames of it twice: as the scene draws them, and drawn again
// at once with the near plane ten times closer to the eye. Where the two
// pictures differ, the scene's own near plane cut something open that lay
// nearer than it. The screen size comes from config.txt in the working
// directory (FPS=1 there, so that every frame is drawn).
//
//     kv_eyecatch_frames OUT_DIR FRAME...
//
// writes OUT_DIR\<frame>.bmp and OUT_DIR\<frame>_near.bmp for each frame (an
// update count of the scene, 0 to 399) and prints "saved <frame>" for each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameMain.h"
#include "ProbeWindow.h"
#include "graphics/DirectX9.h"
#include "scenes/EyeCatch.h"

namespace {

constexpr DWORD kTimeoutMs = 120000;
// The scene's own projection, and the near plane of the second drawing.
constexpr float kFieldOfView = 0.7853982f;
constexpr float kNearPlane = 0.5f;
constexpr float kCloserNearPlane = 0.05f;
constexpr float kFarPlane = 100.0f;

void DropDebugText(const wchar_t*) {}

// Updates the eye-catch has had so far.
int SceneFrames() { return CurrentEyeCatch == nullptr ? 0 : static_cast<int>(CurrentEyeCatch->FrameCount); }

void SetNearPlane(float nearPlane) {
    float fieldOfView = kFieldOfView, farPlane = kFarPlane;
    TheDirectX9.SetProjection(&fieldOfView, &nearPlane, &farPlane);
}

// The same frame drawn again with the closer near plane (a save asked for
// outside a frame's drawing is made at the end of the next one).
void SaveCloserPicture(const std::wstring& name) {
    SetNearPlane(kCloserNearPlane);
    TheDirectX9.SaveScreen((name + L"_near.bmp").c_str());
    TheDirectX9.BeginRender();
    CharacterSystemRoot->DrawAll();
    TheDirectX9.EndRender();
    SetNearPlane(kNearPlane);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: kv_eyecatch_frames OUT_DIR FRAME...\n");
        return 1;
    }
    const std::string folder8(argv[1]);
    const std::wstring folder(folder8.begin(), folder8.end());
    std::vector<int> frames;
    for (int i = 2; i < argc; ++i) frames.push_back(std::atoi(argv[i]));
    std::sort(frames.begin(), frames.end());
    if (!OpenProbeWindow(L"Kalvendo eye-catch frames", L"KALVENDO_EYECATCH_FRAMES", DropDebugText)) return 1;
    const DWORD start = GetTickCount();
    try {
        GameMain* game = GameMain::GetInstance();
        // Straight into the eye-catch: the title before it needs a click.
        SceneState = 3;
        for (int frame : frames) {
            // A game frame's update advances the scene's count past the
            // frame it runs, and the same game frame then draws it.
            const std::wstring name = folder + L"\\" + std::to_wstring(frame);
            while (SceneFrames() <= frame) {
                if (!PumpMessages() || GetTickCount() - start > kTimeoutMs || SceneState != 3) {
                    std::printf("failure: frame %d not reached\n", frame);
                    return 3;
                }
                if (SceneFrames() == frame) TheDirectX9.SaveScreen((name + L".bmp").c_str());
                game->RunFrame();
            }
            SaveCloserPicture(name);
            std::printf("saved %d\n", frame);
            std::fflush(stdout);
        }
    } catch (const wchar_t* failure) {
        std::printf("failure: %ls\n", failure);
        return 2;
    }
    return 0;
}
