// The game handle's own operations: what it accepts from outside, what it
// refuses without changing anything, and how taking moves back keeps the
// repetition table and a thinker's copy of it right.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "interface/board.h"
#include "position_check.h"

namespace {

using position_check::MatchesRebuild;
using position_check::SamePositionState;

// External square of a file and rank: "7七" = Ext(7, 7).
constexpr u8 Ext(int file, int rank) { return static_cast<u8>(9 * (rank - 1) + file - 1); }

ShogiMove Move(int from, int to, int promote = 0) {
    return ShogiMove{static_cast<u8>(from), static_cast<u8>(to), static_cast<u8>(promote), 0};
}

// An empty record: sente to move, no pieces, no hands.
ShogiBoardState EmptyState() {
    ShogiBoardState s;
    std::memset(&s, 0, sizeof s);
    std::memset(s.squares, kEmpty, sizeof s.squares);
    return s;
}

ShogiBoardState EvenState() {
    Hv_board board;
    board.Init(Hv_handicap_even);
    ShogiBoardState s;
    std::memset(&s, 0, sizeof s);
    board.GetState(s);
    return s;
}

struct Snapshot {
    CShogiPosition position;
    ShogiBoardState state;
    i32 historyCount, tableCount, startSide;
};

Snapshot Take(const Hv_board& b) {
    Snapshot s;
    s.position = b.position;
    std::memset(&s.state, 0, sizeof s.state);
    b.GetState(s.state);
    s.historyCount = b.history.Count();
    s.tableCount = b.repetition.Count();
    s.startSide = b.startSide;
    return s;
}

testing::AssertionResult Unchanged(const Snapshot& before, const Hv_board& b) {
    Snapshot now = Take(b);
    if (std::memcmp(&before.state, &now.state, sizeof now.state) != 0) {
        return testing::AssertionFailure() << "the state changed";
    }
    if (before.historyCount != now.historyCount || before.tableCount != now.tableCount ||
        before.startSide != now.startSide) {
        return testing::AssertionFailure() << "history, table or start side changed";
    }
    return SamePositionState(before.position, b.position);
}

// A record in which sente holds a pawn and a promoted silver stands on
// 5五, sente's rook on 5二 attacks gote's king on 5一 (a record may be
// illegal like that), and a promoted pawn stands on 9九.
ShogiBoardState TestState() {
    ShogiBoardState s = EmptyState();
    s.squares[Ext(5, 1)] = MakePiece(kGote, kKing);
    s.squares[Ext(5, 2)] = MakePiece(kSente, kRook);
    s.squares[Ext(5, 5)] = MakePiece(kSente, kProSilver);
    s.squares[Ext(5, 9)] = MakePiece(kSente, kKing);
    s.squares[Ext(4, 9)] = MakePiece(kSente, kGold);
    s.squares[Ext(9, 7)] = MakePiece(kGote, kPawn);
    s.hands[kSente][kPawn] = 1;
    return s;
}

TEST(BoardUpdate, MovesThePositionCannotTakeAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        ShogiMove move;
        Hv_result expected;
    };
    const Case cases[] = {
        {"destination beyond 80", Move(Ext(5, 5), 81), Hv_bad_argument},
        {"destination 255", Move(Ext(5, 5), 255), Hv_bad_argument},
        {"origin 81", Move(81, Ext(5, 4)), Hv_bad_argument},
        {"origin 239", Move(239, Ext(5, 4)), Hv_bad_argument},
        {"origin 247", Move(247, Ext(5, 4)), Hv_bad_argument},
        {"origin 250, a record-only code", Move(250, Ext(5, 4)), Hv_bad_argument},
        {"origin 254, the null move", Move(254, Ext(5, 4)), Hv_bad_argument},
        {"origin 255", Move(255, Ext(5, 4)), Hv_bad_argument},
        {"from an empty square", Move(Ext(1, 1), Ext(1, 2)), Hv_bad_argument},
        {"from an opponent's piece", Move(Ext(9, 7), Ext(9, 8)), Hv_bad_argument},
        {"drop of a piece not in hand", Move(kFromDrop + kGold, Ext(1, 5)), Hv_bad_argument},
        {"drop onto a piece", Move(kFromDrop + kPawn, Ext(9, 7)), Hv_bad_argument},
        {"drop with promotion", Move(kFromDrop + kPawn, Ext(1, 5), 1), Hv_bad_argument},
        {"promoting a gold", Move(Ext(4, 9), Ext(4, 8), 1), Hv_bad_argument},
        {"promoting a king", Move(Ext(5, 9), Ext(6, 8), 1), Hv_bad_argument},
        {"promoting a promoted piece", Move(Ext(5, 5), Ext(5, 4), 1), Hv_bad_argument},
        {"promote byte 2", Move(Ext(5, 2), Ext(4, 2), 2), Hv_bad_argument},
        {"capturing the king", Move(Ext(5, 2), Ext(5, 1)), Hv_bad_argument},
        {"capturing one's own piece", Move(Ext(5, 9), Ext(4, 9)), Hv_bad_argument},
        {"resignation", Move(Hv_from_resign, 200), Hv_game_over},
    };
    Hv_board board;
    ASSERT_EQ(board.SetState(TestState()), Hv_ok);
    for (const Case& c : cases) {
        const Snapshot before = Take(board);
        EXPECT_EQ(board.Update(c.move), c.expected) << c.what;
        EXPECT_TRUE(Unchanged(before, board)) << c.what;
    }
}

// Update trusts its caller about legality: a move that is merely illegal is
// played as given, and the position stays consistent.
TEST(BoardUpdate, WellFormedIllegalMovesArePlayed) {
    const ShogiMove moves[] = {
        Move(Ext(5, 5), Ext(5, 8)),          // sente: a promoted silver three squares back
        Move(Ext(9, 7), Ext(9, 8), 1),       // gote: a pawn promotes, its king left in check
        Move(kFromDrop + kPawn, Ext(2, 1)),  // sente: a pawn dropped on its last rank
        Move(Ext(5, 1), Ext(1, 5)),          // gote: the king jumps
        Move(Ext(5, 2), Ext(9, 2), 1),       // sente: the rook promotes along rank 2
    };
    Hv_board board;
    ASSERT_EQ(board.SetState(TestState()), Hv_ok);
    for (const ShogiMove& m : moves) {
        ASSERT_EQ(board.Update(m), Hv_ok) << int(m.from) << "-" << int(m.to);
        EXPECT_TRUE(MatchesRebuild(board.position));
    }
    EXPECT_EQ(board.ply, 5);
    while (board.ply > 0) ASSERT_EQ(board.Undo(), Hv_ok);
    Hv_board fresh;
    fresh.SetState(TestState());
    EXPECT_TRUE(SamePositionState(fresh.position, board.position));
}

TEST(BoardSetState, RecordsOutOfRangeAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        void (*edit)(ShogiBoardState&);
    };
    const Case cases[] = {
        {"the wall code on a square", [](ShogiBoardState& s) { s.squares[40] = kWall; }},
        {"gote's wall code", [](ShogiBoardState& s) { s.squares[40] = kGoteBit | kWall; }},
        {"gote's empty code", [](ShogiBoardState& s) { s.squares[40] = kGoteBit | kEmpty; }},
        {"code 32", [](ShogiBoardState& s) { s.squares[40] = 32; }},
        {"code 255", [](ShogiBoardState& s) { s.squares[0] = 255; }},
        {"19 pawns in hand", [](ShogiBoardState& s) { s.hands[kGote][kPawn] = 19; }},
        {"5 golds in hand", [](ShogiBoardState& s) { s.hands[kSente][kGold] = 5; }},
        {"3 rooks in hand", [](ShogiBoardState& s) { s.hands[kGote][kRook] = 3; }},
        {"side 2", [](ShogiBoardState& s) { s.side = 2; }},
        {"side -1", [](ShogiBoardState& s) { s.side = -1; }},
        {"a third rook", [](ShogiBoardState& s) { s.squares[40] = MakePiece(kSente, kDragon); }},
        {"a fifth lance", [](ShogiBoardState& s) { s.squares[40] = MakePiece(kGote, kLance); }},
        {"nineteen pawns", [](ShogiBoardState& s) { s.hands[kSente][kPawn] = 1; }},
        {"two kings of one side", [](ShogiBoardState& s) { s.squares[40] = MakePiece(kSente, kKing); }},
    };
    Hv_board board;
    ASSERT_EQ(board.Init(Hv_handicap_four), Hv_ok);
    ASSERT_EQ(board.Update(Move(Ext(5, 1), Ext(5, 2))), Hv_ok);
    for (const Case& c : cases) {
        ShogiBoardState s = EvenState();
        c.edit(s);
        const Snapshot before = Take(board);
        EXPECT_EQ(board.SetState(s), Hv_bad_argument) << c.what;
        EXPECT_TRUE(Unchanged(before, board)) << c.what;
    }
}

TEST(BoardSetState, TakesTheRecordButNotItsPly) {
    Hv_board board;
    ShogiBoardState s = TestState();
    s.side = kGote;
    s.ply = 77;
    s.spare = 0xAB;
    ASSERT_EQ(board.SetState(s), Hv_ok);
    EXPECT_EQ(board.side, kGote);
    EXPECT_EQ(board.startSide, kGote);
    EXPECT_EQ(board.ply, 0);
    ShogiBoardState out;
    std::memset(&out, 0x5C, sizeof out);
    board.GetState(out);
    EXPECT_EQ(std::memcmp(out.squares, s.squares, sizeof s.squares), 0);
    EXPECT_EQ(std::memcmp(out.hands, s.hands, sizeof s.hands), 0);
    EXPECT_EQ(out.spare, 0x5C) << "the spare byte is not written";
    EXPECT_EQ(out.ply, 0);
    EXPECT_TRUE(MatchesRebuild(board.position));
}

// The position before a move taken back leaves the table: the engine must
// not score a return to it as a repetition, and a thinker's copy made
// before the take-back must follow.
TEST(BoardUndo, TakesThePositionOutOfTheRepetitionTable) {
    Hv_board board;
    ASSERT_EQ(board.Init(Hv_handicap_even), Hv_ok);
    const ShogiMove game[] = {Move(Ext(7, 7), Ext(7, 6)), Move(Ext(3, 3), Ext(3, 4)),
                              Move(Ext(2, 7), Ext(2, 6))};
    for (const ShogiMove& m : game) ASSERT_EQ(board.Update(m), Hv_ok);
    EXPECT_EQ(board.repetition.Count(), 3);
    CShogiRepetitionTable thinker;
    ASSERT_TRUE(thinker.CopyFrom(board.repetition));

    const CShogiPosition afterTwo = [&] {
        Hv_board b;
        b.Init(Hv_handicap_even);
        b.Update(game[0]);
        b.Update(game[1]);
        return b.position;
    }();
    ASSERT_EQ(board.repetition.Lookup(afterTwo, kSente, afterTwo.hash), kSamePosition);

    ASSERT_EQ(board.Undo(), Hv_ok);
    EXPECT_EQ(board.repetition.Count(), 2);
    EXPECT_EQ(board.repetition.Lookup(afterTwo, kSente, afterTwo.hash), kNoRepetition);
    EXPECT_EQ(board.history.Count(), 3) << "the history keeps the move taken back";

    // Gote plays another move and sente answers: as many nodes as the
    // thinker's copy holds, but not the same ones.
    ASSERT_EQ(board.Undo(), Hv_ok);
    ASSERT_EQ(board.Update(Move(Ext(8, 3), Ext(8, 4))), Hv_ok);
    ASSERT_EQ(board.Update(Move(Ext(6, 9), Ext(5, 8))), Hv_ok);
    ASSERT_EQ(board.repetition.Count(), thinker.Count());
    ASSERT_TRUE(thinker.CopyFrom(board.repetition));
    EXPECT_EQ(thinker.Lookup(afterTwo, kSente, afterTwo.hash), kNoRepetition);
    const ShogiRepetitionNode* a = board.repetition.Oldest();
    const ShogiRepetitionNode* b = thinker.Oldest();
    for (; a && b; a = a->previous, b = b->previous) {
        EXPECT_EQ(a->hash, b->hash);
        EXPECT_EQ(a->side, b->side);
        EXPECT_EQ(std::memcmp(a->squares, b->squares, sizeof a->squares), 0);
        EXPECT_EQ(std::memcmp(a->hands, b->hands, sizeof a->hands), 0);
    }
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(board.history.Count(), 3);
}

TEST(BoardHistory, GrowsByDoublingPlusOne) {
    CShogiHistory history;
    ASSERT_TRUE(history.Reserve(kHistoryReserve));
    EXPECT_EQ(history.Capacity(), 1023) << "0, 1, 3, 7, ... up to 600";
    ASSERT_TRUE(history.Resize(1024));
    EXPECT_EQ(history.Capacity(), 2047);
    EXPECT_EQ(history.Count(), 1024);
    EXPECT_FALSE(history.Resize(-1));
    EXPECT_EQ(history.Count(), 1024);
}

// A board without kings: candidates from the hands, never a check.
TEST(BoardCandidates, KinglessBoards) {
    Hv_board board;
    ASSERT_EQ(board.Init(Hv_handicap_empty), Hv_ok);
    ShogiMove moves[kMaxMoves];
    EXPECT_EQ(board.GetCandidates(moves, kMaxMoves, false), 0);
    EXPECT_EQ(board.GetCandidates(moves, kMaxMoves, true), 0);
    ShogiBoardState s = EmptyState();
    for (int t = 0; t < kHandTypes; ++t) s.hands[kSente][t] = 1;
    s.squares[Ext(5, 5)] = MakePiece(kGote, kPawn);
    ASSERT_EQ(board.SetState(s), Hv_ok);
    EXPECT_GT(board.GetCandidates(moves, kMaxMoves, false), 400);
    EXPECT_EQ(board.GetCandidates(moves, kMaxMoves, true), 0);
    EXPECT_EQ(board.IsValidCandidate(Move(kFromDrop + kPawn, Ext(5, 6)), true), Hv_not_found);
}

}  // namespace
