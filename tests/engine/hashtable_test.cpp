// The transposition table: verified hits, misses for colliding keys, the
// probe window and its wrap-around, reuse of an entry, and the sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board_text.h"
#include "hashtable.h"

namespace {

CShogiPosition Even() {
    CShogiPosition p;
    std::memset(&p, 0, sizeof p);
    p.SetupHandicap(Hv_handicap_even);
    return p;
}

// The positions after each of sente's first moves: all boards differ.
std::vector<CShogiPosition> FirstMoves() {
    const CShogiPosition even = Even();
    ShogiMoveEntry list[kMaxMoves];
    const int n = even.GenerateLegalMoves(kSente, list);
    std::vector<CShogiPosition> positions;
    for (int i = 0; i < n; ++i) {
        // Every move starts from a fresh copy of the even position, so nothing has to be undone
        // and `undo` is discarded. The side to move is a separate argument of Store and Probe,
        // which lets the tests file these positions under kSente although sente has just moved.
        CShogiPosition p = even;
        ShogiUndoInfo undo;
        p.DoMove(kSente, list[i].move, undo);
        positions.push_back(p);
    }
    return positions;
}

// The score is filler that no test reads back; SameMove identifies a move by its squares and
// promotion alone.
ShogiScoredMove Scored(int from, int to) {
    ShogiScoredMove m{};
    m.move = ShogiInternalMove{u8(from), u8(to), 0, 0};
    m.score = 12345;
    return m;
}

bool SameMove(const ShogiInternalMove& a, const ShogiScoredMove& b) {
    return a.from == b.move.from && a.to == b.move.to && a.promote == b.move.promote;
}

// Each test gets its own table of 1 << 12 entries with a probe window of 8, the length
// FullProbeWindowDropsTheStore counts on.
class HashTable : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(table.Alloc(12, 8)); }
    // Stores an entry without moves, for tests that tell entries apart by `value` alone.
    void Store(const CShogiPosition& p, int side, i32 value) {
        table.Store(p, side, nullptr, 0, nullptr, 0, value, kBoundExact, 256);
    }
    CShogiHashTable table;
};

TEST_F(HashTable, StoreThenProbeGivesTheEntryBack) {
    const CShogiPosition p = Even();
    EXPECT_EQ(table.Probe(p, kSente), nullptr);
    const ShogiScoredMove first[] = {Scored(0x67, 0x57)};
    const ShogiScoredMove others[] = {Scored(0x71, 0x61), Scored(0x76, 0x66), Scored(0x60, 0x50)};
    // Four moves are offered but the entry keeps two, filled from the first list before the
    // second: first[0], then others[0].
    table.Store(p, kSente, first, 1, others, 3, -77, kBoundLower, 1024);
    const ShogiHashEntry* e = table.Probe(p, kSente);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->moveCount, 2);
    EXPECT_TRUE(SameMove(e->moves[0], first[0]));
    EXPECT_TRUE(SameMove(e->moves[1], others[0]));
    EXPECT_EQ(e->value, -77);
    EXPECT_EQ(e->bound, kBoundLower);
    EXPECT_EQ(e->depth, 1024);
    EXPECT_EQ(e->tag, kSente);
    EXPECT_EQ(e->hash, p.hash);

    // The same position with the other side to move is another entry.
    EXPECT_EQ(table.Probe(p, kGote), nullptr);
    Store(p, kGote, 5);
    EXPECT_EQ(table.Probe(p, kGote)->value, 5);
    EXPECT_EQ(table.Probe(p, kSente)->value, -77);

    table.Clear();
    EXPECT_EQ(table.Probe(p, kSente), nullptr);
    EXPECT_EQ(table.Probe(p, kGote), nullptr);
}

TEST_F(HashTable, StoringAgainOverwritesTheDataOfTheSameEntry) {
    const CShogiPosition p = Even();
    const ShogiScoredMove moves[] = {Scored(0x67, 0x57), Scored(0x71, 0x61), Scored(0x76, 0x66)};
    table.Store(p, kSente, moves, 3, nullptr, 0, 10, kBoundExact, 512);
    const ShogiHashEntry* e = table.Probe(p, kSente);
    EXPECT_EQ(e->moveCount, 2);
    // The first list is empty this time, so the move from the second list lands in slot 0. The
    // count falls from 2 to 1: the new moves replace the old ones and are not merged with them.
    table.Store(p, kSente, nullptr, 0, moves + 2, 1, 20, kBoundUpper, 768);
    // Comparing addresses shows that the entry was updated in place; a second entry for the same
    // position would use up the probe window.
    EXPECT_EQ(table.Probe(p, kSente), e);
    EXPECT_EQ(e->moveCount, 1);
    EXPECT_TRUE(SameMove(e->moves[0], moves[2]));
    EXPECT_EQ(e->value, 20);
    EXPECT_EQ(e->bound, kBoundUpper);
    EXPECT_EQ(e->depth, 768);
}

// Only a full comparison tells these apart: the hash is the same.
TEST_F(HashTable, CollidingKeysOfOtherPositionsMiss) {
    const CShogiPosition p = Even();
    Store(p, kSente, 1);
    struct Case {
        const char* name;
        CShogiPosition q;
    };
    std::vector<Case> cases;
    CShogiPosition otherBoard = FirstMoves()[0];
    // Only this case needs its hash set by hand. The other two write to `hands` directly, which
    // leaves the copied hash as it was.
    otherBoard.hash = p.hash;
    cases.push_back({"another board", otherBoard});
    CShogiPosition otherPawns = p;
    otherPawns.hands[kSente][0] = 1;
    cases.push_back({"a pawn in sente's hand", otherPawns});
    CShogiPosition otherPieces = p;
    otherPieces.hands[kSente][1] = 0x1u << 24;
    cases.push_back({"a bishop in sente's hand", otherPieces});
    for (const Case& c : cases) {
        EXPECT_EQ(table.Probe(c.q, kSente), nullptr) << c.name;
        // Entries pile up over the loop: with the original position there are four under one hash
        // at the end, still within the window of 8. Reading back both 2 and 1 shows that neither
        // store overwrote the other.
        Store(c.q, kSente, 2);
        EXPECT_EQ(table.Probe(c.q, kSente)->value, 2) << c.name;
        EXPECT_EQ(table.Probe(p, kSente)->value, 1) << c.name;
    }
    // Gote's hand is not compared: with the same board and sente's hand it
    // is the same position within a game.
    CShogiPosition goteHand = p;
    goteHand.hands[kGote][0] = 1;
    ASSERT_NE(table.Probe(goteHand, kSente), nullptr);
    EXPECT_EQ(table.Probe(goteHand, kSente)->value, 1);
}

TEST_F(HashTable, FullProbeWindowDropsTheStore) {
    std::vector<CShogiPosition> positions = FirstMoves();
    // Eight positions fill the window and the ninth finds it full.
    ASSERT_GE(positions.size(), 9u);
    // In a table of 4096 entries the last index is 4095, or 0xFFF; a window of eight that starts
    // there goes on with entries 0 to 6.
    for (const u64 hash : {u64{0x123456789ABCull}, u64{0xFFFF00000FFFull}}) {  // the second wraps
        table.Clear();
        // One hash for all makes the positions compete for the same window, while their different
        // boards keep them distinct entries.
        for (CShogiPosition& p : positions) p.hash = hash;
        for (int i = 0; i < 8; ++i) Store(positions[i], kSente, i);
        for (int i = 0; i < 8; ++i) {
            ASSERT_NE(table.Probe(positions[i], kSente), nullptr) << i;
            EXPECT_EQ(table.Probe(positions[i], kSente)->value, i);
        }
        // A full window evicts nothing: the newcomer is lost, so a caller cannot count on finding
        // what it has just stored.
        Store(positions[8], kSente, 8);
        EXPECT_EQ(table.Probe(positions[8], kSente), nullptr);
        // The old entries are kept and can still be updated.
        Store(positions[7], kSente, 70);
        EXPECT_EQ(table.Probe(positions[7], kSente)->value, 70);
        // Another side to move has no room either.
        Store(positions[0], kGote, 0);
        EXPECT_EQ(table.Probe(positions[0], kGote), nullptr);
    }
}

TEST(HashTableSize, ByLevelAndAllocation) {
    struct Case {
        // `bits` is the base-two logarithm of the entry count, so 19 means 524288 entries. The
        // levels checked include both sides of each step, 5 and 6, then 9 and 10.
        int level, bits, probe;
    } cases[] = {{0, 12, 8},  {1, 12, 8},   {5, 12, 8},  {6, 19, 12},
                 {9, 19, 12}, {10, 21, 16}, {30, 21, 16}};
    for (const Case& c : cases) {
        ShogiHashTableSize size = HashTableSizeForLevel(c.level);
        EXPECT_EQ(size.bits, c.bits) << c.level;
        EXPECT_EQ(size.probe, c.probe) << c.level;
    }
    CShogiHashTable table;
    // A table is usable before Alloc: it reports size 0, and probes simply miss.
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Probe(Even(), kSente), nullptr);
    table.Store(Even(), kSente, nullptr, 0, nullptr, 0, 0, kBoundExact, 0);  // no storage: ignored
    ASSERT_TRUE(table.Alloc(19, 12));
    EXPECT_EQ(table.Size(), 1u << 19);
    EXPECT_EQ(table.ProbeLength(), 12);
    // Allocating again replaces the earlier table, here with a smaller one.
    ASSERT_TRUE(table.Alloc(12, 8));
    EXPECT_EQ(table.Size(), 1u << 12);
    // A refused size also gives up the table held before, so Size drops from 4096 to 0 and does
    // not stay at the last good value.
    EXPECT_FALSE(table.Alloc(31, 8));
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_FALSE(table.Alloc(12, 0));
    EXPECT_EQ(table.Probe(Even(), kSente), nullptr);
}

}  // namespace
