// Mate problems for the mate solver's tests and benchmark, with the
// helpers that turn their text into positions and moves.
//
// Rows run from rank 一 (gote's side) to rank 九 and read as a printed
// diagram: file 9 on the left, file 1 on the right. Sente's pieces are upper
// case, gote's lower case: P L N S G B R K, promoted with a leading '+';
// '.' is an empty square. A hand is a list of letters with counts ("G2 S"
// is two golds and a silver); "rest" gives the side every piece of the set
// that is neither on the board nor in the other hand, as a mate problem's
// defender holds them.
//
// Moves are written with files and ranks as digits: "G*52" drops a gold on
// 5二, "2324+" moves the piece on 2三 to 2四 and promotes ("2324" without).
#pragma once

#include <array>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "position.h"

namespace mate_problems {

// What the solver must answer.
enum Expect {
    // The solver has to find the mate and also its exact length: `length` is the shortest forced
    // mate, so a longer one that also works is not the expected answer.
    kMate,    // a mate in `length` plies, starting with one of `first`
    // In the list below these problems carry a `length` of 9 and an empty `first`, since there is
    // no mating move to name.
    kNoMate,  // no mate: none within `length` plies, and the solver refutes it
};

// One problem as plain text and numbers, with nothing checked when it is built. MakePosition turns
// the rows and hands into a position, ParseMove turns a single move of `first` into an engine
// move, and bad text shows up only there, as an exception. The entries in Problems() are filled by
// position, so the order of the fields here must match the order of the values there.
struct Problem {
    const char* name;
    // rows[0] is rank 1 and rows[8] rank 9, each with nine tokens separated by blanks. All nine
    // rows must be given: one left out would be a null pointer, which MakePosition would hand to a
    // string stream.
    std::array<const char*, 9> rows;
    // An empty string means an empty hand; null is not allowed, because the text goes to strcmp.
    // The case of the letters has no meaning here, as the field itself tells whose hand it is.
    const char* senteHand;
    const char* goteHand;
    // kSente or kGote, the side that moves first. MakePosition does not read it, so whoever calls
    // the solver has to pass it along with the position.
    int attacker;
    Expect expect;
    // Moves of both sides are counted, so a mate has an odd length: a length of 3 is a check, a
    // reply and the mating move.
    int length;         // plies of the shortest mate, or how far none was found
    // Moves are separated by a blank and have to be split before ParseMove sees them. "1312 1312+"
    // lists two answers, the same pawn push without and with promotion; ParseMove given the whole
    // text would return just the first.
    const char* first;  // every first move that mates in `length` plies
};

// --- parsing

inline int KindOfLetter(char c) {
    // The index of a letter in this string is the piece type, P = 0 up to R = 6 and K = 7. The
    // order must therefore agree with the engine's type constants and with the count tables
    // indexed by type, such as kSet in RestOfSet.
    static const char kLetters[] = "PLNSGBRK";
    // Both cases give the same type; which side owns the piece is worked out by ParseToken from
    // the letter as written.
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const char* p = std::strchr(kLetters, upper);
    // strchr also finds the terminating zero when asked for the character zero, so a match on the
    // terminator has to be refused as well as no match at all.
    if (!p || !*p) throw std::invalid_argument(std::string("bad piece letter ") + c);
    return static_cast<int>(p - kLetters);
}

// Turns one square of a diagram into a board code. For example "+r" is two characters long with a
// leading '+', its last letter is lower case, and so it becomes gote's rook, type 6, with the
// promoted bit added.
inline u8 ParseToken(const std::string& token) {
    if (token == ".") return kEmpty;
    // The length is part of the test so that a lone '+' does not count as a promotion mark; it
    // goes on as a letter and KindOfLetter throws on it.
    const bool promoted = token.size() == 2 && token[0] == '+';
    // Catches pieces run together without a blank, such as "RR", and an empty token, for which
    // back() below would be undefined.
    if (token.size() != (promoted ? 2u : 1u)) throw std::invalid_argument("bad token " + token);
    // The letter is the last character with or without a '+', so one expression serves both forms.
    const char c = token.back();
    const bool gote = c >= 'a' && c <= 'z';
    return MakePiece(gote ? kGote : kSente, KindOfLetter(c) + (promoted ? kPromotedBit : 0));
}

// Internal square of a file and rank (1..9).
constexpr int Sq(int file, int rank) { return MakeSquare(rank - 1, file - 1); }

// Fills `counts`, indexed by piece type, from text such as "G2 S": "G2" adds 2 to type 4 and "S"
// adds 1 to type 3. Empty text leaves every count at zero.
inline void ParseHand(const char* text, u8 counts[kHandTypes]) {
    // `counts` is a pointer inside the function, so sizeof would give the size of a pointer;
    // kHandTypes is the right number of bytes because each element is a u8.
    std::memset(counts, 0, kHandTypes);
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const int kind = KindOfLetter(item[0]);
        // The king's index of 7 lies past the end of `counts`, so this check must come before the
        // count is written.
        if (kind >= kHandTypes) throw std::invalid_argument("king in hand");
        // A letter without a number stands for one piece. Counts are added and not assigned, so "P
        // P2" gives three pawns. std::stoi throws when what follows the letter is not a number.
        counts[kind] = static_cast<u8>(counts[kind] + (item.size() > 1 ? std::stoi(item.substr(1)) : 1));
    }
}

// The pieces of one set that the board and the given hand leave over.
inline void RestOfSet(const u8 board[kBoardSize], const u8 other[kHandTypes],
                      u8 counts[kHandTypes]) {
    // A full set without the two kings: 18 pawns, four each of lance, knight, silver and gold, two
    // bishops and two rooks, in the order of KindOfLetter.
    static const int kSet[kHandTypes] = {18, 4, 4, 4, 4, 2, 2};
    // The other hand comes off first and the board after it, so `other` must be completely filled
    // before the call.
    for (int t = 0; t < kHandTypes; ++t) counts[t] = static_cast<u8>(kSet[t] - other[t]);
    // Going through NthSquare visits the 81 playing squares and leaves out the wall cells around
    // them.
    for (int i = 0; i < kSquareCount; ++i) {
        const u8 code = board[BoardIndex(NthSquare(i))];
        // Kings are never held in hand and have no entry in `counts`, so they have to be skipped
        // before the type is used as an index.
        if (!IsPieceCode(code) || (code & kTypeMask) == kKing) continue;
        // Tested before the subtraction because a u8 going below zero would wrap to 255 and hand
        // the defender a huge number of pieces instead of reporting the bad diagram.
        if (counts[code & kTypeMask] == 0) throw std::invalid_argument("more pieces than a set");
        // The mask drops owner and promotion, so a promoted piece uses up one of its basic type.
        // In "mate in 3 rook drop" both bishops stand on the board, one of them promoted, and
        // gote's rest holds none; sente has one rook in hand, which leaves gote the other.
        --counts[code & kTypeMask];
    }
}

// Builds the position in three steps whose order matters: the board from the nine rows, then the
// hands written out as letters, then a hand given as "rest", which needs both the finished board
// and the other hand. Bad text ends in std::invalid_argument.
inline CShogiPosition MakePosition(const Problem& problem) {
    u8 board[kBoardSize];
    // Every cell starts as wall and the loops below overwrite the 81 playing squares, so the cells
    // around them stay wall, the same layout that Draw in mate_nets.h sets up.
    std::memset(board, kWall, sizeof board);
    for (int rank = 1; rank <= 9; ++rank) {
        std::istringstream in(problem.rows[rank - 1]);
        std::string token;
        // Files run downwards because a row reads from left to right starting at file 9. In "head
        // gold" the k is the fifth token of the first row, which lands on file 5, rank 1.
        for (int file = 9; file >= 1; --file) {
            // The stream fails when the row runs out of tokens; without this check the last token
            // would be placed again on the remaining squares.
            if (!(in >> token)) throw std::invalid_argument(std::string("short row in ") + problem.name);
            board[BoardIndex(Sq(file, rank))] = ParseToken(token);
        }
    }
    // Left without values here: each array is filled by exactly one of the calls below, ParseHand
    // or RestOfSet.
    u8 sente[kHandTypes], gote[kHandTypes];
    // "rest" has to be the whole text of the hand and is recognised before ParseHand runs, which
    // would take the 'r' for a rook and then throw on "est". At most one of the two hands may be
    // "rest", since it is computed from the other.
    const bool senteRest = std::strcmp(problem.senteHand, "rest") == 0;
    const bool goteRest = std::strcmp(problem.goteHand, "rest") == 0;
    if (!senteRest) ParseHand(problem.senteHand, sente);
    if (!goteRest) ParseHand(problem.goteHand, gote);
    // Runs after both ParseHand lines, so the hand it subtracts already has its counts.
    if (senteRest) RestOfSet(board, gote, sente);
    if (goteRest) RestOfSet(board, sente, gote);
    CShogiPosition position;
    // Zeroed before it is filled, as Draw in mate_nets.h does, so that no byte of the position is
    // left with an indeterminate value.
    std::memset(&position, 0, sizeof position);
    position.SetFromBoard(board, sente, gote);
    return position;
}

// Reads one move in the notation described at the top. "2324+" gives from = Sq(2, 3), to = Sq(2,
// 4) and promote set. Only the notation is checked, not whether the move is possible in a
// position, and a character that is not a digit from 1 to 9 where one is expected throws.
inline ShogiInternalMove ParseMove(const std::string& text) {
    // Whatever the text does not mention stays zero, so a drop leaves here with promote unset.
    ShogiInternalMove m = {0, 0, 0, 0};
    // Checks the length before reading the character, so text that is too short, such as "232",
    // throws instead of being read past its end. A zero is refused because files and ranks start
    // at 1.
    auto digit = [&](size_t i) {
        if (i >= text.size() || text[i] < '1' || text[i] > '9') {
            throw std::invalid_argument("bad move " + text);
        }
        return text[i] - '0';
    };
    // The star is looked for first, since a drop starts with a letter and would fail as the digit
    // of a file.
    if (text.size() >= 2 && text[1] == '*') {
        // A drop has no square to come from, so `from` carries the piece type on top of kFromDrop.
        // "G*52" gives kFromDrop + 4, and its target digits sit at index 2 and 3, the same places
        // as in a move on the board.
        m.from = static_cast<u8>(kFromDrop + KindOfLetter(text[0]));
        m.to = static_cast<u8>(Sq(digit(2), digit(3)));
        return m;
    }
    m.from = static_cast<u8>(Sq(digit(0), digit(1)));
    m.to = static_cast<u8>(Sq(digit(2), digit(3)));
    // The length test keeps the four-character form from reading a fifth character; without a '+'
    // there the move does not promote.
    m.promote = text.size() > 4 && text[4] == '+';
    return m;
}

// The reverse of ParseMove for drops and moves on the board: "G*52" and "2324+" come back
// unchanged after parsing. It lets a test compare or print the solver's answer in the notation of
// `first`.
inline std::string MoveText(const ShogiInternalMove& m) {
    // Without the K of KindOfLetter, because the index is a type that can be held in hand and a
    // king never is.
    static const char kLetters[] = "PLNSGBR";
    std::string text;
    auto square = [](int sq) {
        // Column 0 is file 1 and row 0 is rank 1, hence the '1' in both sums: column 4 and row 1
        // give "52". The first part is made a string so that '+' joins text; two plain chars would
        // be added as numbers.
        return std::string(1, char('1' + SquareColumn(sq))) + char('1' + SquareRow(sq));
    };
    // `from` has to be sorted into its ranges before it is used as a square, since drop codes and
    // special codes share the field with real squares.
    if (m.from >= kFromDrop && m.from <= kFromLastDrop) {
        text = std::string(1, kLetters[m.from - kFromDrop]) + "*" + square(m.to);
    } else if (m.from >= kFromFirstSpecial) {
        // Special codes get a readable text for messages; ParseMove does not accept it, so this
        // branch has no way back.
        text = "special " + std::to_string(m.from);
    } else {
        // `promote` is written only for moves on the board; the drop branch above never adds a
        // '+'.
        text = square(m.from) + square(m.to) + (m.promote ? "+" : "");
    }
    return text;
}

// The problem seen from the other side: the board turned round, colours
// and hands swapped, gote attacking where sente did.
inline CShogiPosition Mirrored(const CShogiPosition& position) {
    CShogiPosition mirror;
    // The same steps, in the same order, as Generator::Next uses to turn a net: clear, Flip,
    // Rebuild. Rebuild takes no arguments, so it has to come after Flip has put the turned pieces
    // in place.
    std::memset(&mirror, 0, sizeof mirror);
    position.Flip(mirror);
    mirror.Rebuild();
    // The side to move is not part of what is returned: a caller that mirrors a problem must also
    // swap the attacker, as with attacker ^ 1, and pass the expected moves through MirroredMove.
    return mirror;
}

// The move that belongs to a position turned by Mirrored. With the board turned by half, file f
// becomes 10 - f and rank r becomes 10 - r, so "2324+" turns into "8786+" and "G*52" into "G*58".
inline ShogiInternalMove MirroredMove(const ShogiInternalMove& m) {
    ShogiInternalMove r = m;
    // Only values below kFromDrop are squares. A drop code names a piece type, which is the same
    // for both sides, and rotating it would produce a different move.
    if (m.from < kFromDrop) r.from = static_cast<u8>(RotateSquare(m.from));
    // The target is a square for drops as well as for moves on the board, so it is turned without
    // a condition. `promote` keeps the value copied from `m`.
    r.to = static_cast<u8>(RotateSquare(m.to));
    return r;
}

// --- the problems

inline const std::vector<Problem>& Problems() {
    // Built once, on the first call, and shared by later ones. Sente attacks in every entry and
    // gote's hand is "rest"; Mirrored supplies the cases with gote attacking. Except for "mate in
    // 7 with both kings", the diagrams have no king for sente, so code that uses them must cope
    // with an attacker without a king. A new entry needs its full list of shortest first moves in
    // `first`, not just one of them.
    static const std::vector<Problem> problems = {
        // Mates in one: drops, a promotion, and the pawn push that may mate where a
        // dropped pawn may not.
        {"head gold",
         {". . . . k . . . .",
          ". . . . . . . . .",
          ". . . . P . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G", "rest", kSente, kMate, 1, "G*52"},
        {"knight drop",
         {". . . . . . . n k",
          ". . . . . . . . p",
          ". . . . . . S . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N", "rest", kSente, kMate, 1, "N*23"},
        {"dragon promotion",
         {". . . . . . . . k",
          ". . . . . . . . .",
          ". . . . . . N . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . R ."},
         "", "rest", kSente, kMate, 1, "2921+"},
        {"pawn push",
         {". . . . . . . . k",
          ". . . . . . G . .",
          ". . . . . . . . P",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . L"},
         "", "rest", kSente, kMate, 1, "1312 1312+"},
        {"lance instead of pawn drop",
         {". . . . . . . . k",
          ". . . . . . G . .",
          ". . . . . . . . .",
          ". . . . . . . N .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P L", "rest", kSente, kMate, 1, "L*12"},

        // Pawn drops that would mate at once and are therefore no move: nothing
        // else mates, or only a longer line does.
        {"pawn drop only",
         {". . . . . . . . k",
          ". . . . . . G . .",
          ". . . . . . . . .",
          ". . . . . . . N .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P", "rest", kSente, kNoMate, 9, ""},
        {"pawn drop refused mate in 7",
         {". . . . . . . p k",
          ". . . . . . R n .",
          ". . . . . . . +B .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P B", "rest", kSente, kMate, 7, "3222+"},
        {"pawn drop refused mate in 5",
         {". . . . . B . k .",
          ". . . . . B . . .",
          ". . . . . . . . +R",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P2", "rest", kSente, kMate, 5, "1323"},

        // No mate by checks, some refuted quickly, some only after many nodes.
        {"two golds guard",
         {". . . g k . . . .",
          ". . . . . . . . .",
          ". . . . P . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G2", "rest", kSente, kNoMate, 9, ""},
        {"golds beside the king",
         {". . . g k g . . .",
          ". . . . . . . . .",
          ". . . . P . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G S", "rest", kSente, kNoMate, 9, ""},
        {"bishop and gold short",
         {". . . . . . . k l",
          ". . . . . . . . .",
          ". . . . . . p . p",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "B G", "rest", kSente, kNoMate, 9, ""},
        {"corner with silver",
         {". . . . . . s k l",
          ". . . . . . . . .",
          ". . . . . . N . p",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G S", "rest", kSente, kNoMate, 9, ""},
        {"dragon far below",
         {". . . . . . . k .",
          ". . . . . . g . .",
          ". . . . . . . p p",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . +R ."},
         "G", "rest", kSente, kNoMate, 9, ""},
        {"no mate open",
         {". . . . g k s . .",
          ". . . . . . . . .",
          ". . . . . P . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G B", "rest", kSente, kNoMate, 9, ""},

        // Longer mates, checked to be the only first move that mates in as few
        // plies.
        {"mate in 3 knight drop",
         {". . . . . . . k g",
          ". . . . . . . . .",
          ". . . . . N G . .",
          ". . . . . . . S .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N", "rest", kSente, kMate, 3, "N*13"},
        {"mate in 3 bishop promotes",
         {". . . . . . s k l",
          ". . . . . p l B .",
          ". . . . . . . . G",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G", "rest", kSente, kMate, 3, "2211+"},
        {"mate in 3 silver drop",
         {". . . . . . g . k",
          ". . . . . . . . p",
          ". . . . . . G P .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "L S", "rest", kSente, kMate, 3, "S*22"},
        {"mate in 3 pawn drop",
         {". . . . . . . . k",
          ". . . . . . P . .",
          ". . . . . . R . S",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P", "rest", kSente, kMate, 3, "P*12"},
        {"mate in 3 bishop promotes b",
         {". . . . B . s . .",
          ". . . . . . . k .",
          ". . . . . . g . N",
          ". . . . . . . G .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G", "rest", kSente, kMate, 3, "5133+"},
        {"mate in 3 rook promotes",
         {". . . . . . . s .",
          ". . . . . . R G .",
          ". . . . . . . . k",
          ". . . . . L s . s",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "L S G", "rest", kSente, kMate, 3, "3233+"},
        {"mate in 3 rook drop",
         {". . . . . . . . .",
          ". . . s . G . . .",
          ". . +B . k . . . .",
          ". . . n . . . . .",
          ". . B . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "L G R", "rest", kSente, kMate, 3, "R*43"},
        {"mate in 5 silver drop",
         {". . . . . p p k .",
          ". . . . . . g p .",
          ". . . . +R . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P S2", "rest", kSente, kMate, 5, "S*12"},
        {"mate in 5 promoted rook move",
         {". . . . . . . g k",
          ". . . . . R +R n l",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "B", "rest", kSente, kMate, 5, "3221"},
        {"mate in 5 gold drop",
         {". . . . . . G . .",
          ". . . . . . . k .",
          ". . . . . . . . .",
          ". . . . . . p . S",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "S G", "rest", kSente, kMate, 5, "G*32"},
        {"mate in 5 rook promotes",
         {". . . . . . R . .",
          ". . . . . . . . k",
          ". . . . . . . . .",
          ". . . . . . p . .",
          ". . . . . . +P . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G", "rest", kSente, kMate, 5, "3132+"},
        {"mate in 5 knight drop",
         {". . . . k . . . .",
          ". . . . . g . . .",
          ". . . G . . . . .",
          ". . . . . . . N .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N R", "rest", kSente, kMate, 5, "N*43"},
        {"mate in 5 rook drop",
         {". . . . . . . g G",
          ". . . . . . . k .",
          ". . . . . . s . .",
          ". . . . . . . . +R",
          ". . . . . . G . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "R", "rest", kSente, kMate, 5, "R*12"},
        {"mate in 5 lance promotes",
         {". . . . . . . n k",
          ". . . . . G . L p",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "L S G", "rest", kSente, kMate, 5, "2221+"},
        {"mate in 5 gold drop b",
         {". . . . . . k n +B",
          ". . . . . P . g .",
          ". . . . . . n . G",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N G B", "rest", kSente, kMate, 5, "G*41"},
        {"mate in 7 rook drop",
         {". . . . g k . . .",
          ". . . . s . . . .",
          ". . . +P g N . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N R2", "rest", kSente, kMate, 7, "R*31"},
        // The same with sente's king on the board: replies that check it must be
        // answered by checks that also get out of check.
        {"mate in 7 with both kings",
         {". . . . g k . . .",
          ". . . . s . . . .",
          ". . . +P g N . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . K . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N R2", "rest", kSente, kMate, 7, "R*31"},
        {"mate in 7 pawn drop",
         {". . . . . . . . .",
          ". . . . . . . g l",
          ". . . . . . . . k",
          ". . . . . +P . . .",
          ". . . . . . R . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P2 L", "rest", kSente, kMate, 7, "P*14"},
        {"mate in 7 knight promotes",
         {". . . . . B . s k",
          ". . . . . . . . p",
          ". . . . . . . n N",
          ". . . . . . +P . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P N R", "rest", kSente, kMate, 7, "1321+"},
        {"mate in 7 knight drop",
         {". . . . . . . . .",
          ". . . . . . . . k",
          ". . . . . +R . . .",
          ". . . . . . . . .",
          ". . . . . . . . +P",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N", "rest", kSente, kMate, 7, "N*24"},
        {"mate in 7 gold drop",
         {". . . . . . G . k",
          ". . . . . . . g p",
          ". . . . . S P . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G2", "rest", kSente, kMate, 7, "G*21"},
        {"mate in 7 bishop promotes",
         {". . . . . . . . .",
          ". . . . . . . k .",
          ". . . . . . . . .",
          ". . . . B . . . +B",
          ". . . . L . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "L", "rest", kSente, kMate, 7, "5432+"},
        {"mate in 7 lance promotes",
         {". . . . . . . s k",
          ". . . . . . B s n",
          ". . . . . . p L .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P G B", "rest", kSente, kMate, 7, "2322+"},
        {"mate in 7 rook drop b",
         {". . . . . . . s .",
          ". . . . . . . . k",
          ". . . . . . +R . N",
          ". . . . . . . . .",
          ". . . . . . . . P",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "R", "rest", kSente, kMate, 7, "R*11"},
        {"mate in 7 rook drop c",
         {". . . . . k . . .",
          ". . . . P . . . .",
          ". . . . . . . . .",
          ". . . +B . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "R", "rest", kSente, kMate, 7, "R*42"},
        {"mate in 9 bishop drop",
         {". . . . . +P . . s",
          ". . . . . . n k .",
          ". . . . . S p . .",
          ". . . . . . . . S",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "B", "rest", kSente, kMate, 9, "B*31"},
        {"mate in 9 gold drop",
         {". . . . . . . . .",
          ". . . . . . k . .",
          ". . . . . . . . .",
          ". . . . . B . p .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "S G", "rest", kSente, kMate, 9, "G*33"},
        {"mate in 9 bishop promotes",
         {". . . . . . . g .",
          ". . . . . +P . k B",
          ". . . . B . . . g",
          ". . . . . . . g s",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "G", "rest", kSente, kMate, 9, "1221+"},
        {"mate in 9 knight promotes",
         {". . . . . . . s k",
          ". . . . . . . p g",
          ". . . . . +R . . N",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P", "rest", kSente, kMate, 9, "1321+"},
        {"mate in 9 knight drop",
         {". +R . g . . . . .",
          ". . . p k . . . .",
          ". . . s p . . . .",
          ". . . . . . S . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N2 B", "rest", kSente, kMate, 9, "N*44"},
        {"mate in 9 pawn drop",
         {". . . . . . . . .",
          ". . . . . . . s .",
          ". . . . . . +P p k",
          ". . . . . . . . .",
          ". . . . . . . . n",
          ". . . . . . . . +B",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P L G", "rest", kSente, kMate, 9, "P*14"},
        {"mate in 9 bishop promotes b",
         {". . . . . . . s k",
          ". . . . . . . . .",
          ". . . . . . n . n",
          ". . . . . . . B .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "R", "rest", kSente, kMate, 9, "2433+"},
        {"mate in 11 rook promotes",
         {". . . . B . R . .",
          ". . . . . . . B .",
          ". . . . . k g . .",
          ". . . . . n s . .",
          ". . . . . . . n .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P", "rest", kSente, kMate, 11, "3133+"},
        {"mate in 11 silver drop",
         {". . . . . . . k .",
          ". . . . . . . . .",
          ". . . . L S . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "P S G", "rest", kSente, kMate, 11, "S*32"},
        {"mate in 11 knight drop",
         {". . . . . . . g .",
          ". . . . . . . . k",
          ". . . . . . . . l",
          ". . . . . . +R . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N R", "rest", kSente, kMate, 11, "N*24"},
        {"mate in 11 knight drop b",
         {". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . L . k",
          ". . . . . . +R . .",
          ". . . . . . . . B",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N", "rest", kSente, kMate, 11, "N*25"},
        {"mate in 11 rook drop",
         {". . . . k . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . G . . N . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N R", "rest", kSente, kMate, 11, "R*52"},
        {"mate in 11 pawn promotes",
         {". . . . . k . . .",
          ". . . . . s . . .",
          ". . . +R . P . p .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . .",
          ". . . . . . . . ."},
         "N", "rest", kSente, kMate, 11, "4342+"},

    };
    // The reference stays valid until the program ends, as do the string literals the entries
    // point to, so callers may keep pointers to single problems.
    return problems;
}

}  // namespace mate_problems
