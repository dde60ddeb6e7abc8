// Shared engine types: square encodings, piece codes, directions, moves and
// the search callback. The records that cross the library boundary come from
// the public header so that there is one definition of their layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "halvexa.h"

using u8 = std::uint8_t;
using i8 = std::int8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;
using u64 = std::uint64_t;

// ---------------------------------------------------------------------------
// Sides

enum : int {
    kSente = 0,  // first player, moves toward row 0
    kGote = 1,   // second player, moves toward row 8; always the handicap giver
};

// ---------------------------------------------------------------------------
// Squares
//
// External square: 9 * row + column (0..80), used by the records.
// Internal square: row * 16 + column (0..136 with gaps). Rotating the board by
// 180 degrees maps internal square sq to 136 - sq.
// Board index: internal square + kBoardOrigin, an index into the walled
// 13 x 16 board, where every byte that is not a square holds the wall code.

constexpr int kBoardSize = 208;
constexpr int kBoardOrigin = 34;
constexpr int kSquareCount = 81;
constexpr int kLastSquare = 136;
constexpr u8 kNoSquare = 255;

// The two square encodings and the piece code are distinct types: each is
// made from an int only by naming it, so one cannot be passed where another
// is expected, and each reads back as a plain number for arithmetic and
// table indexing. They are the size of the number and cost nothing.
class Square {
public:
    Square() = default;
    explicit constexpr Square(int sq) : sq_(sq) {}
    constexpr operator int() const { return sq_; }
    // A step along a direction's offset; the caller knows where it ends.
    constexpr Square& operator+=(int offset) { sq_ += offset; return *this; }
    constexpr Square& operator-=(int offset) { sq_ -= offset; return *this; }

private:
    int sq_;
};

class ExtSquare {
public:
    ExtSquare() = default;
    explicit constexpr ExtSquare(int ext) : ext_(ext) {}
    constexpr operator int() const { return ext_; }

private:
    int ext_;
};

constexpr int SquareRow(Square sq) { return sq >> 4; }
constexpr int SquareColumn(Square sq) { return sq & 15; }
constexpr Square MakeSquare(int row, int column) { return Square{row * 16 + column}; }
constexpr Square RotateSquare(Square sq) { return Square{kLastSquare - sq}; }
constexpr int BoardIndex(Square sq) { return sq + kBoardOrigin; }
constexpr Square IndexSquare(int idx) { return Square{idx - kBoardOrigin}; }
// Any number may be asked, a step off the board among them.
constexpr bool IsBoardSquare(int sq) {
    return sq >= 0 && sq <= kLastSquare && (sq >> 4) < 9 && (sq & 15) < 9;
}
constexpr Square ExternalToInternal(ExtSquare ext) { return Square{ext / 9 * 16 + ext % 9}; }
constexpr ExtSquare InternalToExternal(Square sq) { return ExtSquare{(sq >> 4) * 9 + (sq & 15)}; }

// Internal square of the i-th of the 81 squares in row order.
constexpr Square NthSquare(int i) { return ExternalToInternal(ExtSquare{i}); }

// ---------------------------------------------------------------------------
// Piece codes: bits 0..2 the type, bit 3 promoted, bit 4 gote's piece.

enum ShogiPiece : u8 {
    kPawn = 0,
    kLance = 1,
    kKnight = 2,
    kSilver = 3,
    kGold = 4,
    kBishop = 5,
    kRook = 6,
    kKing = 7,
    kProPawn = 8,
    kProLance = 9,
    kProKnight = 10,
    kProSilver = 11,
    kWall = 12,  // only around the walled board, never a piece
    kHorse = 13,
    kDragon = 14,
    kEmpty = 15,
};

constexpr u8 kPromotedBit = 8;
constexpr u8 kGoteBit = 16;
constexpr u8 kTypeMask = 7;       // unpromoted type, also the hand type of a capture
constexpr u8 kPieceKindMask = 15; // type with the promotion bit
constexpr int kHandTypes = 7;     // pawn .. rook
constexpr int kPieceCodes = 32;

// A code that may stand on a square as a piece of some side.
constexpr bool IsPieceCode(int code) {
    return code >= 0 && code < kPieceCodes && (code & kPieceKindMask) != kEmpty &&
           (code & kPieceKindMask) != kWall;
}
constexpr int PieceSide(int code) { return (code >> 4) & 1; }
constexpr int PieceKind(int code) { return code & kPieceKindMask; }

// What a board byte holds: a piece, kEmpty or kWall. Read as its byte.
class PieceCode {
public:
    PieceCode() = default;
    explicit constexpr PieceCode(int code) : code_(static_cast<u8>(code)) {}
    // The named codes (sente's pieces, kEmpty, kWall) are codes already.
    constexpr PieceCode(ShogiPiece code) : code_(code) {}
    constexpr operator u8() const { return code_; }

private:
    u8 code_;
};
static_assert(sizeof(Square) == sizeof(int) && sizeof(PieceCode) == 1, "no cost over the number");

constexpr PieceCode MakePiece(int side, int kind) { return PieceCode{kind | (side << 4)}; }

// ---------------------------------------------------------------------------
// Directions
//
// Indices 0..7 are the eight neighbours; the opposite of d is d ^ 4. Indices
// 8..11 are the knight jumps; the opposite of j is j ^ 3. An attack word has
// bit d for a step or jump by direction d and bit 16 + d for a slide.

constexpr int kDirections = 8;
constexpr int kDirectionsWithJumps = 12;
constexpr i8 kDirectionOffset[kDirectionsWithJumps] = {
    15, 16, 17, 1, -15, -16, -17, -1,  // neighbours
    31, 33, -33, -31,                  // knight jumps
};
constexpr int OppositeDirection(int d) { return d < kDirections ? d ^ 4 : d ^ 3; }
constexpr u32 kSlideBitShift = 16;
constexpr u32 kStepBitsMask = 0x0FFF;
constexpr u32 kSlideBitsMask = 0x00FF0000;
constexpr u32 SlideBit(int d) { return u32{1} << (kSlideBitShift + d); }
constexpr u32 StepBit(int d) { return u32{1} << d; }

// ---------------------------------------------------------------------------
// Promotion

// Whether a piece of kind (the promotion bit included) can still promote.
constexpr bool CanPromoteKind(int kind) {
    return kind >= kPawn && kind <= kRook && kind != kGold;
}

// Whether a row lies where side's pieces may promote: sente's rows 0..2,
// gote's 6..8.
constexpr bool InPromotionRow(int side, int row) {
    return side == kSente ? row <= 2 : row >= 6;
}

// The same for board square sq. A drop's origin is no square and must not
// be asked.
constexpr bool InPromotionZone(int side, Square sq) {
    return InPromotionRow(side, SquareRow(sq));
}

// side's promotion rows as a mask, bit r for row r.
constexpr u16 PromotionRowMask(int side) {
    u16 rows = 0;
    for (int row = 0; row < 9; ++row) {
        if (InPromotionRow(side, row)) rows = static_cast<u16>(rows | 1u << row);
    }
    return rows;
}

// ---------------------------------------------------------------------------
// Moves

// from values shared by both move encodings.
enum : u8 {
    kFromDrop = 240,         // 240 + hand type
    kFromLastDrop = 246,     // rook drop
    kFromIllegalLoss = 250,  // 反則負け, records only
    kFromImpasse = 251,      // 持将棋 (also 252), records only
    kFromImpasse2 = 252,
    kFromResign = 253,       // 投了
    kFromNull = 254,         // null move, quiescence search only
    kFromInterrupted = 255,  // 中断, records only
    kFromFirstSpecial = 250,
};

// The engine's own move: squares are internal squares.
struct ShogiInternalMove {
    u8 from;     // internal square, kFromDrop + type, or a special move
    u8 to;       // internal square
    u8 promote;  // 1 promote, 0 not
    u8 extra;    // belongs to the list that carries the move; not its identity

    Square To() const { return Square{to}; }
    // Of a board move only.
    Square From() const { return Square{from}; }
};

// An element of the lists that the exported candidate functions and the
// mate solver use. The generators write only from, to and promote; the rest
// belongs to whoever owns the list.
struct ShogiMoveEntry {
    ShogiInternalMove move;
    u32 user;
};

// An element of the search's lists; the search fills score and depth.
struct ShogiScoredMove {
    ShogiInternalMove move;
    i32 score;
    i32 depth;  // depth adjustment in 1/256 ply
};

// What DoMove needs to take a move back. The side that moved is not kept:
// UndoMove is told it.
struct ShogiUndoInfo {
    u8 from;
    u8 to;
    u8 moved;     // board move: the code that stood on from; drop: the hand type
    u8 captured;  // board move: the code that stood on to (kEmpty for none)
    u64 hash;     // before the move
    u32 hands[4]; // before the move: sente word0, word1, gote word0, word1

    Square To() const { return Square{to}; }
    // Of a board move only.
    Square From() const { return Square{from}; }
};

static_assert(sizeof(ShogiMove) == 4, "ShogiMove layout");
static_assert(sizeof(ShogiInternalMove) == 4, "ShogiInternalMove layout");
static_assert(sizeof(ShogiMoveEntry) == 8, "ShogiMoveEntry layout");
static_assert(sizeof(ShogiScoredMove) == 12, "ShogiScoredMove layout");
static_assert(sizeof(ShogiUndoInfo) == 32 && offsetof(ShogiUndoInfo, hash) == 8,
              "ShogiUndoInfo layout");
static_assert(sizeof(ShogiBoardState) == 104, "ShogiBoardState layout");
static_assert(offsetof(ShogiBoardState, hands) == 81, "ShogiBoardState sente hand");
static_assert(offsetof(ShogiBoardState, hands[1]) == 88, "ShogiBoardState gote hand");
static_assert(offsetof(ShogiBoardState, side) == 96, "ShogiBoardState side");
static_assert(offsetof(ShogiBoardState, ply) == 100, "ShogiBoardState ply");

// Pieces of each type in a set, also the most a hand may hold: 18 pawns, 4
// lances, knights, silvers and golds, 2 bishops and rooks (and a king each).
constexpr u8 kMaxHandCount[kHandTypes] = {18, 4, 4, 4, 4, 2, 2};

// Search depths count in 1/256 ply.
constexpr i32 kOnePly = 256;

// DetectHandicap's answer for a position that is no standard set-up.
constexpr int kHandicapUnknown = 13;
constexpr int kLastHandicap = Hv_handicap_empty;

// ---------------------------------------------------------------------------
// Search callback

// How a running search reports to and asks its owner. The owner is never
// deleted through this interface, so the destructor is protected and not
// virtual: the slot order is exactly the three operations below.
class CShogiTurnCallback {
public:
    // Nonzero asks the running search to stop.
    virtual bool IsAborted() = 0;
    // Never called; it keeps the slot of the third operation in place.
    virtual void Reserved(u32 value) = 0;
    // The principal variation after a finished iteration.
    virtual void OnPrincipalVariation(i32 side, const ShogiInternalMove* moves, i32 count,
                                      i32 value) = 0;

protected:
    CShogiTurnCallback() = default;
    CShogiTurnCallback(const CShogiTurnCallback&) = default;
    CShogiTurnCallback& operator=(const CShogiTurnCallback&) = default;
    ~CShogiTurnCallback() = default;
};
