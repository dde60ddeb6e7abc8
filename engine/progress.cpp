// Progress: pieces advanced toward the opponent, pieces in hand, and the
// squares around the opponent's king that are already attacked.
#include "progress.h"

namespace {

constexpr i32 kStartProgress = -30;
constexpr i32 kAttackedNeighbour = 50;

// By kind, then by the distance in ranks from the opponent's back rank
// (0 on it, 8 on the own back rank).
constexpr i32 kAdvance[kPieceCodes / 2][9] = {
    {50, 50, 50, 20, 10, 0, 0, 0, 0},               // pawn
    {150, 150, 150, 70, 50, 40, 10, 0, 0},          // lance
    {150, 150, 150, 150, 100, 50, 10, 0, 0},        // knight
    {200, 200, 200, 150, 70, 10, 0, 0, 0},          // silver
    {200, 200, 200, 150, 70, 10, 0, 0, 0},          // gold
    {150, 150, 150, 70, 30, 10, 0, 0, 0},           // bishop
    {150, 150, 150, 10, 10, 10, 0, 0, 0},           // rook
    {300, 300, 300, 300, 200, 100, 0, 0, 0},        // king
    {150, 150, 150, 100, 70, 50, 30, 30, 30},       // promoted pawn
    {250, 250, 250, 250, 100, 100, 50, 50, 50},     // promoted lance
    {200, 200, 200, 200, 100, 100, 50, 50, 50},     // promoted knight
    {200, 200, 200, 150, 70, 50, 30, 30, 30},       // promoted silver
    {0, 0, 0, 0, 0, 0, 0, 0, 0},                    // code 12
    {300, 200, 200, 200, 150, 100, 50, 50, 50},     // horse
    {300, 300, 250, 200, 200, 150, 100, 50, 50},    // dragon
    {0, 0, 0, 0, 0, 0, 0, 0, 0},                    // empty
};

// By the count of one hand type, 3 and more alike.
constexpr i32 kHandProgress[4] = {0, 0, 20, 50};

i32 Clamp(i32 v) { return v < 0 ? 0 : v > kMaxProgress ? kMaxProgress : v; }

// Squares around the opponent's king that side attacks; the wall bytes
// count too, so a king on the edge is not safer for having fewer squares.
i32 KingNeighbourProgress(const CShogiPosition& position, int side) {
    const Square king = position.KingSquare(side ^ 1);
    if (!IsBoardSquare(king)) return 0;
    const u32* words = position.attacks[side];
    i32 progress = 0;
    for (int d = 0; d < kDirections; ++d) {
        if (words[BoardIndex(king) + kDirectionOffset[d]]) progress += kAttackedNeighbour;
    }
    return progress;
}

}  // namespace

void ComputeProgress(const CShogiPosition& position, i32& againstFirst, i32& againstSecond) {
    i32 progress[2] = {kStartProgress, kStartProgress};
    for (int i = 0; i < kSquareCount; ++i) {
        const Square sq = NthSquare(i);
        const int code = position.At(sq);
        if (!IsPieceCode(code)) continue;
        const int side = PieceSide(code);
        const int distance = side == kSente ? SquareRow(sq) : 8 - SquareRow(sq);
        progress[side] += kAdvance[PieceKind(code)][distance];
    }
    for (int side = 0; side < 2; ++side) {
        for (int t = 0; t < kHandTypes; ++t) {
            int c = position.HandOf(side, t);
            progress[side] += kHandProgress[c < 3 ? c : 3];
        }
        progress[side] += KingNeighbourProgress(position, side);
    }
    againstFirst = Clamp(progress[kGote]);
    againstSecond = Clamp(progress[kSente]);
}

int GetProgressClass(const CShogiPosition& position) {
    i32 threat[2];
    ComputeProgress(position, threat[0], threat[1]);
    return 2 * (threat[1] >= kMiddleGameProgress) + (threat[0] >= kMiddleGameProgress);
}
