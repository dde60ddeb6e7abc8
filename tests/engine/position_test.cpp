// The position's from-scratch computations: hash, attack words, slider
// records, pins, check, flipping, hands and the bit helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "board_text.h"
#include "position.h"
#include "position_check.h"
#include "positions.h"

namespace {

using position_check::SamePositionState;
using test_board::Position;
using test_board::Sq;

// A sente dragon in the corner 9一 checks gote's king along rank 一; a lance
// and a knight stand in the corner 1九 beside the walls.
const std::array<const char*, 9> kCorners = {{
    ". . . . k . . . +R",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    "p . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    "L N . . K . . . .",
}};

// Sente's silver on 4八 is pinned by gote's bishop on 2六; sente's gold on
// 5八 is not pinned, since the rook's file is blocked by the pawn on 5七.
// Gote's silver on 2二 is pinned to gote's king on 1一 by sente's bishop.
const std::array<const char*, 9> kPins = {{
    "k . . . . . . . .",
    ". s . . . . . . .",
    ". . . . r . . . .",
    ". . . B . . . . .",
    ". . . . . . . . .",
    ". b . . . . . . .",
    ". . . . P . . . .",
    ". . . S G . . . .",
    ". . . . K . . . .",
}};

const std::array<const char*, 9> kFourLances = {{
    "l . . . k . . . l",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . L . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    "L . . . K . . . .",
}};

using test_board::kMiddleGame;

// The attack words that the pieces compute one by one, OR-ed together.
u32 AttackWordByPieces(const CShogiPosition& p, int side, int target) {
    u32 word = 0;
    for (int i = 0; i < kSquareCount; ++i) {
        Square from = NthSquare(i);
        int code = p.At(from);
        if (IsPieceCode(code) && PieceSide(code) == side) {
            word |= p.PieceAttackBits(side, PieceKind(code), Square{from}, Square{target});
        }
    }
    return word;
}

TEST(PositionAttacks, WordsBesideTheWalls) {
    CShogiPosition p = Position(kCorners);
    struct Expected {
        int side;
        int sq;
        u32 word;
    };
    const Expected expected[] = {
        // lance on 1九 up file 1 to the pawn on 1六; knight on 2九 to 1七, 3七
        {kSente, Sq(1, 8), 1u << 21},
        {kSente, Sq(1, 7), 1u << 21 | 1u << 10},
        {kSente, Sq(1, 6), 1u << 21},
        {kSente, Sq(1, 5), 0},
        {kSente, Sq(3, 7), 1u << 11},
        // dragon on 9一: along rank 一 to the king, down file 9 to the wall,
        // a diagonal step to 8二
        {kSente, Sq(8, 1), 1u << 23},
        {kSente, Sq(5, 1), 1u << 23},
        {kSente, Sq(4, 1), 0},
        {kSente, Sq(9, 2), 1u << 17},
        {kSente, Sq(9, 9), 1u << 17},
        {kSente, Sq(8, 2), 1u << 0},
        // sente's king on 5九
        {kSente, Sq(4, 9), 1u << 7},
        {kSente, Sq(6, 9), 1u << 3},
        {kSente, Sq(5, 8), 1u << 5},
        {kSente, Sq(4, 8), 1u << 6},
        {kSente, Sq(6, 8), 1u << 4},
        // gote moves toward row 8: the pawn and the king's steps
        {kGote, Sq(1, 7), 1u << 1},
        {kGote, Sq(6, 1), 1u << 3},
        {kGote, Sq(4, 1), 1u << 7},
        {kGote, Sq(5, 2), 1u << 1},
        {kGote, Sq(6, 2), 1u << 2},
        {kGote, Sq(4, 2), 1u << 0},
        {kGote, Sq(5, 9), 0},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(p.AttacksOn(e.side, Square{e.sq}), e.word) << "side " << e.side << " sq " << e.sq;
    }
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kSquareCount; ++i) {
            Square sq = NthSquare(i);
            EXPECT_EQ(p.AttacksOn(side, sq), AttackWordByPieces(p, side, sq))
                << "side " << side << " sq " << sq;
        }
    }
    EXPECT_EQ(p.kingSquare[kSente], Sq(5, 9));
    EXPECT_EQ(p.kingSquare[kGote], Sq(5, 1));
    EXPECT_TRUE(p.IsInCheck(kGote));
    EXPECT_FALSE(p.IsInCheck(kSente));
}

TEST(PositionAttacks, SliderRecordsHoldRayLengths) {
    CShogiPosition p = Position(kCorners);
    EXPECT_EQ(p.sliders[0].square, Sq(1, 9));
    EXPECT_EQ(p.sliders[0].side, kSente);
    EXPECT_EQ(p.sliders[0].rays[0], 3) << "two empty squares and the pawn";
    EXPECT_EQ(p.sliders[6].square, Sq(9, 1));
    EXPECT_EQ(p.sliders[6].side, kSente);
    // In slide order: up (the wall at once), toward file 1 (up to the king),
    // toward file 9 (the wall), down (eight empty squares, then the wall).
    const u8 rays[4] = {0, 4, 0, 8};
    EXPECT_EQ(std::memcmp(p.sliders[6].rays, rays, 4), 0);
    for (int i : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(p.sliders[i].square, kNoSquare) << i;
}

TEST(PositionAttacks, FourLancesTakeTheLanceRecords) {
    CShogiPosition p = Position(kFourLances);
    // Sente's pieces are counted first, each side in square order.
    const int squares[4] = {Sq(3, 5), Sq(1, 9), Sq(1, 1), Sq(9, 1)};
    const int sides[4] = {kSente, kSente, kGote, kGote};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.sliders[i].square, squares[i]) << i;
        EXPECT_EQ(p.sliders[i].side, sides[i]) << i;
    }
    EXPECT_EQ(p.sliders[1].rays[0], 8) << "1九 up file 1 to gote's lance on 1一";
    EXPECT_EQ(p.sliders[2].rays[0], 8) << "1一 down file 1 to sente's lance on 1九";
    EXPECT_EQ(p.sliders[3].rays[0], 8) << "9一 down file 9 to the wall";
}

TEST(PositionAttacks, PieceAttackBitsAgreeWithTheTables) {
    for (const CShogiPosition& p : {Position(kPins), Position(kMiddleGame), positions::Get("even"),
                                    Position(kFourLances)}) {
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < kSquareCount; ++i) {
                Square sq = NthSquare(i);
                ASSERT_EQ(p.AttacksOn(side, sq), AttackWordByPieces(p, side, sq))
                    << "side " << side << " sq " << sq;
            }
        }
    }
}

TEST(PositionPins, BishopPinsSilverButBlockedRookPinsNothing) {
    CShogiPosition p = Position(kPins);
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kSquareCount; ++i) {
            Square sq = NthSquare(i);
            int expected = 0;
            if (side == kSente && sq == Sq(4, 8)) expected = 16 + 2;  // along +17
            if (side == kGote && sq == Sq(2, 2)) expected = 16 + 6;   // along -17
            EXPECT_EQ(p.PinOf(side, sq), expected) << "side " << side << " sq " << sq;
        }
    }
    EXPECT_FALSE(p.IsInCheck(kSente));
    EXPECT_FALSE(p.IsInCheck(kGote));
}

TEST(PositionPins, FullRescanDropsStalePins) {
    CShogiPosition p = Position(kPins);
    const CShogiPosition clean = p;

    std::memset(p.pins, 0x13, sizeof p.pins);
    p.UpdatePins(0xFFFFFFFFu);
    EXPECT_TRUE(SamePositionState(clean, p));

    // 0xFF in a half is "all" whatever the other half asks for.
    std::memset(p.pins, 0x13, sizeof p.pins);
    p.UpdatePins(0x000000FFu);
    for (int i = 0; i < kSquareCount; ++i) {
        Square sq = NthSquare(i);
        EXPECT_EQ(p.PinOf(kSente, sq), clean.PinOf(kSente, sq)) << sq;
        EXPECT_EQ(p.PinOf(kGote, sq), 0x13) << "gote's half selected nothing";
    }

    // A partial rescan touches only the rays it names.
    std::memset(p.pins, 0x13, sizeof p.pins);
    p.UpdatePins(1u << 2);
    EXPECT_EQ(p.PinOf(kSente, Sq(4, 8)), 18);
    EXPECT_EQ(p.PinOf(kSente, Sq(3, 7)), 0) << "on the rescanned diagonal";
    EXPECT_EQ(p.PinOf(kSente, Sq(5, 8)), 0x13) << "not on the rescanned diagonal";
}

TEST(PositionPins, StalePinsNeverSurviveANewBoard) {
    CShogiPosition p = Position(kPins);
    ASSERT_EQ(p.PinOf(kSente, Sq(4, 8)), 18);
    // The silver steps off the diagonal: no sente piece is pinned any more.
    auto moved = test_board::Walled(kPins);
    moved[BoardIndex(Sq(4, 8))] = kEmpty;
    moved[BoardIndex(Sq(4, 7))] = MakePiece(kSente, kSilver);
    const u8 none[kHandTypes] = {};
    p.SetFromBoard(moved.data(), none, none);
    for (int i = 0; i < kSquareCount; ++i) EXPECT_EQ(p.PinOf(kSente, NthSquare(i)), 0) << i;
    EXPECT_EQ(p.PinOf(kGote, Sq(2, 2)), 22);

    // Without gote's king the old gote pin goes too.
    moved[BoardIndex(Sq(1, 1))] = kEmpty;
    p.SetFromBoard(moved.data(), none, none);
    EXPECT_EQ(p.kingSquare[kGote], kNoSquare);
    for (int i = 0; i < kSquareCount; ++i) EXPECT_EQ(p.PinOf(kGote, NthSquare(i)), 0) << i;
}

TEST(PositionKings, BoardsWithoutKingsAreSafe) {
    CShogiPosition p;
    std::memset(&p, 0x5A, sizeof p);
    ASSERT_EQ(p.SetupHandicap(Hv_handicap_empty), 0);
    EXPECT_EQ(p.kingSquare[kSente], kNoSquare);
    EXPECT_EQ(p.kingSquare[kGote], kNoSquare);
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kBoardSize; ++i) {
            EXPECT_EQ(p.attacks[side][i], 0u) << i;
            EXPECT_EQ(p.pins[side][i], 0) << i;
        }
        EXPECT_FALSE(p.IsInCheck(side));
    }
    EXPECT_EQ(p.hash, 0u);
    for (const ShogiSliderRecord& r : p.sliders) EXPECT_EQ(r.square, kNoSquare);

    // One king only: a rook checks it, and the king-less side has no pins.
    CShogiPosition q = Position({{
        ". . . . r . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . .", ". . . . . . . . .", ". . . . K . . . b",
    }});
    EXPECT_TRUE(q.IsInCheck(kSente));
    EXPECT_FALSE(q.IsInCheck(kGote));
    q.UpdatePins(0xFFFFFFFFu);
    for (int i = 0; i < kSquareCount; ++i) EXPECT_EQ(q.PinOf(kGote, NthSquare(i)), 0);
    EXPECT_EQ(DirectionBetween(Sq(5, 9), q.KingSquare(kGote)), -1);
}

TEST(PositionHash, BoardAloneEntersTheHash) {
    CShogiPosition p = positions::Get("middle game");
    EXPECT_EQ(p.hash, ComputeHash(p.board));
    const u8 none[kHandTypes] = {};
    CShogiPosition noHands;
    std::memset(&noHands, 0, sizeof noHands);
    noHands.SetFromBoard(p.board, none, none);
    EXPECT_EQ(noHands.hash, p.hash) << "hands do not enter the hash";

    // Taking one piece away changes the hash by exactly its key.
    u8 board[kBoardSize];
    std::memcpy(board, p.board, sizeof board);
    Square sq = Sq(7, 6);
    u8 code = board[BoardIndex(sq)];
    ASSERT_EQ(code, kHorse | kGoteBit);
    board[BoardIndex(sq)] = kEmpty;
    EXPECT_EQ(ComputeHash(board) ^ p.hash, ZobristKey(sq, code));

    CShogiPosition empty;
    empty.SetupHandicap(Hv_handicap_empty);
    EXPECT_EQ(ComputeHash(empty.board), 0u);
}

TEST(PositionFlip, TurnsBoardAndSwapsHands) {
    CShogiPosition p = positions::Get("middle game");
    CShogiPosition once, twice;
    std::memset(&once, 0xEE, sizeof once);
    std::memset(&twice, 0xEE, sizeof twice);
    p.Flip(once);
    for (int i = 0; i < kSquareCount; ++i) {
        Square sq = NthSquare(i);
        u8 code = p.At(sq);
        u8 expected = code == kEmpty ? u8{kEmpty} : static_cast<u8>(code ^ kGoteBit);
        EXPECT_EQ(once.At(RotateSquare(sq)), expected) << sq;
    }
    EXPECT_EQ(once.HandOf(kGote, kPawn), 5);
    EXPECT_EQ(once.HandOf(kGote, kBishop), 1);
    EXPECT_EQ(once.HandOf(kGote, kKnight), 1);
    EXPECT_EQ(once.HandOf(kSente, kPawn), 4);
    EXPECT_EQ(once.HandOf(kSente, kLance), 2);
    EXPECT_EQ(once.HandOf(kSente, kGold), 1);

    once.Flip(twice);
    EXPECT_EQ(std::memcmp(twice.board, p.board, sizeof p.board), 0) << "walls included";
    EXPECT_EQ(std::memcmp(twice.hands, p.hands, sizeof p.hands), 0);

    // Flipping into itself works as well.
    p.Flip(p);
    EXPECT_EQ(std::memcmp(p.board, once.board, sizeof p.board), 0);
}

TEST(PositionHands, PackedLayout) {
    const u8 counts[kHandTypes] = {1, 2, 0, 3, 4, 1, 2};
    u32 w0 = 0, w1 = 0;
    PackHands(counts, w0, w1);
    EXPECT_EQ(w0, 0x1u);
    EXPECT_EQ(w1, 0x31F70300u);
    u8 back[kHandTypes];
    UnpackHands(w0, w1, back);
    EXPECT_EQ(std::memcmp(back, counts, sizeof counts), 0);

    const u8 full[kHandTypes] = {18, 4, 4, 4, 4, 2, 2};
    PackHands(full, w0, w1);
    EXPECT_EQ(w0, 0x3FFFFu);
    EXPECT_EQ(w1, 0x33FFFF00u);
    for (int t = 0; t < kHandTypes; ++t) EXPECT_EQ(HandCount(w0, w1, t), full[t]) << t;
    EXPECT_EQ(HandCount(w0, w1, 7), 0);
    EXPECT_EQ(HandCount(w0, w1, -1), 0);
}

TEST(PositionHands, OversizedCountsStayInTheirField) {
    // Five golds would spill into the bishop nibble; they are held at four.
    const u8 counts[kHandTypes] = {40, 0, 0, 0, 5, 0, 255};
    u32 w0 = 0, w1 = 0;
    PackHands(counts, w0, w1);
    EXPECT_EQ(w0, 0x3FFFFu) << "pawns held at 18";
    EXPECT_EQ(HandCount(w0, w1, kGold), 4);
    EXPECT_EQ(HandCount(w0, w1, kBishop), 0);
    EXPECT_EQ(HandCount(w0, w1, kRook), 4);
    EXPECT_EQ(w1 & 0xFFu, 0u);
}

TEST(BitOperations, LengthLowestAndCount) {
    EXPECT_EQ(BitLength(0), 0);
    EXPECT_EQ(BitLength(1), 1);
    EXPECT_EQ(BitLength(0x3FFFF), 18);
    EXPECT_EQ(BitLength(0x80000000u), 32);
    EXPECT_EQ(LowestBit(1), 0);
    EXPECT_EQ(LowestBit(0x00F00000u), 20);
    EXPECT_EQ(LowestBit(0x80000000u), 31);
    for (u32 x : {0u, 1u, 0xFFu, 0x100u, 0x80000001u, 0xFFFFFFFFu, 0x12345678u, 0xF0F00F0Fu}) {
        int naive = 0;
        for (u32 y = x; y; y >>= 1) naive += y & 1;
        EXPECT_EQ(PopCount(x), naive) << std::hex << x;
    }
}

TEST(BitOperations, DirectionBetweenSquares) {
    struct Case {
        int a, b, d;
    };
    const Case cases[] = {
        {68, 69, 3}, {68, 67, 7}, {68, 84, 1}, {68, 52, 5}, {68, 85, 2}, {68, 51, 6},
        {68, 83, 0}, {68, 53, 4}, {0, 136, 2}, {8, 128, 0}, {0, 8, 3},
        {68, 68, -1},   // same square
        {0, 33, -1},    // a knight's jump
        {8, 16, -1},    // 9一 to 1二: adjacent in memory, not on a line
        {68, kNoSquare, -1}, {kNoSquare, 68, -1}, {9, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(DirectionBetween(Square{c.a}, Square{c.b}), c.d) << c.a << "->" << c.b;

    // Every answer leads from a to b by whole steps; every -1 pair is unreachable.
    for (int i = 0; i < kSquareCount; ++i) {
        for (int j = 0; j < kSquareCount; ++j) {
            int a = NthSquare(i), b = NthSquare(j);
            int found = -1;
            for (int d = 0; d < kDirections && a != b; ++d) {
                for (int s = a + kDirectionOffset[d]; IsBoardSquare(s); s += kDirectionOffset[d]) {
                    if (s == b) found = d;
                }
            }
            ASSERT_EQ(DirectionBetween(Square{a}, Square{b}), found) << a << "->" << b;
        }
    }
}

TEST(PieceMoveTable, GoteMirrorsSenteAndCodesAreMasked) {
    for (int kind = 0; kind < 16; ++kind) {
        const ShogiPieceMoves& s = PieceMoves(kSente, kind);
        const ShogiPieceMoves& g = PieceMoves(kGote, kind);
        for (int i = 0; i < 5; ++i) {
            if (s.slides[i] == kListEnd) EXPECT_EQ(g.slides[i], kListEnd);
            else EXPECT_EQ(kDirectionOffset[g.slides[i]], -kDirectionOffset[s.slides[i]]);
        }
        for (int i = 0; i < 9; ++i) {
            if (s.steps[i] == kListEnd) EXPECT_EQ(g.steps[i], kListEnd);
            else EXPECT_EQ(kDirectionOffset[g.steps[i]], -kDirectionOffset[s.steps[i]]);
        }
    }
    EXPECT_EQ(&PieceMoves(kGote, MakePiece(kGote, kDragon)), &PieceMoves(kGote, kDragon));
    EXPECT_EQ(&PieceMoves(7, 0xFF), &PieceMoves(kGote, kEmpty));
    EXPECT_EQ(kDirectionOffset[PieceMoves(kSente, kKnight).steps[0]], -33);
    EXPECT_EQ(kDirectionOffset[PieceMoves(kSente, kKnight).steps[1]], -31);
}

// --- the comparison helper itself

std::vector<CShogiPosition> VariedPositions() {
    std::vector<CShogiPosition> list;
    list.push_back(Position(kCorners));
    list.push_back(Position(kPins));
    list.push_back(Position(kFourLances));
    list.push_back(positions::Get("middle game"));
    list.push_back(positions::Get("even"));
    return list;
}

TEST(PositionCheck, RebuildDoesNotDependOnHowThePositionWasMade) {
    const std::vector<CShogiPosition> positions = VariedPositions();
    for (size_t n = 0; n < positions.size(); ++n) {
        const CShogiPosition& reference = positions[n];
        test_board::Hands hands;
        UnpackHands(reference.hands[kSente][0], reference.hands[kSente][1], hands.sente);
        UnpackHands(reference.hands[kGote][0], reference.hands[kGote][1], hands.gote);

        // Over garbage in every field.
        auto garbage = std::make_unique<CShogiPosition>();
        std::memset(garbage.get(), 0xA5, sizeof *garbage);
        garbage->SetFromBoard(reference.board, hands.sente, hands.gote);
        EXPECT_TRUE(SamePositionState(reference, *garbage)) << "position " << n;

        // Over another position's derived data, squares written in reverse.
        CShogiPosition other = positions[(n + 1) % positions.size()];
        for (int i = kSquareCount - 1; i >= 0; --i) other.Put(NthSquare(i), reference.At(NthSquare(i)));
        std::memcpy(other.hands, reference.hands, sizeof other.hands);
        other.Rebuild();
        EXPECT_TRUE(SamePositionState(reference, other)) << "position " << n;

        // From the even set-up, through two flips.
        CShogiPosition flipped, back;
        flipped.SetupHandicap(Hv_handicap_even);
        back.SetupHandicap(Hv_handicap_bishop);
        reference.Flip(flipped);
        flipped.Flip(back);
        back.Rebuild();
        EXPECT_TRUE(SamePositionState(reference, back)) << "position " << n;

        // Attacks alone after a copy keep the hash.
        CShogiPosition copy = reference;
        copy.RebuildAttacks();
        EXPECT_TRUE(position_check::MatchesRebuild(copy)) << "position " << n;
    }
}

TEST(PositionCheck, ReportsEveryKindOfDifference) {
    const CShogiPosition base = Position(kCorners);
    CShogiPosition p = base;

    p.attacks[kSente][BoardIndex(Sq(1, 9)) - 1] ^= 0xFF;  // a wall byte
    EXPECT_TRUE(SamePositionState(base, p)) << "wall bytes are not compared";

    // The same records in other slots of their ranges are the same set.
    p = base;
    std::swap(p.sliders[0], p.sliders[2]);
    std::swap(p.sliders[6], p.sliders[7]);
    EXPECT_TRUE(SamePositionState(base, p));

    p = base;
    p.attacks[kGote][BoardIndex(Sq(5, 5))] |= 1;
    EXPECT_FALSE(SamePositionState(base, p)) << "attack word";
    p = base;
    p.pins[kSente][BoardIndex(Sq(1, 9))] = 21;
    EXPECT_FALSE(SamePositionState(base, p)) << "pin";
    p = base;
    p.sliders[6].rays[3] = 7;
    EXPECT_FALSE(SamePositionState(base, p)) << "ray length";
    p = base;
    std::swap(p.sliders[0], p.sliders[4]);
    EXPECT_FALSE(SamePositionState(base, p)) << "record outside its range";
    p = base;
    p.sliders[1] = p.sliders[0];
    EXPECT_FALSE(SamePositionState(base, p)) << "duplicated record";
    p = base;
    p.hash ^= 1;
    EXPECT_FALSE(SamePositionState(base, p)) << "hash";
    p = base;
    p.kingSquare[kGote] = kNoSquare;
    EXPECT_FALSE(SamePositionState(base, p)) << "king square";
    p = base;
    p.hands[kGote][1] = 0x100;
    EXPECT_FALSE(SamePositionState(base, p)) << "hands";
    p = base;
    p.Put(Sq(1, 6), kEmpty);
    EXPECT_FALSE(position_check::MatchesRebuild(p)) << "board changed without an update";
}

}  // namespace
