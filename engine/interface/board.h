// The game handle behind the exported Hv_board_* functions: the start
// position, the current position with its side to move and ply, the moves
// played and the repetition table. The thinker reads the current position,
// the side to move and the repetition table of the handle it is given.
#pragma once

#include "growable_array.h"
#include "halvexa.h"
#include "position.h"
#include "repetition.h"

struct ShogiHistoryEntry {
    ShogiInternalMove move;
    i32 side;         // the side that played it
    ShogiUndoInfo undo;
    u32 reserved;     // always 0
    u32 seconds;      // time spent on the move; not measured, always 0
};

// The moves played, one entry a ply; a move taken back stays readable until
// it is overwritten.
using CShogiHistory = CShogiGrowableArray<ShogiHistoryEntry>;

constexpr i32 kHistoryReserve = 600;

struct Hv_board {
    CShogiPosition startPosition;
    i32 startSide;
    CShogiHistory history;
    CShogiRepetitionTable repetition;
    CShogiPosition position;
    i32 side;  // -1 until the board is set up
    i32 ply;

    Hv_board();
    bool IsSetUp() const { return side == kSente || side == kGote; }

    Hv_result Init(ShogiHandicap handicap);
    Hv_result SetState(const ShogiBoardState& state);
    void GetState(ShogiBoardState& state) const;
    // Entries first .. last - 1, clamped to the history; returns how many.
    i32 GetHistory(ShogiMove* out, i32 first, i32 last) const;
    i32 GetCandidates(ShogiMove* out, i32 max, bool checksOnly) const;
    Hv_result IsValidCandidate(const ShogiMove& move, bool checksOnly) const;
    Hv_result Update(const ShogiMove& move);
    Hv_result Undo();
};

// Whether a record describes a position this engine can hold: valid codes,
// hand counts and side, and no more pieces of any type on the board and in
// the hands together than a shogi set has (a king per side at most), so that
// the slider records suffice and no capture can overflow a hand.
bool IsPlayableBoardState(const ShogiBoardState& state);

// Whether a move from outside can be played on the board without breaking
// the position: a square or a hand type as origin, a square as destination,
// a piece of the side to move that is there to move (a drop: in hand, onto
// an empty square), no capture of a king or of one's own piece, and a
// promotion only for an unpromoted piece that can promote, never for a drop.
// Legality is not asked: a well-formed illegal move passes.
bool IsPlayableMove(const Hv_board& board, const ShogiMove& move);
