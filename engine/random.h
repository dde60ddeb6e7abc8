// The engine's pseudo-random generator and the Zobrist keys made with it.
//
// The opening book files carry hash keys computed with exactly this
// generator, seed and filling order, so none of them may change.
#pragma once

#include "types.h"

class CShogiRandom {
public:
    static constexpr int kStateWords = 521;

    CShogiRandom() = default;  // unseeded: call Seed before Next
    explicit CShogiRandom(u32 seed) { Seed(seed); }

    // Every state word takes the top bits of 32 successive linear
    // congruential steps. Seeding does not refill: the first value drawn is
    // state word 1, and the first 520 values are seeded words as they are.
    void Seed(u32 x);
    u32 Next();
    // Mixes the state in place with lags 489 and 32.
    void Refill();

    u32 state[kStateWords];
    i32 index;
};

// Keys by internal square (9 rows of 16 columns) and piece code (all 32
// codes, so that no code read from a board can index past the table). The
// key of the empty code 15 is 0 everywhere; columns 9..15 are 0 and unused.
struct ZobristTable {
    static constexpr int kSquares = 9 * 16;
    u64 keys[kSquares][kPieceCodes];
};

// Fills a table from a generator seeded with kZobristSeed, square by square
// in row order, two draws (low word, then high word) per code.
void FillZobristTable(ZobristTable& table);
constexpr u32 kZobristSeed = 0x87654321u;

// The library's table, filled once by static initialisation when the
// library is loaded. Only functions called after start-up may read it.
extern ZobristTable g_zobrist;

inline u64 ZobristKey(int sq, int code) {
    return g_zobrist.keys[sq][code & (kPieceCodes - 1)];
}
