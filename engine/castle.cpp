// Recognising each side's formation from weighted square patterns.
#include "castle.h"

namespace {

// Takes shogi file and rank, both counted from 1, and turns them into a zero-based row and column:
// FileRank(7, 8) is row 7, column 6.
constexpr u8 FileRank(int file, int rank) {
    return static_cast<u8>(MakeSquare(rank - 1, file - 1));
}

// Partial formations, tested when the families make them plausible.
constexpr ShogiCastleEntry kAnagumaStart[] = {
    {FileRank(9, 7), kPawn, 5},  {FileRank(9, 6), kPawn, -5}, {FileRank(7, 7), kKnight, -5},
    {FileRank(9, 8), kLance, 5}, {FileRank(9, 9), kKing, 10}, {FileRank(8, 8), kKing, 5},
    {FileRank(7, 9), kGold, 5},
};
// Needs more than 7 points. Silver on 7-7 and gold on 7-8 give only 5 + 2 = 7; a pawn still on 2-7
// lifts that to 9. Entries naming the same square are alternatives, since a square holds one
// piece.
constexpr ShogiCastleEntry kYaguraStart[] = {
    {FileRank(7, 7), kSilver, 5}, {FileRank(6, 8), kSilver, 2}, {FileRank(7, 8), kGold, 2},
    {FileRank(5, 8), kGold, 2},   {FileRank(6, 7), kGold, 5},   {FileRank(4, 8), kSilver, 1},
    {FileRank(7, 9), kBishop, 5}, {FileRank(6, 9), kKing, 2},   {FileRank(7, 9), kKing, 2},
    {FileRank(8, 8), kKing, 2},   {FileRank(6, 8), kKing, -3},  {FileRank(5, 8), kKing, -5},
    {FileRank(2, 7), kPawn, 2},   {FileRank(2, 6), kPawn, 2},   {FileRank(2, 5), kPawn, 2},
    {FileRank(4, 8), kGold, -5},  {FileRank(3, 8), kGold, -5},  {FileRank(2, 6), kRook, -3},
    {FileRank(2, 5), kRook, -3},  {FileRank(3, 6), kRook, -3},  {FileRank(3, 4), kRook, -3},
};
// Also needs more than 7: silver 7-8, gold 6-9 and king 8-8 just pass with 3 + 3 + 2 = 8.
constexpr ShogiCastleEntry kMinoStart[] = {
    {FileRank(9, 6), kPawn, 1}, {FileRank(7, 8), kSilver, 3}, {FileRank(6, 9), kGold, 3},
    {FileRank(6, 7), kGold, 1}, {FileRank(7, 7), kBishop, 3}, {FileRank(8, 8), kKing, 2},
    {FileRank(8, 7), kKing, 2}, {FileRank(8, 7), kSilver, 3},
};
// Any positive sum passes, so the negative entries act as vetoes. A king on 5-8 alone scores 3,
// but with the pawn still on 2-7 the sum is -1 and the test fails.
constexpr ShogiCastleEntry kCentralKing[] = {
    {FileRank(7, 9), kBishop, -3}, {FileRank(7, 9), kKing, -5}, {FileRank(8, 8), kKing, -4},
    {FileRank(5, 8), kGold, -3},   {FileRank(6, 7), kGold, -5}, {FileRank(2, 7), kPawn, -4},
    {FileRank(2, 6), kPawn, -4},   {FileRank(2, 5), kPawn, 1},  {FileRank(5, 8), kKing, 3},
    {FileRank(4, 8), kGold, 4},    {FileRank(3, 8), kGold, 5},  {FileRank(5, 9), kGold, 4},
    {FileRank(2, 6), kRook, 6},    {FileRank(2, 5), kRook, 6},  {FileRank(3, 6), kRook, 6},
    {FileRank(3, 4), kRook, 6},
};

// Complete castles.
constexpr ShogiCastleEntry kYagura[] = {
    {FileRank(7, 7), kSilver, 5}, {FileRank(7, 8), kGold, 5}, {FileRank(6, 7), kGold, 5},
    {FileRank(7, 9), kKing, 5},   {FileRank(8, 8), kKing, 5},
};
// Alternative squares for king and silver share one table. The limit of 14 asks for three matching
// entries, not all of them.
constexpr ShogiCastleEntry kMino[] = {
    {FileRank(8, 7), kKing, 5},   {FileRank(8, 8), kKing, 5}, {FileRank(7, 8), kSilver, 5},
    {FileRank(8, 7), kSilver, 5}, {FileRank(6, 9), kGold, 5}, {FileRank(7, 8), kGold, 5},
};
// Three of the four entries are enough, 15 against a limit of 14, so one piece may still be
// missing.
constexpr ShogiCastleEntry kAnaguma[] = {
    {FileRank(9, 9), kKing, 5},
    {FileRank(8, 8), kSilver, 5},
    {FileRank(9, 8), kLance, 5},
    {FileRank(7, 9), kGold, 5},
};
// Written on the left like the other tables but matched only mirrored. The rook entries cancel the
// king's 7 points when the rook stands among the castle's squares.
constexpr ShogiCastleEntry kKinmusou[] = {
    {FileRank(7, 9), kSilver, 5}, {FileRank(8, 8), kSilver, 5}, {FileRank(7, 8), kKing, 7},
    {FileRank(6, 8), kGold, 5},   {FileRank(6, 7), kGold, 3},   {FileRank(5, 8), kGold, 3},
    {FileRank(6, 8), kRook, -7},  {FileRank(7, 8), kRook, -7},  {FileRank(8, 8), kRook, -7},
};

template <int N>
i32 Match(bool mirror, const ShogiCastleEntry (&pattern)[N], int side, const u8* board) {
    return MatchCastlePattern(mirror, pattern, N, side, board);
}

// Square of a side's own view (sente's view for gote's pieces) on the board.
Square BoardSquare(int side, Square view) { return side == kSente ? view : RotateSquare(view); }

// Family and ranging file of a side whose first rook stands on a file.
u32 FamilyOfFile(int file) {
    // The file is counted in the side's own view. Files 8 to 5 each add a bit of their own, file 9
    // adds none, and files 1 to 4 count as static.
    switch (file) {
    case 9: return kFamilyRanging;
    case 8: return kFamilyRanging | 0x100;
    case 7: return kFamilyRanging | 0x200;
    case 6: return kFamilyRanging | 0x400;
    case 5: return kFamilyRanging | 0x800;
    default: return kFamilyStatic;
    }
}

// Picks the formations worth testing from both families, which must be nonzero here. The low bits
// are the switches CheckPartialFormations reads: 0x1C, for example, enables its 0x04 and 0x08
// tests but neither 0x01 nor 0x02.
u32 CandidateFlags(u32 own, u32 other) {
    if (own == kFamilyStatic) return other == kFamilyStatic ? 0x1C : 0x23;
    return other == kFamilyStatic ? 0x03 : 0x46;
}

constexpr u32 SetFlags(u32 code, u32 flags) { return (code & ~kFormationFlags) | flags; }

// The defaults carry meaning: family 0 says that no rook was found outside the opponent's camp,
// and a square of -1 that the piece was not seen.
struct SideScan {
    u32 family = 0;  // with the ranging file
    int advanced = 0;
    Square king = Square{-1};  // squares in the side's own view
    Square rook = Square{-1};
};

void ScanSides(const CShogiPosition& position, SideScan scan[2]) {
    for (int i = 0; i < kSquareCount; ++i) {
        const Square sq = NthSquare(i);
        const int code = position.At(sq);
        if (!IsPieceCode(code)) continue;
        const int side = PieceSide(code);
        const Square view = BoardSquare(side, sq);
        SideScan& s = scan[side];
        if (PieceKind(code) == kKing) s.king = view;
        // Rows 0 to 2 of the own view are the opponent's camp. A rook there counts as advanced and
        // sets neither rook nor family.
        if (SquareRow(view) <= 2) {
            ++s.advanced;
        } else if (PieceKind(code) == kRook) {
            if (s.rook < 0) {
                s.rook = view;
                s.family = FamilyOfFile(SquareColumn(view) + 1);
            } else {
                // Two rooks at home are no opening any formation describes.
                scan[0].advanced += 2;
                // Adding 2 to both counters passes the limit of 1 in RecognizeCastle, so both
                // sides end up with code 0.
                scan[1].advanced += 2;
            }
        }
    }
}

// Narrows the candidate bits by matching tables, mirrored for a ranging side. A hit replaces all
// bits of kFormationFlags, so the order of the tests decides which formation wins.
u32 CheckPartialFormations(u32 code, int side, const u8* board) {
    const bool ranging = (code & kFamilyMask) == kFamilyRanging;
    if (code & 0x02) {
        i32 sum = Match(ranging, kAnagumaStart, side, board);
        // Between 0 and 14 the bit stays as an open candidate. Only a negative sum removes it,
        // turning 0x23 into 0x21.
        if (sum >= 15) code = SetFlags(code, 0x02);
        else if (sum < 0) code &= ~u32{0x02};
    }
    if ((code & 0x04) && Match(ranging, kYaguraStart, side, board) > 7) code = SetFlags(code, 0x04);
    if ((code & 0x01) && Match(ranging, kMinoStart, side, board) > 7) code = SetFlags(code, 0x01);
    if (!ranging && (code & 0x08) && Match(false, kCentralKing, side, board) > 0) {
        code = SetFlags(code, 0x18);
    }
    return code;
}

// Each hit overwrites the whole code, including the ranging file, so a later match beats an
// earlier one. The family written follows the wing the castle stands on, not the rook: unmirrored
// gives 0x101...., mirrored 0x102.....
u32 CheckCompleteCastles(u32 code, int side, const u8* board) {
    // King on 7-9 and king on 8-8 exclude each other, so the reachable maximum is 20 and all three
    // generals must be in place.
    if (Match(false, kYagura, side, board) > 19) code = 0x1010004;
    if (Match(true, kYagura, side, board) > 19) code = 0x1020004;
    if (Match(false, kMino, side, board) > 14) code = 0x1010001;
    if (Match(true, kMino, side, board) > 14) code = 0x1020001;
    if (Match(false, kAnaguma, side, board) > 14) code = 0x1010002;
    if (Match(true, kAnaguma, side, board) > 14) code = 0x1020002;
    if (Match(true, kKinmusou, side, board) > 14) code = 0x1020040;
    return code;
}

// King and rook still at home with the rook's file closed by a pawn:
// nothing has been built yet.
bool NothingBuilt(const CShogiPosition& position, int side, const SideScan& s) {
    if (s.king != MakeSquare(8, 4) || s.rook < 0 || SquareRow(s.rook) < 7) return false;
    const int row = SquareRow(s.rook);
    // Every square from beside the rook up to the king's file must be empty. For a rook on 2-8
    // these are 3-8, 4-8 and 5-8.
    for (int column = SquareColumn(s.rook) + 1; column <= 4; ++column) {
        if (position.At(BoardSquare(side, MakeSquare(row, column))) != kEmpty) return false;
    }
    // Subtracting 16 moves one row forward in the side's view, so this must happen before
    // BoardSquare turns the square for gote.
    const int front = position.At(BoardSquare(side, Square{s.rook - 16}));
    return IsPieceCode(front) && PieceKind(front) == kPawn;
}

}  // namespace

// Sums the weights of the entries whose square holds exactly that piece of side. Negative weights
// count as evidence against the pattern.
i32 MatchCastlePattern(bool mirror, const ShogiCastleEntry* pattern, int count, int side,
                       const u8 board[kBoardSize]) {
    i32 sum = 0;
    for (int i = 0; i < count; ++i) {
        Square sq = Square{pattern[i].square};
        // Mirroring swaps the wings within the side's own view and keeps the row: column 6 becomes
        // column 2. BoardSquare rotates for gote afterwards.
        if (mirror) sq = MakeSquare(SquareRow(sq), 8 - SquareColumn(sq));
        if (board[BoardIndex(BoardSquare(side, sq))] == MakePiece(side, pattern[i].kind)) {
            sum += pattern[i].weight;
        }
    }
    return sum;
}

void RecognizeCastle(u32 codes[2], const CShogiPosition& position) {
    SideScan scan[2];
    ScanSides(position, scan);
    codes[0] = codes[1] = 0;
    // With pieces already inside the opponent's camp the opening is over:
    // no formation, complete or not, describes the position any more.
    if (scan[0].advanced > 1 || scan[1].advanced > 1) return;

    for (int side = 0; side < 2; ++side) {
        const u32 own = scan[side].family, other = scan[side ^ 1].family;
        codes[side] = own;
        // Candidates depend on both families. If either side has no rook at home, no candidate
        // bits are added, though complete castles are still tested below.
        if (own && other) codes[side] |= CandidateFlags(own & kFamilyMask, other & kFamilyMask);
        if (codes[side]) codes[side] = CheckPartialFormations(codes[side], side, position.board);
        codes[side] = CheckCompleteCastles(codes[side], side, position.board);
    }

    const bool bothStatic = (scan[0].family & kFamilyMask) == kFamilyStatic &&
                            (scan[1].family & kFamilyMask) == kFamilyStatic;
    if (bothStatic) {
        const u32 before[2] = {codes[0], codes[1]};
        for (int side = 0; side < 2; ++side) {
            // A side that still has 0x04 open settles on it when the opponent's flags are exactly
            // 0x04. Flags 0x1C then become 0x04, which SelectCastleClass maps to kCastleYagura
            // instead of plain kCastleStatic.
            if (!(before[side] & kCompleteCastle) && (before[side] & 0x04) &&
                (before[side ^ 1] & kFormationFlags) == 0x04) {
                codes[side] = SetFlags(codes[side], 0x04);
            }
        }
    }

    // Runs last so that it can discard what the earlier steps assigned. The family goes too, and
    // the side is classed as kCastleNone; a side settled on 0x04 is spared.
    for (int side = 0; side < 2; ++side) {
        if ((scan[side].family & kFamilyMask) == kFamilyStatic &&
            (codes[side] & kFormationFlags) != 0x04 && NothingBuilt(position, side, scan[side])) {
            codes[side] = 0;
        }
    }
}

int SelectCastleClass(u32 code) {
    // The mask drops the ranging file and the top byte, so a complete castle and its partial form
    // share a class: 0x1010004 and 0x10004 both give kCastleYagura.
    const u32 c = code & 0xFF00FF;
    switch (c) {
    case 0x10004: return kCastleYagura;
    case 0x10008: case 0x10010: case 0x10018: return kCastleStaticOther;
    case 0x10020: case 0x10021: case 0x10022: case 0x10023: return kCastleStaticVsRanging;
    case 0x10001: case 0x10003: return kCastleLeftMino;
    case 0x10002: return kCastleStaticAnaguma;
    case 0x20001: case 0x20003: return kCastleRangingMino;
    case 0x20002: return kCastleRangingAnaguma;
    case 0x20040: case 0x20042: case 0x20044: case 0x20046: return kCastleDoubleRanging;
    default: break;
    }
    // Flag combinations not listed above, such as an undecided 0x1C, fall back to the family
    // alone.
    switch (c & kFamilyMask) {
    case kFamilyStatic: return kCastleStatic;
    case kFamilyRanging: return kCastleRanging;
    default: return kCastleNone;
    }
}
