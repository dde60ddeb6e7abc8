// The handicap set-ups and their recognition.
#include <cstring>

#include "position.h"

namespace {

// The even position in external square order (row 0 = gote's back rank).
constexpr u8 kEvenPosition[kSquareCount] = {
    17, 18, 19, 20, 23, 20, 19, 18, 17,
    15, 21, 15, 15, 15, 15, 15, 22, 15,
    16, 16, 16, 16, 16, 16, 16, 16, 16,
    15, 15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15, 15,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    15, 6, 15, 15, 15, 15, 15, 5, 15,
    1, 2, 3, 4, 7, 4, 3, 2, 1,
};

// Internal squares of gote's pieces, named by file and rank.
enum : u8 {
    k11 = MakeSquare(0, 0),  // lance
    k21 = MakeSquare(0, 1),  // knight
    k31 = MakeSquare(0, 2),  // silver
    k41 = MakeSquare(0, 3),  // gold
    k51 = MakeSquare(0, 4),  // king
    k61 = MakeSquare(0, 5),  // gold
    k71 = MakeSquare(0, 6),  // silver
    k81 = MakeSquare(0, 7),  // knight
    k91 = MakeSquare(0, 8),  // lance
    k22 = MakeSquare(1, 1),  // bishop
    k82 = MakeSquare(1, 7),  // rook
};

// Which pieces each set-up takes away from the even position: the listed
// squares of gote (kListEnd-terminated), every gote piece but the king, or
// every piece of both sides.
enum RemovalScope : u8 { kListed, kGoteButKing, kWholeBoard };

struct HandicapRemoval {
    RemovalScope scope;
    u8 squares[11];
};

constexpr HandicapRemoval kHandicapRemovals[kLastHandicap + 1] = {
    {kListed, {kListEnd}},
    {kListed, {k11, kListEnd}},
    {kListed, {k91, kListEnd}},
    {kListed, {k22, kListEnd}},
    {kListed, {k82, kListEnd}},
    {kListed, {k82, k11, kListEnd}},
    {kListed, {k82, k22, kListEnd}},
    {kListed, {k82, k22, k11, k91, kListEnd}},
    {kListed, {k82, k22, k11, k91, k21, k81, kListEnd}},
    {kListed, {k82, k22, k11, k91, k21, k81, k31, k71, kListEnd}},
    {kListed, {k82, k22, k11, k91, k21, k81, k31, k71, k41, k61, kListEnd}},
    {kGoteButKing, {kListEnd}},
    {kWholeBoard, {kListEnd}},
};

bool IsRemoved(const HandicapRemoval& removal, u8 code) {
    switch (removal.scope) {
    case kGoteButKing: return IsPieceCode(code) && PieceSide(code) == kGote && PieceKind(code) != kKing;
    case kWholeBoard: return true;
    default: return false;
    }
}

// Recognition: the squares that differ from the even position, taken in
// square order, drive a small state machine whose final state is the code.
// A transition may also require further squares to be empty.
struct DetectTransition {
    u8 state;
    u8 square;
    u8 next;
    u8 mustBeEmpty[4];
};

constexpr u8 kNone = kListEnd;

constexpr DetectTransition kDetectTransitions[] = {
    {0, k11, 1, {kNone}},
    {0, k91, 2, {kNone}},
    {0, k22, 3, {kNone}},
    {0, k82, 4, {kNone}},
    {1, k82, 5, {kNone}},
    {1, k91, 7, {k22, k82, kNone}},
    {1, k21, 8, {k81, k91, k22, k82}},
    {3, k82, 6, {kNone}},
    {7, k22, 7, {kNone}},
    {7, k82, 7, {kNone}},
    {8, k81, 8, {kNone}},
    {8, k91, 8, {kNone}},
    {8, k22, 8, {kNone}},
    {8, k82, 8, {kNone}},
    {8, k31, 9, {k71, kNone}},
    {9, k71, 9, {kNone}},
    {9, k81, 9, {kNone}},
    {9, k91, 9, {kNone}},
    {9, k22, 9, {kNone}},
    {9, k82, 9, {kNone}},
    {9, k41, 10, {k61, kNone}},
    {10, k61, 10, {kNone}},
    {10, k71, 10, {kNone}},
    {10, k81, 10, {kNone}},
    {10, k91, 10, {kNone}},
    {10, k22, 10, {kNone}},
    {10, k82, 10, {kNone}},
};

bool AllEmpty(const CShogiPosition& position, const u8 (&squares)[4]) {
    for (u8 sq : squares) {
        if (sq == kNone) break;
        if (position.At(Square{sq}) != kEmpty) return false;
    }
    return true;
}

int NextDetectState(const CShogiPosition& position, int state, Square sq) {
    for (const DetectTransition& t : kDetectTransitions) {
        if (t.state == state && t.square == sq && AllEmpty(position, t.mustBeEmpty)) {
            return t.next;
        }
    }
    return kHandicapUnknown;
}

}  // namespace

int CShogiPosition::SetupHandicap(int code) {
    if (code < 0 || code > kLastHandicap) return -1;
    FillWalls();
    std::memset(hands, 0, sizeof hands);
    const HandicapRemoval& removal = kHandicapRemovals[code];
    for (int i = 0; i < kSquareCount; ++i) {
        const PieceCode piece{kEvenPosition[i]};
        Put(NthSquare(i), IsRemoved(removal, piece) ? PieceCode{kEmpty} : piece);
    }
    for (int i = 0; removal.squares[i] != kListEnd; ++i) Put(Square{removal.squares[i]}, kEmpty);
    Rebuild();
    return 0;
}

int CShogiPosition::DetectHandicap() const {
    if (hands[0][0] | hands[0][1] | hands[1][0] | hands[1][1]) return kHandicapUnknown;
    int state = 0;
    for (int i = 0; i < kSquareCount; ++i) {
        Square sq = NthSquare(i);
        u8 code = At(sq);
        if (code == kEvenPosition[i]) continue;
        if (code != kEmpty) return kHandicapUnknown;
        state = NextDetectState(*this, state, sq);
        if (state == kHandicapUnknown) return kHandicapUnknown;
    }
    return state;
}

int HandicapFirstSide(int code) {
    if (code < 0 || code > kLastHandicap) return -1;
    return code == Hv_handicap_even ? kSente : kGote;
}
