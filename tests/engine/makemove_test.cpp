// Making and unmaking single moves: hands, captures of promoted pieces,
// rays opened toward a king, special moves, and the attack building blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "board_text.h"
#include "position.h"
#include "position_check.h"

namespace {

using position_check::MatchesRebuild;
using position_check::SamePositionState;
using test_board::Hands;
using test_board::Position;
using test_board::Sq;

// Squares arrive here as finished values from Sq, unlike file and rank pairs, and are narrowed to
// the byte the move stores.
ShogiInternalMove Drop(int type, int to) {
    return {static_cast<u8>(kFromDrop + type), static_cast<u8>(to), 0, 0};
}
ShogiInternalMove Step(int from, int to, int promote = 0) {
    return {static_cast<u8>(from), static_cast<u8>(to), static_cast<u8>(promote), 0};
}

// The first string is rank 1, gote's side, and the last is rank 9. Only the kings stand here, on
// 5一 and 5九, so drops and special moves meet no other piece.
const std::array<const char*, 9> kOpen = {{
    ". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
    ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
    ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . .",
}};

TEST(MakeMove, DropsCountHandsDown) {
    Hands h;
    h.sente[kPawn] = 1;
    h.sente[kGold] = 3;
    CShogiPosition p = Position(kOpen, h);
    ShogiUndoInfo undo;
    p.DoMove(kSente, Drop(kPawn, Sq(1, 5)), undo);
    EXPECT_EQ(p.hands[kSente][0], 0u) << "the last pawn";
    // Checked before the next drop, because that one reuses the same record and overwrites it.
    EXPECT_EQ(undo.moved, kPawn);
    p.DoMove(kSente, Drop(kGold, Sq(2, 5)), undo);
    // A hand count is kept as a run of set bits, not as a binary number: two golds are 0011, which
    // reads as 3. The gold field starts at bit 20 of the second word.
    EXPECT_EQ((p.hands[kSente][1] >> 20) & 15, 3u) << "two golds left: 0011";
    // The rest of the word must be clear, so taking a gold away has not touched a neighbouring
    // field.
    EXPECT_EQ(p.hands[kSente][1] & ~(15u << 20), 0u);
    EXPECT_TRUE(MatchesRebuild(p));
}

TEST(MakeMove, CapturesGoToHandUnpromoted) {
    // Within a row the text runs from file 1 on the left: the silver is sixth in its row and is
    // addressed as Sq(6, 5).
    CShogiPosition p = Position({{". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . +r +p . . .", ". . . . G S . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}});
    const CShogiPosition start = p;
    ShogiUndoInfo first, second;
    p.DoMove(kSente, Step(Sq(5, 5), Sq(5, 4)), first);  // gold takes the dragon
    EXPECT_EQ(p.HandOf(kSente, kRook), 1);
    // The record keeps the dragon as it stood on the board while the hand gains a plain rook.
    // Undoing needs the promoted form to put the right piece back.
    EXPECT_EQ(first.captured, MakePiece(kGote, kDragon));
    // Sente moves twice in a row, as DoMove takes the side from its caller. It also follows the
    // promotion flag as given: 6四 lies outside sente's zone, yet the silver promotes.
    p.DoMove(kSente, Step(Sq(6, 5), Sq(6, 4), 1), second);  // silver takes the tokin, promotes
    EXPECT_EQ(p.HandOf(kSente, kPawn), 1);
    EXPECT_EQ(p.At(Sq(6, 4)), MakePiece(kSente, kProSilver));
    EXPECT_TRUE(MatchesRebuild(p));
    // Records are undone last first, each with the side that made the move.
    p.UndoMove(kSente, second);
    p.UndoMove(kSente, first);
    EXPECT_TRUE(SamePositionState(start, p));
}

TEST(MakeMove, LeavingTheLineOpensTheRookOntoTheKing) {
    // Sente's gold on 5五 stands between gote's rook on 5一 and the king.
    CShogiPosition p = Position({{". . . . r . . . k", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . G . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . ."}});
    ASSERT_EQ(p.PinOf(kSente, Sq(5, 5)), 16 + 1);
    ShogiUndoInfo undo;
    // The gold is pinned and this step exposes its own king, but DoMove plays it all the same;
    // legality is left to the caller.
    p.DoMove(kSente, Step(Sq(5, 5), Sq(4, 5)), undo);
    EXPECT_TRUE(p.AttacksOn(kGote, Sq(5, 9)) & SlideBit(1));
    EXPECT_TRUE(p.IsInCheck(kSente));
    // The pin belonged to the line, not to the gold, so it must not follow the piece to 4五.
    EXPECT_EQ(p.PinOf(kSente, Sq(4, 5)), 0);
    // The ray length counts the squares from 5二 to 5九, the king's own square included, which makes
    // 8.
    EXPECT_EQ(p.sliders[6].rays[0], 8) << "the rook's ray down the file reaches the king";
    EXPECT_TRUE(MatchesRebuild(p));
}

TEST(MakeMove, SpecialMovesChangeNothingButFillTheRecord) {
    Hands h;
    h.gote[kBishop] = 1;
    CShogiPosition p = Position(kOpen, h);
    const CShogiPosition before = p;
    for (u8 from : {u8{kFromNull}, u8{kFromResign}, u8{kFromIllegalLoss}}) {
        ShogiUndoInfo undo;
        // The filler byte shows which fields DoMove writes: moved must still hold 0xEE afterwards.
        // UndoMove therefore has to recognise a special move from the record's origin and not rely
        // on moved.
        std::memset(&undo, 0xEE, sizeof undo);
        p.DoMove(kGote, ShogiInternalMove{from, 7, 0, 0}, undo);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << int(from);
        EXPECT_EQ(undo.from, from);
        EXPECT_EQ(undo.to, 7);
        EXPECT_EQ(undo.hash, before.hash);
        EXPECT_EQ(std::memcmp(undo.hands, before.hands, sizeof undo.hands), 0);
        EXPECT_EQ(undo.moved, 0xEE) << "not written";
        p.UndoMove(kGote, undo);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << int(from);
    }
}

// The exported building blocks: a piece lifted with RemoveAttacks and set
// down with AddAttacks, the pins rescanned from the collected mask.
TEST(MakeMove, AddAndRemoveAttacksMoveAPieceByHand) {
    CShogiPosition p = Position({{". . . . k . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . b . B . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", "L . . . K . . . ."}});
    // One mask collects the squares touched by both the lifting and the setting down, so a single
    // UpdatePins at the end covers both.
    u32 pins = 0;
    // This call gets the square but no piece type, so it comes while the bishop still stands on
    // 5五. AddAttacks is told the type and runs once the horse is on the board.
    p.RemoveAttacks(kSente, Sq(5, 5), pins);
    p.Put(Sq(5, 5), kEmpty);
    p.Put(Sq(6, 8), MakePiece(kSente, kHorse));
    p.AddAttacks(kSente, Sq(6, 8), kHorse, pins);
    p.UpdatePins(pins);
    EXPECT_NE(pins, 0u);
    // The hash is computed afresh from the finished board, so that the comparison below does not
    // depend on the steps above having kept it current.
    p.hash = ComputeHash(p.board);
    EXPECT_TRUE(MatchesRebuild(p));
}

}  // namespace
