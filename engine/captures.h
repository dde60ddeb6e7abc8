// Captures for the quiescence search, priced by a static exchange estimate.
//
// Nothing here generates moves or makes them: the attackers of a square come
// from the attack words, legality from the pin maps, and every price from
// the evaluation's king-relative tables. A capture's cost is what its side
// stands to lose if the capturing piece is taken back (its value on its
// square plus the value it would add to the opponent's hand); a target's
// gain is the captured piece's value on its square plus its value in the
// capturer's hand.
#pragma once

#include "eval.h"

// The evaluation state one search prices captures with.
struct ShogiCapturePricing {
    const CShogiEvalParams& params;
    const ShogiKingRelativeTables& kr;
    const i32* threat;  // the search's progress pair
};

// The cheapest legal capture on square by side, into out (move and cost in
// score; depth is not written). False, with out untouched, when there is
// none.
bool GenerateCapturesOnSquare(const CShogiPosition& position, const ShogiCapturePricing& pricing,
                              int side, Square square, ShogiScoredMove& out);

// Every legal capture on square by side, in attack-bit order, each with its
// cost as score; minCost gets the lowest cost, or 268435455 when there is
// none. Returns how many; list needs room for kMaxCapturesOnSquare.
constexpr int kMaxCapturesOnSquare = 12;  // one attacker per attack-bit direction
int GenerateAllCapturesOnSquare(const CShogiPosition& position, const ShogiCapturePricing& pricing,
                                int side, Square square, ShogiScoredMove* list, i32& minCost);

// The cheapest capture of the piece giving check when side's king is
// attacked by exactly one attack bit; false otherwise (no check, double
// check, or no capture).
bool GenerateCheckerCaptures(const CShogiPosition& position, const ShogiCapturePricing& pricing,
                             int side, ShogiScoredMove& out);

// The captures on the best target of the board, then, unless it is the best
// target itself, those on preferSquare (-1 for none). Returns how many;
// list needs room for kMaxGoodCaptures.
constexpr int kMaxGoodCaptures = 2 * kMaxCapturesOnSquare;
int GenerateGoodCaptures(const CShogiPosition& position, const ShogiCapturePricing& pricing,
                         int side, ShogiScoredMove* list, int preferSquare);
