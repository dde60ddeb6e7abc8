// The rules of move generation, case by case: pawn-drop mate, two pawns in a
// column, pieces that could never move again, promotion, checks, pins, and
// what the two list families differ in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "board_text.h"
#include "move_tree_check.h"
#include "position.h"

namespace {

using move_tree_check::MoveText;
using test_board::Hands;
using test_board::Position;
using test_board::Sq;

using Rows = std::array<const char*, 9>;

// "76-75", "23-22+" (file and rank of from and to, '+' to promote) or
// "P*55" (a drop).
ShogiInternalMove ParseMove(const std::string& text) {
    // Starting from zero gives the field the parser never sets a fixed value. The text is not
    // validated: a board move needs at least five characters and a drop four, with digits where
    // the squares stand.
    ShogiInternalMove m = {};
    auto square = [&](size_t at) { return Sq(text[at] - '0', text[at + 1] - '0'); };
    // The second character settles the form, since in a board move it is a rank digit. In "P*55"
    // the square starts at index 2; in "76-75" the squares start at 0 and 3, past the dash.
    if (text[1] == '*') {
        // The letter's index in "PLNSGBR" serves as the hand type, the same order MoveText uses to
        // print a drop. G is at index 4, so "G*12" gives kFromDrop + 4. A letter outside the
        // string would make find return npos and yield a meaningless from, so the cases must use
        // these seven.
        m.from = static_cast<u8>(kFromDrop + std::string("PLNSGBR").find(text[0]));
        m.to = static_cast<u8>(square(2));
    } else {
        m.from = static_cast<u8>(square(0));
        m.to = static_cast<u8>(square(3));
    }
    // The flag is taken from the last character for drops as well, so "G*55+" parses to a
    // promoting drop. The rule cases rely on this to state that such a move is absent.
    m.promote = text.back() == '+';
    return m;
}

// A linear search that works on both ShogiMoveEntry and ShogiScoredMove lists, as it touches just
// their move member. Promotion is part of the match, so "23-22" and "23-22+" are different moves
// here, and a test has to name each one it cares about.
template <typename Entry>
bool Contains(const Entry* list, int n, const std::string& text) {
    const ShogiInternalMove m = ParseMove(text);
    for (int i = 0; i < n; ++i) {
        if (list[i].move.from == m.from && list[i].move.to == m.to && list[i].move.promote == m.promote) {
            return true;
        }
    }
    return false;
}

// Text for failure messages. Each move gets a leading space, so the result can follow a word
// directly, and an empty list gives an empty string.
template <typename Entry>
std::string ListText(const Entry* list, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += " " + MoveText(list[i].move);
    return text;
}

// One position and what must and must not be generated for side. The two lists are samples: a move
// named in neither goes unchecked, so a new rule needs its telling moves written out. Rows run
// from rank 1 down, and within a row from file 1 on the left to file 9. Capitals are sente's
// pieces, small letters gote's, and '+' marks a promoted piece.
struct RuleCase {
    const char* rule;
    Rows rows;
    Hands hands;
    int side;
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

// Fills one side's hand from pairs of type and count, leaving the other side as Hands initialises
// it. A type given twice keeps the last count, because the value is assigned and not added.
Hands Hand(int side, std::initializer_list<std::pair<int, int>> counts) {
    Hands h;
    for (auto [type, n] : counts) (side == kSente ? h.sente : h.gote)[type] = static_cast<u8>(n);
    return h;
}

// The positions hinge on single squares. In the first, sente's knight on 24 guards 12, while
// gote's own knight on 21 and silver on 22 shut the king in, so P*12 mates. The third takes the
// knight off 21, the king can go there, and the same drop becomes legal. In the rook case 56 looks
// shielded while the king stands on 55; it is attacked once the king has left, so attacks must be
// judged without the king on its old square.
const RuleCase kRuleCases[] = {
    {"a pawn dropped to mate is not a move, a gold dropped to mate is",
     {{"k n . . . . . . .", ". s . . . . . . .", ". . . . . . . . .",
       ". N . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}},
     Hand(kSente, {{kPawn, 1}, {kGold, 1}}), kSente,
     {"P*13", "G*12"}, {"P*12"}},
    {"a pawn moved to mate is a move",
     {{"k n . . . . . . .", ". s . . . . . . .", "P . . . . . . . .",
       ". N . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}},
     {}, kSente,
     {"13-12", "13-12+"}, {}},
    {"a pawn dropped to check is a move when the king can escape",
     {{"k . . . . . . . .", ". s . . . . . . .", ". . . . . . . . .",
       ". N . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}},
     Hand(kSente, {{kPawn, 1}}), kSente,
     {"P*12"}, {}},
    {"no second pawn in a column, also not between king and checker; a "
     "promoted pawn does not count",
     {{". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . b . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . +P P . K . ."}},
     Hand(kSente, {{kPawn, 1}}), kSente,
     {"P*46", "P*68"}, {"P*57"}},
    {"no second pawn in a column without a check either",
     {{". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . +P P . K . ."}},
     Hand(kSente, {{kPawn, 1}}), kSente,
     {"P*45", "P*42"}, {"P*55", "P*52", "P*58"}},
    {"sente: no pawn, lance or knight left where it can never move",
     {{". . . . k . . . .", "P . . . . . . . .", ". L N . . . . . .",
       ". . . . . . N . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}},
     Hand(kSente, {{kPawn, 1}, {kLance, 1}, {kKnight, 1}}), kSente,
     {"12-11+", "23-22", "23-22+", "23-21+", "33-21+", "33-41+", "74-62+", "74-82+",
      "P*43", "L*42", "N*43"},
     {"12-11", "23-21", "33-21", "33-41", "74-62", "74-82", "P*41", "L*41", "N*41", "N*42"}},
    {"gote: no pawn, lance or knight left where it can never move",
     {{". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . n . . . . . .",
       ". . . . . . . l .", ". . . . . . . . p", ". . . . K . . . ."}},
     Hand(kGote, {{kPawn, 1}, {kLance, 1}, {kKnight, 1}}), kGote,
     {"98-99+", "87-88", "87-88+", "87-89+", "36-28+", "36-48+", "P*18", "L*18", "N*17"},
     {"98-99", "87-89", "36-28", "36-48", "P*19", "L*19", "N*19", "N*18"}},
    {"promotion when from or to is in the zone, never for gold, king, "
     "promoted pieces or drops",
     {{"k . . . . . . . .", ". . . . . . . . .", ". . S . G . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . . +P . B . R",
       ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}},
     Hand(kSente, {{kGold, 1}}), kSente,
     {"33-32+", "33-32", "33-24+", "33-24", "53-52", "56-55", "76-43+", "76-43", "76-65",
      "96-93+", "96-93", "96-95", "G*55"},
     {"53-52+", "56-55+", "76-65+", "96-95+", "59-58+", "G*55+"}},
    {"a king in check does not step back along the checking rook's file",
     {{"k . . . r . . . .", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . K . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . ."}},
     {}, kSente,
     {"55-45", "55-65", "55-46", "55-66", "55-44", "55-64"}, {"55-56", "55-54"}},
    {"pinned pieces move only along the pin; a pinned knight not at all",
     {{". . . . l . . . k", ". . . . . . . . .", ". . . . . . . . .",
       ". . . . . . . . .", ". . . . G . . . b", ". . . . . . . . .",
       ". . . . . . B . .", ". . . . . . . . .", "r . N . K . . . ."}},
     {}, kSente,
     {"55-54", "55-56", "77-68", "77-86", "77-95"},
     {"55-45", "55-65", "55-44", "55-64", "39-27", "39-47", "77-66", "77-88"}},
};

// Runs the table through GenerateLegalMoves. The checks are EXPECTs, so one failing rule does not
// hide the others, and the rule text in each message tells which position failed.
TEST(MoveGeneration, RuleCases) {
    for (const RuleCase& c : kRuleCases) {
        CShogiPosition p = Position(c.rows, c.hands);
        ShogiMoveEntry list[kMaxMoves];
        int n = p.GenerateLegalMoves(c.side, list);
        for (const char* m : c.present) {
            EXPECT_TRUE(Contains(list, n, m)) << c.rule << ": " << m << " missing from" << ListText(list, n);
        }
        for (const char* m : c.absent) {
            EXPECT_FALSE(Contains(list, n, m)) << c.rule << ": " << m << " generated";
        }
        // Goes over the whole list, not just the named moves, so a promoting drop is caught in
        // whichever case it turns up.
        for (int i = 0; i < n; ++i) {
            if (list[i].move.from >= kFromDrop) {
                EXPECT_EQ(list[i].move.promote, 0) << c.rule;
            }
        }
    }
}

TEST(MoveGeneration, DoubleCheckLeavesOnlyKingMoves) {
    // Gote's rook on 5一 and knight on 4七 both check; the silver could take
    // the knight and a gold could be dropped between, but neither answers.
    CShogiPosition p = Position({{"k . . . r . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . n . . . . .", ". . S . . . . . .", ". . . . K G . . ."}},
                                Hand(kSente, {{kGold, 1}}));
    // Confirms the premise first: two attackers on 59. With a single one, a capture or a drop
    // between could be a proper answer and the loop below would test the wrong thing.
    ASSERT_EQ(PopCount(p.AttacksOn(kGote, Sq(5, 9))), 2);
    ShogiMoveEntry list[kMaxMoves];
    int n = p.GenerateLegalMoves(kSente, list);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GT(n, 0);
    // A drop fails this too, since its from holds a kFromDrop code and not a board square.
    for (int i = 0; i < n; ++i) EXPECT_EQ(list[i].move.from, Sq(5, 9)) << MoveText(list[i].move);
    EXPECT_FALSE(Contains(list, n, "59-58")) << "still on the rook's file";
}

TEST(MoveGeneration, ChecksInCheckAreTheCheckingEvasions) {
    // Sente's king is checked down the file; of the golds dropped between,
    // those on 5六 and 5七 also check gote's king on 4六.
    CShogiPosition p = Position({{". . . . r . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . k . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}},
                                Hand(kSente, {{kGold, 1}}));
    // The count below depends on sente having to answer a check. Otherwise drops such as G*47,
    // which attacks 46 but does not block the file, would be legal checks as well.
    ASSERT_TRUE(p.IsInCheck(kSente));
    ShogiMoveEntry list[kMaxMoves];
    int n = p.GenerateChecks(kSente, list);
    // The exact count rules out the other drops between. A gold on 55 does not reach 46, as golds
    // have no diagonal step backwards, and one on 58 attacks 47 and 57 but not 46.
    EXPECT_EQ(n, 2) << ListText(list, n);
    EXPECT_TRUE(Contains(list, n, "G*56"));
    EXPECT_TRUE(Contains(list, n, "G*57"));
}

TEST(MoveGeneration, CheckingMovesDirectDiscoveredAndByDrop) {
    // The lance on 5九 looks up the file at gote's king on 5一 past the
    // silver on 5五; the silver stepping off the file discovers the check.
    CShogiPosition p = Position({{". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . S . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . K L . . . ."}},
                                Hand(kSente, {{kKnight, 1}, {kPawn, 1}}));
    ShogiMoveEntry list[kMaxMoves];
    int n = p.GenerateChecks(kSente, list);
    // The four silver moves leave file 5 and open the lance's line. The knight drops check
    // directly: from 43 a knight jumps to 31 and 51, from 63 to 51 and 71.
    for (const char* m : {"55-44", "55-64", "55-46", "55-66", "N*43", "N*63"}) {
        EXPECT_TRUE(Contains(list, n, m)) << m << " missing from" << ListText(list, n);
    }
    // Up the file the silver still blocks the lance and gives no check.
    EXPECT_FALSE(Contains(list, n, "55-54"));
    // This pawn checks but does not mate: the silver on 55 cuts the lance off from 52, so the king
    // can simply take it. A guarded mating pawn would have to be missing from the list.
    EXPECT_TRUE(Contains(list, n, "P*52"));
}

TEST(MoveGeneration, SearchListsLeaveOutNonPromotionsNeverBetter) {
    // Pawns to rank 3 and to rank 1, a lance to ranks 3, 2 and 1, a silver
    // into the zone.
    CShogiPosition p = Position({{". . . . k . . . .", "P . . . . . . . .", ". . . . . . . . .",
                                  ". . P . . . . S .", ". . . . . . . . .", ". . . . . . L . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}});
    // The entry flag is the expected presence in the GenerateLegalMoves list, the search flag that
    // in the GenerateSearchMoves list. False in both means the move is illegal, true then false
    // that it is legal but left out of the search.
    struct Expected {
        const char* move;
        bool entry;
        bool search;
    };
    // A promoted pawn still has the pawn's single step, so 34-33 drops out of the search. A lance
    // on rank 2 has one step left, which promotion also covers, but on rank 3 it still reaches
    // rank 1, so 76-73 stays. A silver loses its backward diagonals by promoting, so both forms of
    // 84-83 stay.
    const Expected expected[] = {
        {"34-33", true, false}, {"34-33+", true, true},
        {"12-11", false, false}, {"12-11+", true, true},
        {"76-73", true, true}, {"76-73+", true, true},
        {"76-72", true, false}, {"76-72+", true, true},
        {"76-71", false, false}, {"76-71+", true, true},
        {"84-83", true, true}, {"84-83+", true, true},
    };
    ShogiMoveEntry entries[kMaxMoves];
    int ne = p.GenerateLegalMoves(kSente, entries);
    ShogiScoredMove scored[kMaxMoves];
    int ns = p.GenerateSearchMoves(kSente, scored);
    for (const Expected& e : expected) {
        EXPECT_EQ(Contains(entries, ne, e.move), e.entry) << e.move;
        EXPECT_EQ(Contains(scored, ns, e.move), e.search) << e.move;
    }
}

TEST(MoveGeneration, QuiescenceDropsBetweenOnlyOntoDefendedSquares) {
    // The rook on 5一 checks down the file; sente's king and gold defend 5八
    // only, so that is the one square a piece may be dropped on.
    CShogiPosition p = Position({{"k . . . r . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . G K . . . ."}},
                                Hand(kSente, {{kSilver, 1}}));
    ShogiScoredMove list[kMaxMoves];
    int n = p.GenerateQuiescenceMoves(kSente, list);
    EXPECT_TRUE(Contains(list, n, "S*58"));
    EXPECT_FALSE(Contains(list, n, "S*55"));
    // This overwrites the quiescence list, so the lookups in that list have to come before it; its
    // length survives in n.
    int all = p.GenerateSearchMoves(kSente, list);
    EXPECT_TRUE(Contains(list, all, "S*55"));
    // Seven squares lie between rook and king, 52 to 58, and the quiescence list keeps one of
    // them. A difference of exactly 6 also requires the king's own moves to be equally many in
    // both lists.
    EXPECT_EQ(all - n, 6) << "drops onto 5二 .. 5七 only in the full list";
}

// Without kings nothing is attacked, nothing is checked and no pawn drop
// mates; every generator must still work, the checking ones returning
// nothing.
TEST(MoveGeneration, BoardsWithoutKingsAreSafe) {
    const Rows empty = {{". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                         ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                         ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . ."}};
    const Rows oneKing = {{". . . . . . . . .", ". . . . . . . . .", ". . p . . . . . .",
                           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                           ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}};
    Hands hands;
    // One piece of each type in both hands gives either side drops to make, so the counts above
    // zero can be demanded even on the empty board.
    for (int t = 0; t < kHandTypes; ++t) hands.sente[t] = hands.gote[t] = 1;
    for (const Rows* rows : {&empty, &oneKing}) {
        CShogiPosition p = Position(*rows, hands);
        for (int side = 0; side < 2; ++side) {
            ShogiMoveEntry list[kMaxMoves];
            int n = p.GenerateLegalMoves(side, list);
            EXPECT_GT(n, 0);
            // With one king on the board the two sides differ: sente has no king to attack, while
            // gote has none to protect. Both values of side are needed to reach each branch.
            bool opponentHasKing = IsBoardSquare(p.kingSquare[side ^ 1]);
            if (!opponentHasKing) {
                EXPECT_EQ(p.GenerateChecks(side, list), 0);
                EXPECT_EQ(p.GenerateCheckingDrops(side, list), 0);
                // The list is filled again because the two calls before it were handed the same
                // buffer, and the filter needs real moves to reject. On leftovers, a result of 0
                // would prove little.
                n = p.GenerateLegalMoves(side, list);
                EXPECT_EQ(p.FilterCheckingMoves(side, list, n), 0);
                EXPECT_FALSE(p.IsPawnDropMate(side));
            }
            if (!IsBoardSquare(p.kingSquare[side])) {
                EXPECT_EQ(p.GenerateEvasions(side, list), 0);
            }
            ShogiScoredMove scored[kMaxMoves];
            EXPECT_GT(p.GenerateSearchMoves(side, scored), 0);
            EXPECT_GT(p.GenerateQuiescenceMoves(side, scored), 0);
        }
    }
}

TEST(MoveGeneration, OrderIsSquareOrderSlidesThenSteps) {
    CShogiPosition p;
    p.SetupHandicap(Hv_handicap_even);
    ShogiMoveEntry list[kMaxMoves];
    int n = p.GenerateLegalMoves(kSente, list);
    // The 30 moves are 9 by pawns, 6 by the rook, 2 by lances, 4 by silvers, 6 by golds and 3 by
    // the king; knights and bishop are blocked. An ASSERT, as the loop below reads the first
    // twelve entries.
    ASSERT_EQ(n, 30);
    // Row 7 pawns file 1 to 9, then the rook on 2八: left, then right.
    const char* first[] = {"17-16", "27-26", "37-36", "47-46", "57-56", "67-66", "77-76",
                           "87-86", "97-96", "28-18", "28-38", "28-48"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(MoveText(list[i].move), MoveText(ParseMove(first[i]))) << i;

    // Drops: pawns column by column from file 1, each down its ranks; then
    // the other types in order, rank by rank.
    CShogiPosition q = Position({{"k . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}},
                                Hand(kSente, {{kPawn, 1}, {kGold, 1}}));
    n = q.GenerateDrops(kSente, list);
    EXPECT_EQ(MoveText(list[0].move), "P*12");
    EXPECT_EQ(MoveText(list[1].move), "P*13");
    // File 1 gives eight pawn drops, 12 to 19, at indexes 0 to 7, so index 8 opens file 2. Rank 1
    // is skipped because a pawn there could never move.
    EXPECT_EQ(MoveText(list[8].move), "P*22");
    // The two kings leave 79 of the 81 squares empty and a gold may go on any of them, so the gold
    // drops are the last 79 entries. They begin at 21, since gote's king occupies 11.
    EXPECT_EQ(MoveText(list[n - 79].move), "G*21");
    EXPECT_EQ(MoveText(list[n - 1].move), "G*99");
}

TEST(MoveGeneration, ShuffleSwapsDrawnPairs) {
    ShogiScoredMove list[10];
    // The score doubles as an identity tag: entry i carries i, so comparing scores afterwards
    // shows where each entry went.
    for (int i = 0; i < 10; ++i) list[i] = ShogiScoredMove{{u8(i), 0, 0, 0}, i, 0};
    ShogiScoredMove expected[10];
    std::memcpy(expected, list, sizeof list);
    // Equal seeds give equal sequences, so b can replay by hand the draws that ShuffleMoves takes
    // from a.
    CShogiRandom a(99), b(99);
    ShuffleMoves(a, list, 10);
    for (int round = 0; round < 20; ++round) {
        // The order of the draws matters: x takes the first and y the second, as declarators are
        // initialised left to right. Equal values swap an entry with itself and change nothing,
        // but still use up two draws.
        u32 x = b.Next() % 10, y = b.Next() % 10;
        std::swap(expected[x], expected[y]);
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list[i].score, expected[i].score) << i;
    ShuffleMoves(a, list, 0);  // must not draw or touch anything
    // Equal next values show that both generators are at the same point: the shuffle of ten took
    // exactly 40 draws, two for each of 20 rounds, and the empty one took none.
    EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
