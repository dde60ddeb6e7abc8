// The mate solver's memory of expansions. A node is expanded again each
// time its parent chooses it again (its search gives the children's
// children back when it returns), and a position can be met along several
// paths. What an expansion finds, the moves of each child's children,
// depends on the position alone, so the solver keeps the recent ones and
// writes them out again instead of playing every child and generating its
// moves anew.
#pragma once

#include "position.h"

// Where one expansion is kept: its position, and its words in the ring
// (for each child in order, the number of its moves, then the moves).
struct ShogiMateExpansion {
    u64 hash;
    u32 hands[4];    // sente word0, word1, gote word0, word1
    u32 generation;  // findable while it equals the cache's
    u32 start;       // ring position of the first word
    u32 size;        // words
    u8 kind;         // ShogiMateKind: whose turn it is at the expanded node
    u8 board[kBoardSize];
};

// Reads one kept expansion, child by child.
class ShogiMateExpansionReader {
public:
    ShogiMateExpansionReader(const u32* ring, u32 mask, u32 at) : ring_(ring), mask_(mask), at_(at) {}
    int NextCount() { return static_cast<int>(ring_[at_++ & mask_]); }
    ShogiInternalMove NextMove();

private:
    const u32* ring_;
    u32 mask_;
    u32 at_;
};

class CShogiMateExpansionCache {
public:
    static constexpr int kEntries = 4096;
    static constexpr u32 kRingWords = 1u << 18;
    // Larger expansions are not kept: rare, and they would push out many.
    static constexpr u32 kMaxWords = 1024;

    CShogiMateExpansionCache() = default;
    ~CShogiMateExpansionCache();
    CShogiMateExpansionCache(const CShogiMateExpansionCache&) = delete;
    CShogiMateExpansionCache& operator=(const CShogiMateExpansionCache&) = delete;

    // False, and no storage, when it cannot be had.
    bool Alloc();
    void Free();
    bool IsAllocated() const { return entries_ != nullptr; }
    // Forgets every expansion.
    void Clear();

    // Whether the expansion of the position with kind to move is kept; if
    // so, reader is set to its first word.
    bool Find(const CShogiPosition& position, int kind, ShogiMateExpansionReader& reader) const;
    // The number of moves the recorded expansion of the position holds over
    // its children (as many as given), also once the ring has written over
    // its moves; -1 when it is not recorded.
    int KeptMoves(const CShogiPosition& position, int kind, int children) const;
    // Recording: Begin takes the position's entry and forgets what it held;
    // Add appends one child's moves in child order and gives the record up
    // (returns null) when it grows too large; End makes it findable.
    ShogiMateExpansion* Begin(const CShogiPosition& position, int kind);
    ShogiMateExpansion* Add(ShogiMateExpansion* record, const ShogiMoveEntry* moves, int count);
    void End(ShogiMateExpansion* record) const;

private:
    ShogiMateExpansion& EntryOf(const CShogiPosition& position, int kind) const;
    const ShogiMateExpansion* Kept(const CShogiPosition& position, int kind) const;

    ShogiMateExpansion* entries_ = nullptr;
    u32* ring_ = nullptr;
    u32 written_ = 0;  // words written since the last Clear
    u32 generation_ = 1;
};
