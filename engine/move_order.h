// Move ordering: the scorer that sorts a node's moves and gives each one its
// depth cost, and the ordering table it reads.
//
// One table lookup decides both where a move is searched and how much depth
// it consumes: a low entry is a promising move, searched early and, below
// one ply, extended; a high entry is searched late and, in the null-window
// probe, reduced. The table is indexed by the progress class of the node's
// position, then by a situation index (move category, support on the
// destination, nearness to a king) plus the moving piece's kind.
#pragma once

#include "position.h"

// --- ordering table

constexpr int kProgressClasses = 4;
constexpr int kOrderingEntries = 4680;  // per progress class
constexpr i32 kMinDepthCost = 16;
constexpr i32 kMaxDepthCost = 3402;

struct ShogiOrderingTable {
    i32 cost[kProgressClasses][kOrderingEntries];
};

// Situation indices: each category is a block of slots 15 entries apart (one
// per moving kind). Board moves and drops use slot d + 6k (support class d,
// nearness k); evasions use slot d.
enum ShogiOrderingCategory : int {
    kCatRecapture = 0,       // capture on the previous move's destination
    kCatCapture = 270,       // any other capture
    kCatEscape = 540,        // an attacked piece moves to an empty square
    kCatPromote = 810,       // promotion onto an empty square
    kCatThreat = 1080,       // the piece attacks something from its new square
    kCatCheck = 1350,        // ... the enemy king
    kCatQuiet = 1620,        // any other board move
    kCatDropThreat = 1890,
    kCatDropCheck = 2700,
    kCatDropQuiet = 3510,
    kCatEvadeCapture = 4320,  // in check: a capture
    kCatEvadeAttacked = 4410, // in check: a piece on an attacked square moves away
    kCatEvadeMove = 4500,     // in check: any other board move
    kCatEvadeDrop = 4590,     // in check: an interposing drop
};
constexpr int kKindSlot = 15;

// The model the table is generated from. Every entry is
//   base[category] + support[family][d] + near[family][k]
//     + piece[family][kind] + phase[progress class][family],
// clamped to kMinDepthCost .. kMaxDepthCost. The costs of a pawn at nearness
// 0 in progress class 0 are the reference rows: for a recapture and a quiet
// pawn move they are measured values, which the model reproduces exactly
// (their base, support profile and zero offsets are fixed); everything else
// is relative to them. Values are in 1/256 ply.
enum ShogiOrderingFamily : int {
    kFamilyCapture,  // recaptures and captures
    kFamilyQuiet,    // quiet board moves
    kFamilyForcing,  // escapes, promotions, threats and checks
    kFamilyDrop,
    kFamilyEvasion,
    kOrderingFamilies,
};

enum ShogiOrderingBase : int {
    kBaseRecapture,
    kBaseCapture,
    kBaseEscape,
    kBasePromote,
    kBaseThreat,
    kBaseCheck,
    kBaseQuiet,
    kBaseDropThreat,
    kBaseDropCheck,
    kBaseDropQuiet,
    kBaseEvadeCapture,
    kBaseEvadeAttacked,
    kBaseEvadeMove,
    kBaseEvadeDrop,
    kOrderingBases,
};

struct ShogiOrderingModel {
    i32 base[kOrderingBases];
    i32 support[kOrderingFamilies][6];
    i32 boardNear[3];  // k: 0 far, 1 near the enemy king, 2 near the own king
    i32 dropNear[9];   // k as ScoreMoves assigns it to drops
    i32 boardPiece[15];
    i32 dropPiece[kHandTypes];
    i32 phase[kProgressClasses][kOrderingFamilies];
};

// The parameters the engine plays with.
const ShogiOrderingModel& DefaultOrderingModel();

// Fills table from model.
void BuildOrderingTable(const ShogiOrderingModel& model, ShogiOrderingTable& table);

// The table built from the default model, made at compile time.
const ShogiOrderingTable& DefaultOrderingTable();

// --- scoring

// Scores and depth costs of the n moves of side in list, for a node of the
// given progress class: the transposition moves (ttCount of them, at most
// two) and the hint (the best reply at a sibling; null when there is none)
// go to the front with depth cost one ply when their table cost is above a
// ply. previous is the move that led to the node, null when there was none
// or it was the null move. Returns how many moves went to the front.
int ScoreMoves(const ShogiOrderingTable& table, const CShogiPosition& position, int side,
               int progressClass, ShogiScoredMove* list, int n, const ShogiInternalMove* ttMoves,
               int ttCount, const ShogiInternalMove* previous, const ShogiInternalMove* hint);

// Lower scores are searched first.
inline bool CompareScoredMoves(const ShogiScoredMove& a, const ShogiScoredMove& b) {
    return a.score < b.score;
}

// Sorts list[0 .. n) ascending by score, without allocating.
void SortScoredMoves(ShogiScoredMove* list, int n);

inline bool SameMove(const ShogiInternalMove& a, const ShogiInternalMove& b) {
    return a.from == b.from && a.to == b.to && a.promote == b.promote;
}
