// The game handle behind the exported Hv_board_* functions: the start
// position, the current position with its side to move and ply, the moves
// played and the repetition table. The thinker reads the current position,
// the side to move and the repetition table of the handle it is given.
#pragma once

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

// A growable array, resized with realloc. Entries beyond the count keep
// their contents, so a move taken back stays readable until overwritten.
class CShogiHistory {
public:
    CShogiHistory() = default;
    ~CShogiHistory();
    CShogiHistory(const CShogiHistory&) = delete;
    CShogiHistory& operator=(const CShogiHistory&) = delete;

    // Room for n entries; false, with nothing changed, when realloc fails.
    bool Reserve(i32 n);
    // Sets the count, growing the storage as needed; false, with count and
    // storage as they were, when it cannot grow.
    bool Resize(i32 n);
    ShogiHistoryEntry& operator[](i32 i) { return entries_[i]; }
    const ShogiHistoryEntry& operator[](i32 i) const { return entries_[i]; }
    i32 Count() const { return count_; }
    i32 Capacity() const { return capacity_; }

private:
    ShogiHistoryEntry* entries_ = nullptr;
    i32 count_ = 0;
    i32 capacity_ = 0;
};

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
