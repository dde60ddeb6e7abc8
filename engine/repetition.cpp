#include "repetition.h"

#include <cstdlib>
#include <cstring>

namespace {

void CopySquares(const CShogiPosition& position, u8 (&squares)[kSquareCount]) {
    for (int i = 0; i < kSquareCount; ++i) squares[i] = position.At(NthSquare(i));
}

bool SameContent(const ShogiRepetitionNode& a, const ShogiRepetitionNode& b) {
    return a.hash == b.hash && a.side == b.side &&
           std::memcmp(a.hands, b.hands, sizeof a.hands) == 0 &&
           std::memcmp(a.squares, b.squares, sizeof a.squares) == 0;
}

// Whether every count of the unary hand (word0, word1) is at most the
// corresponding count of (super0, super1).
bool HandWithin(u32 word0, u32 word1, u32 super0, u32 super1) {
    return (word0 & super0) == word0 && (word1 & super1) == word1;
}

// What one recorded node with the same board says about the position.
int Verdict(const ShogiRepetitionNode& node, const u32 (&hands)[4], int side) {
    if (std::memcmp(node.hands, hands, sizeof hands) == 0) {
        return node.side == side ? kSamePosition : kSameBoardWorse;
    }
    if (node.side != side) return kNoRepetition;
    const u32 mine0 = hands[2 * side], mine1 = hands[2 * side + 1];
    const u32 then0 = node.hands[2 * side], then1 = node.hands[2 * side + 1];
    if (HandWithin(mine0, mine1, then0, then1)) return kSameBoardBetter;
    if (HandWithin(then0, then1, mine0, mine1)) return kSameBoardWorse;
    return kNoRepetition;
}

}  // namespace

CShogiRepetitionTable::CShogiRepetitionTable() : blocks_(nullptr) {
    Clear();
}

CShogiRepetitionTable::~CShogiRepetitionTable() {
    FreeBlocks();
}

void CShogiRepetitionTable::FreeBlocks() {
    while (blocks_) {
        Block* next = blocks_->next;
        std::free(blocks_);
        blocks_ = next;
    }
}

void CShogiRepetitionTable::Clear() {
    FreeBlocks();
    head_ = tail_ = free_ = nullptr;
    for (ShogiRepetitionNode*& bucket : buckets_) bucket = nullptr;
    count_ = 0;
}

int CShogiRepetitionTable::BlockCount() const {
    int n = 0;
    for (const Block* b = blocks_; b; b = b->next) ++n;
    return n;
}

ShogiRepetitionNode* CShogiRepetitionTable::TakeNode() {
    if (!free_) {
        Block* block = static_cast<Block*>(std::malloc(sizeof(Block)));
        if (!block) return nullptr;
        block->next = blocks_;
        blocks_ = block;
        for (ShogiRepetitionNode& node : block->nodes) {
            node.next = free_;
            free_ = &node;
        }
    }
    ShogiRepetitionNode* node = free_;
    free_ = node->next;
    return node;
}

void CShogiRepetitionTable::Link(ShogiRepetitionNode* node) {
    node->previous = nullptr;
    node->next = head_;
    if (head_) head_->previous = node;
    else tail_ = node;
    head_ = node;
    ShogiRepetitionNode*& bucket = buckets_[BucketOf(node->hash)];
    node->bucketPrevious = nullptr;
    node->bucketNext = bucket;
    if (bucket) bucket->bucketPrevious = node;
    bucket = node;
    ++count_;
}

bool CShogiRepetitionTable::Add(const CShogiPosition& position, int side, u64 hash) {
    ShogiRepetitionNode* node = TakeNode();
    if (!node) return false;
    CopySquares(position, node->squares);
    std::memcpy(node->hands, position.hands, sizeof node->hands);
    node->side = side;
    node->hash = hash;
    Link(node);
    return true;
}

void CShogiRepetitionTable::RemoveNewest() {
    ShogiRepetitionNode* node = head_;
    if (!node) return;
    head_ = node->next;
    if (head_) head_->previous = nullptr;
    else tail_ = nullptr;
    if (node->bucketPrevious) node->bucketPrevious->bucketNext = node->bucketNext;
    else buckets_[BucketOf(node->hash)] = node->bucketNext;
    if (node->bucketNext) node->bucketNext->bucketPrevious = node->bucketPrevious;
    node->next = free_;
    free_ = node;
    --count_;
}

// Every node with the same board is looked at: an exact earlier occurrence
// decides even when a newer node has the board with other hands or the
// other side to move. Otherwise the newest node that says anything decides.
int CShogiRepetitionTable::Lookup(const CShogiPosition& position, int side, u64 hash) const {
    u8 squares[kSquareCount];
    bool squaresCopied = false;
    u32 hands[4];
    std::memcpy(hands, position.hands, sizeof hands);
    int answer = kNoRepetition;
    for (const ShogiRepetitionNode* node = buckets_[BucketOf(hash)]; node; node = node->bucketNext) {
        if (node->hash != hash) continue;
        if (!squaresCopied) {
            CopySquares(position, squares);
            squaresCopied = true;
        }
        if (std::memcmp(node->squares, squares, sizeof squares) != 0) continue;
        const int verdict = Verdict(*node, hands, side);
        if (verdict == kSamePosition) return kSamePosition;
        if (answer == kNoRepetition) answer = verdict;
    }
    return answer;
}

// The nodes that both tables share from the oldest on stay; this table's
// newer ones go back to the free list and source's newer ones are copied.
// Comparing contents, not counts, keeps the copy right when the source has
// had moves taken back and others played since the last copy.
bool CShogiRepetitionTable::CopyFrom(const CShogiRepetitionTable& source) {
    if (&source == this) return true;
    const ShogiRepetitionNode* mine = tail_;
    const ShogiRepetitionNode* theirs = source.tail_;
    int shared = 0;
    for (; mine && theirs && SameContent(*mine, *theirs); ++shared) {
        mine = mine->previous;
        theirs = theirs->previous;
    }
    while (count_ > shared) RemoveNewest();
    for (; theirs; theirs = theirs->previous) {
        ShogiRepetitionNode* node = TakeNode();
        if (!node) return false;
        std::memcpy(node->squares, theirs->squares, sizeof node->squares);
        std::memcpy(node->hands, theirs->hands, sizeof node->hands);
        node->side = theirs->side;
        node->hash = theirs->hash;
        Link(node);
    }
    return true;
}
