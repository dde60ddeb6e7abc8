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

inline int KindOfLetter(char c) {
    static const char kLetters[] = "PLNSGBRK";
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const char* p = std::strchr(kLetters, upper);
    if (!p || !*p) throw std::invalid_argument(std::string("bad piece letter ") + c);
    return static_cast<int>(p - kLetters);
}

inline u8 ParseToken(const std::string& token) {
    if (token == ".") return kEmpty;
    const bool promoted = token.size() == 2 && token[0] == '+';
    if (token.size() != (promoted ? 2u : 1u)) throw std::invalid_argument("bad token " + token);
    const char c = token.back();
    const bool gote = c >= 'a' && c <= 'z';
    return MakePiece(gote ? kGote : kSente, KindOfLetter(c) + (promoted ? kPromotedBit : 0));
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
constexpr Square Sq(int file, int rank) { return MakeSquare(rank - 1, file - 1); }

// A walled board from a diagram as printed: rank 一 first, each row from
// file 9 to file 1.
inline void PrintedBoard(const Rows& rows, u8 board[kBoardSize]) {
    std::memset(board, kWall, kBoardSize);
    for (int rank = 1; rank <= 9; ++rank) {
        std::istringstream in(rows[rank - 1] ? rows[rank - 1] : "");
        std::string token;
        for (int file = 9; file >= 1; --file) {
            if (!(in >> token)) throw std::invalid_argument("short row");
            board[BoardIndex(Sq(file, rank))] = ParseToken(token);
        }
    }
}

// Hand counts from "P2 L S": a letter, then a count when more than one.
inline void ParseHand(const char* text, u8 counts[kHandTypes]) {
    std::memset(counts, 0, kHandTypes);
    std::istringstream in(text ? text : "");
    std::string item;
    while (in >> item) {
        const int kind = KindOfLetter(item[0]);
        if (kind >= kHandTypes) throw std::invalid_argument("king in hand");
        counts[kind] =
            static_cast<u8>(counts[kind] + (item.size() > 1 ? std::stoi(item.substr(1)) : 1));
    }
}

// Moves as "7776" (file, rank, file, rank), "2822+" promoting, "P*55" a drop.
inline ShogiInternalMove ParseMove(const std::string& text) {
    ShogiInternalMove m = {0, 0, 0, 0};
    auto digit = [&](size_t i) {
        if (i >= text.size() || text[i] < '1' || text[i] > '9') {
            throw std::invalid_argument("bad move " + text);
        }
        return text[i] - '0';
    };
    if (text.size() >= 2 && text[1] == '*') {
        m.from = static_cast<u8>(kFromDrop + KindOfLetter(text[0]));
        m.to = static_cast<u8>(Sq(digit(2), digit(3)));
        return m;
    }
    m.from = static_cast<u8>(Sq(digit(0), digit(1)));
    m.to = static_cast<u8>(Sq(digit(2), digit(3)));
    m.promote = text.size() > 4 && text[4] == '+';
    return m;
}

inline std::string MoveText(const ShogiInternalMove& m) {
    auto square = [](int sq) {
        return std::string(1, char('1' + SquareColumn(Square{sq}))) + char('1' + SquareRow(Square{sq}));
    };
    if (m.from >= kFromDrop && m.from <= kFromLastDrop) {
        return std::string(1, "PLNSGBR"[m.from - kFromDrop]) + "*" + square(m.to);
    }
    if (m.from == kFromNull) return "null";
    if (m.from >= kFromFirstSpecial) return "special " + std::to_string(m.from);
    return square(m.from) + square(m.to) + (m.promote ? "+" : "");
}

}  // namespace test_board
