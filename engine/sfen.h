// Positions as SFEN text: "<board> <side> <hands>", the board rank by rank
// from rank 一 with file 9 first, upper case for sente's pieces and lower
// case for gote's, "+" before a promoted piece, digits for runs of empty
// squares; the side to move "b" (sente) or "w" (gote); the hands as letters
// with counts before them ("2Pn"), or "-" for none. A move number after the
// hands is ignored.
#pragma once

#include <string>

#include "position.h"

// The position (set up and rebuilt) and its side to move; false, with
// neither touched, for text that is no position, or one with more pieces
// than a set holds (HoldsOnePieceSet).
bool ParseSfen(const std::string& text, CShogiPosition& position, int& side);

// The SFEN text of a position and side to move, without a move number.
std::string FormatSfen(const CShogiPosition& position, int side);
