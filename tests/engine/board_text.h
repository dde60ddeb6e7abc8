// Positions for tests, written as text.
//
// Nine rows from row 0 (rank 一, gote's side) to row 8, each with nine
// tokens separated by spaces in column order: column 0 (file 1) first, so
// a row reads mirrored compared with a printed diagram. Sente's pieces are
// upper case, gote's lower case: P L N S G B R K, promoted with a leading
// '+' (+P +L +N +S +B +R); '.' is an empty square.
#pragma once

#include <array>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "position.h"

namespace test_board {

inline u8 ParseToken(const std::string& token) {
    if (token == ".") return kEmpty;
    bool promoted = token.size() == 2 && token[0] == '+';
    if (token.size() != (promoted ? 2u : 1u)) throw std::invalid_argument("bad token " + token);
    char c = token.back();
    bool gote = c >= 'a' && c <= 'z';
    static const char kLetters[] = "PLNSGBRK";
    const char* p = std::strchr(kLetters, gote ? c - 'a' + 'A' : c);
    if (!p || !*p) throw std::invalid_argument("bad token " + token);
    int kind = static_cast<int>(p - kLetters) + (promoted ? kPromotedBit : 0);
    return MakePiece(gote ? kGote : kSente, kind);
}

// A walled board, as SetFromBoard reads it.
inline std::array<u8, kBoardSize> Walled(const std::array<const char*, 9>& rows) {
    std::array<u8, kBoardSize> board;
    board.fill(kWall);
    for (int row = 0; row < 9; ++row) {
        std::istringstream in(rows[row]);
        std::string token;
        for (int column = 0; column < 9; ++column) {
            if (!(in >> token)) throw std::invalid_argument("short row");
            board[BoardIndex(MakeSquare(row, column))] = ParseToken(token);
        }
    }
    return board;
}

struct Hands {
    u8 sente[kHandTypes] = {};
    u8 gote[kHandTypes] = {};
};

inline CShogiPosition Position(const std::array<const char*, 9>& rows, const Hands& hands = {}) {
    CShogiPosition position;
    std::memset(&position, 0, sizeof position);
    auto board = Walled(rows);
    position.SetFromBoard(board.data(), hands.sente, hands.gote);
    return position;
}

using Rows = std::array<const char*, 9>;

// The even start.
const Rows kEven = {{
    "l n s g k g s n l",
    ". b . . . . . r .",
    "p p p p p p p p p",
    ". . . . . . . . .",
    ". . . . . . . . .",
    ". . . . . . . . .",
    "P P P P P P P P P",
    ". R . . . . . B .",
    "L N S G K G S N L",
}};

// A middle game with promoted pieces and both kings castled (the tests give
// it their own hands).
const Rows kMiddleGame = {{
    "l n . . . g . k l",
    ". . . . . s g . .",
    "p p . p p p n p p",
    ". . p . . . p . .",
    ". . . . +B . . P .",
    ". . P . . . . . .",
    "P P . P P P . . P",
    ". . S G . . S . .",
    "L N K G . . . +r L",
}};

// Internal square of a file (1..9) and rank (1..9), as in "7六" = Sq(7, 6).
constexpr int Sq(int file, int rank) { return MakeSquare(rank - 1, file - 1); }

}  // namespace test_board
