#pragma once
// A red square fading out over half a second on the board cell the engine
// has just moved to, drawn above the board and the pieces.
#include <cstdint>

#include "actors/CharacterSystem.h"

class MoveEffect : public Character {
public:
    enum { kLife = 30 };

    // column, row: the screen cell, 0 to 8 (column 0 at the player's left,
    // row 0 at the far side).
    MoveEffect(int32_t column, int32_t row);
    virtual ~MoveEffect();

    virtual int Update() override;
    virtual int Draw() override;

    // The square's alpha in the frame drawn after `frameCount` updates.
    static uint32_t AlphaAt(uint32_t frameCount);

    int32_t Column;
    int32_t Row;
};
