// What the search tests share: positions written as diagrams, the
// parameter blocks, a callback that counts and can stop a search, and a
// legality check for the moves a search hands out.
//
// A diagram lists nine rows from rank 一 (gote's side) to rank 九, each read
// as printed: file 9 on the left, file 1 on the right. Sente's pieces are
// upper case, gote's lower case (P L N S G B R K, promoted with a leading
// '+'), '.' is empty. A hand is a list of letters with counts, "G2 S".
// Moves are "7776" (7七 to 7六), "2324+" (promoting), "G*52" (a drop).
#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "search.h"

namespace search_support {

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

// Internal square of a file and rank (1..9): "7六" is Sq(7, 6).
constexpr int Sq(int file, int rank) { return MakeSquare(rank - 1, file - 1); }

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

using Diagram = std::array<const char*, 9>;

inline CShogiPosition Position(const Diagram& rows, const char* senteHand = "",
                               const char* goteHand = "") {
    u8 board[kBoardSize];
    std::memset(board, kWall, sizeof board);
    for (int rank = 1; rank <= 9; ++rank) {
        std::istringstream in(rows[rank - 1]);
        std::string token;
        for (int file = 9; file >= 1; --file) {
            if (!(in >> token)) throw std::invalid_argument("short row");
            board[BoardIndex(Sq(file, rank))] = ParseToken(token);
        }
    }
    u8 sente[kHandTypes], gote[kHandTypes];
    ParseHand(senteHand, sente);
    ParseHand(goteHand, gote);
    CShogiPosition position;
    std::memset(&position, 0, sizeof position);
    position.SetFromBoard(board, sente, gote);
    return position;
}

inline CShogiPosition Handicap(int code) {
    CShogiPosition p;
    std::memset(&p, 0, sizeof p);
    p.SetupHandicap(code);
    return p;
}

inline ShogiInternalMove Move(const std::string& text) {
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
        return std::string(1, char('1' + SquareColumn(sq))) + char('1' + SquareRow(sq));
    };
    if (m.from >= kFromDrop && m.from <= kFromLastDrop) {
        return std::string(1, "PLNSGBR"[m.from - kFromDrop]) + "*" + square(m.to);
    }
    if (m.from == kFromNull) return "null";
    if (m.from >= kFromFirstSpecial) return "special " + std::to_string(m.from);
    return square(m.from) + square(m.to) + (m.promote ? "+" : "");
}

inline std::vector<ShogiInternalMove> LegalMoves(const CShogiPosition& p, int side) {
    ShogiMoveEntry list[kMaxMoves];
    const int n = p.GenerateLegalMoves(side, list);
    std::vector<ShogiInternalMove> moves;
    for (int i = 0; i < n; ++i) moves.push_back(list[i].move);
    return moves;
}

inline bool IsLegal(const CShogiPosition& p, int side, const ShogiInternalMove& m) {
    for (const ShogiInternalMove& legal : LegalMoves(p, side)) {
        if (SameMove(legal, m)) return true;
    }
    return false;
}

// A search's answer is right when it is a legal move, or the resignation
// exactly when there is none.
inline bool IsSoundAnswer(const CShogiPosition& p, int side, const ShogiInternalMove& m) {
    if (m.from == kFromResign) return LegalMoves(p, side).empty();
    return IsLegal(p, side, m);
}

inline const CShogiEvalParams& Params(bool extended) {
    static const struct Blocks {
        CShogiEvalParams block[2];
        Blocks() {
            block[0].Init(false);
            block[1].Init(true);
        }
    } blocks;
    return blocks.block[extended ? 1 : 0];
}

// Counts the reported lines and stops the search when asked to, from any
// thread.
class Callback : public CShogiTurnCallback {
public:
    std::atomic<bool> abort{false};
    std::atomic<int> abortQueries{0};
    int reports = 0;
    std::vector<ShogiInternalMove> lastLine;
    i32 lastValue = 0;

    bool IsAborted() override {
        ++abortQueries;
        return abort.load();
    }
    void Reserved(u32) override {}
    void OnPrincipalVariation(i32, const ShogiInternalMove* moves, i32 count,
                              i32 value) override {
        ++reports;
        lastLine.assign(moves, moves + count);
        lastValue = value;
    }
};

// A search engine for one level, with a fixed seed so that its answers
// repeat.
struct Engine {
    Callback callback;
    CShogiSearch search;
    int level;

    explicit Engine(int level_, u32 seed = 12345) : level(level_) {
        if (!search.InitForLevel(&callback, level, &Params(level >= 5))) {
            throw std::runtime_error("search init failed");
        }
        search.SeedRandom(seed);
    }
    CShogiSearchWorker& Worker() { return search.Worker(0); }

    // As the thinker searches: quick at level 1 and below, else timed.
    i32 Think(const CShogiPosition& p, int side, ShogiScoredMove& best, double seconds = 0,
              i32 nodes = 0) {
        if (level <= 1) return search.SearchQuick(p, side, best);
        return search.SearchTimed(p, side, level * kOnePly, kQuiescenceBound, seconds, nodes,
                                  best, false);
    }
};

// Positions from several stages of a game, for sweeps over the search.
struct NamedPosition {
    const char* name;
    CShogiPosition position;
    int side;
};

inline std::vector<NamedPosition> SweepPositions() {
    std::vector<NamedPosition> v;
    v.push_back({"even", Handicap(0), kSente});
    for (int code = 1; code <= 11; ++code) v.push_back({"handicap", Handicap(code), kGote});
    v.push_back({"yagura middlegame",
                 Position({"l n . . . . g n l",
                           ". r . . . . s k .",
                           "p . s p g p b p p",
                           ". . p . p . p . .",
                           ". p . . . . . P .",
                           ". . P . P P P . .",
                           "P P B P S . . . P",
                           ". . G . G . . R .",
                           "L N K . . . . N L"},
                          "P", "S"),
                 kSente});
    v.push_back({"attack on the king",
                 Position({"l n . . . . . n l",
                           ". . . . . r g k .",
                           ". . . p . g s p p",
                           "p . p . p p p . .",
                           ". p . . . . . N .",
                           "P . P . P . P . .",
                           ". P S P . P . . P",
                           ". K G . G . . . .",
                           "L N . . . . . +R L"},
                          "B S P2", "B P"),
                 kGote});
    v.push_back({"in check",
                 Position({". . . . k . . . .",
                           ". . . . P . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . K . . . ."},
                          "G", "R"),
                 kGote});
    v.push_back({"one legal move",
                 Position({"k . . . . . . . .",
                           ". . . . . . . . .",
                           ". . R . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". R . . K . . . ."}),
                 kGote});
    v.push_back({"mated",
                 Position({". . . . k . . . .",
                           ". . . . G . . . .",
                           ". . . . P . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . . . . . .",
                           ". . . . K . . . ."}),
                 kGote});
    return v;
}

}  // namespace search_support
