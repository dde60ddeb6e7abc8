#include <gtest/gtest.h>

#include <vector>

#include "mate/mate_expansions.h"
#include "mate/mate_hash.h"
#include "positions.h"

namespace {

// Children of one expansion: each child's list of moves.
using Lists = std::vector<std::vector<ShogiMoveEntry>>;

ShogiMoveEntry Entry(int from, int to, int promote) {
    // Zeroes the entry's other fields, so entries built here differ only in the move.
    ShogiMoveEntry e{};
    e.move = ShogiInternalMove{static_cast<u8>(from), static_cast<u8>(to), static_cast<u8>(promote), 0};
    return e;
}

// Add hands back the pointer for the next call, and null once the record no longer fits. End is
// called even then, so a record given up is still closed.
bool Record(CShogiMateExpansionCache& cache, const CShogiPosition& p, int kind, const Lists& lists) {
    ShogiMateExpansion* record = cache.Begin(p, kind);
    for (const std::vector<ShogiMoveEntry>& list : lists) {
        record = cache.Add(record, list.data(), static_cast<int>(list.size()));
    }
    cache.End(record);
    return record != nullptr;
}

// What Find gives back, read with the shape of lists; empty when not found.
Lists Read(const CShogiMateExpansionCache& cache, const CShogiPosition& p, int kind, size_t children) {
    // An empty reader, which Find points at the record on a hit.
    ShogiMateExpansionReader reader(nullptr, 0, 0);
    if (!cache.Find(p, kind, reader)) return {};
    // The caller must pass the number of lists recorded, as it is not read from the record. With
    // children above zero, a hit is never an empty result, even if its lists are.
    Lists out(children);
    for (std::vector<ShogiMoveEntry>& list : out) {
        // Counts and moves share one stream: skipping a move would make the next count read wrong.
        const int n = reader.NextCount();
        for (int i = 0; i < n; ++i) {
            const ShogiInternalMove m = reader.NextMove();
            list.push_back(Entry(m.from, m.to, m.promote));
        }
    }
    return out;
}

bool Same(const Lists& a, const Lists& b) {
    if (a.size() != b.size()) return false;
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size()) return false;
        for (size_t i = 0; i < a[c].size(); ++i) {
            const ShogiInternalMove &x = a[c][i].move, &y = b[c][i].move;
            if (x.from != y.from || x.to != y.to || x.promote != y.promote) return false;
        }
    }
    return true;
}

// The empty middle list shows that a child without moves keeps its place and the drop after it
// still lands in the third.
const Lists kLists = {{Entry(0x66, 0x56, 0), Entry(0x77, 0x57, 1)}, {}, {Entry(kFromDrop + 1, 0x40, 0)}};

TEST(MateExpansionCache, GivesBackWhatWasKeptForThatPositionAndTurnOnly) {
    CShogiMateExpansionCache cache;
    ASSERT_TRUE(cache.Alloc());
    const CShogiPosition p = positions::Get("middle game");
    ASSERT_TRUE(Record(cache, p, kMateAttackerToMove, kLists));
    EXPECT_TRUE(Same(kLists, Read(cache, p, kMateAttackerToMove, kLists.size())));
    EXPECT_TRUE(Read(cache, p, kMateDefenderToMove, kLists.size()).empty());
    // Its size without reading it: the moves of all children.
    EXPECT_EQ(3, cache.KeptMoves(p, kMateAttackerToMove, static_cast<int>(kLists.size())));
    EXPECT_EQ(-1, cache.KeptMoves(p, kMateDefenderToMove, static_cast<int>(kLists.size())));

    // Another board under the same hash (as two positions may share one)
    // and other hands are not the kept position.
    CShogiPosition collision = p;
    collision.board[BoardIndex(MakeSquare(4, 4))] = kPawn;
    EXPECT_TRUE(Read(cache, collision, kMateAttackerToMove, kLists.size()).empty());
    CShogiPosition otherHands = p;
    otherHands.hands[kGote][1] = 0;
    EXPECT_TRUE(Read(cache, otherHands, kMateAttackerToMove, kLists.size()).empty());

    EXPECT_EQ(-1, cache.KeptMoves(collision, kMateAttackerToMove, static_cast<int>(kLists.size())));

    cache.Clear();
    EXPECT_TRUE(Read(cache, p, kMateAttackerToMove, kLists.size()).empty());
    EXPECT_EQ(-1, cache.KeptMoves(p, kMateAttackerToMove, static_cast<int>(kLists.size())));
}

TEST(MateExpansionCache, ForgetsWhatTheRingWroteOverAndWhatDidNotFit) {
    CShogiMateExpansionCache cache;
    ASSERT_TRUE(cache.Alloc());
    const CShogiPosition kept = positions::Get("even");
    ASSERT_TRUE(Record(cache, kept, kMateDefenderToMove, kLists));

    // Too large a record is given up, and the slot it took holds nothing.
    const CShogiPosition large = positions::Get("rook check");
    const std::vector<ShogiMoveEntry> many(CShogiMateExpansionCache::kMaxWords, Entry(0x66, 0x56, 0));
    EXPECT_FALSE(Record(cache, large, kMateAttackerToMove, {many}));
    EXPECT_TRUE(Read(cache, large, kMateAttackerToMove, 1).empty());
    EXPECT_TRUE(Same(kLists, Read(cache, kept, kMateDefenderToMove, kLists.size())));

    // Records of another position, one ring's worth of words after it.
    const std::vector<ShogiMoveEntry> filler(CShogiMateExpansionCache::kMaxWords - 1, Entry(0x66, 0x56, 0));
    for (u32 words = 0; words < CShogiMateExpansionCache::kRingWords; words += CShogiMateExpansionCache::kMaxWords) {
        ASSERT_TRUE(Record(cache, large, kMateAttackerToMove, {filler}));
    }
    EXPECT_TRUE(Read(cache, kept, kMateDefenderToMove, kLists.size()).empty());
    EXPECT_EQ(filler.size(), Read(cache, large, kMateAttackerToMove, 1)[0].size());
    // The size of an expansion lives in its entry and outlasts its moves.
    EXPECT_EQ(3, cache.KeptMoves(kept, kMateDefenderToMove, static_cast<int>(kLists.size())));
}

}  // namespace
