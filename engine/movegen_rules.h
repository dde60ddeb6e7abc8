// Drop rules shared by the generators of movegen.cpp and movegen_checks.cpp.
#pragma once

#include "position.h"

// Whether side has an unpromoted pawn in the column on a row it can still
// move from; a second pawn may then not be dropped there (二歩).
inline bool PawnInColumn(const CShogiPosition& p, int side, int column) {
    const u8 pawn = MakePiece(side, kPawn);
    for (int row = 1 - side; row <= 8 - side; ++row) {
        if (p.At(MakeSquare(row, column)) == pawn) return true;
    }
    return false;
}
