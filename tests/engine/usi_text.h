// Moves for tests in coordinate text: "7g7f" is file 7 rank g (七) to file 7
// rank f (六), "+" after it promotes, "P*5e" drops a pawn on 5五.
#pragma once

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "records.h"
#include "types.h"

namespace usi_text {

// Rank comes first in MakeSquare and both indices start at 0: "2c" becomes MakeSquare(2, 1).
// Anything outside 1-9 and a-i throws.
inline Square SquareOf(char file, char rank) {
    if (file < '1' || file > '9' || rank < 'a' || rank > 'i') throw std::invalid_argument("square");
    return MakeSquare(rank - 'a', file - '1');
}

inline ShogiInternalMove Internal(const std::string& text) {
    // The position of a letter here is added to kFromDrop, so the order must stay that of the
    // engine's drop codes. "P*5e" gives kFromDrop + 0. A king is not listed and cannot be dropped.
    static const char kLetters[] = "PLNSGBR";
    if (text.size() == 4 && text[1] == '*') {
        const char* p = std::strchr(kLetters, text[0]);
        // strchr also matches the terminating zero, so a zero character in the text would yield a
        // pointer to the end; the second test rejects it.
        if (!p || !*p) throw std::invalid_argument("drop " + text);
        return ShogiInternalMove{static_cast<u8>(kFromDrop + (p - kLetters)),
                                 static_cast<u8>(SquareOf(text[2], text[3])), 0, 0};
    }
    // Four characters, or five with a final '+'. Only the shape is checked, not whether the move
    // is legal anywhere.
    if (text.size() < 4 || text.size() > 5 || (text.size() == 5 && text[4] != '+')) {
        throw std::invalid_argument("move " + text);
    }
    return ShogiInternalMove{static_cast<u8>(SquareOf(text[0], text[1])),
                             static_cast<u8>(SquareOf(text[2], text[3])),
                             static_cast<u8>(text.size() == 5 ? 1 : 0), 0};
}

inline ShogiMove External(const std::string& text) {
    ShogiMove m{};
    ConvertMoveToExternal(m, Internal(text));
    return m;
}

// Splits at any run of white space; an empty string gives an empty list.
inline std::vector<std::string> Split(const std::string& moves) {
    std::istringstream in(moves);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace usi_text
