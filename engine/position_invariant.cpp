/*
 * Checks a position by recomputing it: a copy is rebuilt from its board and compared with the
 * original, and the answer is a text that is empty when nothing is wrong. The comparison runs from
 * the board and hands to the data derived from them and stops at the first mismatch, so a later
 * report implies that everything compared before it agreed. Slider records are first turned into
 * sorted text lines, because their slots may differ between equal positions.
 */
#include "position_invariant.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Column and row are printed counting from 1, then the raw square number: column 6, row 5 starts
// with "76".
std::string SquareName(Square sq) {
    char text[48];
    std::snprintf(text, sizeof text, "%d%d(sq %d)", SquareColumn(sq) + 1, SquareRow(sq) + 1, static_cast<int>(sq));
    return text;
}

std::string Hex(u64 value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// One text line per live record: range, square, side and the rays that
// the piece on that square owns (all four when no slider stands there).
std::vector<std::string> SliderSet(const CShogiPosition& p) {
    // Indexed by record number, so the slot ranges are fixed: 0 to 3 lances, 4 and 5 bishops, 6
    // and 7 rooks.
    static const char* const kRange[kSliderRecords] = {"lance", "lance", "lance", "lance",
                                                       "bishop", "bishop", "rook", "rook"};
    std::vector<std::string> set;
    for (int i = 0; i < kSliderRecords; ++i) {
        const ShogiSliderRecord& r = p.sliders[i];
        if (r.square == kNoSquare) continue;
        int rays = 4;
        // The square is tested before the board is read. A record that points off the board or at
        // no piece keeps all four rays, so a stale record still shows up in the text.
        if (IsBoardSquare(Square{r.square}) && IsPieceCode(p.At(Square{r.square}))) {
            const ShogiPieceMoves& moves = PieceMoves(r.side, p.At(Square{r.square}));
            // Counts the piece's slide directions up to the end mark. Ray entries past that count
            // are left out, so they cannot cause a difference.
            for (rays = 0; rays < 4 && moves.slides[rays] != kListEnd; ++rays) {
            }
        }
        std::string line = std::string(kRange[i]) + " on " + SquareName(Square{r.square}) + " side " +
                           std::to_string(r.side) + " rays";
        for (int k = 0; k < rays; ++k) line += " " + std::to_string(r.rays[k]);
        set.push_back(line);
    }
    // Sorting removes the slot order but keeps duplicates, so a piece recorded twice differs from
    // one recorded once.
    std::sort(set.begin(), set.end());
    return set;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n    " + line;
    return lines.empty() ? "\n    (none)" : text;
}

std::string Expected(const std::string& what, const std::string& expected, const std::string& actual) {
    return what + ": expected " + expected + ", actual " + actual;
}

// Returns the first mismatch for one side, attack word before pin on each square, or an empty
// string.
std::string SquaresDifference(const CShogiPosition& expected, const CShogiPosition& actual, int side) {
    for (int i = 0; i < kSquareCount; ++i) {
        const Square sq = NthSquare(i);
        if (expected.AttacksOn(side, sq) != actual.AttacksOn(side, sq)) {
            return Expected("attack word of side " + std::to_string(side) + " on " + SquareName(sq),
                            Hex(expected.AttacksOn(side, sq)), Hex(actual.AttacksOn(side, sq)));
        }
        if (expected.PinOf(side, sq) != actual.PinOf(side, sq)) {
            return Expected("pin of side " + std::to_string(side) + " on " + SquareName(sq),
                            std::to_string(expected.PinOf(side, sq)),
                            std::to_string(actual.PinOf(side, sq)));
        }
    }
    return std::string();
}

}  // namespace

std::string PositionDifference(const CShogiPosition& expected, const CShogiPosition& actual) {
    for (int i = 0; i < kBoardSize; ++i) {
        if (expected.board[i] != actual.board[i]) {
            return Expected("board index " + std::to_string(i), "code " + std::to_string(expected.board[i]),
                            std::to_string(actual.board[i]));
        }
    }
    for (int side = 0; side < 2; ++side) {
        for (int w = 0; w < 2; ++w) {
            if (expected.hands[side][w] != actual.hands[side][w]) {
                return Expected("hand word " + std::to_string(w) + " of side " + std::to_string(side),
                                Hex(expected.hands[side][w]), Hex(actual.hands[side][w]));
            }
        }
    }
    // Board and hands already agree here, so a differing hash points to the hash itself.
    if (expected.hash != actual.hash) return Expected("hash", Hex(expected.hash), Hex(actual.hash));
    for (int side = 0; side < 2; ++side) {
        if (expected.KingSquare(side) != actual.KingSquare(side)) {
            return Expected("king square of side " + std::to_string(side),
                            std::to_string(expected.KingSquare(side)),
                            std::to_string(actual.KingSquare(side)));
        }
        const std::string squares = SquaresDifference(expected, actual, side);
        if (!squares.empty()) return squares;
    }
    const std::vector<std::string> e = SliderSet(expected), a = SliderSet(actual);
    if (e != a) return "slider records differ; expected:" + Join(e) + "\n  actual:" + Join(a);
    return std::string();
}

std::string PositionFault(const CShogiPosition& position) {
    for (int side = 0; side < 2; ++side) {
        u8 counts[kHandTypes];
        // Unpacking and packing again must give back the same two words; bits that the counts do
        // not carry are lost on the way and show up as a mismatch.
        UnpackHands(position.hands[side][0], position.hands[side][1], counts);
        u32 word0, word1;
        PackHands(counts, word0, word1);
        if (word0 != position.hands[side][0] || word1 != position.hands[side][1]) {
            return "hand words of side " + std::to_string(side) + " are not in packed form: " +
                   Hex(position.hands[side][0]) + " " + Hex(position.hands[side][1]);
        }
    }
    // The rebuild works on a copy, leaving the caller's position untouched, and its result serves
    // as the expected side.
    CShogiPosition rebuilt = position;
    rebuilt.Rebuild();
    return PositionDifference(rebuilt, position);
}
