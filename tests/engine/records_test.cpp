// Records crossing the engine's interface: square and move conversions and
// the checks that keep foreign records from indexing the engine's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "records.h"

// The search owner is never deleted through the callback interface.
static_assert(std::is_abstract<CShogiTurnCallback>::value, "callback is an interface");
// is_destructible is false when a destructor is deleted or not accessible, so giving the interface
// a public destructor stops the build here.
static_assert(!std::is_destructible<CShogiTurnCallback>::value,
              "callback must not be deletable through its base");

namespace {

// The external board has 9 squares to a rank, the internal one 16, so both numbers hold the same
// row and column: external 40 is 4 * 9 + 4 and internal 68 is 4 * 16 + 4.
struct SquarePair {
    int external;
    int internal;
};

// Corners of the board and the first square of the second rank.
constexpr SquarePair kSquarePairs[] = {
    {0, 0}, {8, 8}, {9, 16}, {72, 128}, {80, 136}, {40, 68},
};

TEST(MoveConversion, CornerSquaresBothWays) {
    for (const SquarePair& p : kSquarePairs) {
        ShogiInternalMove in{static_cast<u8>(p.internal), static_cast<u8>(p.internal), 1, 0};
        ShogiMove ext{};
        ConvertMoveToExternal(ext, in);
        EXPECT_EQ(ext.from, p.external) << "internal " << p.internal;
        EXPECT_EQ(ext.to, p.external) << "internal " << p.internal;
        EXPECT_EQ(ext.promote, 1);

        ShogiInternalMove back{};
        ConvertMoveToInternal(back, ext);
        EXPECT_EQ(back.from, p.internal) << "external " << p.external;
        EXPECT_EQ(back.to, p.internal) << "external " << p.external;
    }
}

// Turning the board round maps external i to 80 - i and must agree with RotateSquare on internal
// numbers. External 10 is row 1, column 1, internal 17; its partner 70 is row 7, column 7,
// internal 119.
TEST(MoveConversion, EverySquareRoundTrips) {
    for (int ext = 0; ext < 81; ++ext) {
        ShogiMove m{static_cast<u8>(ext), static_cast<u8>(80 - ext), 0, 0};
        ShogiInternalMove in{};
        ConvertMoveToInternal(in, m);
        EXPECT_TRUE(IsBoardSquare(in.from));
        EXPECT_EQ(in.to, RotateSquare(in.From())) << "80 - i is the same square turned around";
        ShogiMove back{};
        ConvertMoveToExternal(back, in);
        EXPECT_EQ(back.from, ext);
        EXPECT_EQ(back.to, 80 - ext);
    }
}

// Origins 240 to 246 are drops and pass unchanged, while the values tested from 247 up leave as
// the single code 253.
TEST(MoveConversion, SpecialOriginsLeaveAsResignation) {
    struct Case {
        u8 internalFrom;
        u8 externalFrom;
    };
    const Case cases[] = {
        {240, 240}, {246, 246},  // drops of a pawn and a rook are kept
        {247, 253}, {250, 253}, {251, 253}, {252, 253},
        {253, 253}, {254, 253}, {255, 253},
    };
    for (const Case& c : cases) {
        ShogiInternalMove in{c.internalFrom, 136, 1, 0};
        ShogiMove out;
        // The fill pattern makes unwritten bytes visible: byte 3 must still read 0xAA after the
        // conversion.
        std::memset(&out, 0xAA, sizeof out);
        ConvertMoveToExternal(out, in);
        EXPECT_EQ(out.from, c.externalFrom) << "from " << int(c.internalFrom);
        EXPECT_EQ(out.to, 80) << "the destination is converted even for a special move";
        EXPECT_EQ(out.promote, 1);
        EXPECT_EQ(out.spare, 0xAA) << "byte 3 is not written";
    }
}

TEST(MoveConversion, ExternalSpecialAndDropOrigins) {
    ShogiInternalMove out;
    // The pattern must survive in extra, which shows that the conversion leaves this internal byte
    // to its caller.
    std::memset(&out, 0x55, sizeof out);
    ConvertMoveToInternal(out, ShogiMove{253, 80, 1, 0});
    EXPECT_EQ(out.from, 253);
    EXPECT_EQ(out.to, 136);
    EXPECT_EQ(out.promote, 1);
    EXPECT_EQ(out.extra, 0x55);

    ConvertMoveToInternal(out, ShogiMove{246, 9, 0, 0});
    EXPECT_EQ(out.from, 246) << "rook drop";
    EXPECT_EQ(out.to, 16);
    // The counter is an int because a u8 would wrap from 255 to 0 and the loop would never end.
    for (int from = 247; from <= 255; ++from) {
        ConvertMoveToInternal(out, ShogiMove{static_cast<u8>(from), 0, 0, 0});
        EXPECT_EQ(out.from, 253) << from;
    }
}

// Board origins end at 80 and the drops tested start at 240, so 81, 135 and 239 are refused. A
// drop still needs a destination on the board, hence 243 with 255 fails, but the special origins
// 253 and 254 pass with any of the destinations tried and even with promote 7.
TEST(MoveValidation, OriginsAndDestinations) {
    struct Case {
        ShogiMove move;
        bool valid;
    };
    const Case cases[] = {
        {{0, 80, 0, 0}, true},     {{80, 0, 1, 0}, true},    {{240, 40, 0, 0}, true},
        {{246, 40, 0, 0}, true},   {{253, 200, 7, 0}, true}, {{254, 255, 0, 0}, true},
        {{81, 0, 0, 0}, false},    {{135, 0, 0, 0}, false},  {{239, 0, 0, 0}, false},
        {{0, 81, 0, 0}, false},    {{243, 255, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidExternalMove(c.move), c.valid)
            << "from " << int(c.move.from) << " to " << int(c.move.to);
    }
}

// A state that passes validation, so that a later failure comes from the one field a test changes.
// The squares get their own fill because an empty square is kEmpty, not an assumed zero.
ShogiBoardState EmptyState() {
    ShogiBoardState s;
    std::memset(&s, 0, sizeof s);
    std::memset(s.squares, kEmpty, sizeof s.squares);
    return s;
}

TEST(BoardStateValidation, PieceCodes) {
    for (int code = 0; code < 256; ++code) {
        // The refused codes are 12, 28, 31 and everything from 32 up.
        bool expected = (code <= 11) || code == 13 || code == 14 || code == 15 ||
                        (code >= 16 && code <= 27) || code == 29 || code == 30;
        ShogiBoardState s = EmptyState();
        // The last square is used, so a check that stops short of the whole board is noticed.
        s.squares[80] = static_cast<u8>(code);
        EXPECT_EQ(ValidateBoardState(s), expected) << "code " << code;
    }
}

TEST(BoardStateValidation, HandCountsAndSide) {
    const int limits[kHandTypes] = {18, 4, 4, 4, 4, 2, 2};
    for (int side = 0; side < 2; ++side) {
        for (int t = 0; t < kHandTypes; ++t) {
            ShogiBoardState s = EmptyState();
            s.hands[side][t] = static_cast<u8>(limits[t]);
            EXPECT_TRUE(ValidateBoardState(s)) << "side " << side << " type " << t;
            // One above the limit must fail for the same side and type, which pins the bound from
            // both sides: 18 pawns pass, 19 do not.
            s.hands[side][t] = static_cast<u8>(limits[t] + 1);
            EXPECT_FALSE(ValidateBoardState(s)) << "side " << side << " type " << t;
        }
    }
    ShogiBoardState s = EmptyState();
    s.spare = 0xFF;
    s.ply = -5;
    // 256 has a zero low byte, so it would pass as side 0 if the check narrowed the int to a byte.
    for (int side : {-1, 0, 1, 2, 256}) {
        s.side = side;
        EXPECT_EQ(ValidateBoardState(s), side == 0 || side == 1) << "side " << side;
    }
}

}  // namespace
