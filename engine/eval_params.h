// The evaluation's parameter block: every weight the evaluation reads, built
// once per thinker from the built-in tables and never changed afterwards.
#pragma once

#include <type_traits>

#include "types.h"

// Kinds as the evaluation indexes them: a piece code without its side bit.
// Code 12 never stands on a square but keeps its slot so that a kind can
// index a table directly.
constexpr int kEvalKinds = 15;

// Castle classes 0..10 (see castle.h) and the eight unpromoted kinds that
// have opening patterns.
constexpr int kCastleClasses = 11;
constexpr int kPatternKinds = 8;
constexpr int kPatternRanks = 5;     // the own half, rank 五 to rank 九
constexpr int kPatternColumns = 16;  // file order; only the first nine are used

// Window of the pair term: five rows by three file distances.
constexpr int kPairWindow = 15;
// Codes a neighbour may carry, seen from the owner: 0..30.
constexpr int kPairCodes = 31;

// Row offsets -8..+8 from a king by file distance 0..8.
constexpr int kKingRows = 17;
constexpr int kKingFiles = 9;

constexpr int kHandSlots = 38;
constexpr int kCornerBands = 6;

// Slider-reach tables, each indexed by a relative rank 0..8.
enum SliderReach : int {
    kBishopBackward,
    kBishopForward,
    kRookBackward,
    kRookSideways,
    kRookForward,
    kLanceForward,
    kSliderReachTables,
};

enum EvalScalar : int {
    kEnemyRook,             // every enemy rook outside the own camp
    kEnemyRookWithoutPawn,  // ... on a file where its owner has no pawn
    kUnusedScalar,
    kEnemyPawnBehindRook,   // ... with its owner's pawn behind it
    kDevelopmentStep,       // silver, gold, bishop, king
    kRookDevelopmentStep,
    kEvalScalars,
};

// King neighbourhood: the groups of the eight squares around a king, and
// the four weights of each group.
enum NeighbourGroup : int { kFrontGroup, kSideGroup, kBackGroup, kNeighbourGroups };
enum NeighbourWeight : int {
    kEmptySafe,     // empty and not attacked by the enemy
    kPerAttacker,   // per enemy attacker
    kPerDefender,   // per own attacker besides the king
    kPinnedHere,    // an own piece pinned against the king stands there
    kNeighbourWeights,
};

enum CornerTable : int { kOwnCorner, kEnemyCorner, kCornerTables };

class CShogiEvalParams {
public:
    i32 pieceValue[kEvalKinds];
    i32 handBonus[kHandSlots];
    i32 sliderReach[kSliderReachTables][9];
    i32 scalar[kEvalScalars];
    i32 pair[kEvalKinds][kPairCodes][kPairWindow];
    // Value change of a piece by row offset (+8) and file distance from its
    // own king (A) and from the opponent's king (B).
    i32 ownKing[kEvalKinds][kKingRows][kKingFiles];
    i32 enemyKing[kEvalKinds][kKingRows][kKingFiles];
    i32 castle[kCastleClasses][kPatternKinds][kPatternRanks][kPatternColumns];
    i32 corner[kCornerTables][kEvalKinds][kCornerBands];
    // Extra value of a sente king in external square order.
    i32 kingSquare[kSquareCount];
    i32 kingNeighbourhood[kNeighbourWeights][kNeighbourGroups];

    // extended adds the formation-specific castle patterns (thinkers from
    // level 5, which also recognise castles).
    void Init(bool extended);
};

static_assert(std::is_standard_layout<CShogiEvalParams>::value, "one block of values");
static_assert(sizeof(CShogiEvalParams) ==
                  sizeof(i32) * (15 + 38 + 6 * 9 + 6 + 15 * 31 * 15 + 2 * 15 * 17 * 9 +
                                 11 * 8 * 5 * 16 + 2 * 15 * 6 + 81 + 4 * 3),
              "no padding between the tables");

// First hand slot of each hand type; it has kMaxHandCount of them.
constexpr int kHandStart[kHandTypes] = {0, 18, 22, 26, 30, 34, 36};

// Development stage of a silver, gold, bishop, rook or king on each square,
// for sente, in external square order (rank 一 first, file 1 first within a
// rank); kNoStage where the kind has none. Null for every other kind.
constexpr u8 kNoStage = 16;
const u8* DevelopmentStages(int kind);

// Corner band (0..5) of a square at rank distance dr and file distance dc
// from the corner its king stands on, or -1 outside the 24 banded squares.
int CornerBand(int dr, int dc);

// The castle-pattern tables of the recognised formations (classes 2 to 10),
// written over the base patterns that Init copied into every class.
void ApplyCastleOverrides(CShogiEvalParams& params);

// How many (class, kind) patterns ApplyCastleOverrides replaces.
constexpr int kCastleOverrideCount = 55;
