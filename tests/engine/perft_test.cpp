// Move trees: the known counts from the even position, and trees from every
// set-up and from positions full of drops, pins, checks and promotions with
// the generators and make/unmake checked at every node.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "board_text.h"
#include "move_tree_check.h"
#include "perft.h"
#include "position.h"

namespace {

using move_tree_check::TreeChecker;
using move_tree_check::TreeOptions;
using test_board::Hands;
using test_board::Position;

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

// Pins both ways: gote's rook pins sente's silver on 7八 against the king on
// 8八, sente's bishop pins gote's pawn on 7三 against the king on 8二. Both
// sides hold pieces, so drops, checks by drops and pawn-drop rules meet.
const std::array<const char*, 9> kDropsAndPins = {{
    "l . . . . . g n l",
    ". . . . . . s k .",
    ". . p . . p p p p",
    "p . . . p . . . .",
    ". . . . . . . . .",
    ". . P B . . . . .",
    "P P . . P P P P P",
    ". . r . . . S K .",
    "L N . . . G G N L",
}};
Hands DropsAndPinsHands() {
    Hands h;
    h.sente[kPawn] = 2;
    h.sente[kSilver] = 1;
    h.sente[kGold] = 1;
    h.sente[kRook] = 1;
    h.gote[kPawn] = 1;
    h.gote[kKnight] = 1;
    h.gote[kSilver] = 1;
    h.gote[kBishop] = 1;
    return h;
}

// Sente is in check from the rook on 5二 down the open file; the silver on
// 6八 is pinned by the bishop on 9五 and may not interpose; sente holds
// pieces to drop in between.
const std::array<const char*, 9> kRookCheck = {{
    "k . . . . . . . .",
    ". . . . r . . . .",
    "p p . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . b",
    ". . . . . . . . .",
    "P . P . . . . . .",
    ". . . . . S . . .",
    ". . . G K . . . L",
}};
Hands RookCheckHands() {
    Hands h;
    h.sente[kPawn] = 1;
    h.sente[kLance] = 1;
    h.sente[kKnight] = 1;
    h.sente[kGold] = 1;
    h.gote[kSilver] = 1;
    return h;
}

// Pieces of both sides at the edge of and inside the promotion zones:
// optional and forced promotions, and pieces that never promote.
const std::array<const char*, 9> kPromotions = {{
    ". . . . k . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    "P . . L . N . S .",
    ". . B . . . . . R",
    ". r . . . . . . b",
    "s . n l . . . . p",
    ". . . . . . . . .",
    ". . . . K . . . +P",
}};
Hands PromotionHands() {
    Hands h;
    h.sente[kPawn] = 1;
    h.gote[kGold] = 1;
    return h;
}

using test_board::kMiddleGame;
Hands MiddleGameHands() {
    Hands h;
    h.sente[kPawn] = 2;
    h.sente[kBishop] = 1;
    h.gote[kSilver] = 1;
    h.gote[kKnight] = 1;
    return h;
}

// Gote's king in the corner behind its own pieces: sente may mate with
// pieces but never with a dropped pawn on 1二 (the knight on 2四 would
// guard it), and pawn checks elsewhere in the tree can be answered.
const std::array<const char*, 9> kCornerKing = {{
    "k n . . . . . . .",
    ". s . . . . . . .",
    ". . . . . . . . .",
    ". N . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . K . . . .",
}};
Hands CornerKingHands() {
    Hands h;
    h.sente[kPawn] = 2;
    h.sente[kGold] = 1;
    h.sente[kKnight] = 1;
    h.gote[kPawn] = 1;
    return h;
}

struct TreeCase {
    const char* name;
    const std::array<const char*, 9>* rows;
    Hands (*hands)();
    int side;
    int depth;
};

TEST(Perft, HandWrittenPositionsCheckedAtEveryNode) {
    const TreeCase cases[] = {
        {"drops and pins, sente", &kDropsAndPins, DropsAndPinsHands, kSente, 2},
        {"drops and pins, gote", &kDropsAndPins, DropsAndPinsHands, kGote, 2},
        {"rook check", &kRookCheck, RookCheckHands, kSente, 2},
        {"promotions, sente", &kPromotions, PromotionHands, kSente, 2},
        {"promotions, gote", &kPromotions, PromotionHands, kGote, 2},
        {"middle game, sente", &kMiddleGame, MiddleGameHands, kSente, 2},
        {"middle game, gote", &kMiddleGame, MiddleGameHands, kGote, 2},
        {"corner king", &kCornerKing, CornerKingHands, kSente, 2},
    };
    for (const TreeCase& c : cases) {
        CShogiPosition p = Position(*c.rows, c.hands());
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
        {Position(kMiddleGame, MiddleGameHands()), kGote},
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
