#pragma once
// The four screen fades: a full-screen black or white cover over everything
// else whose opacity rises or falls over a number of frames, after which the
// fade ends itself. Each is created with new by the scene that needs it.
#include <cstdint>

#include "actors/CharacterSystem.h"

namespace Fade {

// The cover's alpha byte at an age (frames updated so far) for a fade of the
// given length: rising from 0 to 255 or falling from 255 to 0 in steps of
// 255 / frames, truncated.
uint8_t Alpha(bool rising, int32_t frames, uint32_t age);

// Draws the cover over the virtual screen in the colour (0xRRGGBB) with the
// alpha byte.
void DrawCover(uint32_t rgb, uint8_t alpha);

}  // namespace Fade

// White cover rising to opaque.
class FadeWhiteOut : public Character {
public:
    explicit FadeWhiteOut(int32_t frames);
    int Update() override;
    int Draw() override;

    int32_t Frames;
};

// White cover falling to transparent.
class FadeWhiteIn : public Character {
public:
    explicit FadeWhiteIn(int32_t frames);
    int Update() override;
    int Draw() override;

    int32_t Frames;
};

// Black cover rising to opaque.
class FadeOut : public Character {
public:
    explicit FadeOut(int32_t frames);
    int Update() override;
    int Draw() override;

    int32_t Frames;
};

// Black cover falling to transparent.
class FadeIn : public Character {
public:
    explicit FadeIn(int32_t frames);
    int Update() override;
    int Draw() override;

    int32_t Frames;
};
