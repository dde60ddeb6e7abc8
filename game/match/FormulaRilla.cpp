/*
 * Keeps a copy of the hints, the hand grid and the hovered cell, and draws from that copy every
 * frame. SetHint replaces the copy and ClearHint empties it, so the picture stays the same between
 * those calls. Draw first lays the flat squares of the hovered hint, if there is one, and then
 * walks all hints with the single model, placing and drawing it once for each.
 */
#include "match/FormulaRilla.h"

#include <d3dx9.h>

#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"
#include "match/BoardCodes.h"
#include "match/BoardMarks.h"
#include "scenes/SceneView.h"

namespace {

const wchar_t kFigureModel[] = L".\\data\\graphics\\xfiles\\sobelin_formula.x";
// The alpha byte 0x80 is 128 of 255, so the board shows through at about half strength.
const D3DCOLOR kMarkColour = 0x80FF0000;
const float kFigureScale = 0.05f;
// The figure stands a little towards the player from the cell's centre.
const float kFigureBack = 0.005f;

}  // namespace

FormulaRilla::FormulaRilla(float cellSize) : Model(nullptr), CellSize(cellSize), HoverColumn(-1), HoverRow(-1) {
    for (auto& row : HandGrid) {
        for (int32_t& cell : row) cell = kEmptyCell;
    }
    Model = new D3DXToonShadedObject;
    try {
        Model->Load(kFigureModel, nullptr);
    } catch (...) {
        // A constructor that throws never has its destructor run, so the model is released here
        // before the exception goes on.
        ReleaseSceneObject(Model);
        // Not yet an actor anyone knows: leaving the list is no illegal delete.
        Life = 0;
        throw;
    }
}

FormulaRilla::~FormulaRilla() { ReleaseSceneObject(Model); }

int FormulaRilla::Update() {
    return 1;
}

void FormulaRilla::SetHint(const std::vector<ShogiMove>& moves, const HandCells& handGrid, int32_t hoverColumn,
                           int32_t hoverRow) {
    Hints = moves;
    for (int r = 0; r < kHandRows; ++r) {
        for (int c = 0; c < kHandColumns; ++c) HandGrid[r][c] = handGrid[r][c];
    }
    HoverColumn = hoverColumn;
    HoverRow = hoverRow;
}

// HandGrid keeps its old contents: Draw reads it only for a hovered hint, and with the list empty
// there is none.
void FormulaRilla::ClearHint() {
    Hints.clear();
    HoverColumn = -1;
    HoverRow = -1;
}

// The pointer leads into Hints, so it holds only until the next SetHint or ClearHint.
const ShogiMove* FormulaRilla::HoveredHint() const {
    for (const ShogiMove& hint : Hints) {
        if (BoardCodes::SquareColumn(hint.to) == HoverColumn && BoardCodes::SquareRow(hint.to) == HoverRow) {
            return &hint;
        }
    }
    return nullptr;
}

// The search does not stop at a match, so later cells overwrite earlier ones: a type held in row
// 0, column 1 and in row 2, column 0 gives row 2, column 0. Without a match, column and row are
// left untouched.
bool FormulaRilla::FindHandCell(int32_t pieceType, int32_t* column, int32_t* row) const {
    bool found = false;
    for (int r = 0; r < kHandRows; ++r) {
        for (int c = 0; c < kHandColumns; ++c) {
            if (HandGrid[r][c] == pieceType) {
                *column = c;
                *row = r;
                found = true;
            }
        }
    }
    return found;
}

int FormulaRilla::Draw() {
    if (const ShogiMove* hovered = HoveredHint()) {
        BoardMarks::Begin();
        if (BoardCodes::IsDrop(*hovered)) {
            int32_t column = 0, row = 0;
            // The low four bits of a drop's from byte are compared with the types in the hand
            // grid. If no cell holds the type, only the destination is marked.
            if (FindHandCell(hovered->from & 0x0F, &column, &row)) {
                BoardMarks::HandSquare(BoardMarks::HandX(column), 0.0f, BoardMarks::HandZ(row),
                                       BoardMarks::kHalfCell, kMarkColour);
            }
        } else {
            BoardMarks::CellSquare(BoardMarks::CellX(BoardCodes::SquareColumn(hovered->from), CellSize),
                                   BoardMarks::kSurfaceY,
                                   BoardMarks::CellZ(BoardCodes::SquareRow(hovered->from), CellSize),
                                   CellSize / 2.0f, kMarkColour);
        }
        BoardMarks::CellSquare(BoardMarks::CellX(HoverColumn, CellSize), BoardMarks::kSurfaceY,
                               BoardMarks::CellZ(HoverRow, CellSize), CellSize / 2.0f, kMarkColour);
        BoardMarks::End();
    }
    for (const ShogiMove& hint : Hints) {
        const float x = BoardMarks::CellX(BoardCodes::SquareColumn(hint.to), CellSize);
        const float z = BoardMarks::CellZ(BoardCodes::SquareRow(hint.to), CellSize);
        D3DXMATRIX scaling, translation;
        D3DXMatrixScaling(&scaling, kFigureScale, kFigureScale, kFigureScale);
        D3DXMatrixTranslation(&translation, x, BoardMarks::kSurfaceY, z - kFigureBack);
        // Scaling comes first in the product. The other way round the position would shrink too,
        // and a figure meant for x = 0.2 would stand at 0.01.
        D3DXMatrixMultiply(Model->GetWorldMatrix(), &scaling, &translation);
        Model->AdvanceTime(static_cast<double>(FrameCount));
        Model->UpdateAnimationBlend();
        TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, FALSE);
        Model->Draw();
        TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    }
    return 1;
}
