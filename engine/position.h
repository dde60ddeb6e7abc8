// The engine's position: a walled board, both hands, the Zobrist hash and the
// attack, pin and slider data that move generation reads and that making and
// unmaking moves keeps up to date. It is a plain value, copied as one block.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "random.h"
#include "types.h"

// ---------------------------------------------------------------------------
// Piece movement

constexpr u8 kListEnd = 255;

// How one piece kind moves for one side: slide directions, then step (and
// knight jump) directions, both as direction indices ended by kListEnd. The
// slide order is the order of the ray lengths in a slider record and, with
// the steps, the order in which moves are generated.
struct ShogiPieceMoves {
    u8 slides[5];
    u8 steps[9];
};

struct ShogiPieceMoveTable {
    ShogiPieceMoves moves[2][16];  // [side][kind]
};

namespace position_detail {

constexpr ShogiPieceMoves MakeMoves(std::initializer_list<int> slides,
                                    std::initializer_list<int> steps) {
    ShogiPieceMoves m{};
    int i = 0;
    for (int d : slides) m.slides[i++] = static_cast<u8>(d);
    for (; i < 5; ++i) m.slides[i] = kListEnd;
    i = 0;
    for (int d : steps) m.steps[i++] = static_cast<u8>(d);
    for (; i < 9; ++i) m.steps[i] = kListEnd;
    return m;
}

constexpr u8 MirrorDirection(u8 d) {
    return d == kListEnd ? kListEnd : static_cast<u8>(OppositeDirection(d));
}

// Sente's lists are written out; gote's are the same with every offset
// negated. Direction 5 is -16 (toward row 0), 6 is -17, 4 is -15, 7 is -1,
// 3 is +1, 1 is +16, 0 is +15, 2 is +17; jump 10 is -33 and 11 is -31.
constexpr ShogiPieceMoveTable MakePieceMoveTable() {
    ShogiPieceMoveTable t{};
    const ShogiPieceMoves gold = MakeMoves({}, {5, 6, 4, 7, 3, 1});
    ShogiPieceMoves* s = t.moves[kSente];
    s[kPawn] = MakeMoves({}, {5});
    s[kLance] = MakeMoves({5}, {});
    s[kKnight] = MakeMoves({}, {10, 11});
    s[kSilver] = MakeMoves({}, {5, 6, 4, 0, 2});
    s[kGold] = gold;
    s[kBishop] = MakeMoves({6, 4, 0, 2}, {});
    s[kRook] = MakeMoves({5, 7, 3, 1}, {});
    s[kKing] = MakeMoves({}, {5, 6, 4, 7, 3, 1, 0, 2});
    s[kProPawn] = gold;
    s[kProLance] = gold;
    s[kProKnight] = gold;
    s[kProSilver] = gold;
    s[kWall] = gold;
    s[kHorse] = MakeMoves({6, 4, 0, 2}, {5, 7, 3, 1});
    s[kDragon] = MakeMoves({5, 7, 3, 1}, {6, 4, 0, 2});
    s[kEmpty] = MakeMoves({}, {});
    for (int kind = 0; kind < 16; ++kind) {
        for (int i = 0; i < 5; ++i) {
            t.moves[kGote][kind].slides[i] = MirrorDirection(s[kind].slides[i]);
        }
        for (int i = 0; i < 9; ++i) {
            t.moves[kGote][kind].steps[i] = MirrorDirection(s[kind].steps[i]);
        }
    }
    return t;
}

}  // namespace position_detail

inline constexpr ShogiPieceMoveTable kPieceMoveTable = position_detail::MakePieceMoveTable();

// Any code may be passed: the side and kind are masked into the table.
inline const ShogiPieceMoves& PieceMoves(int side, int code) {
    return kPieceMoveTable.moves[side & 1][code & kPieceKindMask];
}
inline bool IsSliderKind(int kind) {
    return PieceMoves(kSente, kind).slides[0] != kListEnd;
}

// ---------------------------------------------------------------------------
// Bit operations

namespace position_detail {

struct PopCountTable {
    u8 counts[256];
};
constexpr PopCountTable MakePopCountTable() {
    PopCountTable t{};
    for (int i = 1; i < 256; ++i) t.counts[i] = static_cast<u8>((i & 1) + t.counts[i >> 1]);
    return t;
}

// Direction from a square toward another by (row delta + 8, column delta + 8).
struct DirectionTable {
    i8 direction[17][17];
};
constexpr DirectionTable MakeDirectionTable() {
    DirectionTable t{};
    for (int dr = -8; dr <= 8; ++dr) {
        for (int dc = -8; dc <= 8; ++dc) {
            int d = -1;
            if (dr == 0 && dc != 0) d = dc > 0 ? 3 : 7;
            else if (dc == 0 && dr != 0) d = dr > 0 ? 1 : 5;
            else if (dr == dc && dr != 0) d = dr > 0 ? 2 : 6;
            else if (dr == -dc && dr != 0) d = dr > 0 ? 0 : 4;
            t.direction[dr + 8][dc + 8] = static_cast<i8>(d);
        }
    }
    return t;
}

}  // namespace position_detail

inline constexpr position_detail::PopCountTable kPopCountTable =
    position_detail::MakePopCountTable();
inline constexpr position_detail::DirectionTable kDirectionTable =
    position_detail::MakeDirectionTable();

// Number of significant bits: 0 for 0, 32 for a word with bit 31 set.
inline int BitLength(u32 x) {
#if defined(__GNUC__)
    return x ? 32 - __builtin_clz(x) : 0;
#else
    int n = 0;
    for (; x; x >>= 1) ++n;
    return n;
#endif
}

// Index of the lowest set bit; x must not be 0.
inline int LowestBit(u32 x) {
#if defined(__GNUC__)
    return __builtin_ctz(x);
#else
    int n = 0;
    for (; !(x & 1); x >>= 1) ++n;
    return n;
#endif
}

inline int PopCount(u32 x) {
    const u8* t = kPopCountTable.counts;
    return t[x & 0xFF] + t[(x >> 8) & 0xFF] + t[(x >> 16) & 0xFF] + t[x >> 24];
}

// The direction whose offset leads from internal square a toward b along a
// row, column or diagonal; -1 when they are not aligned, equal, or either is
// not a square (a missing king's kNoSquare among them).
inline int DirectionBetween(Square a, Square b) {
    if (!IsBoardSquare(a) || !IsBoardSquare(b)) return -1;
    return kDirectionTable.direction[SquareRow(b) - SquareRow(a) + 8]
                                    [SquareColumn(b) - SquareColumn(a) + 8];
}

// ---------------------------------------------------------------------------
// Hands
//
// word0 holds the pawns as a unary count ((1 << n) - 1, up to 18 bits);
// word1 holds types 1..6 as unary nibbles at bits 4t + 4 .. 4t + 7, so at
// most four of each. Counts beyond a field's width are clamped when packing
// so that they never spill into the next type.

constexpr int kMaxPackedPawns = 18;
constexpr int kMaxPackedPieces = 4;

void PackHands(const u8 counts[kHandTypes], u32& word0, u32& word1);
void UnpackHands(u32 word0, u32 word1, u8 counts[kHandTypes]);
// 0 for a type outside 0..6. Inline: the drop generators ask it for every
// type at every node.
inline int HandCount(u32 word0, u32 word1, int type) {
    if (type == kPawn) return BitLength(word0);
    if (type < 1 || type >= kHandTypes) return 0;
    return BitLength((word1 >> (4 * type + 4)) & 15);
}

// ---------------------------------------------------------------------------
// Slider records

// One lance, bishop, rook, horse or dragon on the board.
struct ShogiSliderRecord {
    u8 square;   // internal square, kNoSquare when the record is free
    u8 side;
    u8 rays[4];  // squares attacked along each slide, in slide-list order
    u8 spare[2];
};
static_assert(sizeof(ShogiSliderRecord) == 8, "slider record layout");

constexpr int kSliderRecords = 8;

// ---------------------------------------------------------------------------
// Position

u64 ComputeHash(const u8 board[kBoardSize]);

class CShogiPosition {
public:
    u8 board[kBoardSize];           // walled board, square sq at kBoardOrigin + sq
    u32 hands[2][2];                // [side]{word0, word1}, sente first
    u64 hash;                       // of the board alone
    u32 attacks[2][kBoardSize];     // [side][board index]
    u8 pins[2][kBoardSize];         // [side][board index]: 0, or 16 + d pinned along d
    u8 kingSquare[2];               // kNoSquare without a king
    ShogiSliderRecord sliders[kSliderRecords];

    // --- squares
    PieceCode At(Square sq) const { return PieceCode{board[BoardIndex(sq)]}; }
    void Put(Square sq, PieceCode code) { board[BoardIndex(sq)] = code; }
    u32 AttacksOn(int side, Square sq) const { return attacks[side][BoardIndex(sq)]; }
    u8 PinOf(int side, Square sq) const { return pins[side][BoardIndex(sq)]; }
    // kNoSquare without a king.
    Square KingSquare(int side) const { return Square{kingSquare[side]}; }
    int HandOf(int side, int type) const { return HandCount(hands[side][0], hands[side][1], type); }

    // --- set-up; each returns 0 on success
    // Every byte a wall (squares are written next by the caller).
    void FillWalls();
    // -1 for a code outside 0..12 and nothing changes.
    int SetupHandicap(int code);
    // Squares from another walled board (read at kBoardOrigin + sq, so
    // another position's board may be passed, even this one's), hands from
    // counts, then Rebuild.
    int SetFromBoard(const u8 source[kBoardSize], const u8 senteHand[kHandTypes],
                     const u8 goteHand[kHandTypes]);
    // Handicap code 0..10 of the board and hands, or kHandicapUnknown.
    int DetectHandicap() const;
    // The position turned by 180 degrees with colours and hands swapped.
    // Only dst's board and hands are written.
    void Flip(CShogiPosition& dst) const;

    // --- from-scratch computations
    void Rebuild();         // hash, then RebuildAttacks
    void RebuildAttacks();  // slider records, attacks of both sides, all pins
    void ComputeAttacks(int side);
    // Low half for sente's king, high half for gote's: bits 0..7 select the
    // directions to rescan; a low byte of 0xFF rescans all after clearing
    // that side's pin map.
    void UpdatePins(u32 mask);
    bool IsInCheck(int side) const;

    // Board index of the first non-empty byte (piece or wall) after sq along d.
    int RayEnd(Square sq, int d) const {
        const int step = kDirectionOffset[d];
        int idx = BoardIndex(sq) + step;
        while (board[idx] == kEmpty) idx += step;
        return idx;
    }
    // The bits that a piece of side and kind standing on from would add to
    // the attack word at square target on the current board.
    u32 PieceAttackBits(int side, int kind, Square from, Square target) const;

    // --- move generation
    // Every generator appends moves of side to the caller's list, which must
    // have room for all of them (kMaxMoves is enough for any position), and
    // returns how many it wrote. Only legal moves come out: none leaves the
    // mover's king attacked, none drops a second pawn into a column, mates
    // with a dropped pawn or leaves a piece that can never move again.
    // A king is never captured: positions where that is possible are
    // illegal records, and no move list offers the capture.
    int GenerateLegalMoves(int side, ShogiMoveEntry* list) const;
    // The legal moves that give check; 0 when the opponent has no king.
    int GenerateChecks(int side, ShogiMoveEntry* list) const;
    // For a side not in check.
    int GenerateBoardMoves(int side, ShogiMoveEntry* list) const;
    // The board moves that give check, in GenerateBoardMoves' order.
    int GenerateBoardChecks(int side, ShogiMoveEntry* list) const;
    int GenerateDrops(int side, ShogiMoveEntry* list) const;
    // For a side in check.
    int GenerateEvasions(int side, ShogiMoveEntry* list) const;
    // Board moves onto target by pieces neither pinned nor the king.
    int GenerateBlockingMoves(int side, Square target, ShogiMoveEntry* list) const;
    int GenerateInterposingDrops(int side, Square target, ShogiMoveEntry* list) const;
    int GenerateCheckingDrops(int side, ShogiMoveEntry* list) const;
    // Keeps, in order and in place, the n moves of side that check the
    // opponent's king; returns how many are kept.
    int FilterCheckingMoves(int side, ShogiMoveEntry* list, int n) const;
    // Whether side's pawn dropped in front of the opponent's king would
    // leave the opponent without an evasion.
    bool IsPawnDropMate(int side) const;

    // The search's lists: the same rules, except that non-promotions which
    // are never better than the promotion are left out (see movegen.cpp).
    int GenerateSearchMoves(int side, ShogiScoredMove* list) const;
    // As GenerateSearchMoves, but an evasion drops a piece between the king
    // and its checker only onto a square that side already defends.
    int GenerateQuiescenceMoves(int side, ShogiScoredMove* list) const;
    int GenerateBoardMovesScored(int side, ShogiScoredMove* list) const;
    int GenerateDropsScored(int side, ShogiScoredMove* list) const;
    int GenerateEvasionsScored(int side, ShogiScoredMove* list) const;
    int GenerateBlockingMovesScored(int side, Square target, ShogiScoredMove* list) const;
    int GenerateInterposingDropsScored(int side, Square target, ShogiScoredMove* list) const;

    // --- making and unmaking moves
    // Neither checks legality. A special move (from 250 up) changes nothing
    // but still fills the undo record. A board move must move a piece of
    // side onto an empty square or an opponent's piece other than the king.
    void DoMove(int side, const ShogiInternalMove& move, ShogiUndoInfo& undo);
    // Takes back the move that side made; the position must be the one that
    // DoMove left.
    void UndoMove(int side, const ShogiUndoInfo& undo);
    // A piece of side and kind now stands on sq (the board already holds
    // it): the rays through sq end there, the piece adds its attacks.
    void AddAttacks(int side, Square sq, int kind, u32& pinMask);
    // The piece of side on sq is about to leave it (the board still holds
    // it): its attacks go, the rays that it blocked run on through sq.
    void RemoveAttacks(int side, Square sq, u32& pinMask);

private:
    // --- the incremental updates' building blocks
    void PlayMove(int side, const ShogiInternalMove& move, ShogiUndoInfo& undo);
    void TakeBackMove(int side, const ShogiUndoInfo& undo);
    // Squares a slider on sq attacks along d: the empty ones and the first
    // occupied one unless it is the wall.
    int RayLength(Square sq, int d) const;
    // Sets (or clears) side's slide bit of d on every index after sq along d
    // up to and including the first non-empty one; returns RayLength.
    int MarkRay(int side, Square sq, int d);
    int ClearRay(int side, Square sq, int d);
    // The attacks of a piece of side and kind newly standing on sq: a slider
    // record and slide bits for each ray, step bits, and the king square.
    void AddPieceAttacks(int side, Square sq, int kind);
    // The attacks of a piece of side and kind on sq go away, with its
    // slider record and, for a king, its king square.
    void RemovePieceAttacks(int side, Square sq, int kind);
    // First free record of the kind's range, else the range's last record.
    int TakeSliderRecord(int kind);
    // Record of the slider on sq within its kind's range, or -1.
    int FindSliderRecord(Square sq, int kind) const;
    void FreeSliderRecords();
    // Rescans one direction of side's king, which must be on the board.
    void RescanPin(int side, Square king, int d);
    // Sliders whose rays end on sq see through it (sq is, or is about to
    // be, empty) or stop on it (sq is, or is about to be, occupied). The
    // content of sq itself is not read.
    void OpenSquare(Square sq);
    void CloseSquare(Square sq);
    // Sets the ray length of the slider of side whose ray along d reaches
    // board index origin: length plus its distance to origin.
    void SetRayBehind(int side, int origin, int d, int length);
    // UpdatePins mask bits of the king directions on which sq lies.
    u32 PinDirections(Square sq) const;
    // Those of a board move of side's piece of kind.
    u32 MovePinDirections(int side, int kind, Square from, Square to) const;
    // UpdatePins for a move that started from an exact pin map; occupied
    // is the square the move filled that was empty (kNoSquare for none).
    void UpdateMovePins(u32 mask, Square occupied);
    // Whether the piece on board index idx is side's and pinned along d.
    bool IsPinnedAt(int side, int idx, int d) const;
    void MarkPin(int side, Square king, int d);
    void RescanPinLine(int side, Square king, int d, Square occupied);
};

static_assert(std::is_trivially_copyable<CShogiPosition>::value, "copied as one block");
static_assert(std::is_standard_layout<CShogiPosition>::value, "fixed layout");
static_assert(offsetof(CShogiPosition, hands) == 208, "position layout");
static_assert(offsetof(CShogiPosition, hash) == 224, "position layout");
static_assert(offsetof(CShogiPosition, attacks) == 232, "position layout");
static_assert(offsetof(CShogiPosition, pins) == 232 + 2 * 4 * kBoardSize, "position layout");
static_assert(offsetof(CShogiPosition, kingSquare) == 232 + 2 * 4 * kBoardSize + 2 * kBoardSize,
              "position layout");
static_assert(offsetof(CShogiPosition, sliders) == offsetof(CShogiPosition, kingSquare) + 2,
              "position layout");
static_assert(sizeof(CShogiPosition) == 2384, "same size on every target");

// Room for the moves of any position in a generator's list.
constexpr int kMaxMoves = 864;

// Shuffles a search list in place: 2n swaps of two entries drawn from the
// generator. n = 0 does nothing.
void ShuffleMoves(CShogiRandom& random, ShogiScoredMove* list, int n);

// Side to move at the start of a set-up: sente in the even game, gote (the
// handicap giver) otherwise; -1 for a code outside 0..12.
int HandicapFirstSide(int code);
