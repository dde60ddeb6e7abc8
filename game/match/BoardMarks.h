#pragma once
// Flat coloured squares on the board and the hand grid of the match, drawn
// without texture, lighting or depth so that they show through the pieces
// and leave the depth buffer as it was.
#include <cstdint>
#include <windows.h>
#include <d3d9.h>

namespace BoardMarks {

// Distances on the board: a cell's width, the playing surface's height and
// the hand grid's first cell.
constexpr float kCellSize = 0.03333f;
constexpr float kHalfCell = 0.016665f;
constexpr float kSurfaceY = 0.02f;
constexpr float kHandX = 0.183315f;
constexpr float kHandZ = 0.09999f;

// Centre of the screen cell (column, row), 0 to 8 each.
inline float CellX(int32_t column, float cellSize) { return static_cast<float>(column - 4) * cellSize; }
inline float CellZ(int32_t row, float cellSize) { return static_cast<float>(4 - row) * cellSize; }
// Centre of the hand-grid cell (column 0 to 2, row 0 to 7).
inline float HandX(int32_t column) { return kHandX + static_cast<float>(column) * kCellSize; }
inline float HandZ(int32_t row) { return kHandZ - static_cast<float>(row) * kCellSize; }

// Sets what the squares need: no texture, no depth test or writes, no
// lighting, identity world, alpha blending, counter-clockwise culling.
void Begin();
// Lighting, depth writes and the depth test back on.
void End();
// A square of half size h centred on (x, y, z), its corners from the near
// right one, for a board cell.
void CellSquare(float x, float y, float z, float h, D3DCOLOR color);
// The same square with its corners from the far left one, for a hand cell.
void HandSquare(float x, float y, float z, float h, D3DCOLOR color);

}  // namespace BoardMarks
