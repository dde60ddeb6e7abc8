/*
 * Places every piece by a world matrix built here, then draws it through a model instance shared
 * by its type, so matrix and draw go together piece by piece. Hands and board pieces both pass
 * through DrawModel; dimming goes through BoardMarks, and the markers are built as raw vertices.
 * The object holds borrowed pointers and a copied frame count, so it suits one frame. Markers
 * switch off depth testing and therefore belong after the pieces.
 */
#include "match/StageRoomDrawing.h"

#include <cmath>

#include "graphics/D3DXToonShadedObject.h"
#include "graphics/DirectX9.h"
#include "match/BoardMarks.h"

using namespace BoardCodes;
using namespace StageRoomLogic;

namespace {

const float kPi = 3.14159265f;
const float kCell = BoardMarks::kCellSize;
const float kSelectionLift = 0.01f;
// Height of a piece on the board; hand pieces use heights around 0 instead.
const float kPieceBase = 0.0205f;
const float kPawnStep = 0.01f;
const float kPawnDrop = 0.0001f;
const D3DCOLOR kDimColour = 0x80000000;
const float kMarkerOuter = 0.03f;
const float kMarkerInner = 0.015f;

// A promoted piece lies turned over, so it stands higher by its thickness.
constexpr float kPromotedLift[8] = {0.0039135f, 0.0041117f, 0.0041313f, 0.0043841f,
                                    0.0f,       0.0045501f, 0.0045501f, 0.0f};

// Direct3D reads these fields by the FVF layout: position at byte 0, colour at 12, texture pair at
// 16. Reordering them would pass the size check and still draw wrongly.
struct MarkerVertex {
    enum { FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 };
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(MarkerVertex) == 24, "a marker vertex is position, colour and one texture pair");

void Identity(D3DTRANSFORMSTATETYPE state) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    TheDirectX9.SafeSetTransform(state, &identity);
}

}  // namespace

StageRoomDrawing::StageRoomDrawing(D3DXToonShadedObject* const* pieceModels, D3DSafeTexture* markerTexture,
                                   int32_t frameCount)
    : PieceModels(pieceModels), MarkerTexture(markerTexture), FrameCount(frameCount) {}

// The matrix stays in the model until the next call overwrites it. The match passes the board
// model its own matrix, which makes the assignment a harmless self-copy.
void StageRoomDrawing::DrawModel(D3DXToonShadedObject* model, const D3DXMATRIX& world) {
    if (model == nullptr) return;
    *model->GetWorldMatrix() = world;
    model->UpdateAnimationBlend();
    model->Draw();
}

void StageRoomDrawing::DrawHand(const HandCells& grid, int32_t pawnCount, bool engineSide,
                                const SelectionState& selection) const {
    const float side = engineSide ? -1.0f : 1.0f;
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, engineSide ? kPi : 0.0f);
    for (int32_t r = 0; r < kHandRows; ++r) {
        for (int32_t c = 0; c < kHandColumns; ++c) {
            const int32_t type = grid[r][c];
            if (type == kEmptyCode) continue;
            // The selection refers to the player's grid, so without the side test the engine's
            // cell with the same column and row would rise too.
            const bool lifted = !engineSide && IsSelectedHandCell(selection, c, r);
            // Pawns share one cell and are fanned out from it; another type draws one piece per
            // occupied cell.
            const int32_t count = type == kPawn ? pawnCount : 1;
            for (int32_t k = 0; k < count; ++k) {
                const float lift = lifted && k == 0 ? kSelectionLift : 0.0f;
                const float x = BoardMarks::HandX(c) + static_cast<float>(k) * kPawnStep;
                // Pawn k = 3 lies 0.03 along x and 0.0003 lower, which keeps overlapping pawns out
                // of one plane. Only pawn 0 takes the selection lift.
                const float y = -static_cast<float>(k) * kPawnDrop + lift;
                D3DXMATRIX place, world;
                D3DXMatrixTranslation(&place, side * x, y, side * BoardMarks::HandZ(r));
                // Turn first, then move: the reverse order would swing the already negated
                // position back to the player's side.
                D3DXMatrixMultiply(&world, &turn, &place);
                DrawModel(PieceModels[type], world);
            }
        }
    }
}

void StageRoomDrawing::DrawDimming(const CellMap destinations) {
    BoardMarks::Begin();
    for (int32_t r = 0; r < kBoardSize; ++r) {
        for (int32_t c = 0; c < kBoardSize; ++c) {
            if (destinations[CellIndex(c, r)] != 0) continue;
            BoardMarks::CellSquare(BoardMarks::CellX(c, kCell), BoardMarks::kSurfaceY, BoardMarks::CellZ(r, kCell),
                                   BoardMarks::kHalfCell, kDimColour);
        }
    }
    BoardMarks::End();
}

void StageRoomDrawing::DrawBoardPieces(const ShogiBoardState& state, bool engineMovesFirst,
                                       const SelectionState& selection) const {
    // Screen columns 0 to 8 of a row are its squares from file 9 down.
    for (int32_t r = 0; r < kBoardSize; ++r) {
        for (int32_t file = 8; file >= 0; --file) {
            const int32_t s = 9 * r + file;
            const uint8_t code = state.squares[s];
            if (code == kEmptyCode) continue;
            const int32_t type = code & kTypeMask;
            const bool engines = (code & kSecondPlayerBit) != 0;
            const bool promoted = (code & kPromotedBit) != 0;
            // A promoted, selected piece of type 0 stands at 0.0205 + 0.0039135 + 0.01 =
            // 0.0344135.
            float lift = promoted ? kPromotedLift[type] : 0.0f;
            if (IsSelectedBoardCell(selection, SquareColumn(s), SquareRow(s))) lift += kSelectionLift;
            D3DXMATRIX turnOver, face, place, world;
            D3DXMatrixRotationZ(&turnOver, promoted ? kPi : 0.0f);
            D3DXMatrixRotationY(&face, engines ? kPi : 0.0f);
            D3DXMatrixTranslation(&place, BoardMarks::CellX(SquareColumn(s), kCell), kPieceBase + lift,
                                  BoardMarks::CellZ(SquareRow(s), kCell));
            // Both rotations act about the model's own origin, so they must precede the
            // translation.
            D3DXMatrixMultiply(&world, &turnOver, &face);
            D3DXMatrixMultiply(&world, &world, &place);
            DrawModel(PieceModels[PieceModel(code, engineMovesFirst)], world);
        }
    }
}

void StageRoomDrawing::DrawBoardMarker(int32_t column, int32_t row, bool isSelected) const {
    DrawMarker(BoardMarks::CellX(column, kCell), BoardMarks::kSurfaceY, BoardMarks::CellZ(row, kCell), isSelected);
}

void StageRoomDrawing::DrawHandMarker(int32_t column, int32_t row, bool isSelected) const {
    DrawMarker(BoardMarks::HandX(column), 0.0f, BoardMarks::HandZ(row), isSelected);
}

// Two squares of the marker tile turning against each other, added onto
// the picture.
void StageRoomDrawing::DrawMarker(float x, float y, float z, bool isSelected) const {
    IDirect3DDevice9* device = DirectX9::GetDevice();
    if (device == nullptr) return;
    device->SetFVF(MarkerVertex::FVF);
    TheDirectX9.SafeSetTexture(0, MarkerTexture);
    TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    TheDirectX9.SafeSetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Unlit: the vertices carry no normals, and the tile keeps its colours.
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, FALSE);
    // The vertices are already in world coordinates; a matrix left by an earlier draw would
    // displace them.
    Identity(D3DTS_WORLD);
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // In radians, so a full turn takes about 628 frames.
    const float angle = static_cast<float>(FrameCount) / 100.0f;
    // The selection tile lies a quarter texture to the right: u runs from 0.255 to 0.495 instead
    // of 0.005 to 0.245. The 0.005 inset keeps sampling off the tile's edges.
    const float shift = isSelected ? 0.25f : 0.0f;
    const float u0 = 0.005f + shift, u1 = 0.245f + shift, v0 = 0.005f, v1 = 0.245f;
    const float squares[2][2] = {{kMarkerOuter, angle}, {kMarkerInner, -angle}};
    for (const auto& square : squares) {
        const float radius = square[0], a = square[1];
        // The radius runs from centre to corner. The order suits a triangle strip: corners 1 and 2
        // are opposite, so both triangles share that diagonal and fill the square.
        const float theta[4] = {a + kPi / 2.0f, a, a + kPi, a + 3.0f * kPi / 2.0f};
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        MarkerVertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            vertices[i] = {x + radius * std::cos(theta[i]), y, z + radius * std::sin(theta[i]), 0xFFFFFFFF,
                           uv[i][0], uv[i][1]};
        }
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(MarkerVertex));
    }
    // These are fixed values, not the ones found on entry; the texture, its stage states and the
    // identity world matrix stay set.
    TheDirectX9.SafeSetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    TheDirectX9.SafeSetRenderState(D3DRS_LIGHTING, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    TheDirectX9.SafeSetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}
