// Standard notation of single moves: side marks, 同, 打, 成 and 不成, and the
// words that tell two pieces of a kind apart (右, 左, 直, 上, 引, 寄).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>

#include "board_text.h"
#include "kif/notation.h"
#include "sjis_text.h"

namespace {

using test_board::Sq;

// File and rank count from 1 as in written notation, so {7, 7, "P"} is a sente pawn on 7七. A
// leading + in the token marks a promoted piece, as in "+R" for a dragon.
struct Placed {
    int file, rank;
    const char* piece;  // as in board_text: upper case sente, lower case gote
};

// Kings far in the corners, so that they neither block nor attack anything
// a case looks at, and the listed pieces.
CShogiPosition Board(std::initializer_list<Placed> pieces, const test_board::Hands& hands = {}) {
    // Every cell starts as a wall and the loop below empties just the real squares, so whatever
    // lies outside the nine by nine board stays a wall.
    std::array<u8, kBoardSize> board;
    board.fill(kWall);
    for (int sq = 0; sq <= kLastSquare; ++sq) {
        if (IsBoardSquare(Square{sq})) board[BoardIndex(Square{sq})] = kEmpty;
    }
    // The kings go down before the listed pieces, so a case that puts a piece on 9九 or 1一 replaces
    // the king there.
    board[BoardIndex(Sq(9, 9))] = MakePiece(kSente, kKing);
    board[BoardIndex(Sq(1, 1))] = MakePiece(kGote, kKing);
    for (const Placed& p : pieces) board[BoardIndex(Sq(p.file, p.rank))] = test_board::ParseToken(p.piece);
    CShogiPosition position;
    std::memset(&position, 0, sizeof position);
    position.SetFromBoard(board.data(), hands.sente, hands.gote);
    return position;
}

// Nothing is checked for legality here, which lets MovesThatCannotBeWritten build impossible moves
// with the same helper.
ShogiInternalMove Move(int fromFile, int fromRank, int toFile, int toRank, bool promote = false) {
    return ShogiInternalMove{static_cast<u8>(Sq(fromFile, fromRank)), static_cast<u8>(Sq(toFile, toRank)),
                             static_cast<u8>(promote ? 1 : 0), 0};
}

// A drop has no origin square, so the origin byte carries kFromDrop plus the piece type. The
// promotion flag stays 0.
ShogiInternalMove Drop(int type, int toFile, int toRank) {
    return ShogiInternalMove{static_cast<u8>(kFromDrop + type), static_cast<u8>(Sq(toFile, toRank)), 0, 0};
}

// Without a previous move there is no target square to compare with, so 同 can appear only when a
// caller passes one.
std::string Format(const CShogiPosition& p, int side, const ShogiInternalMove& m,
                   const ShogiInternalMove* previous = nullptr, u32 options = kNotationAll) {
    char text[kMoveTextSize];
    // The buffer is filled with x so that a text written without its terminator shows up as stray
    // letters in the comparison.
    std::memset(text, 'x', sizeof text);
    // EXPECT does not stop the test: after a refusal the buffer is still converted and the
    // caller's comparison fails as well, with the case's name in the trace.
    EXPECT_TRUE(FormatMoveText(text, p, side, m, previous, options));
    return sjis_text::FromShiftJis(text);
}

struct Case {
    const char* what;
    CShogiPosition position;
    int side;
    ShogiInternalMove move;
    const char* expected;  // options 7, no previous move
};

// Hands are indexed by piece type. The drop cases use this to give the mover the piece it drops.
test_board::Hands SenteHolds(int type) {
    test_board::Hands h;
    h.sente[type] = 1;
    return h;
}
test_board::Hands GoteHolds(int type) {
    test_board::Hands h;
    h.gote[type] = 1;
    return h;
}

// The rows fix when a word is due. 打 appears only if a piece of the same kind on the board could
// also reach the square. 不成 is due when a piece that can promote starts or ends in the zone and
// does not, so a silver going from 3三 to 4四 gets it, while golds, promoted pieces and drops do
// not.
TEST(Notation, StandardNotationTable) {
    // A motion word (上, 寄, 引) is enough when only one candidate moves that way; otherwise 右, 左 or
    // 直 decides. With golds on 4九, 5九 and 6九 all stepping up to 5八, the one on 5九 is 直. Dragons
    // and horses get no 直: the dragon going straight from 2二 to 2四 is 左, because its rival stands
    // on 1三. 成 or 不成 comes after such a word, as in 銀直成.
    const Case cases[] = {
        {"plain pawn step", Board({{7, 7, "P"}}), kSente, Move(7, 7, 7, 6), "▲７六歩"},
        {"gote pawn step", Board({{3, 3, "p"}}), kGote, Move(3, 3, 3, 4), "△３四歩"},
        {"drop without a rival", Board({}, SenteHolds(kSilver)), kSente, Drop(kSilver, 5, 5), "▲５五銀"},
        {"drop beside a silver that could go there", Board({{4, 6, "S"}}, SenteHolds(kSilver)), kSente,
         Drop(kSilver, 5, 5), "▲５五銀打"},
        {"gote drop in its own zone gets no promotion word", Board({}, GoteHolds(kPawn)), kGote,
         Drop(kPawn, 5, 7), "△５七歩"},
        {"sente drop in its zone", Board({}, SenteHolds(kKnight)), kSente, Drop(kKnight, 5, 3), "▲５三桂"},
        {"pawn promotes", Board({{2, 4, "P"}}), kSente, Move(2, 4, 2, 3, true), "▲２三歩成"},
        {"pawn declines", Board({{2, 4, "P"}}), kSente, Move(2, 4, 2, 3), "▲２三歩不成"},
        {"silver leaving the zone", Board({{3, 3, "S"}}), kSente, Move(3, 3, 4, 4), "▲４四銀不成"},
        {"gold in the zone", Board({{5, 2, "G"}}), kSente, Move(5, 2, 5, 1), "▲５一金"},
        {"dragon in the zone", Board({{8, 2, "+R"}}), kSente, Move(8, 2, 3, 2), "▲３二竜"},
        {"horse in the zone", Board({{4, 4, "+B"}}), kSente, Move(4, 4, 2, 2), "▲２二馬"},
        {"promoted pawn in the zone", Board({{6, 3, "+P"}}), kSente, Move(6, 3, 6, 2), "▲６二と"},
        {"promoted silver", Board({{6, 3, "+S"}}), kSente, Move(6, 3, 6, 2), "▲６二成銀"},
        {"gote promoted lance in its zone", Board({{4, 7, "+l"}}), kGote, Move(4, 7, 4, 8), "△４八成香"},
        {"gote bishop promotes", Board({{8, 8, "b"}}, {}), kGote, Move(8, 8, 7, 7, true), "△７七角成"},
        // Golds on 4九 and 6九 both step up to 5八: only the side tells.
        {"right gold", Board({{4, 9, "G"}, {6, 9, "G"}}), kSente, Move(4, 9, 5, 8), "▲５八金右"},
        {"left gold", Board({{4, 9, "G"}, {6, 9, "G"}}), kSente, Move(6, 9, 5, 8), "▲５八金左"},
        // Three golds in a row: the middle one goes straight up.
        {"straight among three", Board({{4, 9, "G"}, {5, 9, "G"}, {6, 9, "G"}}), kSente,
         Move(5, 9, 5, 8), "▲５八金直"},
        {"left among three", Board({{4, 9, "G"}, {5, 9, "G"}, {6, 9, "G"}}), kSente, Move(6, 9, 5, 8),
         "▲５八金左"},
        {"straight beside one", Board({{4, 9, "G"}, {5, 9, "G"}}), kSente, Move(5, 9, 5, 8), "▲５八金直"},
        {"right beside a straight one", Board({{4, 9, "G"}, {5, 9, "G"}}), kSente, Move(4, 9, 5, 8),
         "▲５八金右"},
        // The motion alone tells them apart: no 直 needed.
        {"up against sideways", Board({{5, 9, "G"}, {6, 8, "G"}}), kSente, Move(5, 9, 5, 8), "▲５八金上"},
        {"sideways against up", Board({{5, 9, "G"}, {6, 8, "G"}}), kSente, Move(6, 8, 5, 8), "▲５八金寄"},
        {"back against up", Board({{5, 7, "G"}, {4, 9, "G"}}), kSente, Move(5, 7, 5, 8), "▲５八金引"},
        {"silver up", Board({{4, 8, "S"}, {4, 6, "S"}}), kSente, Move(4, 8, 5, 7), "▲５七銀上"},
        {"silver back", Board({{4, 8, "S"}, {4, 6, "S"}}), kSente, Move(4, 6, 5, 7), "▲５七銀引"},
        {"silver straight with promotion", Board({{2, 4, "S"}, {3, 4, "S"}}), kSente, Move(2, 4, 2, 3, true),
         "▲２三銀直成"},
        {"silver left declining", Board({{2, 4, "S"}, {3, 4, "S"}}), kSente, Move(3, 4, 2, 3),
         "▲２三銀左不成"},
        {"knights", Board({{1, 9, "N"}, {3, 9, "N"}}), kSente, Move(1, 9, 2, 7), "▲２七桂右"},
        {"dragons: right", Board({{1, 3, "+R"}, {2, 2, "+R"}}), kSente, Move(1, 3, 2, 4), "▲２四竜右"},
        {"dragons: left", Board({{1, 3, "+R"}, {2, 2, "+R"}}), kSente, Move(2, 2, 2, 4), "▲２四竜左"},
        // Gote sees the board the other way round.
        {"gote gold on its right", Board({{4, 1, "g"}, {6, 1, "g"}}), kGote, Move(6, 1, 5, 2), "△５二金右"},
        {"gote gold on its left", Board({{4, 1, "g"}, {6, 1, "g"}}), kGote, Move(4, 1, 5, 2), "△５二金左"},
        {"gote straight", Board({{4, 1, "g"}, {5, 1, "g"}, {6, 1, "g"}}), kGote, Move(5, 1, 5, 2),
         "△５二金直"},
        {"gote up against back", Board({{5, 1, "g"}, {5, 3, "g"}}), kGote, Move(5, 1, 5, 2), "△５二金上"},
        {"gote back", Board({{5, 1, "g"}, {5, 3, "g"}}), kGote, Move(5, 3, 5, 2), "△５二金引"},
        {"promoted pawns straight", Board({{4, 4, "+P"}, {5, 4, "+P"}}), kSente, Move(5, 4, 5, 3), "▲５三と直"},
        {"horses never straight", Board({{5, 5, "+B"}, {6, 5, "+B"}}), kSente, Move(5, 5, 5, 4),
         "▲５四馬右"},
    };
    for (const Case& c : cases) {
        // The trace names the row in a failure, and since EXPECT_EQ carries on, one wrong row does
        // not hide the ones after it.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Format(c.position, c.side, c.move), c.expected);
    }
}

TEST(Notation, RecaptureAndOptions) {
    // The position is the one after the previous move and before the capture, so gote's pawn
    // already stands on 7六. Neither gold can reach 7六, so no distinguishing word gets into the
    // expected texts.
    const CShogiPosition p = Board({{7, 7, "P"}, {7, 6, "p"}, {6, 9, "G"}, {8, 8, "G"}});
    const ShogiInternalMove previous = Move(7, 5, 7, 6);
    const ShogiInternalMove take = Move(7, 7, 7, 6);
    // Each option adds one part on its own: the side mark, the square in front of 同, or the
    // full-width space after it. With 0 only 同 and the piece name remain, and kNotationAll joins
    // all three parts.
    struct {
        u32 options;
        const char* expected;
    } table[] = {
        {kNotationAll, "▲７六同　歩"},
        {0, "同歩"},
        {kNotationSideMark, "▲同歩"},
        {kNotationSquareBeforeSame, "７六同歩"},
        {kNotationPadSame, "同　歩"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.options);
        EXPECT_EQ(Format(p, kSente, take, &previous, row.options), row.expected);
    }
    // No padding once a word follows the name.
    const CShogiPosition golds = Board({{4, 9, "G"}, {6, 9, "G"}, {5, 8, "p"}});
    // Both golds can take on 5八, so 右 follows the name. The full-width space is then dropped
    // although kNotationAll asks for it.
    const ShogiInternalMove before = Move(5, 7, 5, 8);
    EXPECT_EQ(Format(golds, kSente, Move(4, 9, 5, 8), &before), "▲５八同金右");
    // A two-character name is not padded.
    const CShogiPosition silver = Board({{6, 3, "+S"}, {6, 2, "p"}});
    // 成銀 already fills the two characters that the space would make up for a one-character name.
    const ShogiInternalMove pawnMove = Move(6, 1, 6, 2);
    EXPECT_EQ(Format(silver, kSente, Move(6, 3, 6, 2), &pawnMove), "▲６二同成銀");
}

TEST(Notation, MovesThatCannotBeWritten) {
    const CShogiPosition p = Board({{7, 7, "P"}});
    // A square byte holds the row in its high four bits and the column in its low four, both from
    // 0 to 8. So 9 is row 0, column 9, and 0x96 is row 9, column 6; both lie off the board
    // although they are ordinary byte values.
    const ShogiInternalMove bad[] = {
        Move(5, 5, 5, 4),                      // nothing on the origin
        Move(7, 7, 7, 5),                      // the pawn cannot get there
        Move(1, 1, 1, 2),                      // the opponent's king
        ShogiInternalMove{kFromResign, 0, 0, 0},
        ShogiInternalMove{247, static_cast<u8>(Sq(5, 5)), 0, 0},
        ShogiInternalMove{static_cast<u8>(Sq(7, 7)), 9, 0, 0},    // column 9
        ShogiInternalMove{static_cast<u8>(Sq(7, 7)), 0x96, 0, 0}, // row 9
        ShogiInternalMove{0x1C, static_cast<u8>(Sq(5, 5)), 0, 0}, // origin column 12
    };
    for (const ShogiInternalMove& m : bad) {
        char text[kMoveTextSize];
        // With x in the first byte beforehand, the check for an empty string passes only if the
        // refusal itself writes the terminator. Callers can then print the buffer even after a
        // false return.
        std::memset(text, 'x', sizeof text);
        // The casts print the squares as numbers; a u8 would go to the stream as a character.
        EXPECT_FALSE(FormatMoveText(text, p, kSente, m, nullptr, kNotationAll)) << int(m.from) << " " << int(m.to);
        EXPECT_EQ(text[0], '\0');
    }
}

}  // namespace
