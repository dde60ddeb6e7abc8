// The tree below the root: mate and repetition scores, the quiescence
// search's answer to a check, the static exchange, and the guard that keeps
// every path inside the stacks however cheap its moves are.
#include <gtest/gtest.h>

#include "search_support.h"

namespace {

using namespace search_support;

constexpr i32 kWindow = 48800;

// A worker ready to search position below its root.
struct Tree {
    Engine engine;
    explicit Tree(const CShogiPosition& p, int level = 4, i32 depth = 4 * kOnePly)
        : engine(level) {
        engine.search.Table().Clear();
        engine.Worker().BeginSearch(p, depth, kQuiescenceBound, 0, 0, false);
    }
    CShogiSearchWorker& W() { return engine.Worker(); }
    i32 AlphaBeta(int side, i32 remaining) {
        int length;
        return W().AlphaBeta(side, 0, remaining, -kWindow, kWindow, nullptr, length, kNoLimit);
    }
};

const Diagram kMated = {". . . . k . . . .",
                        ". . . . G . . . .",
                        ". . . . P . . . .",
                        ". . . . . . . . .",
                        ". . . . . . . . .",
                        ". . . . . . . . .",
                        ". . . . . . . . .",
                        ". . . . . . . . .",
                        ". . . . K . . . ."};

TEST(AlphaBeta, MateScoresGrowWithTheDepthLeft) {
    const CShogiPosition p = Position(kMated);
    for (i32 remaining : {256, 512, 1024}) {
        Tree tree(p);
        EXPECT_EQ(tree.AlphaBeta(kGote, remaining), -(50000 + 1200 * remaining)) << remaining;
    }
    Tree tree(p);
    int length;
    EXPECT_EQ(tree.W().Quiescence(kGote, 0, -kWindow, kWindow, length), -50000);
}

// Gote's only legal move is 9一玉 to 9二; the second board has it checking
// instead: 5七歩 to 5八, promoting, is the only move and checks.
const Diagram kOnlyKingMove = {"k . . . . . . . .",
                               ". . . . . . . . .",
                               ". . R . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". . . . . . . . .",
                               ". R . . K . . . ."};
const Diagram kOnlyCheck = {"k . . . . . . . .",
                            ". . R . . . . . .",
                            ". . . . . . . . .",
                            ". . . . . . . . .",
                            ". . . . . . . . .",
                            ". . . . . . . . .",
                            ". . . . p . . . .",
                            ". . . . . . . . .",
                            ". R . . K . . . ."};

struct RepetitionRow {
    const char* name;
    const Diagram* board;
    const char* move;
    int recordedSide;         // side to move of the recorded position
    const char* recordedHand; // sente's hand in the recorded position
    i32 value;
};

TEST(AlphaBeta, RepetitionScores) {
    const RepetitionRow rows[] = {
        {"same position", &kOnlyKingMove, "9192", kSente, "", -100},
        {"perpetual check", &kOnlyCheck, "5758+", kSente, "", 2 - 50000},
        {"other side to move", &kOnlyKingMove, "9192", kGote, "", 1 - 50000},
        {"mover's opponent had more", &kOnlyKingMove, "9192", kSente, "P", 50000 - 1},
    };
    for (const RepetitionRow& r : rows) {
        const CShogiPosition p = Position(*r.board);
        ShogiScoredMove moves[kMaxMoves];
        ASSERT_EQ(p.GenerateSearchMoves(kGote, moves), 1) << r.name;
        CShogiPosition after = p;
        ShogiUndoInfo undo;
        after.DoMove(kGote, Move(r.move), undo);
        CShogiPosition recorded = after;
        if (*r.recordedHand) {
            u8 hand[kHandTypes];
            ParseHand(r.recordedHand, hand);
            u8 noHand[kHandTypes] = {};
            recorded.SetFromBoard(after.board, hand, noHand);
        }
        CShogiRepetitionTable table;
        ASSERT_TRUE(table.Add(recorded, r.recordedSide, recorded.hash));
        Tree tree(p);
        ASSERT_TRUE(tree.engine.search.CopyRepetitionTable(table));
        EXPECT_EQ(tree.AlphaBeta(kGote, 512), r.value) << r.name;
    }
}

TEST(Quiescence, CheckWithCapturableCheckerSearchesOnlyTheCapture) {
    // The pawn on 5八 checks; the rook may take it and is lost to the gold,
    // where a king step would lose nothing. Only the capture is searched.
    const CShogiPosition p = Position({". . . . k . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . . . . . .",
                                       ". . . . g . . . .",
                                       ". . . . p . . R .",
                                       ". . . . K . . . ."});
    ASSERT_TRUE(p.IsInCheck(kSente));
    Tree tree(p);
    int length;
    const i32 value = tree.W().Quiescence(kSente, 0, -kWindow, kWindow, length);
    ASSERT_GE(length, 1);
    EXPECT_EQ(MoveText(tree.W().Line(0)[0].move), "2858");
    // The same position one ply deeper steps aside instead.
    Tree deeper(p);
    int rootLength;
    const i32 searched = deeper.W().AlphaBeta(kSente, 0, kOnePly, -kWindow, kWindow, nullptr,
                                              rootLength, kNoLimit);
    EXPECT_GT(searched, value + 500);
    EXPECT_EQ(deeper.W().Line(0)[0].move.from, Sq(5, 9));
}

TEST(Quiescence, StandPatAndThreatProbe) {
    // Nothing to capture for either side: the value is the positional term
    // and the line is the null move.
    const CShogiPosition p = Handicap(0);
    Tree tree(p);
    int length;
    const i32 value = tree.W().Quiescence(kSente, 0, -kWindow, kWindow, length);
    EXPECT_EQ(value, EvaluateKingSafety(p, Params(false), kSente, tree.W().Threat()));
    ASSERT_GE(length, 1);
    EXPECT_EQ(tree.W().Line(0)[0].move.from, kFromNull);
    EXPECT_EQ(tree.W().Position().hash, p.hash);
}

TEST(SearchRecaptures, NeverNegativeAndLeavesThePosition) {
    for (const NamedPosition& np : SweepPositions()) {
        Tree tree(np.position);
        for (int i = 0; i < kSquareCount; ++i) {
            int length;
            const i32 v = tree.W().SearchRecaptures(np.side, NthSquare(i), length);
            EXPECT_GE(v, 0) << np.name << " square " << i;
            EXPECT_EQ(length == 0, v == 0) << np.name << " square " << i;
        }
        EXPECT_EQ(tree.W().Position().hash, np.position.hash) << np.name;
    }
}

// Sente's pawn can take the gold on 5五, which gote's silver defends;
// sente's rook stands behind the pawn.
Diagram ExchangeOn55(bool secondDefender) {
    return {". . . . k . . . .",
            ". . . . . . . . .",
            ". . . . . . . . .",
            secondDefender ? ". . . g . s . . ." : ". . . . . s . . .",
            ". . . . g . . . .",
            ". . . . P . . . .",
            ". . . . . . . . .",
            ". . . . R . . . .",
            "K . . . . . . . ."};
}

TEST(SearchRecaptures, PlaysOutTheExchange) {
    // With one defender gote does not retake: the rook would win the
    // silver. With a second defender the rook would be lost, so sente stops
    // after the silver retakes.
    Tree one(Position(ExchangeOn55(false)));
    int length;
    const i32 won = one.W().SearchRecaptures(kSente, Sq(5, 5), length);
    ASSERT_EQ(length, 1);
    EXPECT_EQ(MoveText(one.W().Line(0)[0].move), "5655");

    Tree two(Position(ExchangeOn55(true)));
    const i32 traded = two.W().SearchRecaptures(kSente, Sq(5, 5), length);
    ASSERT_EQ(length, 2);
    EXPECT_EQ(MoveText(two.W().Line(0)[0].move), "5655");
    EXPECT_EQ(MoveText(two.W().Line(0)[1].move), "4455");
    EXPECT_GT(traded, 0);
    EXPECT_LT(traded, won);
}

TEST(PassOrder, ImproversFirstLatestFirstThenAsSearched) {
    ShogiScoredMove list[5], buffer[5];
    for (int i = 0; i < 5; ++i) list[i] = ShogiScoredMove{{static_cast<u8>(i), 0, 0, 0}, 0, 0};
    ShogiPassOrder order(list, buffer, 5);
    order.Improved(list[0]);
    order.Other(list[1]);
    order.Improved(list[2]);
    order.Other(list[3]);  // the pass stopped here: move 4 was not searched
    order.Apply();
    const int expected[5] = {2, 0, 1, 3, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i].move.from, expected[i]) << i;
    EXPECT_EQ(order.ImprovedCount(), 2);
}

TEST(SearchGuard, CheapestMovesNeverOverrunTheStacks) {
    // Every move a sixteenth of a ply: without the ply guard the paths
    // would run far beyond the stacks.
    static ShogiOrderingTable cheap;
    for (auto& row : cheap.cost) {
        for (i32& c : row) c = kMinDepthCost;
    }
    const std::vector<NamedPosition> positions = SweepPositions();
    for (int pick : {0, 12, 13}) {
        Engine engine(4);
        engine.search.SetOrderingTable(&cheap);
        ShogiScoredMove best{};
        engine.Think(positions[pick].position, positions[pick].side, best, 0, 20000);
        const CShogiSearchWorker& w = engine.search.Worker(0);
        EXPECT_TRUE(IsLegal(positions[pick].position, positions[pick].side, best.move));
        EXPECT_LT(w.MaxPlyReached(), w.PlyCapacity()) << positions[pick].name;
        EXPECT_GT(w.MaxPlyReached(), w.PlyCapacity() - 10) << positions[pick].name;
    }
}

}  // namespace
