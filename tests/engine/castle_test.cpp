// Castle recognition: pattern sums, castle codes of typical formations and
// the castle class of a code.
#include <gtest/gtest.h>

#include <cstring>

#include "board_text.h"
#include "castle.h"

namespace {

using test_board::Position;
using test_board::Sq;
using Rows = std::array<const char*, 9>;

// Both sides in a complete yagura: silver 7七, golds 7八 and 6七, king
// 8八, bishop 7九, rook at home on 2八 (gote the same, turned).
const Rows kYaguras = {{
    "l n b . . . s n l",
    ". k g . . . . r .",
    "p p s g . p p . p",
    ". . p p p . . p .",
    ". . . . . . . . .",
    ". P . . P P P . .",
    "P . P P . G S P P",
    ". R . . . . G K .",
    "L N S . . . B N L",
}};

// Sente's rook on 6八 with a Mino castle (king 2八, silver 3八, golds 4九
// and 5八); gote has not moved.
const Rows kRangingMino = {{
    "l n s g k g s n l",
    ". b . . . . . r .",
    "p p p p p p p p p",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . P P . .",
    "P P P P P . . P P",
    ". K S . G R . B .",
    "L N . G . . S N L",
}};

// Sente's rook on 5八, nothing castled.
const Rows kCentralRook = {{
    "l n s g k g s n l",
    ". b . . . . . r .",
    "p p p p p p p p p",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    "P P P P P P P P P",
    ". . . . R . . B .",
    "L N S G K G S N L",
}};

// Sente's anaguma (king 9九, lance 9八, silver 8八, gold 7九) against
// gote's rook on its file 6.
const Rows kAnaguma = {{
    ". . . . k . . . .",
    ". . . r . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". R . . . . . S L",
    ". . . . . . G . K",
}};

CShogiPosition Even() {
    CShogiPosition p;
    std::memset(&p, 0, sizeof p);
    p.SetupHandicap(Hv_handicap_even);
    return p;
}

struct Codes {
    u32 sente, gote;
};

Codes Recognize(const CShogiPosition& p) {
    u32 codes[2] = {0xDEADBEEF, 0xDEADBEEF};
    RecognizeCastle(codes, p);
    return {codes[0], codes[1]};
}

CShogiPosition Flipped(const CShogiPosition& p) {
    CShogiPosition f = p;
    p.Flip(f);
    f.Rebuild();
    return f;
}

TEST(Castle, MatchCastlePatternReadsExactPiecesTurnedAndMirrored) {
    const ShogiCastleEntry pattern[] = {
        {u8(Sq(8, 8)), kKing, 5},
        {u8(Sq(7, 7)), kSilver, 3},
    };
    struct Case {
        Rows rows;
        bool mirror;
        int side;
        i32 expected;
    } cases[] = {
        {{{". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . S . .", ". . . . . . . K .",
           ". . . . . . . . ."}},
         false, kSente, 8},
        // the same pieces, read mirrored (2八, 3七), or for gote: nothing
        {{{". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . S . .", ". . . . . . . K .",
           ". . . . . . . . ."}},
         true, kSente, 0},
        {{{". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . S . .", ". . . . . . . K .",
           ". . . . . . . . ."}},
         false, kGote, 0},
        // a promoted silver is not a silver
        {{{". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . +S . .", ". . . . . . . K .",
           ". . . . . . . . ."}},
         false, kSente, 5},
        // gote's king on 2二 is its own 8八; on 8二 its own 2八, read mirrored
        {{{". . . . . . . . .", ". k . . . . . . .", ". . s . . . . . .", ". . . . . . . . .",
           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
           ". . . . . . . . ."}},
         false, kGote, 8},
        {{{". . . . . . . . .", ". . . . . . . k .", ". . . . . . . . .", ". . . . . . . . .",
           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
           ". . . . . . . . ."}},
         true, kGote, 5},
    };
    for (const Case& c : cases) {
        CShogiPosition p = Position(c.rows);
        EXPECT_EQ(MatchCastlePattern(c.mirror, pattern, 2, c.side, p.board), c.expected)
            << "side " << c.side << " mirror " << c.mirror << " " << c.rows[6];
    }
}

TEST(Castle, RecognisedFormations) {
    struct Case {
        const char* name;
        CShogiPosition position;
        Codes codes;
        int senteClass, goteClass;
    } cases[] = {
        // The start: king and rook at home, the rook's file closed by its pawn.
        {"even", Even(), {0, 0}, kCastleNone, kCastleNone},
        {"yaguras", Position(kYaguras), {0x1010004, 0x1010004}, kCastleYagura, kCastleYagura},
        // A complete Mino replaces the code with its own; gote, which has not
        // moved, counts as nothing built.
        {"ranging Mino", Position(kRangingMino), {0x1020001, 0}, kCastleRangingMino, kCastleNone},
        {"central rook", Position(kCentralRook), {0x20803, 0}, kCastleRangingMino, kCastleNone},
        {"anaguma", Position(kAnaguma), {0x1010002, 0x20403}, kCastleStaticAnaguma,
         kCastleRangingMino},
    };
    for (const Case& c : cases) {
        Codes codes = Recognize(c.position);
        EXPECT_EQ(codes.sente, c.codes.sente) << c.name;
        EXPECT_EQ(codes.gote, c.codes.gote) << c.name;
        EXPECT_EQ(SelectCastleClass(codes.sente), c.senteClass) << c.name;
        EXPECT_EQ(SelectCastleClass(codes.gote), c.goteClass) << c.name;
        // The same position seen from the other side.
        Codes flipped = Recognize(Flipped(c.position));
        EXPECT_EQ(flipped.sente, codes.gote) << c.name;
        EXPECT_EQ(flipped.gote, codes.sente) << c.name;
    }
}

TEST(Castle, RangingFileIsInTheCodeButNotInTheClass) {
    Codes codes = Recognize(Position(kCentralRook));
    EXPECT_EQ(codes.sente & kRangingFileMask, 0x800u);
    EXPECT_EQ(SelectCastleClass(codes.sente), SelectCastleClass(codes.sente & ~kRangingFileMask));
}

// With two of a side's pieces inside the opponent's camp the opening is
// over: no family, no castle, however complete the formations are.
TEST(Castle, TwoAdvancedPiecesClearBothSides) {
    Rows rows = kYaguras;
    rows[1] = ". k g . . +P . r .";
    CShogiPosition one = Position(rows);
    EXPECT_EQ(SelectCastleClass(Recognize(one).sente), kCastleYagura);
    EXPECT_EQ(SelectCastleClass(Recognize(one).gote), kCastleYagura);
    rows[2] = "p p s g +P p p . p";
    Codes codes = Recognize(Position(rows));
    EXPECT_EQ(codes.sente, 0u);
    EXPECT_EQ(codes.gote, 0u);
}

TEST(Castle, BoardsWithoutKingsOrRooks) {
    for (int handicap :
         {Hv_handicap_rook, Hv_handicap_two, Hv_handicap_bare_king, Hv_handicap_empty}) {
        CShogiPosition p;
        std::memset(&p, 0, sizeof p);
        p.SetupHandicap(handicap);
        Codes codes = Recognize(p);
        // Gote has no rook: no family and no flags for either side; sente's
        // untouched camp counts as nothing built.
        EXPECT_EQ(codes.gote, 0u) << handicap;
        EXPECT_EQ(codes.sente, 0u) << handicap;
    }
}

TEST(Castle, ClassOfEachCode) {
    struct Case {
        u32 code;
        int cls;
    } cases[] = {
        {0, kCastleNone},
        {0x1000000, kCastleNone},
        {0x10000, kCastleStatic},
        {0x1001C, kCastleStatic},
        {0x20000, kCastleRanging},
        {0x20004, kCastleRanging},
        {0x10004, kCastleYagura},
        {0x1010004, kCastleYagura},
        {0x10008, kCastleStaticOther},
        {0x10010, kCastleStaticOther},
        {0x10018, kCastleStaticOther},
        {0x10020, kCastleStaticVsRanging},
        {0x10023, kCastleStaticVsRanging},
        {0x10001, kCastleLeftMino},
        {0x1010001, kCastleLeftMino},
        {0x10003, kCastleLeftMino},
        {0x10002, kCastleStaticAnaguma},
        {0x1010002, kCastleStaticAnaguma},
        {0x20001, kCastleRangingMino},
        {0x20803, kCastleRangingMino},
        {0x1020001, kCastleRangingMino},
        {0x20002, kCastleRangingAnaguma},
        {0x20202, kCastleRangingAnaguma},
        {0x20040, kCastleDoubleRanging},
        {0x20446, kCastleDoubleRanging},
        {0x1020040, kCastleDoubleRanging},
        {0x30000, kCastleNone},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectCastleClass(c.code), c.cls) << std::hex << c.code;
}

}  // namespace
