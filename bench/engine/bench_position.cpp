// Cost of rebuilding a position's derived data and of hashing its board,
// per position, over a few middle-game positions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "position.h"

namespace {

// Rows from row 0 (gote's side); tokens in column order, column 0 (file 1)
// first; upper case sente, lower case gote, '+' promoted, '.' empty.
const char* const kPositions[][9] = {
    {"l n . . . g . k l", ". . . . . s g . .", "p p . p p p n p p",
     ". . p . . . p . .", ". . . . +B . . P .", ". . P . . . . . .",
     "P P . P P P . . P", ". . S G . . S . .", "L N K G . . . +r L"},
    {"l . . g . . . n l", ". k s . . r . . .", "p p n p g s . p p",
     ". . p . p p p . .", ". . . . . . . P .", ". . P P P . P . .",
     "P P S G . P . . P", ". . K . G . S R .", "L N . . . . . N L"},
    {". . . . . . g n l", ". . . . . . s k .", ". . . . . p p p p",
     "p . p . p . . . .", ". . . R . . . . .", "P . P . . . . . .",
     ". P . P P P +b . P", ". . . . . . S G .", "l . . . . . G K L"},
};

// The returned index is used directly as the piece kind given to MakePiece, so the letter order
// matters: P is 0 and K is 7. Lower case is folded first, so 'r' matches R and gives 6; a letter
// outside the list gives -1.
int Kind(char c) {
    static const char kLetters[] = "PLNSGBRK";
    for (int i = 0; i < 8; ++i) {
        if (kLetters[i] == c || kLetters[i] == c - 'a' + 'A') return i;
    }
    return -1;
}

// Builds a position from nine rows of tokens. The hands are fixed here, so every board gets the
// same pieces in hand.
CShogiPosition Parse(const char* const rows[9]) {
    u8 board[kBoardSize];
    // Only the 81 squares are overwritten below; every other cell has to stay a wall.
    std::memset(board, kWall, sizeof board);
    for (int row = 0; row < 9; ++row) {
        const char* s = rows[row];
        for (int column = 0; column < 9; ++column) {
            while (*s == ' ') ++s;
            // A '+' belongs to the letter after it, so "+B" is two characters but one column.
            bool promoted = *s == '+';
            if (promoted) ++s;
            char c = *s++;
            u8 code = kEmpty;
            if (c != '.') {
                bool gote = c >= 'a' && c <= 'z';
                code = MakePiece(gote ? kGote : kSente, Kind(c) + (promoted ? kPromotedBit : 0));
            }
            board[BoardIndex(MakeSquare(row, column))] = code;
        }
    }
    const u8 sente[kHandTypes] = {2, 0, 1, 0, 0, 1, 0};
    const u8 gote[kHandTypes] = {1, 0, 0, 1, 1, 0, 0};
    CShogiPosition p;
    p.SetFromBoard(board, sente, gote);
    return p;
}

std::vector<CShogiPosition> Positions() {
    std::vector<CShogiPosition> list;
    for (const auto& rows : kPositions) list.push_back(Parse(rows));
    return list;
}

// Rebuilds in place, cycling through the list; the positions are parsed before the timed loop
// starts.
void BM_Rebuild(benchmark::State& state) {
    std::vector<CShogiPosition> positions = Positions();
    size_t n = 0;
    for (auto _ : state) {
        CShogiPosition& p = positions[n++ % positions.size()];
        p.Rebuild();
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rebuild);

// Only the board array is hashed, so the pieces in hand add nothing to this cost.
void BM_ComputeHash(benchmark::State& state) {
    std::vector<CShogiPosition> positions = Positions();
    size_t n = 0;
    for (auto _ : state) {
        u64 hash = ComputeHash(positions[n++ % positions.size()].board);
        benchmark::DoNotOptimize(hash);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeHash);

// The target lives outside the loop, so an iteration times assignment over an existing object and
// not construction.
void BM_CopyPosition(benchmark::State& state) {
    std::vector<CShogiPosition> positions = Positions();
    CShogiPosition copy;
    size_t n = 0;
    for (auto _ : state) {
        copy = positions[n++ % positions.size()];
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyPosition);

}  // namespace

