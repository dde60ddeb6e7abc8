// The engine's generator and the Zobrist keys. Opening books store keys
// made with this generator, so its output is pinned to literal values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "random.h"

namespace {

// A deliberately plain second implementation: the whole output sequence
// built in one growing vector, where word n depends on words n - 521 and
// n - 489 (or the freshly mixed n - 32) of the same sequence.
std::vector<u32> ReferenceSequence(u32 seed, int count) {
    std::vector<u32> words;
    u32 x = seed;
    for (int i = 0; i < 521; ++i) {
        u32 word = 0;
        for (int b = 0; b < 32; ++b) {
            x = x * 1812433253u + 1u;
            if (x & 0x80000000u) word |= 1u << (31 - b);
        }
        words.push_back(word);
    }
    // Block k (k >= 1) holds words 521k .. 521k + 520.
    while (static_cast<int>(words.size()) < count + 2 * 521) {
        size_t base = words.size() - 521;  // start of the previous block
        for (int i = 0; i < 521; ++i) {
            u32 mixed = words[base + i];
            mixed ^= i < 32 ? words[base + i + 489] : words[base + 521 + i - 32];
            words.push_back(mixed);
        }
    }
    // Next() hands out words 1, 2, ... 520 of block 0, then block 1 from 0.
    return std::vector<u32>(words.begin() + 1, words.begin() + 1 + count);
}

TEST(ShogiRandom, FirstValuesAreSeededWordsOneAndTwo) {
    CShogiRandom random(kZobristSeed);
    EXPECT_EQ(random.index, 0);
    EXPECT_EQ(random.state[0], 0x194d388cu);
    EXPECT_EQ(random.state[1], 0x94c49c08u);
    u32 word1 = random.state[1], word2 = random.state[2];
    EXPECT_EQ(random.Next(), word1);
    EXPECT_EQ(random.Next(), word2);
    EXPECT_EQ(word2, 0xcd6a7702u);
    EXPECT_EQ(random.Next(), 0xd267fb59u);
}

TEST(ShogiRandom, MatchesReferenceAcrossRefills) {
    for (u32 seed : {kZobristSeed, 0u, 12345u}) {
        const int count = 3 * 521 + 7;
        std::vector<u32> expected = ReferenceSequence(seed, count);
        auto random = std::make_unique<CShogiRandom>(seed);
        for (int n = 0; n < count; ++n) {
            ASSERT_EQ(random->Next(), expected[n]) << "seed " << seed << " value " << n + 1;
        }
    }
    // Values 520 to 523 straddle the first refill.
    CShogiRandom random(kZobristSeed);
    for (int n = 1; n < 520; ++n) random.Next();
    EXPECT_EQ(random.Next(), 0xff69603au);
    EXPECT_EQ(random.Next(), 0x55384b9du);
    EXPECT_EQ(random.Next(), 0xad1b7050u);
    EXPECT_EQ(random.Next(), 0xfbc48580u);
    EXPECT_EQ(CShogiRandom(12345u).Next(), 0x82890fc2u);
}

TEST(ShogiRandom, ReseedingRestartsTheSequence) {
    CShogiRandom random(7u);
    u32 first = random.Next();
    for (int n = 0; n < 1000; ++n) random.Next();
    random.Seed(7u);
    EXPECT_EQ(random.Next(), first);
}

TEST(Zobrist, SpotValuesAndZeroKeys) {
    EXPECT_EQ(ZobristKey(MakeSquare(0, 0), kPawn), 0xcd6a770294c49c08ull)
        << "key = second draw << 32 | first draw";
    EXPECT_EQ(ZobristKey(MakeSquare(4, 4), kGoteBit | kKing), 0xd0787e072d10af28ull);
    EXPECT_EQ(ZobristKey(MakeSquare(8, 8), 31), 0xdd1bc1a9a1a19620ull);
    EXPECT_EQ(ZobristKey(MakeSquare(8, 8), kPawn), 0x098413eca98bb419ull);
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 16; ++column) {
            Square sq = MakeSquare(row, column);
            EXPECT_EQ(ZobristKey(sq, kEmpty), 0u) << sq;
            for (int code = 0; code < kPieceCodes; ++code) {
                if (column >= 9) {
                    EXPECT_EQ(ZobristKey(sq, code), 0u) << sq << " " << code;
                } else if (code != kEmpty) {
                    EXPECT_NE(ZobristKey(sq, code), 0u) << sq << " " << code;
                }
            }
        }
    }
}

TEST(Zobrist, LibraryTableIsFilledAtLoad) {
    auto fresh = std::make_unique<ZobristTable>();
    FillZobristTable(*fresh);
    EXPECT_EQ(std::memcmp(fresh.get(), &g_zobrist, sizeof g_zobrist), 0);
}

TEST(Zobrist, KeyLookupMasksTheCode) {
    // A code with stray high bits reads the key of its low five bits
    // instead of a neighbouring square's keys.
    EXPECT_EQ(ZobristKey(20, 0x20 | kGold), ZobristKey(20, kGold));
    EXPECT_EQ(ZobristKey(20, 0xFF), ZobristKey(20, 31));
}

}  // namespace
