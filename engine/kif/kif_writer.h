// Game record writers. The KIF writer collects the whole record in memory
// and writes the file only once every line is known, so that a record that
// cannot be written leaves an existing file as it was.
#pragma once

#include <cstddef>

#include "growable_array.h"
#include "position.h"

// A writer of game records: a start position, then one move after another.
class CShogiExporter {
public:
    virtual ~CShogiExporter() = default;
    // The start position as a walled board and both sides' hand counts.
    // 0, or -1 when it was already called, flags are not 0, or the start
    // cannot be written in this format.
    virtual i32 Begin(i32 flags, const u8 board[kBoardSize], const u8 senteHand[kHandTypes],
                      const u8 goteHand[kHandTypes]) = 0;
    // Move number index (from 0) played by side, seconds spent on it. 0; 1
    // when index is not the next move number; -1 before Begin, for a move
    // the position cannot take, or when memory runs out. flag is not used.
    virtual i32 AddMove(i32 index, i32 side, const ShogiInternalMove& move, u32 seconds,
                        i32 flag) = 0;
};

// Text of a record in memory, NUL-terminated once anything is appended.
class CShogiTextBuffer {
public:
    // Appends a NUL-terminated string; false when memory runs out (the
    // buffer is then marked failed and keeps what it had).
    bool Append(const char* text);
    bool Failed() const { return failed_; }
    const char* Data() const { return chars_.Data(); }
    size_t Size() const { return static_cast<size_t>(chars_.Count()); }

private:
    CShogiGrowableArray<char> chars_;  // the count leaves the NUL out
    bool failed_ = false;
};

// The KIF layout: a header naming the set-up, then one line per move with
// the origin in parentheses and the time spent.
class CShogiExporterKIF : public CShogiExporter {
public:
    CShogiExporterKIF();
    i32 Begin(i32 flags, const u8 board[kBoardSize], const u8 senteHand[kHandTypes],
              const u8 goteHand[kHandTypes]) override;
    i32 AddMove(i32 index, i32 side, const ShogiInternalMove& move, u32 seconds,
                i32 flag) override;
    // Writes the record to path, replacing an existing file only with the
    // complete record; -1 when the file cannot be created, a write falls
    // short, closing or replacing it fails, or nothing was begun.
    i32 Save(const char* path) const;

    const CShogiTextBuffer& Text() const { return text_; }

private:
    void WriteMoveText(const ShogiInternalMove& move);
    void WriteTimes(int side, u32 seconds);

    CShogiTextBuffer text_;
    u8 started_;
    i32 expected_;       // next move index
    u8 lastTo_;          // destination of the move before, kNoSquare for none
    CShogiPosition position_;
    u32 totalSeconds_[2];
};

// The set-up code (0..11) that a start position is, bare king included, or
// kHandicapUnknown for a position that is no set-up the game starts from.
int RecognizeSetup(const CShogiPosition& position);

// Whether side can play move on position without breaking the position
// (a piece of side to move or in hand, no capture of a king or of its own
// piece, a promotion only for a piece that can); special moves always pass.
// Legality is not asked.
bool IsRecordableMove(const CShogiPosition& position, int side, const ShogiInternalMove& move);
