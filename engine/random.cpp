/*
 * Expands a 32-bit seed into a state array, deals its words out in turn and remixes them when they
 * run out; the Zobrist keys are consecutive draws from this stream.
 */
#include "random.h"

void CShogiRandom::Seed(u32 x) {
    for (u32& word : state) {
        word = 0;
        for (int b = 0; b < 32; ++b) {
            x = x * 1812433253u + 1u;
            word |= (x & 0x80000000u) >> b;
        }
    }
    index = 0;
}

u32 CShogiRandom::Next() {
    ++index;
    // The 521st draw after seeding gets here with index 521, refills and returns word 0.
    if (static_cast<u32>(index) >= static_cast<u32>(kStateWords)) {
        Refill();
        index = 0;
    }
    return state[index];
}

void CShogiRandom::Refill() {
    for (int i = 0; i < 32; ++i) state[i] ^= state[i + 489];
    // Must run upward: word 32 uses word 0 as already remixed.
    for (int i = 32; i < kStateWords; ++i) state[i] ^= state[i - 32];
}

void FillZobristTable(ZobristTable& table) {
    CShogiRandom random(kZobristSeed);
    for (auto& square : table.keys) {
        for (u64& key : square) key = 0;
    }
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            u64* keys = table.keys[MakeSquare(row, column)];
            for (int code = 0; code < kPieceCodes; ++code) {
                u64 low = random.Next();
                u64 high = random.Next();
                keys[code] = high << 32 | low;
            }
            // Cleared only after its two draws, which keeps later keys at their place in the
            // stream.
            keys[kEmpty] = 0;
        }
    }
}
