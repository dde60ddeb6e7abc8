/*
 * Rewrites moves between the two square numberings and checks foreign records. In both directions
 * the origin byte decides the path: squares are renumbered, drops pass unchanged and higher values
 * collapse into resignation. The converters call neither check, so a foreign record has to pass
 * IsValidExternalMove or ValidateBoardState before its values are used.
 */
#include "records.h"

namespace {

u8 ExternalFrom(u8 from) {
    if (from < kFromDrop) return static_cast<u8>(InternalToExternal(Square{from}));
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

bool IsValidExternalMove(const ShogiMove& move) {
    // A special move passes before its destination is read: origin 250 with destination 200 is
    // accepted, origin 245 with destination 81 is not.
    if (move.from > kFromLastDrop) return true;
    bool fromOk = move.from < kSquareCount || move.from >= kFromDrop;
    return fromOk && move.to < kSquareCount;
}
