/*
 * Moves are translated between the two square numberings here, and foreign records are checked.
 * The converters check nothing themselves, so a foreign move needs IsValidExternalMove first.
 * ValidateBoardState bounds each field alone, while HoldsOnePieceSet sums board and hands.
 */
#include "records.h"

namespace {

u8 ExternalFrom(u8 from) {
    if (from < kFromDrop) return static_cast<u8>(InternalToExternal(Square{from}));
    // Drop codes name a hand type, not a square, so they bypass the square arithmetic. Codes 247
    // and 250 both become kFromResign, which loses their difference.
    if (from <= kFromLastDrop) return from;
    return kFromResign;
}

u8 InternalFrom(u8 from) {
    if (from < kFromDrop) return static_cast<u8>(ExternalToInternal(ExtSquare{from}));
    if (from <= kFromLastDrop) return from;
    return kFromResign;
}

}  // namespace

void ConvertMoveToExternal(ShogiMove& out, const ShogiInternalMove& in) {
    out.from = ExternalFrom(in.from);
    out.to = static_cast<u8>(InternalToExternal(in.To()));
    out.promote = in.promote;
}

void ConvertMoveToInternal(ShogiInternalMove& out, const ShogiMove& in) {
    out.from = InternalFrom(in.from);
    out.to = static_cast<u8>(ExternalToInternal(ExtSquare{in.to}));
    out.promote = in.promote;
}

bool IsValidSquareCode(u8 code) {
    return code == kEmpty || IsPieceCode(code);
}

bool ValidateBoardState(const ShogiBoardState& state) {
    for (u8 code : state.squares) {
        if (!IsValidSquareCode(code)) return false;
    }
    for (const auto& hand : state.hands) {
        for (int t = 0; t < kHandTypes; ++t) {
            if (hand[t] > kMaxHandCount[t]) return false;
        }
    }
    return state.side == kSente || state.side == kGote;
}

bool HoldsOnePieceSet(const u8* squares, int count, const u8 (&hands)[2][kHandTypes]) {
    int pieces[kHandTypes] = {};
    int kings[2] = {};
    for (int i = 0; i < count; ++i) {
        const u8 code = squares[i];
        if (!IsPieceCode(code)) continue;
        // Kings are counted apart because their kind, 7, lies past the last hand type, 6. The mask
        // folds promoted pieces onto their base type: a dragon, 14, counts as a rook, 6.
        if (PieceKind(code) == kKing) ++kings[PieceSide(code)];
        else ++pieces[code & kTypeMask];
    }
    for (const auto& hand : hands) {
        for (int t = 0; t < kHandTypes; ++t) pieces[t] += hand[t];
    }
    for (int t = 0; t < kHandTypes; ++t) {
        if (pieces[t] > kMaxHandCount[t]) return false;
    }
    return kings[kSente] <= 1 && kings[kGote] <= 1;
}

bool IsValidExternalMove(const ShogiMove& move) {
    if (move.from > kFromLastDrop) return true;
    // The origin is at most 246 here, so the second test admits only drops.
    bool fromOk = move.from < kSquareCount || move.from >= kFromDrop;
    return fromOk && move.to < kSquareCount;
}
