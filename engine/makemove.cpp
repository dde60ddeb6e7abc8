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
// Rays through one square

// The slider that owns a slide bit at sq stands on the first occupied square
// behind sq; walking there also gives its distance to sq.
void CShogiPosition::OpenSquare(Square sq) {
    const int origin = BoardIndex(sq);
    for (int side = 0; side < 2; ++side) {
        u32* words = attacks[side];
        for (u32 slides = words[origin] >> kSlideBitShift & 0xFF; slides; slides &= slides - 1) {
            const int d = LowestBit(slides);
            const int step = kDirectionOffset[d];
            const u32 bit = SlideBit(d);
            // sq itself, the empty squares beyond it, the piece that ends the
            // ray (not the wall), then the empty squares back to the slider.
            int length = 1;
            int idx = origin + step;
            for (; board[idx] == kEmpty; idx += step, ++length) words[idx] |= bit;
            words[idx] |= bit;
            if (board[idx] != kWall) ++length;
            int slider = origin - step;
            for (; board[slider] == kEmpty; slider -= step) ++length;
            const u8 code = board[slider];
            const int record = FindSliderRecord(IndexSquare(slider), code);
            const u8 ray = kRayIndex.index[side][code & kPieceKindMask][d];
            if (record >= 0 && ray != kListEnd) sliders[record].rays[ray] = static_cast<u8>(length);
        }
    }
}

void CShogiPosition::CloseSquare(Square sq) {
    const int origin = BoardIndex(sq);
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
            int length = 1;
            int slider = origin - step;
            for (; board[slider] == kEmpty; slider -= step) ++length;
            const u8 code = board[slider];
            const int record = FindSliderRecord(IndexSquare(slider), code);
            const u8 ray = kRayIndex.index[side][code & kPieceKindMask][d];
            if (record >= 0 && ray != kListEnd) sliders[record].rays[ray] = static_cast<u8>(length);
        }
    }
}

u32 CShogiPosition::PinDirections(Square sq) const {
    u32 mask = 0;
    const int toSente = DirectionBetween(sq, KingSquare(kSente));
    if (toSente >= 0) mask |= u32{1} << toSente;
    const int toGote = DirectionBetween(sq, KingSquare(kGote));
    if (toGote >= 0) mask |= u32{1} << (16 + toGote);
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
// Pieces

void CShogiPosition::RemovePieceAttacks(int side, Square sq, int kind) {
    const ShogiPieceMoves& moves = PieceMoves(side, kind);
    if (moves.slides[0] != kListEnd) {
        const int record = FindSliderRecord(sq, kind);
        if (record >= 0) sliders[record].square = kNoSquare;
        for (const u8* d = moves.slides; *d != kListEnd; ++d) ClearRay(side, sq, *d);
    }
    u32* words = attacks[side];
    for (const u8* d = moves.steps; *d != kListEnd; ++d) {
        words[BoardIndex(sq) + kDirectionOffset[*d]] &= ~StepBit(*d);
    }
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

void CShogiPosition::PlayMove(int side, const ShogiInternalMove& move, ShogiUndoInfo& undo) {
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
        UpdatePins(PinDirections(to));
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
    UpdatePins(pinMask);
}

void CShogiPosition::TakeBackMove(int side, const ShogiUndoInfo& undo) {
    if (undo.from >= kFromFirstSpecial) return;

    const Square to = undo.To();
    const PieceCode placed = At(to);
    RemovePieceAttacks(side, to, PieceKind(placed));
    if (undo.from >= kFromDrop) {
        Put(to, kEmpty);
        OpenSquare(to);
        UpdatePins(PinDirections(to));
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
        UpdatePins(MovePinDirections(side, PieceKind(moved), from, to));
    }
    std::memcpy(hands, undo.hands, sizeof hands);
    hash = undo.hash;
}
