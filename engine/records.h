// Conversions between the interface's records and the engine's own moves,
// and the checks that guard the engine's tables against foreign records.
#pragma once

#include "types.h"

// from: square converted, drops kept, anything from 247 up leaves as
// resignation. to is converted even for a special move. Byte 3 of out is
// left as it was.
void ConvertMoveToExternal(ShogiMove& out, const ShogiInternalMove& in);

// The inverse; the values are converted by plain arithmetic without checks
// (IsValidExternalMove tells whether the result names real squares).
void ConvertMoveToInternal(ShogiInternalMove& out, const ShogiMove& in);

// Whether a piece code may stand on a square of a record: the pieces of
// both sides and the empty square, never the wall or an unused code.
bool IsValidSquareCode(u8 code);

// Whether a record can be loaded without any table lookup going out of
// range: valid square codes, hand counts within kMaxHandCount, side 0 or 1.
// The ply count and the spare byte are not looked at.
bool ValidateBoardState(const ShogiBoardState& state);

// Whether the pieces of a board (count square codes; empty squares and walls
// are skipped) and of both hands fit in one set: at most kMaxHandCount of
// each hand type, promoted or not, and at most one king a side. Anything
// more no game can reach.
bool HoldsOnePieceSet(const u8* squares, int count, const u8 (&hands)[2][kHandTypes]);

// Whether a move can be converted and played without the engine indexing its
// board outside the 81 squares: a board move or drop needs a square (0..80)
// or a hand type (240..246) as origin and a square as destination; a special
// move (from 247 up) changes no square and may carry any destination. Origins
// 81..239 are refused. The promotion byte is not looked at.
bool IsValidExternalMove(const ShogiMove& move);
