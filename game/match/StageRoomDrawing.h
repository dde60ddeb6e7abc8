#pragma once
// The match scene's pictures: the pieces on the board and in both hands, the
// dimming of the cells that the selection cannot reach, and the turning
// markers. It draws with the models and the marker texture that the match
// owns, and decides nothing itself: what is shown comes from the match and
// its logic.
#include <cstdint>

#include <windows.h>
#include <d3dx9.h>

#include "halvexa.h"
#include "match/StageRoomLogic.h"

class D3DSafeTexture;
class D3DXToonShadedObject;

class StageRoomDrawing {
public:
    // pieceModels: the models by piece type and the second king model after
    // them; the markers turn with frameCount.
    StageRoomDrawing(D3DXToonShadedObject* const* pieceModels, D3DSafeTexture* markerTexture, int32_t frameCount);

    // The model placed by world, its animation blend brought up to date; one
    // model serves every piece of its type.
    static void DrawModel(D3DXToonShadedObject* model, const D3DXMATRIX& world);
    // One side's hand; the engine's lies turned through the board's centre,
    // facing the player. Only the player's selected hand piece is lifted.
    void DrawHand(const StageRoomLogic::HandCells& grid, int32_t pawnCount, bool engineSide,
                  const StageRoomLogic::SelectionState& selection) const;
    // Every board cell that the selection cannot reach, darkened by half.
    static void DrawDimming(const StageRoomLogic::CellMap destinations);
    // The pieces of the view position, the selected one lifted.
    void DrawBoardPieces(const ShogiBoardState& state, bool engineMovesFirst,
                         const StageRoomLogic::SelectionState& selection) const;
    // A marker on a board cell or a hand cell: the cursor tile, or the
    // selection tile when isSelected.
    void DrawBoardMarker(int32_t column, int32_t row, bool isSelected) const;
    void DrawHandMarker(int32_t column, int32_t row, bool isSelected) const;

private:
    void DrawMarker(float x, float y, float z, bool isSelected) const;

    D3DXToonShadedObject* const* PieceModels;
    D3DSafeTexture* MarkerTexture;
    int32_t FrameCount;
};
