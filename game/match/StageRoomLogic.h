#pragma once
// The match's decisions that need neither the device nor the engine: the
// camera and the pick ray through the cursor and the board and hand cells it
// meets, the hand grids from the hand counts, what a click does with the
// selection, the destination and promotion maps of a selection from the
// candidate moves, the markers and the piece models drawn, who has won, and
// when undo is offered. Everything is in the view orientation of the engine
// binding: the player's pieces carry no second-player bit and stand at the
// bottom.
#include <cstdint>
#include <vector>

#include <windows.h>
#include <d3dx9.h>

#include "halvexa.h"
#include "match/BoardCodes.h"

namespace StageRoomLogic {

enum {
    kHandRows = 8,
    kHandColumns = 3,
    // The model of the king that is not drawn with the king's own model.
    kSecondKingModel = 8,
};

typedef int32_t HandCells[kHandRows][kHandColumns];  // [row][column]
typedef uint8_t CellMap[BoardCodes::kCellCount];    // by 9 * row + column

// The camera of the match during play: the drawing sets it, and the pick
// rays go through it; the depth range is the match's projection's.
struct LookAtCamera {
    float Eye[3];
    float Target[3];
    float NearPlane, FarPlane;
};
constexpr LookAtCamera kPlayCamera = {{0.0f, 0.48f, -0.22f}, {0.0f, 0.0f, -0.01f}, 0.01f, 100.0f};
// The camera's view transform (left-handed look-at, up along y).
D3DXMATRIX PlayView();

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

// The board cell and the hand cell under the cursor; a cell's column and row
// are usable only when it was hit.
struct CursorCells {
    bool OnBoard;
    int32_t Column, Row;
    bool OnHand;
    int32_t HandColumn, HandRow;
};
CursorCells PickCells(const Ray& ray);

// One side's hand grid from its seven hand counts: the pawns all in cell
// (0, 7) (their number in *pawnCount), every other piece in a cell of its
// own, lance to rook, filling rows 6, 5, ... from the left.
void BuildHandGrid(const uint8_t counts[7], HandCells grid, int32_t* pawnCount);

// The match's turn and selection, as its fields hold them: at most one
// piece, on the board or in the hand, is selected.
struct SelectionState {
    bool IsBoardPieceSelected;
    int32_t SelectedColumn, SelectedRow;
    bool IsHandPieceSelected;
    int32_t SelectedHandColumn, SelectedHandRow;
    bool IsPlayerTurn;
    bool IsMoveCommitted;
    // The promotion or the undo question is on screen.
    bool IsQuestionOpen;
    bool IsFinished;
};

inline bool HasSelection(const SelectionState& state) {
    return state.IsBoardPieceSelected || state.IsHandPieceSelected;
}
// The selected board piece stands on the cell; the selected hand piece lies
// in the hand cell.
bool IsSelectedBoardCell(const SelectionState& state, int32_t column, int32_t row);
bool IsSelectedHandCell(const SelectionState& state, int32_t column, int32_t row);

enum class LeftClick {
    kNothing,
    kSelectBoardPiece,  // the player's piece on the cursor's board cell
    kSelectHandPiece,   // the piece in the cursor's hand cell
    kCommitMove,        // the selected board piece to the cursor's board cell
    kCommitPromotable,  // the same, once the promotion question is answered
    kDrop,              // the selected hand piece onto the cursor's board cell
};
// What a left click does. Nothing while a question is open or the engine
// thinks; with nothing selected it selects; a selected piece goes only to a
// marked cell (a board piece never to its own cell, nor once committed).
// squares: the view position; destinations and promotable: the maps of the
// selection.
LeftClick DecideLeftClick(const SelectionState& state, const CursorCells& cursor, const uint8_t* squares,
                          const HandCells& hand, const CellMap destinations, const CellMap promotable);

enum class RightClick { kNothing, kDeselect, kOfferUndo };
// What a right click does: nothing while a question is open; a selection is
// dropped; else, on the player's turn, undo is offered when it may be.
RightClick DecideRightClick(const SelectionState& state, int32_t ply, bool engineMovesFirst);

// Where the selection may go. A board selection names its screen cell, a
// hand selection the piece type it would drop; the maps are cleared first.
// A board piece's own cell counts as reachable (it stays bright).
void MarkBoardDestinations(const std::vector<ShogiMove>& candidates, int32_t column, int32_t row,
                           CellMap destinations, CellMap promotable);
void MarkDropDestinations(const std::vector<ShogiMove>& candidates, int32_t pieceType, CellMap destinations);
// The maps of whatever is selected (both clear with nothing selected; no
// promotions for a drop); hand: the player's hand grid.
void MarkSelectionDestinations(const std::vector<ShogiMove>& candidates, const SelectionState& state,
                               const HandCells& hand, CellMap destinations, CellMap promotable);

// A turning marker on a board cell or on a hand cell.
struct Marker {
    bool InHand;
    int32_t Column, Row;
    bool IsSelected;
};
struct Markers {
    int32_t Count;
    Marker Items[2];
};
// The markers of the frame, only on the player's turn in a game not over:
// with a selection, the selected cell's marker and a cursor marker on a
// marked board cell; without, cursor markers on the player's board piece and
// on a filled hand cell.
Markers ChooseMarkers(const SelectionState& state, const CursorCells& cursor, const uint8_t* squares,
                      const HandCells& hand, const CellMap destinations);

// The piece model of a piece code: its type, but the king of the side that
// moves second uses the second king model.
int32_t PieceModel(uint8_t code, bool engineMovesFirst);

// With the side to move left without a move after `ply` plies: true when
// that side is the engine's.
bool HasPlayerWon(int32_t ply, bool engineMovesFirst);
// Undo takes back the engine's reply and the player's move before it: only
// once the player has moved since the start and been answered.
bool IsUndoOffered(int32_t ply, bool engineMovesFirst);

}  // namespace StageRoomLogic
