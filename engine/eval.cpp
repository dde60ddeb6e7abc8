// The evaluation. A position's value is the sum of its pieces' values from
// the king-relative tables, its hands and, in the middle game, the pairs of
// neighbouring pieces; a move's gain touches only the pieces it moves,
// captures or drops, so the search never re-evaluates a whole position.
#include "eval.h"

#include <cstring>

#include "progress.h"

namespace {

int Abs(int v) { return v < 0 ? -v : v; }

int RelativeRank(int side, Square sq) { return side == kSente ? 8 - SquareRow(sq) : SquareRow(sq); }

// The own half including the middle rank.
bool InOwnHalf(int side, int row) { return side == kSente ? row >= 4 : row <= 4; }

// A or B for a piece of side on sq, measured from a king; 0 without one.
i32 KingTableValue(const i32 (&table)[kKingRows][kKingFiles], int side, Square king, Square sq) {
    if (!IsBoardSquare(king)) return 0;
    const int dr =
        side == kSente ? SquareRow(sq) - SquareRow(king) : SquareRow(king) - SquareRow(sq);
    return table[dr + 8][Abs(SquareColumn(sq) - SquareColumn(king))];
}

bool IsCorner(Square sq) {
    return IsBoardSquare(sq) && (SquareRow(sq) == 0 || SquareRow(sq) == 8) &&
           (SquareColumn(sq) == 0 || SquareColumn(sq) == 8);
}

// The corner values reward the pieces that wall in a king sitting in a
// corner, and the attackers that can reach it there: a cornered king is
// hard to approach, and each piece beside it counts for more than its
// distance from the king alone tells.
i32 CornerValue(const i32 (&table)[kEvalKinds][kCornerBands], int kind, Square king, Square sq) {
    if (!IsCorner(king)) return 0;
    const int band =
        CornerBand(SquareRow(sq) - SquareRow(king), SquareColumn(sq) - SquareColumn(king));
    return band < 0 ? 0 : table[kind][band];
}

void BuildOpeningTable(i32 (&table)[kEvalKinds][ShogiKingRelativeTables::kSquares],
                       const CShogiEvalParams& params, int side, int castleClass) {
    if (castleClass < 0 || castleClass >= kCastleClasses) castleClass = 0;
    const auto& patterns = params.castle[castleClass];
    for (int kind = 0; kind < kEvalKinds; ++kind) {
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 9; ++column) {
                i32 v = params.pieceValue[kind];
                if (kind < kPatternKinds && InOwnHalf(side, row)) {
                    v += side == kSente ? patterns[kind][row - 4][column]
                                        : patterns[kind][4 - row][8 - column];
                }
                table[kind][MakeSquare(row, column)] = v;
            }
        }
    }
}

void BuildMiddleGameTable(i32 (&table)[kEvalKinds][ShogiKingRelativeTables::kSquares],
                          const CShogiEvalParams& params, int side, Square ownKing, Square enemyKing) {
    for (int kind = 0; kind < kEvalKinds; ++kind) {
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 9; ++column) {
                const Square sq = MakeSquare(row, column);
                const i32 a = KingTableValue(params.ownKing[kind], side, ownKing, sq);
                const i32 b = KingTableValue(params.enemyKing[kind], side, enemyKing, sq);
                table[kind][sq] = params.pieceValue[kind] + (a > b ? a : b) +
                                  CornerValue(params.corner[kOwnCorner], kind, ownKing, sq) +
                                  CornerValue(params.corner[kEnemyCorner], kind, enemyKing, sq);
            }
        }
    }
    for (int i = 0; i < kSquareCount; ++i) {
        table[kKing][NthSquare(i)] += params.kingSquare[side == kSente ? i : kSquareCount - 1 - i];
    }
}

// A neighbour's code as the piece's owner sees it: gote reads every piece
// with its side bit flipped, so that "own" is always the low codes.
int SeenBy(int side, int code) {
    return side == kGote && IsPieceCode(code) ? code ^ kGoteBit : code;
}

// Pairs of the piece of side and kind on sq with every square of the
// 5 x 5 window around it; off-board squares read as the wall.
i32 PairTerm(const CShogiPosition& position, const CShogiEvalParams& params, int side, int kind,
             Square sq) {
    const auto& pair = params.pair[kind];
    const int centre = BoardIndex(sq);
    i32 v = 0;
    for (int dr = -2; dr <= 2; ++dr) {
        const int rowPart = (side == kSente ? dr + 2 : 2 - dr) * 3;
        for (int dc = -2; dc <= 2; ++dc) {
            const int q = SeenBy(side, position.board[centre + dr * 16 + dc]);
            v += pair[q][rowPart + Abs(dc)];
        }
    }
    return v;
}

// Half of the window, so that a full evaluation counts every pair once:
// the offsets and their window positions for a sente and a gote piece.
constexpr int kHalfWindow = 12;
constexpr i8 kHalfWindowOffsets[kHalfWindow] = {
    -34, -33, -32, -31, -30, -17, -16, -15, -14, 1, 2, 18,
};
constexpr u8 kHalfWindowSente[kHalfWindow] = {2, 1, 0, 1, 2, 4, 3, 4, 5, 7, 8, 11};
constexpr u8 kHalfWindowGote[kHalfWindow] = {14, 13, 12, 13, 14, 10, 9, 10, 11, 7, 8, 5};

i32 HalfPairTerm(const CShogiPosition& position, const CShogiEvalParams& params, int side, int kind,
                 Square sq) {
    const auto& pair = params.pair[kind];
    const u8* window = side == kSente ? kHalfWindowSente : kHalfWindowGote;
    i32 v = 0;
    for (int i = 0; i < kHalfWindow; ++i) {
        v += pair[SeenBy(side, position.board[BoardIndex(sq) + kHalfWindowOffsets[i]])][window[i]];
    }
    return v;
}

// The group (front, side, back) of the king's neighbour in direction d,
// as sente sees it; gote's front is sente's back.
constexpr NeighbourGroup kSenteGroup[kDirections] = {
    kBackGroup,  kBackGroup,  kBackGroup,  kSideGroup,
    kFrontGroup, kFrontGroup, kFrontGroup, kSideGroup,
};

i32 NeighbourhoodTerm(const CShogiPosition& position, const CShogiEvalParams& params, int side,
                      Square king) {
    const auto& w = params.kingNeighbourhood;
    i32 v = 0;
    for (int d = 0; d < kDirections; ++d) {
        const int g = kSenteGroup[side == kSente ? d : OppositeDirection(d)];
        const int idx = BoardIndex(king) + kDirectionOffset[d];
        const int enemy = PopCount(position.attacks[side ^ 1][idx]);
        const int own = PopCount(position.attacks[side][idx]);
        const int code = position.board[idx];
        if (enemy == 0 && code == kEmpty) v += w[kEmptySafe][g];
        v += enemy * w[kPerAttacker][g];
        v += (own - 1) * w[kPerDefender][g];
        if (IsPieceCode(code) && PieceSide(code) == side && position.pins[side][idx]) {
            v += w[kPinnedHere][g];
        }
    }
    return v;
}

// Row of side's unpromoted pawn on a column that stands nearest to row 8,
// or -1.
int LowestPawnRow(const CShogiPosition& position, int side, int column) {
    const u8 pawn = MakePiece(side, kPawn);
    for (int row = 8; row >= 0; --row) {
        if (position.At(MakeSquare(row, column)) == pawn) return row;
    }
    return -1;
}

// The opponent's rooks and dragons that have left their camp, on side's
// account: worse when their file has no pawn of their owner in front.
i32 EnemyRookTerm(const CShogiPosition& position, const CShogiEvalParams& params, int side) {
    const int owner = side ^ 1;
    i32 v = 0;
    for (int i = 6; i < kSliderRecords; ++i) {
        const ShogiSliderRecord& r = position.sliders[i];
        if (r.square == kNoSquare || r.side != owner) continue;
        const int row = SquareRow(Square{r.square});
        if (side == kSente ? row >= 6 : row < 3) continue;
        const int pawnRow = LowestPawnRow(position, owner, SquareColumn(Square{r.square}));
        if (pawnRow < 0) {
            v += params.scalar[kEnemyRookWithoutPawn];
        } else if (owner == kGote ? pawnRow < row : pawnRow > row) {
            v += params.scalar[kEnemyPawnBehindRook];
        }
        v += params.scalar[kEnemyRook];
    }
    return v;
}

i32 Reach(const i32 (&table)[9], int rank) {
    return table[rank < 0 ? 0 : rank > 8 ? 8 : rank];
}

// How far each slider reaches forward, sideways and back from its rank,
// for its owner. The ray lengths are those of the slider records, in the
// order of the piece's slide list: forward first, backward last.
i32 SliderReachTerm(const CShogiPosition& position, const CShogiEvalParams& params, int side) {
    const auto& reach = params.sliderReach;
    i32 v = 0;
    for (int i = 0; i < kSliderRecords; ++i) {
        const ShogiSliderRecord& r = position.sliders[i];
        if (r.square == kNoSquare) continue;
        const int rank = RelativeRank(r.side, Square{r.square});
        const u8* rays = r.rays;
        i32 term;
        if (i >= 6) {
            term = Reach(reach[kRookForward], rank + rays[0]) +
                   Reach(reach[kRookSideways], rays[1] + rays[2]) +
                   Reach(reach[kRookBackward], rank - rays[3]);
        } else if (i >= 4) {
            term = Reach(reach[kBishopForward], rank + rays[0]) +
                   Reach(reach[kBishopForward], rank + rays[1]) +
                   Reach(reach[kBishopBackward], rank - rays[2]) +
                   Reach(reach[kBishopBackward], rank - rays[3]);
        } else {
            term = Reach(reach[kLanceForward], rank + rays[0]);
        }
        v += r.side == side ? term : -term;
    }
    return v;
}

}  // namespace

void BuildKingRelativeTables(ShogiKingRelativeTables& kr, const CShogiPosition& position,
                             const CShogiEvalParams& params, const i32 threat[2],
                             const i32 castleClass[2]) {
    std::memset(&kr, 0, sizeof kr);
    const bool middleGame = IsMiddleGame(threat);
    for (int side = 0; side < 2; ++side) {
        if (middleGame) {
            BuildMiddleGameTable(kr.value[side], params, side, position.KingSquare(side),
                                 position.KingSquare(side ^ 1));
        } else {
            BuildOpeningTable(kr.value[side], params, side, castleClass[side]);
        }
    }
}

i32 EvaluatePieceOnSquare(const CShogiPosition& position, const CShogiEvalParams& params,
                          const ShogiKingRelativeTables& kr, int side, const i32 threat[2],
                          Square square) {
    const int code = position.At(square);
    if (!IsPieceCode(code)) return 0;
    const int kind = PieceKind(code);
    i32 v = kr.value[side][kind][square];
    if (IsMiddleGame(threat)) v += PairTerm(position, params, side, kind, square);
    return v;
}

i32 HandPieceValue(const CShogiEvalParams& params, int index, int type) {
    if (type < 0 || type >= kHandTypes) return 0;
    const int last = kMaxHandCount[type] - 1;
    const int slot = index < 0 ? 0 : index > last ? last : index;
    return params.pieceValue[type] + params.handBonus[kHandStart[type] + slot];
}

i32 DevelopmentPenalty(const CShogiEvalParams& params, int side, int kind, Square from, Square to) {
    const u8* stages = DevelopmentStages(kind);
    if (!stages || !IsBoardSquare(from) || !IsBoardSquare(to)) return 0;
    auto stage = [&](Square sq) {
        const int i = InternalToExternal(sq);
        return stages[side == kSente ? i : kSquareCount - 1 - i];
    };
    const int f = stage(from), g = stage(to);
    if (f >= kNoStage || g >= kNoStage || f + 1 - g <= 0) return 0;
    return (f + 1 - g) * params.scalar[kind == kRook ? kRookDevelopmentStep : kDevelopmentStep];
}

i32 Evaluate(const CShogiPosition& position, const CShogiEvalParams& params,
             const ShogiKingRelativeTables& kr, int side, const i32 threat[2]) {
    const bool middleGame = IsMiddleGame(threat);
    i32 total = 0;
    for (int i = 0; i < kSquareCount; ++i) {
        const Square sq = NthSquare(i);
        const int code = position.At(sq);
        if (!IsPieceCode(code)) continue;
        const int owner = PieceSide(code), kind = PieceKind(code);
        i32 v = kr.value[owner][kind][sq];
        if (middleGame) v += HalfPairTerm(position, params, owner, kind, sq);
        total += owner == kSente ? v : -v;
    }
    for (int owner = 0; owner < 2; ++owner) {
        i32 hand = 0;
        for (int t = 0; t < kHandTypes; ++t) {
            const int count = position.HandOf(owner, t);
            for (int k = 0; k < count; ++k) hand += HandPieceValue(params, k, t);
        }
        total += owner == kSente ? hand : -hand;
    }
    return side == kSente ? total : -total;
}

i32 EvaluateMoveDelta(CShogiPosition& position, const CShogiEvalParams& params,
                      const ShogiKingRelativeTables& kr, int side, const i32 threat[2],
                      const ShogiInternalMove& move, ShogiUndoInfo& undo) {
    if (move.from >= kFromFirstSpecial) {
        undo.from = move.from;
        return 0;
    }
    i32 before;
    if (move.from >= kFromDrop) {
        const int type = move.from - kFromDrop;
        before = HandPieceValue(params, position.HandOf(side, type) - 1, type);
    } else {
        before = EvaluatePieceOnSquare(position, params, kr, side, threat, move.From());
        const int target = position.At(move.To());
        if (target == kEmpty) {
            if (!IsMiddleGame(threat)) {
                before += DevelopmentPenalty(params, side, PieceKind(position.At(move.From())),
                                             move.From(), move.To());
            }
        } else if (IsPieceCode(target)) {
            const int type = target & kTypeMask;
            before -=
                EvaluatePieceOnSquare(position, params, kr, PieceSide(target), threat, move.To()) +
                HandPieceValue(params, position.HandOf(side, type), type);
        }
    }
    position.DoMove(side, move, undo);
    return EvaluatePieceOnSquare(position, params, kr, side, threat, move.To()) - before;
}

i32 EvaluateKingSafety(const CShogiPosition& position, const CShogiEvalParams& params, int side,
                       const i32 threat[2]) {
    i32 total = 0;
    for (int s = 0; s < 2; ++s) {
        i32 term = 0;
        if (threat[s] >= kMiddleGameProgress) {
            const Square king = position.KingSquare(s);
            // Without a king there is nothing to shelter and nothing to fear.
            if (!IsBoardSquare(king)) continue;
            term += NeighbourhoodTerm(position, params, s, king);
        }
        term += EnemyRookTerm(position, params, s);
        total += s == side ? term : -term;
    }
    return total + SliderReachTerm(position, params, side);
}
