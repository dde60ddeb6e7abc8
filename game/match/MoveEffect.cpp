/*
 * Draws one translucent red square whose alpha depends only on the actor's frame count, so an
 * instance carries just its cell.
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

// With kLife 30 the alpha is 116 at count 1, 4 at count 29 and 0 from 30 on; the test also keeps
// the unsigned subtraction from wrapping.
uint32_t MoveEffect::AlphaAt(uint32_t frameCount) {
    // First drawn after one update, last in the frame of its last update.
    return frameCount >= kLife ? 0u : 4u * (kLife - frameCount);
}

int MoveEffect::Draw() {
    boardmarks::Begin();
    const float x = boardmarks::CellX(Column, boardmarks::kCellSize);
    const float z = boardmarks::CellZ(Row, boardmarks::kCellSize);
    boardmarks::CellSquare(x, boardmarks::kSurfaceY, z, boardmarks::kHalfCell,
                           D3DCOLOR_ARGB(AlphaAt(FrameCount), 255, 0, 0));
    boardmarks::End();
    return 1;
}
