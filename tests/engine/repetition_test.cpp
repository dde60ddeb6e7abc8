// The repetition table: lookups with equal and different hands and sides,
// removal of the newest node, copies that follow a table exactly, blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board_text.h"
#include "repetition.h"

namespace {

using test_board::Hands;
using test_board::Position;

// The board and gote's single gold stay fixed and only sente's hand varies. The hash leaves hands
// out, so these positions share one hash and a lookup must compare hands to tell them apart.
CShogiPosition WithHands(std::initializer_list<std::pair<int, int>> sente) {
    Hands h;
    for (auto [type, n] : sente) h.sente[type] = static_cast<u8>(n);
    h.gote[kGold] = 1;
    return Position({{". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
                      ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                      ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}},
                    h);
}

CShogiPosition Handicap(int code) {
    CShogiPosition p;
    p.SetupHandicap(code);
    return p;
}

// The walk starts at the oldest node, and previous leads from there to the newer ones, so the
// result is in the order the nodes were added.
std::vector<u64> Hashes(const CShogiRepetitionTable& table) {
    std::vector<u64> hashes;
    for (const ShogiRepetitionNode* n = table.Oldest(); n; n = n->previous) hashes.push_back(n->hash);
    return hashes;
}

// Addresses instead of hashes let a test tell a node that was kept from a new one with equal
// contents.
std::vector<const ShogiRepetitionNode*> Nodes(const CShogiRepetitionTable& table) {
    std::vector<const ShogiRepetitionNode*> nodes;
    for (const ShogiRepetitionNode* n = table.Oldest(); n; n = n->previous) nodes.push_back(n);
    return nodes;
}

// Sente is recorded with two pawns and a silver. A lookup with one pawn gives kSameBoardBetter and
// one with three gives kSameBoardWorse, so the result is not named after what sente has gained
// since.
TEST(Repetition, LookupBySideAndHands) {
    CShogiRepetitionTable table;
    const CShogiPosition recorded = WithHands({{kPawn, 2}, {kSilver, 1}});
    EXPECT_EQ(table.Lookup(recorded, kSente, recorded.hash), kNoRepetition) << "empty table";
    ASSERT_TRUE(table.Add(recorded, kSente, recorded.hash));

    struct Case {
        const char* what;
        CShogiPosition position;
        int side;
        int expected;
    };
    // One pawn less and one silver more leaves neither hand covering the other, so there is no
    // result. With the other side to move only equal hands count, which is why a smaller hand that
    // matters for sente gives nothing for gote.
    const Case cases[] = {
        {"same position, same side", recorded, kSente, kSamePosition},
        {"same position, other side", recorded, kGote, kSameBoardWorse},
        {"one pawn less", WithHands({{kPawn, 1}, {kSilver, 1}}), kSente, kSameBoardBetter},
        {"one pawn more", WithHands({{kPawn, 3}, {kSilver, 1}}), kSente, kSameBoardWorse},
        {"one pawn less, one silver more", WithHands({{kPawn, 1}, {kSilver, 2}}), kSente, kNoRepetition},
        {"other hands, other side", WithHands({{kPawn, 1}, {kSilver, 1}}), kGote, kNoRepetition},
        {"other board", Handicap(Hv_handicap_even), kSente, kNoRepetition},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.Lookup(c.position, c.side, c.position.hash), c.expected) << c.what;
    }
    // Only nodes with the full hash are compared, so a board reached under
    // another hash is not found.
    EXPECT_EQ(table.Lookup(recorded, kSente, recorded.hash ^ 1), kNoRepetition);
}

TEST(Repetition, AnExactOccurrenceBehindANewerNodeIsFound) {
    CShogiRepetitionTable table;
    const CShogiPosition p = WithHands({{kPawn, 2}});
    const CShogiPosition fewer = WithHands({{kPawn, 1}});
    ASSERT_TRUE(table.Add(p, kSente, p.hash));
    ASSERT_TRUE(table.Add(p, kGote, p.hash));          // same board, other side
    ASSERT_TRUE(table.Add(fewer, kSente, fewer.hash)); // same board, other hands
    // Both newer nodes would by themselves give kSameBoardWorse: one has the other side to move,
    // the other one pawn fewer than the two looked up. The search must therefore go on to the
    // exact occurrence instead of stopping at the first node with a result.
    EXPECT_EQ(table.Lookup(p, kSente, p.hash), kSamePosition);

    // Without an exact occurrence a newer node that says nothing (other
    // side, other hands) does not hide an older one that does.
    CShogiRepetitionTable other;
    ASSERT_TRUE(other.Add(fewer, kSente, fewer.hash));
    ASSERT_TRUE(other.Add(p, kGote, p.hash));
    const CShogiPosition more = WithHands({{kPawn, 3}});
    EXPECT_EQ(other.Lookup(more, kSente, more.hash), kSameBoardWorse);
}

TEST(Repetition, RemovingTheNewestForgetsItAndReusesTheNode) {
    CShogiRepetitionTable table;
    const CShogiPosition a = Handicap(Hv_handicap_even), b = Handicap(Hv_handicap_rook);
    ASSERT_TRUE(table.Add(a, kSente, a.hash));
    ASSERT_TRUE(table.Add(b, kGote, b.hash));
    const ShogiRepetitionNode* newest = table.Newest();
    table.RemoveNewest();
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Lookup(b, kGote, b.hash), kNoRepetition);
    EXPECT_EQ(table.Lookup(a, kSente, a.hash), kSamePosition);
    ASSERT_TRUE(table.Add(b, kSente, b.hash));
    // The address is only compared, not read through. Equality shows that Add took the node just
    // removed instead of a fresh one.
    EXPECT_EQ(table.Newest(), newest);
    table.RemoveNewest();
    table.RemoveNewest();
    table.RemoveNewest();  // on an empty table: nothing
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Oldest(), nullptr);
    EXPECT_EQ(table.Lookup(a, kSente, a.hash), kNoRepetition);
}

TEST(Repetition, SixtyFiveNodesTakeTwoBlocks) {
    CShogiRepetitionTable table;
    const CShogiPosition p = Handicap(Hv_handicap_even);
    // The table keeps duplicates: one position is added 64 times with alternating sides and each
    // entry takes a node. That fills the first block, and the 65th node opens the second.
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(table.Add(p, i & 1, p.hash));
    EXPECT_EQ(table.BlockCount(), 1);
    ASSERT_TRUE(table.Add(p, kSente, p.hash));
    EXPECT_EQ(table.BlockCount(), 2);
    EXPECT_EQ(table.Count(), 65);
    // Clear gives the blocks back, unlike RemoveNewest, which keeps its node for the next Add.
    table.Clear();
    EXPECT_EQ(table.BlockCount(), 0);
    EXPECT_EQ(table.Count(), 0);
}

// Each test gets its own fixture object, so source and copy start empty.
class RepetitionCopy : public testing::Test {
protected:
    // Distinct positions: the set-ups with either side to move.
    void Grow(CShogiRepetitionTable& table, int count) {
        while (table.Count() < count) {
            // The position follows from the node's index alone: node 5 is set-up 2 with side 1.
            // Two neighbouring nodes share a board and hence a hash, and differ only in side. A
            // failed ASSERT here leaves Grow but not the test that called it.
            int n = table.Count();
            CShogiPosition p = Handicap(n / 2);
            ASSERT_TRUE(table.Add(p, n & 1, p.hash));
        }
    }
    CShogiRepetitionTable source, copy;
};

TEST_F(RepetitionCopy, FollowsAGrowingAndShrinkingSource) {
    Grow(source, 5);
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(Hashes(copy), Hashes(source));
    // These addresses are kept to check below that a second copy extends the chain and does not
    // rebuild it.
    const auto firstFive = Nodes(copy);

    Grow(source, 7);
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(Hashes(copy), Hashes(source));
    auto nodes = Nodes(copy);
    EXPECT_TRUE(std::equal(firstFive.begin(), firstFive.end(), nodes.begin())) << "only the 2 newest are added";

    while (source.Count() > 3) source.RemoveNewest();
    // The copy is now longer than its source, so it has to drop its four newest nodes, going from
    // 7 to 3.
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(Hashes(copy), Hashes(source));
    EXPECT_EQ(copy.BlockCount(), 1) << "trimmed nodes are reused, not freed";
}

// A source that had moves taken back and others played has as many nodes
// as before but not the same ones; the copy must follow the contents.
TEST_F(RepetitionCopy, FollowsTheContentsNotTheCount) {
    Grow(source, 6);
    ASSERT_TRUE(copy.CopyFrom(source));
    source.RemoveNewest();
    source.RemoveNewest();
    const CShogiPosition other = Handicap(Hv_handicap_bare_king);
    ASSERT_TRUE(source.Add(other, kSente, other.hash));
    ASSERT_TRUE(source.Add(other, kGote, other.hash));
    ASSERT_EQ(source.Count(), 6);
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(Hashes(copy), Hashes(source));
    // Equal hashes do not prove equal sides, since the two added nodes share a hash. This lookup
    // gives kSamePosition only if the side was copied as well.
    EXPECT_EQ(copy.Lookup(other, kGote, other.hash), kSamePosition);
    // Set-up 2 with sente to move was node 4, one of the two that were taken back.
    const CShogiPosition gone = Handicap(2);
    EXPECT_EQ(copy.Lookup(gone, kSente, gone.hash), kNoRepetition) << "a position taken back";

    // Copying a table onto itself or from an empty one.
    ASSERT_TRUE(copy.CopyFrom(copy));
    // Copying onto itself must not trim the table while reading from it.
    EXPECT_EQ(copy.Count(), 6);
    CShogiRepetitionTable empty;
    ASSERT_TRUE(copy.CopyFrom(empty));
    EXPECT_EQ(copy.Count(), 0);
}

}  // namespace
