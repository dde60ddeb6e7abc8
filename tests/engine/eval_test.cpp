// The evaluation on hand-made positions: table building in both regimes,
// the pair term at the edges, hand values, development, captures, the
// null move and king safety.
#include <gtest/gtest.h>

#include <cstring>

#include "board_text.h"
#include "eval_support.h"

namespace {

using eval_support::Params;
using eval_support::Root;
using eval_support::Handicap;
using test_board::Position;
using test_board::Sq;
using Rows = std::array<const char*, 9>;

const CShogiEvalParams& P() { return Params(false); }

TEST(Evaluate, EvenPositionIsZeroForBothSidesInBothRegimes) {
    const CShogiPosition p = Handicap(Hv_handicap_even);
    for (bool extended : {false, true}) {
        Root root;
        root.Prepare(p, Params(extended), extended);
        EXPECT_EQ(root.threat[0], 0);
        EXPECT_EQ(root.threat[1], 0);
        EXPECT_EQ(root.Evaluate(p, Params(extended), kSente), 0);
        EXPECT_EQ(root.Evaluate(p, Params(extended), kGote), 0);
        root.Force(p, Params(extended), 100, 100);
        EXPECT_EQ(root.Evaluate(p, Params(extended), kSente), 0);
    }
}

// In the opening a handicap is worth the missing pieces with their castle
// patterns: everything else cancels.
TEST(Evaluate, HandicapsAreWorthTheMissingPieces) {
    struct Case {
        int handicap;
        i32 sente;
    } cases[] = {
        {Hv_handicap_lance, 350},        // lance pattern on its back-rank corner: 0
        {Hv_handicap_bishop, 1000},
        {Hv_handicap_rook, 1200},
        {Hv_handicap_two, 2200},
        {Hv_handicap_four, 2900},
    };
    for (const Case& c : cases) {
        const CShogiPosition p = Handicap(c.handicap);
        Root root;
        root.Prepare(p, P(), false);
        EXPECT_EQ(root.Evaluate(p, P(), kSente), c.sente) << c.handicap;
        EXPECT_EQ(root.Evaluate(p, P(), kGote), -c.sente) << c.handicap;
    }
}

TEST(KingRelativeTables, OpeningValuesArePieceValuesAndCastlePatterns) {
    const CShogiPosition p = Handicap(Hv_handicap_even);
    Root root;
    root.Force(p, P(), 0, 0);
    const auto& kr = root.kr.value;
    EXPECT_EQ(kr[kSente][kPawn][Sq(1, 7)], 99);   // rank 七, file 1: -1
    EXPECT_EQ(kr[kGote][kPawn][Sq(9, 3)], 99);    // the same square seen by gote
    EXPECT_EQ(kr[kSente][kPawn][Sq(7, 7)], 95);
    EXPECT_EQ(kr[kSente][kPawn][Sq(5, 4)], 100);  // outside the own half
    EXPECT_EQ(kr[kSente][kKnight][Sq(9, 5)], 399);  // rank 五 is in both halves
    EXPECT_EQ(kr[kGote][kKnight][Sq(9, 5)], 399);
    EXPECT_EQ(kr[kSente][kHorse][Sq(5, 9)], 1300);  // promoted kinds have no pattern
    EXPECT_EQ(kr[kGote][kKing][Sq(5, 1)], 49994);
}

TEST(KingRelativeTables, MiddleGameValuesComeFromBothKings) {
    const CShogiPosition p = Handicap(Hv_handicap_even);
    Root root;
    root.Force(p, P(), 100, 0);
    const auto& kr = root.kr.value;
    EXPECT_EQ(kr[kSente][kGold][Sq(5, 8)], 720);  // +20 % beside its own king
    EXPECT_EQ(kr[kSente][kPawn][Sq(1, 7)], 86);   // -14 from the own king beats -79
    EXPECT_EQ(kr[kSente][kKing][Sq(5, 9)], 49930);
    EXPECT_EQ(kr[kGote][kKing][Sq(5, 1)], 49930);
    EXPECT_EQ(kr[kSente][kKing][Sq(5, 1)], 51700);  // an entered king
    EXPECT_EQ(kr[kGote][kKing][Sq(5, 9)], 51700);
}

// Sente's king sits in the corner 9九, gote's in 1一.
const Rows kCornerKings = {{
    "k . . . . . . . .",
    ". P . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . G .",
    ". . . . . . . . K",
}};

TEST(KingRelativeTables, CornerValuesEnterTheMiddleGame) {
    const CShogiPosition p = Position(kCornerKings);
    Root root;
    root.Force(p, P(), 0, 100);
    const auto& kr = root.kr.value;
    EXPECT_EQ(kr[kSente][kGold][Sq(8, 8)], 600 + 120 + 200);  // beside its cornered king
    EXPECT_EQ(kr[kSente][kPawn][Sq(2, 2)], 100 + 45 + 200);   // beside the enemy's
    EXPECT_EQ(kr[kSente][kKing][Sq(9, 9)], 50000 - 100);
    EXPECT_EQ(kr[kSente][kKing][Sq(9, 8)], 50000 - 100 - 50);  // leaving the corner costs
    EXPECT_EQ(kr[kGote][kGold][Sq(2, 2)], 600 + 120 + 200);    // the same for gote, turned
    EXPECT_EQ(kr[kSente][kGold][Sq(5, 5)], 600 - 269 + 100);   // on the enemy king's outer ring
}

TEST(KingRelativeTables, BoardsWithoutKingsUsePieceValues) {
    const CShogiPosition p = Handicap(Hv_handicap_empty);
    Root root;
    root.Force(p, P(), 100, 100);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(root.kr.value[side][kGold][Sq(5, 5)], 600);
        EXPECT_EQ(root.kr.value[side][kDragon][Sq(1, 1)], 1600);
    }
    EXPECT_EQ(root.kr.value[kSente][kKing][Sq(5, 1)], 50000 + 1700);
    EXPECT_EQ(root.Evaluate(p, P(), kSente), 0);
}

// Two golds side by side and a silver diagonally behind one of them: two
// pairs of 70, counted once by the full evaluation and once per piece by
// the piece values.
const Rows kGoldPairs = {{
    ". . . . k . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . G G . . .",
    ". . . S . . . . K",
}};

TEST(Evaluate, PairsAreCountedOncePerPair) {
    const CShogiPosition p = Position(kGoldPairs);
    Root root;
    root.Force(p, P(), 100, 0);
    i32 material = 0;
    for (int i = 0; i < kSquareCount; ++i) {
        const Square sq = NthSquare(i);
        const int code = p.At(sq);
        if (!IsPieceCode(code)) continue;
        const i32 v = root.kr.value[PieceSide(code)][PieceKind(code)][sq];
        material += PieceSide(code) == kSente ? v : -v;
    }
    EXPECT_EQ(root.Evaluate(p, P(), kSente), material + 140);
    auto piece = [&](int sq) {
        return EvaluatePieceOnSquare(p, P(), root.kr, kSente, root.threat, Square{sq}) -
               root.kr.value[kSente][PieceKind(p.At(Square{sq}))][sq];
    };
    EXPECT_EQ(piece(Sq(5, 8)), 140);
    EXPECT_EQ(piece(Sq(6, 8)), 70);
    EXPECT_EQ(piece(Sq(4, 9)), 70);
    // No pairs in the opening.
    root.Force(p, P(), 0, 0);
    EXPECT_EQ(EvaluatePieceOnSquare(p, P(), root.kr, kSente, root.threat, Sq(5, 8)),
              root.kr.value[kSente][kGold][Sq(5, 8)]);
}

// Empty squares and the wall keep their codes when gote's neighbours are
// read: weights given to them would otherwise go to other codes or past
// the table.
TEST(Evaluate, PairTermReadsEmptyAndWallAsThemselvesForGote) {
    static CShogiEvalParams params;
    params = P();
    params.pair[kGold][kWall][3] = 11;   // straight ahead is the wall
    params.pair[kGold][kWall][9] = 13;   // straight behind is the wall
    params.pair[kGold][kEmpty][9] = 5;   // straight behind is empty
    const Rows rows = {{
        "G . . . . . . . g",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . g . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
    }};
    const CShogiPosition p = Position(rows);
    Root root;
    root.Force(p, params, 100, 0);
    auto piece = [&](int side, int sq) {
        return EvaluatePieceOnSquare(p, params, root.kr, side, root.threat, Square{sq}) - 600;
    };
    EXPECT_EQ(piece(kSente, Sq(1, 1)), 11 + 5);
    EXPECT_EQ(piece(kGote, Sq(9, 1)), 13);
    EXPECT_EQ(piece(kGote, Sq(5, 5)), 5);
    // The full evaluation sees only the half window toward rank 一 from
    // each piece: the wall ahead of sente's gold, behind gote's on rank 一,
    // the empty square behind gote's on 5五.
    EXPECT_EQ(root.Evaluate(p, params, kSente), (600 + 11) - (600 + 13) - (600 + 5));
}

TEST(HandPieceValue, SlotsByTypeAndIndex) {
    struct Case {
        int index, type;
        i32 value;
    } cases[] = {
        {0, kPawn, 120},     {17, kPawn, 120},   {18, kPawn, 120},  // past the slots: the last one
        {0, kLance, 400},    {3, kGold, 650},    {0, kBishop, 1250}, {1, kRook, 1450},
        {2, kRook, 1450},    {-1, kSilver, 600},
        // A king never reaches a hand, whatever the index.
        {0, kKing, 0},       {5, kKing, 0},       {0, kProPawn, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HandPieceValue(P(), c.index, c.type), c.value) << c.index << " " << c.type;
    }
}

TEST(DevelopmentPenalty, MovesThatUndoDevelopment) {
    struct Case {
        int side, kind, from, to;
        i32 penalty;
    } cases[] = {
        {kSente, kSilver, Sq(7, 9), Sq(6, 8), 0},    // forward one stage
        {kSente, kSilver, Sq(6, 8), Sq(7, 9), 10},   // back two stages' worth
        {kSente, kSilver, Sq(6, 8), Sq(5, 8), 5},    // sideways: no progress
        {kSente, kSilver, Sq(6, 8), Sq(6, 7), 0},
        {kSente, kRook, Sq(2, 8), Sq(2, 7), 0},
        {kSente, kRook, Sq(5, 8), Sq(2, 8), 6},      // the rook's step costs 3
        {kSente, kRook, Sq(2, 7), Sq(2, 6), 0},      // onto a square without a stage
        {kSente, kBishop, Sq(8, 8), Sq(7, 7), 0},
        {kSente, kBishop, Sq(5, 5), Sq(7, 7), 0},    // from a square without a stage
        {kSente, kKing, Sq(4, 9), Sq(5, 9), 10},
        {kSente, kKing, Sq(5, 9), Sq(4, 8), 0},
        {kSente, kGold, Sq(5, 8), Sq(4, 9), 10},
        {kSente, kPawn, Sq(5, 7), Sq(5, 6), 0},      // kinds without stages
        {kSente, kProSilver, Sq(6, 8), Sq(7, 9), 0},
        {kGote, kSilver, Sq(3, 1), Sq(4, 2), 0},     // gote reads the tables turned
        {kGote, kSilver, Sq(4, 2), Sq(3, 1), 10},
        {kGote, kRook, Sq(5, 2), Sq(8, 2), 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevelopmentPenalty(P(), c.side, c.kind, Square{c.from}, Square{c.to}), c.penalty)
            << "side " << c.side << " kind " << c.kind << " " << c.from << " -> " << c.to;
    }
}

// Sente's gold on 5六 takes gote's horse on 5五.
const Rows kHorseCapture = {{
    ". . . . k . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . +b . . . .",
    ". . . . G . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . K . . . .",
}};

TEST(EvaluateMoveDelta, CaptureCreditsTheBoardValueAndTheNextHandSlot) {
    const ShogiInternalMove take{u8(Sq(5, 6)), u8(Sq(5, 5)), 0, 0};
    for (int held : {0, 1}) {
        test_board::Hands hands;
        hands.sente[kBishop] = static_cast<u8>(held);
        CShogiPosition p = Position(kHorseCapture, hands);
        Root root;
        root.Force(p, P(), 0, 0);
        const auto& kr = root.kr.value;
        const i32 expected = kr[kSente][kGold][Sq(5, 5)] - kr[kSente][kGold][Sq(5, 6)] +
                             kr[kGote][kHorse][Sq(5, 5)] + 1000 + 250;
        EXPECT_EQ(expected, 597 - 598 + 1300 + 1250);
        const i32 before = root.Evaluate(p, P(), kSente);
        ShogiUndoInfo undo;
        EXPECT_EQ(EvaluateMoveDelta(p, P(), root.kr, kSente, root.threat, take, undo), expected)
            << held;
        EXPECT_EQ(p.HandOf(kSente, kBishop), held + 1);
        EXPECT_EQ(root.Evaluate(p, P(), kSente) - before, expected);
    }
}

TEST(EvaluateMoveDelta, SpecialMovesChangeNothing) {
    const CShogiPosition start = Position(kHorseCapture);
    Root root;
    root.Force(start, P(), 100, 100);
    for (u8 from : {u8(kFromNull), u8(kFromResign), u8(kFromIllegalLoss), u8(kFromInterrupted)}) {
        CShogiPosition p = start;
        ShogiUndoInfo undo;
        std::memset(&undo, 0xA5, sizeof undo);
        const ShogiInternalMove move{from, u8(Sq(5, 5)), 0, 0};
        EXPECT_EQ(EvaluateMoveDelta(p, P(), root.kr, kSente, root.threat, move, undo), 0);
        EXPECT_EQ(undo.from, from);
        EXPECT_EQ(std::memcmp(&p, &start, sizeof p), 0);
    }
}

// Sente's king on 1五 at the edge; gote's rook on 6四 attacks the three
// squares in front of it, one of them off the board.
const Rows kKingSafety = {{
    ". . . . k . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . r . . .",
    "K . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
}};

TEST(EvaluateKingSafety, NeighbourhoodEnemyRookAndReach) {
    const CShogiPosition p = Position(kKingSafety);
    // Front: three attacked squares, one of them the wall (-130 each);
    // side: 2五 empty and safe (+60), the wall beside scores nothing; back:
    // two empty safe squares (+30 each). The king's own attacks on every
    // neighbour, the walls included, are not defenders.
    const i32 neighbourhood = -3 * 130 + 60 + 2 * 30;
    // The rook is outside sente's camp on a file without a gote pawn.
    const i32 rook = -30 - 40;
    // Gote's rook on its rank 4 reaching 5 squares forward and 3 back.
    const i32 reach = -(20 + 0 - 10);
    const i32 middle[2] = {100, 0};
    const i32 opening[2] = {0, 0};
    EXPECT_EQ(EvaluateKingSafety(p, P(), kSente, middle), neighbourhood + rook + reach);
    EXPECT_EQ(EvaluateKingSafety(p, P(), kGote, middle), -(neighbourhood + rook + reach));
    EXPECT_EQ(EvaluateKingSafety(p, P(), kSente, opening), rook + reach);

    CShogiPosition flipped = p;
    p.Flip(flipped);
    flipped.Rebuild();
    const i32 turned[2] = {0, 100};
    EXPECT_EQ(EvaluateKingSafety(flipped, P(), kGote, turned), neighbourhood + rook + reach);
}

TEST(EvaluateKingSafety, PinnedNeighbourAndOwnPawnBehindTheRook) {
    // Sente's gold on 5八 is pinned by gote's rook on 5五 against the king
    // on 5九; a gote pawn on 5三 stands behind that rook.
    const Rows rows = {{
        "k . . . . . . . .",
        ". . . . . . . . .",
        ". . . . p . . . .",
        ". . . . . . . . .",
        ". . . . r . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . G . . . .",
        ". . . . K . . . .",
    }};
    const CShogiPosition p = Position(rows);
    ASSERT_NE(p.PinOf(kSente, Sq(5, 8)), 0);
    const i32 middle[2] = {100, 0};
    // Front: the pinned gold on 5八, attacked by the rook (-130 - 70);
    // 4八 and 6八 empty and safe, defended by the gold besides the king
    // (+110 + 80 each). Side: 4九 and 6九 empty and safe (+60 each), the
    // gold does not step back diagonally. Back: the walls.
    const i32 neighbourhood = (-130 - 70) + 2 * (110 + 80) + 2 * 60;
    const i32 rook = 30 - 40;
    // Gote's rook on its rank 4 reaches 3 squares forward (to the gold)
    // and 2 back (to its pawn).
    const i32 reach = -(10 + 0 + 0);
    EXPECT_EQ(EvaluateKingSafety(p, P(), kSente, middle), neighbourhood + rook + reach);
}

TEST(EvaluateKingSafety, SidesWithoutKingsContributeNothing) {
    const i32 middle[2] = {256, 256};
    EXPECT_EQ(EvaluateKingSafety(Handicap(Hv_handicap_empty), P(), kSente, middle), 0);
    // Gote has only its king: the terms are those of the turned position.
    const CShogiPosition bare = Handicap(Hv_handicap_bare_king);
    CShogiPosition flipped = bare;
    bare.Flip(flipped);
    flipped.Rebuild();
    EXPECT_EQ(EvaluateKingSafety(bare, P(), kSente, middle),
              EvaluateKingSafety(flipped, P(), kGote, middle));
    // Sente without a king: only gote's neighbourhood counts.
    const Rows rows = {{
        ". . . . k . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
    }};
    // Gote's king on 5一: in front (rank 二) three empty safe squares, 4一
    // and 6一 beside it, the walls behind.
    EXPECT_EQ(EvaluateKingSafety(Position(rows), P(), kGote, middle), 3 * 110 + 2 * 60);
}

}  // namespace
