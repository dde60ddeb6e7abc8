// Compares the derived data of two positions, for checking an incrementally
// updated position against a from-scratch rebuild of the same board.
//
// Compared: the whole board and the hands, the hash, both sides' attack
// words and pin maps on the 81 squares (the wall bytes may carry anything),
// the king squares, and the live slider records as a set: which record a
// slider occupies within its range may differ, its range, square, side and
// the ray lengths of the piece's own slides may not.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "position.h"

namespace position_check {

inline std::string SquareName(int sq) {
    char text[48];
    std::snprintf(text, sizeof text, "%d%d(sq %d)", SquareColumn(sq) + 1, SquareRow(sq) + 1, sq);
    return text;
}

inline std::string Hex(u64 value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// One text line per live record: range, square, side and the rays that
// the piece on that square owns (all four when no slider stands there).
inline std::vector<std::string> SliderSet(const CShogiPosition& p) {
    static const char* const kRange[kSliderRecords] = {"lance", "lance", "lance", "lance",
                                                       "bishop", "bishop", "rook", "rook"};
    std::vector<std::string> set;
    for (int i = 0; i < kSliderRecords; ++i) {
        const ShogiSliderRecord& r = p.sliders[i];
        if (r.square == kNoSquare) continue;
        int rays = 4;
        if (IsBoardSquare(r.square) && IsPieceCode(p.At(r.square))) {
            const ShogiPieceMoves& moves = PieceMoves(r.side, p.At(r.square));
            for (rays = 0; rays < 4 && moves.slides[rays] != kListEnd; ++rays) {
            }
        }
        std::string line = std::string(kRange[i]) + " on " + SquareName(r.square) +
                           " side " + std::to_string(r.side) + " rays";
        for (int k = 0; k < rays; ++k) line += " " + std::to_string(r.rays[k]);
        set.push_back(line);
    }
    std::sort(set.begin(), set.end());
    return set;
}

inline std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n    " + line;
    return lines.empty() ? "\n    (none)" : text;
}

inline testing::AssertionResult SamePositionState(const CShogiPosition& expected,
                                                  const CShogiPosition& actual) {
    for (int i = 0; i < kBoardSize; ++i) {
        if (expected.board[i] != actual.board[i]) {
            return testing::AssertionFailure()
                   << "board index " << i << ": expected code " << int(expected.board[i])
                   << ", actual " << int(actual.board[i]);
        }
    }
    for (int side = 0; side < 2; ++side) {
        for (int w = 0; w < 2; ++w) {
            if (expected.hands[side][w] != actual.hands[side][w]) {
                return testing::AssertionFailure()
                       << "hand word " << w << " of side " << side << ": expected "
                       << Hex(expected.hands[side][w]) << ", actual " << Hex(actual.hands[side][w]);
            }
        }
    }
    if (expected.hash != actual.hash) {
        return testing::AssertionFailure()
               << "hash: expected " << Hex(expected.hash) << ", actual " << Hex(actual.hash);
    }
    for (int side = 0; side < 2; ++side) {
        if (expected.kingSquare[side] != actual.kingSquare[side]) {
            return testing::AssertionFailure()
                   << "king square of side " << side << ": expected "
                   << int(expected.kingSquare[side]) << ", actual " << int(actual.kingSquare[side]);
        }
        for (int i = 0; i < kSquareCount; ++i) {
            int sq = NthSquare(i);
            if (expected.AttacksOn(side, sq) != actual.AttacksOn(side, sq)) {
                return testing::AssertionFailure()
                       << "attack word of side " << side << " on " << SquareName(sq)
                       << ": expected " << Hex(expected.AttacksOn(side, sq)) << ", actual "
                       << Hex(actual.AttacksOn(side, sq));
            }
            if (expected.PinOf(side, sq) != actual.PinOf(side, sq)) {
                return testing::AssertionFailure()
                       << "pin of side " << side << " on " << SquareName(sq) << ": expected "
                       << int(expected.PinOf(side, sq)) << ", actual " << int(actual.PinOf(side, sq));
            }
        }
    }
    std::vector<std::string> e = SliderSet(expected), a = SliderSet(actual);
    if (e != a) {
        return testing::AssertionFailure()
               << "slider records differ; expected:" << Join(e) << "\n  actual:" << Join(a);
    }
    return testing::AssertionSuccess();
}

// Whether a position's derived data is what a rebuild of its board gives.
inline testing::AssertionResult MatchesRebuild(const CShogiPosition& actual) {
    CShogiPosition expected = actual;
    expected.Rebuild();
    return SamePositionState(expected, actual);
}

}  // namespace position_check
