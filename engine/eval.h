// The evaluation: a full evaluation of a position, the incremental gain of
// a move, and the king-safety term of the quiescence search's leaves.
//
// Values are in units of a hundredth of a pawn. threat is the progress pair
// (progress.h); while both are below kMiddleGameProgress the evaluation is
// in its opening regime (castle patterns, development), afterwards in its
// middle-game regime (king-relative tables, piece pairs).
#pragma once

#include "eval_params.h"
#include "position.h"

// Value of an own piece of side s and kind t on square sq (row * 16 +
// column). Built at the start of a search from the root position and kept
// for the whole search: the tables still describe the root's kings, castle
// classes and phase deep in the tree.
struct ShogiKingRelativeTables {
    static constexpr int kSquares = 144;
    i32 value[2][kEvalKinds][kSquares];
};

void BuildKingRelativeTables(ShogiKingRelativeTables& kr, const CShogiPosition& position,
                             const CShogiEvalParams& params, const i32 threat[2],
                             const i32 castleClass[2]);

// Full evaluation from side's point of view.
i32 Evaluate(const CShogiPosition& position, const CShogiEvalParams& params,
             const ShogiKingRelativeTables& kr, int side, const i32 threat[2]);

// Value of the piece on square, which side owns, from side's point of view.
i32 EvaluatePieceOnSquare(const CShogiPosition& position, const CShogiEvalParams& params,
                          const ShogiKingRelativeTables& kr, int side, const i32 threat[2],
                          Square square);

// Value of the (index + 1)-th piece of a hand type in a hand. A king never
// reaches a hand and has no hand value (0): whoever prices a king, as a
// capturer that may be taken back, has its board value to go by. Indexes
// beyond the slots of a type read the type's last slot.
i32 HandPieceValue(const CShogiEvalParams& params, int index, int type);

// What a quiet opening move of a piece of side and kind from one square to
// another costs by undoing development; 0 for kinds without stages.
i32 DevelopmentPenalty(const CShogiEvalParams& params, int side, int kind, Square from, Square to);

// Makes move for side on position (DoMove fills undo) and returns its gain
// for side. A special move (from 250 up) is not made: only undo.from is
// written, and the gain is 0.
i32 EvaluateMoveDelta(CShogiPosition& position, const CShogiEvalParams& params,
                      const ShogiKingRelativeTables& kr, int side, const i32 threat[2],
                      const ShogiInternalMove& move, ShogiUndoInfo& undo);

// The king-neighbourhood, enemy-rook and slider-reach terms, from side's
// point of view.
i32 EvaluateKingSafety(const CShogiPosition& position, const CShogiEvalParams& params, int side,
                       const i32 threat[2]);
