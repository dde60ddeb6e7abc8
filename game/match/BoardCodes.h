#pragma once
// The match's names for the engine's piece codes and for the squares as the
// screen shows them. The codes are those of the engine's records (its public
// header gives the square count and the drop codes); the screen cells are
// the view orientation of the engine binding: column 0 at the player's left,
// row 0 at the far side.
#include <cstdint>

#include "halvexa.h"

namespace BoardCodes {

enum {
    kBoardSize = 9,
    kCellCount = Hv_square_count,
    // A piece code: the type in the low bits, then the promoted bit and the
    // second player's bit; an empty square carries neither.
    kTypeMask = 7,
    kPromotedBit = 8,
    kSecondPlayerBit = 16,
    kEmptyCode = 15,
    kPawn = 0,
    kKing = 7,
};

// The from byte of a move that leaves no square: a drop (240 + type) or one
// of the special codes above the drops.
constexpr uint8_t kOffBoardFrom = 0xF0;
static_assert((Hv_from_drop & kOffBoardFrom) == kOffBoardFrom && (Hv_from_resign & kOffBoardFrom) == kOffBoardFrom,
              "drops and the resignation come from no square");

// The view square of the screen cell (column, row), and back; the maps of
// the match are indexed by cell.
inline int32_t ViewSquare(int32_t column, int32_t row) { return 9 * row + (8 - column); }
inline int32_t SquareColumn(int32_t square) { return 8 - square % 9; }
inline int32_t SquareRow(int32_t square) { return square / 9; }
inline int32_t CellIndex(int32_t column, int32_t row) { return 9 * row + column; }

inline bool IsDrop(const ShogiMove& move) { return (move.from & kOffBoardFrom) == kOffBoardFrom; }
// The player's own piece (selectable), as opposed to an empty square or one
// of the engine's.
inline bool IsPlayerPiece(uint8_t code) { return code != kEmptyCode && (code & kSecondPlayerBit) == 0; }

}  // namespace BoardCodes
