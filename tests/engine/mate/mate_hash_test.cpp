#include <gtest/gtest.h>

#include <ostream>

#include "mate/mate_hash.h"

namespace {

const u32 kNoHand[2] = {0, 0};

TEST(MateHashTable, RefusesSizesThatMakeNoSense) {
    CShogiMateHashTable table;
    EXPECT_FALSE(table.Alloc(-1, 5));
    EXPECT_FALSE(table.Alloc(25, 5));
    EXPECT_FALSE(table.Alloc(10, 0));
    EXPECT_FALSE(table.IsAllocated());
    i32 pn, dn, length;
    EXPECT_EQ(0, table.Probe(1, kNoHand, kMateAttackerToMove, kSente, pn, dn, length));
    table.Store(1, kNoHand, kMateAttackerToMove, 1, 2, 3);  // ignored without storage
    ASSERT_TRUE(table.Alloc(10, 5));
    EXPECT_EQ(1024u, table.Size());
    EXPECT_EQ(5, table.ProbeLength());
    // A walk longer than the table is cut to the table.
    ASSERT_TRUE(table.Alloc(1, 5));
    EXPECT_EQ(2, table.ProbeLength());
}

TEST(MateHashTable, KeepsBoardTurnAndHandsApart) {
    CShogiMateHashTable table;
    ASSERT_TRUE(table.Alloc(10, 5));
    const u64 hash = 0x1234567800000042ull;
    const u32 hand[2] = {1, 0};
    table.Store(hash, hand, kMateAttackerToMove, 3, 4, 5);
    i32 pn = 0, dn = 0, length = 0;
    ASSERT_EQ(1, table.Probe(hash, hand, kMateAttackerToMove, kSente, pn, dn, length));
    EXPECT_EQ(3, pn);
    EXPECT_EQ(4, dn);
    EXPECT_EQ(5, length);
    EXPECT_EQ(0, table.Probe(hash, hand, kMateDefenderToMove, kSente, pn, dn, length));
    EXPECT_EQ(0, table.Probe(hash, kNoHand, kMateAttackerToMove, kSente, pn, dn, length));
    // Same home entry, other high word.
    EXPECT_EQ(0, table.Probe(hash ^ (u64{1} << 40), hand, kMateAttackerToMove, kSente, pn, dn,
                             length));
    // Storing the same key again overwrites its entry.
    table.Store(hash, hand, kMateAttackerToMove, 0, kMateInfinity, 7);
    ASSERT_EQ(1, table.Probe(hash, hand, kMateAttackerToMove, kSente, pn, dn, length));
    EXPECT_EQ(0, pn);
    EXPECT_EQ(7, length);
    table.Clear();
    EXPECT_EQ(0, table.Probe(hash, hand, kMateAttackerToMove, kSente, pn, dn, length));
}

TEST(MateHashTable, FullWalkReplacesInTurn) {
    CShogiMateHashTable table;
    ASSERT_TRUE(table.Alloc(4, 2));
    // Four keys with one home entry; the walk holds two of them.
    const u64 keys[4] = {0x100000003ull, 0x200000003ull, 0x300000003ull, 0x400000003ull};
    i32 pn, dn, length;
    for (int i = 0; i < 4; ++i) table.Store(keys[i], kNoHand, kMateAttackerToMove, i + 1, 1, 0);
    // keys 0 and 1 filled home and home + 1; key 2 replaced home (cursor 0),
    // key 3 then home + 1 (cursor 1).
    EXPECT_EQ(0, table.Probe(keys[0], kNoHand, kMateAttackerToMove, kSente, pn, dn, length));
    EXPECT_EQ(0, table.Probe(keys[1], kNoHand, kMateAttackerToMove, kSente, pn, dn, length));
    ASSERT_EQ(1, table.Probe(keys[2], kNoHand, kMateAttackerToMove, kSente, pn, dn, length));
    EXPECT_EQ(3, pn);
    ASSERT_EQ(1, table.Probe(keys[3], kNoHand, kMateAttackerToMove, kSente, pn, dn, length));
    EXPECT_EQ(4, pn);
    // The cursor wrapped: the next newcomer replaces home again.
    table.Store(keys[0], kNoHand, kMateAttackerToMove, 9, 1, 0);
    EXPECT_EQ(0, table.Probe(keys[2], kNoHand, kMateAttackerToMove, kSente, pn, dn, length));
    EXPECT_EQ(1, table.Probe(keys[3], kNoHand, kMateAttackerToMove, kSente, pn, dn, length));
}

// A settled entry answers for hands on which the same result must hold:
// a proof for an attacker with at least as much in hand, a disproof for one
// with at most as much. The words are always sente's, so when gote attacks
// the comparison turns round.
struct DominanceCase {
    const char* name;
    int attacker;
    bool proof;       // the stored entry is a proof (else a disproof)
    u32 stored[2];
    u32 query[2];
    bool answers;
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const DominanceCase& c, std::ostream* out) {
    *out << c.name;
}

class MateHashDominance : public testing::TestWithParam<DominanceCase> {};

TEST_P(MateHashDominance, AnswersOnlyWhereSound) {
    const DominanceCase& c = GetParam();
    CShogiMateHashTable table;
    ASSERT_TRUE(table.Alloc(10, 5));
    const u64 hash = 0xABCDEF0123456789ull;
    table.Store(hash, c.stored, kMateAttackerToMove, c.proof ? 0 : kMateInfinity,
                c.proof ? kMateInfinity : 0, 5);
    i32 pn = -1, dn = -1, length = -1;
    EXPECT_EQ(c.answers ? 1 : 0,
              table.Probe(hash, c.query, kMateAttackerToMove, c.attacker, pn, dn, length));
    if (c.answers) {
        EXPECT_EQ(c.proof ? 0 : kMateInfinity, pn);
    }
}

// Hand words: pawns unary in word 0; gold nibble at bits 20..23 of word 1.
constexpr u32 kGold = 1u << 20;
constexpr u32 kTwoGolds = 3u << 20;
const DominanceCase kDominanceCases[] = {
    {"SenteProofMorePawns", kSente, true, {1, 0}, {3, 0}, true},
    {"SenteProofFewerPawns", kSente, true, {3, 0}, {1, 0}, false},
    {"SenteProofOtherPiece", kSente, true, {1, 0}, {0, kGold}, false},
    {"SenteDisproofFewer", kSente, false, {3, kTwoGolds}, {1, kGold}, true},
    {"SenteDisproofMore", kSente, false, {1, kGold}, {1, kTwoGolds}, false},
    {"GoteProofSenteHasLess", kGote, true, {3, kGold}, {1, kGold}, true},
    {"GoteProofSenteHasMore", kGote, true, {1, kGold}, {1, kTwoGolds}, false},
    {"GoteDisproofSenteHasMore", kGote, false, {0, 0}, {1, kGold}, true},
    {"GoteDisproofSenteHasLess", kGote, false, {1, kGold}, {0, kGold}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, MateHashDominance, testing::ValuesIn(kDominanceCases),
                         [](const testing::TestParamInfo<DominanceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MateHashTable, OpenNumbersNeedTheExactHand) {
    CShogiMateHashTable table;
    ASSERT_TRUE(table.Alloc(10, 5));
    const u32 fewer[2] = {1, 0}, more[2] = {3, 0};
    table.Store(77, fewer, kMateAttackerToMove, 4, 6, 0);
    i32 pn, dn, length;
    EXPECT_EQ(0, table.Probe(77, more, kMateAttackerToMove, kSente, pn, dn, length));
    // A settled related entry wins over open numbers of the exact hand.
    table.Store(77, more, kMateAttackerToMove, 9, 9, 0);
    table.Store(77, fewer, kMateAttackerToMove, 0, kMateInfinity, 3);
    ASSERT_EQ(1, table.Probe(77, more, kMateAttackerToMove, kSente, pn, dn, length));
    EXPECT_EQ(0, pn);
    EXPECT_EQ(3, length);
}

}  // namespace
