#pragma once
// The match's decisions that need neither the device nor the engine: the
// pick ray through the cursor and the board and hand cells it meets, the
// hand grids from the hand counts, the destination and promotion maps of a
// selection from the candidate moves, who has won, and when undo is offered.
// Everything is in the view orientation of the engine binding: the player's
// pieces carry no second-player bit and stand at the bottom.
#include <cstdint>
#include <vector>

#include <windows.h>
#include <d3dx9.h>

#include "halvexa.h"

namespace stageroom {

enum {
    kBoardSize = 9,
    kCellCount = 81,
    kHandRows = 8,
    kHandColumns = 3,
    kEmptyCode = 15,
    kSecondPlayerBit = 16,
    kPromotedBit = 8,
    kTypeMask = 7,
    kPawn = 0,
    kKing = 7,
};

typedef int32_t HandCells[kHandRows][kHandColumns];  // [row][column]
typedef uint8_t CellMap[kCellCount];                // by 9 * row + column

// The view square of the screen cell (column 0 at the player's left, row 0
// at the far side), and back.
inline int32_t ViewSquare(int32_t column, int32_t row) { return 9 * row + (8 - column); }
inline int32_t SquareColumn(int32_t square) { return 8 - square % 9; }
inline int32_t SquareRow(int32_t square) { return square / 9; }
inline int32_t CellIndex(int32_t column, int32_t row) { return 9 * row + column; }

inline bool IsDrop(const ShogiMove& move) { return (move.from & 0xF0) == 0xF0; }
// The player's own piece (selectable), as opposed to an empty square or one
// of the engine's.
inline bool IsPlayerPiece(uint8_t code) { return code != kEmptyCode && (code & kSecondPlayerBit) == 0; }

struct Ray {
    D3DXVECTOR3 Origin;
    D3DXVECTOR3 Direction;
};

// The ray from the eye through the client point (x, y) of a back buffer of
// that size, for the projection and view transforms (row vectors).
Ray MakePickRay(float x, float y, float width, float height, const D3DXMATRIX& projection,
                const D3DXMATRIX& view);
// The first board cell (rows, then columns) whose two triangles the ray
// meets; false when none.
bool PickBoardCell(const Ray& ray, int32_t* column, int32_t* row);
// The same for the player's hand grid; only the first cell of row 7 exists.
bool PickHandCell(const Ray& ray, int32_t* column, int32_t* row);

// One side's hand grid from its seven hand counts: the pawns all in cell
// (0, 7) (their number in *pawnCount), every other piece in a cell of its
// own, lance to rook, filling rows 6, 5, ... from the left.
void BuildHandGrid(const uint8_t counts[7], HandCells grid, int32_t* pawnCount);

// Where the selection may go. A board selection names its screen cell, a
// hand selection the piece type it would drop; the maps are cleared first.
// A board piece's own cell counts as reachable (it stays bright).
void MarkBoardDestinations(const std::vector<ShogiMove>& candidates, int32_t column, int32_t row,
                           CellMap destinations, CellMap promotable);
void MarkDropDestinations(const std::vector<ShogiMove>& candidates, int32_t pieceType, CellMap destinations);

// With the side to move left without a move after `ply` plies: true when
// that side is the engine's.
bool HasPlayerWon(int32_t ply, int32_t handicap, int32_t playerTern);
// Undo takes back the engine's reply and the player's move before it: only
// once the player has moved since the start and been answered.
bool IsUndoOffered(int32_t ply, int32_t playerTern);

}  // namespace stageroom
