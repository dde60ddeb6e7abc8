#pragma once
// Stand-ins for the services the widgets run on: a cursor, a hook chain, a
// click sound and textures made of generated texels, so that the widgets'
// logic runs without a window or a device.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "actors/GUI_HitMask.h"
#include "actors/GUI_Input.h"
#include "actors/GUI_Texture.h"

namespace widget_fakes {

// A generated texture: A8R8G8B8 texels (alpha in the fourth byte), rows
// `pitch` bytes apart; the bytes past the last texel of a row are padding.
struct Image {
    int width = 0;
    int height = 0;
    int pitch = 0;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    bool lockFails = false;
    std::vector<uint8_t> bytes;

    Image() = default;
    // padding bytes after every row are filled with opaque garbage, so that
    // a mask that ignores the pitch reads them.
    Image(int w, int h, int padding = 0);
    void SetAlpha(int x, int y, uint8_t alpha) { bytes[y * pitch + x * 4 + 3] = alpha; }
    uint8_t Alpha(int x, int y) const { return bytes[y * pitch + x * 4 + 3]; }
    GUI_Texels Texels() const { return {bytes.data(), pitch, width, height}; }
};

struct State {
    // Textures by path; a path without an image fails to load.
    std::map<std::wstring, Image> images;
    std::vector<std::wstring> created;
    int released = 0;   // non-empty handles released
    int lockedNow = 0;  // locks not yet undone

    // The cursor in client pixels (the client area starts at the screen's
    // origin).
    POINT cursor = {0, 0};
    int cursorReads = 0;
    HOOKPROC hookProcedure = nullptr;
    int hooksSet = 0;
    int hooksRemoved = 0;
    int nextHookCalls = 0;

    std::vector<std::string> sounds;
};
extern State Fake;

// The window the widgets listen to, and another window of the process.
extern const HWND kGameWindow;
extern const HWND kOtherWindow;

// Installs the fakes (and a game window of width x height pixels in
// GlobalParameter) and forgets what was recorded.
void Install(int width = 640, int height = 480);
// Puts the platform's services back.
void Uninstall();

// A message through the hook procedure, as the message loop would pass it.
LRESULT Send(HOOKPROC procedure, UINT message, int x, int y, HWND window = kGameWindow);

}  // namespace widget_fakes
