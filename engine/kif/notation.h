// One move in the standard notation of printed game records: side mark,
// destination (or 同 for a recapture), piece, and only the words that tell
// the moving piece from others of its kind that could go there too.
#pragma once

#include "position.h"

enum : u32 {
    kNotationSideMark = 1,        // ▲ or △ first
    kNotationSquareBeforeSame = 2,// the destination also before 同
    kNotationPadSame = 4,         // 同, full-width space, then a one-character name alone
    kNotationAll = 7,
};

// Room for the longest move text with its terminating NUL.
constexpr int kMoveTextSize = 24;

// Writes move of side, played from position, into text (NUL-terminated).
// previous is the move before it (null for the first move of a game); a
// move onto its destination is a recapture. False, with text empty, for a
// move that names no square or hand piece, or a board move whose piece
// cannot reach its destination in this position.
bool FormatMoveText(char (&text)[kMoveTextSize], const CShogiPosition& position, int side,
                    const ShogiInternalMove& move, const ShogiInternalMove* previous,
                    u32 options);

// The destination as a full-width file digit and a rank numeral
// (4 bytes and NUL) for a board square.
void FormatSquareText(char (&text)[5], Square sq);

