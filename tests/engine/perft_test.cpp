// Move trees: the known counts from the even position, and trees from every
// set-up and from positions full of drops, pins, checks and promotions with
// the generators and make/unmake checked at every node.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "move_tree_check.h"
#include "perft.h"
#include "position.h"
#include "positions.h"

namespace {

using move_tree_check::TreeChecker;
using move_tree_check::TreeOptions;

CShogiPosition HandicapPosition(int handicap) {
    CShogiPosition p;
    std::memset(&p, 0, sizeof p);
    p.SetupHandicap(handicap);
    return p;
}

TEST(Perft, EvenPositionCountsToDepthFour) {
    CShogiPosition p = HandicapPosition(Hv_handicap_even);
    const CShogiPosition before = p;
    const u64 expected[] = {1, 30, 900, 25470, 719731};
    for (int depth = 0; depth <= 4; ++depth) {
        EXPECT_EQ(Perft(p, kSente, depth), expected[depth]) << "depth " << depth;
    }
    EXPECT_TRUE(position_check::SamePositionState(before, p));
}

TEST(Perft, EvenPositionCheckedAtEveryNode) {
    CShogiPosition p = HandicapPosition(Hv_handicap_even);
    u64 leaves = 0;
    ASSERT_TRUE(TreeChecker().Walk(p, kSente, 3, leaves));
    EXPECT_EQ(leaves, 25470u);
}

// Gote, the handicap giver, moves first; the king-less set-ups have no king
// to keep safe and no king to check.
TEST(Perft, EveryHandicapCheckedAtEveryNode) {
    for (int code = Hv_handicap_lance; code <= Hv_handicap_empty; ++code) {
        CShogiPosition p = HandicapPosition(code);
        u64 leaves = 0;
        int depth = code >= Hv_handicap_ten ? 3 : 2;
        EXPECT_TRUE(TreeChecker().Walk(p, HandicapFirstSide(code), depth, leaves)) << "handicap " << code;
        if (code == Hv_handicap_empty) {
            EXPECT_EQ(leaves, 0u) << "no piece, no move";
        }
    }
}

// The counts of the catalogue's middle game, taken from a real game, for
// both sides to move, as the perft tool gives them with every node checked
// against a rebuild.
TEST(Perft, MiddleGameCountsToDepthThree) {
    const struct {
        int side;
        u64 expected[4];
    } kCases[] = {{kGote, {1, 171, 26223, 3751498}}, {kSente, {1, 161, 25753, 3222943}}};
    for (const auto& c : kCases) {
        CShogiPosition p = positions::Get("middle game");
        const CShogiPosition before = p;
        for (int depth = 0; depth <= 3; ++depth) {
            EXPECT_EQ(Perft(p, c.side, depth), c.expected[depth]) << c.side << " depth " << depth;
        }
        EXPECT_TRUE(position_check::SamePositionState(before, p));
    }
}

struct TreeCase {
    const char* name;
    const char* position;  // in the catalogue
    int side;
    int depth;
};

TEST(Perft, HandWrittenPositionsCheckedAtEveryNode) {
    const TreeCase cases[] = {
        {"drops and pins, sente", "drops and pins", kSente, 2},
        {"drops and pins, gote", "drops and pins", kGote, 2},
        {"rook check", "rook check", kSente, 2},
        {"promotions, sente", "promotions", kSente, 2},
        {"promotions, gote", "promotions", kGote, 2},
        {"middle game, sente", "middle game", kSente, 2},
        {"middle game, gote", "middle game", kGote, 2},
        {"corner king", "corner king", kSente, 2},
    };
    for (const TreeCase& c : cases) {
        CShogiPosition p = positions::Get(c.position);
        u64 leaves = 0;
        EXPECT_TRUE(TreeChecker().Walk(p, c.side, c.depth, leaves)) << c.name;
        EXPECT_GT(leaves, 0u) << c.name;
    }
}

// Long games of random legal moves reach what shallow trees do not: pieces
// captured, dropped, promoted and captured again, kings on the run. Every
// position is checked against the reference, every move against a rebuild,
// and the whole game is taken back move by move.
TEST(Perft, RandomGamesKeepTheInvariant) {
    struct Start {
        CShogiPosition position;
        int side;
    };
    const Start starts[] = {
        {HandicapPosition(Hv_handicap_even), kSente},
        {HandicapPosition(Hv_handicap_two), kGote},
        {positions::Get("middle game"), kGote},
    };
    CShogiRandom random(12345);
    for (const Start& start : starts) {
        for (int game = 0; game < 4; ++game) {
            TreeChecker checker;
            CShogiPosition p = start.position;
            struct Played {
                CShogiPosition before;
                ShogiUndoInfo undo;
            };
            std::vector<Played> played;
            int side = start.side;
            for (int ply = 0; ply < 160; ++ply) {
                ASSERT_TRUE(checker.CheckLists(p, side)) << "game " << game << " ply " << ply;
                // Every other move a check when there is one, so that the
                // games are full of evasions.
                ShogiMoveEntry list[kMaxMoves];
                int n = ply % 2 ? p.GenerateChecks(side, list) : 0;
                if (n == 0) n = p.GenerateLegalMoves(side, list);
                if (n == 0) break;
                played.push_back({p, {}});
                ASSERT_TRUE(checker.Play(p, side, list[random.Next() % n].move, played.back().undo));
                side ^= 1;
            }
            for (; !played.empty(); played.pop_back()) {
                side ^= 1;
                ASSERT_TRUE(checker.TakeBack(p, side, played.back().undo, played.back().before));
            }
        }
    }
}

}  // namespace
