/*
 * Draws one red square whose alpha falls in step with the frame count, over a life as long as the
 * fade.
 */
#include "match/MoveEffect.h"

#include "match/BoardMarks.h"

MoveEffect::MoveEffect(int32_t column, int32_t row) : Column(column), Row(row) {
    Priority = 0.0f;
    IsOverlay = 1;
    SetLife(kLife);
}

MoveEffect::~MoveEffect() {}

int MoveEffect::Update() {
    return 1;
}

// After 1 update this gives 4 * 29 = 116, after 29 it gives 4. From 30 on the test returns 0,
// where the unsigned subtraction would wrap round.
uint32_t MoveEffect::AlphaAt(uint32_t frameCount) {
    // First drawn after one update, last in the frame of its last update.
    return frameCount >= kLife ? 0u : 4u * (kLife - frameCount);
}

int MoveEffect::Draw() {
    BoardMarks::Begin();
    const float x = BoardMarks::CellX(Column, BoardMarks::kCellSize);
    const float z = BoardMarks::CellZ(Row, BoardMarks::kCellSize);
    BoardMarks::CellSquare(x, BoardMarks::kSurfaceY, z, BoardMarks::kHalfCell,
                           D3DCOLOR_ARGB(AlphaAt(FrameCount), 255, 0, 0));
    BoardMarks::End();
    return 1;
}
