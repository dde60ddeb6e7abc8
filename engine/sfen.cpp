/*
 * Converts between SFEN text and a position, in both directions through one letter string. Parsing
 * makes a single forward pass, collects board and hands in local arrays, and refuses the text at
 * the first part that does not fit. Both directions walk a rank from column 8 down to 0.
 */
#include "sfen.h"

#include <cstring>

#include "records.h"

namespace {

// The index of a letter is its piece type, so the order must match the type numbering, with the
// types that can be held in hand first.
const char kLetters[] = "PLNSGBRK";

}  // namespace

bool ParseSfen(const std::string& text, CShogiPosition& position, int& side) {
    const char* s = text.c_str();
    u8 board[kBoardSize];
    std::memset(board, kWall, sizeof board);
    int row = 0, column = 8;
    for (; *s && *s != ' '; ++s) {
        if (*s == '/') {
            // Column counts down from 8, so -1 means exactly nine squares were filled; "9" alone
            // takes it there, while "8/" stops at 0 and is refused.
            if (column != -1) return false;
            ++row;
            column = 8;
        } else if (*s >= '1' && *s <= '9') {
            for (int n = *s - '0'; n > 0; --n) {
                // A tenth rank or file lies outside the board.
                if (column < 0 || row > 8) return false;
                board[BoardIndex(MakeSquare(row, column--))] = kEmpty;
            }
        } else {
            bool promoted = *s == '+';
            if (promoted) ++s;
            bool gote = *s >= 'a' && *s <= 'z';
            const char* at = std::strchr(kLetters, gote ? *s - 'a' + 'A' : *s);
            // strchr also matches the terminating zero of kLetters, so a hit on it has to be
            // refused as well.
            if (!*s || !at || !*at || column < 0 || row > 8) return false;
            const int type = static_cast<int>(at - kLetters);
            if (promoted && !CanPromoteKind(type)) return false;
            const int kind = type + (promoted ? kPromotedBit : 0);
            board[BoardIndex(MakeSquare(row, column--))] = MakePiece(gote ? kGote : kSente, kind);
        }
    }
    if (row != 8 || column != -1) return false;
    while (*s == ' ') ++s;
    if (*s != 'b' && *s != 'w') return false;
    const int toMove = *s++ == 'b' ? kSente : kGote;
    while (*s == ' ') ++s;
    u8 hands[2][kHandTypes] = {};
    if (*s == '-') {
        ++s;
    } else {
        for (int count = 0; *s && *s != ' '; ++s) {
            if (*s >= '0' && *s <= '9') {
                // Testing after each digit stops a long number before it can overflow count or the
                // u8 it is stored in.
                count = count * 10 + (*s - '0');
                // No hand holds more than the set's pawns.
                if (count > kMaxHandCount[kPawn]) return false;
                continue;
            }
            bool gote = *s >= 'a' && *s <= 'z';
            const char* at = std::strchr(kLetters, gote ? *s - 'a' + 'A' : *s);
            if (!at || !*at || at - kLetters >= kHandTypes) return false;
            // A letter without a number counts as one. In "2Pn" sente gets two pawns, and the
            // reset of count leaves gote one knight, not two.
            hands[gote ? 1 : 0][at - kLetters] = static_cast<u8>(count ? count : 1);
            count = 0;
        }
    }
    if (!HoldsOnePieceSet(board, kBoardSize, hands)) return false;
    // Nothing can fail from here on, so refused text leaves the caller's position and side as they
    // were.
    std::memset(&position, 0, sizeof position);
    position.SetFromBoard(board, hands[0], hands[1]);
    side = toMove;
    return true;
}

std::string FormatSfen(const CShogiPosition& position, int side) {
    std::string text;
    for (int row = 0; row < 9; ++row) {
        if (row > 0) text += '/';
        int empty = 0;
        for (int column = 8; column >= 0; --column) {
            const PieceCode code = position.At(MakeSquare(row, column));
            if (!IsPieceCode(code)) {
                ++empty;
                continue;
            }
            // A run is written when a piece ends it, or after the loop at the rank's end: a lone
            // sente king on column 4 gives "4K4".
            if (empty > 0) text += static_cast<char>('0' + empty);
            empty = 0;
            if (PieceKind(code) & kPromotedBit) text += '+';
            const char letter = kLetters[PieceKind(code) & kTypeMask];
            text += PieceSide(code) == kGote ? static_cast<char>(letter - 'A' + 'a') : letter;
        }
        if (empty > 0) text += static_cast<char>('0' + empty);
    }
    text += side == kSente ? " b " : " w ";
    const size_t handsAt = text.size();
    for (int s = 0; s < 2; ++s) {
        // Rook first, as the notation lists the hands.
        for (int type = kHandTypes - 1; type >= 0; --type) {
            const int count = position.HandOf(s, type);
            if (count == 0) continue;
            if (count > 1) text += std::to_string(count);
            text += s == kGote ? static_cast<char>(kLetters[type] - 'A' + 'a') : kLetters[type];
        }
    }
    // An unchanged length means that neither side holds a piece.
    if (text.size() == handsAt) text += '-';
    return text;
}
