// The built-in weights of the evaluation and the construction of the
// parameter block from them.
#include "eval_params.h"

#include <cstring>

namespace {

constexpr i32 kPieceValues[kEvalKinds] = {
    100, 350, 400, 550, 600, 1000, 1200, 50000,  // pawn .. king
    450, 500, 550, 600,                          // promoted pawn .. promoted silver
    0,                                           // code 12 never stands on a square
    1300, 1600,                                  // horse, dragon
};

// One bonus per piece held, the same for every slot of a type.
constexpr i32 kHandSlotBonus[kHandTypes] = {20, 50, 50, 50, 50, 250, 250};

constexpr i32 kRookBackwardReach[9] = {-10, -10, 0, 5, 10, 20, 30, 50, 70};
constexpr i32 kRookForwardReach[9] = {0, 0, 0, 0, 1, 3, 5, 10, 20};

constexpr i32 kScalars[kEvalScalars] = {-40, -30, -30, 30, 5, 3};

// Pairs of own silvers and golds, by window position d = (row offset + 2)
// * 3 + file distance with the row offset negative toward the opponent:
// 3 straight ahead, 4 diagonally ahead, 7 beside, 9 straight behind, 10
// diagonally behind.
struct PairEntry {
    u8 kind, neighbour, window;
    i32 value;
};
constexpr PairEntry kPairEntries[] = {
    {kSilver, kSilver, 9, 30}, {kSilver, kSilver, 10, 70},
    {kSilver, kSilver, 4, 70}, {kSilver, kSilver, 3, 30},
    {kSilver, kGold, 9, 70},   {kSilver, kGold, 10, 30},   {kSilver, kGold, 7, 30},
    {kSilver, kGold, 4, 70},   {kSilver, kGold, 3, 30},
    {kGold, kGold, 9, 70},     {kGold, kGold, 10, 30},     {kGold, kGold, 7, 70},
    {kGold, kGold, 4, 30},     {kGold, kGold, 3, 70},
};

// Percent of a piece's value gained or lost by row offset (-8..+8, negative
// toward the opponent) and file distance from a king.
struct PercentTable {
    i8 percent[kKingRows][kKingFiles];
};

constexpr PercentTable kOwnKingDefault = {{
    {-85, -85, -86, -86, -87, -87, -88, -88, -88},  // -8
    {-80, -82, -83, -84, -85, -85, -86, -86, -87},  // -7
    {-60, -65, -70, -75, -80, -82, -84, -85, -86},  // -6
    {-30, -45, -55, -60, -75, -80, -82, -84, -85},  // -5
    {-10, -15, -20, -25, -45, -55, -70, -82, -85},  // -4
    {  0,   0,  -5, -10, -15, -40, -60, -80, -85},  // -3
    { 10,  10,  10,  -5, -15, -40, -60, -80, -85},  // -2
    { 10,  10,  10,   0, -15, -40, -60, -80, -85},  // -1
    { 10,  10,  10,  10, -15, -40, -60, -80, -85},  // +0
    { 10,  10,  10,  -5, -15, -40, -60, -80, -85},  // +1
    { -5,  -5,  -5, -10, -15, -40, -60, -80, -85},  // +2
    {-10, -10, -10, -15, -25, -40, -60, -80, -85},  // +3
    {-15, -25, -30, -35, -45, -55, -70, -82, -85},  // +4
    {-40, -55, -65, -70, -75, -80, -82, -84, -85},  // +5
    {-60, -65, -70, -75, -80, -82, -84, -85, -86},  // +6
    {-80, -82, -83, -84, -85, -85, -86, -86, -87},  // +7
    {-85, -85, -86, -86, -87, -87, -88, -88, -88},  // +8
}};

constexpr PercentTable kOwnKingGold = {{
    {-85, -85, -86, -86, -87, -87, -88, -88, -88},  // -8
    {-80, -82, -83, -84, -85, -85, -86, -86, -87},  // -7
    {-60, -65, -70, -75, -80, -82, -84, -85, -86},  // -6
    {-30, -45, -55, -60, -75, -80, -82, -84, -85},  // -5
    {-10, -15, -20, -25, -45, -55, -70, -82, -85},  // -4
    {  0,   0,  -5, -10, -15, -40, -60, -80, -85},  // -3
    { 10,  10,  10,  -5, -15, -40, -60, -80, -85},  // -2
    { 20,  20,  20,  10, -15, -40, -60, -80, -85},  // -1
    { 20,  20,  20,  20, -15, -40, -60, -80, -85},  // +0
    { 20,  20,  20,  -5, -15, -40, -60, -80, -85},  // +1
    { -5,  -5,  -5, -10, -15, -40, -60, -80, -85},  // +2
    {-10, -10, -10, -15, -25, -40, -60, -80, -85},  // +3
    {-15, -25, -30, -35, -45, -55, -70, -82, -85},  // +4
    {-40, -55, -65, -70, -75, -80, -82, -84, -85},  // +5
    {-60, -65, -70, -75, -80, -82, -84, -85, -86},  // +6
    {-80, -82, -83, -84, -85, -85, -86, -86, -87},  // +7
    {-85, -85, -86, -86, -87, -87, -88, -88, -88},  // +8
}};

constexpr PercentTable kEnemyKingDefault = {{
    {-85, -85, -86, -86, -87, -87, -88, -88, -88},  // -8
    {-80, -82, -83, -84, -85, -85, -86, -86, -87},  // -7
    {-60, -65, -70, -75, -80, -82, -84, -85, -86},  // -6
    {-40, -55, -65, -70, -75, -80, -82, -84, -85},  // -5
    {-15, -25, -30, -35, -45, -55, -70, -82, -85},  // -4
    {-10, -20, -25, -30, -35, -40, -60, -80, -85},  // -3
    {  0,   0,  -5, -10, -15, -40, -60, -80, -85},  // -2
    { 15,  15,   5,  -5, -15, -40, -60, -80, -85},  // -1
    { 35,  35,  25,  15, -15, -40, -60, -80, -85},  // +0
    { 45,  45,  35,  10, -15, -40, -60, -80, -85},  // +1
    { 35,  35,  25, -10, -15, -40, -60, -80, -85},  // +2
    { 10,  10,   0, -15, -25, -40, -60, -80, -85},  // +3
    { -5, -10, -20, -35, -45, -55, -70, -82, -85},  // +4
    {-40, -55, -65, -70, -75, -80, -82, -84, -85},  // +5
    {-60, -65, -70, -75, -80, -82, -84, -85, -86},  // +6
    {-80, -82, -83, -84, -85, -85, -86, -86, -87},  // +7
    {-85, -85, -86, -86, -87, -87, -88, -88, -88},  // +8
}};

constexpr PercentTable kEnemyKingLance = {{
    {-85, -85, -86, -86, -87, -87, -88, -88, -88},  // -8
    {-80, -82, -83, -84, -85, -85, -86, -86, -87},  // -7
    {-60, -65, -70, -75, -80, -82, -84, -85, -86},  // -6
    {-40, -55, -65, -70, -75, -80, -82, -84, -85},  // -5
    {-15, -25, -30, -35, -45, -55, -70, -82, -85},  // -4
    {-10, -20, -25, -30, -35, -40, -60, -80, -85},  // -3
    {  0,   0,  -5, -10, -25, -40, -60, -80, -85},  // -2
    { 15,  15,   5,  -5, -25, -40, -60, -80, -85},  // -1
    { 35,  35,  15,  -5, -25, -40, -60, -80, -85},  // +0
    { 45,  45,  15,   0, -25, -40, -60, -80, -85},  // +1
    { 40,  40,  15,  -5, -30, -40, -60, -80, -85},  // +2
    { 35,  35,  10, -15, -35, -45, -65, -80, -85},  // +3
    { 25,  25,   5, -20, -35, -45, -65, -80, -85},  // +4
    { 15,  15,   0, -20, -40, -55, -75, -80, -85},  // +5
    {  5,   5, -10, -25, -40, -55, -75, -80, -85},  // +6
    { -5,  -5, -20, -30, -45, -55, -75, -80, -85},  // +7
    {-20, -20, -30, -40, -45, -65, -75, -80, -85},  // +8
}};
// Base opening patterns by unpromoted kind: ranks 五 to 九 as sente sees
// them, each rank from file 9 to file 1 as a diagram is printed.
struct PatternTable {
    i8 value[kPatternRanks][9];
};
constexpr PatternTable kBasePatterns[kPatternKinds] = {
    {{  // pawn
        {  0,   0,   0,   0,   0,   0,   0,  -1,   0},  // 五
        { -1,   0,   0,   0,   0,   0,   0,  -2,  -1},  // 六
        { -1,   1,  -5,   0,   0,   0,   0,  -4,  -1},  // 七
        { -1,   0,   0,   0,   0,   0,   0,   0,  -1},  // 八
        { -5,   0,   0,   0,   0,   0,   0,   0,  -5},  // 九
    }},
    {{  // lance
        { -1,   0,   0,   0,   0,   0,   0,   0,  -1},  // 五
        { -1,   0,   0,   0,   0,   0,   0,   0,  -1},  // 六
        { -1,   0,   0,   0,   0,   0,   0,   0,  -1},  // 七
        { -1,   0,   0,   0,   0,   0,   0,   0,  -1},  // 八
        {  0,   1,   1,   1,   1,   1,   1,   1,   0},  // 九
    }},
    {{  // knight
        { -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1},  // 五
        { -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1},  // 六
        {-20,  -1,  -1,  -1,  -1,  -1,  -1,  -1, -20},  // 七
        {  0,   0,   0,   0,   0,   0,   0,   0,   0},  // 八
        {  0,   0,   0,   0,   0,   0,   0,   0,   0},  // 九
    }},
    {{  // silver
        { -3,  -3,  -3,  -3,  -1,  -1,   0,   0,  -2},  // 五
        { -3,  -3,  -3,  -3,  -2,  -1,  -1,  -1,  -3},  // 六
        { -3,  -4,  -3,  -3,  -3,  -2,  -3,  -2,  -3},  // 七
        { -3,  -3,  -4,  -3,  -3,  -4,  -3,  -3,  -3},  // 八
        { -4,  -4,  -4,  -4,  -5,  -4,  -3,  -3,  -3},  // 九
    }},
    {{  // gold
        { -3,  -3,  -3,  -3,  -3,  -3,  -3,  -3,  -3},  // 五
        { -2,  -3,  -2,  -2,  -2,  -2,  -2,  -2,  -2},  // 六
        { -3,  -3,  -1,  -1,  -1,  -2,  -2,  -2,  -3},  // 七
        { -3,  -2,  -1,  -1,  -1,  -2,  -3,  -3,  -3},  // 八
        { -3,  -2,  -2,  -1,  -2,  -3,  -3,  -3,  -3},  // 九
    }},
    {{  // bishop
        { -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1},  // 五
        { -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1},  // 六
        {  0,   0,   0,   0,   0,   0,   0,   0,   0},  // 七
        {  0,   0,   0,   0,   0,   0,   0,   0,   0},  // 八
        {  0,   0,   0,   0,   0,   0,   0,   0,   0},  // 九
    }},
    {{  // rook
        {  0,   0,   0,   0,   0,   0,   0,   0,   0},  // 五
        { -3,   0,   0,   0,   0,   0,   0,   0,  -1},  // 六
        { -4,  -3,  -3,  -3,  -3,  -2,  -2,  -2,  -2},  // 七
        { -3,  -2,  -2,  -2,  -2,  -1,  -1,   0,   0},  // 八
        {  0,   0,   0,   0,   0,   0,   0,   0,   0},  // 九
    }},
    {{  // king
        { -9,  -9,  -9,  -9,  -9,  -9,  -9,  -9,  -9},  // 五
        { -9,  -9,  -9,  -9,  -9,  -9,  -9,  -9,  -9},  // 六
        { -7,  -5,  -6,  -6,  -6,  -6,  -6,  -6,  -6},  // 七
        { -7,  -4,  -4,  -5,  -6,  -6,  -6,  -6,  -6},  // 八
        { -5,  -5,  -4,  -5,  -6,  -6,  -6,  -6,  -6},  // 九
    }},
};

// Extra value of a sente king in the middle game, rank 一 first, file 1
// first within a rank: a king that has entered the opponent's camp is hard
// to mate.
constexpr i32 kKingSquareTable[kSquareCount] = {
     1500,  1700,  1700,  1700,  1700,  1700,  1700,  1700,  1500,
     1300,  1400,  1400,  1400,  1400,  1400,  1400,  1400,  1300,
      700,   800,   800,   800,   800,   800,   800,   800,   800,
      200,   300,   300,   300,   300,   300,   300,   300,   200,
        0,    50,   100,   100,   100,   100,   100,    50,    20,
      -10,     0,     0,     0,     0,     0,     0,     0,   -10,
      -10,     0,     0,     0,     0,     0,     0,     0,   -10,
      -50,     0,     0,     0,     0,     0,     0,     0,   -50,
     -100,   -70,   -70,   -70,   -70,   -70,   -70,   -70,  -100,
};

// Stages of development: a move that does not advance a piece by at least
// one stage costs the steps it loses (entering the middle game ends this).
// Rank 一 first; within a rank file 9 first, as a diagram is printed.
constexpr u8 kDevelopmentPictures[5][9][9] = {
    {  // silver
        { 8,  8,  8,  8,  8,  8,  8,  8,  8},
        { 7,  7,  7,  7,  7,  7,  7,  7,  7},
        { 6,  6,  6,  6,  6,  6,  6,  6,  6},
        { 5,  5,  5,  5,  5,  5,  5,  5,  5},
        { 4,  4,  4,  4,  4,  4,  4,  4,  4},
        { 3,  3,  3,  3,  3,  3,  3,  3,  3},
        { 2,  2,  2,  2,  2,  2,  2,  2,  2},
        { 3,  1,  1,  1,  1,  1,  1,  1,  3},
        { 2,  2,  0,  2,  1,  2,  0,  2,  2},
    },
    {  // gold
        { 8,  8,  8,  8,  8,  8,  8,  8,  8},
        { 7,  7,  7,  7,  7,  7,  7,  7,  7},
        { 6,  6,  6,  6,  6,  6,  6,  6,  6},
        { 5,  5,  5,  5,  5,  5,  5,  5,  5},
        { 4,  4,  4,  4,  4,  4,  4,  4,  4},
        { 3,  3,  3,  3,  3,  3,  3,  3,  3},
        { 3,  2,  2,  2,  2,  2,  2,  2,  3},
        { 3,  2,  1,  1,  1,  1,  1,  2,  3},
        { 3,  2,  1,  0,  1,  0,  1,  2,  3},
    },
    {  // bishop
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        { 1,  1,  1,  1,  2,  1,  2,  1,  2},
        { 1,  0,  1,  2,  1,  2,  1,  2,  1},
        { 1,  1,  1,  1,  2,  1,  2,  1,  2},
    },
    {  // rook
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        {16, 16, 16, 16, 16, 16, 16, 16, 16},
        { 2,  2,  2,  2,  2,  2,  2,  1,  2},
        { 1,  1,  1,  1,  1,  1,  1,  0,  1},
        { 2,  2,  2,  2,  2,  2,  2,  1,  2},
    },
    {  // king
        { 8,  8,  8,  8,  8,  8,  8,  8,  8},
        { 7,  7,  7,  7,  7,  7,  7,  7,  7},
        { 6,  6,  6,  6,  6,  6,  6,  6,  6},
        { 5,  5,  5,  5,  5,  5,  5,  5,  5},
        { 4,  4,  4,  4,  4,  4,  4,  4,  4},
        { 4,  3,  3,  3,  3,  3,  3,  3,  4},
        { 4,  3,  2,  2,  2,  2,  2,  3,  4},
        { 4,  3,  2,  1,  1,  1,  2,  3,  4},
        { 4,  3,  2,  1,  0,  1,  2,  3,  4},
    },
};

// Which percent table each kind takes from its own king and from the
// opponent's; null leaves the kind's table at 0.
const PercentTable* OwnKingPercent(int kind) {
    switch (kind) {
    case kGold: return &kOwnKingGold;
    case kBishop: case kRook: case kKing: case kHorse: case kDragon: return nullptr;
    default: return &kOwnKingDefault;
    }
}

const PercentTable* EnemyKingPercent(int kind) {
    static constexpr PercentTable kRookPercent = [] {
        PercentTable t{};
        for (int fd = 2; fd < kKingFiles; ++fd) t.percent[8][fd] = 5;
        return t;
    }();
    switch (kind) {
    case kLance: return &kEnemyKingLance;
    case kRook: case kDragon: return &kRookPercent;
    case kBishop: case kKing: case kHorse: return nullptr;
    default: return &kEnemyKingDefault;
    }
}

// Rounds half a hundredth up, then truncates toward zero.
i32 PercentOf(int percent, i32 value) { return (percent * value + 49) / 100; }

void FillKingTable(i32 (&table)[kKingRows][kKingFiles], const PercentTable* percent, i32 value) {
    if (!percent) return;
    for (int r = 0; r < kKingRows; ++r) {
        for (int f = 0; f < kKingFiles; ++f) table[r][f] = PercentOf(percent->percent[r][f], value);
    }
}

// The mirrored entry of a pair: the same two pieces seen from the other one.
int MirrorWindow(int d) { return d + 12 - 6 * (d / 3); }

using CornerRow = i32[kCornerBands];
constexpr CornerRow kOwnCornerValues[kEvalKinds] = {
    {50, 50, 50, 50, 0, 0},             // pawn
    {100, 100, 50, 10, 0, 0},           // lance
    {150, 100, 50, 0, 0, 0},            // knight
    {200, 100, 100, 100, 30, 0},        // silver
    {200, 200, 180, 100, 50, 0},        // gold
    {100, 100, 100, 100, 50, 0},        // bishop
    {0, 0, 0, 0, 0, 0},                 // rook
    {-100, -200, -200, -200, -200, 0},  // king
    {200, 200, 200, 200, 50, 0},        // promoted pawn
    {200, 200, 200, 200, 50, 0},        // promoted lance
    {200, 200, 200, 200, 50, 0},        // promoted knight
    {200, 200, 200, 200, 50, 0},        // promoted silver
    {0, 0, 0, 0, 0, 0},                 // code 12
    {200, 200, 200, 200, 50, 0},        // horse
    {200, 200, 200, 200, 50, 0},        // dragon
};
constexpr CornerRow kEnemyCornerValues[kEvalKinds] = {
    {200, 200, 200, 200, 150, 100},  // pawn
    {150, 150, 150, 150, 100, 100},  // lance
    {150, 150, 150, 150, 100, 100},  // knight
    {150, 150, 150, 150, 100, 100},  // silver
    {150, 150, 150, 150, 100, 100},  // gold
    {0, 0, 0, 0, 0, 0},              // bishop
    {0, 0, 0, 0, 0, 0},              // rook
    {0, 0, 0, 0, 0, 0},              // king
    {200, 200, 200, 200, 150, 100},  // promoted pawn
    {150, 150, 150, 150, 100, 100},  // promoted lance
    {150, 150, 150, 150, 100, 100},  // promoted knight
    {150, 150, 150, 150, 100, 100},  // promoted silver
    {0, 0, 0, 0, 0, 0},              // code 12
    {0, 0, 0, 0, 0, 0},              // horse
    {0, 0, 0, 0, 0, 0},              // dragon
};

// Groups front, side, back.
constexpr i32 kNeighbourhoodWeights[kNeighbourWeights][kNeighbourGroups] = {
    {110, 60, 30},       // empty and not attacked
    {-130, -90, -60},    // per enemy attacker
    {80, 50, 40},        // per own defender besides the king
    {-70, -60, -50},     // own piece pinned against the king
};

// Development stages in external square order, turned from the pictures.
struct DevelopmentTables {
    u8 stages[5][kSquareCount];
};
constexpr DevelopmentTables MakeDevelopmentTables() {
    DevelopmentTables t{};
    for (int k = 0; k < 5; ++k) {
        for (int rank = 0; rank < 9; ++rank) {
            for (int j = 0; j < 9; ++j) {
                t.stages[k][9 * rank + (8 - j)] = kDevelopmentPictures[k][rank][j];
            }
        }
    }
    return t;
}
constexpr DevelopmentTables kDevelopmentTables = MakeDevelopmentTables();

}  // namespace

const u8* DevelopmentStages(int kind) {
    switch (kind) {
    case kSilver: return kDevelopmentTables.stages[0];
    case kGold: return kDevelopmentTables.stages[1];
    case kBishop: return kDevelopmentTables.stages[2];
    case kRook: return kDevelopmentTables.stages[3];
    case kKing: return kDevelopmentTables.stages[4];
    default: return nullptr;
    }
}

// Bands around corner 1一, by rank distance and file distance: the three
// neighbours; the back-rank square two files away; the square above it;
// the three squares of the third rank; the rings at distance 3 and 4.
int CornerBand(int dr, int dc) {
    if (dr < 0) dr = -dr;
    if (dc < 0) dc = -dc;
    int ring = dr > dc ? dr : dc;
    switch (ring) {
    case 1: return 0;
    case 2: return dr == 2 ? 3 : dr == 0 ? 1 : 2;
    case 3: return 4;
    case 4: return 5;
    default: return -1;
    }
}

void CShogiEvalParams::Init(bool extended) {
    std::memset(this, 0, sizeof *this);
    std::memcpy(pieceValue, kPieceValues, sizeof pieceValue);
    for (int t = 0; t < kHandTypes; ++t) {
        for (int i = 0; i < kMaxHandCount[t]; ++i) {
            handBonus[kHandStart[t] + i] = kHandSlotBonus[t];
        }
    }
    std::memcpy(sliderReach[kRookBackward], kRookBackwardReach, sizeof kRookBackwardReach);
    std::memcpy(sliderReach[kRookForward], kRookForwardReach, sizeof kRookForwardReach);
    std::memcpy(scalar, kScalars, sizeof scalar);

    for (const PairEntry& e : kPairEntries) {
        pair[e.kind][e.neighbour][e.window] = e.value;
        if (e.kind != e.neighbour && e.neighbour < kPatternKinds) {
            pair[e.neighbour][e.kind][MirrorWindow(e.window)] = e.value;
        }
    }

    for (int kind = 0; kind < kEvalKinds; ++kind) {
        FillKingTable(ownKing[kind], OwnKingPercent(kind), pieceValue[kind]);
        FillKingTable(enemyKing[kind], EnemyKingPercent(kind), pieceValue[kind]);
        std::memcpy(corner[kOwnCorner][kind], kOwnCornerValues[kind], sizeof(CornerRow));
        std::memcpy(corner[kEnemyCorner][kind], kEnemyCornerValues[kind], sizeof(CornerRow));
    }

    for (int cls = 0; cls < kCastleClasses; ++cls) {
        for (int kind = 0; kind < kPatternKinds; ++kind) {
            for (int i = 0; i < kPatternRanks; ++i) {
                for (int j = 0; j < 9; ++j) {
                    castle[cls][kind][i][8 - j] = kBasePatterns[kind].value[i][j];
                }
            }
        }
    }

    std::memcpy(kingSquare, kKingSquareTable, sizeof kingSquare);
    std::memcpy(kingNeighbourhood, kNeighbourhoodWeights, sizeof kingNeighbourhood);
    if (extended) ApplyCastleOverrides(*this);
}
