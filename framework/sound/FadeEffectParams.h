#pragma once
#include <cstdint>

// The fade effect's parameter block: sent by the game through the voice's
// SetEffectParameters and written back by the effect after every pass.
struct FadeEffectParams {
    uint8_t enabled = 0;       // 1 while a fade runs: the position advances
    float gain = 1.0f;         // gain of the last frame processed
    float from = 1.0f;         // gain at the start of the fade
    float to = 1.0f;           // gain at its end
    uint32_t duration = 0;     // milliseconds
    uint32_t position = 0;     // frames processed since the fade was set
};
