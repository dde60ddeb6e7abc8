// Checking moves: the checks of a side, the filter that keeps the checking
// moves of a list, and the test for a mate by a dropped pawn.
#include "movegen_rules.h"
#include "position.h"

namespace {

// Whether a piece of side and kind standing on at reaches target by a step,
// a jump or a slide over empty squares. vacated counts as empty: it is the
// square the piece leaves by the move being tested.
bool Reaches(const CShogiPosition& p, int side, int kind, Square at, Square target, Square vacated) {
    const ShogiPieceMoves& moves = PieceMoves(side, kind);
    const int delta = target - at;
    for (const u8* d = moves.steps; *d != kListEnd; ++d) {
        // Between two board squares an offset names one direction only.
        if (kDirectionOffset[*d] == delta) return true;
    }
    const int d = DirectionBetween(at, target);
    if (d < 0) return false;
    for (const u8* s = moves.slides; *s != kListEnd; ++s) {
        if (*s != d) continue;
        const int step = kDirectionOffset[d];
        Square sq = Square{at + step};
        while (sq != target && (p.At(sq) == kEmpty || sq == vacated)) sq += step;
        return sq == target;
    }
    return false;
}

// Whether every square strictly between a and b along d is empty.
bool LineEmpty(const CShogiPosition& p, Square a, Square b, int d) {
    const int step = kDirectionOffset[d];
    Square sq = Square{a + step};
    while (sq != b && p.At(sq) == kEmpty) sq += step;
    return sq == b;
}

bool GivesCheck(const CShogiPosition& p, int side, const ShogiInternalMove& m, Square king) {
    if (m.from >= kFromDrop) {
        return m.from <= kFromLastDrop && Reaches(p, side, m.from - kFromDrop, m.To(), king, Square{-1});
    }
    const Square from = m.From(), to = m.To();
    // Discovered: a slider of the side stands behind from on the king's
    // line, and the piece leaves that line.
    const int d = DirectionBetween(from, king);
    if (d >= 0 && (p.AttacksOn(side, from) & SlideBit(d))) {
        const int along = DirectionBetween(from, to);
        if (along != d && along != (d ^ 4) && LineEmpty(p, from, king, d)) return true;
    }
    const int kind = PieceKind(p.At(from)) | (m.promote ? kPromotedBit : 0);
    return Reaches(p, side, kind, to, king, from);
}

}  // namespace

int CShogiPosition::GenerateChecks(int side, ShogiMoveEntry* list) const {
    if (!IsBoardSquare(KingSquare(side ^ 1))) return 0;
    if (IsInCheck(side)) return FilterCheckingMoves(side, list, GenerateEvasions(side, list));
    int n = GenerateBoardChecks(side, list);
    return n + GenerateCheckingDrops(side, list + n);
}

int CShogiPosition::FilterCheckingMoves(int side, ShogiMoveEntry* list, int n) const {
    const Square king = KingSquare(side ^ 1);
    if (!IsBoardSquare(king)) return 0;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (GivesCheck(*this, side, list[i].move, king)) list[kept++] = list[i];
    }
    return kept;
}

int CShogiPosition::GenerateCheckingDrops(int side, ShogiMoveEntry* list) const {
    const Square king = KingSquare(side ^ 1);
    if (!IsBoardSquare(king)) return 0;
    int n = 0;
    auto put = [&](int type, Square sq) {
        ShogiInternalMove& m = list[n++].move;
        m.from = static_cast<u8>(kFromDrop + type);
        m.to = static_cast<u8>(sq);
        m.promote = 0;
    };
    // The square below the king (for gote, above) is never a pawn's last
    // row, nor are the squares from which the other types give check.
    const Square pawnSquare = Square{side == kSente ? king + 16 : king - 16};
    if (hands[side][0] && At(pawnSquare) == kEmpty &&
        !PawnInColumn(*this, side, SquareColumn(king)) && !IsPawnDropMate(side)) {
        put(kPawn, pawnSquare);
    }
    for (int type = kLance; type < kHandTypes; ++type) {
        if (!HandOf(side, type)) continue;
        const ShogiPieceMoves& moves = PieceMoves(side, type);
        for (const u8* d = moves.slides; *d != kListEnd; ++d) {
            const int step = kDirectionOffset[*d];
            for (Square sq = Square{king - step}; At(sq) == kEmpty; sq -= step) put(type, sq);
        }
        for (const u8* d = moves.steps; *d != kListEnd; ++d) {
            const Square sq = Square{king - kDirectionOffset[*d]};
            if (At(sq) == kEmpty) put(type, sq);
        }
    }
    return n;
}

// The drop is answered from the attack data as it stands: the pawn on sq
// only adds its check of the king and cuts the attacker's rays through sq,
// and it frees a defender's piece pinned along the king's line through sq.
bool CShogiPosition::IsPawnDropMate(int side) const {
    const int defender = side ^ 1;
    const Square king = KingSquare(defender);
    if (!IsBoardSquare(king)) return false;
    const Square sq = Square{side == kSente ? king + 16 : king - 16};
    if (!IsBoardSquare(sq) || At(sq) != kEmpty) return false;
    // The attacker's word on a square once the pawn stands on sq.
    auto attackedAfter = [&](Square target) {
        u32 word = AttacksOn(side, target);
        for (u32 slides = word & kSlideBitsMask; slides; slides &= slides - 1) {
            const int d = LowestBit(slides) - static_cast<int>(kSlideBitShift);
            if (target - kDirectionOffset[d] == sq) word &= ~SlideBit(d);
        }
        return word;
    };
    const u32 onKing = attackedAfter(king) | StepBit(DirectionBetween(sq, king));
    for (int d = 0; d < kDirections; ++d) {
        const Square to = Square{king + kDirectionOffset[d]};
        const PieceCode code = At(to);
        const bool enterable = code == kEmpty || (IsPieceCode(code) && PieceSide(code) == side &&
                                                  PieceKind(code) != kKing);
        if (enterable && attackedAfter(to) == 0 && !(onKing & SlideBit(d))) return false;
    }
    // Beside the pawn another checker: only the king could answer.
    if (onKing & (onKing - 1)) return true;
    const int kingToPawn = DirectionBetween(king, sq);
    const u32 defence = AttacksOn(defender, sq);
    auto canTake = [&](Square from) {
        if (PieceKind(At(from)) == kKing) return false;
        return !PinOf(defender, from) || DirectionBetween(king, from) == kingToPawn;
    };
    for (u32 steps = defence & kStepBitsMask; steps; steps &= steps - 1) {
        if (canTake(Square{sq - kDirectionOffset[LowestBit(steps)]})) return false;
    }
    for (u32 slides = defence >> kSlideBitShift; slides; slides &= slides - 1) {
        const int step = kDirectionOffset[LowestBit(slides)];
        Square from = Square{sq - step};
        while (At(from) == kEmpty) from -= step;
        if (canTake(from)) return false;
    }
    return true;
}
