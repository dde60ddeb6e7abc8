// Handicap set-ups against their diagrams, and their recognition.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "board_text.h"
#include "position.h"
#include "position_check.h"
#include "positions.h"

namespace {

using test_board::Sq;


// Gote's pieces taken away, as file-rank pairs ("82" is 8二).
struct HandicapDiagram {
    int code;
    const char* removed;  // "all" for every piece of gote but the king
    int firstSide;
};

// Each square in `removed` takes two digits and one separating space, the spacing Diagram relies
// on when it steps through the string. Only the even set-up gives sente the first move.
const HandicapDiagram kSetUps[] = {
    {0, "", kSente},
    {1, "11", kGote},
    {2, "91", kGote},
    {3, "22", kGote},
    {4, "82", kGote},
    {5, "82 11", kGote},
    {6, "82 22", kGote},
    {7, "82 22 11 91", kGote},
    {8, "82 22 11 91 21 81", kGote},
    {9, "82 22 11 91 21 81 31 71", kGote},
    {10, "82 22 11 91 21 81 31 71 41 61", kGote},
    {11, "all", kGote},
};

// Builds the expected board by blanking squares of the position named "even", so each row of
// kSetUps needs to list only what is missing.
std::array<u8, kBoardSize> Diagram(const HandicapDiagram& s) {
    std::array<u8, kBoardSize> board;
    const CShogiPosition even = positions::Get("even");
    std::memcpy(board.data(), even.board, kBoardSize);
    std::string removed = s.removed;
    if (removed == "all") {
        // Visits the playing squares only, so the other cells of the array keep the codes copied
        // from the even board.
        for (int i = 0; i < kSquareCount; ++i) {
            u8& code = board[BoardIndex(NthSquare(i))];
            if (IsPieceCode(code) && PieceSide(code) == kGote && PieceKind(code) != kKing) code = kEmpty;
        }
        return board;
    }
    // For "82 11", of length 5, i = 0 reads 8 and 2, i = 3 reads 1 and 1, and i = 6 ends the loop.
    // Adding to i instead of subtracting from the unsigned size() avoids a wrap-around on strings
    // shorter than two characters.
    for (size_t i = 0; i + 2 <= removed.size(); i += 3) {
        Square sq = Sq(removed[i] - '0', removed[i + 1] - '0');
        // Checks the table itself: a mistyped square that holds a sente piece is reported here.
        // EXPECT is used because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(PieceSide(board[BoardIndex(sq)]) == kGote) << s.code << " " << sq;
        board[BoardIndex(sq)] = kEmpty;
    }
    return board;
}

TEST(Handicap, SetUpsMatchTheirDiagrams) {
    for (const HandicapDiagram& s : kSetUps) {
        CShogiPosition p;
        // The filler makes any board cell, hand word or king square that SetupHandicap leaves
        // unwritten show up in the comparisons below.
        std::memset(&p, 0x77, sizeof p);
        ASSERT_EQ(p.SetupHandicap(s.code), 0);
        auto expected = Diagram(s);
        EXPECT_EQ(std::memcmp(p.board, expected.data(), kBoardSize), 0) << "set-up " << s.code;
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(p.hands[side][0], 0u) << s.code;
            EXPECT_EQ(p.hands[side][1], 0u) << s.code;
        }
        EXPECT_EQ(HandicapFirstSide(s.code), s.firstSide) << s.code;
        EXPECT_EQ(p.kingSquare[kSente], Sq(5, 9));
        EXPECT_EQ(p.kingSquare[kGote], Sq(5, 1));
        EXPECT_TRUE(position_check::MatchesRebuild(p)) << s.code;
    }

    // Kept out of kSetUps because the loop above expects both kings on their home squares, and
    // this board has none.
    CShogiPosition empty;
    ASSERT_EQ(empty.SetupHandicap(Hv_handicap_empty), 0);
    for (int i = 0; i < kSquareCount; ++i) EXPECT_EQ(empty.At(NthSquare(i)), kEmpty);
    EXPECT_EQ(HandicapFirstSide(Hv_handicap_empty), kGote);
    EXPECT_EQ(HandicapFirstSide(13), -1);
    EXPECT_EQ(HandicapFirstSide(-1), -1);
}

TEST(Handicap, CodesOutsideTheTableChangeNothing) {
    CShogiPosition p;
    ASSERT_EQ(p.SetupHandicap(Hv_handicap_bishop), 0);
    // A hand that no set-up produces: if a refused code still reset part of the position, the
    // comparison with `before` would show it.
    p.hands[kSente][0] = 0x7;
    const CShogiPosition before = p;
    for (int code : {13, 14, 255, -1, -12, INT_MIN, INT_MAX}) {
        EXPECT_EQ(p.SetupHandicap(code), -1) << code;
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << code;
    }
}

TEST(Handicap, DetectRecognisesCodesZeroToTen) {
    for (int code = 0; code <= Hv_handicap_ten; ++code) {
        CShogiPosition p;
        p.SetupHandicap(code);
        EXPECT_EQ(p.DetectHandicap(), code);
    }
    // These two can be set up but not detected, so a round trip through the code works only from
    // zero to ten.
    for (int code : {Hv_handicap_bare_king, Hv_handicap_empty}) {
        CShogiPosition p;
        p.SetupHandicap(code);
        EXPECT_EQ(p.DetectHandicap(), kHandicapUnknown) << code;
    }
}

TEST(Handicap, DetectRefusesOtherPositions) {
    struct Change {
        const char* what;
        int code;           // set-up to start from
        int sq;             // square to change
        u8 piece;           // its new code
    };
    // Each change leaves a position that matches no row of kSetUps. Set-up 1 already lacks 1一, for
    // example; emptying 9一 as well removes both lances while rook and bishop stay.
    const Change changes[] = {
        {"a sente pawn pushed", 0, Sq(7, 7), kEmpty},
        {"a piece where none stands", 0, Sq(5, 5), MakePiece(kSente, kPawn)},
        {"a gote piece replaced", 0, Sq(2, 2), MakePiece(kGote, kHorse)},
        {"both lances without rook and bishop", 1, Sq(9, 1), kEmpty},
        {"one knight missing from four pieces", 7, Sq(2, 1), kEmpty},
        {"a pawn of the giver missing", 10, Sq(5, 3), kEmpty},
        {"a silver missing without the knights", 7, Sq(3, 1), kEmpty},
        {"the right lance and the bishop", 2, Sq(2, 2), kEmpty},
        {"a gold without its partner", 9, Sq(6, 1), kEmpty},
    };
    for (const Change& c : changes) {
        CShogiPosition p;
        p.SetupHandicap(c.code);
        p.Put(Square{c.sq}, PieceCode{c.piece});
        EXPECT_EQ(p.DetectHandicap(), kHandicapUnknown) << c.what;
    }

    // Any piece in hand, of either side, makes any set-up unknown.
    for (int side = 0; side < 2; ++side) {
        for (int word = 0; word < 2; ++word) {
            CShogiPosition p;
            p.SetupHandicap(Hv_handicap_even);
            // The position is rebuilt for every pass, so exactly one of the four hand words is
            // nonzero and each must be enough to refuse a board that otherwise detects as 0.
            p.hands[side][word] = word == 0 ? 1u : 1u << 8;
            EXPECT_EQ(p.DetectHandicap(), kHandicapUnknown) << side << " " << word;
        }
    }
}

}  // namespace
