// How far each side's attack has progressed toward the opponent's king.
// The pair steers the evaluation (opening or middle game), the search's
// move ordering and the mate solver.
#pragma once

#include "position.h"

// threat[s] is the progress of s's opponent against s, 0..256:
// threat[0] = gote's attack on sente, threat[1] = sente's attack on gote.
constexpr i32 kMaxProgress = 256;
// From this progress on, for either side, the game is a middle game.
constexpr i32 kMiddleGameProgress = 100;

void ComputeProgress(const CShogiPosition& position, i32& againstFirst, i32& againstSecond);

// 2 * (threat[1] >= 100) + (threat[0] >= 100), computed afresh.
int GetProgressClass(const CShogiPosition& position);

inline bool IsMiddleGame(const i32 threat[2]) {
    return threat[0] >= kMiddleGameProgress || threat[1] >= kMiddleGameProgress;
}
