#pragma once
// The end-of-game banner (won or lost), fading in over half a second and
// staying until the match kills it.
#include <cstdint>

#include "actors/CharacterSystem.h"
#include "graphics/D3DSafeTexture.h"

class FinishEffect : public Character {
public:
    // Throws the texture registry's message when the banner cannot be loaded.
    explicit FinishEffect(bool playerWon);
    virtual ~FinishEffect();

    virtual int Update() override;
    virtual int Draw() override;

    // The banner's alpha in the frame drawn after `frameCount` updates.
    static uint32_t AlphaAt(uint32_t frameCount);

    uint8_t PlayerWon;
    D3DSafeTexture Texture;
};
