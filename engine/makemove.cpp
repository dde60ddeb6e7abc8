// Making and unmaking moves with incremental attacks, slider records and
// pins. Only the rays through the squares a move changes and the attacks of
// the pieces it moves, captures or drops are touched; the pins are rescanned
// only along king lines through those squares.
#include <cstring>

#include "position.h"

#ifdef HALVEXA_CHECK_POSITIONS
#include <cstdio>
#include <cstdlib>

#include "position_invariant.h"
#endif

// Playing and taking back a move is the innermost step of every search, so
// the building blocks are folded into those two functions where the compiler
// allows it.
#if defined(__GNUC__)
#define HALVEXA_FLATTEN __attribute__((flatten))
#else
#define HALVEXA_FLATTEN
#endif

namespace {

// UpdatePins mask of every direction of side's king.
constexpr u32 AllPinDirections(int side) {
    return u32{0xFF} << (16 * side);
}

// Position of direction d in the slide list of a kind, by side: the index of
// its ray length in a slider record, or kListEnd when the kind does not
// slide that way.
struct RayIndexTable {
    u8 index[2][16][kDirections];
};
constexpr RayIndexTable MakeRayIndexTable() {
    RayIndexTable t{};
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 16; ++kind) {
            for (int d = 0; d < kDirections; ++d) t.index[side][kind][d] = kListEnd;
            const u8* slides = kPieceMoveTable.moves[side][kind].slides;
            for (int i = 0; slides[i] != kListEnd; ++i) t.index[side][kind][slides[i]] = static_cast<u8>(i);
        }
    }
    return t;
}
constexpr RayIndexTable kRayIndex = MakeRayIndexTable();

// Record range of each slider kind: lances 0..3, bishops and horses 4..5,
// rooks and dragons 6..7; first is kListEnd for a kind that does not slide.
struct SliderRange {
    u8 first;
    u8 last;
};
struct SliderRangeTable {
    SliderRange range[16];
};
constexpr SliderRangeTable MakeSliderRangeTable() {
    SliderRangeTable t{};
    for (int kind = 0; kind < 16; ++kind) {
        t.range[kind] = {kListEnd, kListEnd};
        if (kPieceMoveTable.moves[kSente][kind].slides[0] == kListEnd) continue;
        switch (kind & kTypeMask) {
        case kLance: t.range[kind] = {0, 3}; break;
        case kBishop: t.range[kind] = {4, 5}; break;
        case kRook: t.range[kind] = {6, 7}; break;
        default: break;
        }
    }
    return t;
}
constexpr SliderRangeTable kSliderRanges = MakeSliderRangeTable();

SliderRange RecordRange(int kind) {
    return kSliderRanges.range[kind & kPieceKindMask];
}

// The step list of each kind by side as board index offsets and attack
// bits, so that adding or removing the steps is one short loop.
struct StepList {
    u8 count;
    i8 offset[8];
    u16 bit[8];
};
struct StepListTable {
    StepList list[2][16];
};
constexpr StepListTable MakeStepListTable() {
    StepListTable t{};
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 16; ++kind) {
            StepList& list = t.list[side][kind];
            const u8* steps = kPieceMoveTable.moves[side][kind].steps;
            for (; steps[list.count] != kListEnd; ++list.count) {
                list.offset[list.count] = kDirectionOffset[steps[list.count]];
                list.bit[list.count] = static_cast<u16>(StepBit(steps[list.count]));
            }
        }
    }
    return t;
}
constexpr StepListTable kStepLists = MakeStepListTable();

// Squares keyed as on a board 32 wide, where the difference of two keys
// names the row and column differences of the squares without ambiguity.
constexpr int LineKey(int sq) {
    return sq + (sq & 0xF0);
}
constexpr int kLineKeySpan = 8 * 32 + 8;

// By the key difference of a king and a square: the pin mask bit of the
// direction that leads from the square toward the king, 0 off its lines.
struct KingLineTable {
    u8 bit[2 * kLineKeySpan + 1];
};
constexpr KingLineTable MakeKingLineTable() {
    KingLineTable t{};
    for (int dr = -8; dr <= 8; ++dr) {
        for (int dc = -8; dc <= 8; ++dc) {
            const int d = kDirectionTable.direction[dr + 8][dc + 8];
            t.bit[dr * 32 + dc + kLineKeySpan] = d < 0 ? 0 : static_cast<u8>(1 << d);
        }
    }
    return t;
}
constexpr KingLineTable kKingLines = MakeKingLineTable();

u32 KingLineBit(Square king, Square sq) {
    return kKingLines.bit[LineKey(king) - LineKey(sq) + kLineKeySpan];
}

// Unary hand counts: one more is value * 2 + 1, one less value >> 1. The
// masks keep a full nibble from spilling into the next type.
void AddToHand(u32 (&hand)[2], int type) {
    if (type == kPawn) {
        hand[0] = hand[0] * 2 + 1;
        return;
    }
    if (type >= kHandTypes) return;  // a king is never held; no legal move takes one
    const int shift = 4 * type + 4;
    const u32 field = 15u << shift;
    hand[1] = (hand[1] & ~field) | ((((hand[1] & field) << 1) | (1u << shift)) & field);
}

void TakeFromHand(u32 (&hand)[2], int type) {
    if (type == kPawn) {
        hand[0] >>= 1;
        return;
    }
    const u32 field = 15u << (4 * type + 4);
    hand[1] = (hand[1] & ~field) | (((hand[1] & field) >> 1) & field);
}

// Checking builds hold every position a move leaves against a rebuild and
// stop at the first that breaks. The rebuild costs far more than the move,
// so a run that measures time can turn it off with
// HALVEXA_POSITION_CHECKS=off.
inline void CheckPosition(const CShogiPosition& position, const char* after) {
#ifdef HALVEXA_CHECK_POSITIONS
    static const bool enabled = [] {
        const char* setting = std::getenv("HALVEXA_POSITION_CHECKS");
        return !setting || std::strcmp(setting, "off") != 0;
    }();
    if (!enabled) return;
    const std::string fault = PositionFault(position);
    if (fault.empty()) return;
    std::fprintf(stderr, "position broken after %s: %s\n", after, fault.c_str());
    std::abort();
#else
    (void)position;
    (void)after;
#endif
}

}  // namespace

// ---------------------------------------------------------------------------
// Slider records

int CShogiPosition::TakeSliderRecord(int kind) {
    const SliderRange range = RecordRange(kind);
    if (range.first == kListEnd) return -1;
    for (int i = range.first; i < range.last; ++i) {
        if (sliders[i].square == kNoSquare) return i;
    }
    return range.last;
}

int CShogiPosition::FindSliderRecord(Square sq, int kind) const {
    const SliderRange range = RecordRange(kind);
    if (range.first == kListEnd) return -1;
    for (int i = range.first; i <= range.last; ++i) {
        if (sliders[i].square == sq) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Rays through one square
//
// Most squares a move changes lie on no slider's ray: one look at both
// sides' words settles that before any ray is walked.

int CShogiPosition::MarkRay(int side, Square sq, int d) {
    const int step = kDirectionOffset[d];
    const u32 bit = SlideBit(d);
    u32* words = attacks[side];
    int idx = BoardIndex(sq) + step;
    int length = 1;
    for (; board[idx] == kEmpty; idx += step, ++length) words[idx] |= bit;
    words[idx] |= bit;
    return board[idx] == kWall ? length - 1 : length;
}

int CShogiPosition::ClearRay(int side, Square sq, int d) {
    const int step = kDirectionOffset[d];
    const u32 keep = ~SlideBit(d);
    u32* words = attacks[side];
    int idx = BoardIndex(sq) + step;
    int length = 1;
    for (; board[idx] == kEmpty; idx += step, ++length) words[idx] &= keep;
    words[idx] &= keep;
    return board[idx] == kWall ? length - 1 : length;
}

// The slider that owns a slide bit at origin stands on the first occupied
// square behind it; walking there also gives its distance to origin, which
// is added to length for the slider's record.
void CShogiPosition::SetRayBehind(int side, int origin, int d, int length) {
    const int step = kDirectionOffset[d];
    int slider = origin - step;
    for (; board[slider] == kEmpty; slider -= step) ++length;
    const u8 code = board[slider];
    const int record = FindSliderRecord(IndexSquare(slider), code);
    const u8 ray = kRayIndex.index[side][code & kPieceKindMask][d];
    if (record >= 0 && ray != kListEnd) sliders[record].rays[ray] = static_cast<u8>(length);
}

void CShogiPosition::OpenSquare(Square sq) {
    const int origin = BoardIndex(sq);
    if (!((attacks[kSente][origin] | attacks[kGote][origin]) & kSlideBitsMask)) return;
    for (int side = 0; side < 2; ++side) {
        u32* words = attacks[side];
        for (u32 slides = words[origin] >> kSlideBitShift & 0xFF; slides; slides &= slides - 1) {
            const int d = LowestBit(slides);
            const int step = kDirectionOffset[d];
            const u32 bit = SlideBit(d);
            // sq itself, the empty squares beyond it and the piece that ends
            // the ray (not the wall).
            int length = 1;
            int idx = origin + step;
            for (; board[idx] == kEmpty; idx += step, ++length) words[idx] |= bit;
            words[idx] |= bit;
            if (board[idx] != kWall) ++length;
            SetRayBehind(side, origin, d, length);
        }
    }
}

void CShogiPosition::CloseSquare(Square sq) {
    const int origin = BoardIndex(sq);
    if (!((attacks[kSente][origin] | attacks[kGote][origin]) & kSlideBitsMask)) return;
    for (int side = 0; side < 2; ++side) {
        u32* words = attacks[side];
        for (u32 slides = words[origin] >> kSlideBitShift & 0xFF; slides; slides &= slides - 1) {
            const int d = LowestBit(slides);
            const int step = kDirectionOffset[d];
            const u32 keep = ~SlideBit(d);
            int idx = origin + step;
            for (; board[idx] == kEmpty; idx += step) words[idx] &= keep;
            words[idx] &= keep;
            // The ray now ends on the piece on sq.
            SetRayBehind(side, origin, d, 1);
        }
    }
}

u32 CShogiPosition::PinDirections(Square sq) const {
    u32 mask = 0;
    if (kingSquare[kSente] != kNoSquare) mask |= KingLineBit(Square{kingSquare[kSente]}, sq);
    if (kingSquare[kGote] != kNoSquare) mask |= u32{KingLineBit(Square{kingSquare[kGote]}, sq)} << 16;
    return mask;
}

// The king lines a board move of side's piece of kind between from and to
// can change: those through either square, and every line of side's own
// king when it is the piece that moves (the other king's lines change only
// through the two squares).
u32 CShogiPosition::MovePinDirections(int side, int kind, Square from, Square to) const {
    const u32 mask = PinDirections(from) | PinDirections(to);
    return kind == kKing ? mask | AllPinDirections(side) : mask;
}

// ---------------------------------------------------------------------------
// Pins after a move
//
// Before a move the pin map is exact, and on each king line a pin can only
// stand on the first piece out from the king. A line through a changed
// square is therefore rescanned only up to its first piece, and past it only
// when that piece stands on the newly occupied square: the pin it may have
// hidden stood on the next piece out, or on a square the move emptied.

void CShogiPosition::UpdateMovePins(u32 mask, Square occupied) {
    for (int side = 0; side < 2; ++side) {
        u32 directions = (mask >> (16 * side)) & 0xFF;
        if (!directions) continue;
        const bool all = directions == 0xFF;
        if (all) std::memset(pins[side], 0, sizeof pins[side]);
        if (kingSquare[side] == kNoSquare) continue;
        const Square king{kingSquare[side]};
        for (; directions; directions &= directions - 1) {
            const int d = LowestBit(directions);
            if (all) MarkPin(side, king, d);
            else RescanPinLine(side, king, d, occupied);
        }
    }
}

// The slide bit comes first: it is the test that fails on most lines. A
// wall byte may carry it too.
bool CShogiPosition::IsPinnedAt(int side, int idx, int d) const {
    const int code = board[idx];
    return (attacks[side ^ 1][idx] & SlideBit(d)) && code != kWall && PieceSide(code) == side;
}

// On a cleared pin map.
void CShogiPosition::MarkPin(int side, Square king, int d) {
    // The first piece out from the king along the line that ends at a
    // slider sliding by d, or the wall.
    const int idx = RayEnd(king, d ^ 4);
    if (IsPinnedAt(side, idx, d)) pins[side][idx] = static_cast<u8>(kSlideBitShift + d);
}

void CShogiPosition::RescanPinLine(int side, Square king, int d, Square occupied) {
    const int step = -kDirectionOffset[d];
    u8* map = pins[side];
    int idx = BoardIndex(king) + step;
    for (; board[idx] == kEmpty; idx += step) map[idx] = 0;
    if (board[idx] == kWall) return;
    map[idx] = IsPinnedAt(side, idx, d) ? static_cast<u8>(kSlideBitShift + d) : 0;
    if (idx != BoardIndex(occupied)) return;
    for (idx += step; board[idx] == kEmpty; idx += step) map[idx] = 0;
    if (board[idx] != kWall) map[idx] = 0;
}

// ---------------------------------------------------------------------------
// Pieces

void CShogiPosition::AddPieceAttacks(int side, Square sq, int kind) {
    const ShogiPieceMoves& moves = PieceMoves(side, kind);
    if (moves.slides[0] != kListEnd) {
        ShogiSliderRecord& record = sliders[TakeSliderRecord(kind)];
        record = ShogiSliderRecord{static_cast<u8>(sq), static_cast<u8>(side), {0, 0, 0, 0}, {0, 0}};
        for (int i = 0; moves.slides[i] != kListEnd; ++i) {
            record.rays[i] = static_cast<u8>(MarkRay(side, sq, moves.slides[i]));
        }
    }
    const StepList& steps = kStepLists.list[side][kind & kPieceKindMask];
    u32* words = attacks[side] + BoardIndex(sq);
    for (int i = 0; i < steps.count; ++i) words[steps.offset[i]] |= steps.bit[i];
    if ((kind & kPieceKindMask) == kKing) kingSquare[side] = static_cast<u8>(sq);
}

void CShogiPosition::RemovePieceAttacks(int side, Square sq, int kind) {
    const ShogiPieceMoves& moves = PieceMoves(side, kind);
    if (moves.slides[0] != kListEnd) {
        const int record = FindSliderRecord(sq, kind);
        if (record >= 0) sliders[record].square = kNoSquare;
        for (const u8* d = moves.slides; *d != kListEnd; ++d) ClearRay(side, sq, *d);
    }
    const StepList& steps = kStepLists.list[side][kind & kPieceKindMask];
    u32* words = attacks[side] + BoardIndex(sq);
    for (int i = 0; i < steps.count; ++i) words[steps.offset[i]] &= ~u32{steps.bit[i]};
    if ((kind & kPieceKindMask) == kKing) kingSquare[side] = kNoSquare;
}

void CShogiPosition::AddAttacks(int side, Square sq, int kind, u32& pinMask) {
    CloseSquare(sq);
    AddPieceAttacks(side, sq, kind);
    pinMask |= PinDirections(sq);
    if ((kind & kPieceKindMask) == kKing) pinMask |= AllPinDirections(side);
}

void CShogiPosition::RemoveAttacks(int side, Square sq, u32& pinMask) {
    const int kind = PieceKind(At(sq));
    pinMask |= PinDirections(sq);
    if (kind == kKing) pinMask |= AllPinDirections(side);
    RemovePieceAttacks(side, sq, kind);
    OpenSquare(sq);
}

// ---------------------------------------------------------------------------
// Moves
//
// A square that is occupied before and after (the square of a capture) keeps
// every ray that ends on it, so only the pieces' own attacks change there;
// the rays through the other square are opened or closed. Each piece's own
// attacks are removed before any square changes, so that its rays are
// cleared exactly as far as they were marked, and added after the board is
// final.

void CShogiPosition::DoMove(int side, const ShogiInternalMove& move, ShogiUndoInfo& undo) {
    PlayMove(side, move, undo);
    CheckPosition(*this, "DoMove");
}

void CShogiPosition::UndoMove(int side, const ShogiUndoInfo& undo) {
    TakeBackMove(side, undo);
    CheckPosition(*this, "UndoMove");
}

HALVEXA_FLATTEN void CShogiPosition::PlayMove(int side, const ShogiInternalMove& move, ShogiUndoInfo& undo) {
    undo.from = move.from;
    undo.to = move.to;
    undo.hash = hash;
    std::memcpy(undo.hands, hands, sizeof undo.hands);
    if (move.from >= kFromFirstSpecial) return;

    const Square to = move.To();
    u32 pinMask = 0;
    if (move.from >= kFromDrop) {
        const int type = move.from - kFromDrop;
        const PieceCode code = MakePiece(side, type);
        undo.moved = static_cast<u8>(type);
        undo.captured = kEmpty;
        TakeFromHand(hands[side], type);
        hash ^= ZobristKey(to, code);
        CloseSquare(to);
        Put(to, code);
        AddPieceAttacks(side, to, type);
        UpdateMovePins(PinDirections(to), to);
        return;
    }

    const Square from = move.From();
    const PieceCode moved = At(from);
    const PieceCode captured = At(to);
    const PieceCode placed{moved | (move.promote == 1 ? kPromotedBit : 0)};
    undo.moved = moved;
    undo.captured = captured;
    hash ^= ZobristKey(from, moved) ^ ZobristKey(to, captured) ^ ZobristKey(to, placed);

    pinMask = MovePinDirections(side, PieceKind(moved), from, to);
    RemovePieceAttacks(side, from, PieceKind(moved));
    if (captured != kEmpty) {
        RemovePieceAttacks(side ^ 1, to, PieceKind(captured));
        AddToHand(hands[side], captured & kTypeMask);
    } else {
        CloseSquare(to);
    }
    Put(to, placed);
    Put(from, kEmpty);
    OpenSquare(from);
    AddPieceAttacks(side, to, PieceKind(placed));
    UpdateMovePins(pinMask, captured == kEmpty ? to : Square{kNoSquare});
}

HALVEXA_FLATTEN void CShogiPosition::TakeBackMove(int side, const ShogiUndoInfo& undo) {
    if (undo.from >= kFromFirstSpecial) return;

    const Square to = undo.To();
    const PieceCode placed = At(to);
    RemovePieceAttacks(side, to, PieceKind(placed));
    if (undo.from >= kFromDrop) {
        Put(to, kEmpty);
        OpenSquare(to);
        UpdateMovePins(PinDirections(to), Square{kNoSquare});
    } else {
        const Square from = undo.From();
        const PieceCode moved{undo.moved};
        const PieceCode captured{undo.captured};
        CloseSquare(from);
        Put(from, moved);
        Put(to, captured);
        if (captured == kEmpty) OpenSquare(to);
        AddPieceAttacks(side, from, PieceKind(moved));
        if (captured != kEmpty) AddPieceAttacks(side ^ 1, to, PieceKind(captured));
        UpdateMovePins(MovePinDirections(side, PieceKind(moved), from, to), from);
    }
    std::memcpy(hands, undo.hands, sizeof hands);
    hash = undo.hash;
}
