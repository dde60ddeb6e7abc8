// Opening patterns of the recognised formations.
//
// Each formation lists, per kind, the squares of sente's own half where the
// kind belongs in that formation and the squares it should keep away from.
// A formation's pattern is the base pattern of the kind plus:
//   - for a home square of weight w: +w on the square and +w/2 (truncated)
//     on each of its eight neighbours, so that a piece one step away is
//     drawn toward it; where several homes reach a square the largest lift
//     counts, so that neighbouring homes do not pile up;
//   - for a square to avoid, its (negative) weight on that square only;
// clamped to -50..35. The king of the yagura class keeps its hand-tuned
// table. The ranging-rook class and the ranging rook with a Mino castle
// share one pattern set: a ranging rook builds the same castle whether or
// not its formation has been recognised yet.
#include <cstring>

#include "castle.h"
#include "eval_params.h"

namespace {

struct Home {
    u8 file, rank;  // sente's view; file 1..9, rank 5..9
    i8 weight;      // > 0 a home square, < 0 a square to avoid
};

constexpr int kMaxHomes = 14;

struct FormationKind {
    u8 castleClass;
    u8 kind;
    Home homes[kMaxHomes];  // ends at the first weight 0
};

constexpr FormationKind kFormations[] = {
    // Ranging rook, Mino castle on the right: king 2八, silver 3八, golds
    // 4九 and 5八, the rook on files 5 to 8, the bishop on 7七.
    {kCastleRanging, kPawn, {{7, 6, 3}, {6, 6, 2}, {1, 6, 2}, {4, 6, 2},
                             {2, 6, -4}, {2, 5, -6}, {3, 5, -3}}},
    {kCastleRanging, kLance, {{1, 9, 3}, {1, 8, -3}}},
    {kCastleRanging, kKnight, {{2, 9, 2}, {3, 7, 2}, {7, 7, 1}}},
    {kCastleRanging, kSilver, {{3, 8, 6}, {2, 7, 3}, {4, 7, 2}, {6, 7, 3}, {5, 7, 2}}},
    {kCastleRanging, kGold, {{4, 9, 5}, {5, 8, 4}, {4, 7, 2}, {3, 9, 1}}},
    {kCastleRanging, kBishop, {{7, 7, 4}, {8, 8, 2}}},
    {kCastleRanging, kRook, {{6, 8, 6}, {7, 8, 5}, {5, 8, 5}, {8, 8, 4},
                             {2, 8, -6}, {3, 8, -6}, {4, 8, -6}}},
    {kCastleRanging, kKing, {{2, 8, 8}, {3, 8, 4}, {3, 9, 3}, {4, 8, 2},
                             {5, 9, -4}, {6, 8, -6}, {7, 8, -6}, {8, 8, -6}}},

    // Ranging rook, anaguma on the right: king 1九, lance 1八, silver 2八,
    // golds 3九 and 3八; the edge pawn stays on 1七.
    {kCastleRangingAnaguma, kPawn, {{7, 6, 3}, {6, 6, 2}, {1, 7, 2},
                                    {1, 6, -4}, {2, 6, -4}, {2, 5, -5}}},
    {kCastleRangingAnaguma, kLance, {{1, 8, 8}, {1, 9, -4}}},
    {kCastleRangingAnaguma, kKnight, {{2, 9, 3}, {3, 7, -5}}},
    {kCastleRangingAnaguma, kSilver, {{2, 8, 8}, {6, 7, 2}, {5, 7, 2}}},
    {kCastleRangingAnaguma, kGold, {{3, 9, 7}, {3, 8, 4}, {4, 8, 2}, {4, 9, 2}}},
    {kCastleRangingAnaguma, kBishop, {{7, 7, 4}, {8, 8, 2}}},
    {kCastleRangingAnaguma, kRook, {{6, 8, 6}, {7, 8, 5}, {5, 8, 5}, {8, 8, 4},
                                    {2, 8, -6}, {3, 8, -6}, {4, 8, -6}}},
    {kCastleRangingAnaguma, kKing, {{1, 9, 12}, {2, 8, 4}, {3, 8, 2},
                                    {5, 9, -4}, {6, 8, -6}, {7, 8, -6}, {8, 8, -6}}},

    // Both rooks ranging: king 3八 between silvers 3九 and 2八, golds 4八,
    // 4七 and 5八; the rook on 7八 or 8八, never back on the right.
    {kCastleDoubleRanging, kPawn, {{7, 6, 2}, {6, 6, 1}, {1, 6, 1}, {2, 6, -2}}},
    {kCastleDoubleRanging, kLance, {{1, 9, 2}}},
    {kCastleDoubleRanging, kSilver, {{2, 8, 5}, {3, 9, 3}, {6, 7, 2}}},
    {kCastleDoubleRanging, kGold, {{4, 8, 5}, {5, 8, 3}, {4, 7, 3}}},
    {kCastleDoubleRanging, kBishop, {{7, 7, 3}, {8, 8, 2}}},
    {kCastleDoubleRanging, kRook, {{7, 8, 6}, {8, 8, 6}, {6, 8, 4}, {5, 8, 3},
                                   {2, 8, -6}, {3, 8, -6}, {4, 8, -6}}},
    {kCastleDoubleRanging, kKing, {{3, 8, 8}, {2, 8, 4}, {2, 9, 2},
                                   {5, 9, -4}, {6, 8, -6}, {7, 8, -6}, {8, 8, -6}}},

    // Static rook, anaguma on the left: king 9九, silver 8八, golds 7九 and
    // 7八; the edge pawn stays on 9七 and the knight at home, the bishop
    // leaves 8八 for the king.
    {kCastleStaticAnaguma, kPawn, {{9, 7, 4}, {7, 6, 2}, {6, 6, 1},
                                   {9, 6, -5}, {8, 6, -3}}},
    {kCastleStaticAnaguma, kKnight, {{8, 9, 3}, {7, 7, -5}}},
    {kCastleStaticAnaguma, kSilver, {{8, 8, 8}, {7, 9, 2}, {6, 7, 2}}},
    {kCastleStaticAnaguma, kGold, {{7, 9, 7}, {7, 8, 5}, {6, 8, 2}}},
    {kCastleStaticAnaguma, kBishop, {{7, 7, 3}, {6, 6, 3}, {8, 8, -4}}},
    {kCastleStaticAnaguma, kKing, {{9, 9, 12}, {8, 8, 4}, {7, 8, 2}, {5, 9, -3}}},

    // Yagura: silver 7七, golds 7八 and 6七, bishop 7九, pawns on 7六, 6六
    // and 5六; the right silver goes out by 3七 or 4六.
    {kCastleYagura, kPawn, {{7, 6, 3}, {6, 6, 3}, {5, 6, 2}, {2, 5, 2}, {1, 6, 1}, {9, 6, 1},
                            {7, 5, -3}, {6, 5, -3}, {8, 6, -3}}},
    {kCastleYagura, kSilver, {{7, 7, 7}, {6, 8, 3}, {3, 7, 3}, {4, 6, 2}}},
    {kCastleYagura, kGold, {{7, 8, 6}, {6, 7, 6}, {5, 8, 2}, {4, 8, -4}, {3, 8, -4}}},
    {kCastleYagura, kBishop, {{7, 9, 5}, {6, 8, 3}, {4, 6, 3}, {8, 8, -2}}},

    // Static rook against a ranging rook, left Mino or boat castle: king 8八
    // (7八 in the boat), silver 7八 then 8七, golds 6九, 5八 or 6七, bishop
    // 7七; no anaguma, so the lance stays home.
    {kCastleLeftMino, kLance, {{9, 9, 2}, {9, 8, -2}}},
    {kCastleLeftMino, kSilver, {{7, 8, 6}, {8, 7, 4}, {4, 6, 2}, {5, 7, 2}}},
    {kCastleLeftMino, kGold, {{6, 9, 5}, {7, 8, 3}, {6, 7, 3}, {5, 8, 3}}},
    {kCastleLeftMino, kBishop, {{7, 7, 4}, {6, 6, 2}}},
    {kCastleLeftMino, kKing, {{8, 8, 7}, {7, 8, 5}, {8, 7, 3}, {5, 9, -3}, {9, 9, -2},
                              {4, 8, -4}, {3, 8, -4}, {2, 8, -4}}},

    // Static rook on both sides without a yagura: the king in the centre
    // on 5八 with golds on 4八 and 3八, or on 6九; the rook pawn pushed.
    {kCastleStaticOther, kPawn, {{2, 5, 3}, {4, 6, 1}, {1, 6, 1}, {9, 6, 1}, {7, 5, -2}}},
    {kCastleStaticOther, kSilver, {{5, 6, 4}, {4, 7, 3}, {7, 7, 3}}},
    {kCastleStaticOther, kGold, {{4, 8, 4}, {3, 8, 3}, {7, 8, 3}, {5, 8, 2}, {6, 7, -3}}},
    {kCastleStaticOther, kKing, {{5, 8, 6}, {6, 8, 3}, {6, 9, 2},
                                 {8, 8, -4}, {7, 9, -3}, {9, 9, -4}}},

    // Static rook against a ranging rook, castle not yet chosen: the boat
    // king on 7八, the right silver out to 4六 for an early attack.
    {kCastleStaticVsRanging, kSilver, {{4, 6, 4}, {5, 7, 3}, {7, 8, 2}}},
    {kCastleStaticVsRanging, kGold, {{5, 8, 4}, {6, 9, 3}, {7, 8, 2}}},
    {kCastleStaticVsRanging, kBishop, {{7, 7, 3}, {6, 6, 1}}},
    {kCastleStaticVsRanging, kKing, {{7, 8, 6}, {8, 8, 4}, {6, 8, 3}, {9, 9, 2},
                                     {5, 9, -3}, {4, 8, -3}}},
};

constexpr bool HomesInOwnHalf() {
    for (const FormationKind& f : kFormations) {
        if (f.castleClass < kCastleRanging || f.castleClass >= kCastleClasses ||
            f.kind >= kPatternKinds) {
            return false;
        }
        for (const Home& h : f.homes) {
            if (h.weight != 0 && (h.file < 1 || h.file > 9 || h.rank < 5 || h.rank > 9))
                return false;
        }
    }
    return true;
}
static_assert(HomesInOwnHalf(), "formation squares lie in the own half");

// The yagura king: 8八 behind the silver, never up on the seventh rank.
constexpr i8 kYaguraKing[kPatternRanks][9] = {
    // picture order: file 9 first
    {-9, -9, -9, -9, -9, -9, -9, -9, -9},
    {-9, -9, -9, -9, -9, -9, -9, -9, -9},
    {-7, -7, -15, -15, -15, -15, -15, -15, -15},
    {-7, 3, -4, -6, -7, -7, -7, -7, -6},
    {-7, -7, -3, -4, -6, -7, -7, -7, -7},
};

constexpr int kLowestOverride = -50;
constexpr int kHighestOverride = 35;

using Pattern = i32[kPatternRanks][kPatternColumns];

int Clamp(int v) {
    return v < kLowestOverride ? kLowestOverride : v > kHighestOverride ? kHighestOverride : v;
}

void BuildPattern(const Pattern& base, const Home* homes, Pattern& out) {
    int lift[kPatternRanks][9] = {};
    int avoid[kPatternRanks][9] = {};
    for (int h = 0; h < kMaxHomes && homes[h].weight != 0; ++h) {
        const int row = homes[h].rank - 5, column = homes[h].file - 1, w = homes[h].weight;
        if (w < 0) {
            avoid[row][column] += w;
            continue;
        }
        for (int r = row - 1; r <= row + 1; ++r) {
            for (int c = column - 1; c <= column + 1; ++c) {
                if (r < 0 || r >= kPatternRanks || c < 0 || c >= 9) continue;
                int v = (r == row && c == column) ? w : w / 2;
                if (v > lift[r][c]) lift[r][c] = v;
            }
        }
    }
    std::memset(out, 0, sizeof out);
    for (int r = 0; r < kPatternRanks; ++r) {
        for (int c = 0; c < 9; ++c) out[r][c] = Clamp(base[r][c] + lift[r][c] + avoid[r][c]);
    }
}

}  // namespace

void ApplyCastleOverrides(CShogiEvalParams& params) {
    // Every class starts from the same base patterns, so class 1 serves as
    // the base while the others are overwritten.
    const auto& base = params.castle[kCastleStatic];
    for (const FormationKind& f : kFormations) {
        BuildPattern(base[f.kind], f.homes, params.castle[f.castleClass][f.kind]);
    }
    Pattern& king = params.castle[kCastleYagura][kKing];
    std::memset(king, 0, sizeof king);
    for (int r = 0; r < kPatternRanks; ++r) {
        for (int j = 0; j < 9; ++j) king[r][8 - j] = kYaguraKing[r][j];
    }
    std::memcpy(params.castle[kCastleRangingMino], params.castle[kCastleRanging],
                sizeof params.castle[kCastleRanging]);
}
