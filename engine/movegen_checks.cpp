// Checking moves: the checks of a side, the filter that keeps the checking
// moves of a list, and the test for a mate by a dropped pawn.
#include "movegen_rules.h"
#include "position.h"

namespace {

// Whether a piece of side and kind standing on at reaches target by a step,
// a jump or a slide over empty squares. vacated counts as empty: it is the
// square the piece leaves by the move being tested.
bool Reaches(const CShogiPosition& p, int side, int kind, int at, int target, int vacated) {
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
        int sq = at + step;
        while (sq != target && (p.At(sq) == kEmpty || sq == vacated)) sq += step;
        return sq == target;
    }
    return false;
}

// Whether every square strictly between a and b along d is empty.
bool LineEmpty(const CShogiPosition& p, int a, int b, int d) {
    const int step = kDirectionOffset[d];
    int sq = a + step;
    while (sq != b && p.At(sq) == kEmpty) sq += step;
    return sq == b;
}

bool GivesCheck(const CShogiPosition& p, int side, const ShogiInternalMove& m, int king) {
    if (m.from >= kFromDrop) {
        return m.from <= kFromLastDrop && Reaches(p, side, m.from - kFromDrop, m.to, king, -1);
    }
    const int from = m.from, to = m.to;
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
    if (!IsBoardSquare(kingSquare[side ^ 1])) return 0;
    if (IsInCheck(side)) return FilterCheckingMoves(side, list, GenerateEvasions(side, list));
    int n = FilterCheckingMoves(side, list, GenerateBoardMoves(side, list));
    return n + GenerateCheckingDrops(side, list + n);
}

int CShogiPosition::FilterCheckingMoves(int side, ShogiMoveEntry* list, int n) const {
    const int king = kingSquare[side ^ 1];
    if (!IsBoardSquare(king)) return 0;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (GivesCheck(*this, side, list[i].move, king)) list[kept++] = list[i];
    }
    return kept;
}

int CShogiPosition::GenerateCheckingDrops(int side, ShogiMoveEntry* list) const {
    const int king = kingSquare[side ^ 1];
    if (!IsBoardSquare(king)) return 0;
    int n = 0;
    auto put = [&](int type, int sq) {
        ShogiInternalMove& m = list[n++].move;
        m.from = static_cast<u8>(kFromDrop + type);
        m.to = static_cast<u8>(sq);
        m.promote = 0;
    };
    // The square below the king (for gote, above) is never a pawn's last
    // row, nor are the squares from which the other types give check.
    const int pawnSquare = side == kSente ? king + 16 : king - 16;
    if (hands[side][0] && At(pawnSquare) == kEmpty &&
        !PawnInColumn(*this, side, SquareColumn(king)) && !IsPawnDropMate(side)) {
        put(kPawn, pawnSquare);
    }
    for (int type = kLance; type < kHandTypes; ++type) {
        if (!HandOf(side, type)) continue;
        const ShogiPieceMoves& moves = PieceMoves(side, type);
        for (const u8* d = moves.slides; *d != kListEnd; ++d) {
            const int step = kDirectionOffset[*d];
            for (int sq = king - step; At(sq) == kEmpty; sq -= step) put(type, sq);
        }
        for (const u8* d = moves.steps; *d != kListEnd; ++d) {
            const int sq = king - kDirectionOffset[*d];
            if (At(sq) == kEmpty) put(type, sq);
        }
    }
    return n;
}

// Plays the drop on a copy, which DoMove brings up to date far more cheaply
// than a rebuild, and asks whether the opponent has an answer.
bool CShogiPosition::IsPawnDropMate(int side) const {
    const int king = kingSquare[side ^ 1];
    if (!IsBoardSquare(king)) return false;
    const int sq = side == kSente ? king + 16 : king - 16;
    if (!IsBoardSquare(sq) || At(sq) != kEmpty) return false;
    CShogiPosition scratch = *this;
    ShogiUndoInfo undo;
    const ShogiInternalMove drop = {kFromDrop + kPawn, static_cast<u8>(sq), 0, 0};
    scratch.DoMove(side, drop, undo);
    ShogiMoveEntry evasions[kMaxMoves];
    return scratch.GenerateEvasions(side ^ 1, evasions) == 0;
}
