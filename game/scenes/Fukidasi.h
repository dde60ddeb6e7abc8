#pragma once
// The speech balloon of the introduction: a balloon picture in the upper
// middle of the screen holding up to four lines of one speaker's remark.
// SetText shows it; any left click in the game's thread hides it and
// notifies 0. All balloons share one GDI font (sized to the back buffer and
// rebuilt after every screen-mode change), one WH_GETMESSAGE hook and one
// list: the first balloon sets them up, the last one takes them down.
//
// The text is 8-bit (ANSI code page) with two-byte markers: "\n" ends a
// line and "\w" ends what is shown.
#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

#include "actors/CharacterSystem.h"
#include "graphics/D3DSafeTexture.h"
#include "graphics/ScreenVertex.h"

class D3DFont;
class Fukidasi;

// Every live balloon in creation order.
extern std::vector<Fukidasi*> FukidasiList;

class Fukidasi : public Character {
public:
    static constexpr int kMaxLines = 4;
    // The speaker whose balloon is drawn unmirrored and a little up and right.
    static constexpr int kOffsetSide = 1;

    Fukidasi();
    ~Fukidasi() override;

    void SetText(int side, const std::string& text);
    int Update() override;
    int Draw() override;
    int OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);

    static LRESULT CALLBACK GetMsgHookProc(int code, WPARAM wParam, LPARAM lParam);
    static bool CreateFont();
    static bool ReleaseFont();
    static void OnDeviceReset(int unused);

    // The shown lines of a text: split at "\n", cut at "\w", at most four.
    static std::vector<std::string> SplitLines(const std::string& text);
    // The GDI height of the font for a back buffer this wide: 16 units of
    // the 640-wide virtual screen, negative (a character height).
    static int FontHeight(uint32_t backBufferWidth);
    // The picture's quad in the virtual screen for a side.
    static void BalloonQuad(int side, ScreenVertexTex vertices[4]);
    // Back-buffer pixel where a line of text starts.
    static POINT LinePosition(int side, int line, float scale);

    D3DSafeTexture Texture;
    uint8_t IsVisible;
    int32_t Side;
    std::string Text;

    static HHOOK Hook;
    static D3DFont* Font;
};
