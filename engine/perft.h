// Counting the legal move tree: the standard check of a move generator and
// of make and unmake, and a measure of their speed.
#pragma once

#include "position.h"

// Leaves of the legal move tree of the given depth below position with side
// to move. The moves of the last ply are counted, not played. The position
// is played on and comes back as it was.
u64 Perft(CShogiPosition& position, int side, int depth);
