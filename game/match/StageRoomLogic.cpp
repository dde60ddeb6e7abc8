/*
 * Turns a cursor point and the match's state into decisions, with no state kept between calls:
 * whatever a function needs comes in as arguments. MakePickRay and PickCells reduce the cursor to
 * cells, and MarkSelectionDestinations turns the candidate moves into maps for the current
 * selection. DecideLeftClick and ChooseMarkers then read the same cursor cells and destination map
 * through shared helpers, so a highlighted target and a clickable one agree. The maps must
 * therefore be rebuilt whenever the selection or the candidates change, before either of them is
 * called.
 */
#include "match/StageRoomLogic.h"

#include <cmath>
#include <cstring>

#include "match/BoardMarks.h"
#include "scenes/SceneView.h"

namespace StageRoomLogic {

using namespace BoardCodes;

namespace {

// Edges count as inside, with a little room for rounding: a ray through a
// cell's centre runs along the diagonal that its two triangles share, and a
// test that excludes edges can miss both of them there.
constexpr float kEdgeTolerance = 1e-5f;

// Ray against triangle (p0, p1, p2) in front of the ray's origin.
bool HitsTriangle(const Ray& ray, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2) {
    // Solves for the hit point as p0 + u * edge1 + v * edge2. Dividing by the signed determinant
    // makes the test work for both facings of the triangle, which HitsCell needs because its two
    // triangles wind in opposite directions.
    const D3DXVECTOR3 edge1 = p1 - p0;
    const D3DXVECTOR3 edge2 = p2 - p0;
    D3DXVECTOR3 p;
    D3DXVec3Cross(&p, &ray.Direction, &edge2);
    const float determinant = D3DXVec3Dot(&edge1, &p);
    if (std::fabs(determinant) < 1e-12f) return false;  // parallel to the plane
    const float inverse = 1.0f / determinant;
    const D3DXVECTOR3 t = ray.Origin - p0;
    const float u = D3DXVec3Dot(&t, &p) * inverse;
    if (u < -kEdgeTolerance || u > 1.0f + kEdgeTolerance) return false;
    D3DXVECTOR3 q;
    D3DXVec3Cross(&q, &t, &edge1);
    const float v = D3DXVec3Dot(&ray.Direction, &q) * inverse;
    if (v < -kEdgeTolerance || u + v > 1.0f + kEdgeTolerance) return false;
    // The distance along the ray is in units of Direction's length; only its sign matters here, so
    // Direction need not be normalized.
    return D3DXVec3Dot(&edge2, &q) * inverse >= 0.0f;
}

// The two triangles of the square of half size h around (x, y, z).
bool HitsCell(const Ray& ray, float x, float y, float z) {
    const float h = BoardMarks::kHalfCell;
    const D3DXVECTOR3 p0(x - h, y, z + h);
    const D3DXVECTOR3 p1(x + h, y, z + h);
    const D3DXVECTOR3 p2(x - h, y, z - h);
    const D3DXVECTOR3 p3(x + h, y, z - h);
    return HitsTriangle(ray, p0, p1, p2) || HitsTriangle(ray, p1, p2, p3);
}

// sizeof names the type on purpose: an array parameter is really a pointer, and sizeof(first)
// would clear only a pointer's worth of bytes.
void ClearMaps(CellMap first, CellMap second) {
    std::memset(first, 0, sizeof(CellMap));
    if (second != nullptr) std::memset(second, 0, sizeof(CellMap));
}

int32_t DestinationCell(const ShogiMove& move) {
    return CellIndex(SquareColumn(move.to), SquareRow(move.to));
}

// What lies under the cursor, as both the clicks and the markers ask it.
bool OnPlayerBoardPiece(const CursorCells& cursor, const uint8_t* squares) {
    // OnBoard is tested first because a miss leaves Column and Row at 0, which would otherwise
    // read as a real cell.
    return cursor.OnBoard && IsPlayerPiece(squares[ViewSquare(cursor.Column, cursor.Row)]);
}

bool OnHandPiece(const CursorCells& cursor, const HandCells& hand) {
    return cursor.OnHand && hand[cursor.HandRow][cursor.HandColumn] != kEmptyCode;
}

bool OnDestination(const CursorCells& cursor, const CellMap destinations) {
    return cursor.OnBoard && destinations[CellIndex(cursor.Column, cursor.Row)] == 1;
}

}  // namespace

D3DXMATRIX PlayView() {
    const LookAtCamera& camera = kPlayCamera;
    return LookAtView(D3DXVECTOR3(camera.Eye[0], camera.Eye[1], camera.Eye[2]),
                      D3DXVECTOR3(camera.Target[0], camera.Target[1], camera.Target[2]));
}

Ray MakePickRay(float x, float y, float width, float height, const D3DXMATRIX& projection,
                const D3DXMATRIX& view) {
    // Maps the pixel to -1..1 and divides by the projection's scale, giving the view-space offset
    // at depth 1. With width 640, x = 480 gives 0.5 before the division; y is negated because
    // client y grows downwards.
    const float dx = (2.0f * x / width - 1.0f) / projection._11;
    const float dy = -(2.0f * y / height - 1.0f) / projection._22;
    D3DXMATRIX inverse;
    D3DXMatrixInverse(&inverse, nullptr, &view);
    Ray ray;
    // Rotates (dx, dy, 1) into world space by the upper three rows of the inverse view; the fourth
    // row, used for the origin, is the eye's position.
    ray.Direction = D3DXVECTOR3(dx * inverse._11 + dy * inverse._21 + inverse._31,
                                dx * inverse._12 + dy * inverse._22 + inverse._32,
                                dx * inverse._13 + dy * inverse._23 + inverse._33);
    ray.Origin = D3DXVECTOR3(inverse._41, inverse._42, inverse._43);
    return ray;
}

// On an edge shared by two cells the tolerance lets both match, and the scan order settles it for
// the lower row, then the lower column. On a miss the outputs are left unwritten.
bool PickBoardCell(const Ray& ray, int32_t* column, int32_t* row) {
    for (int32_t r = 0; r < kBoardSize; ++r) {
        for (int32_t c = 0; c < kBoardSize; ++c) {
            if (HitsCell(ray, BoardMarks::CellX(c, BoardMarks::kCellSize), BoardMarks::kSurfaceY,
                         BoardMarks::CellZ(r, BoardMarks::kCellSize))) {
                *column = c;
                *row = r;
                return true;
            }
        }
    }
    return false;
}

bool PickHandCell(const Ray& ray, int32_t* column, int32_t* row) {
    for (int32_t r = 0; r < kHandRows; ++r) {
        for (int32_t c = 0; c < kHandColumns; ++c) {
            // The last row has a single cell, the one where BuildHandGrid puts the pawns.
            if (r == kHandRows - 1 && c > 0) continue;
            if (HitsCell(ray, BoardMarks::HandX(c), 0.0f, BoardMarks::HandZ(r))) {
                *column = c;
                *row = r;
                return true;
            }
        }
    }
    return false;
}

CursorCells PickCells(const Ray& ray) {
    CursorCells cells = {};
    cells.OnBoard = PickBoardCell(ray, &cells.Column, &cells.Row);
    cells.OnHand = PickHandCell(ray, &cells.HandColumn, &cells.HandRow);
    return cells;
}

void BuildHandGrid(const uint8_t counts[7], HandCells grid, int32_t* pawnCount) {
    for (int32_t r = 0; r < kHandRows; ++r) {
        for (int32_t c = 0; c < kHandColumns; ++c) grid[r][c] = kEmptyCode;
    }
    *pawnCount = counts[kPawn];
    if (*pawnCount > 0) grid[kHandRows - 1][0] = kPawn;
    int32_t n = 0;
    for (int32_t type = 1; type <= 6; ++type) {
        // n runs on across the types, so the pieces pack without gaps: two of type 1 and two of
        // type 2 take row 6, columns 0 to 2, then row 5, column 0. The largest n stored, 20, lands
        // in row 0; returning at 21 keeps the row index from going negative.
        for (int32_t k = 0; k < counts[type]; ++k, ++n) {
            // Eighteen cells above the pawns hold more than any hand can.
            if (n >= 3 * (kHandRows - 1)) return;
            grid[6 - n / 3][n % 3] = type;
        }
    }
}

void MarkBoardDestinations(const std::vector<ShogiMove>& candidates, int32_t column, int32_t row,
                           CellMap destinations, CellMap promotable) {
    ClearMaps(destinations, promotable);
    const int32_t from = ViewSquare(column, row);
    for (const ShogiMove& move : candidates) {
        // A drop's from holds a piece type added to Hv_from_drop, not a square, so drops are left
        // out before the squares are compared.
        if (IsDrop(move) || move.from != from) continue;
        destinations[DestinationCell(move)] = 1;
        // A move listed both with and without promotion marks the same cell twice; the promotable
        // mark stays whichever comes first.
        if (move.promote == 1) promotable[DestinationCell(move)] = 1;
    }
    destinations[CellIndex(column, row)] = 1;
}

void MarkDropDestinations(const std::vector<ShogiMove>& candidates, int32_t pieceType, CellMap destinations) {
    ClearMaps(destinations, nullptr);
    for (const ShogiMove& move : candidates) {
        if (move.from == Hv_from_drop + pieceType) destinations[DestinationCell(move)] = 1;
    }
}

void MarkSelectionDestinations(const std::vector<ShogiMove>& candidates, const SelectionState& state,
                               const HandCells& hand, CellMap destinations, CellMap promotable) {
    if (state.IsBoardPieceSelected) {
        MarkBoardDestinations(candidates, state.SelectedColumn, state.SelectedRow, destinations, promotable);
    } else if (state.IsHandPieceSelected) {
        MarkDropDestinations(candidates, hand[state.SelectedHandRow][state.SelectedHandColumn], destinations);
        // MarkDropDestinations does not touch the promotion map, so marks from an earlier board
        // selection would survive without this.
        ClearMaps(promotable, nullptr);
    } else {
        ClearMaps(destinations, promotable);
    }
}

bool IsSelectedBoardCell(const SelectionState& state, int32_t column, int32_t row) {
    return state.IsBoardPieceSelected && column == state.SelectedColumn && row == state.SelectedRow;
}

bool IsSelectedHandCell(const SelectionState& state, int32_t column, int32_t row) {
    return state.IsHandPieceSelected && column == state.SelectedHandColumn && row == state.SelectedHandRow;
}

LeftClick DecideLeftClick(const SelectionState& state, const CursorCells& cursor, const uint8_t* squares,
                          const HandCells& hand, const CellMap destinations, const CellMap promotable) {
    if (state.IsQuestionOpen || !state.IsPlayerTurn) return LeftClick::kNothing;
    // Selecting happens only from an empty selection: a click on another of the player's pieces
    // does not switch to it, the first must be deselected.
    if (!HasSelection(state)) {
        if (OnPlayerBoardPiece(cursor, squares)) return LeftClick::kSelectBoardPiece;
        if (OnHandPiece(cursor, hand)) return LeftClick::kSelectHandPiece;
        return LeftClick::kNothing;
    }
    if (!OnDestination(cursor, destinations)) return LeftClick::kNothing;
    if (state.IsBoardPieceSelected) {
        // The piece's own cell is marked as a destination by MarkBoardDestinations, so it has to
        // be refused here or the piece would be moved onto itself.
        if (state.IsMoveCommitted || IsSelectedBoardCell(state, cursor.Column, cursor.Row)) {
            return LeftClick::kNothing;
        }
        return promotable[CellIndex(cursor.Column, cursor.Row)] == 1 ? LeftClick::kCommitPromotable
                                                                     : LeftClick::kCommitMove;
    }
    return LeftClick::kDrop;
}

RightClick DecideRightClick(const SelectionState& state, int32_t ply, bool engineMovesFirst) {
    if (state.IsQuestionOpen) return RightClick::kNothing;
    // Tested before the turn, so a selection can be dropped even when it is not the player's turn.
    if (HasSelection(state)) return RightClick::kDeselect;
    if (!state.IsPlayerTurn || !IsUndoOffered(ply, engineMovesFirst)) return RightClick::kNothing;
    return RightClick::kOfferUndo;
}

Markers ChooseMarkers(const SelectionState& state, const CursorCells& cursor, const uint8_t* squares,
                      const HandCells& hand, const CellMap destinations) {
    // Each path adds at most two markers, which is the size of Items; a third kind on one path
    // would need a larger array.
    Markers markers = {};
    if (!state.IsPlayerTurn || state.IsFinished) return markers;
    if (HasSelection(state)) {
        markers.Items[markers.Count++] =
            state.IsBoardPieceSelected ? Marker{false, state.SelectedColumn, state.SelectedRow, true}
                                       : Marker{true, state.SelectedHandColumn, state.SelectedHandRow, true};
        if (OnDestination(cursor, destinations)) {
            markers.Items[markers.Count++] = Marker{false, cursor.Column, cursor.Row, false};
        }
        return markers;
    }
    if (OnPlayerBoardPiece(cursor, squares)) {
        markers.Items[markers.Count++] = Marker{false, cursor.Column, cursor.Row, false};
    }
    if (OnHandPiece(cursor, hand)) {
        markers.Items[markers.Count++] = Marker{true, cursor.HandColumn, cursor.HandRow, false};
    }
    return markers;
}

int32_t PieceModel(uint8_t code, bool engineMovesFirst) {
    const int32_t type = code & kTypeMask;
    const bool engines = (code & kSecondPlayerBit) != 0;
    // When the player moves first, the engine's king gets the second model; when the engine moves
    // first, the player's king does.
    return type == kKing && engines != engineMovesFirst ? kSecondKingModel : type;
}

// Example: the player moves first and the game stops after 3 plies; the engine is to move and has
// no move, so the player has won.
bool HasPlayerWon(int32_t ply, bool engineMovesFirst) {
    // The engine's side is to move at odd plies when the player moved first.
    const bool even = ply % 2 == 0;
    return engineMovesFirst ? even : !even;
}

bool IsUndoOffered(int32_t ply, bool engineMovesFirst) {
    // If the engine opens, its first move is not part of a pair: undo at ply 3 goes back to ply 1.
    // The turn is not checked here; DecideRightClick does that first.
    return engineMovesFirst ? ply >= 3 : ply >= 2;
}

}  // namespace StageRoomLogic
