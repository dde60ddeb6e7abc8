/*
 * Covers the screen in black or white with an opacity that follows the fade's age. The four actors
 * differ only in colour and direction: their constructors set layer and life, and their Draw turns
 * FrameCount into an alpha byte for one shared quad. The constructor's frame count is both
 * lifetime and divisor of the alpha, so the two run out together.
 */
#include "scenes/Fade.h"

#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr float kVirtualWidth = 640.0f;
constexpr float kVirtualHeight = 480.0f;

// Above every scene: the overlay layer without priority is drawn last.
void SetUpFade(Character& fade, int32_t frames) {
    fade.Priority = CharacterSystem::kNoPriority;
    fade.IsOverlay = 1;
    fade.SetLife(frames);
}

}  // namespace

namespace Fade {

// frames is a divisor and must be above 0. With 30 frames, age 15 gives 127 either way; at age 31
// a rising fade reaches 263, which the mask wraps to 7, so age must not pass frames.
uint8_t Alpha(bool rising, int32_t frames, uint32_t age) {
    double step = 255.0 / frames * age;
    double alpha = rising ? step : 255.0 - step;
    return static_cast<uint8_t>(static_cast<int32_t>(alpha) & 0xFF);
}

void DrawCover(uint32_t rgb, uint8_t alpha) {
    // The alpha is merged in with OR, so rgb must keep its top byte clear: alpha 127 on white
    // gives 0x7FFFFFFF.
    D3DCOLOR colour = (static_cast<D3DCOLOR>(alpha) << 24) | rgb;
    ScreenVertexColor vertices[4] = {
        {0.0f, 0.0f, 0.0f, 1.0f, colour},
        {kVirtualWidth, 0.0f, 0.0f, 1.0f, colour},
        {kVirtualWidth, kVirtualHeight, 0.0f, 1.0f, colour},
        {0.0f, kVirtualHeight, 0.0f, 1.0f, colour},
    };
    TheDirectX9.GetDevice()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    TheDirectX9.SafeSetTexture(0, nullptr);
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The corners run clockwise on the screen, so this mode keeps both triangles.
    TheDirectX9.SafeSetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    DrawScreenPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(ScreenVertexColor));
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace Fade

FadeWhiteOut::FadeWhiteOut(int32_t frames) : Frames(frames) { SetUpFade(*this, frames); }
int FadeWhiteOut::Update() { return 1; }
int FadeWhiteOut::Draw() {
    Fade::DrawCover(kWhite, Fade::Alpha(true, Frames, FrameCount));
    return 1;
}

FadeWhiteIn::FadeWhiteIn(int32_t frames) : Frames(frames) { SetUpFade(*this, frames); }
int FadeWhiteIn::Update() { return 1; }
int FadeWhiteIn::Draw() {
    Fade::DrawCover(kWhite, Fade::Alpha(false, Frames, FrameCount));
    return 1;
}

FadeOut::FadeOut(int32_t frames) : Frames(frames) { SetUpFade(*this, frames); }
int FadeOut::Update() { return 1; }
int FadeOut::Draw() {
    Fade::DrawCover(kBlack, Fade::Alpha(true, Frames, FrameCount));
    return 1;
}

FadeIn::FadeIn(int32_t frames) : Frames(frames) { SetUpFade(*this, frames); }
int FadeIn::Update() { return 1; }
int FadeIn::Draw() {
    Fade::DrawCover(kBlack, Fade::Alpha(false, Frames, FrameCount));
    return 1;
}
