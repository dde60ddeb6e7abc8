/*
 * Derives a position's hash, attack words, slider records, king squares and pin maps from its
 * walled board, and packs, loads and rotates positions. SetFromBoard fills the board and hands and
 * then calls Rebuild, which hashes the board and recomputes the attacks of both sides before the
 * pins, because the pin scan starts from the king squares found on the way. The scans along rays
 * have no bounds checks and rely on the walls to stop them.
 */
#include "position.h"

#include <cstring>

// The table lives beside ComputeHash so that every program that hashes a
// position also links its initialiser; a static library drops translation
// units nobody references, static initialisers included.
ZobristTable g_zobrist;

namespace {

struct ZobristInitialiser {
    ZobristInitialiser() { FillZobristTable(g_zobrist); }
};
// Must stay below g_zobrist, since objects in one translation unit are initialised in order of
// definition. A static object elsewhere that hashes a position may run before the table is filled.
const ZobristInitialiser g_zobristInitialiser;

// Byte image of a free record: kNoSquare falls on square, the first member.
constexpr u8 kFreeSlider[8] = {kNoSquare, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

u64 ComputeHash(const u8 board[kBoardSize]) {
    u64 hash = 0;
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            Square sq = MakeSquare(row, column);
            hash ^= ZobristKey(sq, board[BoardIndex(sq)]);
        }
    }
    return hash;
}

// ---------------------------------------------------------------------------
// Hands

void PackHands(const u8 counts[kHandTypes], u32& word0, u32& word1) {
    int pawns = counts[kPawn] < kMaxPackedPawns ? counts[kPawn] : kMaxPackedPawns;
    word0 = (u32{1} << pawns) - 1;
    word1 = 0;
    for (int t = 1; t < kHandTypes; ++t) {
        int n = counts[t] < kMaxPackedPieces ? counts[t] : kMaxPackedPieces;
        // For example, three pieces of type 2 give 7 << 12, or 0x7000.
        word1 |= ((u32{1} << n) - 1) << (4 * t + 4);
    }
}

void UnpackHands(u32 word0, u32 word1, u8 counts[kHandTypes]) {
    for (int t = 0; t < kHandTypes; ++t) counts[t] = static_cast<u8>(HandCount(word0, word1, t));
}

// ---------------------------------------------------------------------------
// Slider records

void CShogiPosition::FreeSliderRecords() {
    for (ShogiSliderRecord& record : sliders) std::memcpy(&record, kFreeSlider, sizeof record);
}

// ---------------------------------------------------------------------------
// Rays and single pieces

int CShogiPosition::RayLength(Square sq, int d) const {
    int end = RayEnd(sq, d);
    // Both operands share a sign, so the quotient is positive: from index 100 with offset -16 and
    // a wall at 52 it is 3, and the wall is then taken off, leaving 2.
    int length = (end - BoardIndex(sq)) / kDirectionOffset[d];
    return board[end] == kWall ? length - 1 : length;
}

u32 CShogiPosition::PieceAttackBits(int side, int kind, Square from, Square target) const {
    const ShogiPieceMoves& moves = PieceMoves(side, kind);
    u32 bits = 0;
    int d = DirectionBetween(from, target);
    // An unaligned target (d = -1) skips only the slides; the steps below must still be tried, as
    // a knight's jump has no direction.
    for (int i = 0; d >= 0 && moves.slides[i] != kListEnd; ++i) {
        if (moves.slides[i] != d) continue;
        // The walk starts beyond from, whose content is never read, so the piece need not stand
        // there yet.
        int idx = BoardIndex(from) + kDirectionOffset[d];
        while (idx != BoardIndex(target) && board[idx] == kEmpty) idx += kDirectionOffset[d];
        if (idx == BoardIndex(target)) bits |= SlideBit(d);
    }
    for (int i = 0; moves.steps[i] != kListEnd; ++i) {
        int step = moves.steps[i];
        if (from + kDirectionOffset[step] == target) bits |= StepBit(step);
    }
    return bits;
}

// ---------------------------------------------------------------------------
// From-scratch computations

void CShogiPosition::Rebuild() {
    hash = ComputeHash(board);
    RebuildAttacks();
}

void CShogiPosition::RebuildAttacks() {
    FreeSliderRecords();
    ComputeAttacks(kSente);
    ComputeAttacks(kGote);
    UpdatePins(0xFFFFFFFFu);
}

void CShogiPosition::ComputeAttacks(int side) {
    std::memset(attacks[side], 0, sizeof attacks[side]);
    kingSquare[side] = kNoSquare;
    // This side's old records go first, so that a lone call is repeatable.
    for (ShogiSliderRecord& record : sliders) {
        if (record.square != kNoSquare && record.side == side) {
            std::memcpy(&record, kFreeSlider, sizeof record);
        }
    }
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            Square sq = MakeSquare(row, column);
            int code = At(sq);
            if (IsPieceCode(code) && PieceSide(code) == side) {
                AddPieceAttacks(side, sq, PieceKind(code));
            }
        }
    }
}

void CShogiPosition::UpdatePins(u32 mask) {
    for (int side = 0; side < 2; ++side) {
        u32 directions = (mask >> (16 * side)) & 0xFF;
        // Cleared before the king is looked up, so a side without a king ends a full update with
        // an empty map.
        if (directions == 0xFF) std::memset(pins[side], 0, sizeof pins[side]);
        Square king = KingSquare(side);
        if (!IsBoardSquare(king)) continue;
        for (; directions; directions &= directions - 1) {
            RescanPin(side, king, LowestBit(directions));
        }
    }
}

void CShogiPosition::RescanPin(int side, Square king, int d) {
    // d is the way a pinning slider's ray runs toward the king, so the scan goes outward against
    // it: for d = 5 (offset -16) it steps by +16.
    const int step = -kDirectionOffset[d];
    u8* map = pins[side];
    int idx = BoardIndex(king) + step;
    for (; board[idx] == kEmpty; idx += step) map[idx] = 0;
    if (board[idx] == kWall) return;
    if (IsPinnedAt(side, idx, d)) {
        map[idx] = static_cast<u8>(kSlideBitShift + d);
        idx += step;
    }
    // If the first piece was not pinned, idx still points at it and its old mark is cleared too.
    // Nothing beyond the first piece can be pinned on this line, so stale marks go as far as the
    // wall.
    for (; board[idx] != kWall; idx += step) map[idx] = 0;
}

bool CShogiPosition::IsInCheck(int side) const {
    Square king = KingSquare(side);
    if (!IsBoardSquare(king)) return false;
    return AttacksOn(side ^ 1, king) != 0;
}

// ---------------------------------------------------------------------------
// Set-up and transforms

void CShogiPosition::FillWalls() {
    std::memset(board, kWall, sizeof board);
}

int CShogiPosition::SetFromBoard(const u8 source[kBoardSize], const u8 senteHand[kHandTypes],
                                 const u8 goteHand[kHandTypes]) {
    u8 squares[kBoardSize];
    // source may be this position's own board, which FillWalls is about to overwrite.
    std::memcpy(squares, source, sizeof squares);
    FillWalls();
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            int idx = BoardIndex(MakeSquare(row, column));
            board[idx] = squares[idx];
        }
    }
    PackHands(senteHand, hands[kSente][0], hands[kSente][1]);
    PackHands(goteHand, hands[kGote][0], hands[kGote][1]);
    Rebuild();
    return 0;
}

void CShogiPosition::Flip(CShogiPosition& dst) const {
    u8 turned[kBoardSize];
    std::memset(turned, kWall, sizeof turned);
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            Square sq = MakeSquare(row, column);
            u8 code = At(sq);
            turned[BoardIndex(RotateSquare(sq))] = IsPieceCode(code) ? code ^ kGoteBit : code;
        }
    }
    u32 turnedHands[2][2] = {{hands[kGote][0], hands[kGote][1]},
                             {hands[kSente][0], hands[kSente][1]}};
    // Written only once everything has been read, so dst may be this same position. Its hash,
    // attacks and pins still describe the old board until Rebuild is called on it.
    std::memcpy(dst.board, turned, sizeof turned);
    std::memcpy(dst.hands, turnedHands, sizeof turnedHands);
}
