/*
 * Loads the banner texture on construction and draws one half-transparent to opaque band of it
 * over the scene. The winner flag picks the band, and the actor's FrameCount sets the alpha, so no
 * fade state is kept here.
 */
#include "match/FinishEffect.h"

#include "actors/GUI_Quad.h"
#include "graphics/DirectX9.h"
#include "graphics/ScreenVertex.h"

namespace {

const wchar_t kBannerTexture[] = L".\\data\\graphics\\finish.tga";
const uint32_t kFadeFrames = 30;
// finish.tga holds the lost banner above the won one.
const float kBandHeight = 0.1875f;

}  // namespace

FinishEffect::FinishEffect(bool playerWon) : PlayerWon(playerWon ? 1 : 0) {
    try {
        TheDirectX9.CreateTexture(kBannerTexture, &Texture);
    } catch (...) {
        // Not yet an actor anyone knows: leaving the list is no illegal delete.
        Life = 0;
        // A constructor that throws never gets its own destructor run; only the base and the
        // members are destroyed.
        throw;
    }
}

FinishEffect::~FinishEffect() {
    TheDirectX9.ReleaseTexture(&Texture);
}

int FinishEffect::Update() {
    return 1;
}

uint32_t FinishEffect::AlphaAt(uint32_t frameCount) {
    if (frameCount >= kFadeFrames) return 255;
    // 8.5 a frame reaches 255 at frame 30: frame 10 gives 85, and frame 29 gives 246.5, cut to
    // 246.
    return static_cast<uint32_t>(static_cast<double>(frameCount) * 8.5);
}

int FinishEffect::Draw() {
    // The won band covers 0.1875 to 0.375 of the texture's height, the lost one 0 to 0.1875.
    const float top = PlayerWon ? kBandHeight : 0.0f;
    const float bottom = top + kBandHeight;
    const D3DCOLOR colour = D3DCOLOR_ARGB(AlphaAt(FrameCount), 255, 255, 255);
    ScreenVertexTex vertices[4] = {
        {64, 192, 0.0f, 1.0f, colour, 0.0f, top},
        {576, 192, 0.0f, 1.0f, colour, 1.0f, top},
        {64, 288, 0.0f, 1.0f, colour, 0.0f, bottom},
        {576, 288, 0.0f, 1.0f, colour, 1.0f, bottom},
    };
    GUI_Quad::SetStates(&Texture);
    DrawScreenPrimitiveUP<ScreenVertexTex>(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ScreenVertexTex));
    return 1;
}
