// Legal move generation: board moves, drops and evasions, for both list
// families. King safety comes from the attack words and pin maps, so no move
// is tried and taken back here; only a pawn dropped in front of the enemy
// king needs a look one move ahead (IsPawnDropMate).
#include <algorithm>
#include <cstdlib>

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

constexpr u16 kPromotionRows[2] = {PromotionRowMask(kSente), PromotionRowMask(kGote)};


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

// By side, the board codes (bit code) of that side's pieces. A board byte
// is always below 32.
struct CodeMask {
    u32 own[2];
};
constexpr CodeMask MakeCodeMask() {
    CodeMask t{};
    for (int code = 0; code < kPieceCodes; ++code) {
        if (!IsPieceCode(code)) continue;
        t.own[PieceSide(code)] |= u32{1} << code;
    }
    return t;
}
constexpr CodeMask kCodeMask = MakeCodeMask();


// Kinds (bit k for kind k) of side whose piece attacks the square one step
// (or jump) d further by a step, and whose slides run along d.
struct AttackKindTable {
    u16 steps[2][kDirectionsWithJumps];
    u16 slides[2][kDirections];
};
constexpr AttackKindTable MakeAttackKindTable() {
    AttackKindTable t{};
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 16; ++kind) {
            if (kind == kWall || kind == kEmpty) continue;
            const ShogiPieceMoves& m = kPieceMoveTable.moves[side][kind];
            for (const u8* d = m.steps; *d != kListEnd; ++d) t.steps[side][*d] |= 1u << kind;
            for (const u8* d = m.slides; *d != kListEnd; ++d) t.slides[side][*d] |= 1u << kind;
        }
    }
    return t;
}
constexpr AttackKindTable kAttackKinds = MakeAttackKindTable();

// By side, kind and direction: where a move in that direction comes in the
// kind's moves as they are generated, the slides (0..4) before the steps
// and jumps (5..13); kNoSlot when the kind does not move that way.
constexpr u8 kNoSlot = 255;
struct MoveSlotTable {
    u8 slide[2][16][kDirections];
    u8 step[2][16][kDirectionsWithJumps];
};
constexpr MoveSlotTable MakeMoveSlotTable() {
    MoveSlotTable t{};
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 16; ++kind) {
            for (u8& slot : t.slide[side][kind]) slot = kNoSlot;
            for (u8& slot : t.step[side][kind]) slot = kNoSlot;
            const ShogiPieceMoves& m = kPieceMoveTable.moves[side][kind];
            for (int i = 0; i < 5 && m.slides[i] != kListEnd; ++i) t.slide[side][kind][m.slides[i]] = static_cast<u8>(i);
            for (int i = 0; i < 9 && m.steps[i] != kListEnd; ++i) t.step[side][kind][m.steps[i]] = static_cast<u8>(5 + i);
        }
    }
    return t;
}
constexpr MoveSlotTable kMoveSlots = MakeMoveSlotTable();

// A checking move with its place in the order of BoardMoves: the origin
// square, then the slot of its direction, the distance along a slide and
// the promotion.
struct OrderedMove {
    u32 key;
    ShogiInternalMove move;
};
constexpr u32 OrderKey(Square from, int slot, int distance, int promote) {
    return u32(from) << 16 | u32(slot) << 5 | u32(distance) << 1 | u32(promote);
}

// A set of internal squares, one bit each.
class SquareSet {
public:
    void Add(Square sq) { words_[sq >> 5] |= u32{1} << (sq & 31); }
    bool Has(Square sq) const { return words_[sq >> 5] >> (sq & 31) & 1; }
    // The squares in increasing order; returns how many.
    int Write(u8* out) const {
        int n = 0;
        for (int w = 0; w < kWords; ++w) {
            for (u32 bits = words_[w]; bits; bits &= bits - 1) {
                out[n++] = static_cast<u8>(32 * w + LowestBit(bits));
            }
        }
        return n;
    }

private:
    static constexpr int kWords = (kLastSquare + 32) / 32;
    u32 words_[kWords] = {};
};

template <typename Entry>
void Put(Entry* list, int& n, int from, Square to, int promote) {
    ShogiInternalMove& m = list[n++].move;
    m.from = static_cast<u8>(from);
    m.to = static_cast<u8>(to);
    m.promote = static_cast<u8>(promote);
}

// Squares from which pieces attack a king: eight lines and the knight
// jumps, and one more, which may be written and not kept.
constexpr int kMaxCheckSquares = kDirections * 8 + kDirectionsWithJumps + 1;

// A square from which pieces of some kinds (bit k for kind k) attack the
// king.
struct CheckSquare {
    u8 square;
    u16 kinds;
};

// Where the moves of one piece may promote: the rows (bit r for row r) of
// the destinations that allow it, and the rows where the piece may not end
// unpromoted.
struct PromotionRows {
    u16 promote;
    u16 stay;
};

// Writes the moves of one side into one list. Squares are internal squares;
// idx names board indices.
template <typename Entry, int F>
class MoveWriter {
public:
    MoveWriter(const CShogiPosition& position, int side, Entry* list)
        : p_(position), side_(side), own_(position.attacks[side]),
          enemy_(position.attacks[side ^ 1]), targets_(kTargets.ok[side]), list_(list) {}

    int Count() const { return n_; }

    void BoardMoves() {
        const u32 own = kCodeMask.own[side_];
        for (int row = 0; row < 9; ++row) {
            const u8* line = p_.board + BoardIndex(MakeSquare(row, 0));
            for (int column = 0; column < 9; ++column) {
                const int code = line[column] & (kPieceCodes - 1);
                if (!(own >> code & 1)) continue;
                const Square sq = MakeSquare(row, column);
                if (PieceKind(code) == kKing) KingMoves(sq);
                else PieceDestinations(sq, PieceKind(code));
            }
        }
    }

    // The board moves that check the king on king, in BoardMoves' order,
    // for a side whose opponent is not in check. A piece that may uncover a
    // check has every move tested; the others are found from the squares
    // from which their kind attacks the king, by the attack words there.
    void BoardChecks(Square king) {
        u8 lineEnds[kDirections];
        CheckSquare squares[kMaxCheckSquares];
        const int squareCount = CheckSquares(king, lineEnds, squares);
        SquareSet uncovering;
        MarkUncovering(lineEnds, uncovering);
        OrderedMove found[kMaxMoves];
        int count = 0;
        u8 pieces[kDirections];
        const int pieceCount = uncovering.Write(pieces);
        for (int i = 0; i < pieceCount; ++i) {
            const Square sq = Square{pieces[i]};
            const int kind = PieceKind(p_.At(sq));
            const int first = n_;
            if (kind == kKing) KingMoves(sq);
            else PieceDestinations(sq, kind);
            const int kept = p_.FilterCheckingMoves(side_, list_ + first, n_ - first);
            for (int m = 0; m < kept; ++m) found[count++] = {u32(sq) << 16 | u32(m), list_[first + m].move};
            n_ = first;
        }
        for (int i = 0; i < squareCount; ++i) {
            DirectChecksOnto(Square{squares[i].square}, squares[i].kinds, uncovering, found, count);
        }
        std::sort(found, found + count, [](const OrderedMove& a, const OrderedMove& b) { return a.key < b.key; });
        for (int i = 0; i < count; ++i) Put(list_, n_, found[i].move.from, found[i].move.To(), found[i].move.promote);
    }

    void Drops() {
        if (p_.hands[side_][0]) PawnDrops();
        // Word 1 holds every type but the pawn.
        if (!p_.hands[side_][1]) return;
        // The empty squares once, in square order, for every other type.
        u8 empty[kSquareCount];
        int emptyCount = 0;
        for (int row = 0; row < 9; ++row) {
            const u8* line = p_.board + BoardIndex(MakeSquare(row, 0));
            for (int column = 0; column < 9; ++column) {
                if (line[column] == kEmpty) empty[emptyCount++] = static_cast<u8>(MakeSquare(row, column));
            }
        }
        for (int type = kLance; type < kHandTypes; ++type) {
            if (!p_.HandOf(side_, type)) continue;
            const u16 dead = kStayRows.rows[kEntryFamily][side_][type];
            for (int i = 0; i < emptyCount; ++i) {
                if (!(dead & Row(SquareRow(Square{empty[i]})))) Put(list_, n_, kFromDrop + type, Square{empty[i]}, 0);
            }
        }
    }

    // defendedDropsOnly: drop between king and checker only where side
    // already attacks (the quiescence search's evasions).
    void Evasions(bool defendedDropsOnly) {
        const Square king = p_.KingSquare(side_);
        if (!IsBoardSquare(king)) return;
        KingMoves(king);
        const int kingIdx = BoardIndex(king);
        const u32 checkers = enemy_[kingIdx];
        if (checkers == 0 || (checkers & (checkers - 1))) return;  // double check: king only
        const int bit = LowestBit(checkers);
        if (bit < static_cast<int>(kSlideBitShift)) {
            BlockingMoves(Square{king - kDirectionOffset[bit]});
            return;
        }
        const int d = bit - kSlideBitShift;
        const int step = kDirectionOffset[d];
        int idx = kingIdx - step;
        while (p_.board[idx] == kEmpty) idx -= step;
        BlockingMoves(IndexSquare(idx));
        for (idx += step; idx != kingIdx; idx += step) {
            Square sq = IndexSquare(idx);
            BlockingMoves(sq);
            if (!defendedDropsOnly || own_[idx]) InterposingDrops(sq);
        }
    }

    void BlockingMoves(Square target) {
        const int targetIdx = BoardIndex(target);
        if (!kTargets.ok[side_][p_.board[targetIdx] & (kPieceCodes - 1)]) return;
        const u32 word = own_[targetIdx];
        for (u32 steps = word & kStepBitsMask; steps; steps &= steps - 1) {
            Square from = Square{target - kDirectionOffset[LowestBit(steps)]};
            Block(from, target);
        }
        for (u32 slides = word >> kSlideBitShift; slides; slides &= slides - 1) {
            const int step = kDirectionOffset[LowestBit(slides)];
            int idx = targetIdx - step;
            while (p_.board[idx] == kEmpty) idx -= step;
            Block(IndexSquare(idx), target);
        }
    }

    void InterposingDrops(Square target) {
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
    // The squares that side's pieces attack and may move onto, empty or
    // the opponent's, from which pieces of some kinds of side attack king: by a
    // step onto it, or by a slide over empty squares. The opponent is not in
    // check, so the square a piece leaves never lies between. lineEnds gets,
    // for each direction d, the board index of the first non-empty byte
    // from king against d (where a slider along d would stand next).
    // Returns how many squares.
    int CheckSquares(Square king, u8* lineEnds, CheckSquare* squares) const {
        const int kingIdx = BoardIndex(king);
        const u32 enemy = kCodeMask.own[side_ ^ 1];
        int n = 0;
        // The eight lines hold distinct squares; the first square of each is
        // also the one a step along it starts from.
        for (int d = 0; d < kDirections; ++d) {
            const int step = kDirectionOffset[d];
            const u16 slides = kAttackKinds.slides[side_][d];
            u16 kinds = slides | kAttackKinds.steps[side_][d];
            int idx = kingIdx - step;
            for (; p_.board[idx] == kEmpty; idx -= step, kinds = slides) Keep(squares, n, idx, kinds, true);
            lineEnds[d] = static_cast<u8>(idx);
            Keep(squares, n, idx, kinds, enemy >> (p_.board[idx] & (kPieceCodes - 1)) & 1);
        }
        // A king stands at least two indices from the edge of the walled
        // board, so every jump stays inside it.
        for (int d = kDirections; d < kDirectionsWithJumps; ++d) {
            const int idx = kingIdx - kDirectionOffset[d];
            const u16 kinds = kAttackKinds.steps[side_][d];
            Keep(squares, n, idx, kinds, kinds && targets_[p_.board[idx] & (kPieceCodes - 1)]);
        }
        return n;
    }

    // Most squares near the king are attacked by none of side's pieces, and
    // which are is hard to foresee: a square is written either way and kept
    // only when a piece of side attacks it and wanted holds.
    void Keep(CheckSquare* squares, int& n, int idx, u16 kinds, bool wanted) const {
        squares[n] = {static_cast<u8>(IndexSquare(idx)), kinds};
        n += wanted && own_[idx] != 0;
    }

    // side's pieces first on a line of the king with one of side's sliders
    // behind: moving off the line uncovers a check. A piece further along a
    // line uncovers nothing.
    void MarkUncovering(const u8* lineEnds, SquareSet& uncovering) const {
        const u32 own = kCodeMask.own[side_];
        for (int d = 0; d < kDirections; ++d) {
            const int idx = lineEnds[d];
            if ((own >> (p_.board[idx] & (kPieceCodes - 1)) & 1) && (own_[idx] & SlideBit(d))) {
                uncovering.Add(IndexSquare(idx));
            }
        }
    }

    // The moves onto to, which side's pieces attack and may enter, that
    // check directly: kinds are those that check from to.
    void DirectChecksOnto(Square to, u16 kinds, const SquareSet& uncovering, OrderedMove* found,
                          int& count) const {
        const int toIdx = BoardIndex(to);
        const u32 word = own_[toIdx];
        for (u32 steps = word & kStepBitsMask; steps; steps &= steps - 1) {
            const int d = LowestBit(steps);
            DirectCheck(Square{to - kDirectionOffset[d]}, to, d, 0, kinds, uncovering, found, count);
        }
        for (u32 slides = word >> kSlideBitShift; slides; slides &= slides - 1) {
            const int d = LowestBit(slides);
            const int step = kDirectionOffset[d];
            int idx = toIdx - step, distance = 1;
            for (; p_.board[idx] == kEmpty; idx -= step) ++distance;
            DirectCheck(IndexSquare(idx), to, d, distance, kinds, uncovering, found, count);
        }
    }

    // The piece on from reaches to along d, by a step (distance 0) or a
    // slide; the move checks when its kind, as it is or promoted, is among
    // kinds.
    void DirectCheck(Square from, Square to, int d, int distance, u16 kinds,
                     const SquareSet& uncovering, OrderedMove* found, int& count) const {
        const int kind = PieceKind(p_.At(from));
        if (kind == kKing || uncovering.Has(from)) return;
        const int pin = p_.PinOf(side_, from);
        if (pin && !AlongPin(d, pin)) return;
        const int slot = distance ? kMoveSlots.slide[side_][kind][d] : kMoveSlots.step[side_][kind][d];
        auto add = [&](int promote) {
            found[count++] = {OrderKey(from, slot, distance, promote),
                              ShogiInternalMove{static_cast<u8>(from), static_cast<u8>(to), static_cast<u8>(promote), 0}};
        };
        const PromotionRows rows = PromotionFor(from, kind);
        const u16 row = Row(SquareRow(to));
        if (rows.promote & row) {
            if (!(rows.stay & row) && (kinds >> kind & 1)) add(0);
            if (kinds >> (kind | kPromotedBit) & 1) add(1);
        } else if (kinds >> kind & 1) {
            add(0);
        }
    }

    PromotionRows PromotionFor(Square from, int kind) const {
        if (!CanPromoteKind(kind)) return {0, 0};
        return {InPromotionZone(side_, from) ? kAllRows : kPromotionRows[side_], kStayRows.rows[F][side_][kind]};
    }

    // One destination of a board move, by the emission rule.
    void Emit(Square from, Square to, PromotionRows rows) {
        const u16 row = Row(SquareRow(to));
        if (rows.promote & row) {
            if (!(rows.stay & row)) Put(list_, n_, from, to, 0);
            Put(list_, n_, from, to, 1);
        } else {
            Put(list_, n_, from, to, 0);
        }
    }

    // Whether a piece pinned along pin (16 + d) may still move along
    // direction d; a knight's jump (index 8 and up) never is.
    static bool AlongPin(int d, int pin) {
        const int along = pin - static_cast<int>(kSlideBitShift);
        return d == along || d == (along ^ 4);
    }

    void PieceDestinations(Square sq, int kind) {
        const ShogiPieceMoves& moves = PieceMoves(side_, kind);
        const int idx = BoardIndex(sq);
        const int pin = p_.pins[side_][idx];
        const PromotionRows rows = PromotionFor(sq, kind);
        for (const u8* d = moves.slides; *d != kListEnd; ++d) {
            if (pin && !AlongPin(*d, pin)) continue;
            const int step = kDirectionOffset[*d];
            for (int t = idx + step;; t += step) {
                const u8 code = p_.board[t];
                if (!targets_[code & (kPieceCodes - 1)]) break;
                Emit(sq, IndexSquare(t), rows);
                if (code != kEmpty) break;
            }
        }
        for (const u8* d = moves.steps; *d != kListEnd; ++d) {
            if (pin && !AlongPin(*d, pin)) continue;
            const int t = idx + kDirectionOffset[*d];
            if (targets_[p_.board[t] & (kPieceCodes - 1)]) Emit(sq, IndexSquare(t), rows);
        }
    }

    // The king may not step onto an attacked square, nor away from a
    // checking slider along its line: the square behind the king is not
    // marked attacked while the king itself blocks the ray.
    void KingMoves(Square sq) {
        const int idx = BoardIndex(sq);
        const u32 onKing = enemy_[idx];
        for (int d = 0; d < kDirections; ++d) {
            const int t = idx + kDirectionOffset[d];
            if (targets_[p_.board[t] & (kPieceCodes - 1)] && enemy_[t] == 0 &&
                !(onKing & SlideBit(d))) {
                Put(list_, n_, sq, IndexSquare(t), 0);
            }
        }
    }

    // A pinned piece can neither take a lone checker nor step between it and
    // the king, so pinned pieces are left out.
    void Block(Square from, Square target) {
        const int code = p_.At(from);
        if (PieceKind(code) == kKing || p_.PinOf(side_, from)) return;
        Emit(from, target, PromotionFor(from, PieceKind(code)));
    }

    // Column by column, as the rows come: a column with side's pawn on a
    // row it can move from takes none (二歩).
    void PawnDrops() {
        const int firstRow = 1 - side_, lastRow = 8 - side_;
        const u8 pawn = MakePiece(side_, kPawn);
        for (int column = 0; column < 9; ++column) {
            u8 rows[9];
            int count = 0;
            bool pawnThere = false;
            for (int row = firstRow; row <= lastRow && !pawnThere; ++row) {
                const u8 code = p_.At(MakeSquare(row, column));
                pawnThere = code == pawn;
                if (code == kEmpty) rows[count++] = static_cast<u8>(row);
            }
            if (pawnThere) continue;
            for (int i = 0; i < count; ++i) {
                const Square sq = MakeSquare(rows[i], column);
                if (PawnDropAllowed(sq)) Put(list_, n_, kFromDrop + kPawn, sq, 0);
            }
        }
    }

    bool PawnInColumn(int column) const { return ::PawnInColumn(p_, side_, column); }

    bool PawnDropAllowed(Square sq) const {
        const Square front = Square{side_ == kSente ? sq - 16 : sq + 16};
        return p_.At(front) != MakePiece(side_ ^ 1, kKing) || !p_.IsPawnDropMate(side_);
    }

    const CShogiPosition& p_;
    const int side_;
    const u32* own_;
    const u32* enemy_;
    const bool* targets_;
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

int CShogiPosition::GenerateBoardChecks(int side, ShogiMoveEntry* list) const {
    const Square king = KingSquare(side ^ 1);
    if (!IsBoardSquare(king)) return 0;
    // Only a position that cannot arise in play has the opponent in check.
    if (AttacksOn(side, king)) return FilterCheckingMoves(side, list, GenerateBoardMoves(side, list));
    EntryWriter w(*this, side, list);
    w.BoardChecks(king);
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

int CShogiPosition::GenerateBlockingMoves(int side, Square target, ShogiMoveEntry* list) const {
    EntryWriter w(*this, side, list);
    w.BlockingMoves(target);
    return w.Count();
}

int CShogiPosition::GenerateInterposingDrops(int side, Square target, ShogiMoveEntry* list) const {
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

int CShogiPosition::GenerateBlockingMovesScored(int side, Square target, ShogiScoredMove* list) const {
    ScoredWriter w(*this, side, list);
    w.BlockingMoves(target);
    return w.Count();
}

int CShogiPosition::GenerateInterposingDropsScored(int side, Square target,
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
