// Legal move generation: board moves, drops and evasions, for both list
// families. King safety comes from the attack words and pin maps, so no move
// is tried and taken back here; only a pawn dropped in front of the enemy
// king needs a look one move ahead (IsPawnDropMate).
#include "movegen_rules.h"
#include "position.h"

namespace {

// Which list a move goes to, and with it which non-promotions are written.
enum Family : int {
    kEntryFamily = 0,   // every legal move
    kSearchFamily = 1,  // leaves out non-promotions never better than promoting
};

constexpr u16 kAllRows = 0x1FF;
constexpr u16 Row(int r) { return static_cast<u16>(1u << r); }

// Rows (bit r for row r) where a piece of a kind may not end unpromoted when
// it can promote, by family and side. For the entry family these are the
// rows from which the piece could never move again; drops use them too.
struct StayRowTable {
    u16 rows[2][2][16];  // [family][side][kind]
};

constexpr StayRowTable MakeStayRowTable() {
    StayRowTable t{};
    for (int side = 0; side < 2; ++side) {
        // Rows counted from the side's far edge: row 0 for sente, 8 for gote.
        const u16 last = side == kSente ? Row(0) : Row(8);
        const u16 lastTwo = side == kSente ? Row(0) | Row(1) : Row(7) | Row(8);
        u16* entry = t.rows[kEntryFamily][side];
        entry[kPawn] = last;
        entry[kLance] = last;
        entry[kKnight] = lastTwo;
        u16* search = t.rows[kSearchFamily][side];
        search[kPawn] = kAllRows;
        search[kLance] = lastTwo;
        search[kKnight] = lastTwo;
        search[kBishop] = kAllRows;
        search[kRook] = kAllRows;
    }
    return t;
}
constexpr StayRowTable kStayRows = MakeStayRowTable();

constexpr bool kCanPromote[16] = {true, true, true, true, false, true, true};

// By side and board code: whether a piece of that side may move onto a
// square holding the code. Empty squares and the opponent's pieces other
// than the king qualify.
struct TargetTable {
    bool ok[2][kPieceCodes];
};
constexpr TargetTable MakeTargetTable() {
    TargetTable t{};
    for (int side = 0; side < 2; ++side) {
        for (int code = 0; code < kPieceCodes; ++code) {
            t.ok[side][code] = code == kEmpty ||
                               (IsPieceCode(code) && PieceSide(code) != side &&
                                PieceKind(code) != kKing);
        }
    }
    return t;
}
constexpr TargetTable kTargets = MakeTargetTable();

constexpr bool InPromotionZone(int side, int sq) {
    return side == kSente ? sq < MakeSquare(3, 0) : sq >= MakeSquare(6, 0);
}

template <typename Entry>
void Put(Entry* list, int& n, int from, int to, int promote) {
    ShogiInternalMove& m = list[n++].move;
    m.from = static_cast<u8>(from);
    m.to = static_cast<u8>(to);
    m.promote = static_cast<u8>(promote);
}

// Writes the moves of one side into one list. Squares are internal squares;
// idx names board indices.
template <typename Entry, int F>
class MoveWriter {
public:
    MoveWriter(const CShogiPosition& position, int side, Entry* list)
        : p_(position), side_(side), own_(position.attacks[side]),
          enemy_(position.attacks[side ^ 1]), list_(list) {}

    int Count() const { return n_; }

    void BoardMoves() {
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 9; ++column) {
                int sq = MakeSquare(row, column);
                int code = p_.At(sq);
                if (!IsPieceCode(code) || PieceSide(code) != side_) continue;
                if (PieceKind(code) == kKing) KingMoves(sq);
                else PieceDestinations(sq, PieceKind(code));
            }
        }
    }

    void Drops() {
        if (p_.hands[side_][0]) PawnDrops();
        // The empty squares once, in square order, for every other type.
        u8 empty[kSquareCount];
        int emptyCount = 0;
        for (int i = 0; i < kSquareCount; ++i) {
            int sq = NthSquare(i);
            if (p_.At(sq) == kEmpty) empty[emptyCount++] = static_cast<u8>(sq);
        }
        for (int type = kLance; type < kHandTypes; ++type) {
            if (!p_.HandOf(side_, type)) continue;
            const u16 dead = kStayRows.rows[kEntryFamily][side_][type];
            for (int i = 0; i < emptyCount; ++i) {
                if (!(dead & Row(SquareRow(empty[i])))) Put(list_, n_, kFromDrop + type, empty[i], 0);
            }
        }
    }

    // defendedDropsOnly: drop between king and checker only where side
    // already attacks (the quiescence search's evasions).
    void Evasions(bool defendedDropsOnly) {
        const int king = p_.kingSquare[side_];
        if (!IsBoardSquare(king)) return;
        KingMoves(king);
        const int kingIdx = BoardIndex(king);
        const u32 checkers = enemy_[kingIdx];
        if (checkers == 0 || (checkers & (checkers - 1))) return;  // double check: king only
        const int bit = LowestBit(checkers);
        if (bit < static_cast<int>(kSlideBitShift)) {
            BlockingMoves(king - kDirectionOffset[bit]);
            return;
        }
        const int d = bit - kSlideBitShift;
        const int step = kDirectionOffset[d];
        int idx = kingIdx - step;
        while (p_.board[idx] == kEmpty) idx -= step;
        BlockingMoves(idx - kBoardOrigin);
        for (idx += step; idx != kingIdx; idx += step) {
            int sq = idx - kBoardOrigin;
            BlockingMoves(sq);
            if (!defendedDropsOnly || own_[idx]) InterposingDrops(sq);
        }
    }

    void BlockingMoves(int target) {
        const int targetIdx = BoardIndex(target);
        if (!kTargets.ok[side_][p_.board[targetIdx] & (kPieceCodes - 1)]) return;
        const u32 word = own_[targetIdx];
        for (u32 steps = word & kStepBitsMask; steps; steps &= steps - 1) {
            int from = target - kDirectionOffset[LowestBit(steps)];
            Block(from, target);
        }
        for (u32 slides = word >> kSlideBitShift; slides; slides &= slides - 1) {
            const int step = kDirectionOffset[LowestBit(slides)];
            int idx = targetIdx - step;
            while (p_.board[idx] == kEmpty) idx -= step;
            Block(idx - kBoardOrigin, target);
        }
    }

    void InterposingDrops(int target) {
        if (p_.At(target) != kEmpty) return;
        const u16 row = Row(SquareRow(target));
        if (p_.hands[side_][0] && !(kStayRows.rows[kEntryFamily][side_][kPawn] & row) &&
            !PawnInColumn(SquareColumn(target)) && PawnDropAllowed(target)) {
            Put(list_, n_, kFromDrop + kPawn, target, 0);
        }
        for (int type = kLance; type < kHandTypes; ++type) {
            if (p_.HandOf(side_, type) && !(kStayRows.rows[kEntryFamily][side_][type] & row)) {
                Put(list_, n_, kFromDrop + type, target, 0);
            }
        }
    }

private:
    // One destination of a board move, by the emission rule.
    void Emit(int from, int to, int kind) {
        if (kCanPromote[kind] && (InPromotionZone(side_, from) || InPromotionZone(side_, to))) {
            if (!(kStayRows.rows[F][side_][kind] & Row(SquareRow(to)))) Put(list_, n_, from, to, 0);
            Put(list_, n_, from, to, 1);
        } else {
            Put(list_, n_, from, to, 0);
        }
    }

    void PieceDestinations(int sq, int kind) {
        const ShogiPieceMoves& moves = PieceMoves(side_, kind);
        const int idx = BoardIndex(sq);
        const int pin = p_.pins[side_][idx];
        const int along = pin ? pin - static_cast<int>(kSlideBitShift) : -1;
        for (const u8* d = moves.slides; *d != kListEnd; ++d) {
            if (pin && *d != along && *d != (along ^ 4)) continue;
            const int step = kDirectionOffset[*d];
            for (int t = idx + step;; t += step) {
                const u8 code = p_.board[t];
                if (!kTargets.ok[side_][code & (kPieceCodes - 1)]) break;
                Emit(sq, t - kBoardOrigin, kind);
                if (code != kEmpty) break;
            }
        }
        for (const u8* d = moves.steps; *d != kListEnd; ++d) {
            // A knight's jump (index 8 and up) is never along the pin.
            if (pin && *d != along && *d != (along ^ 4)) continue;
            const int t = idx + kDirectionOffset[*d];
            if (kTargets.ok[side_][p_.board[t] & (kPieceCodes - 1)]) Emit(sq, t - kBoardOrigin, kind);
        }
    }

    // The king may not step onto an attacked square, nor away from a
    // checking slider along its line: the square behind the king is not
    // marked attacked while the king itself blocks the ray.
    void KingMoves(int sq) {
        const int idx = BoardIndex(sq);
        const u32 onKing = enemy_[idx];
        for (int d = 0; d < kDirections; ++d) {
            const int t = idx + kDirectionOffset[d];
            if (kTargets.ok[side_][p_.board[t] & (kPieceCodes - 1)] && enemy_[t] == 0 &&
                !(onKing & SlideBit(d))) {
                Put(list_, n_, sq, t - kBoardOrigin, 0);
            }
        }
    }

    // A pinned piece can neither take a lone checker nor step between it and
    // the king, so pinned pieces are left out.
    void Block(int from, int target) {
        const int code = p_.At(from);
        if (PieceKind(code) == kKing || p_.PinOf(side_, from)) return;
        Emit(from, target, PieceKind(code));
    }

    void PawnDrops() {
        const int firstRow = 1 - side_, lastRow = 8 - side_;
        for (int column = 0; column < 9; ++column) {
            if (PawnInColumn(column)) continue;
            for (int row = firstRow; row <= lastRow; ++row) {
                int sq = MakeSquare(row, column);
                if (p_.At(sq) == kEmpty && PawnDropAllowed(sq)) Put(list_, n_, kFromDrop + kPawn, sq, 0);
            }
        }
    }

    bool PawnInColumn(int column) const { return ::PawnInColumn(p_, side_, column); }

    bool PawnDropAllowed(int sq) const {
        const int front = side_ == kSente ? sq - 16 : sq + 16;
        return p_.At(front) != MakePiece(side_ ^ 1, kKing) || !p_.IsPawnDropMate(side_);
    }

    const CShogiPosition& p_;
    const int side_;
    const u32* own_;
    const u32* enemy_;
    Entry* list_;
    int n_ = 0;
};

using EntryWriter = MoveWriter<ShogiMoveEntry, kEntryFamily>;
using ScoredWriter = MoveWriter<ShogiScoredMove, kSearchFamily>;

template <typename Writer, typename Entry>
int Legal(const CShogiPosition& p, int side, Entry* list, bool defendedDropsOnly) {
    Writer w(p, side, list);
    if (p.IsInCheck(side)) {
        w.Evasions(defendedDropsOnly);
    } else {
        w.BoardMoves();
        w.Drops();
    }
    return w.Count();
}

}  // namespace

int CShogiPosition::GenerateLegalMoves(int side, ShogiMoveEntry* list) const {
    return Legal<EntryWriter>(*this, side, list, false);
}

int CShogiPosition::GenerateBoardMoves(int side, ShogiMoveEntry* list) const {
    EntryWriter w(*this, side, list);
    w.BoardMoves();
    return w.Count();
}

int CShogiPosition::GenerateDrops(int side, ShogiMoveEntry* list) const {
    EntryWriter w(*this, side, list);
    w.Drops();
    return w.Count();
}

int CShogiPosition::GenerateEvasions(int side, ShogiMoveEntry* list) const {
    EntryWriter w(*this, side, list);
    w.Evasions(false);
    return w.Count();
}

int CShogiPosition::GenerateBlockingMoves(int side, int target, ShogiMoveEntry* list) const {
    EntryWriter w(*this, side, list);
    w.BlockingMoves(target);
    return w.Count();
}

int CShogiPosition::GenerateInterposingDrops(int side, int target, ShogiMoveEntry* list) const {
    EntryWriter w(*this, side, list);
    w.InterposingDrops(target);
    return w.Count();
}

int CShogiPosition::GenerateSearchMoves(int side, ShogiScoredMove* list) const {
    return Legal<ScoredWriter>(*this, side, list, false);
}

int CShogiPosition::GenerateQuiescenceMoves(int side, ShogiScoredMove* list) const {
    return Legal<ScoredWriter>(*this, side, list, true);
}

int CShogiPosition::GenerateBoardMovesScored(int side, ShogiScoredMove* list) const {
    ScoredWriter w(*this, side, list);
    w.BoardMoves();
    return w.Count();
}

int CShogiPosition::GenerateDropsScored(int side, ShogiScoredMove* list) const {
    ScoredWriter w(*this, side, list);
    w.Drops();
    return w.Count();
}

int CShogiPosition::GenerateEvasionsScored(int side, ShogiScoredMove* list) const {
    ScoredWriter w(*this, side, list);
    w.Evasions(false);
    return w.Count();
}

int CShogiPosition::GenerateBlockingMovesScored(int side, int target, ShogiScoredMove* list) const {
    ScoredWriter w(*this, side, list);
    w.BlockingMoves(target);
    return w.Count();
}

int CShogiPosition::GenerateInterposingDropsScored(int side, int target,
                                                    ShogiScoredMove* list) const {
    ScoredWriter w(*this, side, list);
    w.InterposingDrops(target);
    return w.Count();
}

void ShuffleMoves(CShogiRandom& random, ShogiScoredMove* list, int n) {
    if (n <= 0) return;
    const u32 count = static_cast<u32>(n);
    for (u32 round = 0; round < 2 * count; ++round) {
        u32 a = random.Next() % count;
        u32 b = random.Next() % count;
        ShogiScoredMove t = list[a];
        list[a] = list[b];
        list[b] = t;
    }
}
