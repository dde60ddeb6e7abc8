// The move scorer. There is no history or killer table: a move's situation
// (read from the attack words in a few tests) indexes the ordering table,
// and only the transposition moves and a sibling's refutation are ordered
// dynamically.
#include "move_order.h"

#include <algorithm>

namespace {

constexpr int kMaxFrontMoves = 3;  // two transposition moves and the hint

int Abs(int v) { return v < 0 ? -v : v; }

// Threat flags of a piece on its destination.
enum : u32 {
    kHitsPiece = 1,     // attacks an enemy piece
    kHitsKing = 2,      // ... the king: the move checks
    kHitsBigPiece = 4,  // ... one at least as valuable as itself
    kHitsLoosePiece = 8 // ... one the enemy does not defend
};

// d: how the destination is held. a counts own attackers other than the
// moving piece, b the enemy's.
int SupportClass(int a, int b) {
    if (a == 0) return b == 0 ? 0 : 1;
    if (b == 0) return 5;
    if (a > b) return 4;
    return a == b ? 3 : 2;
}

bool IsEnemyPiece(int code, int side) { return IsPieceCode(code) && PieceSide(code) != side; }

// What the piece of side, as it will stand (kind after the move), attacks
// from to. base is the moving piece's unpromoted kind before the move.
u32 ThreatFlags(const CShogiPosition& p, int side, Square to, int kindAfter, int base) {
    const int other = side ^ 1;
    const ShogiPieceMoves& moves = PieceMoves(side, kindAfter);
    u32 flags = 0;
    for (int i = 0; moves.slides[i] != kListEnd; ++i) {
        const int idx = p.RayEnd(to, moves.slides[i]);
        const int code = p.board[idx];
        if (!IsEnemyPiece(code, side)) continue;
        flags |= kHitsPiece;
        if ((code & kTypeMask) == kKing) flags |= kHitsKing;
        if (p.attacks[other][idx] == 0) flags |= kHitsLoosePiece;
        else if ((code & kTypeMask) >= base) flags |= kHitsBigPiece;
    }
    for (int i = 0; moves.steps[i] != kListEnd; ++i) {
        const int idx = BoardIndex(to) + kDirectionOffset[moves.steps[i]];
        const int code = p.board[idx];
        if (!IsEnemyPiece(code, side)) continue;
        flags |= kHitsPiece;
        if ((code & kTypeMask) == kKing) flags |= kHitsKing;
        if ((code & kTypeMask) >= kBishop) flags |= kHitsBigPiece;
        if (p.attacks[other][idx] == 0) flags |= kHitsLoosePiece;
    }
    return flags;
}

// How deep a move may be reduced at most: moves that threaten something,
// and attacked pieces that step away, must not vanish below the horizon.
i32 DepthCap(u32 flags, int d, bool boardMove, bool originAttacked, bool originDefended,
             int kind) {
    if (flags == 0) {
        if (!boardMove || !originAttacked) return 2048;
        if (!originDefended) return kind == kPawn ? 1024 : 512;
        return (kind & kTypeMask) < kBishop ? 1536 : 768;
    }
    if (d == 0) return (flags & (kHitsBigPiece | kHitsLoosePiece)) ? 512 : 768;
    if (flags & kHitsKing) return 512;
    if (flags & kHitsBigPiece) return 768;
    return d == 1 ? 1536 : 1280;
}

// Whether a board move of kind lands near a king: within the kind's reach
// in rows, and within its reach in files or closing the file distance.
bool NearForBoardMove(int kind, Square from, Square to, Square king) {
    if (!IsBoardSquare(king)) return false;
    int files = 9, rows = 9;
    switch (kind) {
        case kPawn: case kKnight: case kSilver: case kGold:
        case kProPawn: case kProLance: case kProKnight: case kProSilver:
            files = rows = 3;
            break;
        case kLance:
            files = 3;
            break;
        default:
            break;
    }
    const int fileDistance = Abs(SquareColumn(to) - SquareColumn(king));
    return Abs(SquareRow(to) - SquareRow(king)) <= rows &&
           (fileDistance <= files || fileDistance < Abs(SquareColumn(from) - SquareColumn(king)));
}

int BoardNearness(int kind, Square from, Square to, Square enemyKing, Square ownKing) {
    if (NearForBoardMove(kind, from, to, enemyKing)) return 1;
    if (NearForBoardMove(kind, from, to, ownKing)) return 2;
    return 0;
}

// Distance class of a drop around one king, or -1 when it is not near:
// 0 within one square, 1 at two, 2 at three, 3 farther.
int DropRing(int type, Square to, Square king, int limit) {
    if (!IsBoardSquare(king)) return -1;
    const int dr = Abs(SquareRow(to) - SquareRow(king));
    const int df = Abs(SquareColumn(to) - SquareColumn(king));
    const bool anyDistance = type == kBishop || type == kRook;
    const int rowLimit = type == kLance ? 9 : limit;
    if (!anyDistance && (dr > rowLimit || df > limit)) return -1;
    const int m = std::max(dr, df);
    return m < 2 ? 0 : m == 2 ? 1 : m == 3 ? 2 : 3;
}

int DropNearness(int type, Square to, Square enemyKing, Square ownKing) {
    static constexpr int kEnemy[4] = {3, 4, 5, 1};
    static constexpr int kOwn[4] = {6, 7, 8, 2};
    int ring = DropRing(type, to, enemyKing, 5);
    if (ring >= 0) return kEnemy[ring];
    ring = DropRing(type, to, ownKing, 4);
    return ring >= 0 ? kOwn[ring] : 0;
}

struct Situation {
    int index;  // situation index before the kind is added
    i32 cap;
    int kind;   // moving kind before the move
};

Situation Classify(const CShogiPosition& p, int side, bool inCheck, const ShogiInternalMove& m,
                   const ShogiInternalMove* previous) {
    const int other = side ^ 1;
    const bool drop = m.from >= kFromDrop;
    const int kind = drop ? m.from - kFromDrop : PieceKind(p.At(m.From()));
    const int kindAfter = m.promote ? kind | kPromotedBit : kind;
    const int own = PopCount(p.AttacksOn(side, m.To())) - (drop ? 0 : 1);
    const int d = SupportClass(std::max(own, 0), PopCount(p.AttacksOn(other, m.To())));
    const u32 flags = ThreatFlags(p, side, m.To(), kindAfter, kind & kTypeMask);
    const bool originAttacked = !drop && p.AttacksOn(other, m.From()) != 0;
    const bool originDefended = !drop && p.AttacksOn(side, m.From()) != 0;
    const bool capture = !drop && p.At(m.To()) != kEmpty;
    Situation s{0, DepthCap(flags, d, !drop, originAttacked, originDefended, kind), kind};

    if (inCheck) {
        const int category = drop            ? kCatEvadeDrop
                             : capture        ? kCatEvadeCapture
                             : originAttacked ? kCatEvadeAttacked
                                              : kCatEvadeMove;
        s.index = category + d * kKindSlot;
        return s;
    }
    const Square enemyKing = p.KingSquare(other), ownKing = p.KingSquare(side);
    int category, k;
    if (drop) {
        category = (flags & kHitsKing) ? kCatDropCheck : flags ? kCatDropThreat : kCatDropQuiet;
        k = DropNearness(kind, m.To(), enemyKing, ownKing);
    } else {
        if (capture) {
            category = previous && previous->to == m.to ? kCatRecapture : kCatCapture;
        } else {
            category = originAttacked        ? kCatEscape
                       : m.promote           ? kCatPromote
                       : (flags & kHitsKing) ? kCatCheck
                       : flags               ? kCatThreat
                                             : kCatQuiet;
        }
        k = BoardNearness(kind, m.From(), m.To(), enemyKing, ownKing);
    }
    s.index = category + (d + 6 * k) * kKindSlot;
    return s;
}

int TranspositionIndex(const ShogiInternalMove& m, const ShogiInternalMove* ttMoves, int ttCount) {
    for (int j = 0; j < ttCount; ++j) {
        if (SameMove(m, ttMoves[j])) return j;
    }
    return -1;
}

void SwapIfDeeper(ShogiScoredMove& a, ShogiScoredMove& b) {
    if (b.depth < a.depth) std::swap(a, b);
}

}  // namespace

int ScoreMoves(const ShogiOrderingTable& table, const CShogiPosition& position, int side,
               int progressClass, ShogiScoredMove* list, int n, const ShogiInternalMove* ttMoves,
               int ttCount, const ShogiInternalMove* previous, const ShogiInternalMove* hint) {
    if (progressClass < 0 || progressClass >= kProgressClasses) progressClass = 0;
    if (!ttMoves || ttCount < 0) ttCount = 0;
    if (ttCount > 2) ttCount = 2;
    if (previous && previous->from >= kFromFirstSpecial) previous = nullptr;
    if (hint && (hint->from >= kFromFirstSpecial || TranspositionIndex(*hint, ttMoves, ttCount) >= 0)) {
        hint = nullptr;
    }
    const i32* costs = table.cost[progressClass];
    const bool inCheck = position.IsInCheck(side);
    int front = 0;
    for (int i = 0; i < n; ++i) {
        ShogiScoredMove& move = list[i];
        const Situation s = Classify(position, side, inCheck, move.move, previous);
        const i32 cost = costs[s.index + s.kind];
        move.score = cost;
        move.depth = cost < s.cap ? cost : s.cap;
        if (move.depth <= kOnePly || front >= kMaxFrontMoves) continue;
        const int j = TranspositionIndex(move.move, ttMoves, ttCount);
        if (j >= 0) move.depth = kOnePly + j;
        else if (hint && SameMove(move.move, *hint)) move.depth = kOnePly + ttCount;
        else continue;
        std::swap(list[front], move);
        ++front;
    }
    // The transposition moves first in their stored order, then the hint.
    if (front > 1) SwapIfDeeper(list[0], list[1]);
    if (front > 2) {
        SwapIfDeeper(list[0], list[2]);
        SwapIfDeeper(list[1], list[2]);
    }
    for (int i = 0; i < front; ++i) list[i].depth = kOnePly;
    return front;
}

void SortScoredMoves(ShogiScoredMove* list, int n) {
    if (n > 1) std::sort(list, list + n, CompareScoredMoves);
}
