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
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Starts from a filled position, so that a parser which cleared or partly wrote it before
        // failing would be noticed.
        CShogiPosition p = positions::Get("middle game");
        const CShogiPosition before = p;
        int side = 7;
        EXPECT_FALSE(ParseSfen(c.text, p, side));
        EXPECT_EQ(side, 7);
        EXPECT_TRUE(position_check::SamePositionState(before, p));
    }
}

}  // namespace
