// The positions of a game, for recognising a return to one of them (千日手)
// or to its board with other hands. The board handle records the position
// before every move it plays; each search worker keeps a copy.
#pragma once

#include "position.h"

struct ShogiRepetitionNode {
    ShogiRepetitionNode* next;        // older, in the list of all nodes
    ShogiRepetitionNode* previous;    // newer
    ShogiRepetitionNode* bucketNext;  // older, in its bucket
    ShogiRepetitionNode* bucketPrevious;
    u8 squares[kSquareCount];         // row by row, 9 per row
    u32 hands[4];                     // sente word0, word1, gote word0, word1
    i32 side;                         // side to move
    u64 hash;
};

// Lookup's answers.
enum ShogiRepetition : int {
    kNoRepetition = 0,
    kSamePosition = 1,   // same board, hands and side to move
    kSameBoardWorse = 2, // same board, other side to move or at least as much in hand
    kSameBoardBetter = 3 // same board and side, at most as much in hand
};

// Nodes live in blocks of 64 taken with malloc; a node that is given back
// goes onto a free list and blocks are freed only by Clear and the
// destructor, so a table that shrinks and grows again allocates nothing.
class CShogiRepetitionTable {
public:
    static constexpr int kBuckets = 512;
    static constexpr int kNodesPerBlock = 64;

    CShogiRepetitionTable();
    ~CShogiRepetitionTable();
    CShogiRepetitionTable(const CShogiRepetitionTable&) = delete;
    CShogiRepetitionTable& operator=(const CShogiRepetitionTable&) = delete;

    void Clear();
    // Records the position with its side to move as the newest node; false
    // when no block could be allocated (the table is then unchanged).
    bool Add(const CShogiPosition& position, int side, u64 hash);
    // Gives back the newest node: the position of a move taken back.
    void RemoveNewest();
    // What the position with side to move means with respect to the
    // recorded ones (ShogiRepetition).
    int Lookup(const CShogiPosition& position, int side, u64 hash) const;
    // Makes this table hold exactly the nodes of source, in its order,
    // keeping the oldest nodes that both already share; false when a node
    // could not be allocated (this table then holds a prefix of source).
    bool CopyFrom(const CShogiRepetitionTable& source);

    int Count() const { return count_; }
    int BlockCount() const;
    const ShogiRepetitionNode* Oldest() const { return tail_; }
    const ShogiRepetitionNode* Newest() const { return head_; }

private:
    struct Block {
        Block* next;
        ShogiRepetitionNode nodes[kNodesPerBlock];
    };

    static int BucketOf(u64 hash) { return static_cast<int>(static_cast<u32>(hash) & (kBuckets - 1)); }
    ShogiRepetitionNode* TakeNode();
    void Link(ShogiRepetitionNode* node);
    void FreeBlocks();

    ShogiRepetitionNode* head_;  // newest
    ShogiRepetitionNode* tail_;  // oldest
    ShogiRepetitionNode* buckets_[kBuckets];
    ShogiRepetitionNode* free_;
    Block* blocks_;
    i32 count_;
};
