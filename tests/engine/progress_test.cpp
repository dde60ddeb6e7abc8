// Game progress: advanced pieces, pieces in hand, attacked squares around
// the opponent's king, and the progress class.
#include <gtest/gtest.h>

#include <cstring>

#include "board_text.h"
#include "position_check.h"
#include "progress.h"

namespace {

using test_board::Position;

struct Threat {
    i32 againstFirst, againstSecond;
};

Threat Progress(const CShogiPosition& p) {
    Threat t;
    ComputeProgress(p, t.againstFirst, t.againstSecond);
    return t;
}

CShogiPosition Handicap(int handicap) {
    CShogiPosition p;
    std::memset(&p, 0, sizeof p);
    p.SetupHandicap(handicap);
    return p;
}

// Rows from rank 一; each row from file 1 to file 9.
using Rows = std::array<const char*, 9>;

Rows Lone(int row, const char* piecesOfRow) {
    Rows rows;
    for (int r = 0; r < 9; ++r) rows[r] = ". . . . . . . . .";
    rows[row] = piecesOfRow;
    return rows;
}

TEST(Progress, EvenPositionIsTheOpeningForBothSides) {
    CShogiPosition p = Handicap(Hv_handicap_even);
    Threat t = Progress(p);
    EXPECT_EQ(t.againstFirst, 0);
    EXPECT_EQ(t.againstSecond, 0);
    EXPECT_EQ(GetProgressClass(p), 0);
}

// One piece on an otherwise empty board: -30 plus its advance, clamped.
TEST(Progress, AdvanceOfSinglePieces) {
    struct Case {
        int row;
        const char* pieces;
        Threat expected;
    } cases[] = {
        {2, ". . . . S . . . .", {0, 170}},   // sente silver two ranks from gote's back rank
        {6, ". . . . s . . . .", {170, 0}},   // gote silver, turned
        {0, ". . . . +R . . . .", {0, 256}},  // 300 - 30, clamped
        {1, ". . . . +B . . . .", {0, 170}},  // a horse one rank in: 200
        {0, ". . . . +B . . . .", {0, 256}},
        {3, ". . . . +L . . . .", {0, 220}},
        {5, ". . . . +P . . . .", {0, 20}},
        {3, ". . . . P . . . .", {0, 0}},     // 20 - 30 clamps to 0
        {4, ". . . . g . . . .", {40, 0}},    // gote gold four ranks from sente's back rank: 70
        {3, ". . . . . . . . k", {70, 0}},    // a gote king five ranks from sente's back rank: 100
    };
    for (const Case& c : cases) {
        Threat t = Progress(Position(Lone(c.row, c.pieces)));
        EXPECT_EQ(t.againstFirst, c.expected.againstFirst) << c.pieces << " on row " << c.row;
        EXPECT_EQ(t.againstSecond, c.expected.againstSecond) << c.pieces << " on row " << c.row;
    }
}

TEST(Progress, PiecesInHandCountFromTheSecondOfAType) {
    struct Case {
        int pawns, golds;
        i32 expected;
    } cases[] = {
        {0, 0, 170}, {1, 0, 170}, {2, 0, 190}, {3, 0, 220}, {9, 0, 220}, {3, 2, 240}, {0, 4, 220},
    };
    for (const Case& c : cases) {
        test_board::Hands hands;
        hands.sente[kPawn] = static_cast<u8>(c.pawns);
        hands.sente[kGold] = static_cast<u8>(c.golds);
        CShogiPosition p = Position(Lone(2, ". . . . S . . . ."), hands);
        EXPECT_EQ(Progress(p).againstSecond, c.expected)
            << c.pawns << " pawns, " << c.golds << " golds";
        EXPECT_EQ(Progress(p).againstFirst, 0);
    }
}

// Gote's king on 1五 at the edge; sente's rook on 6四 attacks rank 四 up to
// the wall, so three of the king's neighbours are attacked, one of them
// off the board.
const Rows kKingOnTheEdge = {{
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . R . . .",
    "k . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
}};

TEST(Progress, OffBoardNeighboursOfAKingCountWhenAttacked) {
    Threat t = Progress(Position(kKingOnTheEdge));
    EXPECT_EQ(t.againstSecond, -30 + 10 + 3 * 50);
    EXPECT_EQ(t.againstFirst, -30 + 200);
}

// The wall bytes that progress reads must be kept by make and unmake too:
// the rook that arrives on 6四 by a move gives the same progress as one
// set up there.
TEST(Progress, OffBoardNeighboursAreKeptByMakeAndUnmake) {
    Rows start = kKingOnTheEdge;
    start[3] = ". . . . . . . . .";
    start[7] = ". . . . . R . . .";
    CShogiPosition p = Position(start);
    const CShogiPosition before = p;
    ShogiUndoInfo undo;
    p.DoMove(kSente, ShogiInternalMove{u8(MakeSquare(7, 5)), u8(MakeSquare(3, 5)), 0, 0}, undo);
    Threat t = Progress(p);
    EXPECT_EQ(t.againstSecond, -30 + 10 + 3 * 50);
    EXPECT_EQ(std::memcmp(p.attacks, Position(kKingOnTheEdge).attacks, sizeof p.attacks), 0);
    p.UndoMove(kSente, undo);
    EXPECT_EQ(std::memcmp(p.attacks, before.attacks, sizeof p.attacks), 0);
    EXPECT_EQ(Progress(p).againstSecond, 0);
}

TEST(Progress, BoardsWithoutKings) {
    for (int handicap : {Hv_handicap_bare_king, Hv_handicap_empty}) {
        Threat t = Progress(Handicap(handicap));
        EXPECT_EQ(t.againstFirst, 0) << handicap;
        EXPECT_EQ(t.againstSecond, 0) << handicap;
    }
    // Sente has no king; gote's gold stands next to where it would be.
    Threat t = Progress(Position(Lone(7, ". . . . g . . . .")));
    EXPECT_EQ(t.againstFirst, 170);
}

TEST(Progress, ClassFromBothProgresses) {
    Rows both = Lone(2, ". . . . S . . . .");
    both[6] = ". . . . s . . . .";
    Rows weak = Lone(3, ". . . . S . . . .");  // 150 - 30 = 120
    Rows weaker = Lone(4, ". . . . S . . . .");  // 70 - 30 = 40
    EXPECT_EQ(GetProgressClass(Position(Lone(2, ". . . . S . . . ."))), 2);
    EXPECT_EQ(GetProgressClass(Position(Lone(6, ". . . . s . . . ."))), 1);
    EXPECT_EQ(GetProgressClass(Position(both)), 3);
    EXPECT_EQ(GetProgressClass(Position(weak)), 2);
    EXPECT_EQ(GetProgressClass(Position(weaker)), 0);
}

}  // namespace
