// The position's invariant: its derived data (hash, attack words, pin maps,
// king squares, slider records) is what a from-scratch rebuild of its board
// gives, and its hand words are in packed form. The perft tool, the tests
// and, in builds with HALVEXA_CHECK_POSITIONS, every DoMove and UndoMove
// hold positions against it.
#pragma once

#include <string>

#include "position.h"

// The first difference between two positions, as text; empty when they
// agree. Compared: the whole board and the hands, the hash, both sides'
// attack words and pin maps on the 81 squares (wall bytes may carry
// anything), the king squares, and the live slider records as a set: which
// record of its range a slider occupies may differ, its range, square, side
// and the ray lengths of the piece's own slides may not.
std::string PositionDifference(const CShogiPosition& expected, const CShogiPosition& actual);

// The first way the position breaks its invariant, as text; empty when it
// holds.
std::string PositionFault(const CShogiPosition& position);
