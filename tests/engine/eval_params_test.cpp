// The evaluation's parameter block: sizes, sample entries of every table,
// the rounding of the king tables and the formation patterns.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "castle.h"
#include "eval_params.h"

namespace {

const CShogiEvalParams& Base() {
    static CShogiEvalParams params = [] {
        CShogiEvalParams p;
        p.Init(false);
        return p;
    }();
    return params;
}

const CShogiEvalParams& Extended() {
    static CShogiEvalParams params = [] {
        CShogiEvalParams p;
        p.Init(true);
        return p;
    }();
    return params;
}

// Row offset dr (-8..8) of a king table.
constexpr int Dr(int dr) { return dr + 8; }

TEST(EvalParams, BlockLayoutFollowsTheTableOrder) {
    const CShogiEvalParams& p = Base();
    const i32* base = p.pieceValue;
    EXPECT_EQ(p.handBonus - base, 15);
    EXPECT_EQ(&p.sliderReach[0][0] - base, 15 + 38);
    EXPECT_EQ(p.scalar - base, 15 + 38 + 54);
    EXPECT_EQ(&p.pair[0][0][0] - base, 15 + 38 + 54 + 6);
    EXPECT_EQ(&p.ownKing[0][0][0] - &p.pair[0][0][0], 15 * 31 * 15);
    EXPECT_EQ(&p.castle[0][0][0][0] - &p.ownKing[0][0][0], 2 * 15 * 17 * 9);
    EXPECT_EQ(&p.corner[0][0][0] - &p.castle[0][0][0][0], 11 * 8 * 5 * 16);
    EXPECT_EQ(p.kingSquare - &p.corner[0][0][0], 2 * 15 * 6);
    EXPECT_EQ(&p.kingNeighbourhood[0][0] - p.kingSquare, 81);
    EXPECT_EQ(sizeof p / sizeof(i32), size_t(&p.kingNeighbourhood[3][2] - base + 1));
}

TEST(EvalParams, ScalarTables) {
    const CShogiEvalParams& p = Base();
    const i32 values[15] = {100, 350, 400, 550, 600, 1000, 1200, 50000,
                            450, 500, 550, 600, 0, 1300, 1600};
    EXPECT_EQ(0, std::memcmp(p.pieceValue, values, sizeof values));

    // 18 pawn slots of 20, four slots of 50 per minor piece, two of 250 for
    // bishop and rook.
    int sum = 0;
    for (i32 b : p.handBonus) sum += b;
    EXPECT_EQ(sum, 18 * 20 + 16 * 50 + 4 * 250);
    EXPECT_EQ(p.handBonus[kHandStart[kLance]], 50);
    EXPECT_EQ(p.handBonus[kHandStart[kGold] + 3], 50);
    EXPECT_EQ(p.handBonus[kHandStart[kBishop]], 250);
    EXPECT_EQ(p.handBonus[kHandStart[kRook] + 1], 250);
    EXPECT_EQ(kHandStart[kRook] + kMaxHandCount[kRook], kHandSlots);

    EXPECT_EQ(p.sliderReach[kRookBackward][0], -10);
    EXPECT_EQ(p.sliderReach[kRookBackward][8], 70);
    EXPECT_EQ(p.sliderReach[kRookForward][4], 1);
    EXPECT_EQ(p.sliderReach[kRookForward][8], 20);
    for (int t : {kBishopBackward, kBishopForward, kRookSideways, kLanceForward}) {
        for (int r = 0; r < 9; ++r) EXPECT_EQ(p.sliderReach[t][r], 0) << t << " " << r;
    }
    const i32 scalars[6] = {-40, -30, -30, 30, 5, 3};
    EXPECT_EQ(0, std::memcmp(p.scalar, scalars, sizeof scalars));

    EXPECT_EQ(p.kingSquare[0], 1500);
    EXPECT_EQ(p.kingSquare[4], 1700);
    EXPECT_EQ(p.kingSquare[9 * 4 + 8], 20);  // the table is not mirror-symmetric on rank 五
    EXPECT_EQ(p.kingSquare[9 * 4 + 0], 0);
    EXPECT_EQ(p.kingSquare[80], -100);
    EXPECT_EQ(p.kingSquare[79], -70);

    const i32 neighbourhood[4][3] = {
        {110, 60, 30}, {-130, -90, -60}, {80, 50, 40}, {-70, -60, -50}};
    EXPECT_EQ(0, std::memcmp(p.kingNeighbourhood, neighbourhood, sizeof neighbourhood));
}

// The pair table is symmetric: a pair seen from either piece has the same
// value, which the incremental evaluation relies on.
TEST(EvalParams, PairTableHoldsTheSilverGoldPairsBothWays) {
    const CShogiEvalParams& p = Base();
    EXPECT_EQ(p.pair[kSilver][kSilver][10], 70);
    EXPECT_EQ(p.pair[kSilver][kGold][9], 70);
    EXPECT_EQ(p.pair[kGold][kSilver][3], 70);   // mirrored from (silver, gold, 9)
    EXPECT_EQ(p.pair[kGold][kSilver][10], 70);  // mirrored from (silver, gold, 4)
    EXPECT_EQ(p.pair[kGold][kGold][7], 70);
    int nonzero = 0;
    for (int a = 0; a < kEvalKinds; ++a) {
        for (int q = 0; q < kPairCodes; ++q) {
            for (int d = 0; d < kPairWindow; ++d) {
                if (!p.pair[a][q][d]) continue;
                ++nonzero;
                ASSERT_LT(q, kPatternKinds);
                const int mirrored = d + 12 - 6 * (d / 3);
                EXPECT_EQ(p.pair[q][a][mirrored], p.pair[a][q][d]) << a << " " << q << " " << d;
            }
        }
    }
    EXPECT_EQ(nonzero, 14 + 5);
}

TEST(EvalParams, KingTablesArePercentagesRoundedTowardZero) {
    const CShogiEvalParams& p = Base();
    struct Case {
        const i32 (*table)[kKingRows][kKingFiles];
        int kind, dr, fd;
        i32 expected;
    } cases[] = {
        {p.ownKing, kPawn, 0, 0, 10},          // +10 % of 100
        {p.ownKing, kPawn, -8, 0, -84},        // (-8500 + 49) / 100 truncates to -84
        {p.ownKing, kGold, 0, 2, 120},         // gold's own table: +20 %
        {p.ownKing, kGold, 1, 3, -29},         // -5 % of 600 = (-3000 + 49) / 100
        {p.ownKing, kSilver, 1, 3, -27},       // (-2750 + 49) / 100
        {p.ownKing, kRook, 0, 0, 0},
        {p.ownKing, kHorse, 0, 0, 0},
        {p.ownKing, kProPawn, -2, 1, 45},      // 10 % of 450
        {p.enemyKing, kPawn, 1, 0, 45},
        {p.enemyKing, kLance, 8, 0, -69},      // lance table: (-7000 + 49) / 100
        {p.enemyKing, kLance, 2, 0, 140},
        {p.enemyKing, kGold, 0, 0, 210},       // gold uses the default opponent table
        {p.enemyKing, kRook, 0, 2, 60},        // rook: 5 % beside the king, two files off
        {p.enemyKing, kRook, 0, 1, 0},
        {p.enemyKing, kDragon, 0, 8, 80},
        {p.enemyKing, kBishop, 1, 0, 0},
        {p.enemyKing, kKing, 1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[c.kind][Dr(c.dr)][c.fd], c.expected)
            << "kind " << c.kind << " dr " << c.dr << " fd " << c.fd;
    }
}

TEST(EvalParams, BasePatternsAreTurnedIntoFileOrderForEveryClass) {
    const CShogiEvalParams& p = Base();
    // Knight, rank 七: -20 on files 1 and 9; king rank 八: -4 on file 8.
    EXPECT_EQ(p.castle[0][kKnight][2][0], -20);
    EXPECT_EQ(p.castle[0][kKnight][2][8], -20);
    EXPECT_EQ(p.castle[0][kKing][3][7], -4);
    EXPECT_EQ(p.castle[0][kKing][3][0], -6);
    // Pawn, rank 七: picture "-1 1 -5 0 0 0 0 -4 -1" from file 9.
    EXPECT_EQ(p.castle[0][kPawn][2][8], -1);
    EXPECT_EQ(p.castle[0][kPawn][2][7], 1);
    EXPECT_EQ(p.castle[0][kPawn][2][6], -5);
    EXPECT_EQ(p.castle[0][kPawn][2][1], -4);
    // Silver rank 五: "-3 -3 -3 -3 -1 -1 0 0 -2".
    EXPECT_EQ(p.castle[0][kSilver][0][0], -2);
    EXPECT_EQ(p.castle[0][kSilver][0][1], 0);
    for (int cls = 1; cls < kCastleClasses; ++cls) {
        EXPECT_EQ(0, std::memcmp(p.castle[cls], p.castle[0], sizeof p.castle[0])) << cls;
    }
    for (int column = 9; column < kPatternColumns; ++column)
        EXPECT_EQ(p.castle[0][kKing][4][column], 0);
}

TEST(EvalParams, CornerTablesAndBands) {
    const CShogiEvalParams& p = Base();
    EXPECT_EQ(p.corner[kOwnCorner][kGold][2], 180);
    EXPECT_EQ(p.corner[kOwnCorner][kKing][0], -100);
    EXPECT_EQ(p.corner[kOwnCorner][kDragon][4], 50);
    EXPECT_EQ(p.corner[kEnemyCorner][kProPawn][5], 100);
    EXPECT_EQ(p.corner[kEnemyCorner][kProSilver][0], 150);
    EXPECT_EQ(p.corner[kEnemyCorner][kHorse][0], 0);

    int bandSize[kCornerBands] = {};
    for (int dr = 0; dr < 9; ++dr) {
        for (int dc = 0; dc < 9; ++dc) {
            int band = CornerBand(dr, dc);
            if (band >= 0) ++bandSize[band];
        }
    }
    const int expected[kCornerBands] = {3, 1, 1, 3, 7, 9};
    EXPECT_EQ(0, std::memcmp(bandSize, expected, sizeof expected));
    EXPECT_EQ(CornerBand(0, 2), 1);   // along the back rank
    EXPECT_EQ(CornerBand(1, 2), 2);
    EXPECT_EQ(CornerBand(2, 0), 3);
    EXPECT_EQ(CornerBand(-2, -1), 3);  // another corner, mirrored
    EXPECT_EQ(CornerBand(0, 0), -1);
    EXPECT_EQ(CornerBand(5, 0), -1);
}

TEST(EvalParams, DevelopmentStages) {
    // Silver rank 九: "2 2 0 2 1 2 0 2 2" from file 9; rook rank 八: file 2 is 0.
    EXPECT_EQ(DevelopmentStages(kSilver)[9 * 8 + 6], 0);  // 7九
    EXPECT_EQ(DevelopmentStages(kSilver)[9 * 8 + 4], 1);  // 5九
    EXPECT_EQ(DevelopmentStages(kSilver)[0], 8);
    EXPECT_EQ(DevelopmentStages(kRook)[9 * 7 + 1], 0);
    EXPECT_EQ(DevelopmentStages(kRook)[9 * 5 + 1], kNoStage);
    EXPECT_EQ(DevelopmentStages(kBishop)[9 * 7 + 7], 0);  // 8八
    EXPECT_EQ(DevelopmentStages(kKing)[9 * 8 + 4], 0);
    EXPECT_EQ(DevelopmentStages(kGold)[9 * 8 + 3], 0);    // 4九
    EXPECT_EQ(DevelopmentStages(kPawn), nullptr);
    EXPECT_EQ(DevelopmentStages(kProSilver), nullptr);
}

// The extended block replaces exactly the 55 formation patterns and keeps
// them within the range the evaluation was tuned for.
TEST(EvalParams, ExtendedBlockReplacesTheFormationPatterns) {
    const CShogiEvalParams& base = Base();
    const CShogiEvalParams& ext = Extended();
    const char* const expected[kCastleClasses] = {
        "", "", "PLNSGBRK", "PSGBK", "PSGK", "SGBK", "LSGBK", "PNSGBK", "PLNSGBRK", "PLNSGBRK",
        "PLSGBRK",
    };
    int replaced = 0;
    for (int cls = 0; cls < kCastleClasses; ++cls) {
        std::string kinds;
        for (int kind = 0; kind < kPatternKinds; ++kind) {
            if (std::memcmp(ext.castle[cls][kind], base.castle[cls][kind],
                            sizeof base.castle[cls][kind])) {
                kinds += "PLNSGBRK"[kind];
                ++replaced;
            }
            for (int r = 0; r < kPatternRanks; ++r) {
                for (int c = 0; c < kPatternColumns; ++c) {
                    const i32 v = ext.castle[cls][kind][r][c];
                    EXPECT_GE(v, -50);
                    EXPECT_LE(v, 35);
                    if (c >= 9) {
                        EXPECT_EQ(v, 0);
                    }
                }
            }
        }
        EXPECT_EQ(kinds, expected[cls]) << "class " << cls;
    }
    EXPECT_EQ(replaced, kCastleOverrideCount);
    EXPECT_EQ(0, std::memcmp(ext.castle[kCastleRanging], ext.castle[kCastleRangingMino],
                             sizeof ext.castle[kCastleRanging]));

    // The yagura king keeps its hand-tuned table: 8八 is its best square.
    EXPECT_EQ(ext.castle[kCastleYagura][kKing][3][7], 3);
    EXPECT_EQ(ext.castle[kCastleYagura][kKing][2][6], -15);
    EXPECT_EQ(ext.castle[kCastleYagura][kKing][4][6], -3);
    // Formations draw their pieces home: the Mino king to 2八, the
    // anaguma king to 9九.
    EXPECT_GT(ext.castle[kCastleRangingMino][kKing][3][1], base.castle[0][kKing][3][1]);
    EXPECT_GT(ext.castle[kCastleStaticAnaguma][kKing][4][8],
              ext.castle[kCastleStaticAnaguma][kKing][4][4]);

    // Everything outside the castle patterns is the same.
    EXPECT_EQ(0, std::memcmp(&ext, &base, offsetof(CShogiEvalParams, castle)));
    EXPECT_EQ(0, std::memcmp(ext.corner, base.corner,
                             sizeof base - offsetof(CShogiEvalParams, corner)));
}

}  // namespace
