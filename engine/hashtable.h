// The search's transposition table. Every hit is checked against the full
// board and sente's hand, so a colliding hash never hands out another
// position's data.
#pragma once

#include "position.h"

enum ShogiBound : u8 {
    kBoundExact = 0,
    kBoundUpper = 1,  // the search failed low
    kBoundLower = 2,  // the search failed high
};

struct ShogiHashEntry {
    u8 board[kSquareCount];  // rank 一 first, file 1 first within a rank
    u32 hands[4];            // sente word0, word1, gote word0, word1
    u8 tag;                  // side to move, or kEmptyTag
    u8 bound;                // ShogiBound
    u64 hash;
    ShogiInternalMove moves[2];
    i32 moveCount;           // 0..2
    i32 value;
    i32 depth;               // remaining depth in 1/256 ply

    static constexpr u8 kEmptyTag = 255;
};

// Table size and probe length of a thinker's level.
struct ShogiHashTableSize {
    int bits;
    int probe;
};
ShogiHashTableSize HashTableSizeForLevel(int level);

class CShogiHashTable {
public:
    CShogiHashTable() = default;
    ~CShogiHashTable();
    CShogiHashTable(const CShogiHashTable&) = delete;
    CShogiHashTable& operator=(const CShogiHashTable&) = delete;

    // 2^bits entries, probe of them visited per lookup; cleared. False, and
    // an empty table, when the storage cannot be had or the sizes make no
    // sense (bits outside 0..30, probe below 1).
    bool Alloc(int bits, int probe);
    void Clear();

    // The entry of (position, side), or null.
    const ShogiHashEntry* Probe(const CShogiPosition& position, int side) const;

    // Claims the first free entry of the position's sequence, or reuses its
    // own entry, and writes up to two moves (first from firstMoves, then
    // from otherMoves), value, bound and depth. With neither free nor own
    // entry in the sequence nothing is stored: an entry is never replaced
    // within a search.
    void Store(const CShogiPosition& position, int side, const ShogiScoredMove* firstMoves,
               int firstCount, const ShogiScoredMove* otherMoves, int otherCount, i32 value,
               int bound, i32 depth);

    int Bits() const { return bits_; }
    int ProbeLength() const { return probe_; }
    u32 Size() const { return entries_ ? mask_ + 1 : 0; }

private:
    bool Matches(const ShogiHashEntry& entry, const CShogiPosition& position, int side) const;
    void Free();

    ShogiHashEntry* entries_ = nullptr;
    int bits_ = 0;
    int probe_ = 0;
    u32 mask_ = 0;
};
