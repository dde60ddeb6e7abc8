// SFEN text: every set-up and every position of the catalogue read back from
// the text written for it, and text that is no position refused without
// touching the position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "position_check.h"
#include "positions.h"
#include "sfen.h"

namespace {

// Goes from position to text and back. The side to move is compared on its own because
// SamePositionState is given only the two positions and cannot notice a wrong side.
TEST(Sfen, EverySetUpReadsBackFromItsText) {
    for (int code = Hv_handicap_even; code <= Hv_handicap_empty; ++code) {
        CShogiPosition setUp;
        std::memset(&setUp, 0, sizeof setUp);
        ASSERT_EQ(setUp.SetupHandicap(code), 0);
        const int first = HandicapFirstSide(code);
        const std::string text = FormatSfen(setUp, first);
        CShogiPosition read;
        // Starts at -1 so that a parser that left the side unset would fail the comparison with
        // first.
        int side = -1;
        ASSERT_TRUE(ParseSfen(text, read, side)) << text;
        EXPECT_EQ(side, first) << text;
        EXPECT_TRUE(position_check::SamePositionState(setUp, read)) << text;
    }
    // A round trip alone would still pass if writer and reader shared the same mistake, so one
    // text is also held against the catalogue's own string.
    CShogiPosition even;
    even.SetupHandicap(Hv_handicap_even);
    EXPECT_EQ(FormatSfen(even, kSente), positions::Sfen("even"));
}

// Every text of the table is refused, and the position and side given to
// the reader stay as they were.
template <typename Cases>
void ExpectRefused(const Cases& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CShogiPosition p = positions::Get("middle game");
        const CShogiPosition before = p;
        int side = 7;
        EXPECT_FALSE(ParseSfen(c.text, p, side));
        EXPECT_EQ(side, 7);
        EXPECT_TRUE(position_check::SamePositionState(before, p));
    }
}

// The opposite direction: text to position to the identical text, with the position checked
// against a rebuild in between.
TEST(Sfen, CataloguePositionsAreWrittenAsTheyRead) {
    for (const positions::Named& named : positions::kCatalogue) {
        SCOPED_TRACE(named.name);
        int side = -1;
        const CShogiPosition p = positions::Get(named.name, &side);
        EXPECT_TRUE(position_check::MatchesRebuild(p));
        EXPECT_EQ(FormatSfen(p, side), named.sfen);
    }
}

TEST(Sfen, TextThatIsNoPositionIsRefused) {
    const struct {
        const char* what;
        const char* text;
    } kCases[] = {
        {"empty", ""},
        {"eight ranks", "9/9/9/9/9/9/9/4K4 b -"},
        {"ten files", "9/9/9/9/9/9/9/9/4K5 b -"},
        {"short rank", "9/9/9/9/9/9/9/8/4K4 b -"},
        {"unknown letter", "9/9/9/9/9/9/9/9/4X4 b -"},
        {"promoted gold", "9/9/9/9/9/9/9/9/3+GK4 b -"},
        {"promoted king", "9/9/9/9/9/9/9/9/4+K4 b -"},
        {"no side", "9/9/9/9/9/9/9/9/4K4"},
        {"bad side", "9/9/9/9/9/9/9/9/4K4 x -"},
        {"king in hand", "9/9/9/9/9/9/9/9/4K4 b K"},
        // More pieces than a set holds, on the board and in the hands
        // together, promoted or not.
        {"nineteen pawns", "lk1g3nl/2gs5/ppnppp1pp/2p3p2/1P2+B4/6P2/P2PPP1PP/2S2GS2/L+r3GKNL w B2Psn"},
        {"three rooks", "4k4/9/9/9/9/9/9/9/R3K3+R b r"},
        {"three bishops in hand", "4k4/9/9/9/9/9/9/9/4K4 b 3B"},
        {"five golds", "4k4/9/9/9/9/9/9/9/4K4 b 3G2g"},
        {"five lances", "4k4/9/9/9/9/9/9/9/L3K3+L b 2Ll"},
        {"nineteen pawns in hand", "4k4/9/9/9/9/9/9/9/4K4 b 19P"},
        {"endless count", "4k4/9/9/9/9/9/9/9/4K4 b 99999999999P"},
        {"two sente kings", "4k4/9/9/9/9/9/9/9/K3K4 b -"},
        {"two gote kings", "4k3k/9/9/9/9/9/9/9/4K4 b -"},
    };
    ExpectRefused(kCases);
}

// Text that runs past the edge of the board is refused before any square
// outside it is written: the reader fills a walled board on its stack, and
// the sanitizer build catches a write past its end.
TEST(Sfen, TextPastTheBoardsEdgeIsRefused) {
    const struct {
        const char* what;
        const char* text;
    } kCases[] = {
        {"ten ranks", "9/9/9/9/9/9/9/9/9/9 b -"},
        {"twelve ranks", "9/9/9/9/9/9/9/9/9/9/9/9 b -"},
        {"thirteen ranks", "9/9/9/9/9/9/9/9/9/9/9/9/9 b -"},
        {"many ranks of pieces", "4k4/9/9/9/9/9/9/9/4K4/9/9/9/PPPPPPPPP/PPPPPPPPP b -"},
        {"pieces on a tenth rank", "4k4/9/9/9/9/9/9/9/4K4/P b -"},
        {"ten files", "4k4/9/9/9/9/9/9/9/4K5 b -"},
        {"ten files in the first rank", "4k5/9/9/9/9/9/9/9/4K4 b -"},
        {"a rank of ten", "4k4/55/9/9/9/9/9/9/4K4 b -"},
        {"digits past the edge", "4k4/9/9/9/9/9/9/9/4K499 b -"},
        {"a piece past the edge", "4k4/9/9/9/9/9/9/9/4K4P b -"},
        {"a lone '+'", "4k4/9/9/9/9/9/9/9/4K3+ b -"},
        {"a lone '+' at the end", "4k4/9/9/9/9/9/9/9/4K3+"},
        {"'+' before a digit", "4k4/9/9/9/9/9/9/9/4K3+1 b -"},
        {"a rank of '0'", "4k4/0/9/9/9/9/9/9/4K4 b -"},
        {"a rank written as 10", "4k4/10/9/9/9/9/9/9/4K4 b -"},
    };
    ExpectRefused(kCases);
}

// The whole set, however it is shared between the board and the hands, is
// a position.
TEST(Sfen, TheWholeSetIsAPosition) {
    for (const char* text : {"4k4/9/9/9/9/9/9/9/4K4 b 2R2B4G4S4N4L18P",
                             "4k4/9/9/9/9/9/9/9/4K4 w RB2G2S2N2L9Prb2g2s2n2l9p",
                             "+R+B2k4/9/9/9/9/9/9/9/4K4 b 4G4S4N4L18P"}) {
        CShogiPosition p;
        int side = -1;
        EXPECT_TRUE(ParseSfen(text, p, side)) << text;
        EXPECT_EQ(FormatSfen(p, side), text);
    }
}

}  // namespace
